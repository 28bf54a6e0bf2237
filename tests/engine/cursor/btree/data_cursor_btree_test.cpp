// B-tree upkeep of a cursor's active index, checked step by step against
// a std::multimap model: key order, lower-key counts at every level,
// separators, leaf links, unique-key refusals and free-page reuse.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/text/key_bytes.h"
#include "engine/cursor/btree/key_path_pages.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::LayOut;
using testing_support::MakeField;
using testing_support::ErrorCodeOf;

using TKey = std::vector<std::uint8_t>;

// Index 1: non-unique on Code; index 2: the same, leaves fully compressed;
// indexes 3 and 4: twins of 1 and 2, for trees built two ways.
class CursorBTreeTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0] = AutoPrimaryIndexDefinition();
    for (std::uint8_t pos : {1, 2, 3, 4}) {
      TIndexDefinition& d = indexes[pos];
      d.IndexName = std::array<const char*, 4>{"ByCode", "ByCodePacked", "ByCodeToo", "ByCodePackedToo"}[pos - 1];
      d.KeyFieldCount = 1;
      d.KeyFields[0] = 1;
      d.KeySize = 5 + kRecordIDSuffixSize;
      d.KeyCompressionType = pos % 2 == 1 ? icNone : icFull;
    }
    indexes[kTextIndexPos].IndexName = kTextIndexName;
    indexes[kTextIndexPos].KeySize = kTextIndexKeySize;
    indexes[kTextIndexPos].KeyCompressionType = icFull;
    indexes[kTextIndexPos].NoKeyStatistics = true;
    const auto fields = LayOut({MakeField("Code", kDataTypeInteger)});
    TDataTable& table = Directory->CreateDataTable("items", false, 0, 1, 0, 0, 512, 1024, "", "",
                                                   false, fields, 4, indexes);
    Directory->CloseDataTable(table, false, false, false, false);
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->OpenCursor();
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Code's has-value byte and value; the RecordID suffix when not unique.
  TKey MakeKey(std::int32_t Code, std::int32_t RecordID) const {
    TKey key(Cursor->KeySize(), 0);
    key[0] = 1;
    IntegerToKeyBytes(Code, key.data() + 1);
    if (!Cursor->KeyUnique()) IntegerToKeyBytes(RecordID, key.data() + 5);
    return key;
  }

  struct TWalk {
    std::vector<std::pair<TKey, std::int32_t>> Keys;  // leaf order
    std::vector<std::int32_t> LeafNumbers;
  };

  // Walks the whole tree, checking every page; returns the keys in order.
  TWalk Walk() {
    TWalk walk;
    const std::int32_t root = Cursor->GetRootPageNumber();
    if (root == 0) return walk;
    std::vector<std::vector<std::int32_t>> levels;
    WalkPage(root, nullptr, 0, true, walk, levels);
    // Each level is one chain, linked both ways in key order.
    for (const auto& level : levels) {
      for (std::size_t i = 0; i < level.size(); ++i) {
        TPage* page = nullptr;
        EXPECT_TRUE(Cursor->GetIndexPage(level[i], page));
        EXPECT_EQ(page->LeftNumber(), i == 0 ? 0 : level[i - 1]);
        EXPECT_EQ(page->RightNumber(), i + 1 == level.size() ? 0 : level[i + 1]);
        Cursor->PutIndexPage(page);
      }
    }
    return walk;
  }

  // Answers the leaf keys below the page.
  std::int32_t WalkPage(std::int32_t Number, const std::uint8_t* First, std::size_t Depth, bool Root,
                        TWalk& Out, std::vector<std::vector<std::int32_t>>& Levels) {
    EXPECT_LT(Depth, 64u);
    if (Levels.size() <= Depth) Levels.resize(Depth + 1);
    Levels[Depth].push_back(Number);
    TPage* page = nullptr;
    EXPECT_TRUE(Cursor->GetIndexPage(Number, page));
    const std::int32_t n = page->NumberOfKeys();
    EXPECT_GT(n, 0) << "page " << Number;
    EXPECT_FALSE(page->PageDataOverflowed());
    const std::uint8_t type = page->PageType();
    const bool leaf = type == kPageTypeLeaf || type == kPageTypeRootLeaf;
    EXPECT_EQ(Root, type == kPageTypeRootBranch || type == kPageTypeRootLeaf);
    if (First) {
      EXPECT_EQ(0, std::memcmp(First, page->GetKey(1), Cursor->KeySize()));
    }
    std::int32_t total = 0;
    for (std::int32_t k = 1; k <= n; ++k) {
      TKey key(page->GetKey(k), page->GetKey(k) + Cursor->KeySize());
      if (k > 1) {
        EXPECT_LT(Cursor->CompareKeys(page->GetKey(k - 1), key.data(), Cursor->KeySize()), 0);
      }
      if (leaf) {
        Out.Keys.emplace_back(key, page->GetRecordNumber(k));
        ++total;
      } else {
        const std::int32_t below =
            WalkPage(page->GetRecordNumber(k), key.data(), Depth + 1, false, Out, Levels);
        EXPECT_EQ(page->GetLowerKeyCount(k), below);
        total += below;
      }
    }
    if (Root) {
      EXPECT_EQ(page->TotalLowerKeyCount(), total);
    }
    Cursor->PutIndexPage(page);
    return total;
  }

  // Codes 4, 8, .. 16000 as records 1 .. 4000 in the selected index, and in
  // Model: three levels, so that the counts taken back cross branches.
  void FillThreeLevels(std::multimap<TKey, std::int32_t>& Model) {
    for (std::int32_t i = 1; i <= 4000; ++i) {
      const TKey key = MakeKey(i * 4, i);
      Cursor->InsertIndexKey(key.data(), i);
      Model.emplace(key, i);
    }
  }

  void ExpectSameAsModel(const std::multimap<TKey, std::int32_t>& Model) {
    const TWalk walk = Walk();
    ASSERT_EQ(walk.Keys.size(), Model.size());
    auto it = Model.begin();
    for (const auto& [key, record] : walk.Keys) {
      ASSERT_EQ(key, it->first);
      ASSERT_EQ(record, it->second);
      ++it;
    }
  }

  // What a page of the active index holds, root first and level by level:
  // a leaf's packed bytes and compressed size as a write would store them,
  // a branch's keys and lower-key counts (its child page numbers depend on
  // the order pages were taken in).
  std::vector<std::string> PageContents() {
    std::vector<std::string> contents;
    std::vector<std::int32_t> numbers{Cursor->GetRootPageNumber()};
    for (std::size_t at = 0; at < numbers.size() && numbers[0] != 0; ++at) {
      TPage* page = nullptr;
      EXPECT_TRUE(Cursor->GetIndexPage(numbers[at], page));
      std::string text = std::to_string(page->PageType()) + "/" + std::to_string(page->NumberOfKeys()) + "/" +
                         std::to_string(page->CompressedSize()) + ":";
      if (IsBranchPageType(page->PageType())) {
        for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) {
          numbers.push_back(page->GetRecordNumber(k));
          text.append(reinterpret_cast<const char*>(page->GetKey(k)), Cursor->KeySize());
          text += std::to_string(page->GetLowerKeyCount(k));
        }
      } else {
        std::vector<std::uint8_t> packed(static_cast<std::size_t>(Cursor->IndexPageBufferSize()));
        const std::int32_t size = page->PackKeys(packed.data());
        text.append(reinterpret_cast<const char*>(packed.data()), static_cast<std::size_t>(size));
      }
      contents.push_back(std::move(text));
      Cursor->PutIndexPage(page);
    }
    return contents;
  }

  // Every page of the file is back in the cache, held by nobody.
  void ExpectNoPageHeld() {
    for (std::int32_t number = 1; number <= Cursor->DataTable()->PhysicalPagesUsed(); ++number) {
      TPage* page = nullptr;
      ASSERT_TRUE(Cursor->GetIndexPage(number, page));
      EXPECT_EQ(page->UseCount(), 1) << "page " << number;
      Cursor->PutIndexPage(page);
    }
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(CursorBTreeTest, UniqueIndexFollowsTheModelStepByStep) {
  Cursor->SelectIndex(0);
  ASSERT_TRUE(Cursor->KeyUnique());
  std::mt19937 random(20240611u);
  std::multimap<TKey, std::int32_t> model;
  std::vector<std::int32_t> present;
  for (int step = 0; step < 3000; ++step) {
    const bool insert = present.empty() || random() % 100 < 65;
    if (insert) {
      const auto code = static_cast<std::int32_t>(random() % 4000) - 2000;
      const TKey key = MakeKey(code, 0);
      const bool exists = model.count(key) > 0;
      ASSERT_EQ(Cursor->IndexKeyExists(key.data()), exists);
      if (exists) {
        // A duplicate is refused and changes nothing.
        ASSERT_EQ(ErrorCodeOf([&] { Cursor->InsertIndexKey(key.data(), 1); }), ROVIDA_KEYVIOL);
      } else {
        Cursor->InsertIndexKey(key.data(), step + 1);
        model.emplace(key, step + 1);
        present.push_back(code);
      }
    } else {
      const std::size_t at = random() % present.size();
      const TKey key = MakeKey(present[at], 0);
      Cursor->RemoveIndexKey(key.data());
      model.erase(key);
      present[at] = present.back();
      present.pop_back();
    }
    ExpectSameAsModel(model);
    if (HasFatalFailure() || HasFailure()) FAIL() << "at step " << step;
  }
}

TEST_F(CursorBTreeTest, NonUniqueIndexesFollowTheModelStepByStep) {
  for (std::uint8_t pos : {1, 2}) {
    SCOPED_TRACE(pos);
    Cursor->SelectIndex(pos);
    ASSERT_FALSE(Cursor->KeyUnique());
    std::mt19937 random(7u + pos);
    std::multimap<TKey, std::int32_t> model;
    std::vector<TKey> present;
    std::int32_t next_id = 1;
    // Grows to three levels, then shrinks: merges and refills of branches.
    for (int step = 0; step < 14000; ++step) {
      const unsigned inserts = step < 7000 ? 85 : 20;
      if (present.empty() || random() % 100 < inserts) {
        // Few codes: many equal values told apart by the RecordID.
        const TKey key = MakeKey(static_cast<std::int32_t>(random() % 50), next_id);
        Cursor->InsertIndexKey(key.data(), next_id);
        model.emplace(key, next_id);
        present.push_back(key);
        ++next_id;
      } else {
        const std::size_t at = random() % present.size();
        Cursor->RemoveIndexKey(present[at].data());
        model.erase(present[at]);
        present[at] = present.back();
        present.pop_back();
      }
      if (step % 7 == 0 || present.size() < 200) ExpectSameAsModel(model);
      if (HasFailure()) FAIL() << "at step " << step;
    }
    ExpectSameAsModel(model);
    // Emptying the index frees the root.
    for (const TKey& key : present) Cursor->RemoveIndexKey(key.data());
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  }
}

// A write's search first tries the entry where the last one stood on the
// same page, and the entry after it. Runs going up, going down and skipping
// ahead by a few entries, and removals in order, must still land exactly
// where a binary search puts them, on every level, in each kind of index.
TEST_F(CursorBTreeTest, RunsOfKeysLandWhereASearchPutsThem) {
  for (std::uint8_t pos : {0, 1, 2}) {
    SCOPED_TRACE(pos);
    Cursor->SelectIndex(pos);
    std::multimap<TKey, std::int32_t> model;
    std::int32_t id = 0;
    int writes = 0;
    const auto check = [&] {
      if (++writes % 97 == 0) ExpectSameAsModel(model);
    };
    const auto insert = [&](std::int32_t Code) {
      const TKey key = MakeKey(Code, ++id);
      Cursor->InsertIndexKey(key.data(), id);
      model.emplace(key, id);
      check();
    };
    const auto remove = [&](std::int32_t Code) {
      auto it = model.lower_bound(MakeKey(Code, 0));
      ASSERT_TRUE(it != model.end());
      const TKey key = it->first;
      Cursor->RemoveIndexKey(key.data());
      model.erase(it);
      check();
    };
    // Every third code going up: each lands after the last one.
    for (std::int32_t code = 0; code < 3000; code += 3) insert(code);
    ExpectSameAsModel(model);
    // The gaps going up: each lands two entries past the last one.
    for (std::int32_t code = 1; code < 3000; code += 3) insert(code);
    ExpectSameAsModel(model);
    // The other gaps going down: each lands before the last one.
    for (std::int32_t code = 2999; code > 0; code -= 3) insert(code);
    ExpectSameAsModel(model);
    ASSERT_EQ(model.size(), 3000u);
    // Removals: a run going up, one going down, one skipping every other.
    for (std::int32_t code = 500; code < 1500; ++code) remove(code);
    ExpectSameAsModel(model);
    for (std::int32_t code = 2500; code >= 2000; --code) remove(code);
    ExpectSameAsModel(model);
    for (std::int32_t code = 0; code < 500; code += 2) remove(code);
    ExpectSameAsModel(model);
    // Back in, going up, between the keys left.
    for (std::int32_t code = 0; code < 500; code += 2) insert(code);
    for (std::int32_t code = 500; code < 1500; ++code) insert(code);
    ExpectSameAsModel(model);
    if (HasFailure()) return;
    for (const auto& [key, record] : std::multimap<TKey, std::int32_t>(model))
      Cursor->RemoveIndexKey(key.data());
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  }
}

// A non-unique index's search also tries where the last key of the same
// value went. Values written in turn (each key at the end of its value's
// run, every other value's key in between), more values than the hints
// have slots, keys of a value coming before its run's end, and runs cut
// back by removals must all land where a binary search puts them.
TEST_F(CursorBTreeTest, ValuesWrittenInTurnLandWhereASearchPutsThem) {
  for (std::uint8_t pos : {1, 2}) {
    SCOPED_TRACE(pos);
    Cursor->SelectIndex(pos);
    std::multimap<TKey, std::int32_t> model;
    int writes = 0;
    const auto insert = [&](std::int32_t Code, std::int32_t Id) {
      const TKey key = MakeKey(Code, Id);
      Cursor->InsertIndexKey(key.data(), Id);
      model.emplace(key, Id);
      if (++writes % 89 == 0) ExpectSameAsModel(model);
    };
    // 300 values in a scattered turn, 20 rounds: three levels of runs.
    std::int32_t id = 100000;
    for (std::int32_t i = 0; i < 6000; ++i) insert(i * 31 % 300, ++id);
    ExpectSameAsModel(model);
    // 3000 values, more than the slots: values share their hints.
    for (std::int32_t i = 0; i < 6000; ++i) insert(1000 + i * 7 % 3000, ++id);
    ExpectSameAsModel(model);
    // Lower RecordIDs: each key goes before the end of its value's run.
    for (std::int32_t i = 0; i < 3000; ++i) insert(i * 31 % 300, 100000 - i);
    ExpectSameAsModel(model);
    // The last keys of some runs out, then the values written in turn again.
    for (std::int32_t code = 0; code < 300; code += 3) {
      for (int n = 0; n < 5; ++n) {
        auto it = model.lower_bound(MakeKey(code + 1, 0));
        ASSERT_TRUE(it != model.begin());
        --it;
        Cursor->RemoveIndexKey(it->first.data());
        model.erase(it);
      }
    }
    ExpectSameAsModel(model);
    for (std::int32_t i = 0; i < 3000; ++i) insert(i * 31 % 300, ++id);
    ExpectSameAsModel(model);
    if (HasFailure()) return;
    for (const auto& [key, record] : std::multimap<TKey, std::int32_t>(model))
      Cursor->RemoveIndexKey(key.data());
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  }
}

TEST_F(CursorBTreeTest, SplitsMovePagesAndEmptyingReusesThem) {
  Cursor->SelectIndex(1);
  EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  TKey first = MakeKey(5, 1);
  Cursor->InsertIndexKey(first.data(), 1);
  TPage* root = nullptr;
  bool retry = false;
  ASSERT_TRUE(Cursor->GetRootPage(root, retry));
  EXPECT_EQ(root->PageType(), kPageTypeRootLeaf);
  EXPECT_EQ(root->NumberOfKeys(), 1);
  Cursor->PutIndexPage(root);
  Cursor->RemoveIndexKey(first.data());
  EXPECT_EQ(Cursor->GetRootPageNumber(), 0);

  std::multimap<TKey, std::int32_t> model;
  for (std::int32_t i = 1; i <= 2000; ++i) {
    const TKey key = MakeKey(i, i);
    Cursor->InsertIndexKey(key.data(), i);
    model.emplace(key, i);
  }
  // A key below every key changes the first key of the leftmost path.
  const TKey lowest = MakeKey(-1, 9999);
  Cursor->InsertIndexKey(lowest.data(), 9999);
  model.emplace(lowest, 9999);
  ExpectSameAsModel(model);
  const std::int32_t pages = Cursor->DataTable()->PhysicalPagesUsed();
  for (const auto& [key, record] : model) Cursor->RemoveIndexKey(key.data());
  EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  // Filling it again takes the freed pages before growing the file.
  for (const auto& [key, record] : model) Cursor->InsertIndexKey(key.data(), record);
  EXPECT_EQ(Cursor->DataTable()->PhysicalPagesUsed(), pages);
  ExpectSameAsModel(model);
}

// Keys written in order go in after the last key with one comparison a
// level: each index's tree is the one its twin gets from the insert that
// searches its way down (asked where each key lands), page by page, splits,
// lower-key counts and the leaves' packed bytes included. Runs of a code,
// codes ending in zero bytes and codes on both sides of zero give the
// leaves' compression counts their cases; an equal key is still refused.
TEST_F(CursorBTreeTest, KeysWrittenInOrderBuildTheTreeASearchingInsertBuilds) {
  for (const auto& [appended, searched] : {std::pair<std::uint8_t, std::uint8_t>{1, 3}, {2, 4}}) {
    SCOPED_TRACE(static_cast<int>(appended));
    std::multimap<TKey, std::int32_t> model;
    const auto insert = [&](std::int32_t Code, std::int32_t Id) {
      Cursor->SelectIndex(appended);
      const TKey key = MakeKey(Code, Id);
      Cursor->InsertIndexKey(key.data(), Id);
      Cursor->SelectIndex(searched);
      TKeyPlace place;
      Cursor->InsertIndexKey(key.data(), Id, nullptr, &place);
      model.emplace(key, Id);
    };
    const auto expect_twins = [&] {
      Cursor->SelectIndex(appended);
      ExpectSameAsModel(model);
      const std::vector<std::string> built = PageContents();
      Cursor->SelectIndex(searched);
      EXPECT_TRUE(built == PageContents());
      return built;
    };
    // The first leaf filled to its last byte: Wide keys of codes apart
    // (eleven bytes packed), then keys of one code (seven or eight), for
    // Wide 0 .. 6: in one of them a key ends just where the room does.
    for (std::int32_t wide = 0; wide < 7; ++wide) {
      for (std::int32_t i = 1; i <= wide; ++i) insert(i, i);
      for (std::int32_t id = 1000; id < 1300; ++id) insert(5000, id);
      expect_twins();
      for (const std::uint8_t pos : {appended, searched}) {
        Cursor->SelectIndex(pos);
        for (const auto& [key, id] : model) Cursor->RemoveIndexKey(key.data());
      }
      model.clear();
    }
    // Steps of 1 to 700 between codes: keys share more or fewer leading
    // bytes with the one before.
    std::int32_t id = 0;
    std::int32_t code = -200000;
    for (std::int32_t step = 0; step < 3000; ++step, code += 1 + step * 37 % 700)
      for (std::int32_t run = 0; run <= step % 3; ++run) insert(code, ++id);
    const std::vector<std::string> built = expect_twins();
    EXPECT_GT(built.size(), 40u);
    EXPECT_TRUE(IsBranchPageType(static_cast<std::uint8_t>(built[1][0] - '0'))) << "three levels";

    // The last key again is refused, the tree left as it was.
    Cursor->SelectIndex(appended);
    const TKey last = model.rbegin()->first;
    EXPECT_EQ(ErrorCodeOf([&] { Cursor->InsertIndexKey(last.data(), 1); }), ROVIDA_KEYVIOL);
    EXPECT_TRUE(built == PageContents());
    ExpectSameAsModel(model);
    ExpectNoPageHeld();
  }
}

TEST_F(CursorBTreeTest, MissingKeysAreCorruptionAndViolationsNameTheIndex) {
  Cursor->SelectIndex(1);
  const TKey key = MakeKey(1, 1);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->RemoveIndexKey(key.data()); }), ROVIDA_INDEXCORRUPT);
  Cursor->InsertIndexKey(key.data(), 1);
  const TKey other = MakeKey(2, 2);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->RemoveIndexKey(other.data()); }), ROVIDA_INDEXCORRUPT);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->ReplaceIndexKey(other.data(), key.data(), 1); }),
            ROVIDA_INDEXCORRUPT);
  try {
    Cursor->RaiseKeyViolation();
    FAIL();
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_KEYVIOL);
    EXPECT_EQ(e.ErrorIndexName(), "ByCode");
    EXPECT_EQ(e.ErrorTableName(), "items");
  }
  Cursor->SelectIndex(0);
  try {
    Cursor->RaiseKeyViolation();
    FAIL();
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorIndexName(), "Primary");
  }
}

