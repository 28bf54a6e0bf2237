// A database opened on a database server: its tables, the session's table
// passwords, transactions and backups, all carried out by the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rovida {

class TRemoteChannel;

class TRemoteDatabase {
 public:
  // Opens the published database Name ("Memory": the session's in-memory
  // database).
  TRemoteDatabase(TRemoteChannel& Channel, const std::string& Name, bool KeepTablesOpen = false);
  ~TRemoteDatabase();
  TRemoteDatabase(const TRemoteDatabase&) = delete;
  TRemoteDatabase& operator=(const TRemoteDatabase&) = delete;

  TRemoteChannel& Channel() const noexcept { return FChannel; }
  std::int32_t Handle() const noexcept { return FHandle; }
  const std::string& Name() const noexcept { return FName; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  bool InTransaction() const noexcept { return FInTransaction; }

  std::vector<std::string> TableNames();
  bool TableExists(const std::string& Table);
  void AddPassword(const std::string& Password);
  void DeletePassword(const std::string& Password);
  void DeleteAllPasswords();

  // Tables empty: every table of the database.
  void StartTransaction(const std::vector<std::string>& Tables = {});
  void CommitTransaction(bool ForceFlush = false);
  void RollbackTransaction();
  // Keeps the client's view of the transaction in step with a statement
  // that started or ended one on the server.
  void SetInTransaction(bool Value) noexcept { FInTransaction = Value; }

  // Backup files are named relative to the database's folder on the server.
  // The engine's log lines of a backup or restore come to the channel's
  // log sink when it has one.
  bool Backup(const std::string& File, const std::string& Description, std::uint8_t Compression,
              const std::vector<std::string>& Tables);
  bool Restore(const std::string& File, const std::vector<std::string>& Tables);
  struct TBackupInfo {
    bool Read = false;
    std::string Description;
    double Stamp = 0;
    std::vector<std::string> Tables;
  };
  TBackupInfo BackupInfo(const std::string& File);

 private:
  TRemoteChannel& FChannel;
  std::string FName;
  std::int32_t FHandle = 0;
  bool FReadOnly = false;
  bool FInTransaction = false;
};

}  // namespace rovida
