// A commit that rewrites a long stretch of a shared table: the journal reads
// those old bytes as it writes itself, a stretch at a time, and seals itself
// with its preamble last. Stopped or failing at any write, the tables come
// back as before or stand as after, and a journal left behind is either
// whole, its check right, or one the next opener only removes.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/table_write_hook.h"
#include "tests/engine/core/tables/data_directory_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CountWrites;
using testing_support::CreateShopTable;
using testing_support::OpenShared;
using testing_support::ReopenedTableChecksClean;
using testing_support::RunInChild;
using testing_support::StopAfterWrites;
using testing_support::StopAtEveryWrite;
using testing_support::TableFiles;
using testing_support::TestSession;
using testing_support::TStoppedWrites;
using testing_support::TTestFolder;
using testing_support::WritesLeft;
using testing_support::WritesSeen;

// Enough records for a region of old bytes several times the journal's
// reading buffer.
constexpr int kRecords = 12000;

using TFiles = testing_support::TTableFileBytes;

void CreateManyRecords(const TTestFolder& Folder) {
  TDataDirectory setup(TestSession(), "Shop", Folder.Path);
  CreateShopTable(setup, "clientes");
  TDataTable& table = OpenShared(setup, "clientes");
  for (int id = 1; id <= kRecords; ++id) AppendRecord(table, id);
  table.FlushBuffers(false, false, false, false, false);
  setup.CloseDataTable(table, false, false, false, false);
}

// Every record rewritten in one transaction of the shared table.
int RewriteEveryRecord(const std::string& Path) {
  TDataDirectory directory(TestSession(), "Shop", Path);
  TDataTable& table = OpenShared(directory, "clientes");
  directory.StartTransaction(false);
  for (std::int32_t number = 1; number <= kRecords; ++number) {
    TBuffer* record = nullptr;
    table.GetRecord(nullptr, number, false, 0, record);
    static_cast<TRecord*>(record)->SetID(50000 + number);
    record->SetIsDirty(true);
    table.PutRecord(record);
  }
  directory.CommitTransaction(false, true, false);
  directory.CloseDataTable(table, false, false, false, false);
  return 0;
}

int FailAtWrite = 0;
void FailAfterWrites() {
  if (--FailAtWrite < 0) throw std::runtime_error("write refused");
}

std::uint64_t LittleEndian(const std::vector<std::uint8_t>& Bytes, std::size_t At, int Count) {
  std::uint64_t value = 0;
  for (int i = Count - 1; i >= 0; --i) value = (value << 8) | Bytes[At + static_cast<std::size_t>(i)];
  return value;
}

class JournalStreaming : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateManyRecords(folder_);
    before_ = TableFiles(folder_);
    for (const auto& entry : before_) raw_before_[entry.first] = folder_.Bytes(entry.first);
  }
  void Restore() {
    for (const auto& [name, bytes] : raw_before_) folder_.Put(name, bytes);
    for (const std::string& name : folder_.Files(".jnl")) std::filesystem::remove(folder_.Path + name);
  }
  // Writes of the whole commit, to the journal and the tables.
  int CountCommitWrites() {
    return RunInChild([&] {
      SetTableWriteHook(CountWrites);
      RewriteEveryRecord(folder_.Path);
      return WritesSeen;
    });
  }

  TTestFolder folder_;
  TFiles before_;
  TFiles raw_before_;
};

TEST_F(JournalStreaming, ACommitStoppedAtAnyWriteIsRolledBackOrWhole) {
  const int total = CountCommitWrites();
  ASSERT_GT(total, 4);
  ASSERT_LT(total, 250);
  const TFiles after = TableFiles(folder_);
  ASSERT_NE(after, before_);

  int sealed = 0;
  const TStoppedWrites seen = StopAtEveryWrite(
      folder_, total, before_, after, [&] { Restore(); },
      [&](int limit) {
        WritesLeft = limit;
        SetTableWriteHook(StopAfterWrites);
        return RewriteEveryRecord(folder_.Path);
      },
      [&] {
        // A journal that carries the magic carries its whole body and its check.
        for (const std::string& name : folder_.Files(".jnl")) {
          const std::vector<std::uint8_t> bytes = folder_.Bytes(name);
          if (bytes.size() < 16 || std::string(bytes.begin(), bytes.begin() + 4) != "RVJ2") continue;
          ++sealed;
          EXPECT_EQ(LittleEndian(bytes, 4, 8), bytes.size() - 16);
          const uLong crc = ::crc32(0L, bytes.data() + 16, static_cast<uInt>(bytes.size() - 16));
          EXPECT_EQ(LittleEndian(bytes, 12, 4), crc);
        }
        ASSERT_EQ(ReopenedTableChecksClean(folder_.Path, "clientes"), 0);
      });
  EXPECT_GT(seen.RolledBack, 1);
  EXPECT_GT(seen.Written, 0);
  EXPECT_GT(sealed, 0);
}

// A failed write rolls back in the same process: the old bytes it streamed
// were never kept in memory, so they come back from the journal's file.
TEST_F(JournalStreaming, AFailedCommitPutsTheStreamedOldBytesBack) {
  const int total = CountCommitWrites();
  ASSERT_GT(total, 4);
  for (int limit = 1; limit < total; ++limit) {
    SCOPED_TRACE("failed at write " + std::to_string(limit));
    Restore();
    const int code = RunInChild([&] {
      FailAtWrite = limit;
      SetTableWriteHook(FailAfterWrites);
      try {
        RewriteEveryRecord(folder_.Path);
      } catch (const std::runtime_error&) {
        return 0;
      }
      return 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(TableFiles(folder_), before_);
    EXPECT_TRUE(folder_.Files(".jnl").empty());
  }
}

}  // namespace
}  // namespace rovida