// A write's check keeps the way down to the key; its insert or removal
// follows that path instead of searching again, and an insert tells where
// the key landed: its leaf entry and its rank in the whole index.
TEST_F(CursorBTreeTest, ChecksLeadTheirChangesAndTellWhereAKeyLanded) {
  for (std::uint8_t pos : {0, 1, 2}) {
    SCOPED_TRACE(pos);
    Cursor->SelectIndex(pos);
    std::mt19937 random(31u + pos);
    std::multimap<TKey, std::int32_t> model;
    std::vector<TKey> present;
    int placed = 0, splits = 0;
    for (std::int32_t step = 1; step <= 6000; ++step) {
      if (present.empty() || random() % 100 < (step < 4000 ? 80u : 30u)) {
        const TKey key = MakeKey(static_cast<std::int32_t>(random() % 3000), step);
        TKeyPath path;
        const bool exists = Cursor->FindKeyPath(key.data(), path);
        ASSERT_EQ(exists, model.count(key) > 0);
        ASSERT_EQ(path.Found, exists);
        if (exists) continue;  // unique index: the code is taken
        TKeyPlace place;
        Cursor->InsertIndexKey(key.data(), step, &path, &place);
        model.emplace(key, step);
        present.push_back(key);
        // Only a split leaves the place to a search.
        if (place.PageNumber == 0) {
          ++splits;
          continue;
        }
        ++placed;
        TPage* leaf = nullptr;
        ASSERT_TRUE(Cursor->GetIndexPage(place.PageNumber, leaf));
        EXPECT_EQ(TKey(leaf->GetKey(place.KeyCounter), leaf->GetKey(place.KeyCounter) + key.size()), key);
        EXPECT_EQ(leaf->GetRecordNumber(place.KeyCounter), step);
        Cursor->PutIndexPage(leaf);
        EXPECT_EQ(place.Sequence, std::distance(model.begin(), model.find(key)) + 1) << "step " << step;
      } else {
        const std::size_t at = random() % present.size();
        TKeyPath path;
        ASSERT_TRUE(Cursor->FindKeyPath(present[at].data(), path));
        Cursor->RemoveIndexKey(present[at].data(), &path);
        model.erase(present[at]);
        present[at] = present.back();
        present.pop_back();
      }
      if (step % 50 == 0 || present.size() < 100) ExpectSameAsModel(model);
      if (HasFailure()) FAIL() << "at step " << step;
    }
    ExpectSameAsModel(model);
    EXPECT_GT(placed, 2000);
    EXPECT_GT(splits, 5);
    for (const TKey& key : present) Cursor->RemoveIndexKey(key.data());
  }
}

