// TDataSession: one engine session. It carries the settings the storage
// layer reads, the table passwords its tables are enciphered with (kept
// alive after removal while tables may still use them), the data
// directories it opened with their use counts, and the callbacks a
// database server installs to map database names to folders and to check
// its users' rights. Sessions here work on the files themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/data_password.h"
#include "engine/core/runtime/remote_calls.h"

namespace rovida {

class TDataEngine;
class TDataDirectory;

// Server side: the folder of a database name (Extra passes through).
using pGetPathCallback = void (*)(std::int32_t ClientData, const std::string& DatabaseName,
                                  std::string& Path, std::int32_t Extra);
// Server side: the rights of the session's user on a database.
using pGetRightsCallback = void (*)(std::int32_t ClientData, const std::string& DatabaseName,
                                    std::int32_t& Rights);
// Server side: raises when the user lacks Right (a TDatabaseRight number)
// on the directory.
using pCheckRightsCallback = void (*)(std::int32_t ClientData, TDataDirectory& Directory,
                                      std::uint8_t Right);
// A server procedure's progress; Abort may be set.
using pProcedureProgressCallback = void (*)(std::int32_t ClientData, const std::string& Status,
                                            std::uint16_t PercentDone, bool& Abort);

// An object the program keeps with a session for its callbacks (the
// component that stands for the session in trigger handlers).
class TCallbackSessionObject {
 public:
  virtual ~TCallbackSessionObject() = default;
};

// The data directories a session opened. Directories belong to the tables
// layer above this one: the session keeps them through this interface,
// which that layer implements.
class TSessionDirectories {
 public:
  virtual ~TSessionDirectories() = default;
  virtual std::size_t Count() const noexcept = 0;
  // Frees every directory, the statements of all of them first.
  virtual void Clear() = 0;
  virtual void CheckCallbacks(std::int32_t NewClientData) = 0;
};

class TDataSession : public TTablePasswords {
 public:
  explicit TDataSession(TDataEngine& Owner);
  ~TDataSession() override;
  TDataSession(const TDataSession&) = delete;
  TDataSession& operator=(const TDataSession&) = delete;

  TDataEngine& Engine() const noexcept { return FOwner; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value) { FName = Value.substr(0, 255); }

  // Further attempts after the first at a record, table or semaphore lock.
  std::uint8_t LockRetries() const noexcept { return FLockRetries; }
  void SetLockRetries(std::uint8_t Value) noexcept { FLockRetries = Value; }
  // Milliseconds between two lock attempts.
  std::uint16_t LockWait() const noexcept { return FLockWait; }
  void SetLockWait(std::uint16_t Value) noexcept { FLockWait = Value; }
  // 0 pessimistic, 1 optimistic.
  std::uint8_t LockProtocol() const noexcept { return FLockProtocol; }
  void SetLockProtocol(std::uint8_t Value) noexcept { FLockProtocol = Value; }
  // Reads hold the table read lock for the whole operation.
  bool StrictChangeDetection() const noexcept { return FStrictChangeDetection; }
  void SetStrictChangeDetection(bool Value) noexcept { FStrictChangeDetection = Value; }
  // After a write of definitions, a cut or a truncation, flush to the OS too.
  bool ForceBufferFlush() const noexcept { return FForceBufferFlush; }
  void SetForceBufferFlush(bool Value) noexcept { FForceBufferFlush = Value; }

  // Number of progress steps wanted over a long operation (default 20).
  std::uint16_t Progress() const noexcept { return FProgress; }
  void SetProgress(std::uint16_t Value) noexcept { FProgress = Value; }
  // Step in percent between two progress reports: 100 / Progress, 100
  // for no steps, at least 1.
  std::int16_t ProgressPercent() const noexcept;

  // The folder of the session's temporary tables, with a trailing
  // delimiter; the system's temporary folder at first. Set empty, it reads
  // as the process's current folder.
  std::string PrivateDirectory() const;
  void SetPrivateDirectory(const std::string& Value);

  // A session on a database server has the calls that reach it; without
  // them the session works on the files themselves.
  bool IsRemote() const noexcept { return FRemoteCalls != nullptr; }
  TRemoteCalls* RemoteCalls() const noexcept { return FRemoteCalls.get(); }
  // Set before the session opens anything.
  void SetRemoteCalls(std::unique_ptr<TRemoteCalls> Value) noexcept { FRemoteCalls = std::move(Value); }
  // The engine serves remote clients and the session is not running the
  // application's own code (a trigger or procedure) at the moment.
  bool IsServer() const noexcept;
  // Marks the session as running inside an engine callback. Entering
  // keeps a copy of the password callback; leaving puts it back, so one
  // installed meanwhile lasts only until then.
  bool InsideEngine() const noexcept { return FInsideEngine; }
  void SetInsideEngine(bool Value) noexcept;

  // The last automatic-increment value any cursor of the session gave out.
  std::int32_t SessionLastAutoInc() const noexcept { return FSessionLastAutoInc; }
  void SetSessionLastAutoInc(std::int32_t Value) noexcept { FSessionLastAutoInc = Value; }

  // Freed with the session, after its directories.
  TCallbackSessionObject* CallbackSessionObject() const noexcept { return FCallbackSessionObject.get(); }
  void SetCallbackSessionObject(std::unique_ptr<TCallbackSessionObject> Value) {
    FCallbackSessionObject = std::move(Value);
  }

