// TDataEngine: the one engine object of the process. It holds the settings
// the storage layer reads at run time, the engine signature, the last error,
// the application's hooks and the list of data sessions. Every engine
// routine reaches it through GetDataEngine().
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/runtime/data_server.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/crypto/engine_crypto.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_extensions.h"
#include "engine/core/runtime/engine_hooks.h"
#include "engine/core/text/engine_locales.h"
#include "engine/core/runtime/lock_layout.h"
#include "engine/core/crypto/md5.h"

namespace rovida {

// The crypto, extension and locale services come from their own bases.
class TDataEngine : public TEngineCrypto, public TEngineExtensions, public TEngineLocales {
 public:
  // Gives the signature and its digest their first values. The lock layout, the function
  // definitions and the server object wait for Initialize.
  TDataEngine();
  // Frees the function definitions, then the server object, then the sessions from newest to
  // oldest, so the server is destroyed while the sessions still exist.
  ~TDataEngine() override;
  TDataEngine(const TDataEngine&) = delete;
  TDataEngine& operator=(const TDataEngine&) = delete;

  // --- lifecycle ---------------------------------------------------------

  // Sets the size limits and lock layout and, on a server, creates the
  // server object once.
  void Initialize(const std::string& LockFile, const TServerSettings& Server = {});
  // Frees what Initialize and the open files made; the settings stay.
  void Reset();

  // The engine owns the new session. The reference stays good until CloseDataSession is given its
  // address or the engine is destroyed; Reset leaves sessions alone.
  TDataSession& StartDataSession();
  // An unknown session is ignored.
  void CloseDataSession(TDataSession* Value);
  // Counted under the session lock, but another thread may open or close a session before the
  // caller uses the number.
  std::size_t DataSessionCount() const;

  // --- settings ----------------------------------------------------------

  bool Initialized() const noexcept { return FInitialized; }
  // Starts false, and Initialize sets it to false again; there is no setter.
  bool IsWindows95() const noexcept { return FIsWindows95; }
  bool IsServer() const noexcept { return FIsServer; }
  // Call this before Initialize, which creates the server object when the flag is true. A later
  // change moves the flag alone: turning it off does not free an existing server object, which
  // stays until Reset or the engine's end.
  void SetIsServer(bool Value) noexcept { FIsServer = Value; }
  bool LargeFileSupport() const noexcept { return FLargeFileSupport; }
  // Stores the flag without touching the layout. Initialize passes it to ComputeLockLayout, so the
  // size limits and lock positions below keep their earlier values until Initialize runs again.
  void SetLargeFileSupport(bool Value) noexcept { FLargeFileSupport = Value; }

  const std::string& Signature() const noexcept { return FSignature; }
  // Also recomputes SignatureDigest.
  void SetSignature(const std::string& Value);
  // Hashed once in SetSignature, so reading it costs no MD5 computation.
  const TMD5Digest& SignatureDigest() const noexcept { return FSignatureDigest; }

