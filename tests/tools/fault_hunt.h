// What the fault-hunting tests share: a seed and a time budget that the
// environment can change for a longer run (BALCORA_FAULT_SEED,
// BALCORA_FAULT_SECONDS, BALCORA_FAULT_CASES; BALCORA_FAULT_CASE runs the
// one case of the seed a failure printed), and harness runs that must
// end cleanly: exit code 0 or 1, no sanitizer report, no signal, and no
// run longer than a guard of a minute (a hang, not a timing).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/tools/run_tool.h"

namespace balcora_test {

inline std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const char* text = std::getenv(Name);
  if (text == nullptr || *text == '\0') return Default;
  return std::strtoull(text, nullptr, 10);
}

// The cases of one hunt: as many as the budget allows (or the given
// number), each with its own seed drawn from the hunt's seed, so a failing
// case is found again from the seed it prints.
class TFaultHunt {
 public:
  TFaultHunt(std::uint64_t DefaultSeed, std::uint64_t DefaultSeconds)
      : FSeed(EnvNumber("BALCORA_FAULT_SEED", DefaultSeed)),
        FCases(EnvNumber("BALCORA_FAULT_CASES", 0)),
        FEnd(std::chrono::steady_clock::now() +
             std::chrono::seconds(EnvNumber("BALCORA_FAULT_SECONDS", DefaultSeconds))),
        FSeeds(FSeed),
        FOnly(EnvNumber("BALCORA_FAULT_CASE", 0)) {}

  // The next case's seed, or false when the hunt is over.
  bool Next(std::uint64_t& CaseSeed) {
    if (::testing::Test::HasFailure()) return false;
    if (FOnly != 0) {
      if (FDone > 0) return false;
      ++FDone;
      CaseSeed = FOnly;
      return true;
    }
    if (FCases > 0 ? FDone >= FCases : std::chrono::steady_clock::now() >= FEnd) return false;
    ++FDone;
    CaseSeed = FSeeds();
    return true;
  }
  std::uint64_t Done() const noexcept { return FDone; }
  std::uint64_t Seed() const noexcept { return FSeed; }

 private:
  std::uint64_t FSeed;
  std::uint64_t FCases;
  std::chrono::steady_clock::time_point FEnd;
  std::mt19937_64 FSeeds;
  std::uint64_t FOnly;
  std::uint64_t FDone = 0;
};

// A harness run under a guard against hangs (killed after a minute, which
// gives exit code 137); the result as RunTool gives it. A long run can take
// its programs from another folder (BALCORA_FAULT_TOOLS), so that the build
// may go on meanwhile.
inline ToolResult GuardedRun(const std::string& Tool, const std::string& Args) {
  const char* tools = std::getenv("BALCORA_FAULT_TOOLS");
  return RunProgram("timeout -s KILL 60 " + std::string(tools != nullptr ? tools : BALCORA_TOOLS_DIR) + "/" + Tool,
                    Args);
}

// Ended by itself with 0 or 1 and without a report of a memory or
// undefined-behaviour fault.
inline ::testing::AssertionResult EndedCleanly(const ToolResult& Result) {
  if (Result.exit_code != 0 && Result.exit_code != 1)
    return ::testing::AssertionFailure() << "exit code " << Result.exit_code << "\n"
                                         << Result.out.substr(0, 2000);
  for (const char* report : {"Sanitizer", "runtime error:"})
    if (Result.out.find(report) != std::string::npos)
      return ::testing::AssertionFailure() << Result.out.substr(0, 4000);
  return ::testing::AssertionSuccess();
}

// The files of a folder by name, with their bytes: what a hunt damages,
// and what it compares before and after a command.
using TFolderFiles = std::map<std::string, std::string>;

// The data, index and BLOB files of the table "items" (empty when absent).
inline TFolderFiles ReadItemsTable(const std::filesystem::path& Dir) {
  TFolderFiles files;
  for (const char* name : {"items.dat", "items.idx", "items.blb"}) files[name] = test_support::ReadFileText(Dir / name);
  return files;
}

// Every file of a folder but the engine's lock file.
inline TFolderFiles ReadFolder(const std::filesystem::path& Dir) {
  TFolderFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    if (entry.path().filename() != "rovida.lck") files[entry.path().filename().string()] = test_support::ReadFileText(entry.path());
  return files;
}

// The folder made afresh with exactly these files.
inline void WriteFolder(const std::filesystem::path& Dir, const TFolderFiles& Files) {
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir);
  for (const auto& [name, bytes] : Files) test_support::WriteFileText(Dir / name, bytes);
}

}  // namespace balcora_test