  // Locale of tables created without one (0: ANSI Standard).
  std::int32_t DefaultLocaleID() const noexcept { return FDefaultLocaleID; }
  void SetDefaultLocaleID(std::int32_t Value) noexcept { FDefaultLocaleID = Value; }

  // --- table passwords ---------------------------------------------------------

  // An empty or known text changes nothing; a removed one comes back with
  // its cipher state.
  void AddPassword(const std::string& Value) override;
  // Moves the entry aside: open tables may still use its cipher state.
  void DeletePassword(const std::string& Value) override;
  void DeleteAllPasswords();
  bool CheckForPassword(const std::string& Value) const { return GetDataPassword(Value) != nullptr; }
  const TDataPassword* GetDataPassword(const std::string& Value) const override;
  const TDataPassword* FindPasswordByDigest(const TDigestBytes& Stored) const override;
  bool AskForPassword() override;
  void SetPasswordCallback(std::int32_t ClientData, pPasswordCallback Callback) noexcept {
    FPasswordClientData = ClientData;
    FPasswordCallback = Callback;
  }
  std::size_t PasswordCount() const noexcept { return FPasswordList.size(); }

  // --- data directories --------------------------------------------------------
  // Opening, closing and reaching a directory are built with the
  // directories, in engine/core/tables.

  // The directory of that folder (and name, with CompareNames) when the
  // session has it open, its use count raised; else a new one. "Memory"
  // is the in-memory database; an empty path means the current folder.
  TDataDirectory& OpenDataDirectory(const std::string& DataDirectoryName,
                                    const std::string& DataDirectoryPath,
                                    bool KeepSharedTablesOpen, bool NoRemoteCall,
                                    bool CompareNames);
  // Lowers the use count and frees the directory at 0; a directory the
  // session does not hold is ignored.
  void CloseDataDirectory(TDataDirectory& ExistingDataDirectory, bool NoRemoteCall = false);
  bool HasOpenDirectories() const noexcept { return DataDirectoryCount() > 0; }
  std::size_t DataDirectoryCount() const noexcept {
    return FDataDirectories ? FDataDirectories->Count() : 0;
  }
  TDataDirectory& DataDirectory(std::size_t Index) const;

  // --- server callbacks --------------------------------------------------------

  void SetGetPathCallback(std::int32_t ClientData, pGetPathCallback Callback) noexcept {
    FGetPathClientData = ClientData;
    FGetPathCallback = Callback;
  }
  void SetGetRightsCallback(std::int32_t ClientData, pGetRightsCallback Callback) noexcept {
    FGetRightsClientData = ClientData;
    FGetRightsCallback = Callback;
  }
  void SetCheckRightsCallback(std::int32_t ClientData, pCheckRightsCallback Callback) noexcept {
    FCheckRightsClientData = ClientData;
    FCheckRightsCallback = Callback;
  }
  void SetProcedureProgressCallback(std::int32_t ClientData,
                                    pProcedureProgressCallback Callback) noexcept {
    FProcedureProgressClientData = ClientData;
    FProcedureProgressCallback = Callback;
  }
  // Each does nothing without its callback (the path stays as given).
  void DoGetPath(const std::string& DatabaseName, std::string& Path, std::int32_t Extra = 0);
  void DoGetRights(const std::string& DatabaseName, std::int32_t& Rights);
  void DoCheckRights(TDataDirectory& Directory, std::uint8_t Right);
  void DoProcedureProgress(const std::string& Status, std::uint16_t PercentDone, bool& Abort);
  // Points the client data of every callback that is set at NewClientData,
  // then does the same for every open directory.
  void CheckCallbacks(std::int32_t NewClientData);

 private:
  TDataEngine& FOwner;
  std::string FName;
  // Destroyed after everything the session opened through it.
  std::unique_ptr<TRemoteCalls> FRemoteCalls;
  std::uint8_t FLockRetries = 15;
  std::uint16_t FLockWait = 100;
  std::uint8_t FLockProtocol = 0;
  bool FStrictChangeDetection = false;
  bool FForceBufferFlush = false;
  std::uint16_t FProgress = 20;
  std::string FPrivateDirectory;
  bool FInsideEngine = false;
  std::int32_t FSessionLastAutoInc = 0;
  std::int32_t FDefaultLocaleID = 0;

  std::vector<std::unique_ptr<TDataPassword>> FPasswordList;
  std::vector<std::unique_ptr<TDataPassword>> FPasswordStack;
  std::int32_t FPasswordClientData = 0;
  pPasswordCallback FPasswordCallback = nullptr;
  std::int32_t FSavedPasswordClientData = 0;
  pPasswordCallback FSavedPasswordCallback = nullptr;

  std::unique_ptr<TSessionDirectories> FDataDirectories;
  std::unique_ptr<TCallbackSessionObject> FCallbackSessionObject;

  std::int32_t FGetPathClientData = 0;
  pGetPathCallback FGetPathCallback = nullptr;
  std::int32_t FGetRightsClientData = 0;
  pGetRightsCallback FGetRightsCallback = nullptr;
  std::int32_t FCheckRightsClientData = 0;
  pCheckRightsCallback FCheckRightsCallback = nullptr;
  std::int32_t FProcedureProgressClientData = 0;
  pProcedureProgressCallback FProcedureProgressCallback = nullptr;
};

}  // namespace rovida
