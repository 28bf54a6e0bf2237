// TROVIDAEngine: the component face of the process's one database engine.
// It exposes the engine's settings (changed only while the engine is
// inactive), starts and stops it, keeps the list of session components,
// declares the custom SQL functions, and turns the engine's callbacks
// (crypto, compression, full-text filters, custom functions, triggers,
// write errors, server notifications) into events. The component layer
// creates the engine component and the session "Default" before any
// application code uses them: GetEngine and GetDefaultSession.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/client/components/rovida_functions.h"
#include "engine/client/components/rovida_server_types.h"
#include "engine/client/params/rovida_params.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_version.h"
#include "platform/dataset/component.h"
#include "platform/dataset/field_types.h"

namespace rovida {

class TROVIDADatabase;
class TROVIDARecord;
class TROVIDASession;

enum class TEngineType : std::uint8_t { etClient, etServer };

// The default of the engine's passwords (server encryption and
// configuration) and of a session's connection pass phrase; each is a
// setting the program changes.
inline constexpr const char* kEngineDefaultPassword = "rovidaengin";

class TROVIDAEngine : public platform::TComponent {
 public:
  using TNotifyEvent = std::function<void(TROVIDAEngine& Sender)>;
  using TCryptoInitEvent = std::function<void(TROVIDAEngine& Sender, const void* Key, std::int32_t KeyLen,
                                              std::vector<std::uint8_t>& OutData)>;
  using TCryptoBlockEvent = std::function<void(TROVIDAEngine& Sender, void* Data, void* BlockBuffer)>;
  using TCryptoResetEvent = std::function<void(TROVIDAEngine& Sender, void* Data)>;
  using TCompressEvent = std::function<void(TROVIDAEngine& Sender, const void* InBuffer, std::int32_t InBytes,
                                            std::uint8_t Level, std::vector<std::uint8_t>& OutBuffer)>;
  using TDecompressEvent = std::function<void(TROVIDAEngine& Sender, const void* InBuffer, std::int32_t InBytes,
                                              std::vector<std::uint8_t>& OutBuffer)>;
  using TTextIndexFilterEvent = std::function<void(TROVIDAEngine& Sender, const std::string& TableName,
                                                   const std::string& FieldName, std::string& TextToIndex)>;
  using TTextIndexTokenFilterEvent =
      std::function<void(TROVIDAEngine& Sender, const std::string& TableName, const std::string& FieldName,
                         const std::string& TextIndexToken, bool& Include)>;
  using TCustomFunctionEvent = std::function<void(TROVIDAEngine& Sender, const std::string& FunctionName,
                                                  TROVIDAParams& FunctionParams, platform::TVariant& Result)>;
  using TTriggerEvent = std::function<void(TROVIDAEngine& Sender, TROVIDASession& TriggerSession,
                                           TROVIDADatabase& TriggerDatabase, const std::string& TableName,
                                           TROVIDARecord& CurrentRecord)>;
  using TErrorEvent = std::function<void(TROVIDAEngine& Sender, TROVIDASession& ErrorSession,
                                         TROVIDADatabase& ErrorDatabase, const std::string& TableName,
                                         TROVIDARecord& CurrentRecord, const std::exception& E,
                                         platform::TDataAction& Action)>;
  using TServerLogEvent = std::function<void(TROVIDAEngine& Sender, const TDataLogRecord& LogRecord)>;
  using TServerLogCountEvent = std::function<void(TROVIDAEngine& Sender, std::int32_t& LogCount)>;
  using TServerLogRecordEvent =
      std::function<void(TROVIDAEngine& Sender, std::int32_t Number, TDataLogRecord& LogRecord)>;
  using TServerConnectEvent = std::function<void(TROVIDAEngine& Sender, bool IsEncrypted,
                                                 const std::string& ConnectAddress, TServerUserData& UserData)>;
  using TServerReconnectEvent = std::function<void(TROVIDAEngine& Sender, bool IsEncrypted,
                                                   const std::string& ConnectAddress, TServerUserData UserData)>;
  using TServerLoginEvent =
      std::function<void(TROVIDAEngine& Sender, const std::string& UserName, TServerUserData UserData)>;
  using TServerLogoutEvent = std::function<void(TROVIDAEngine& Sender, TServerUserData& UserData)>;
  using TServerDisconnectEvent = std::function<void(TROVIDAEngine& Sender, TServerUserData UserData,
                                                    const std::string& LastConnectAddress)>;
  using TServerScheduledEvent =
      std::function<void(TROVIDAEngine& Sender, const std::string& EventName, bool& Completed)>;
  using TServerProcedureEvent = std::function<void(TROVIDAEngine& Sender, TROVIDASession& ServerSession,
                                                   const std::string& ProcedureName)>;

