// rovida-server: the engine's database server as a program. It reads (or
// creates) its configuration, publishes the databases given on the command
// line, serves the data port until SIGTERM or SIGINT, then ends every
// connection, rolls back open transactions and closes the tables.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>

#include "engine/core/base/engine_error.h"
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
  try {
    TServerHostSettings settings;
    settings.ConfigFileName = options.ConfigFile;
    settings.EncryptionPassword = options.EncryptionPassword;
    settings.ConfigPassword = options.ConfigPassword;
    settings.AdminPassword = options.AdminPassword;
    if (options.DataPort >= 0) settings.MainPort = options.DataPort;
    if (options.AdminPort >= 0) settings.AdminPort = options.AdminPort;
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