// A path taken before its index changed no longer leads to the key's place:
// the insert or removal refuses it as damage and leaves the tree as it was,
// lower-key counts included.
TEST_F(CursorBTreeTest, APathTheIndexMovedAwayFromIsRefusedAndChangesNothing) {
  Cursor->SelectIndex(1);
  std::multimap<TKey, std::int32_t> model;
  FillThreeLevels(model);
  const TKey target = MakeKey(2002, 9001);
  TKeyPath stale;
  ASSERT_FALSE(Cursor->FindKeyPath(target.data(), stale));
  ASSERT_GE(stale.Levels, 3);
  // A key just below it moves its place one entry on.
  const TKey before = MakeKey(2001, 9002);
  Cursor->InsertIndexKey(before.data(), 9002);
  model.emplace(before, 9002);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->InsertIndexKey(target.data(), 9001, &stale); }), ROVIDA_INDEXCORRUPT);
  ExpectSameAsModel(model);

  // A removal's path that no longer ends on its key.
  const TKey kept = MakeKey(2004, 501);
  TKeyPath found;
  ASSERT_TRUE(Cursor->FindKeyPath(kept.data(), found));
  Cursor->RemoveIndexKey(before.data());
  model.erase(before);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->RemoveIndexKey(kept.data(), &found); }), ROVIDA_INDEXCORRUPT);
  ExpectSameAsModel(model);

  // Fresh paths still work on the same keys.
  ASSERT_FALSE(Cursor->FindKeyPath(target.data(), stale));
  Cursor->InsertIndexKey(target.data(), 9001, &stale);
  model.emplace(target, 9001);
  ASSERT_TRUE(Cursor->FindKeyPath(kept.data(), found));
  Cursor->RemoveIndexKey(kept.data(), &found);
  model.erase(kept);
  ExpectSameAsModel(model);
}

