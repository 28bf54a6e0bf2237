// The directories a query opens for its tables, shared through the session
// with every other user of the same folder.
#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"
#include "engine/sql/exec/query_operations.h"

namespace rovida {

namespace {

bool SessionHolds(const TDataSession& Session, const TDataDirectory& Directory) {
  for (std::size_t i = 0; i < Session.DataDirectoryCount(); ++i)
    if (&Session.DataDirectory(i) == &Directory) return true;
  return false;
}

}  // namespace

TDataDirectory& OpenQueryDirectory(TDataQuery& Query, const std::string& Name, const std::string& Path,
                                   bool CompareNames) {
  TDataDirectory& own = Query.DataDirectory();
  TDataSession& session = own.DataSession();
  // The statement's own folder, first of the session's directories, is
  // what the session's search by folder would find first: a table named
  // without a database is opened there for each statement prepared.
  if (!CompareNames && !session.IsRemote() && !own.InMemory() && Path == own.Directory() &&
      session.DataDirectoryCount() > 0 && &session.DataDirectory(0) == &own && !IsInMemoryDirectory(Name)) {
    own.IncUseCount();
    return own;
  }
  // A statement on a directory the session does not list (made by hand)
  // still finds its own folder there: two objects on one folder would not
  // see each other's locks.
  if (!SessionHolds(session, own) && !own.InMemory() && !IsInMemoryDirectory(Name) &&
      CompareShortText(AddTrailingPathDelimiter(own.Directory()), AddTrailingPathDelimiter(Path)) == 0 &&
      (!CompareNames || CompareShortText(own.Name(), Name) == 0))
    return own;
  return session.OpenDataDirectory(Name, Path, own.KeepTablesOpen(), false, CompareNames);
}

void CloseQueryDirectory(TDataDirectory& Directory) { Directory.DataSession().CloseDataDirectory(Directory); }

}  // namespace rovida
