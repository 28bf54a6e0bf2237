// The in-page search of keys up to 16 bytes that order as bytes answers as a
// plain walk along the page on every page of an index, for keys that lie on,
// between and beyond the stored ones, and so do the cursor's floor and
// ceiling searches built on it; other keys are left to the usual search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/page_entry_search.h"
#include "tests/engine/cursor/btree/index_page_walk.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::IndexPageNumbers;
using testing_support::KeysAroundPage;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRows = 5000;
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kSmall = 2;
constexpr std::uint16_t kBig = 3;
constexpr std::uint16_t kName = 4;

class PageEntrySearchTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Small", kDataTypeSmallInt),
        MakeField("Big", kDataTypeLargeInt), MakeField("Name", kDataTypeString, 0, 6)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    const auto define = [&](std::size_t At, const char* Name, std::initializer_list<std::uint16_t> Fields) {
      indexes[At].IndexName = Name;
      std::size_t i = 0;
      for (const std::uint16_t field : Fields) indexes[At].KeyFields[i++] = field;
      indexes[At].KeyFieldCount = static_cast<std::uint8_t>(Fields.size());
    };
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    define(1, "BySmall", {kSmall});
    define(2, "ByCode", {kCode});
    define(3, "ByCodeSmall", {kCode, kSmall});
    define(4, "ByBigSmall", {kBig, kSmall});
    define(5, "ByBigCode", {kBig, kCode});
    define(6, "ByName", {kName});
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(0, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 4,
                        fields, 6, indexes, false);
    Cursor->OpenCursor();
    Bytes record(Cursor->RecordSize());
    Directory->StartTransaction(false);
    // Negative and positive values out of order; small and big values
    // repeat (so keys differ only in their last bytes) and a few are NULL.
    for (std::int32_t i = 0; i < kRows; ++i) {
      const std::int32_t code = (i * 7919) % 10007 - 5000;
      const auto small = static_cast<std::int16_t>((i * 37) % 301 - 150);
      const std::int64_t big = (static_cast<std::int64_t>(i % 97) - 48) * 0x100000001LL;
      const std::string name = "n" + std::to_string(i % 411);
      Cursor->InitRecord(record.data());
      Cursor->PutField(kCode, record.data(), &code);
      if (i % 50 != 0) Cursor->PutField(kSmall, record.data(), &small);
      if (i % 61 != 0) Cursor->PutField(kBig, record.data(), &big);
      Cursor->PutField(kName, record.data(), name.c_str());
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // The last entry whose key is not above Probe in plain byte order, 0
  // when there is none: one step at a time along the page.
  static std::int32_t WalkedAnswer(TPage& Page, const Bytes& Probe) {
    std::int32_t answer = 0;
    for (std::int32_t k = 1; k <= Page.NumberOfKeys(); ++k)
      if (std::memcmp(Page.GetKey(k), Probe.data(), Probe.size()) <= 0) answer = k;
    return answer;
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(PageEntrySearchTest, AnswersAsAWalkAlongEveryPageOfKeysUpToSixteenBytes) {
  struct Case {
    std::uint8_t Index;
    std::int32_t KeySize;
    bool Handled;
  };
  // Unique 5 bytes; 7, 9, 12 and 16 bytes with the record's suffix; 18
  // bytes; and text, which orders by its collation.
  const Case cases[] = {{0, 5, true},  {1, 7, true},   {2, 9, true}, {3, 12, true},
                        {4, 16, true}, {5, 18, false}, {6, 0, false}};
  for (const Case c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.Index));
    Cursor->SetIndexPos(c.Index);
    const std::int32_t key_size = Cursor->KeySize();
    if (c.KeySize > 0) {
      ASSERT_EQ(key_size, c.KeySize);
    }
    const std::vector<std::int32_t> numbers = IndexPageNumbers(*Cursor);
    // Branch pages above several leaves.
    ASSERT_GT(numbers.size(), 8u);
    std::int64_t probed = 0;
    for (const std::int32_t number : numbers) {
      TPage* page = nullptr;
      ASSERT_TRUE(Cursor->GetIndexPage(number, page));
      const std::int32_t n = page->NumberOfKeys();
      for (const Bytes& probe : KeysAroundPage(*page, key_size, true)) {
        std::int32_t fast = -1;
        const bool handled = LastEntryNotAbove(*page, probe.data(), key_size, c.Index != 6, fast);
        ASSERT_EQ(handled, c.Handled);
        if (!handled) {
          EXPECT_EQ(fast, -1);
          continue;
        }
        const std::int32_t walked = WalkedAnswer(*page, probe);
        ASSERT_EQ(fast, walked) << "page " << number << ", probe " << probed;
        // The cursor's searches: the floor is the first entry when none
        // is below; the ceiling of a leaf is the key itself, else the next
        // entry, else the last.
        std::int32_t floor = 0;
        Cursor->FloorPageKey(page, probe.data(), floor);
        EXPECT_EQ(floor, std::max(walked, 1));
        std::int32_t ceiling = 0;
        Cursor->CeilingPageKey(page, probe.data(), ceiling);
        const bool equal = walked > 0 && std::memcmp(page->GetKey(walked), probe.data(), probe.size()) == 0;
        const std::int32_t wanted_ceiling =
            IsBranchPageType(page->PageType()) ? std::max(walked, 1) : equal ? walked : std::min(walked + 1, n);
        EXPECT_EQ(ceiling, wanted_ceiling);
        ++probed;
      }
      // Keys that do not order as bytes are never searched this way.
      std::int32_t untouched = -1;
      EXPECT_FALSE(LastEntryNotAbove(*page, page->GetKey(1), key_size, false, untouched));
      EXPECT_EQ(untouched, -1);
      Cursor->PutIndexPage(page);
    }
    if (c.Handled) {
      EXPECT_GT(probed, 3 * kRows);
    }
  }
}

// A key of one to eight bytes read as one word: its bytes first, zeros
// after them, as a copy into a cleared word would give, whatever follows it.
TEST(LeadingKeyBytesOf, ReadsTheKeysBytesAndZerosAfterThem) {
  const std::array<std::uint8_t, 12> bytes = {0x81, 0x02, 0xF3, 0x04, 0x95, 0x06, 0xA7, 0x08, 0xFF, 0xFF, 0xFF, 0xFF};
  for (std::int32_t size = 1; size <= 8; ++size) {
    std::uint8_t padded[8] = {};
    std::memcpy(padded, bytes.data(), static_cast<std::size_t>(size));
    std::uint64_t expected = 0;
    for (const std::uint8_t byte : padded) expected = expected << 8 | byte;
    EXPECT_EQ(LeadingKeyBytesOf(bytes.data(), size), expected) << size;
  }
}

}  // namespace
}  // namespace rovida
