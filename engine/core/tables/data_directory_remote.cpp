// The directory of a remote session: a database the server opened for it.
// Table names, existence and transactions are asked of the server through
// the session's remote calls; the directory keeps only the handle.
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/runtime/remote_calls.h"
#include "engine/core/tables/data_directory.h"

namespace rovida {

TRemoteCalls& TDataDirectory::Remote() const { return *FDataSession.RemoteCalls(); }

void TDataDirectory::CheckLocal(const std::string& TableName) const {
  if (IsRemote()) RaiseDirectoryError(ROVIDA_REMOTEINVREQUEST, TableName);
}

void TDataDirectory::OpenRemote() {
  if (FRemoteOpen) return;
  bool read_only = false;
  FRemoteID = Remote().OpenDatabase(FName, FKeepTablesOpen, read_only);
  FReadOnly = read_only;
  FRemoteOpen = true;
}

void TDataDirectory::CloseRemote() noexcept {
  if (!FRemoteOpen) return;
  FRemoteOpen = false;
  try {
    Remote().CloseDatabase(FRemoteID);
  } catch (...) {
    // A lost connection closes the database on the server anyway.
  }
}

}  // namespace rovida
