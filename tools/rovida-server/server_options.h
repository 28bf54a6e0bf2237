// The command line and environment of rovida-server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rovida_server {

struct TServerOptions {
  std::string ConfigFile;
  std::int32_t DataPort = -1;   // -1: the default (12005)
  std::int32_t AdminPort = -1;  // -1: the default (12006)
  std::vector<std::pair<std::string, std::string>> Databases;  // NAME=DIR
  // The address both ports listen on (--listen, else ROVIDA_LISTEN_ADDRESS);
  // empty: every address of the machine.
  std::string ListenAddress;
  // Seconds a dropped connection's open transaction waits for its
  // reconnection before it is rolled back (--transaction-grace, else
  // ROVIDA_TRANSACTION_GRACE); -1: the server's default.
  std::int32_t TransactionGrace = -1;
  bool Foreground = false;
  // From the environment.
  std::string AdminPassword;       // ROVIDA_ADMIN_PASSWORD
  std::string EncryptionPassword;  // ROVIDA_ENCRYPTION_PASSWORD
  std::string ConfigPassword;      // ROVIDA_CONFIG_PASSWORD (default: the pass phrase)
};

// Reads argv and the environment; on a usage error returns false with the
// message in Error.
bool ParseOptions(int argc, char** argv, TServerOptions& Options, std::string& Error);
const char* UsageText();

}  // namespace rovida_server
