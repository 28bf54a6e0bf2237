// A modify or delete of the record the cursor just read takes the cached
// record the read fetched, unless a cache let a buffer go in between: then
// the record is fetched again. Whatever happened between the read and the
// write, the write lands on the record, and on no other.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/storage/buffer.h"
#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/data_file.h"
#include "engine/core/tables/data_table.h"
#include "tests/engine/cursor/cursor_folder_fixture.h"

namespace rovida {
namespace {

using testing_support::CreateKeyedTable;
using testing_support::CursorFolderTest;
using testing_support::MakeField;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kName = 2;
constexpr std::uint8_t kPhysical = 255;
constexpr std::int32_t kRows = 40;
constexpr std::int32_t kWritten = 20;
// Each write locks its record itself.
constexpr std::uint8_t kOptimistic = 1;

// A cache of at most Count records for the data files, while it lives.
class TSmallDataCache {
 public:
  explicit TSmallDataCache(std::int32_t Count) : FSaved(GetDataEngine().MaxDataBufferCount()) {
    GetDataEngine().SetMaxDataBufferCount(Count);
  }
  ~TSmallDataCache() { GetDataEngine().SetMaxDataBufferCount(FSaved); }
  TSmallDataCache(const TSmallDataCache&) = delete;
  TSmallDataCache& operator=(const TSmallDataCache&) = delete;

 private:
  std::int32_t FSaved;
};

class WriteAfterReadTest : public CursorFolderTest {
 protected:
  void TearDown() override {
    if (Cursor != nullptr) Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Shared: the table is opened again by a cursor of its own, not
  // exclusively, so that another session may write it too.
  void Open(const std::string& Table, bool Shared = false) {
    Cursor = &CreateKeyedTable(*Directory, Table, 1046,
                               {MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 12)});
    for (std::int32_t code = 1; code <= kRows; ++code) {
      std::vector<std::uint8_t> record = Record(code, "n" + std::to_string(code));
      Cursor->AppendRecord(record.data());
    }
    // On disk: a dropped cache loses nothing.
    Cursor->FlushBuffers(true, false, false, false, false);
    if (!Shared) return;
    Session->SetLockProtocol(kOptimistic);
    Cursor->Destroy();
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName(Table);
    Cursor->OpenCursor();
  }

  // Another session renames the record of Code and commits.
  void RenameElsewhere(std::int32_t Code, const std::string& Name) {
    TDataSession session(GetDataEngine());
    session.SetLockProtocol(kOptimistic);
    TDataDirectory directory(session, "shop", Folder);
    TDataCursor& other = TDataCursor::Create(directory);
    other.SetTableName(Cursor->DataTable()->TableName());
    other.OpenCursor();
    std::vector<std::uint8_t> row;
    testing_support::StandOnCode(other, kPhysical, kCode, Code, row);
    ASSERT_EQ(other.GetCurrentRecord(row.data(), true), 0);
    std::array<char, 13> text{};
    std::strncpy(text.data(), Name.c_str(), 12);
    other.PutField(kName, row.data(), text.data());
    other.ModifyRecord(row.data());
    other.Destroy();
  }

  std::vector<std::uint8_t> Record(std::int32_t Code, const std::string& Name) {
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Cursor->InitRecord(record.data());
    Cursor->PutField(kCode, record.data(), &Code);
    PutName(record, Name);
    return record;
  }
  void PutName(std::vector<std::uint8_t>& Record, const std::string& Name) {
    std::array<char, 13> text{};
    std::strncpy(text.data(), Name.c_str(), 12);
    Cursor->PutField(kName, Record.data(), text.data());
  }

  // Walks physical order onto the record of Code, read into Row.
  void StandOn(std::int32_t Code, std::vector<std::uint8_t>& Row) {
    testing_support::StandOnCode(*Cursor, kPhysical, kCode, Code, Row);
  }

  // Every record's code and name as the file holds them, the cache dropped.
  std::vector<std::string> StoredRows() {
    Cursor->FlushBuffers(true, false, false, false, false);
    Cursor->DataTable()->DataFile().FreeBuffers();
    std::vector<std::string> rows;
    std::vector<std::uint8_t> row(Cursor->RecordSize());
    Cursor->SetIndexPos(kPhysical);
    Cursor->SetToBegin();
    while (Cursor->GetNextRecord(row.data()) == 0) {
      std::int32_t code = 0;
      bool blank = false;
      Cursor->GetField(kCode, row.data(), &code, blank);
      std::array<char, 13> name{};
      Cursor->GetField(kName, row.data(), name.data(), blank);
      rows.push_back(std::to_string(code) + ":" + name.data());
    }
    return rows;
  }

