// rovida-server: the engine's database server as a program. It reads (or
// creates) its configuration, publishes the databases given on the command
// line, serves the data and administration ports (and runs the scheduled
// events) until SIGTERM or SIGINT, then ends every
// connection, rolls back open transactions and closes the tables.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/data_server_host.h"
#include "server_options.h"

namespace {

using namespace rovida::server;

// The log file beside the configuration, and standard error in the
// foreground.
class TLogWriter {
 public:
  TLogWriter(const std::string& FileName, bool ToStandardError)
      : FFile(FileName, std::ios::app), FToStandardError(ToStandardError) {}
  void Write(const std::string& Line) {
    std::lock_guard<std::mutex> lock(FSection);
    if (FFile) FFile << Line << std::endl;
    if (FToStandardError) std::cerr << Line << std::endl;
  }

 private:
  std::mutex FSection;
  std::ofstream FFile;
  bool FToStandardError;
};

// The records the administration port reads back (the newest ones; the
// log file keeps them all).
class TLogRecords {
 public:
  static constexpr std::size_t kKept = 10000;
  static bool Add(std::int32_t, rovida::TDataLogRecord Record) {
    std::lock_guard<std::mutex> lock(FSection);
    if (FRecords.size() == kKept) FRecords.erase(FRecords.begin());
    FRecords.push_back(Record);
    return true;
  }
  static bool Count(std::int32_t, std::int32_t& Count) {
    std::lock_guard<std::mutex> lock(FSection);
    Count = static_cast<std::int32_t>(FRecords.size());
    return true;
  }
  // Numbered from 1, the oldest kept first.
  static bool Get(std::int32_t, std::int32_t Number, rovida::TDataLogRecord& Record) {
    std::lock_guard<std::mutex> lock(FSection);
    if (Number < 1 || Number > static_cast<std::int32_t>(FRecords.size())) return false;
    Record = FRecords[static_cast<std::size_t>(Number - 1)];
    return true;
  }

 private:
  static inline std::mutex FSection;
  static inline std::deque<rovida::TDataLogRecord> FRecords;
};

std::string LogFileName(const std::string& ConfigFile) {
  std::filesystem::path path = ConfigFile;
  path.replace_extension(".log");
  return path.string();
}

}  // namespace

int main(int argc, char** argv) {
  rovida_server::TServerOptions options;
  std::string error;
  if (!rovida_server::ParseOptions(argc, argv, options, error)) {
    std::cerr << "rovida-server: " << error << "\n" << rovida_server::UsageText();
    return 2;
  }
  if (!options.Foreground && ::daemon(1, 0) != 0) {
    std::perror("rovida-server");
    return 1;
  }
  // The signals are taken by sigwait below, never by a handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  TLogWriter log(LogFileName(options.ConfigFile), options.Foreground);
  rovida::TDataEngine& engine = rovida::GetDataEngine();
  engine.SetServerLogEventCallback(0, TLogRecords::Add);
  engine.SetServerLogCountCallback(0, TLogRecords::Count);
  engine.SetServerLogRecordCallback(0, TLogRecords::Get);
  try {
    TServerHostSettings settings;
    settings.ConfigFileName = options.ConfigFile;
    settings.EncryptionPassword = options.EncryptionPassword;
    settings.ConfigPassword = options.ConfigPassword;
    settings.AdminPassword = options.AdminPassword;
    if (options.DataPort >= 0) settings.MainPort = options.DataPort;
    if (options.AdminPort >= 0) settings.AdminPort = options.AdminPort;
    settings.MainAddress = settings.AdminAddress = options.ListenAddress;
    if (options.TransactionGrace >= 0) settings.TransactionGraceSeconds = options.TransactionGrace;
    settings.LogSink = [&log](const TLogEntry& Entry) { log.Write(FormatLogLine(Entry)); };
    TDataServerHost host(settings);
    for (const auto& [name, folder] : options.Databases) {
      std::string description, path;
      bool directoryError = false;
      const std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
      const bool ok = host.ServerConfiguration().GetDatabase(name, description, path)
                          ? host.ServerConfiguration().ModifyDatabase(name, description, absolute, directoryError)
                          : host.ServerConfiguration().AddDatabase(name, "", absolute, directoryError);
      if (!ok) throw std::runtime_error("cannot publish the database " + name + " at " + folder);
    }
    host.StartMainServer();
    // Without its administration port the server still serves its data
    // (the failure is in the log).
    try {
      host.StartAdminServer();
    } catch (const std::exception&) {
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    log.Write(std::string("Stopping on signal ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    host.Shutdown();
  } catch (const std::exception& e) {
    log.Write(std::string("rovida-server: ") + e.what());
    return 1;
  }
  return 0;
}