  ~TROVIDAEngine() override;

  TDataEngine& Handle() const noexcept { return *FHandle; }
  std::string EngineVersion() const { return kEngineVersionText; }

  // --- state -------------------------------------------------------------------------------

  bool Active() const noexcept { return FHandle->Initialized(); }
  void SetActive(bool Value);
  // An engine component placed on a form or data module shares the
  // process's engine; a second one is refused.
  void AddReference();
  void ReleaseReference() noexcept;

  // --- settings (changed only while inactive) ------------------------------------------------

  TEngineType EngineType() const noexcept { return FEngineType; }
  void SetEngineType(TEngineType Value);
  const std::string& EngineSignature() const noexcept { return FEngineSignature; }
  void SetEngineSignature(const std::string& Value);
  bool LargeFileSupport() const noexcept { return FLargeFileSupport; }
  void SetLargeFileSupport(bool Value);
  // Read by the datasets at any time.
  bool FilterRecordCounts() const noexcept { return FFilterRecordCounts; }
  void SetFilterRecordCounts(bool Value) noexcept { FFilterRecordCounts = Value; }
  const std::string& LockFileName() const noexcept { return FLockFileName; }
  void SetLockFileName(const std::string& Value);
  std::int32_t MaxTableDataBufferSize() const noexcept { return FMaxTableDataBufferSize; }
  void SetMaxTableDataBufferSize(std::int32_t Value);
  std::int32_t MaxTableDataBufferCount() const noexcept { return FMaxTableDataBufferCount; }
  void SetMaxTableDataBufferCount(std::int32_t Value);
  std::int32_t MaxTableIndexBufferSize() const noexcept { return FMaxTableIndexBufferSize; }
  void SetMaxTableIndexBufferSize(std::int32_t Value);
  std::int32_t MaxTableIndexBufferCount() const noexcept { return FMaxTableIndexBufferCount; }
  void SetMaxTableIndexBufferCount(std::int32_t Value);
  std::int32_t MaxTableBlobBufferSize() const noexcept { return FMaxTableBlobBufferSize; }
  void SetMaxTableBlobBufferSize(std::int32_t Value);
  std::int32_t MaxTableBlobBufferCount() const noexcept { return FMaxTableBlobBufferCount; }
  void SetMaxTableBlobBufferCount(std::int32_t Value);

  // The twelve file extensions; a text without a leading "." gets one.
  enum class TExtension : std::uint8_t {
    Data, Index, Blob, DataBackup, IndexBackup, BlobBackup, DataUpgrade, IndexUpgrade, BlobUpgrade,
    DataTemp, IndexTemp, BlobTemp,
  };
  const std::string& TableExtension(TExtension Which) const noexcept {
    return FExtensions[static_cast<std::size_t>(Which)];
  }
  void SetTableExtension(TExtension Which, const std::string& Value);
  const std::string& TableDataExtension() const noexcept { return TableExtension(TExtension::Data); }
  void SetTableDataExtension(const std::string& Value) { SetTableExtension(TExtension::Data, Value); }

