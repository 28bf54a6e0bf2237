// A search that reads the run of records after its landing key in the same
// leaf gives the records, in the order and with the position, that the
// search and the steps after it give one by one; under a range it reads no
// run, and a commit met by one of its fetches ends the run there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/tables/cache_miss_hook.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;

constexpr std::int32_t kGroups = 60;
constexpr std::uint8_t kByGroup = 1;
// Every fifth group holds more lines than a leaf has keys.
std::int32_t LinesOf(std::int32_t Group) { return Group % 5 == 0 ? 300 : Group * 7 % 11; }

struct TLine {
  std::int32_t Group = -1;
  std::int32_t Line = -1;
  std::string Name;
  bool operator==(const TLine&) const = default;
};

class CursorKeyRunsTest : public CursorFolderTest {
 protected:
  // Twelve lines more in group To, numbered on from 1000 + Added.
  static void AddLines(TDataCursor& Writer, std::int32_t To, std::int32_t& Added) {
    std::vector<std::uint8_t> record(Writer.RecordSize());
    for (int j = 0; j < 12; ++j) {
      const std::int32_t line = 1000 + Added++;
      Writer.InitRecord(record.data());
      Writer.PutField(1, record.data(), &To);
      Writer.PutField(2, record.data(), &line);
      Writer.AppendRecord(record.data());
    }
  }

  void SetUp() override {
    CursorFolderTest::SetUp();
    CreateLines("lines", true);
  }

  // The lines of every group, written in shuffled order (the file's order
  // is not the key's) or in key order; Groups groups of Lines lines each.
  // ByGroup adds a second index, of the group alone (kByGroup).
  void CreateLines(const char* Name, bool Shuffled, std::int32_t Groups = kGroups,
                   std::int32_t (*Lines)(std::int32_t) = LinesOf, bool ByGroup = false) {
    std::vector<TFieldDefinition> fields = {MakeField("Grp", kDataTypeInteger), MakeField("Line", kDataTypeInteger),
                                            MakeField("Name", kDataTypeString, 0, 20)};
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i].FieldNum = static_cast<std::uint16_t>(i + 1);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFieldCount = 2;
    indexes[0].KeyFields[0] = 1;
    indexes[0].KeyFields[1] = 2;
    indexes[0].KeyUnique = true;
    if (ByGroup) {
      indexes[kByGroup].IndexName = "ByGroup";
      indexes[kByGroup].KeyFields[0] = 1;
    }
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 3, fields,
                       ByGroup ? 1 : 0, indexes, true);
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    for (std::int32_t group = 0; group < Groups; ++group)
      for (std::int32_t line = 1; line <= Lines(group); ++line) keys.emplace_back(group, line);
    if (Shuffled) std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    std::vector<std::uint8_t> record(cursor.RecordSize());
    for (const auto& [group, line] : keys) {
      cursor.InitRecord(record.data());
      cursor.PutField(1, record.data(), &group);
      cursor.PutField(2, record.data(), &line);
      std::array<char, 21> name{};
      std::snprintf(name.data(), name.size(), "n-%d-%d", group, line);
      cursor.PutField(3, record.data(), name.data());
      cursor.AppendRecord(record.data());
    }
    cursor.Destroy();
  }

  void TearDown() override {
    SetCacheMissHook(nullptr);
    CursorFolderTest::TearDown();
  }

  TDataCursor& Open(const char* Name = "lines") {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.OpenCursor();
    return cursor;
  }

  static std::vector<std::uint8_t> Sought(TDataCursor& Cursor, std::int32_t Group) {
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    Cursor.InitRecord(record.data());
    Cursor.PutField(1, record.data(), &Group);
    return record;
  }

  static TLine LineOf(TDataCursor& Cursor, const std::uint8_t* Record) {
    TLine line;
    bool blank = false;
    Cursor.GetField(1, Record, &line.Group, blank);
    Cursor.GetField(2, Record, &line.Line, blank);
    std::array<char, 22> name{};
    Cursor.GetField(3, Record, name.data(), blank);
    line.Name = name.data();
    return line;
  }

  static std::vector<TLine> RunLines(TDataCursor& Cursor, const std::vector<std::uint8_t>& Run) {
    std::vector<TLine> lines;
    for (std::size_t at = 0; at < Run.size(); at += Cursor.RecordSize()) lines.push_back(LineOf(Cursor, &Run[at]));
    return lines;
  }

  // Caches that hold every page and record of the tables, for the life of
  // the object.
  class TLargeCaches {
   public:
    explicit TLargeCaches(TDataEngine& Engine)
        : FEngine(Engine), FData(Engine.MaxDataBufferSize()), FIndex(Engine.MaxIndexBufferSize()) {
      Engine.SetMaxDataBufferSize(8 << 20);
      Engine.SetMaxIndexBufferSize(8 << 20);
    }
    ~TLargeCaches() {
      FEngine.SetMaxDataBufferSize(FData);
      FEngine.SetMaxIndexBufferSize(FIndex);
    }
    TLargeCaches(const TLargeCaches&) = delete;
    TLargeCaches& operator=(const TLargeCaches&) = delete;

   private:
    TDataEngine& FEngine;
    std::int32_t FData;
    std::int32_t FIndex;
  };

  // The record a search for the group lands on, then the rest of the
  // group's lines as the run read with it and the steps after it give them;
  // Whole, when given, is what the run said.
  static std::vector<TLine> SearchedLines(TDataCursor& Cursor, std::int32_t Group, bool* Whole = nullptr) {
    const std::vector<std::uint8_t> sought = Sought(Cursor, Group);
    std::vector<std::uint8_t> landed(Cursor.RecordSize());
    std::vector<std::uint8_t> run;
    bool whole = false;
    Cursor.FindWithRun(sought.data(), 1, landed.data(), run, whole);
    if (Whole != nullptr) *Whole = whole;
    std::vector<TLine> lines = {LineOf(Cursor, landed.data())};
    for (const TLine& line : RunLines(Cursor, run)) lines.push_back(line);
    if (!whole)
      for (const TLine& line : Steps(Cursor, 1000)) {
        if (line.Group != Group) break;
        lines.push_back(line);
      }
    return lines;
  }

  // Count more steps forward from where Cursor stands.
  static std::vector<TLine> Steps(TDataCursor& Cursor, int Count) {
    std::vector<TLine> lines;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    for (int i = 0; i < Count && Cursor.GetNextRecord(record.data()) == 0; ++i)
      lines.push_back(LineOf(Cursor, record.data()));
    return lines;
  }
};