// A removal along a path whose search kept its pages takes them instead of
// asking the cache again: the tree follows the model as without them down
// to an empty index, a path the index moved away from (a page no longer
// the one its parent names) is refused with nothing changed, and every
// kept page goes back to the cache, taken or not.
TEST_F(CursorBTreeTest, RemovalsTakeTheirPathsKeptPagesAndGiveEveryOneBack) {
  const auto expect_no_page_held = [&] { ExpectNoPageHeld(); };
  for (const std::uint8_t pos : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{pos});
    Cursor->SelectIndex(pos);
    std::mt19937 random(57u + pos);
    std::multimap<TKey, std::int32_t> model;
    std::vector<TKey> present;
    for (std::int32_t i = 1; i <= 5000; ++i) {
      const TKey key = MakeKey(static_cast<std::int32_t>(random() % 2500), i);
      Cursor->InsertIndexKey(key.data(), i);
      model.emplace(key, i);
      present.push_back(key);
    }
    TKeyPathPages pages(*Cursor);
    for (std::int32_t step = 0; !present.empty(); ++step) {
      const std::size_t at = random() % present.size();
      TKeyPath path;
      ASSERT_TRUE(Cursor->FindKeyPath(present[at].data(), path, &pages));
      if (step == 0) {
        ASSERT_GE(path.Levels, 3);
      }
      Cursor->RemoveIndexKey(present[at].data(), &path, nullptr, &pages);
      model.erase(present[at]);
      present[at] = present.back();
      present.pop_back();
      if (step % 250 == 0 || present.size() < 40) {
        ExpectSameAsModel(model);
        expect_no_page_held();
      }
      if (HasFailure()) FAIL() << "at step " << step;
    }
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  }

  // Leaves split before the key's own: the entries above it move on, so
  // its kept branch pages are no longer those its path names.
  Cursor->SelectIndex(1);
  std::multimap<TKey, std::int32_t> model;
  FillThreeLevels(model);
  const TKey kept = MakeKey(12000, 3000);
  TKeyPath found;
  TKeyPathPages pages(*Cursor);
  ASSERT_TRUE(Cursor->FindKeyPath(kept.data(), found, &pages));
  ASSERT_GE(found.Levels, 3);
  for (std::int32_t code = 1; code < 8000; ++code) {
    if (code % 4 == 0) continue;
    const TKey key = MakeKey(code, 10000 + code);
    Cursor->InsertIndexKey(key.data(), 10000 + code);
    model.emplace(key, 10000 + code);
  }
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->RemoveIndexKey(kept.data(), &found, nullptr, &pages); }),
            ROVIDA_INDEXCORRUPT);
  ExpectSameAsModel(model);
  expect_no_page_held();
  // Found again, the same key goes.
  ASSERT_TRUE(Cursor->FindKeyPath(kept.data(), found, &pages));
  Cursor->RemoveIndexKey(kept.data(), &found, nullptr, &pages);
  model.erase(kept);
  ExpectSameAsModel(model);
  expect_no_page_held();
}