  bool CreateTempTablesInDatabase() const noexcept { return FCreateTempTablesInDatabase; }
  void SetCreateTempTablesInDatabase(bool Value);
  std::uint8_t TableFilterIndexThreshhold() const noexcept { return FTableFilterIndexThreshhold; }
  void SetTableFilterIndexThreshhold(std::uint8_t Value);
  std::uint16_t TableReadLockWaitTime() const noexcept { return FTableReadLockWaitTime; }
  void SetTableReadLockWaitTime(std::uint16_t Value);
  std::uint16_t TableReadLockRetryCount() const noexcept { return FTableReadLockRetryCount; }
  void SetTableReadLockRetryCount(std::uint16_t Value);
  std::uint16_t TableWriteLockWaitTime() const noexcept { return FTableWriteLockWaitTime; }
  void SetTableWriteLockWaitTime(std::uint16_t Value);
  std::uint16_t TableWriteLockRetryCount() const noexcept { return FTableWriteLockRetryCount; }
  void SetTableWriteLockRetryCount(std::uint16_t Value);
  std::uint16_t TableTransLockWaitTime() const noexcept { return FTableTransLockWaitTime; }
  void SetTableTransLockWaitTime(std::uint16_t Value);
  std::uint16_t TableTransLockRetryCount() const noexcept { return FTableTransLockRetryCount; }
  void SetTableTransLockRetryCount(std::uint16_t Value);
  std::uint16_t TableMaxReadLockCount() const noexcept { return FTableMaxReadLockCount; }
  void SetTableMaxReadLockCount(std::uint16_t Value);

  // Server settings, handed to the engine when it is activated.
  const TServerSettings& ServerSettings() const noexcept { return FServer; }
  void SetServerSettings(const TServerSettings& Value);

  TROVIDAFunctions& Functions() noexcept { return FFunctions; }
  void SetFunctions(const TROVIDAFunctions& Value);