TEST_F(CursorKeyRunsTest, ARunGivesWhatTheStepsGiveAndLeavesTheCursorOnItsLastRecord) {
  TDataCursor& stepping = Open();
  TDataCursor& running = Open();
  std::vector<std::uint8_t> landed(stepping.RecordSize());
  std::vector<std::uint8_t> landed_run(stepping.RecordSize());
  std::vector<std::uint8_t> run;
  int ended_on_another_group = 0;
  int ended_at_leaf_end = 0;
  // Groups past the last and one below the first land at the ends.
  for (std::int32_t group = -1; group <= kGroups; ++group) {
    const std::vector<std::uint8_t> sought = Sought(stepping, group);
    const bool found = stepping.Find(false, sought.data(), 1, true, 0, landed.data());
    EXPECT_EQ(running.FindWithRun(sought.data(), 1, landed_run.data(), run), found) << group;
    ASSERT_EQ(LineOf(stepping, landed.data()), LineOf(running, landed_run.data())) << group;
    ASSERT_EQ(run.size() % running.RecordSize(), 0u);
    const std::vector<TLine> lines = RunLines(running, run);
    const std::vector<TLine> steps = Steps(stepping, static_cast<int>(lines.size()));
    ASSERT_EQ(lines, steps) << group;
    EXPECT_EQ(running.RecordNumber(), stepping.RecordNumber()) << group;
    if (!lines.empty()) {
      // The cursor stands on the run's last record.
      std::vector<std::uint8_t> current(running.RecordSize());
      ASSERT_EQ(running.GetCurrentRecord(current.data(), false), 0);
      EXPECT_EQ(LineOf(running, current.data()), lines.back());
      if (lines.back().Group != group)
        ++ended_on_another_group;
      else
        ++ended_at_leaf_end;
      // Every line of the run but the last has the sought group.
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].Group, group);
    }
    // Steps on, both ways, from there.
    EXPECT_EQ(Steps(running, 5), Steps(stepping, 5)) << group;
    std::vector<std::uint8_t> a(running.RecordSize());
    std::vector<std::uint8_t> b(running.RecordSize());
    const std::uint16_t code = running.GetPriorRecord(a.data());
    ASSERT_EQ(code, stepping.GetPriorRecord(b.data()));
    if (code == 0) {
      EXPECT_EQ(LineOf(running, a.data()), LineOf(stepping, b.data())) << group;
    }
  }
  EXPECT_GT(ended_on_another_group, kGroups / 2);
  EXPECT_GT(ended_at_leaf_end, 0);
  stepping.Destroy();
  running.Destroy();
}

