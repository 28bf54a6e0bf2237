// Opening and closing databases, table names, table passwords,
// transactions, backups and the catalogue lists.
#include <string>
#include <vector>

#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/text/path_names.h"
#include "engine/server/data/client_path.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// The folder and the rights are looked up before the session opens anything, so a name that raises
// in either lookup leaves no directory open.
void OpenDatabase(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  const std::string name = In.UnpackText();
  // Clients below 41700 do not send this item. It is the last one, so an unconditional read would
  // run past the end of their request.
  const bool keep_open = Scope.ClientVersion() >= 41700 ? In.UnpackBool() : false;
  const bool memory = IsInMemoryDirectory(name);
  // "Memory" is the session's own in-memory database; the server's
  // session names its folder.
  std::string folder;
  if (memory)
    Scope.Session().DoGetPath(name, folder);
  else
    folder = Scope.DatabaseFolder(name);
  // An in-memory database gets every right without a lookup, since it belongs to the session
  // itself.
  const std::int32_t rights = memory ? kAllDatabaseRights : Scope.DatabaseRights(name);
  TDataDirectory& directory = Scope.Session().OpenDataDirectory(name, folder, keep_open, false, true);
  std::int32_t handle = 0;
  // The directory is open here but the client has no handle for it yet. If setting the rights or
  // adding the handle raises, it must be closed here, as the client could not name it in a close
  // request.
  try {
    // The rights go on before the handle is made, so no handle leads to a directory that still
    // lacks them.
    directory.SetServerRights(rights);
    handle = Scope.AddDirectory(directory);
  } catch (...) {
    Scope.Session().CloseDataDirectory(directory);
    throw;
  }
  Out.PackInt32(handle);
  Out.PackBool(directory.ReadOnly());
}

void CloseDatabase(TDataRequestScope& Scope, wire::TWireFrame& In) {
  const std::int32_t handle = In.UnpackInt32();
  // The returned directory is not used; the lookup stands here so that the handle is resolved
  // before it is removed.
  Scope.Directory(handle);
  Scope.RemoveDirectory(handle);
}

void StartTransaction(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  std::vector<std::string> tables;
  // For clients below 40600 the list stays empty and goes to the engine that way.
  if (Scope.ClientVersion() >= 40600) tables = In.UnpackTextList();
  directory.StartTransaction(false, tables);
}

void CommitTransaction(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  In.UnpackBool();  // release locks: the transaction always ends and frees its locks
  // Items are read by position: the flag before this one has to be unpacked although it is
  // ignored, or its value would be taken for the flush flag.
  const bool force_flush = In.UnpackBool();
  directory.CommitTransaction(force_flush, true, false);
}

// The directory's log lines go to the client for as long as the holder
// lives, when the request's log flag asked for them.
class TClientLog {
 public:
  TClientLog(TDataRequestScope& Scope, TDataDirectory& Directory, bool Wanted)
      : FScope(Scope), FDirectory(Directory), FWanted(Wanted) {
    // Switched on in the constructor and off in the destructor, so the log covers just the block
    // that holds this object.
    if (FWanted) FScope.SetClientLog(FDirectory, true);
  }
  // Runs also when the engine raises in the middle of a backup or restore, so the log does not
  // stay switched on after the request.
  ~TClientLog() {
    if (FWanted) FScope.SetClientLog(FDirectory, false);
  }
  // A copy would switch the log off when it died, while the first holder still needed it.
  TClientLog(const TClientLog&) = delete;
  TClientLog& operator=(const TClientLog&) = delete;

 private:
  // Only references are held, so the scope and the directory must outlive the holder.
  TDataRequestScope& FScope;
  TDataDirectory& FDirectory;
  // Kept so the destructor undoes only what the constructor did.
  bool FWanted;
};

void Backup(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  Scope.CheckRight(directory, drBackup);
  const std::string file = ConfinedClientPath(directory, In.UnpackText());
  const std::string description = In.UnpackText();
  const std::uint8_t compression = In.UnpackByte();
  const std::vector<std::string> tables = In.UnpackTextList();
  In.UnpackBool();  // stepped progress stays on the server
  // The holder is built from the last item and lives to the end of the function, around the engine
  // call below.
  TClientLog log(Scope, directory, In.UnpackBool());
  Out.PackBool(directory.Backup(file, description, compression, tables));
}

void BackupInfo(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  // Looking into a backup asks for the restore right, not the backup right.
  Scope.CheckRight(directory, drRestore);
  const std::string file = ConfinedClientPath(directory, In.UnpackText());
  std::string description;
  double stamp = 0;
  std::vector<std::string> tables;
  // A static call: the directory served only for the right and for resolving the path.
  const bool done = TDataDirectory::BackupInfo(file, description, stamp, tables);
  // All four items are packed whatever the result, so the client reads one reply layout in both
  // cases.
  Out.PackBool(done);
  Out.PackText(description);
  Out.PackDouble(stamp);
  Out.PackTextList(tables);
}

void Restore(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
  Scope.CheckRight(directory, drRestore);
  const std::string file = ConfinedClientPath(directory, In.UnpackText());
  const std::vector<std::string> tables = In.UnpackTextList();
  In.UnpackBool();  // stepped progress stays on the server
  TClientLog log(Scope, directory, In.UnpackBool());
  Out.PackBool(directory.Restore(file, tables));
}

}  // namespace

// True means the code was served, even where the reply has no items; only an unknown code gives
// false, and then nothing has been read from the request.
bool HandleDatabaseRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In,
                           wire::TWireFrame& Out) {
  switch (Code) {
    case wire::REQUEST_GETTABLENAMES: {
      std::vector<std::string> names;
      Scope.Directory(In.UnpackInt32()).ListTableNames(names, false);
      Out.PackTextList(names);
      return true;
    }
    case wire::REQUEST_OPENDATADIR: OpenDatabase(Scope, In, Out); return true;
    case wire::REQUEST_CLOSEDATADIR: CloseDatabase(Scope, In); return true;
    // Passwords belong to the session, so these three requests carry no database handle.
    case wire::REQUEST_ADDPASSWORD: Scope.Session().AddPassword(In.UnpackText()); return true;
    case wire::REQUEST_DELPASSWORD: Scope.Session().DeletePassword(In.UnpackText()); return true;
    case wire::REQUEST_DELALLPASSWORDS: Scope.Session().DeleteAllPasswords(); return true;
    case wire::REQUEST_STARTTRANS: StartTransaction(Scope, In); return true;
    case wire::REQUEST_COMMITTRANS: CommitTransaction(Scope, In); return true;
    case wire::REQUEST_ROLLBACKTRANS: Scope.Directory(In.UnpackInt32()).RollbackTransaction(false); return true;
    case wire::REQUEST_BACKUP: Backup(Scope, In, Out); return true;
    case wire::REQUEST_BACKUPINFO: BackupInfo(Scope, In, Out); return true;
    case wire::REQUEST_RESTORE: Restore(Scope, In, Out); return true;
    case wire::REQUEST_TABLEEXISTS: {
      TDataDirectory& directory = Scope.Directory(In.UnpackInt32());
      Out.PackBool(directory.DataTableExists(In.UnpackText(), false, false));
      return true;
    }
    case wire::REQUEST_GETDBNAMES: Out.PackTextList(Scope.DatabaseNames()); return true;
    default: return false;
  }
}

}  // namespace rovida