// Rows deleted in turn remove one key of each value after another, and a
// leaf holds keys of several values: between two removals of a value the
// keys of the others before it went, and the entry its hint names now lies
// past its next key. Each check must still find the key (its path leading
// to the key itself, as the removal that follows takes it), and keys added
// back, each before the last one of its value, must land in order.
TEST_F(CursorBTreeTest, ValuesRemovedInTurnFindTheirKeysWhereASearchDoes) {
  for (const std::uint8_t pos : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{pos});
    Cursor->SelectIndex(pos);
    constexpr std::int32_t kValues = 200;
    std::multimap<TKey, std::int32_t> model;
    for (std::int32_t id = 1; id <= 4000; ++id) {
      const TKey key = MakeKey(id % kValues, id);
      Cursor->InsertIndexKey(key.data(), id);
      model.emplace(key, id);
    }
    TKeyPathPages pages(*Cursor);
    int removals = 0;
    const auto remove = [&](std::int32_t Id) {
      const TKey key = MakeKey(Id % kValues, Id);
      TKeyPath path;
      ASSERT_TRUE(Cursor->FindKeyPath(key.data(), path, Id % 3 == 0 ? &pages : nullptr)) << "id " << Id;
      ASSERT_TRUE(path.Found);
      Cursor->RemoveIndexKey(key.data(), &path, nullptr, Id % 3 == 0 ? &pages : nullptr);
      model.erase(key);
      if (++removals % 97 == 0) ExpectSameAsModel(model);
    };
    // Every other row out, in turn: values share leaves and lose keys.
    for (std::int32_t id = 2; id <= 4000 && !HasFailure(); id += 2) remove(id);
    ExpectSameAsModel(model);
    // Back in, the highest first, each before its value's last key, with
    // removals in between moving the entries the other values' hints name.
    for (std::int32_t id = 4000; id >= 2 && !HasFailure(); id -= 2) {
      const TKey key = MakeKey(id % kValues, id);
      Cursor->InsertIndexKey(key.data(), id);
      model.emplace(key, id);
      if (id % 6 == 0) remove(id - 1);
      if (id % 89 == 0) ExpectSameAsModel(model);
    }
    ExpectSameAsModel(model);
    // The rest in turn, from the lowest row.
    for (std::int32_t id = 1; id <= 4000 && !HasFailure(); ++id)
      if (model.count(MakeKey(id % kValues, id)) > 0) remove(id);
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
    ExpectNoPageHeld();
  }
}