// Seeks one after another, in rising order (where a seek takes the root
// entry of the one before when its key lies under it), falling and mixed,
// while another cursor adds lines below and above them: each lands where a
// plain search lands, at the same position.
TEST_F(CursorKeyRunsTest, SeeksInAnyOrderLandAsAFreshSearchWhileLinesAreAdded) {
  TDataCursor& running = Open();
  TDataCursor& writer = Open();
  TDataCursor& fresh = Open();
  std::vector<std::int32_t> rising;
  for (std::int32_t group = -1; group <= kGroups; ++group) rising.push_back(group);
  std::vector<std::int32_t> falling(rising.rbegin(), rising.rend());
  std::vector<std::int32_t> mixed = rising;
  std::shuffle(mixed.begin(), mixed.end(), std::mt19937(11));
  std::vector<std::uint8_t> landed(running.RecordSize());
  std::vector<std::uint8_t> fresh_landed(running.RecordSize());
  std::vector<std::uint8_t> run;
  std::int32_t added = 0;
  for (const std::vector<std::int32_t>* order : {&rising, &falling, &mixed, &rising}) {
    for (std::size_t i = 0; i < order->size(); ++i) {
      const std::int32_t group = (*order)[i];
      // Every third seek first waits for lines added to a group well below
      // it (its position moves) or above it (leaves split: the root gains
      // entries).
      if (i % 3 == 1) {
        const std::int32_t to = i % 2 == 0 ? std::max(group / 2, 0) : std::clamp((group + kGroups) / 2, 0, kGroups - 1);
        AddLines(writer, to, added);
      }
      const std::vector<std::uint8_t> sought = Sought(running, group);
      const bool found = fresh.Find(false, sought.data(), 1, true, 0, fresh_landed.data());
      ASSERT_EQ(running.FindWithRun(sought.data(), 1, landed.data(), run), found) << group;
      ASSERT_EQ(LineOf(running, landed.data()), LineOf(fresh, fresh_landed.data())) << group;
      const std::vector<TLine> lines = RunLines(running, run);
      ASSERT_EQ(lines, Steps(fresh, static_cast<int>(lines.size()))) << group;
      EXPECT_EQ(running.RecordNumber(), fresh.RecordNumber()) << group;
    }
  }
  EXPECT_GT(added, 300);
  fresh.Destroy();
  writer.Destroy();
  running.Destroy();
}

// A run that stops before the first key of other search bytes gives the
// records of the sought group alone, as the steps give them, and leaves
// the cursor on its last one; when it says it is whole, the next step
// reads another group.
TEST_F(CursorKeyRunsTest, ARunThatStopsBeforeTheNextGroupSaysWhetherItIsWhole) {
  TDataCursor& stepping = Open();
  TDataCursor& running = Open();
  std::vector<std::uint8_t> landed(stepping.RecordSize());
  std::vector<std::uint8_t> landed_run(stepping.RecordSize());
  std::vector<std::uint8_t> run;
  int whole_runs = 0;
  int open_runs = 0;
  for (std::int32_t group = -1; group <= kGroups; ++group) {
    const std::vector<std::uint8_t> sought = Sought(stepping, group);
    const bool found = stepping.Find(false, sought.data(), 1, true, 0, landed.data());
    bool whole = false;
    EXPECT_EQ(running.FindWithRun(sought.data(), 1, landed_run.data(), run, whole), found) << group;
    ASSERT_EQ(LineOf(stepping, landed.data()), LineOf(running, landed_run.data())) << group;
    const std::vector<TLine> lines = RunLines(running, run);
    ASSERT_EQ(lines, Steps(stepping, static_cast<int>(lines.size()))) << group;
    for (const TLine& line : lines) EXPECT_EQ(line.Group, group);
    EXPECT_EQ(running.RecordNumber(), stepping.RecordNumber()) << group;
    const std::vector<TLine> next = Steps(stepping, 1);
    if (whole) {
      ++whole_runs;
      EXPECT_EQ(LineOf(running, landed_run.data()).Group, group);
      ASSERT_EQ(next.size(), 1u) << group;
      EXPECT_NE(next.front().Group, group);
    } else if (LineOf(running, landed_run.data()).Group == group) {
      ++open_runs;
    }
    EXPECT_EQ(Steps(running, 1), next) << group;
    EXPECT_EQ(Steps(running, 5), Steps(stepping, 5)) << group;
  }
  EXPECT_GT(whole_runs, kGroups / 2);
  EXPECT_GT(open_runs, 0);
  stepping.Destroy();
  running.Destroy();
}

