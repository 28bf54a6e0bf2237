// The server's log records: the 416-byte TDataLogRecord handed to the
// engine's log hook, and the same record as fields for the program's own
// log file. Records never carry a password.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/runtime/data_server.h"

namespace rovida::server {

enum class TLogCategory : std::uint8_t { lcInformation = 0, lcWarning = 1, lcError = 2 };

enum class TLogEventType : std::uint8_t {
  leNone = 0,
  leServerStart,
  leServerStop,
  leConnect,
  leReconnect,
  leDisconnect,
  leLogin,
  leLogout,
  leDeadSession,
  leNoSession,
  leAddressBlock,
  leMaxConnect,
  leInvalidLogin,
  leLoginDenied,
  leConfiguration,
  leScheduledEvent,
  leEncryptionMismatch,
  leVersionMismatch
};

struct TLogEntry {
  double DateTime = 0;
  TLogCategory Category = TLogCategory::lcInformation;
  TLogEventType EventType = TLogEventType::leNone;
  std::string Text;
  std::int64_t ServerVersion = 42900;
  std::int64_t ClientVersion = 0;
  std::string ClientAddress;
  bool ClientEncrypted = false;
  std::string ClientUser;
  std::uint16_t ClientRequest = 0;
  std::uint32_t ClientThread = 0;
  std::uint32_t ClientSession = 0;
};

// The packed record (strings cut to their widths, the request's name
// looked up from its code).
TDataLogRecord PackLogRecord(const TLogEntry& Entry);
// One line of text for a log file: time, category, event, address, user,
// request name, session and the text.
std::string FormatLogLine(const TLogEntry& Entry);
const char* LogCategoryName(TLogCategory Category) noexcept;

}  // namespace rovida::server
