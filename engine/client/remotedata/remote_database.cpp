/*
 * Turns each database operation into one request and one reply on a shared channel: arguments are
 * packed into a frame in a fixed order, the channel exchanges it, and results are unpacked in the
 * order they were sent. The constructor obtains the server handle that requests about this
 * database lead with, and the destructor gives it back, so the channel must outlive the object.
 * Password requests carry no handle. The transaction calls also keep a local flag in step with the
 * server.
 */
#include "engine/client/remotedata/remote_database.h"

#include "engine/client/remotedata/remote_channel.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

TRemoteDatabase::TRemoteDatabase(TRemoteChannel& Channel, const std::string& Name, bool KeepTablesOpen)
    : FChannel(Channel), FName(Name) {
  wire::TWireFrame request;
  request.PackText(Name);
  request.PackBool(KeepTablesOpen);
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_OPENDATADIR, request);
  // Reads run through the reply in sequence, so the handle must be taken before the read-only
  // flag.
  FHandle = in.UnpackInt32();
  FReadOnly = in.UnpackBool();
}

TRemoteDatabase::~TRemoteDatabase() {
  // A destructor must not let an exception out, since that would end the program, so a failed
  // close request stops here.
  try {
    wire::TWireFrame request;
    request.PackInt32(FHandle);
    FChannel.Exchange(wire::REQUEST_CLOSEDATADIR, request);
  } catch (...) {
    // A lost connection closes the database on the server anyway.
  }
}

std::vector<std::string> TRemoteDatabase::TableNames() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_GETTABLENAMES, request);
  return in.UnpackTextList();
}

bool TRemoteDatabase::TableExists(const std::string& Table) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(Table);
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_TABLEEXISTS, request);
  return in.UnpackBool();
}

void TRemoteDatabase::AddPassword(const std::string& Password) {
  wire::TWireFrame request;
  request.PackText(Password);
  FChannel.Exchange(wire::REQUEST_ADDPASSWORD, request);
}

void TRemoteDatabase::DeletePassword(const std::string& Password) {
  wire::TWireFrame request;
  request.PackText(Password);
  FChannel.Exchange(wire::REQUEST_DELPASSWORD, request);
}

void TRemoteDatabase::DeleteAllPasswords() { FChannel.Exchange(wire::REQUEST_DELALLPASSWORDS, wire::TWireFrame()); }

void TRemoteDatabase::StartTransaction(const std::vector<std::string>& Tables) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackTextList(Tables);
  FChannel.Exchange(wire::REQUEST_STARTTRANS, request);
  // Set only once the exchange has returned: if it throws, the flag keeps its earlier value.
  FInTransaction = true;
}

void TRemoteDatabase::CommitTransaction(bool ForceFlush) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackBool(true);
  request.PackBool(ForceFlush);
  FChannel.Exchange(wire::REQUEST_COMMITTRANS, request);
  // A commit that throws leaves the flag true, so InTransaction() still reports the transaction
  // and the caller can roll it back.
  FInTransaction = false;
}

void TRemoteDatabase::RollbackTransaction() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  FChannel.Exchange(wire::REQUEST_ROLLBACKTRANS, request);
  FInTransaction = false;
}

bool TRemoteDatabase::Backup(const std::string& File, const std::string& Description, std::uint8_t Compression,
                             const std::vector<std::string>& Tables) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(File);
  request.PackText(Description);
  request.PackByte(Compression);
  request.PackTextList(Tables);
  request.PackBool(false);
  // Tells the server whether log lines are wanted, judged at the moment of the request; a sink set
  // later is not announced.
  request.PackBool(static_cast<bool>(FChannel.LogSink()));
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_BACKUP, request);
  return in.UnpackBool();
}

bool TRemoteDatabase::Restore(const std::string& File, const std::vector<std::string>& Tables) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(File);
  request.PackTextList(Tables);
  request.PackBool(false);
  request.PackBool(static_cast<bool>(FChannel.LogSink()));
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_RESTORE, request);
  return in.UnpackBool();
}

// All four values are unpacked whatever Read turns out to be, so the reply has to carry a
// description, stamp and table list even when Read is false.
TRemoteDatabase::TBackupInfo TRemoteDatabase::BackupInfo(const std::string& File) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(File);
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_BACKUPINFO, request);
  TBackupInfo info;
  info.Read = in.UnpackBool();
  info.Description = in.UnpackText();
  info.Stamp = in.UnpackDouble();
  info.Tables = in.UnpackTextList();
  return info;
}

}  // namespace rovida