// In a file written in key order the records after the landing one lie
// next to it: the landing read brings in the run's records with it and no
// others (the record past the run too when the run reads it), whether the
// group ends in the leaf, runs past its end, or is empty.
TEST_F(CursorKeyRunsTest, ARunReadsAheadItsOwnRecordsOnly) {
  CreateLines("ordered", false);
  struct TCase {
    std::int32_t Group;
    bool ReadPast;
  };
  const TCase cases[] = {{3, false}, {3, true}, {5, false}, {5, true}, {11, false}, {11, true}, {40, true}};
  std::size_t read_along = 0;
  for (const TCase& c : cases) {
    TDataCursor& cursor = Open("ordered");
    const TBufferedFile& data = cursor.DataTable()->DataFile();
    // The open reads the first record, group 0's.
    const std::int32_t before = data.BufferCount();
    ASSERT_LE(before, 1) << c.Group;
    std::vector<std::uint8_t> landed(cursor.RecordSize());
    std::vector<std::uint8_t> run;
    const std::vector<std::uint8_t> sought = Sought(cursor, c.Group);
    bool whole = false;
    if (c.ReadPast)
      cursor.FindWithRun(sought.data(), 1, landed.data(), run);
    else
      cursor.FindWithRun(sought.data(), 1, landed.data(), run, whole);
    const std::vector<TLine> lines = RunLines(cursor, run);
    EXPECT_EQ(data.BufferCount() - before, 1 + static_cast<std::int32_t>(lines.size()))
        << c.Group << " " << c.ReadPast;
    read_along += lines.size();
    // What a cursor stepping through the shuffled file's same keys reads.
    TDataCursor& stepping = Open();
    std::vector<std::uint8_t> other(cursor.RecordSize());
    stepping.Find(false, sought.data(), 1, true, 0, other.data());
    EXPECT_EQ(LineOf(cursor, landed.data()), LineOf(stepping, other.data())) << c.Group;
    EXPECT_EQ(lines, Steps(stepping, static_cast<int>(lines.size()))) << c.Group;
    EXPECT_EQ(Steps(cursor, 5), Steps(stepping, 5)) << c.Group;
    stepping.Destroy();
    cursor.Destroy();
  }
  EXPECT_GT(read_along, std::size_t{20});
}

// A group longer than a leaf goes on by steps into the next leaves: their
// read-ahead stops with the group too, and the step onto the next group's
// first record reads that record alone.
TEST_F(CursorKeyRunsTest, TheStepsAfterARunReadAheadTheGroupOnly) {
  CreateLines("ordered", false);
  for (const bool read_past : {false, true}) {
    for (const std::int32_t group : {5, 40}) {
      ASSERT_EQ(LinesOf(group), 300);
      TDataCursor& cursor = Open("ordered");
      // The group outgrows the cache: the blocks read from the file count.
      const TBufferedFile& data = cursor.DataTable()->DataFile();
      const std::int64_t before = data.TotalReads();
      std::vector<std::uint8_t> record(cursor.RecordSize());
      std::vector<std::uint8_t> run;
      const std::vector<std::uint8_t> sought = Sought(cursor, group);
      bool whole = false;
      if (read_past)
        cursor.FindWithRun(sought.data(), 1, record.data(), run);
      else
        cursor.FindWithRun(sought.data(), 1, record.data(), run, whole);
      EXPECT_FALSE(whole);
      std::vector<TLine> lines = {LineOf(cursor, record.data())};
      for (const TLine& line : RunLines(cursor, run)) lines.push_back(line);
      while (lines.back().Group == group && cursor.GetNextRecord(record.data()) == 0)
        lines.push_back(LineOf(cursor, record.data()));
      ASSERT_EQ(lines.size(), 301u) << group;
      EXPECT_EQ(lines.back().Group, group + 1);
      EXPECT_EQ((data.TotalReads() - before) / data.IOBlockSize(), 301) << group << " " << read_past;
      cursor.Destroy();
    }
  }
}