  // This limit, the record limit and the lock bytes and ranges below are all read from one
  // TLockLayout that Initialize assigns as a whole. Read them after Initialize, and do not mix
  // values kept from before a second call with new ones.
  std::int64_t MaximumFileSize() const noexcept { return FLayout.MaximumFileSize; }
  std::int32_t MaximumNumRecords() const noexcept { return FLayout.MaximumNumRecords; }
  // Starts as rovida.lck, but Initialize overwrites it with its LockFile argument unconditionally,
  // so an empty argument leaves an empty name.
  const std::string& LockFileName() const noexcept { return FLockFileName; }
  // Refers to the engine's own member: a caller that holds the reference across another Initialize
  // sees the new layout, so copy it where the old values are still needed.
  const TLockLayout& LockLayout() const noexcept { return FLayout; }
  std::int64_t FileLockByte() const noexcept { return FLayout.FileLockByte; }
  std::int64_t RecordLockByte() const noexcept { return FLayout.RecordLockByte; }
  std::int64_t FileLockRange() const noexcept { return FLayout.FileLockRange; }
  std::int64_t TransLockRange() const noexcept { return FLayout.TransLockRange; }
  std::int64_t ReadLockRange() const noexcept { return FLayout.ReadLockRange; }
  std::int64_t WriteLockRange() const noexcept { return FLayout.WriteLockRange; }
  std::int64_t TransWriteLockRange() const noexcept { return FLayout.TransWriteLockRange; }
  std::int64_t RecordLockRange() const noexcept { return FLayout.RecordLockRange; }
  std::int64_t TransLockByte() const noexcept { return FLayout.TransLockByte; }
  std::int64_t ReadLockByte() const noexcept { return FLayout.ReadLockByte; }
  std::int64_t WriteLockByte() const noexcept { return FLayout.WriteLockByte; }
  std::int64_t TransWriteLockByte() const noexcept { return FLayout.TransWriteLockByte; }
  std::int64_t SemaphoreLockByte() const noexcept { return FLayout.SemaphoreLockByte; }
  std::int64_t SemaphoreLockRange() const noexcept { return FLayout.SemaphoreLockRange; }

// Expands to a getter and a setter over a member with F before the name: DataExtension gives
// DataExtension() and SetDataExtension() on FDataExtension, so a new entry needs such a member
// declared below. Neither takes a lock, and the getter returns a reference to the live string, so
// change a text while no other thread is reading it.
#define ROVIDA_ENGINE_TEXT_SETTING(Name)                              \
  const std::string& Name() const noexcept { return F##Name; }        \
  void Set##Name(const std::string& Value) { F##Name = Value; }
  ROVIDA_ENGINE_TEXT_SETTING(DataExtension)
  ROVIDA_ENGINE_TEXT_SETTING(IndexExtension)
  ROVIDA_ENGINE_TEXT_SETTING(BlobExtension)
  ROVIDA_ENGINE_TEXT_SETTING(DataBackupExtension)
  ROVIDA_ENGINE_TEXT_SETTING(IndexBackupExtension)
  ROVIDA_ENGINE_TEXT_SETTING(BlobBackupExtension)
  ROVIDA_ENGINE_TEXT_SETTING(DataUpgradeExtension)
  ROVIDA_ENGINE_TEXT_SETTING(IndexUpgradeExtension)
  ROVIDA_ENGINE_TEXT_SETTING(BlobUpgradeExtension)
  ROVIDA_ENGINE_TEXT_SETTING(DataTempExtension)
  ROVIDA_ENGINE_TEXT_SETTING(IndexTempExtension)
  ROVIDA_ENGINE_TEXT_SETTING(BlobTempExtension)
#undef ROVIDA_ENGINE_TEXT_SETTING

#define ROVIDA_ENGINE_SETTING(Type, Name)                              \
  Type Name() const noexcept { return F##Name; }                       \
  void Set##Name(Type Value) noexcept { F##Name = Value; }
  ROVIDA_ENGINE_SETTING(bool, TempTablesInDataDirectory)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxDataBufferSize)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxDataBufferCount)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxIndexBufferSize)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxIndexBufferCount)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxBlobBufferSize)
  ROVIDA_ENGINE_SETTING(std::int32_t, MaxBlobBufferCount)
  ROVIDA_ENGINE_SETTING(std::uint8_t, FilterIndexThreshhold)
  ROVIDA_ENGINE_SETTING(std::uint16_t, ReadLockWaitTime)
  ROVIDA_ENGINE_SETTING(std::uint16_t, ReadLockRetries)
  ROVIDA_ENGINE_SETTING(std::uint16_t, WriteLockWaitTime)
  ROVIDA_ENGINE_SETTING(std::uint16_t, WriteLockRetries)
  ROVIDA_ENGINE_SETTING(std::uint16_t, TransLockWaitTime)
  ROVIDA_ENGINE_SETTING(std::uint16_t, TransLockRetries)
  ROVIDA_ENGINE_SETTING(std::uint16_t, MaxReadLockCount)
