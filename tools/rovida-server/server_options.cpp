#include "server_options.h"

#include <cstdlib>
#include <cstring>

namespace rovida_server {

namespace {

bool ParsePort(const char* Text, std::int32_t& Port) {
  char* end = nullptr;
  const long value = std::strtol(Text, &end, 10);
  if (end == Text || *end != '\0' || value < 0 || value > 65535) return false;
  Port = static_cast<std::int32_t>(value);
  return true;
}

// Seconds, 0 to a day.
bool ParseSeconds(const std::string& Text, std::int32_t& Seconds) {
  char* end = nullptr;
  const long value = std::strtol(Text.c_str(), &end, 10);
  if (Text.empty() || *end != '\0' || value < 0 || value > 86400) return false;
  Seconds = static_cast<std::int32_t>(value);
  return true;
}

std::string Environment(const char* Name) {
  const char* value = std::getenv(Name);
  return value != nullptr ? value : "";
}

}  // namespace

const char* UsageText() {
  return "usage: rovida-server --config FILE [--data-port N] [--admin-port N] [--database NAME=DIR "
         "...] "
         "[--foreground] [--listen ADDR] [--transaction-grace SECONDS]\n"
         "environment: ROVIDA_ENCRYPTION_PASSWORD (connection pass phrase, required),\n"
         "             ROVIDA_ADMIN_PASSWORD (creates a missing configuration with the user "
         "Admin),\n"
         "             ROVIDA_CONFIG_PASSWORD (enciphers the configuration; default: the pass "
         "phrase),\n"
         "             ROVIDA_LISTEN_ADDRESS (the address to listen on; default: every address),\n"
         "             ROVIDA_TRANSACTION_GRACE (seconds a dropped connection's transaction is "
         "kept)\n";
}

bool ParseOptions(int argc, char** argv, TServerOptions& Options, std::string& Error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--config" && hasValue) {
      Options.ConfigFile = argv[++i];
    } else if (arg == "--data-port" && hasValue) {
      if (!ParsePort(argv[++i], Options.DataPort)) {
        Error = std::string("invalid port: ") + argv[i];
        return false;
      }
    } else if (arg == "--admin-port" && hasValue) {
      if (!ParsePort(argv[++i], Options.AdminPort)) {
        Error = std::string("invalid port: ") + argv[i];
        return false;
      }
    } else if (arg == "--database" && hasValue) {
      const std::string value = argv[++i];
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
        Error = "--database needs NAME=DIR: " + value;
        return false;
      }
      Options.Databases.emplace_back(value.substr(0, eq), value.substr(eq + 1));
    } else if (arg == "--listen" && hasValue) {
      Options.ListenAddress = argv[++i];
      if (Options.ListenAddress.empty()) {
        Error = "--listen needs an address";
        return false;
      }
    } else if (arg == "--transaction-grace" && hasValue) {
      if (!ParseSeconds(argv[++i], Options.TransactionGrace)) {
        Error = std::string("invalid seconds: ") + argv[i];
        return false;
      }
    } else if (arg == "--foreground") {
      Options.Foreground = true;
    } else {
      Error = "unknown or incomplete option: " + arg;
      return false;
    }
  }
  if (Options.ConfigFile.empty()) {
    Error = "--config FILE is required";
    return false;
  }
  Options.AdminPassword = Environment("ROVIDA_ADMIN_PASSWORD");
  Options.EncryptionPassword = Environment("ROVIDA_ENCRYPTION_PASSWORD");
  Options.ConfigPassword = Environment("ROVIDA_CONFIG_PASSWORD");
  if (Options.ListenAddress.empty()) Options.ListenAddress = Environment("ROVIDA_LISTEN_ADDRESS");
  if (Options.TransactionGrace < 0) {
    const std::string grace = Environment("ROVIDA_TRANSACTION_GRACE");
    if (!grace.empty() && !ParseSeconds(grace, Options.TransactionGrace)) {
      Error = "invalid ROVIDA_TRANSACTION_GRACE: " + grace;
      return false;
    }
  }
  return true;
}

}  // namespace rovida_server