  // --- the server's administration (engine type server; rovida_engine_server_admin.cpp) --------
  // Each requires an active engine. On a client engine the lists come back
  // empty, texts and rights empty, counts, times and memory 0, the session
  // operations false; the other outputs keep what they held.
  void GetServerUserNames(std::vector<std::string>& List);
  void GetServerUser(const std::string& UserName, std::string& UserPassword, std::string& UserDescription,
                     bool& IsAdministrator, std::uint16_t& MaxConnections);
  void AddServerUser(const std::string& UserName, const std::string& UserPassword,
                     const std::string& UserDescription, bool IsAdministrator, std::uint16_t MaxConnections);
  void ModifyServerUser(const std::string& UserName, const std::string& UserPassword,
                        const std::string& UserDescription, bool IsAdministrator, std::uint16_t MaxConnections);
  void ModifyServerUserPassword(const std::string& UserName, const std::string& UserPassword);
  void DeleteServerUser(const std::string& UserName);
  void GetServerDatabaseNames(std::vector<std::string>& List);
  void GetServerDatabase(const std::string& DatabaseName, std::string& DatabaseDescription, std::string& ServerPath);
  void AddServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                         const std::string& ServerPath);
  void ModifyServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                            const std::string& ServerPath);
  void DeleteServerDatabase(const std::string& DatabaseName);
  void GetServerDatabaseUserNames(const std::string& DatabaseName, std::vector<std::string>& List);
  void GetServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             TDatabaseRights& UserRights);
  void AddServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             const TDatabaseRights& RightsToAssign);
  void ModifyServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                const TDatabaseRights& RightsToAssign);
  void DeleteServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser);
  void GetServerProcedureNames(std::vector<std::string>& List);
  void GetServerProcedure(const std::string& ProcedureName, std::string& ProcedureDescription);
  void AddServerProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void ModifyServerProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void DeleteServerProcedure(const std::string& ProcedureName);
  void GetServerProcedureUserNames(const std::string& ProcedureName, std::vector<std::string>& List);
  void GetServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              TProcedureRights& UserRights);
  void AddServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              const TProcedureRights& RightsToAssign);
  void ModifyServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                 const TProcedureRights& RightsToAssign);
  void DeleteServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser);
  void GetServerEventNames(std::vector<std::string>& List);
  void GetServerEvent(const std::string& EventName, TEventSchedule& Event);
  void AddServerEvent(const std::string& EventName, const TEventSchedule& Event);
  void ModifyServerEvent(const std::string& EventName, const TEventSchedule& Event);
  void DeleteServerEvent(const std::string& EventName);
  void GetServerConfig(TServerConfigInfo& Config);
  void ModifyServerConfig(const TServerConfigInfo& Config);
  std::int32_t GetServerLogCount();
  TLogRecord GetServerLogRecord(std::int32_t Number);
  void StartAdminServer();
  void StopAdminServer();
  void StartMainServer();
  void StopMainServer();
  TDateTime GetServerUTCDateTime();
  std::int64_t GetServerUpTime();
  double GetServerMemoryUsage();
  std::int32_t GetServerSessionCount();
  std::int32_t GetServerConnectedSessionCount();
  bool GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info);
  bool DisconnectServerSession(std::uint32_t SessionID);
  bool RemoveServerSession(std::uint32_t SessionID);

  // --- session components ----------------------------------------------------------------------

  // Empty name: the default session; names compare without regard to case.
  TROVIDASession* FindSession(const std::string& SessionName);
  // Found or made (the engine component keeps it), then activated.
  TROVIDASession& OpenSession(const std::string& SessionName);
  void GetSessionNames(std::vector<std::string>& List);
  // "Session name '%s' is not valid" when there is none.
  TROVIDASession& GetSessionByName(const std::string& SessionName);
  void AddSession(TROVIDASession* Session);
  void RemoveSession(TROVIDASession* Session) noexcept;
  std::int32_t AllocateSessionNumber();
  void ReleaseSessionNumber(std::int32_t Number) noexcept;
  void DeactivateSessions();
  int SessionCount();

  // --- literals of the engine's SQL (UTF-8 outside) -------------------------------------------

  static std::string QuotedSQLStr(const std::string& Value);
  static std::string DateToAnsiStr(TDateTime Value);
  static std::string TimeToAnsiStr(TDateTime Value, bool MilitaryTime);
  static std::string DateTimeToAnsiStr(TDateTime Value, bool MilitaryTime);
  static TDateTime AnsiStrToDate(const std::string& Value);
  static TDateTime AnsiStrToTime(const std::string& Value);
  static TDateTime AnsiStrToDateTime(const std::string& Value);
  static std::string BooleanToAnsiStr(bool Value);
  static bool AnsiStrToBoolean(const std::string& Value);
  static std::string FloatToAnsiStr(double Value);
  static double AnsiStrToFloat(const std::string& Value);
  static std::string CurrToAnsiStr(platform::Currency Value);
  static platform::Currency AnsiStrToCurr(const std::string& Value);

  // --- full-text helpers and locales ---------------------------------------------------------------

  // The words a text index of the table's field would hold: each with its
  // occurrence count (Occurrences) or the 0-based position of its first
  // character, in the list's order.
  void BuildWordList(const std::string& TableName, const std::string& FieldName, const std::string& WordBuffer,
                     std::vector<std::pair<std::string, std::int32_t>>& WordList, const std::string& SpaceChars,
                     const std::string& IncludeChars, bool Occurrences, bool PartialWords);
  // Adds the default stop words (without clearing the list) and gives the
  // default character sets as texts of their members in ascending order.
  void GetDefaultTextIndexParams(std::vector<std::string>& StopWordsList, std::string& TextSpaceChars,
                                 std::string& TextIncludeChars);
  bool IsValidLocale(std::int32_t LocaleID) const;
  bool IsValidLocaleConstant(const std::string& LocaleConstant) const;
  std::int32_t ConvertLocaleConstantToID(const std::string& LocaleConstant) const;
  std::string ConvertIDToLocaleConstant(std::int32_t LocaleID) const;
  void GetLocaleNames(std::vector<std::string>& List) const;

  // --- events ----------------------------------------------------------------------------------------------

  // Assigning one of these installs the engine's callback; clearing it
  // gives the engine back its own behaviour.
  void SetOnCryptoInit(TCryptoInitEvent Value);
  void SetOnEncryptBlock(TCryptoBlockEvent Value);
  void SetOnDecryptBlock(TCryptoBlockEvent Value);
  void SetOnCryptoReset(TCryptoResetEvent Value);
  void SetOnCompress(TCompressEvent Value);
  void SetOnDecompress(TDecompressEvent Value);
  void SetOnTextIndexFilter(TTextIndexFilterEvent Value);
  void SetOnTextIndexTokenFilter(TTextIndexTokenFilterEvent Value);
  void SetOnCustomFunction(TCustomFunctionEvent Value);

  TTriggerEvent BeforeInsertTrigger, AfterInsertTrigger, BeforeUpdateTrigger, AfterUpdateTrigger;
  TTriggerEvent BeforeDeleteTrigger, AfterDeleteTrigger;
  TErrorEvent OnInsertError, OnUpdateError, OnDeleteError;
  TNotifyEvent OnServerStart, OnServerStop;
  TServerLogEvent OnServerLogEvent;
  TServerLogCountEvent OnServerLogCount;
  TServerLogRecordEvent OnServerLogRecord;
  TServerConnectEvent OnServerConnect;
  TServerReconnectEvent OnServerReconnect;
  TServerLoginEvent OnServerLogin;
  TServerLogoutEvent OnServerLogout;
  TServerDisconnectEvent OnServerDisconnect;
  TServerScheduledEvent OnServerScheduledEvent;
  TServerProcedureEvent OnServerProcedure;
  TNotifyEvent OnStartup, OnShutdown;

 private:
  friend struct TComponentLayer;
  friend struct TEngineCallbacks;
  TROVIDAEngine();
  void CheckInactive() const;
  void SetEngineDefaults();
  void InstallCallbacks();
  void FreeSessions() noexcept;

  TDataEngine* FHandle;
  TEngineType FEngineType = TEngineType::etClient;
  std::string FEngineSignature;
  std::vector<TROVIDASession*> FSessions;
  std::recursive_mutex FSessionSection;
  std::vector<bool> FSessionNumbers;
  std::vector<std::unique_ptr<TROVIDASession>> FOwnedSessions;
  TROVIDAFunctions FFunctions;
  int FReferences = 1;
  bool FLargeFileSupport = false;
  bool FFilterRecordCounts = true;
  std::string FLockFileName;
  std::int32_t FMaxTableDataBufferSize = 0, FMaxTableDataBufferCount = 0;
  std::int32_t FMaxTableIndexBufferSize = 0, FMaxTableIndexBufferCount = 0;
  std::int32_t FMaxTableBlobBufferSize = 0, FMaxTableBlobBufferCount = 0;
  std::string FExtensions[12];
  bool FCreateTempTablesInDatabase = false;
  std::uint8_t FTableFilterIndexThreshhold = 1;
  std::uint16_t FTableReadLockWaitTime = 0, FTableReadLockRetryCount = 0;
  std::uint16_t FTableWriteLockWaitTime = 0, FTableWriteLockRetryCount = 0;
  std::uint16_t FTableTransLockWaitTime = 0, FTableTransLockRetryCount = 0;
  std::uint16_t FTableMaxReadLockCount = 0;
  TServerSettings FServer;

  TCryptoInitEvent FOnCryptoInit;
  TCryptoBlockEvent FOnEncryptBlock, FOnDecryptBlock;
  TCryptoResetEvent FOnCryptoReset;
  TCompressEvent FOnCompress;
  TDecompressEvent FOnDecompress;
  TTextIndexFilterEvent FOnTextIndexFilter;
  TTextIndexTokenFilterEvent FOnTextIndexTokenFilter;
  TCustomFunctionEvent FOnCustomFunction;
};

// The process's engine component and the session component "Default",
// made on first use.
TROVIDAEngine& GetEngine();
TROVIDASession& GetDefaultSession();

}  // namespace rovida