#undef ROVIDA_ENGINE_SETTING

  // --- errors ------------------------------------------------------------

  // Records the error as the last error and throws it; never returns.
  [[noreturn]] void RaiseError(std::uint16_t ErrorCode, const ErrorContext& Context = {});
  // The code's message filled from the last-error record, at most 254
  // characters.
  std::string GetErrorString(std::uint16_t ErrorCode) const;
  // The code's constant name, empty for a code without one.
  std::string TranslateErrorConstant(std::uint16_t Value) const;
  // Maps the calling thread's last OS error to an engine code, keeps it as
  // the thread's pending OS error and returns it.
  std::int32_t OSError();
  // The code of an engine error, 11047 for any other exception.
  std::uint16_t ConvertExceptionToCode(const std::exception& E) const;
  std::uint16_t ConvertExceptionToCode(const std::exception_ptr& E) const;
  // ClientData is a 32-bit integer here and in the server callbacks, so a pointer does not fit in
  // it on a 64-bit system; pass an index or a key the program can look up.
  void SetErrorCallback(std::int32_t ClientData, pErrorCallback ErrorCallback);
  // Answers for the moment of the call. Another thread may set the hook right afterwards, so code
  // about to call the routine must take its own copy with Get and test that copy for null.
  bool HasErrorHook() const noexcept { return FError.Get().Routine != nullptr; }
  // Lets the error hook decide on a failed record write; Response keeps the
  // caller's value when no hook is installed.
  void Error(std::uint8_t ErrorType, TDataSession* DataSession, TDataDirectory* DataDirectory,
             TDataCursor* DataCursor, std::int32_t RecordNumber, const std::uint8_t* RecordBuffer,
             const std::exception& E, std::uint8_t& Response);

  // The last-error record (a consistent copy).
  struct TLastError {
    // The engine's own code. The two numbers after it hold the operating-system and socket errors
    // belonging to the same record, and all three are 0 in a fresh record.
    std::uint16_t Number = 0;
    std::int32_t OSErrorNumber = 0;
    std::int32_t SocketErrorNumber = 0;
    ErrorContext Context;
  };
  // Returned by value, so the caller can go on reading one error's numbers and names while other
  // threads raise new ones.
  TLastError LastError() const;
  // This and the next two getters copy the whole record, context included, to return one number.
  // Two of them called in a row may describe different errors when another thread raises one in
  // between; where the numbers must match, call LastError once and read its fields.
  std::uint16_t LastErrorNumber() const { return LastError().Number; }
  std::int32_t LastOSErrorNumber() const { return LastError().OSErrorNumber; }
  std::int32_t LastSocketErrorNumber() const { return LastError().SocketErrorNumber; }

  // --- requests and the server -------------------------------------------

  std::string TranslateRequestConstant(std::uint16_t Value) const;

  // The server object while running as server, else nullptr.
  TDataServer* Server() const noexcept { return FServer.get(); }

  // Each setter from here to SetServerProcedureCallback has a THook of the same callback type
  // among the members below. A new callback needs the setter, the hook member and a notification
  // method to call it.
  void SetServerStartCallback(std::int32_t ClientData, pServerNotifyCallback Callback);
  void SetServerStopCallback(std::int32_t ClientData, pServerNotifyCallback Callback);
  void SetServerLogEventCallback(std::int32_t ClientData, pServerLogEventCallback Callback);
  void SetServerLogCountCallback(std::int32_t ClientData, pServerLogCountCallback Callback);
  void SetServerLogRecordCallback(std::int32_t ClientData, pServerLogRecordCallback Callback);
  void SetServerConnectCallback(std::int32_t ClientData, pServerConnectCallback Callback);
  void SetServerReconnectCallback(std::int32_t ClientData, pServerReconnectCallback Callback);
  void SetServerLoginCallback(std::int32_t ClientData, pServerLoginCallback Callback);
  void SetServerLogoutCallback(std::int32_t ClientData, pServerLogoutCallback Callback);
  void SetServerDisconnectCallback(std::int32_t ClientData, pServerDisconnectCallback Callback);
  void SetServerScheduledEventCallback(std::int32_t ClientData, pServerScheduledEventCallback Callback);
  void SetServerProcedureCallback(std::int32_t ClientData, pServerProcedureCallback Callback);

  // Pass-through to the server's configuration; on an engine that is not a
  // server the getters answer empty, counters 0, the rest do nothing.
  void GetServerUserNames(TStringList& List);
  void GetServerUser(const std::string& UserName, std::string& UserPassword,
                     std::string& UserDescription, bool& IsAdministrator,
                     std::int32_t& MaxConnections);
  void AddServerUser(const std::string& UserName, const std::string& UserPassword,
                     const std::string& UserDescription, bool IsAdministrator,
                     std::int32_t MaxConnections);
  // The name selects the user and there is no parameter for a new one, so this call cannot express
  // a rename. The database, procedure and event modifiers have the same shape.
  void ModifyServerUser(const std::string& UserName, const std::string& UserPassword,
                        const std::string& UserDescription, bool IsAdministrator,
                        std::int32_t MaxConnections);
  // Takes the password alone, so the caller need not fetch the description, administrator flag and
  // connection limit just to hand them back.
  void ModifyServerUserPassword(const std::string& UserName, const std::string& UserPassword);
  void DeleteServerUser(const std::string& UserName);

  void GetServerDatabaseNames(TStringList& List);
  void GetServerDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                         std::string& ServerPath);
  void AddServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                         const std::string& ServerPath);
  void ModifyServerDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                            const std::string& ServerPath);
  void DeleteServerDatabase(const std::string& DatabaseName);
  void GetServerDatabaseUserNames(const std::string& DatabaseName, TStringList& List);
  void GetServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             std::int32_t& UserRights);
  void AddServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                             std::int32_t RightsToAssign);
  void ModifyServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                std::int32_t RightsToAssign);
  void DeleteServerDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser);

  void GetServerProcedureNames(TStringList& List);
  void GetServerProcedure(const std::string& ProcedureName, std::string& ProcedureDescription);
  void AddServerProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void ModifyServerProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription);
  void DeleteServerProcedure(const std::string& ProcedureName);
  void GetServerProcedureUserNames(const std::string& ProcedureName, TStringList& List);
  void GetServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              std::int32_t& UserRights);
  void AddServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                              std::int32_t RightsToAssign);
  void ModifyServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                 std::int32_t RightsToAssign);
  void DeleteServerProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser);

  void GetServerEventNames(TStringList& List);
  void GetServerEvent(const std::string& EventName, TServerEventInfo& Event);
  void AddServerEvent(const std::string& EventName, const TServerEventInfo& Event);
  void ModifyServerEvent(const std::string& EventName, const TServerEventInfo& Event);
  void DeleteServerEvent(const std::string& EventName);

  void GetServerConfig(TServerConfigInfo& Config);
  // Takes the complete structure. To change one field, fill the structure with GetServerConfig
  // first, alter that field and pass it back, so that the other fields carry their current values.
  void ModifyServerConfig(const TServerConfigInfo& Config);

  // A command to the server object, as are the three after it. ServerStart and ServerStop further
  // down run the other way: the server object calls them to tell the program.
  void StartAdminServer();
  void StopAdminServer();
  void StartMainServer();
  void StopMainServer();
  double GetServerUTCDateTime();
  std::int64_t GetServerUpTime();
  double GetServerMemoryUsage();
  std::int32_t GetServerSessionCount();
  std::int32_t GetServerConnectedSessionCount();
  // Selects by SessionNum, a signed number, while the two calls below take an unsigned SessionID.
  // C++ converts between the two types silently, so passing one for the other compiles without an
  // error.
  bool GetServerSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info);
  bool DisconnectServerSession(std::uint32_t SessionID);
  bool RemoveServerSession(std::uint32_t SessionID);

  // Notifications from the server object; each calls its hook only on a
  // server with the hook installed.
  void ServerStart();
  void ServerStop();
  // Hands the record out to the program's hook. This class declares no log storage: the count and
  // the records are asked for through the two hooks that follow.
  void LogServerEvent(const TDataLogRecord& LogRecord);
  std::int32_t GetServerLogCount();
  TDataLogRecord GetServerLogRecord(std::int32_t Number);
  // The returned TServerUserData is the program's value for this connection; reconnect, login,
  // logout and disconnect take such a value as a parameter. ConnectAddress is a non-const
  // reference, so a change to it can reach the caller.
  TServerUserData ServerConnect(bool IsEncrypted, std::string& ConnectAddress);
  void ServerReconnect(bool IsEncrypted, std::string& ConnectAddress, TServerUserData UserData);
  void ServerLogin(std::string& UserName, TServerUserData UserData);
  // UserData goes by reference here, where the neighbouring notifications take it by value, so a
  // value changed or cleared at logout can reach the caller's copy.
  void ServerLogout(TServerUserData& UserData);
  void ServerDisconnect(TServerUserData UserData, std::string& LastConnectAddress);
  // Completed is a result passed by reference. Give it a value before the call, since without an
  // installed hook there is no routine to decide it.
  void ServerScheduledEvent(std::string& EventName, bool& Completed);
  // The parameter counts are separate from the sizes of the byte buffers, which the span and the
  // vector carry themselves. ParamsIn does not own its bytes, so they must stay alive and
  // unchanged until the call returns; ParamsOut belongs to the caller.
  void ServerProcedure(TDataSession* DataSession, const std::string& ProcedureName,
                       std::int32_t ParamsInCount, std::span<const std::uint8_t> ParamsIn,
                       std::int32_t& ParamsOutCount, std::vector<std::uint8_t>& ParamsOut);

 private:
  // A callback with its client data. A server's threads call it while the
  // program may set it again: each call takes the pair as a whole, under
  // the hook's own lock.
  template <class Callback>
  class THook {
   public:
    // A null routine means that no hook is installed, which is the state of a new hook.
    struct TBound {
      std::int32_t ClientData = 0;
      Callback Routine = nullptr;
    };
    // Both values change under one lock, so a concurrent Get cannot pair the new routine with the
    // old client data.
    void Set(std::int32_t Data, Callback R) noexcept {
      std::lock_guard<std::mutex> guard(FLock);
      FBound = {Data, R};
    }
    // Hands out a copy and drops the lock on return, so the routine runs unlocked: it may set its
    // own hook again without a deadlock, and a slow one does not hold up other threads. The price
    // is that a call made from an earlier copy may still be running after Set returns, so whatever
    // the old client data stands for must outlive it.
    TBound Get() const noexcept {
      std::lock_guard<std::mutex> guard(FLock);
      return FBound;
    }

   private:
    // Mutable because the const Get has to lock it.
    mutable std::mutex FLock;
    TBound FBound;
  };

  // The server object, or nullptr on an engine that is not a server; a
  // server engine without its object raises 11308.
  TDataServer* ServerOrNull();
  // Follows the same rule for the configuration, so test the result for null before using it.
  TConfiguration* ConfigurationOrNull();
  // As above, raising when the named database or procedure is not
  // configured.
  TConfiguration* ConfigurationWithDatabase(const std::string& DatabaseName);
  TConfiguration* ConfigurationWithProcedure(const std::string& ProcedureName);
  [[noreturn]] void RaiseServerError(std::uint16_t Code, ErrorContext Context);

  // Set by the last step of Initialize. When a server engine has no registered factory, Initialize
  // raises before reaching it, and the flag keeps its former value although the lock file name and
  // layout have already been replaced. Reset clears it.
  bool FInitialized = false;
  bool FIsServer = false;
  bool FIsWindows95 = false;
  // Created by the registered factory when Initialize finds it empty. A second Initialize keeps
  // the existing object and does not use the new server settings; call Reset first to have them
  // applied.
  std::unique_ptr<TDataServer> FServer;

  // Belongs to the last-error fields below, whose number, OS error, socket error and names must be
  // written and copied together to describe one error. Mutable so that const readers can lock it.
  mutable std::mutex FErrorSection;
  std::uint16_t FLastErrorNumber = 0;
  std::int32_t FLastOSErrorNumber = 0;
  std::int32_t FLastSocketErrorNumber = 0;
  ErrorContext FLastError;  // names, line and column of the last error

  bool FLargeFileSupport = false;
  std::string FLockFileName = "rovida.lck";
  TLockLayout FLayout;

  std::string FSignature;
  // SetSignature writes this together with FSignature. Assigning FSignature directly would leave
  // the digest of the old text here.
  TMD5Digest FSignatureDigest{};
  std::string FDataExtension = ".dat";
  std::string FIndexExtension = ".idx";
  std::string FBlobExtension = ".blb";
  // The backup and upgrade defaults differ from the permanent ones and from each other, so
  // orders.dat, orders.dbk and orders.dup can lie in one folder under the same base name.
  std::string FDataBackupExtension = ".dbk";
  std::string FIndexBackupExtension = ".ibk";
  std::string FBlobBackupExtension = ".bbk";
  std::string FDataUpgradeExtension = ".dup";
  std::string FIndexUpgradeExtension = ".iup";
  std::string FBlobUpgradeExtension = ".bup";
  // The temporary defaults equal the permanent ones, so unless they are changed, the folder or the
  // base name has to tell a temporary table's files from a permanent table's.
  std::string FDataTempExtension = ".dat";
  std::string FIndexTempExtension = ".idx";
  std::string FBlobTempExtension = ".blb";
  bool FTempTablesInDataDirectory = false;
  // The setters for these sizes and counts store what they are given without a range check, so
  // zero and negative values reach the readers as they are.
  std::int32_t FMaxDataBufferSize = 32768;
  std::int32_t FMaxDataBufferCount = 8192;
  std::int32_t FMaxIndexBufferSize = 65536;
  std::int32_t FMaxIndexBufferCount = 8192;
  std::int32_t FMaxBlobBufferSize = 32768;
  std::int32_t FMaxBlobBufferCount = 8192;
  // Held in 8 bits: a caller that passes 256 to the setter stores 0.
  std::uint8_t FFilterIndexThreshhold = 1;
  std::uint16_t FReadLockWaitTime = 3;
  // 32768 is one more than a signed 16-bit integer can hold, so the retry counts must stay
  // unsigned. The largest possible setting is 65535; 70000 passed to the setter would be stored as
  // 4464.
  std::uint16_t FReadLockRetries = 32768;
  std::uint16_t FWriteLockWaitTime = 3;
  std::uint16_t FWriteLockRetries = 32768;
  std::uint16_t FTransLockWaitTime = 3;
  std::uint16_t FTransLockRetries = 32768;
  std::uint16_t FMaxReadLockCount = 100;

  THook<pErrorCallback> FError;
  // Every hook has its own mutex, so setting one does not hold up calls of another. Replacing
  // several is therefore not one step: a running server may use a mix of old and new routines
  // meanwhile, so install hooks that depend on each other before it starts.
  THook<pServerNotifyCallback> FServerStart;
  THook<pServerNotifyCallback> FServerStop;
  THook<pServerLogEventCallback> FServerLogEvent;
  THook<pServerLogCountCallback> FServerLogCount;
  THook<pServerLogRecordCallback> FServerLogRecord;
  THook<pServerConnectCallback> FServerConnect;
  THook<pServerReconnectCallback> FServerReconnect;
  THook<pServerLoginCallback> FServerLogin;
  THook<pServerLogoutCallback> FServerLogout;
  THook<pServerDisconnectCallback> FServerDisconnect;
  THook<pServerScheduledEventCallback> FServerScheduledEvent;
  THook<pServerProcedureCallback> FServerProcedure;

  // Holds pointers rather than sessions, so a session keeps its address when the vector grows or
  // another is erased. The references given out by StartDataSession and the address comparison in
  // CloseDataSession rely on that.
  std::vector<std::unique_ptr<TDataSession>> FDataSessionList;
  // Guards the list, not what happens inside a session. It is not recursive and is held while
  // sessions are constructed and destroyed, so a session's constructor and destructor must not
  // start, close or count sessions on this engine: the thread would wait for itself.
  mutable std::mutex FDataSessionSection;
};

// The process's engine object, created on first use.
TDataEngine& GetDataEngine();

}  // namespace rovida
