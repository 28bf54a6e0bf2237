// A database folder of its own per test, a session, shop tables to open,
// records written straight through a table's data file, and forked
// helper processes that report through their exit code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/field_definition.h"
#include "tests/engine/core/storage/index_file_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/data_engine_start.h"
#include "tests/support/temp_folder.h"

namespace rovida::testing_support {

inline TDataSession& TestSession() {
  TDataEngine& engine = test_support::StartedDataEngine({.Locales = false});
  static TDataSession& session = engine.StartDataSession();
  return session;
}

// The test's own folder, as engine folder text ending in '/'.
class TTestFolder {
 public:
  std::vector<std::uint8_t> Bytes(const std::string& Name) const {
    return test_support::ReadFileBytes(Path + Name);
  }
  void Put(const std::string& Name, const std::vector<std::uint8_t>& Bytes) const {
    test_support::WriteFileBytes(Path + Name, Bytes);
  }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(Path + Name); }
  std::vector<std::string> Files(const std::string& Extension) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path))
      if (e.path().extension() == Extension) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  test_support::TempFolder FTemp;

 public:
  std::string Path = FTemp.TextWithSlash();
};

inline TFieldDefinition ShopField(std::int16_t Number, const std::string& Name,
                                  std::uint8_t Type, std::uint16_t Length, std::uint16_t Offset) {
  TFieldDefinition d;
  d.FieldNum = Number;
  d.FieldName = Name;
  d.DataType = Type;
  d.Length = Length;
  d.Offset = Offset;
  CalculateFieldDataSize(d);
  return d;
}

// "Code" INTEGER and "Name" VARCHAR(10), with a MEMO "Notes" when asked.
inline void CreateShopTable(TDataDirectory& Directory, const std::string& Name,
                            bool WithBlob = false, const std::string& Password = {}) {
  std::vector<TFieldDefinition> fields = {ShopField(1, "Code", kDataTypeInteger, 0, 25),
                                          ShopField(2, "Name", kDataTypeString, 10, 30)};
  if (WithBlob) fields.push_back(ShopField(3, "Notes", kDataTypeBlob, 0, 42));
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  indexes[0] = MakeIndex({}, {1}, 5, true);
  indexes[kTextIndexPos] = TextIndexDefinition();
  TDataTable& table = Directory.CreateDataTable(Name, false, 0, 1, 0, -1, 512, 1024, "Shop",
                                                Password, !Password.empty(), fields, 0, indexes);
  Directory.CloseDataTable(table, false, false, false, false);
}

inline TDataTable& OpenShared(TDataDirectory& Directory, const std::string& Name) {
  return Directory.OpenDataTable(Name, {}, false, false, false, false, false, true);
}

// Appends a record with the given RecordID straight into the data file.
inline void AppendRecord(TDataTable& Table, std::int32_t Id) {
  TBuffer* buffer = nullptr;
  Table.GetRecord(nullptr, Table.PhysicalRecordsUsed() + 1, false, 0, buffer);
  auto* record = static_cast<TRecord*>(buffer);
  record->SetOriginalNumber(buffer->Number());
  record->SetID(Id);
  buffer->SetIsDirty(true);
  Table.IncRecordCount();
  Table.PutRecord(buffer);
}

// Runs Body in a child process; its answer is the exit code (0..255).
inline int RunInChild(const std::function<int()>& Body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = Body();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Table write hooks of the kill tests: stop the process after WritesLeft
// writes, or count the writes a change makes.
inline int WritesLeft = 0;
inline void StopAfterWrites() {
  if (--WritesLeft < 0) ::_exit(7);
}
inline int WritesSeen = 0;
inline void CountWrites() { ++WritesSeen; }

using TTableFileBytes = std::map<std::string, std::vector<std::uint8_t>>;

// The table files of the folder; the data header's time of the last write
// is left out, since it differs from one run to the next.
inline TTableFileBytes TableFiles(const TTestFolder& Folder) {
  constexpr std::size_t kLastUpdatedAt = 63;
  TTableFileBytes files;
  for (const char* ext : {".dat", ".idx", ".blb"})
    for (const std::string& name : Folder.Files(ext)) {
      auto bytes = Folder.Bytes(name);
      if (std::string(ext) == ".dat" && bytes.size() >= kLastUpdatedAt + 8)
        std::fill(bytes.begin() + kLastUpdatedAt, bytes.begin() + kLastUpdatedAt + 8, 0);
      files[name] = bytes;
    }
  return files;
}

// Opens the table in a fresh child process, as the next user of the folder would (rolling back
// any half-done write on the way); 0 when its headers check clean and its counts agree.
inline int ReopenedTableChecksClean(const std::string& Path, const std::string& Name) {
  return RunInChild([&] {
    TDataDirectory directory(TestSession(), "Shop", Path);
    TDataTable& table = OpenShared(directory, Name);
    table.CheckHeaders();
    const bool counts = table.RecordCount() == table.PhysicalRecordsUsed();
    directory.CloseDataTable(table, false, false, false, false);
    return counts ? 0 : 1;
  });
}

// The kill loop: Write(limit) runs in a child that stops after `limit`
// writes, for every limit up to the whole change's Total writes, each time
// on the files Restore puts back. After each stop Check looks at what the
// stop left (it re-opens the table as the next user would); then no journal
// may stay and the table files must be as Before or as After.
struct TStoppedWrites {
  int RolledBack = 0;
  int Written = 0;
};
inline TStoppedWrites StopAtEveryWrite(const TTestFolder& Folder, int Total, const TTableFileBytes& Before,
                                       const TTableFileBytes& After, const std::function<void()>& Restore,
                                       const std::function<int(int)>& Write,
                                       const std::function<void()>& Check) {
  TStoppedWrites seen;
  for (int limit = 0; limit <= Total; ++limit) {
    SCOPED_TRACE("stopped after write " + std::to_string(limit));
    Restore();
    const int code = RunInChild([&] { return Write(limit); });
    EXPECT_TRUE(code == 7 || (code == 0 && limit == Total)) << code;
    Check();
    if (::testing::Test::HasFatalFailure()) return seen;
    EXPECT_TRUE(Folder.Files(".jnl").empty());
    const TTableFileBytes now = TableFiles(Folder);
    if (now == Before) {
      ++seen.RolledBack;
    } else {
      EXPECT_EQ(now, After);
      ++seen.Written;
    }
  }
  return seen;
}

}  // namespace rovida::testing_support
