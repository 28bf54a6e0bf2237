#include "engine/client/remotedata/remote_database.h"

#include "engine/client/remotedata/remote_channel.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/items/wire_items.h"

namespace rovida {

namespace {

std::vector<std::uint8_t> Send(TRemoteChannel& Channel, std::uint16_t Code, const TItemWriter& Request) {
  return Channel.Exchange(Code, Request);
}

}  // namespace

TRemoteDatabase::TRemoteDatabase(TRemoteChannel& Channel, const std::string& Name, bool KeepTablesOpen)
    : FChannel(Channel), FName(Name) {
  TItemWriter request;
  request.Text(Name);
  request.Bool(KeepTablesOpen);
  const auto reply = Send(FChannel, wire::REQUEST_OPENDATADIR, request);
  TItemReader in(reply);
  FHandle = in.Int32();
  FReadOnly = in.Bool();
}

TRemoteDatabase::~TRemoteDatabase() {
  try {
    TItemWriter request;
    request.Int32(FHandle);
    Send(FChannel, wire::REQUEST_CLOSEDATADIR, request);
  } catch (...) {
    // A lost connection closes the database on the server anyway.
  }
}

std::vector<std::string> TRemoteDatabase::TableNames() {
  TItemWriter request;
  request.Int32(FHandle);
  const auto reply = Send(FChannel, wire::REQUEST_GETTABLENAMES, request);
  TItemReader in(reply);
  return in.TextList();
}

bool TRemoteDatabase::TableExists(const std::string& Table) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(Table);
  const auto reply = Send(FChannel, wire::REQUEST_TABLEEXISTS, request);
  TItemReader in(reply);
  return in.Bool();
}

void TRemoteDatabase::AddPassword(const std::string& Password) {
  TItemWriter request;
  request.Text(Password);
  Send(FChannel, wire::REQUEST_ADDPASSWORD, request);
}

void TRemoteDatabase::DeletePassword(const std::string& Password) {
  TItemWriter request;
  request.Text(Password);
  Send(FChannel, wire::REQUEST_DELPASSWORD, request);
}

void TRemoteDatabase::DeleteAllPasswords() { Send(FChannel, wire::REQUEST_DELALLPASSWORDS, TItemWriter()); }

void TRemoteDatabase::StartTransaction(const std::vector<std::string>& Tables) {
  TItemWriter request;
  request.Int32(FHandle);
  request.TextList(Tables);
  Send(FChannel, wire::REQUEST_STARTTRANS, request);
  FInTransaction = true;
}

void TRemoteDatabase::CommitTransaction(bool ForceFlush) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Bool(true);
  request.Bool(ForceFlush);
  Send(FChannel, wire::REQUEST_COMMITTRANS, request);
  FInTransaction = false;
}

void TRemoteDatabase::RollbackTransaction() {
  TItemWriter request;
  request.Int32(FHandle);
  Send(FChannel, wire::REQUEST_ROLLBACKTRANS, request);
  FInTransaction = false;
}

bool TRemoteDatabase::Backup(const std::string& File, const std::string& Description, std::uint8_t Compression,
                             const std::vector<std::string>& Tables) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(File);
  request.Text(Description);
  request.Byte(Compression);
  request.TextList(Tables);
  request.Bool(false);
  request.Bool(static_cast<bool>(FChannel.LogSink()));
  const auto reply = Send(FChannel, wire::REQUEST_BACKUP, request);
  TItemReader in(reply);
  return in.Bool();
}

bool TRemoteDatabase::Restore(const std::string& File, const std::vector<std::string>& Tables) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(File);
  request.TextList(Tables);
  request.Bool(false);
  request.Bool(static_cast<bool>(FChannel.LogSink()));
  const auto reply = Send(FChannel, wire::REQUEST_RESTORE, request);
  TItemReader in(reply);
  return in.Bool();
}

TRemoteDatabase::TBackupInfo TRemoteDatabase::BackupInfo(const std::string& File) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(File);
  const auto reply = Send(FChannel, wire::REQUEST_BACKUPINFO, request);
  TItemReader in(reply);
  TBackupInfo info;
  info.Read = in.Bool();
  info.Description = in.Text();
  info.Stamp = in.Double();
  info.Tables = in.TextList();
  return info;
}

}  // namespace rovida