// Searches of the next keys in the file's order, as a join over them makes
// (ReadPast off), land just past the run the last one read: each miss then
// reads on past its own run, twice as far as the last, so a walk of small
// groups misses fewer times than it searches. Searches that skip a group
// read their own runs only. Each gives the records the steps give.
TEST_F(CursorKeyRunsTest, SearchesOfTheNextKeysReadOnPastTheirRuns) {
  CreateLines("ordered", false);
  struct TCase {
    std::vector<std::int32_t> Groups;
    std::int32_t MostMisses;
    std::int32_t MostBlocks;
  };
  // Lines: 1: 7, 2: 3, 3: 10, 4: 6, 6: 9, 7: 5, 8: 1, 9: 8. A walk past
  // its last group reads a few of the next group's records at most.
  const TCase cases[] = {
      {{1, 2, 3, 4}, 3, 7 + 3 + 10 + 6 + 4},
      {{6, 7, 8, 9}, 3, 9 + 5 + 1 + 8 + 4},
      {{1, 3, 6, 8}, 4, 7 + 10 + 9 + 1},
  };
  for (const TCase& c : cases) {
    TDataCursor& cursor = Open("ordered");
    const TBufferedFile& data = cursor.DataTable()->DataFile();
    const std::int32_t misses = data.CacheMisses();
    const std::int64_t reads = data.TotalReads();
    std::vector<std::uint8_t> landed(cursor.RecordSize());
    std::vector<std::uint8_t> run;
    for (const std::int32_t group : c.Groups) {
      const std::vector<std::uint8_t> sought = Sought(cursor, group);
      bool whole = false;
      cursor.FindWithRun(sought.data(), 1, landed.data(), run, whole);
      std::vector<TLine> lines = {LineOf(cursor, landed.data())};
      for (const TLine& line : RunLines(cursor, run)) lines.push_back(line);
      if (!whole)
        for (const TLine& line : Steps(cursor, LinesOf(group)))
          if (line.Group == group) lines.push_back(line);
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(LinesOf(group))) << group;
      for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], (TLine{group, static_cast<std::int32_t>(i + 1),
                                   "n-" + std::to_string(group) + "-" + std::to_string(i + 1)}))
            << group;
    }
    EXPECT_LE(data.CacheMisses() - misses, c.MostMisses) << c.Groups.front();
    EXPECT_LE((data.TotalReads() - reads) / data.IOBlockSize(), c.MostBlocks) << c.Groups.front();
    cursor.Destroy();
  }
}

TEST_F(CursorKeyRunsTest, UnderARangeOrWithTheWholeKeyThereIsNoRun) {
  TDataCursor& cursor = Open();
  std::vector<std::uint8_t> landed(cursor.RecordSize());
  std::vector<std::uint8_t> run(1, 0);
  std::vector<std::uint8_t> low = Sought(cursor, 10);
  std::vector<std::uint8_t> high = Sought(cursor, 30);
  cursor.SetRange(false, low.data(), 1, high.data(), 1);
  std::vector<std::uint8_t> sought = Sought(cursor, 20);
  EXPECT_TRUE(cursor.FindWithRun(sought.data(), 1, landed.data(), run));
  EXPECT_TRUE(run.empty());
  EXPECT_EQ(LineOf(cursor, landed.data()), (TLine{20, 1, "n-20-1"}));
  EXPECT_EQ(Steps(cursor, 1), (std::vector<TLine>{{20, 2, "n-20-2"}}));
  cursor.ResetRange();
  // The whole of a unique key matches one record: nothing follows it.
  const std::int32_t line = 3;
  cursor.PutField(2, sought.data(), &line);
  run.assign(1, 0);
  EXPECT_TRUE(cursor.FindWithRun(sought.data(), 2, landed.data(), run));
  EXPECT_TRUE(run.empty());
  EXPECT_EQ(LineOf(cursor, landed.data()), (TLine{20, 3, "n-20-3"}));
  cursor.Destroy();
}

