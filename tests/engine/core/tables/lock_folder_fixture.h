// A temporary database folder for lock tests, a stand-in directory that
// lists its ".dat" files, raw access to the lock file's bytes, and child
// processes that take or probe byte-range locks through handles of their
// own.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <optional>

#include "engine/core/tables/data_directory_locks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_files.h"
#include "engine/core/os/os_locks.h"
#include "tests/support/temp_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/data_engine_start.h"

namespace rovida::testing_support {

class TStubDirectory : public TDataDirectoryLocksOwner {
 public:
  // The in-memory database starts with no tables.
  explicit TStubDirectory(std::string Folder, bool InMemory = false)
      : FFolder(std::move(Folder)), FInMemory(InMemory) {}
  std::string ProperDataDirectoryName() const override { return FFolder; }
  std::string LockFileDirectory() const override { return FFolder; }
  bool LockFileInMemory() const override { return FInMemory; }
  void ListLockFileTableNames(std::vector<std::string>& TableNames) override {
    TableNames.clear();
    if (!FInMemory) ListPhysicalFiles(TableNames, FFolder + "/*.dat", false);
  }

 private:
  std::string FFolder;
  bool FInMemory;
};

// Few retries of the engine's table locks for the life of the guard, so
// refusals come quickly.
class TShortLockWaits {
 public:
  explicit TShortLockWaits(std::uint16_t Retries) : FEngine(GetDataEngine()) {
    FRead = FEngine.ReadLockRetries();
    FWrite = FEngine.WriteLockRetries();
    FTrans = FEngine.TransLockRetries();
    FEngine.SetReadLockRetries(Retries);
    FEngine.SetWriteLockRetries(Retries);
    FEngine.SetTransLockRetries(Retries);
  }
  ~TShortLockWaits() {
    FEngine.SetReadLockRetries(FRead);
    FEngine.SetWriteLockRetries(FWrite);
    FEngine.SetTransLockRetries(FTrans);
  }
  TShortLockWaits(const TShortLockWaits&) = delete;
  TShortLockWaits& operator=(const TShortLockWaits&) = delete;

 private:
  TDataEngine& FEngine;
  std::uint16_t FRead;
  std::uint16_t FWrite;
  std::uint16_t FTrans;
};

// Runs Check in a forked child and answers its verdict.
inline bool InChild(const std::function<bool()>& Check) {
  const pid_t child = ::fork();
  if (child == -1) return false;
  if (child == 0) ::_exit(Check() ? 0 : 1);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True when a fresh handle of another process can lock the range (it is
// released again at once).
inline bool FreeElsewhere(const std::string& FileName, std::int64_t Offset, std::int64_t Length) {
  return InChild([&] {
    const TFileHandle h = OpenPhysicalFile(FileName, false, false, false, false);
    return h > 0 && LockPhysicalFile(h, Offset, Length);
  });
}

// A child that holds a lock until the holder object is destroyed.
class TLockHolder {
 public:
  TLockHolder(const std::string& FileName, std::int64_t Offset, std::int64_t Length) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    FChild = ::fork();
    if (FChild == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      const TFileHandle h = OpenPhysicalFile(FileName, false, false, false, false);
      const char ok = (h > 0 && LockPhysicalFile(h, Offset, Length)) ? 'y' : 'n';
      [[maybe_unused]] auto w = ::write(ready[1], &ok, 1);
      char done = 0;
      [[maybe_unused]] auto r = ::read(release[0], &done, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    FRelease = release[1];
    char ok = 0;
    FHolding = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
    ::close(ready[0]);
  }
  ~TLockHolder() {
    if (FRelease >= 0) ::close(FRelease);
    if (FChild > 0) ::waitpid(FChild, nullptr, 0);
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;
  bool Holding() const { return FHolding; }

 private:
  pid_t FChild = -1;
  int FRelease = -1;
  bool FHolding = false;
};

class LockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::StartedDataEngine({.Locales = false});
    Temp.emplace();
    Folder = Temp->Text();
    LockName = Folder + "/rovida.lck";
  }
  void TearDown() override {
    Temp.reset();
  }

  void Touch(const std::string& Name) const { std::ofstream(Folder + "/" + Name) << "x"; }
  std::vector<std::uint8_t> LockFileBytes() const { return test_support::ReadFileBytes(LockName); }
  void PutLockFile(const std::vector<std::uint8_t>& Bytes) const {
    test_support::WriteFileBytes(LockName, Bytes);
  }

  std::optional<test_support::TempFolder> Temp;
  std::string Folder;
  std::string LockName;
};

}  // namespace rovida::testing_support