  void ReadRecord(std::int32_t Number) {
    TDataTable& table = *Cursor->DataTable();
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(table.GetRecord(Cursor, Number, false, 1, buffer));
    table.PutRecord(buffer);
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(WriteAfterReadTest, AWriteLandsOnTheRecordReadWhateverTheCacheDidInBetween) {
  struct TCase {
    const char* Name;
    // Before the read: the cache's limit, 0 to leave it.
    std::int32_t CacheLimit;
    std::function<void()> Between;
    // What the cache did in between, as its counters tell.
    bool Freed;
    bool Dropped;
    // Another session's writes first: the table is shared, and the record
    // of this code is renamed "other" (0: none, exclusive).
    std::int32_t RenamedElsewhere = 0;
  };
  const std::vector<TCase> cases = {
      {"nothing", 0, [] {}, false, false},
      {"the cache dropped, its buffers kept for reuse", 0,
       [this] { Cursor->DataTable()->DataFile().FreeBuffers(true); }, false, true},
      {"the cache dropped, its buffers freed", 0,
       [this] { Cursor->DataTable()->DataFile().FreeBuffers(false); }, true, true},
      // The records after it go on to one another's buffers: the record
      // read is evicted, its buffer taken for another record.
      {"the record's buffer taken for another record", 2,
       [this] {
         for (std::int32_t number = kWritten + 1; number <= kWritten + 4; ++number) ReadRecord(number);
       },
       false, false},
      // Read past it first, then the cache shrunk: the record read goes.
      {"the record evicted and its buffer freed", 0,
       [this] {
         for (std::int32_t number = kWritten + 1; number <= kWritten + 4; ++number) ReadRecord(number);
         TSmallDataCache small(2);
         Cursor->DataTable()->DataFile().AdjustBuffers();
       },
       true, false},
      // The rollback drops the cache, the changes it holds with it.
      {"a transaction rolled back", 0,
       [this] {
         Directory->StartTransaction(false);
         ReadRecord(kWritten + 1);
         Directory->RollbackTransaction(false);
       },
       true, true},
      // The table catches up with the commit as a cache miss would.
      {"another session's commit found", 0,
       [this] {
         RenameElsewhere(kWritten + 5, "other");
         EXPECT_TRUE(Cursor->DataTable()->ChangedOnCacheMiss(Cursor));
       },
       true, true, kWritten + 5},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (const bool remove : {false, true}) {
      const TCase& c = cases[i];
      SCOPED_TRACE(std::string(c.Name) + (remove ? ", then a delete" : ", then a modify"));
      Open("items" + std::to_string(i) + (remove ? "d" : "m"), c.RenamedElsewhere != 0);
      {
        TSmallDataCache small(c.CacheLimit > 0 ? c.CacheLimit : GetDataEngine().MaxDataBufferCount());
        TDataFile& file = Cursor->DataTable()->DataFile();
        file.AdjustBuffers();
        std::vector<std::uint8_t> row;
        StandOn(kWritten, row);
        // Taken for the write as an edit takes it (a shared table's write
        // checks the record is as read).
        ASSERT_EQ(Cursor->GetCurrentRecord(row.data(), true), 0);
        ASSERT_EQ(Cursor->PhysicalRecordNumber(), kWritten);
        const std::uint64_t freed = TBuffer::BuffersFreed();
        const std::uint32_t drops = file.CacheDrops();
        const std::int32_t evictions = file.Evictions();
        const std::uint64_t left = TBufferedFile::BuffersLeftCaches();
        c.Between();
        EXPECT_EQ(TBuffer::BuffersFreed() != freed, c.Freed);
        EXPECT_EQ(file.CacheDrops() != drops, c.Dropped);
        EXPECT_EQ(TBufferedFile::BuffersLeftCaches() != left, i > 0);
        if (c.CacheLimit > 0) {
          EXPECT_GT(file.Evictions(), evictions);
        }
        if (remove) {
          Cursor->DeleteRecord(row.data());
        } else {
          PutName(row, "written");
          Cursor->ModifyRecord(row.data());
        }
      }
      std::vector<std::string> expected;
      for (std::int32_t code = 1; code <= kRows; ++code) {
        if (code == c.RenamedElsewhere)
          expected.push_back(std::to_string(code) + ":other");
        else if (code != kWritten)
          expected.push_back(std::to_string(code) + ":n" + std::to_string(code));
        else if (!remove)
          expected.push_back(std::to_string(code) + ":written");
      }
      EXPECT_EQ(StoredRows(), expected);
      // The primary index finds every record left by its code, and no other.
      Cursor->SetIndexPos(0);
      for (std::int32_t code = 1; code <= kRows; ++code) {
        std::vector<std::uint8_t> key = Record(code, "");
        TKeyBuffer bytes{};
        Cursor->GetKeyValues(key.data(), bytes.data());
        EXPECT_EQ(Cursor->SetToBookmark(bytes.data(), false), !remove || code != kWritten) << code;
      }
      Cursor->Destroy();
      Cursor = nullptr;
    }
  }
}

}  // namespace
}  // namespace rovida
