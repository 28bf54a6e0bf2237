// Routine types of the engine's error and server hooks. Each hook is a pair
// (client data, routine); the client data comes back as the first argument.
// The Boolean answers are ignored by the engine.
#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "engine/core/runtime/data_server.h"

namespace rovida {

class TDataSession;
class TDataDirectory;
class TDataCursor;

// Response values of the error hook.
inline constexpr std::uint8_t kErrorResponseFail = 0;
inline constexpr std::uint8_t kErrorResponseAbort = 1;
inline constexpr std::uint8_t kErrorResponseRetry = 2;

using pErrorCallback = bool (*)(std::int32_t ClientData, std::uint8_t ErrorType,
                                TDataSession* DataSession, TDataDirectory* DataDirectory,
                                TDataCursor* DataCursor, std::int32_t RecordNumber,
                                const std::uint8_t* RecordBuffer, const std::exception& E,
                                std::uint8_t& Response);

// UserData is the application's own object for a server connection.
using TServerUserData = void*;

using pServerNotifyCallback = bool (*)(std::int32_t ClientData);
using pServerLogEventCallback = bool (*)(std::int32_t ClientData, TDataLogRecord LogRecord);
using pServerLogCountCallback = bool (*)(std::int32_t ClientData, std::int32_t& LogCount);
using pServerLogRecordCallback = bool (*)(std::int32_t ClientData, std::int32_t Number,
                                          TDataLogRecord& LogRecord);
using pServerConnectCallback = bool (*)(std::int32_t ClientData, bool IsEncrypted,
                                        std::string& ConnectAddress, TServerUserData& UserData);
using pServerReconnectCallback = bool (*)(std::int32_t ClientData, bool IsEncrypted,
                                          std::string& ConnectAddress, TServerUserData UserData);
using pServerLoginCallback = bool (*)(std::int32_t ClientData, std::string& UserName,
                                      TServerUserData UserData);
using pServerLogoutCallback = bool (*)(std::int32_t ClientData, TServerUserData& UserData);
using pServerDisconnectCallback = bool (*)(std::int32_t ClientData, TServerUserData UserData,
                                           std::string& LastConnectAddress);
using pServerScheduledEventCallback = bool (*)(std::int32_t ClientData, std::string& EventName,
                                               bool& Completed);
// Parameters in: their count and packed definitions and values; parameters
// back: the same, filled by the routine.
using pServerProcedureCallback = bool (*)(std::int32_t ClientData, TDataSession* DataSession,
                                          const std::string& ProcedureName,
                                          std::int32_t ParamsInCount,
                                          std::span<const std::uint8_t> ParamsIn,
                                          std::int32_t& ParamsOutCount,
                                          std::vector<std::uint8_t>& ParamsOut);

}  // namespace rovida