// Every other key removed in order and put back in order, as rows deleted
// every other one and appended again: each key put back goes two entries
// past where the last one went, beyond the key kept between them.
TEST_F(CursorBTreeTest, EveryOtherKeyPutBackInOrderLandsInPlace) {
  for (const std::uint8_t pos : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{pos});
    Cursor->SelectIndex(pos);
    std::multimap<TKey, std::int32_t> model;
    FillThreeLevels(model);
    for (std::int32_t id = 2; id <= 4000; id += 2) {
      const TKey key = MakeKey(id * 4, id);
      Cursor->RemoveIndexKey(key.data());
      model.erase(key);
    }
    ExpectSameAsModel(model);
    for (std::int32_t id = 2; id <= 4000 && !HasFailure(); id += 2) {
      const TKey key = MakeKey(id * 4, id);
      Cursor->InsertIndexKey(key.data(), id);
      model.emplace(key, id);
      if (id % 194 == 0) ExpectSameAsModel(model);
    }
    ExpectSameAsModel(model);
    for (const auto& [key, record] : std::multimap<TKey, std::int32_t>(model)) Cursor->RemoveIndexKey(key.data());
    EXPECT_EQ(Cursor->GetRootPageNumber(), 0);
  }
}

// A range removed in order takes the first key of leaf after leaf: each
// removal writes the leaf's new first key into the parent its way down
// held, with a path and its kept pages (as a delete removes them) and by
// its own descent. After every removal each separator, on every level,
// is its page's first key, and no page stays held.
TEST_F(CursorBTreeTest, RangesRemovedInOrderKeepEverySeparator) {
  for (const std::uint8_t pos : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{pos});
    Cursor->SelectIndex(pos);
    std::multimap<TKey, std::int32_t> model;
    FillThreeLevels(model);
    TKeyPathPages pages(*Cursor);
    int removals = 0;
    const auto remove = [&](std::int32_t Id, bool WithPath) {
      const TKey key = MakeKey(Id * 4, Id);
      if (WithPath) {
        TKeyPath path;
        ASSERT_TRUE(Cursor->FindKeyPath(key.data(), path, &pages));
        // The primary index's shorter keys fit two levels.
        if (removals == 0) {
          ASSERT_GE(path.Levels, pos == 0 ? 2 : 3);
        }
        Cursor->RemoveIndexKey(key.data(), &path, nullptr, &pages);
      } else {
        Cursor->RemoveIndexKey(key.data());
      }
      model.erase(key);
      if (++removals % 3 == 0) ExpectSameAsModel(model);
    };
    for (std::int32_t id = 1001; id <= 1600 && !HasFailure(); ++id) remove(id, true);
    for (std::int32_t id = 2600; id <= 3000 && !HasFailure(); ++id) remove(id, false);
    // The lowest keys too: the separators of the leftmost path change.
    for (std::int32_t id = 1; id <= 300 && !HasFailure(); ++id) remove(id, id % 2 == 0);
    ExpectSameAsModel(model);
    ExpectNoPageHeld();
  }
}