// Another session renames every line of group 20 while a run's fetch has
// missed the cache and is about to check for changes: that fetch sees the
// commit, the run ends before it, and the steps from there read new names.
TDataDirectory* Renamer = nullptr;
int ChecksBeforeRename = 0;
void RenameGroupOnce() {
  if (Renamer == nullptr || --ChecksBeforeRename != 0) return;
  TDataDirectory& other = *Renamer;
  Renamer = nullptr;
  TDataCursor& cursor = TDataCursor::Create(other);
  cursor.SetTableName("lines");
  cursor.OpenCursor();
  std::vector<std::uint8_t> record(cursor.RecordSize());
  other.StartTransaction(false);
  cursor.SetToBegin();
  while (cursor.GetNextRecord(record.data()) == 0) {
    std::int32_t group = -1;
    bool blank = false;
    cursor.GetField(1, record.data(), &group, blank);
    if (group != 20) continue;
    ASSERT_EQ(cursor.GetCurrentRecord(record.data(), true), 0);
    std::array<char, 21> name{};
    std::strcpy(name.data(), "new");
    cursor.PutField(3, record.data(), name.data());
    cursor.ModifyRecord(record.data());
  }
  other.CommitTransaction(false, true, false);
  cursor.Destroy();
}

TEST_F(CursorKeyRunsTest, ACommitMetByARunsFetchEndsTheRunBeforeIt) {
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  TDataCursor& cursor = Open();
  ASSERT_LT(cursor.DataTable()->DataFile().BufferCapacity(), 300);
  std::vector<std::uint8_t> landed(cursor.RecordSize());
  std::vector<std::uint8_t> run;
  const std::vector<std::uint8_t> sought = Sought(cursor, 20);
  // Group 0's 300 lines push group 20's records out of the cache.
  const std::vector<std::uint8_t> first = Sought(cursor, 0);
  cursor.FindWithRun(first.data(), 1, landed.data(), run);
  Steps(cursor, 400);
  Renamer = &other;
  ChecksBeforeRename = 3;
  SetCacheMissHook(&RenameGroupOnce);
  cursor.FindWithRun(sought.data(), 1, landed.data(), run);
  SetCacheMissHook(nullptr);
  ASSERT_EQ(Renamer, nullptr) << "the commit came";
  std::vector<TLine> lines = {LineOf(cursor, landed.data())};
  for (const TLine& line : RunLines(cursor, run)) lines.push_back(line);
  const std::size_t before_steps = lines.size();
  for (const TLine& line : Steps(cursor, 300))
    if (line.Group == 20) lines.push_back(line);
  ASSERT_EQ(lines.size(), 300u);
  // Old names up to the fetch that met the commit, new ones from there.
  std::size_t renamed_from = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].Line, static_cast<std::int32_t>(i + 1));
    if (renamed_from == lines.size() && lines[i].Name == "new") renamed_from = i;
    EXPECT_EQ(lines[i].Name, i >= renamed_from ? "new" : "n-20-" + std::to_string(i + 1)) << i;
  }
  EXPECT_GE(renamed_from, 1u);
  EXPECT_LE(renamed_from, before_steps);
  cursor.Destroy();
}

