// The server's name, description and clocks, the procedures a user may
// call and a user's own rights on a database.
#include <algorithm>
#include <cctype>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/text/string_list.h"
#include "engine/server/data_server_host.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_configuration.h"
#include "engine/server/server_session.h"
#include "engine/server/server_thread.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida::server {

namespace {

// Compares byte by byte without regard to case. The sizes are compared first because std::equal
// reads as many bytes of B as A holds, and the casts keep std::toupper from getting a negative
// value, for which it is undefined.
bool SameName(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

void HandleServerName(TRequestContext& C) { C.Reply().PackText(C.Host().Name().substr(0, 255)); }

void HandleServerDescription(TRequestContext& C) {
  C.Reply().PackText(C.Host().Settings().Description.substr(0, 255));
}

void HandleDateTime(TRequestContext& C) { C.Reply().PackDouble(NowAsDateTime()); }

void HandleUTCDateTime(TRequestContext& C) { C.Reply().PackDouble(C.Host().GetUTCDateTime()); }

void HandleProcedureNames(TRequestContext& C) {
  TStringList list;
  // The list is asked for under the session's user name; the client sends no name for it.
  C.Configuration().GetProcedureList(C.UserName(), true, list);
  // The count goes ahead of the names, so an empty list is answered with a single 0.
  C.Reply().PackInt32(list.Count());
  for (int i = 0; i < list.Count(); ++i) C.Reply().PackText(list.Strings(i).substr(0, 255));
}

// Only one's own rights: another user's are not told.
void HandleDatabaseUser(TRequestContext& C) {
  // The order of unpacking is the order in the request: database first, then user.
  const std::string database = C.Request().UnpackText();
  const std::string user = C.Request().UnpackText();
  ErrorContext context;
  context.remote = C.RemoteName();
  context.database = database;
  // Checked before the database is looked up, so a question about another user gets the same error
  // whether or not the database exists.
  if (!SameName(user, C.UserName())) {
    context.user = user;
    RaiseError(ROVIDA_REMOTENODBUSER, context);
  }
  std::string description, path;
  if (!C.Configuration().GetDatabase(database, description, path)) RaiseError(ROVIDA_REMOTENODB, context);
  std::int32_t rights = 0;
  // The lookup uses the session's own spelling of the name, while the error repeats the spelling
  // the client sent.
  if (!C.Configuration().GetDatabaseUser(database, C.UserName(), rights)) {
    context.user = user;
    RaiseError(ROVIDA_REMOTENODBUSER, context);
  }
  C.Reply().PackInt32(rights);
}

}  // namespace

// Serve finds these handlers by code and has already begun a reply with code 0, so they just pack
// their values or raise an error.
void RegisterServerInfoRequests(TRequestRegistry& Registry) {
  Registry.Register(wire::REQUEST_GETSERVERNAME, HandleServerName);
  Registry.Register(wire::REQUEST_GETSERVERDESC, HandleServerDescription);
  Registry.Register(wire::REQUEST_GETDATETIME, HandleDateTime);
  Registry.Register(wire::REQUEST_GETUTCDATETIME, HandleUTCDateTime);
  Registry.Register(wire::REQUEST_GETPROCNAMES, HandleProcedureNames);
  Registry.Register(wire::REQUEST_GETDBUSER, HandleDatabaseUser);
}

}  // namespace rovida::server