// A removal without a path finds its key on the way down and lowers the
// counts as it goes: a key the index lacks (below every key, between two,
// above every key, a taken code with another record id) is refused as
// damage with every count raised again, in plain and packed leaves.
TEST_F(CursorBTreeTest, RemovingAKeyTheIndexLacksChangesNothing) {
  for (const std::uint8_t pos : {std::uint8_t{1}, std::uint8_t{2}}) {
    SCOPED_TRACE(int{pos});
    Cursor->SelectIndex(pos);
    std::multimap<TKey, std::int32_t> model;
    FillThreeLevels(model);
    TKeyPath path;
    ASSERT_TRUE(Cursor->FindKeyPath(MakeKey(8000, 2000).data(), path));
    ASSERT_GE(path.Levels, 3);
    for (const TKey& missing : {MakeKey(-5, 1), MakeKey(2002, 9001), MakeKey(99999, 1), MakeKey(8, 999)}) {
      EXPECT_EQ(ErrorCodeOf([&] { Cursor->RemoveIndexKey(missing.data()); }), ROVIDA_INDEXCORRUPT);
      ExpectSameAsModel(model);
    }
    // The keys around them still go, one descent each.
    for (const TKey& key : {MakeKey(4, 1), MakeKey(2000, 500), MakeKey(16000, 4000)}) {
      Cursor->RemoveIndexKey(key.data());
      model.erase(key);
    }
    ExpectSameAsModel(model);
  }
}

}  // namespace
}  // namespace rovida