// With the table's pages and records cached, the run of a group that ends
// before another group's key in its leaf, or in the next leaf, is read
// without moving the cursor: it is what the search and the steps after it
// read of the group, and the cursor then reads on from where it stood,
// also while lines are added below and above (leaves split, the root
// gains entries). An empty group, or one longer than a leaf, is left to
// the search (false).
TEST_F(CursorKeyRunsTest, ACachedWholeRunIsReadWithoutMovingTheCursor) {
  const TLargeCaches caches(GetDataEngine());
  // Beside the fixture's groups, many short ones: a leaf's end falls in
  // the middle of one again and again.
  constexpr std::int32_t kShortGroups = 1500;
  CreateLines("short", true, kShortGroups, [](std::int32_t Group) { return 1 + Group % 9; });
  struct TTable {
    const char* Name;
    std::int32_t Groups;
  };
  for (const TTable& table : {TTable{"lines", kGroups}, TTable{"short", kShortGroups}}) {
    SCOPED_TRACE(table.Name);
    TDataCursor& reading = Open(table.Name);
    TDataCursor& searching = Open(table.Name);
    TDataCursor& writer = Open(table.Name);
    std::vector<std::uint8_t> record(reading.RecordSize());
    // Every page and record in the cache.
    reading.SetToBegin();
    while (reading.GetNextRecord(record.data()) == 0) {
    }
    std::vector<std::uint8_t> landed(reading.RecordSize());
    std::vector<std::uint8_t> run;
    int read = 0;
    int left = 0;
    int across = 0;
    std::int32_t added = 0;
    for (int round = 0; round < 2; ++round) {
      for (std::int32_t group = -1; group <= table.Groups; ++group) {
        // The second round adds lines first, well below or above the group.
        if (round == 1 && group % 3 == 1) {
          const std::int32_t to =
              group % 2 == 0 ? std::max(group / 2, 0) : std::min((group + table.Groups) / 2, table.Groups - 1);
          AddLines(writer, to, added);
        }
        // The reading cursor stands on group 7's third line.
        const std::vector<std::uint8_t> seven = Sought(reading, 7);
        reading.Find(false, seven.data(), 1, true, 0, landed.data());
        ASSERT_EQ(reading.GetNextRecord(record.data()), 0);
        ASSERT_EQ(reading.GetNextRecord(record.data()), 0);
        const TLine third = LineOf(reading, record.data());
        ASSERT_EQ(third.Line, 3);
        const std::int32_t stood = reading.RecordNumber();
        const std::vector<std::uint8_t> sought = Sought(reading, group);
        bool whole = false;
        const std::vector<TLine> lines = SearchedLines(searching, group, &whole);
        const bool matched = lines.front().Group == group;
        if (!reading.ReadCachedRun(sought.data(), 1, landed.data(), run)) {
          ++left;
          // Only a group without lines, or one longer than a leaf, is left.
          EXPECT_TRUE(!matched || lines.size() > 150) << "group " << group << " round " << round;
        } else {
          ++read;
          if (!whole) ++across;
          std::vector<TLine> read_lines = {LineOf(reading, landed.data())};
          for (const TLine& line : RunLines(reading, run)) read_lines.push_back(line);
          EXPECT_EQ(read_lines, lines) << group;
        }
        EXPECT_EQ(reading.RecordNumber(), stood) << group;
        const std::vector<TLine> next = Steps(reading, 2);
        ASSERT_EQ(next.size(), 2u) << group;
        EXPECT_EQ(next[0], (TLine{7, 4, "n-7-4"})) << group;
      }
    }
    EXPECT_GT(read, table.Groups);
    // The groups below the first and past the last have no lines.
    EXPECT_GE(left, 2);
    EXPECT_GT(across, 2);
    EXPECT_GT(added, 200);
    writer.Destroy();
    searching.Destroy();
    reading.Destroy();
  }
}

