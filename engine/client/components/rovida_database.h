// TROVIDADatabase: a named database as the program sees it: a folder of
// table files, or the in-memory database "Memory". Connecting opens the
// engine's data directory through the session; transactions, backup and
// restore and SQL without a query of one's own hang off it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "platform/dataset/connection.h"

namespace rovida {

class TROVIDAParams;
class TROVIDAQuery;
class TROVIDASession;

class TROVIDADatabase : public platform::TCustomConnection {
 public:
  using TSteppedProgressEvent =
      std::function<void(TROVIDADatabase& Sender, const std::string& Step, std::uint16_t PercentDone)>;
  using TLogEvent = std::function<void(TROVIDADatabase& Sender, const std::string& LogMessage)>;

  // Owned by a session component it belongs to that session; otherwise to
  // the default session.
  explicit TROVIDADatabase(platform::TComponent* AOwner = nullptr);
  ~TROVIDADatabase() override;

  std::string EngineVersion() const;
  TDataDirectory* Handle() const noexcept { return FHandle; }
  TROVIDASession* Session() const noexcept { return FSession; }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool Value) noexcept { FTemporary = Value; }
  bool InTransaction() const noexcept { return FHandle != nullptr && FHandle->InTransaction(); }

  const std::string& DatabaseName() const noexcept { return FDatabaseName; }
  void SetDatabaseName(const std::string& Value);
  const std::string& Directory() const noexcept { return FDirectory; }
  void SetDirectory(const std::string& Value);
  const std::string& RemoteDatabase() const noexcept { return FRemoteDatabase; }
  void SetRemoteDatabase(const std::string& Value);
  const std::string& SessionName() const noexcept { return FSessionName; }
  void SetSessionName(const std::string& Value);
  bool KeepConnection() const noexcept { return FKeepConnection; }
  void SetKeepConnection(bool Value);
  bool KeepTablesOpen() const noexcept { return FKeepTablesOpen; }
  void SetKeepTablesOpen(bool Value);

  // Runs SQL (with Params when given) through Query, or a query of its own
  // that goes afterwards; the rows affected.
  std::int32_t Execute(const std::string& SQL, TROVIDAParams* Params = nullptr, TROVIDAQuery* Query = nullptr);
  // Closes every dataset of the database.
  void CloseDataSets();

  // An empty list covers every table of the database.
  virtual void StartTransaction(const std::vector<std::string>& Tables = {});
  virtual void Commit(bool ForceFlush = true);
  virtual void Rollback();

  bool Backup(const std::string& BackupName, const std::string& BackupDescription, std::uint8_t Compression,
              const std::vector<std::string>& BackupTables);
  bool BackupInfo(const std::string& BackupName, std::string& BackupDescription, double& BackupDateTime,
                  std::vector<std::string>& BackupTables);
  bool Restore(const std::string& BackupName, const std::vector<std::string>& BackupTables);

  // Stands for an open directory it does not own (the databases handed to
  // trigger and error handlers).
  void AcquireHandle(TDataDirectory& Directory);
  // The name must not be taken by another database of the session (an
  // unused temporary one gives it up).
  void ValidateName(const std::string& Name);

  // A restore is running (its events take the engine's reports).
  bool RestoreRunning() const noexcept { return FRestoring; }

  TSteppedProgressEvent OnBackupProgress, OnRestoreProgress;
  TLogEvent OnBackupLog, OnRestoreLog;

 protected:
  void DoConnect() override;
  void DoDisconnect() override;
  bool GetConnected() override { return FHandle != nullptr; }
  void Loaded() override;
  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

 private:
  friend class TROVIDASession;
  friend class TROVIDADBDataSet;
  void CheckConnected() const;
  void CheckDisconnected() const;
  // Attaches the database to the session named SessionName (opening it
  // when asked).
  void SetSessionByName(bool Opening);
  void SetSession(TROVIDASession* Value);
  // The session is going: the database moves to the default session.
  void SessionGoing(TROVIDASession* Session);

  bool FKeepConnection = true;
  bool FKeepTablesOpen = false;
  bool FTemporary = false;
  std::int32_t FRefCount = 0;
  bool FAcquiredHandle = false;
  TDataDirectory* FHandle = nullptr;
  TROVIDASession* FSession = nullptr;
  std::string FSessionName;
  std::string FDatabaseName;
  std::string FDirectory;
  std::string FRemoteDatabase;
  bool FRestoring = false;
};

}  // namespace rovida
