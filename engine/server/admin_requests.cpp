// The administration port's requests: users, published databases and
// their users' rights, server procedures and their users' rights,
// scheduled events, the server settings, the log, the data port and the
// data sessions. Only logged-in administrators reach them.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/data_server_host.h"
#include "engine/server/password_hash.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_session.h"
#include "engine/server/server_thread.h"
#include "engine/wire/admin_items.h"
#include "engine/wire/request_codes.h"

namespace rovida::server {

namespace {

// Codes of the procedure and event errors, which have no constant names.
constexpr std::uint16_t kProcedureNameInvalid = 11299;
// The codes from here to 11307 go straight to Raise, so their values are what the client receives.
// The procedure user codes also fill kProcedureGrants.
constexpr std::uint16_t kProcedureMissing = 11300;
constexpr std::uint16_t kProcedureExists = 11301;
constexpr std::uint16_t kProcedureUserInvalid = 11302;
constexpr std::uint16_t kProcedureUserMissing = 11303;
constexpr std::uint16_t kProcedureUserExists = 11304;
constexpr std::uint16_t kEventNameInvalid = 11305;
constexpr std::uint16_t kEventMissing = 11306;
constexpr std::uint16_t kEventExists = 11307;

// The names an error carries, by the fields its message uses.
struct TNames {
  // UserNamed, DatabaseNamed, ProcedureNamed and EventNamed fill these four strings by position.
  // As all are of one type, a changed order would still compile and would put names into the wrong
  // places of a message.
  std::string User;
  std::string Database;
  std::string Procedure;
  std::string Event;
};

// The user comes first here and the database second. Without a database that field stays empty, as
// for the plain user requests; the database grants pass both.
TNames UserNamed(const std::string& User, const std::string& Database = {}) { return {User, Database, {}, {}}; }
TNames DatabaseNamed(const std::string& Database) { return {{}, Database, {}, {}}; }
// The arguments come in the opposite order to the fields: the procedure is the first parameter but
// the third field. ProcedureNamed("Nightly", "ann") gives User "ann" and Procedure "Nightly".
TNames ProcedureNamed(const std::string& Procedure, const std::string& User = {}) { return {User, {}, Procedure, {}}; }
TNames EventNamed(const std::string& Event) { return {{}, {}, {}, Event}; }

// Ends the request by raising. Handlers rely on it not returning: they go on to pack the reply or
// use a looked-up value without an else, so nothing after a failed check may run.
[[noreturn]] void Raise(TRequestContext& C, std::uint16_t Code, const TNames& Names) {
  ErrorContext context;
  // The remote name comes from the request itself, so callers name just the object concerned.
  // Names they leave out are copied as empty strings.
  context.remote = C.RemoteName();
  context.user = Names.User;
  context.database = Names.Database;
  context.procedure = Names.Procedure;
  context.event = Names.Event;
  RaiseError(Code, context);
}

bool SameTextIgnoringCase(const std::string& A, const char* B) {
  const std::string_view b(B);
  // The sizes are compared first because std::equal is given no end for the second range and would
  // read past b if A were longer. "memory" matches "Memory"; "Memory2" already fails on its
  // length.
  return A.size() == b.size() && std::equal(A.begin(), A.end(), b.begin(), [](char x, char y) {
           // std::toupper is defined for unsigned char values and EOF, so a char that may be
           // negative has to be cast first.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Tells whether the client's protocol version carries the connection limit of a user. UnpackUser
// and GetUser must both go by it: packing or unpacking the item for a client that does not know it
// would put the two sides out of step.
bool HasMaxConnections(TRequestContext& C) { return C.ClientVersion() >= wire::kVersionLineColumn; }

// --- users ---------------------------------------------------------------------------

void GetUserNames(TRequestContext& C) {
  TStringList list;
  C.Configuration().GetUserList(list);
  wire::PackNameList(C.Reply(), list);
}

// The items of an add or modify request, in the order in which UnpackUser takes them from the
// frame.
struct TUserItems {
  std::string Name, Password, Description;
  bool Administrator = false;
  // Stays in force when the client is too old to send a limit. TConfigurationFile::Read gives the
  // same 100 to users from files that have no such field.
  std::int32_t MaxConnections = 100;
};

TUserItems UnpackUser(TRequestContext& C) {
  // Items are taken from the frame one after another, so the order of these calls is the wire
  // format. The limit comes last, which lets older clients simply leave it off.
  wire::TWireFrame& in = C.Request();
  TUserItems u;
  u.Name = in.UnpackText();
  u.Password = in.UnpackText();
  u.Description = in.UnpackText();
  u.Administrator = in.UnpackBool();
  if (HasMaxConnections(C)) u.MaxConnections = in.UnpackInt16();
  return u;
}

void AddUser(TRequestContext& C) {
  const TUserItems u = UnpackUser(C);
  // The name and password are checked before the configuration is called, so a refused request
  // changes nothing. With both checks passed, a false from AddUser is reported as a duplicate
  // name.
  if (u.Name.empty()) Raise(C, ROVIDA_REMOTEINVUSER, UserNamed(u.Name));
  if (!IsValidPassword(u.Password)) Raise(C, ROVIDA_REMOTEINVLOGIN, UserNamed(u.Name));
  if (!C.Configuration().AddUser(u.Name, u.Password, u.Description, u.Administrator, u.MaxConnections))
    Raise(C, ROVIDA_REMOTEDUPUSER, UserNamed(u.Name));
}

void ModifyUser(TRequestContext& C) {
  const TUserItems u = UnpackUser(C);
  // The name has no check of its own here: whatever name ModifyUser refuses is reported as a
  // missing user, an empty one included. The password is sent with each modification and must pass
  // the same test as for a new user.
  if (!IsValidPassword(u.Password)) Raise(C, ROVIDA_REMOTEINVLOGIN, UserNamed(u.Name));
  if (!C.Configuration().ModifyUser(u.Name, u.Password, u.Description, u.Administrator, u.MaxConnections))
    Raise(C, ROVIDA_REMOTENOUSER, UserNamed(u.Name));
}

void DeleteUser(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  // The lookup and the deletion are one call, so its result alone decides between success and the
  // missing user error.
  if (!C.Configuration().DeleteUser(name)) Raise(C, ROVIDA_REMOTENOUSER, UserNamed(name));
}

void GetUser(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  // Filled by GetUser on success. On failure Raise leaves the handler before anything has been
  // packed.
  TServerUserInfo user;
  if (!C.Configuration().GetUser(name, user)) Raise(C, ROVIDA_REMOTENOUSER, UserNamed(name));
  // Passwords are kept as hashes only: the password item is always empty.
  C.Reply().PackText(std::string());
  // From here the items follow in the order UnpackUser reads them, after the empty password item,
  // which has to keep its place. The name is not sent back, since the client supplied it.
  C.Reply().PackText(user.UserDescription);
  C.Reply().PackBool(user.IsAdministrator);
  // The limit is narrowed to the 16 bits it has on the wire, and is left out for clients whose
  // version lacks it.
  if (HasMaxConnections(C)) C.Reply().PackInt16(static_cast<std::uint16_t>(user.MaxConnections));
}

// --- databases -------------------------------------------------------------------------

void GetDatabaseNames(TRequestContext& C) {
  TStringList list;
  // The list is asked for under the caller's user name, unlike the user and event lists, which
  // take no name.
  C.Configuration().GetDatabaseList(C.UserName(), true, list);
  wire::PackNameList(C.Reply(), list);
}

// Serves both requests, as they carry the same items and differ in the reserved name check, the
// configuration call and the error code. A name such as "MEMORY" is refused when adding; when
// modifying it goes to the lookup like any other.
void AddOrModifyDatabase(TRequestContext& C, bool Add) {
  wire::TWireFrame& in = C.Request();
  const std::string name = in.UnpackText();
  // The engine's own names are never published.
  if (Add && (name.empty() || SameTextIgnoringCase(name, "Memory") || SameTextIgnoringCase(name, "Remote_Query")))
    Raise(C, ROVIDA_REMOTEINVDB, DatabaseNamed(name));
  const std::string description = in.UnpackText();
  const std::string directory = in.UnpackText();
  // Both configuration calls return a plain false for two different reasons. This flag is set
  // apart from the result to tell a bad directory from a duplicate or missing name.
  bool directoryError = false;
  const bool done = Add ? C.Configuration().AddDatabase(name, description, directory, directoryError)
                        : C.Configuration().ModifyDatabase(name, description, directory, directoryError);
  if (done) return;
  // Must be asked before the name error below, or a bad directory would be reported as a duplicate
  // or missing database.
  if (directoryError) Raise(C, ROVIDA_REMOTEINVDB, DatabaseNamed(name));
  // What remains after the directory is ruled out depends on the request: adding fails on a name
  // already there, modifying on one that is not.
  Raise(C, Add ? ROVIDA_REMOTEDUPDB : ROVIDA_REMOTENODB, DatabaseNamed(name));
}

// These two give the shared code the signature that Register expects, a request context and
// nothing else.
void AddDatabase(TRequestContext& C) { AddOrModifyDatabase(C, true); }
void ModifyDatabase(TRequestContext& C) { AddOrModifyDatabase(C, false); }

void DeleteDatabase(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  if (!C.Configuration().DeleteDatabase(name)) Raise(C, ROVIDA_REMOTENODB, DatabaseNamed(name));
}

void GetDatabase(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  std::string description, path;
  // On success both strings are filled, and they go out in the order in which AddOrModifyDatabase
  // reads them: description, then directory.
  if (!C.Configuration().GetDatabase(name, description, path)) Raise(C, ROVIDA_REMOTENODB, DatabaseNamed(name));
  C.Reply().PackText(description);
  C.Reply().PackText(path);
}

// --- procedures ----------------------------------------------------------------------------

void GetProcedureNames(TRequestContext& C) {
  TStringList list;
  // As with the databases, the list is asked for under the caller's user name.
  C.Configuration().GetProcedureList(C.UserName(), true, list);
  wire::PackNameList(C.Reply(), list);
}

void AddProcedure(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  const std::string description = C.Request().UnpackText();
  // An empty name gets its own code, so that the false from AddProcedure below can stand for a
  // name already in use.
  if (name.empty()) Raise(C, kProcedureNameInvalid, ProcedureNamed(name));
  if (!C.Configuration().AddProcedure(name, description)) Raise(C, kProcedureExists, ProcedureNamed(name));
}

void ModifyProcedure(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  const std::string description = C.Request().UnpackText();
  // An empty or unknown name ends alike in the missing procedure error; the separate name check
  // belongs to adding.
  if (!C.Configuration().ModifyProcedure(name, description)) Raise(C, kProcedureMissing, ProcedureNamed(name));
}

void DeleteProcedure(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  if (!C.Configuration().DeleteProcedure(name)) Raise(C, kProcedureMissing, ProcedureNamed(name));
}

void GetProcedure(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  std::string description;
  // The description is the one item of the reply. The users' rights on the procedure have requests
  // of their own, registered through kProcedureGrants.
  if (!C.Configuration().GetProcedure(name, description)) Raise(C, kProcedureMissing, ProcedureNamed(name));
  C.Reply().PackText(description);
}

// --- users' rights on databases and procedures ---------------------------------------------

// The users' rights on one kind of published object: the same requests for
// databases and server procedures, with each kind's own error codes.
struct TGrants {
  // Raised by CheckObject, and by GetGranteeNames when List returns false.
  std::uint16_t Missing;      // no object of that name
  // Raised by AddGrantee alone; the other requests look an empty user up like any other name.
  std::uint16_t UserInvalid;  // no user name
  std::uint16_t UserExists;
  std::uint16_t UserMissing;
  // Builds the names for an error from object and user, in that order for both kinds. Each table's
  // function puts the object into the database or the procedure field.
  TNames (*Named)(const std::string& Object, const std::string& User);
  // Asked before Get, Add, Modify and Delete, because their false is read as an error about the
  // user. Without this check a missing database would be reported as a missing or duplicate
  // database user.
  bool (*Exists)(TServerConfiguration& Configuration, const std::string& Object);
  // Here false means that the object is missing, so listing needs no call to Exists. The four
  // members below take the object first and the user second.
  bool (TServerConfiguration::*List)(const std::string&, TStringList&);
  bool (TServerConfiguration::*Get)(const std::string&, const std::string&, std::int32_t&);
  bool (TServerConfiguration::*Add)(const std::string&, const std::string&, std::int32_t);
  bool (TServerConfiguration::*Modify)(const std::string&, const std::string&, std::int32_t);
  bool (TServerConfiguration::*Delete)(const std::string&, const std::string&);
};

// Filled by position, so the order must be that of TGrants. The four codes share one type, and so
// do List's neighbours Add and Modify: exchanging two of them would compile and go wrong silently.
// The lambdas capture nothing, which is what lets them become plain function pointers.
const TGrants kDatabaseGrants = {
    ROVIDA_REMOTENODB,
    ROVIDA_REMOTEINVDBUSER,
    ROVIDA_REMOTEDUPDBUSER,
    ROVIDA_REMOTENODBUSER,
    [](const std::string& Object, const std::string& User) { return UserNamed(User, Object); },
    [](TServerConfiguration& Configuration, const std::string& Object) {
      // GetDatabase has to be given both strings, but just its result matters here.
      std::string description, path;
      return Configuration.GetDatabase(Object, description, path);
    },
    &TServerConfiguration::GetDatabaseUserList,
    &TServerConfiguration::GetDatabaseUser,
    &TServerConfiguration::AddDatabaseUser,
    &TServerConfiguration::ModifyDatabaseUser,
    &TServerConfiguration::DeleteDatabaseUser,
};

// The same table for procedures. Its Named function calls ProcedureNamed, whose parameters are
// already in the order object, user, whereas the database table has to turn them round for
// UserNamed.
const TGrants kProcedureGrants = {
    kProcedureMissing,
    kProcedureUserInvalid,
    kProcedureUserExists,
    kProcedureUserMissing,
    [](const std::string& Object, const std::string& User) { return ProcedureNamed(Object, User); },
    [](TServerConfiguration& Configuration, const std::string& Object) {
      // Needed for the call and then dropped; the result says whether the procedure exists.
      std::string description;
      return Configuration.GetProcedure(Object, description);
    },
    &TServerConfiguration::GetProcedureUserList,
    &TServerConfiguration::GetProcedureUser,
    &TServerConfiguration::AddProcedureUser,
    &TServerConfiguration::ModifyProcedureUser,
    &TServerConfiguration::DeleteProcedureUser,
};

void CheckObject(TRequestContext& C, const TGrants& G, const std::string& Object) {
  // No user is named, because at this point the object itself is at fault.
  if (!G.Exists(C.Configuration(), Object)) Raise(C, G.Missing, G.Named(Object, {}));
}

void GetGranteeNames(TRequestContext& C, const TGrants& G) {
  const std::string object = C.Request().UnpackText();
  TStringList list;
  // The table holds pointers to members, so the configuration must be bound with .* and the whole
  // expression put in parentheses before the call.
  if (!(C.Configuration().*G.List)(object, list)) Raise(C, G.Missing, G.Named(object, {}));
  wire::PackNameList(C.Reply(), list);
}

void AddGrantee(TRequestContext& C, const TGrants& G) {
  wire::TWireFrame& in = C.Request();
  const std::string object = in.UnpackText();
  const std::string user = in.UnpackText();
  // Tested before the object is looked up: an empty user on a missing database therefore gives
  // UserInvalid and not Missing.
  if (user.empty()) Raise(C, G.UserInvalid, G.Named(object, user));
  const std::int32_t rights = in.UnpackInt32();
  // With the object known to exist and the user not empty, a false from Add below can be reported
  // as a user who already has rights there.
  CheckObject(C, G, object);
  if (!(C.Configuration().*G.Add)(object, user, rights)) Raise(C, G.UserExists, G.Named(object, user));
}

void ModifyGrantee(TRequestContext& C, const TGrants& G) {
  wire::TWireFrame& in = C.Request();
  const std::string object = in.UnpackText();
  const std::string user = in.UnpackText();
  // The rights are unpacked before any check, straight after the two names. They replace what the
  // user had on the object, as one 32-bit number.
  const std::int32_t rights = in.UnpackInt32();
  CheckObject(C, G, object);
  if (!(C.Configuration().*G.Modify)(object, user, rights)) Raise(C, G.UserMissing, G.Named(object, user));
}

void DeleteGrantee(TRequestContext& C, const TGrants& G) {
  const std::string object = C.Request().UnpackText();
  const std::string user = C.Request().UnpackText();
  CheckObject(C, G, object);
  // Takes away the user's entry on this object. The user's account is handled by DeleteUser and is
  // not touched here.
  if (!(C.Configuration().*G.Delete)(object, user)) Raise(C, G.UserMissing, G.Named(object, user));
}

void GetGrantee(TRequestContext& C, const TGrants& G) {
  const std::string object = C.Request().UnpackText();
  const std::string user = C.Request().UnpackText();
  CheckObject(C, G, object);
  // Filled by Get. The zero is never sent as an answer for an unknown user, since that case raises
  // before the reply is packed.
  std::int32_t rights = 0;
  if (!(C.Configuration().*G.Get)(object, user, rights)) Raise(C, G.UserMissing, G.Named(object, user));
  C.Reply().PackInt32(rights);
}

// The five requests of one kind.
void RegisterGrants(TRequestRegistry& R, const TGrants& G, std::uint16_t Names, std::uint16_t Add,
                    std::uint16_t Modify, std::uint16_t Delete, std::uint16_t Get) {
  // The handlers keep a reference to G for as long as they are registered, so G must outlive the
  // registry. The two tables at namespace scope do; a local or temporary table would leave the
  // reference dangling.
  R.Register(Names, [&G](TRequestContext& C) { GetGranteeNames(C, G); });
  R.Register(Add, [&G](TRequestContext& C) { AddGrantee(C, G); });
  R.Register(Modify, [&G](TRequestContext& C) { ModifyGrantee(C, G); });
  R.Register(Delete, [&G](TRequestContext& C) { DeleteGrantee(C, G); });
  R.Register(Get, [&G](TRequestContext& C) { GetGrantee(C, G); });
}

// --- scheduled events -----------------------------------------------------------------------

void GetEventNames(TRequestContext& C) {
  TStringList list;
  // Events are listed without a user name: unlike databases and procedures, they have no user
  // rights among these requests.
  C.Configuration().GetEventList(list);
  wire::PackNameList(C.Reply(), list);
}

void AddOrModifyEvent(TRequestContext& C, bool Add) {
  const std::string name = C.Request().UnpackText();
  // The schedule follows the name on the wire and is unpacked as a whole by the wire layer, whose
  // counterpart PackEventSchedule serves GetEvent.
  const TServerEventInfo event = wire::UnpackEventSchedule(C.Request());
  // Checked for adding alone. A modify request with an empty name goes on to the lookup and, if
  // refused, reports a missing event.
  if (Add && name.empty()) Raise(C, kEventNameInvalid, EventNamed(name));
  const bool done = Add ? C.Configuration().AddEvent(name, event) : C.Configuration().ModifyEvent(name, event);
  // One false covers one reason for each request: when adding, the name is taken; when modifying,
  // it is not found.
  if (!done) Raise(C, Add ? kEventExists : kEventMissing, EventNamed(name));
}

void AddEvent(TRequestContext& C) { AddOrModifyEvent(C, true); }
void ModifyEvent(TRequestContext& C) { AddOrModifyEvent(C, false); }

void DeleteEvent(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  // The configuration looks the name up and deletes in the same call, so no separate check of
  // existence comes first.
  if (!C.Configuration().DeleteEvent(name)) Raise(C, kEventMissing, EventNamed(name));
}

void GetEvent(TRequestContext& C) {
  const std::string name = C.Request().UnpackText();
  TServerEventInfo e;
  if (!C.Configuration().GetEvent(name, e)) Raise(C, kEventMissing, EventNamed(name));
  wire::PackEventSchedule(C.Reply(), e);
  // The time of the last run is not part of the packed schedule and goes behind it as an item of
  // its own, so a client must read it last.
  C.Reply().PackDouble(e.EventLastRun);
}

// --- settings, log and the server ------------------------------------------------------------

void ModifyConfig(TRequestContext& C) {
  wire::TWireFrame& in = C.Request();
  // Starts from the defaults of the type and is filled from the request, then handed over as a
  // whole. The settings are replaced together, not one at a time.
  TServerConfigInfo config;
  wire::UnpackServerConfig(in, config);
  // Below a minute clients would be dropped between their pings.
  if (config.ConnectTimeout < 60) config.ConnectTimeout = 60;
  // Receives the raised timeout, not the one sent: a request with 45 stores 60, while 60 or 300
  // pass unchanged.
  C.Configuration().ModifyServer(config);
  // The running host keeps its own interval, so storing the setting would not be enough. The
  // factor turns a setting of 30 into 30000 for the host.
  C.Host().SetDeadSessionInterval(config.DeadSessionInterval * 1000);
}

void GetConfig(TRequestContext& C) {
  TServerConfigInfo config;
  // Read back from the configuration, so a client that sent too short a timeout sees the raised
  // value here.
  C.Configuration().GetServer(config);
  wire::PackServerConfig(C.Reply(), config);
}

void GetLogCount(TRequestContext& C) { C.Reply().PackInt32(GetDataEngine().GetServerLogCount()); }

void GetLogRecord(TRequestContext& C) {
  const std::int32_t number = C.Request().UnpackInt32();
  const TDataLogRecord record = GetDataEngine().GetServerLogRecord(number);
  // The record goes out as one block of raw bytes, with its length given as the 32-bit count that
  // Pack takes.
  C.Reply().Pack(record.Bytes.data(), static_cast<std::int32_t>(record.Bytes.size()));
}

// Name and description are cut to 255 bytes: a name of 300 bytes arrives as its first 255.
void GetServerName(TRequestContext& C) { C.Reply().PackText(C.Host().Settings().Name.substr(0, 255)); }
void GetServerDescription(TRequestContext& C) { C.Reply().PackText(C.Host().Settings().Description.substr(0, 255)); }
// Starting and stopping pack nothing into the reply; a client learns of a failure through a raised
// error, not through a result item.
void StartServer(TRequestContext& C) { C.Host().StartMainServer(); }
void StopServer(TRequestContext& C) { C.Host().StopMainServer(); }
void GetUpTime(TRequestContext& C) { C.Reply().PackInt64(C.Host().GetUpTime()); }
void GetMemoryUsage(TRequestContext& C) { C.Reply().PackDouble(C.Host().GetMemoryUsage()); }
void GetMainPort(TRequestContext& C) { C.Reply().PackInt32(C.Host().MainPort()); }
void GetAdminPort(TRequestContext& C) { C.Reply().PackInt32(C.Host().AdminPort()); }
void GetMainAddress(TRequestContext& C) { C.Reply().PackText(C.Host().Settings().MainAddress); }
void GetAdminAddress(TRequestContext& C) { C.Reply().PackText(C.Host().Settings().AdminAddress); }
void GetSessions(TRequestContext& C) { C.Reply().PackInt32(C.Host().GetServerSessionCount()); }
void GetConnectedSessions(TRequestContext& C) { C.Reply().PackInt32(C.Host().GetServerConnectedSessionCount()); }

void GetSessionInfo(TRequestContext& C) {
  const std::int32_t number = C.Request().UnpackInt32();
  TServerSessionInfo info;
  // An unknown number is no error here, unlike an unknown user or database. Sessions come and go
  // while a client walks through the list, so the result is sent as an item.
  const bool found = C.Host().GetServerSessionInfo(number, info);
  wire::TWireFrame& out = C.Reply();
  // The client must read this flag first: if it is false, the reply ends here and none of the
  // items below follow.
  out.PackBool(found);
  if (!found) return;
  // The id crosses the wire as a signed 32-bit number; DisconnectSession and RemoveSession cast it
  // back.
  out.PackInt32(static_cast<std::int32_t>(info.SessionID));
  out.PackDouble(info.CreatedOn);
  out.PackDouble(info.LastConnectedOn);
  out.PackText(info.UserName.substr(0, 255));
  out.PackText(info.UserAddress.substr(0, 255));
  out.PackBool(info.Encrypted);
  out.PackText(info.LastUserAddress.substr(0, 255));
}

void DisconnectSession(TRequestContext& C) {
  // Undoes the signed form used on the wire: id 3000000000 is sent as -1294967296 and becomes
  // 3000000000 again here.
  const auto id = static_cast<std::uint32_t>(C.Request().UnpackInt32());
  C.Reply().PackBool(C.Host().DisconnectServerSession(id));
}

void RemoveSession(TRequestContext& C) {
  const auto id = static_cast<std::uint32_t>(C.Request().UnpackInt32());
  // As with disconnecting, the outcome is sent as a flag, so an id that is already gone does not
  // raise.
  C.Reply().PackBool(C.Host().RemoveServerSession(id));
}

// Both times are sent as doubles. This one is taken directly from the engine, the UTC time from
// the host.
void GetDateTime(TRequestContext& C) { C.Reply().PackDouble(NowAsDateTime()); }
void GetUTCDateTime(TRequestContext& C) { C.Reply().PackDouble(C.Host().GetUTCDateTime()); }

}  // namespace

// Ties each request code to its handler; a new handler is unreachable until it has a line here.
// The handlers do not ask whether the caller is an administrator, so that must be settled before a
// request is dispatched to them.
void RegisterAdminRequests(TRequestRegistry& R) {
  using namespace wire;
  R.Register(REQUEST_GETUSERNAMES, GetUserNames);
  R.Register(REQUEST_ADDUSER, AddUser);
  R.Register(REQUEST_MODIFYUSER, ModifyUser);
  R.Register(REQUEST_DELETEUSER, DeleteUser);
  R.Register(REQUEST_GETUSER, GetUser);
  R.Register(REQUEST_GETDBNAMES, GetDatabaseNames);
  R.Register(REQUEST_GETPROCNAMES, GetProcedureNames);
  R.Register(REQUEST_ADDDB, AddDatabase);
  R.Register(REQUEST_MODIFYDB, ModifyDatabase);
  R.Register(REQUEST_DELETEDB, DeleteDatabase);
  R.Register(REQUEST_GETDB, GetDatabase);
  // The codes go in the order names, add, modify, delete, get. All are 16-bit numbers, so a
  // swapped pair would compile and run the wrong handler.
  RegisterGrants(R, kDatabaseGrants, REQUEST_GETDBUSERNAMES, REQUEST_ADDDBUSER, REQUEST_MODIFYDBUSER,
                 REQUEST_DELETEDBUSER, REQUEST_GETDBUSER);
  R.Register(REQUEST_ADDPROC, AddProcedure);
  R.Register(REQUEST_MODIFYPROC, ModifyProcedure);
  R.Register(REQUEST_DELETEPROC, DeleteProcedure);
  R.Register(REQUEST_GETPROC, GetProcedure);
  // The same five handlers as for databases, under other codes and with the procedure table, hence
  // with the procedure error codes.
  RegisterGrants(R, kProcedureGrants, REQUEST_GETPROCUSERNAMES, REQUEST_ADDPROCUSER, REQUEST_MODIFYPROCUSER,
                 REQUEST_DELETEPROCUSER, REQUEST_GETPROCUSER);
  R.Register(REQUEST_GETEVENTNAMES, GetEventNames);
  R.Register(REQUEST_ADDEVENT, AddEvent);
  R.Register(REQUEST_MODIFYEVENT, ModifyEvent);
  R.Register(REQUEST_DELETEEVENT, DeleteEvent);
  R.Register(REQUEST_GETEVENT, GetEvent);
  R.Register(REQUEST_MODIFYCONFIG, ModifyConfig);
  R.Register(REQUEST_GETCONFIG, GetConfig);
  R.Register(REQUEST_GETLOGCOUNT, GetLogCount);
  R.Register(REQUEST_GETLOGRECORD, GetLogRecord);
  R.Register(REQUEST_GETSERVERNAME, GetServerName);
  R.Register(REQUEST_GETSERVERDESC, GetServerDescription);
  R.Register(REQUEST_STARTSERVER, StartServer);
  R.Register(REQUEST_STOPSERVER, StopServer);
  R.Register(REQUEST_GETUPTIME, GetUpTime);
  R.Register(REQUEST_GETMEMORYUSAGE, GetMemoryUsage);
  R.Register(REQUEST_GETMAINPORT, GetMainPort);
  R.Register(REQUEST_GETADMINPORT, GetAdminPort);
  R.Register(REQUEST_GETMAINADDRESS, GetMainAddress);
  R.Register(REQUEST_GETADMINADDRESS, GetAdminAddress);
  R.Register(REQUEST_GETSESSIONS, GetSessions);
  R.Register(REQUEST_GETCONNECTEDSESSIONS, GetConnectedSessions);
  R.Register(REQUEST_GETSESSIONINFO, GetSessionInfo);
  R.Register(REQUEST_DISCONNECTSESSION, DisconnectSession);
  R.Register(REQUEST_REMOVESESSION, RemoveSession);
  R.Register(REQUEST_GETDATETIME, GetDateTime);
  R.Register(REQUEST_GETUTCDATETIME, GetUTCDateTime);
}

}  // namespace rovida::server