// Where a group's run lies, noted by the look-up a join's read-ahead makes
// (CachedKeyRecords), stands in for the search while the index is as it
// was then. A note names no key: given with the next group's record, one
// that holds answers with its own group's lines. After a line is added or
// deleted (by the noting cursor, another one, or another session's commit
// the cursor has looked for), or with another index selected, it is
// refused: the read gives
// what a fresh search gives for the record given, and for the noted group
// its lines as they are now. A non-key field's change leaves it holding,
// the records read anew.
TEST_F(CursorKeyRunsTest, ANoteOfWhereARunLiesHoldsOnlyWhileTheIndexIsAsItWas) {
  const TLargeCaches caches(GetDataEngine());
  constexpr std::int32_t kNotedGroups = 400;
  CreateLines("noted", true, kNotedGroups, [](std::int32_t Group) { return 1 + Group % 9; }, true);
  TDataSession other_session(GetDataEngine());
  TDataDirectory other(other_session, "shop", Folder);
  TDataCursor& reading = Open("noted");
  TDataCursor& writer = Open("noted");
  TDataCursor& searching = Open("noted");
  TDataCursor& committing = TDataCursor::Create(other);
  committing.SetTableName("noted");
  committing.OpenCursor();
  std::vector<std::uint8_t> record(reading.RecordSize());
  // Every page and record in the cache (again after a commit looked for).
  const auto read_all = [&] {
    reading.SetToBegin();
    while (reading.GetNextRecord(record.data()) == 0) {
    }
  };
  std::int32_t added = 1000;
  const auto add = [&](TDataCursor& Cursor, std::int32_t Group, std::int32_t Line) {
    Cursor.InitRecord(record.data());
    Cursor.PutField(1, record.data(), &Group);
    Cursor.PutField(2, record.data(), &Line);
    Cursor.AppendRecord(record.data());
  };
  // The writer on the group's first line, locked for a change when asked.
  const auto take_first = [&](std::int32_t Group, bool Lock) {
    std::vector<std::uint8_t> sought = Sought(writer, Group);
    const std::int32_t line = 1;
    writer.PutField(2, sought.data(), &line);
    EXPECT_TRUE(writer.Find(false, sought.data(), 2, true, 0, record.data()));
    EXPECT_EQ(writer.GetCurrentRecord(record.data(), Lock), 0);
  };
  struct TCase {
    const char* What;
    std::function<void(std::int32_t Group)> Change;
    bool Holds;
  };
  const TCase cases[] = {
      {"nothing", [](std::int32_t) {}, true},
      {"a name changed",
       [&](std::int32_t Group) {
         take_first(Group, true);
         std::array<char, 21> name{};
         std::snprintf(name.data(), name.size(), "renamed-%d", Group);
         writer.PutField(3, record.data(), name.data());
         writer.ModifyRecord(record.data());
       },
       true},
      {"a line added by the noting cursor", [&](std::int32_t Group) { add(reading, Group, added++); }, false},
      {"a line added before the group's first", [&](std::int32_t Group) { add(writer, Group, -added++); }, false},
      {"a line added past the last of the group before",
       [&](std::int32_t Group) { add(writer, Group - 1, added++); }, false},
      {"a line of the group deleted",
       [&](std::int32_t Group) {
         take_first(Group, false);
         writer.DeleteRecord(record.data());
       },
       false},
      {"a line added by another session's commit, then looked for",
       [&](std::int32_t Group) {
         other.StartTransaction(false);
         add(committing, Group, -added++);
         other.CommitTransaction(false, true, false);
         reading.Refresh();
       },
       false},
      {"the index of the group alone selected", [&](std::int32_t) { reading.SelectIndex(kByGroup); }, false},
  };
  // The group's lines as a search in the reading cursor's index gives them.
  const auto searched = [&](std::int32_t Group) {
    searching.SelectIndex(reading.IndexPos());
    std::vector<TLine> lines = SearchedLines(searching, Group);
    if (lines.front().Group != Group) lines.clear();
    return lines;
  };
  const auto read = [&](std::int32_t Group, const TKeyRunNote& Note) {
    const std::vector<std::uint8_t> sought = Sought(reading, Group);
    std::vector<std::uint8_t> landed(reading.RecordSize());
    std::vector<std::uint8_t> run;
    std::vector<TLine> lines;
    if (!reading.ReadCachedRun(sought.data(), 1, landed.data(), run, nullptr, &Note)) return searched(Group);
    lines.push_back(LineOf(reading, landed.data()));
    for (const TLine& line : RunLines(reading, run)) lines.push_back(line);
    return lines;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    int noted = 0;
    // Groups at a leaf's start among them.
    for (std::int32_t group = 1; group + 1 < kNotedGroups; group += 13) {
      reading.SelectIndex(0);
      read_all();
      std::array<std::int32_t, 16> numbers{};
      TKeyRunNote note;
      const std::vector<std::uint8_t> sought = Sought(reading, group);
      ASSERT_GT(reading.CachedKeyRecords(sought.data(), 1, numbers.data(), numbers.size(), &note), 0) << group;
      // A run that goes on under another parent is not noted.
      if (note.Valid) ++noted;
      c.Change(group);
      const std::vector<TLine> now = searched(group);
      EXPECT_EQ(read(group, note), now) << group;
      EXPECT_EQ(read(group + 1, note), c.Holds && note.Valid ? now : searched(group + 1)) << group;
    }
    EXPECT_GT(noted, kNotedGroups / 13 - 3);
  }
  committing.Destroy();
  searching.Destroy();
  writer.Destroy();
  reading.Destroy();
}

}  // namespace
}  // namespace rovida
