// The server administration requests of a remote session: each one is a
// single request under the session's request lock, its items packed and
// its reply read in the order the server uses.
#include <unistd.h>

#include <cstdio>

#include "engine/client/remote/remote_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/wire/admin_items.h"
#include "engine/wire/request_codes.h"

namespace rovida::remote {

namespace {

// A request whose only reply item, if any, is read by Read.
template <class Pack, class Read>
void Exchange(TRemoteSession& S, std::uint16_t Code, Pack&& PackItems, Read&& ReadItems) {
  TRemoteRequest request(S, Code);
  PackItems(request.Out());
  request.SendReceive();
  ReadItems(request.In());
}

void Simple(TRemoteSession& S, std::uint16_t Code, std::initializer_list<std::string> Texts) {
  Exchange(
      S, Code, [&](wire::TWireFrame& o) { for (const auto& t : Texts) o.PackText(t); }, [](wire::TWireFrame&) {});
}

void NameList(TRemoteSession& S, std::uint16_t Code, std::initializer_list<std::string> Texts, TStringList& List) {
  List.Clear();
  Exchange(
      S, Code, [&](wire::TWireFrame& o) { for (const auto& t : Texts) o.PackText(t); },
      [&](wire::TWireFrame& in) { wire::UnpackNameList(in, List); });
}

std::int32_t Int32Of(TRemoteSession& S, std::uint16_t Code) {
  std::int32_t value = 0;
  Exchange(S, Code, [](wire::TWireFrame&) {}, [&](wire::TWireFrame& in) { value = in.UnpackInt32(); });
  return value;
}

std::string TextOf(TRemoteSession& S, std::uint16_t Code) {
  std::string value;
  Exchange(S, Code, [](wire::TWireFrame&) {}, [&](wire::TWireFrame& in) { value = in.UnpackText(); });
  return value;
}

double DoubleOf(TRemoteSession& S, std::uint16_t Code) {
  double value = 0;
  Exchange(S, Code, [](wire::TWireFrame&) {}, [&](wire::TWireFrame& in) { value = in.UnpackDouble(); });
  return value;
}

void UnpackFixed(wire::TWireFrame& In, std::uint8_t* Data, std::int32_t Size) {
  if (In.Unpack(Data, Size) != Size) RaiseError(ROVIDA_UNCOMPRESS);
}

void SendUser(TRemoteSession& S, std::uint16_t Code, const std::string& UserName, const std::string& UserPassword,
              const std::string& UserDescription, bool IsAdministrator, std::int32_t MaxConnections) {
  Exchange(
      S, Code,
      [&](wire::TWireFrame& o) {
        o.PackText(UserName);
        o.PackText(UserPassword);
        o.PackText(UserDescription);
        o.PackBool(IsAdministrator);
        if (S.RemoteEngineVersion() >= wire::kVersionLineColumn) o.PackInt16(static_cast<std::uint16_t>(MaxConnections));
      },
      [](wire::TWireFrame&) {});
}

// A database's or procedure's user and rights.
void SendRights(TRemoteSession& S, std::uint16_t Code, const std::string& Name, const std::string& User,
                std::int32_t Rights) {
  Exchange(
      S, Code,
      [&](wire::TWireFrame& o) {
        o.PackText(Name);
        o.PackText(User);
        o.PackInt32(Rights);
      },
      [](wire::TWireFrame&) {});
}

std::int32_t RightsOf(TRemoteSession& S, std::uint16_t Code, const std::string& Name, const std::string& User) {
  std::int32_t rights = 0;
  Exchange(
      S, Code,
      [&](wire::TWireFrame& o) {
        o.PackText(Name);
        o.PackText(User);
      },
      [&](wire::TWireFrame& in) { rights = in.UnpackInt32(); });
  return rights;
}

}  // namespace

// --- users -------------------------------------------------------------------------------

void TRemoteSession::GetRemoteUserNames(TStringList& List) { NameList(*this, wire::REQUEST_GETUSERNAMES, {}, List); }

void TRemoteSession::GetRemoteUser(const std::string& UserName, std::string& UserPassword,
                                   std::string& UserDescription, bool& IsAdministrator,
                                   std::int32_t& MaxConnections) {
  Exchange(
      *this, wire::REQUEST_GETUSER, [&](wire::TWireFrame& o) { o.PackText(UserName); },
      [&](wire::TWireFrame& in) {
        UserPassword = in.UnpackText();
        UserDescription = in.UnpackText();
        IsAdministrator = in.UnpackBool();
        MaxConnections = FRemoteEngineVersion >= wire::kVersionLineColumn ? in.UnpackInt16() : 100;
      });
}

void TRemoteSession::AddRemoteUser(const std::string& UserName, const std::string& UserPassword,
                                   const std::string& UserDescription, bool IsAdministrator,
                                   std::int32_t MaxConnections) {
  SendUser(*this, wire::REQUEST_ADDUSER, UserName, UserPassword, UserDescription, IsAdministrator, MaxConnections);
}

void TRemoteSession::ModifyRemoteUser(const std::string& UserName, const std::string& UserPassword,
                                      const std::string& UserDescription, bool IsAdministrator,
                                      std::int32_t MaxConnections) {
  SendUser(*this, wire::REQUEST_MODIFYUSER, UserName, UserPassword, UserDescription, IsAdministrator,
           MaxConnections);
}

void TRemoteSession::ModifyRemoteUserPassword(const std::string& UserName, const std::string& UserPassword,
                                              const std::string& OldPassword) {
  Simple(*this, wire::REQUEST_CHANGEOWNPASSWORD, {UserName, UserPassword, OldPassword});
}

void TRemoteSession::DeleteRemoteUser(const std::string& UserName) {
  Simple(*this, wire::REQUEST_DELETEUSER, {UserName});
}

// --- databases -------------------------------------------------------------------------------

void TRemoteSession::GetRemoteDatabaseNames(TStringList& List) {
  NameList(*this, wire::REQUEST_GETDBNAMES, {}, List);
}

void TRemoteSession::GetRemoteDatabase(const std::string& DatabaseName, std::string& DatabaseDescription,
                                       std::string& ServerPath) {
  Exchange(
      *this, wire::REQUEST_GETDB, [&](wire::TWireFrame& o) { o.PackText(DatabaseName); },
      [&](wire::TWireFrame& in) {
        DatabaseDescription = in.UnpackText();
        ServerPath = in.UnpackText();
      });
}

void TRemoteSession::AddRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                       const std::string& ServerPath) {
  Simple(*this, wire::REQUEST_ADDDB, {DatabaseName, DatabaseDescription, ServerPath});
}

void TRemoteSession::ModifyRemoteDatabase(const std::string& DatabaseName, const std::string& DatabaseDescription,
                                          const std::string& ServerPath) {
  Simple(*this, wire::REQUEST_MODIFYDB, {DatabaseName, DatabaseDescription, ServerPath});
}

void TRemoteSession::DeleteRemoteDatabase(const std::string& DatabaseName) {
  Simple(*this, wire::REQUEST_DELETEDB, {DatabaseName});
}

void TRemoteSession::GetRemoteDatabaseUserNames(const std::string& DatabaseName, TStringList& List) {
  NameList(*this, wire::REQUEST_GETDBUSERNAMES, {DatabaseName}, List);
}

void TRemoteSession::GetRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                            std::int32_t& UserRights) {
  UserRights = RightsOf(*this, wire::REQUEST_GETDBUSER, DatabaseName, AuthorizedUser);
}

void TRemoteSession::AddRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                            std::int32_t RightsToAssign) {
  SendRights(*this, wire::REQUEST_ADDDBUSER, DatabaseName, AuthorizedUser, RightsToAssign);
}

void TRemoteSession::ModifyRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                               std::int32_t RightsToAssign) {
  SendRights(*this, wire::REQUEST_MODIFYDBUSER, DatabaseName, AuthorizedUser, RightsToAssign);
}

void TRemoteSession::DeleteRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser) {
  Simple(*this, wire::REQUEST_DELETEDBUSER, {DatabaseName, AuthorizedUser});
}

// --- procedures --------------------------------------------------------------------------------

void TRemoteSession::GetRemoteProcedureNames(TStringList& List) {
  NameList(*this, wire::REQUEST_GETPROCNAMES, {}, List);
}

void TRemoteSession::GetRemoteProcedure(const std::string& ProcedureName, std::string& ProcedureDescription) {
  Exchange(
      *this, wire::REQUEST_GETPROC, [&](wire::TWireFrame& o) { o.PackText(ProcedureName); },
      [&](wire::TWireFrame& in) { ProcedureDescription = in.UnpackText(); });
}

void TRemoteSession::AddRemoteProcedure(const std::string& ProcedureName, const std::string& ProcedureDescription) {
  Simple(*this, wire::REQUEST_ADDPROC, {ProcedureName, ProcedureDescription});
}

void TRemoteSession::ModifyRemoteProcedure(const std::string& ProcedureName,
                                           const std::string& ProcedureDescription) {
  Simple(*this, wire::REQUEST_MODIFYPROC, {ProcedureName, ProcedureDescription});
}

void TRemoteSession::DeleteRemoteProcedure(const std::string& ProcedureName) {
  Simple(*this, wire::REQUEST_DELETEPROC, {ProcedureName});
}

void TRemoteSession::GetRemoteProcedureUserNames(const std::string& ProcedureName, TStringList& List) {
  NameList(*this, wire::REQUEST_GETPROCUSERNAMES, {ProcedureName}, List);
}

void TRemoteSession::GetRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                             std::int32_t& UserRights) {
  UserRights = RightsOf(*this, wire::REQUEST_GETPROCUSER, ProcedureName, AuthorizedUser);
}

void TRemoteSession::AddRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                             std::int32_t RightsToAssign) {
  SendRights(*this, wire::REQUEST_ADDPROCUSER, ProcedureName, AuthorizedUser, RightsToAssign);
}

void TRemoteSession::ModifyRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                                std::int32_t RightsToAssign) {
  SendRights(*this, wire::REQUEST_MODIFYPROCUSER, ProcedureName, AuthorizedUser, RightsToAssign);
}

void TRemoteSession::DeleteRemoteProcedureUser(const std::string& ProcedureName,
                                               const std::string& AuthorizedUser) {
  Simple(*this, wire::REQUEST_DELETEPROCUSER, {ProcedureName, AuthorizedUser});
}

// --- scheduled events ------------------------------------------------------------------------------

void TRemoteSession::GetRemoteEventNames(TStringList& List) {
  NameList(*this, wire::REQUEST_GETEVENTNAMES, {}, List);
}

void TRemoteSession::GetRemoteEvent(const std::string& EventName, TServerEventInfo& E) {
  Exchange(
      *this, wire::REQUEST_GETEVENT, [&](wire::TWireFrame& o) { o.PackText(EventName); },
      [&](wire::TWireFrame& in) {
        E = wire::UnpackEventSchedule(in);
        E.EventLastRun = in.UnpackDouble();
      });
}

void TRemoteSession::AddRemoteEvent(const std::string& EventName, const TServerEventInfo& Event) {
  Exchange(
      *this, wire::REQUEST_ADDEVENT, [&](wire::TWireFrame& o) {
        o.PackText(EventName);
        wire::PackEventSchedule(o, Event);
      },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::ModifyRemoteEvent(const std::string& EventName, const TServerEventInfo& Event) {
  Exchange(
      *this, wire::REQUEST_MODIFYEVENT, [&](wire::TWireFrame& o) {
        o.PackText(EventName);
        wire::PackEventSchedule(o, Event);
      },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::DeleteRemoteEvent(const std::string& EventName) {
  Simple(*this, wire::REQUEST_DELETEEVENT, {EventName});
}

// --- settings, log, server and sessions -----------------------------------------------------------

void TRemoteSession::GetRemoteConfig(TServerConfigInfo& Config) {
  Config.AuthorizedAddresses.Clear();
  Config.BlockedAddresses.Clear();
  Exchange(
      *this, wire::REQUEST_GETCONFIG, [](wire::TWireFrame&) {},
      [&](wire::TWireFrame& in) { wire::UnpackServerConfig(in, Config); });
}

void TRemoteSession::ModifyRemoteConfig(const TServerConfigInfo& Config) {
  Exchange(
      *this, wire::REQUEST_MODIFYCONFIG, [&](wire::TWireFrame& o) { wire::PackServerConfig(o, Config); },
      [](wire::TWireFrame&) {});
}

std::int32_t TRemoteSession::GetRemoteLogCount() { return Int32Of(*this, wire::REQUEST_GETLOGCOUNT); }

TDataLogRecord TRemoteSession::GetRemoteLogRecord(std::int32_t Number) {
  TDataLogRecord record;
  Exchange(
      *this, wire::REQUEST_GETLOGRECORD, [&](wire::TWireFrame& o) { o.PackInt32(Number); },
      [&](wire::TWireFrame& in) {
        UnpackFixed(in, record.Bytes.data(), static_cast<std::int32_t>(record.Bytes.size()));
      });
  return record;
}

void TRemoteSession::StartRemoteServer() { Simple(*this, wire::REQUEST_STARTSERVER, {}); }
void TRemoteSession::StopRemoteServer() { Simple(*this, wire::REQUEST_STOPSERVER, {}); }
double TRemoteSession::GetRemoteDateTime() { return DoubleOf(*this, wire::REQUEST_GETDATETIME); }
double TRemoteSession::GetRemoteUTCDateTime() { return DoubleOf(*this, wire::REQUEST_GETUTCDATETIME); }
double TRemoteSession::GetRemoteMemoryUsage() { return DoubleOf(*this, wire::REQUEST_GETMEMORYUSAGE); }
std::string TRemoteSession::GetRemoteServerName() { return TextOf(*this, wire::REQUEST_GETSERVERNAME); }
std::string TRemoteSession::GetRemoteServerDescription() { return TextOf(*this, wire::REQUEST_GETSERVERDESC); }
std::string TRemoteSession::GetRemoteMainAddress() { return TextOf(*this, wire::REQUEST_GETMAINADDRESS); }
std::int32_t TRemoteSession::GetRemoteMainPort() { return Int32Of(*this, wire::REQUEST_GETMAINPORT); }
std::int32_t TRemoteSession::GetRemoteMainThreadCacheSize() {
  return Int32Of(*this, wire::REQUEST_GETMAINTHREADCACHESIZE);
}
std::string TRemoteSession::GetRemoteAdminAddress() { return TextOf(*this, wire::REQUEST_GETADMINADDRESS); }
std::int32_t TRemoteSession::GetRemoteAdminPort() { return Int32Of(*this, wire::REQUEST_GETADMINPORT); }
std::int32_t TRemoteSession::GetRemoteAdminThreadCacheSize() {
  return Int32Of(*this, wire::REQUEST_GETADMINTHREADCACHESIZE);
}
std::int32_t TRemoteSession::GetRemoteSessionCount() { return Int32Of(*this, wire::REQUEST_GETSESSIONS); }
std::int32_t TRemoteSession::GetRemoteConnectedSessionCount() {
  return Int32Of(*this, wire::REQUEST_GETCONNECTEDSESSIONS);
}

std::int64_t TRemoteSession::GetRemoteUpTime() {
  std::int64_t value = 0;
  Exchange(
      *this, wire::REQUEST_GETUPTIME, [](wire::TWireFrame&) {},
      [&](wire::TWireFrame& in) { value = static_cast<std::int64_t>(in.UnpackInt64()); });
  return value;
}

bool TRemoteSession::GetRemoteSessionInfo(std::int32_t SessionNum, TServerSessionInfo& Info) {
  bool found = false;
  Exchange(
      *this, wire::REQUEST_GETSESSIONINFO, [&](wire::TWireFrame& o) { o.PackInt32(SessionNum); },
      [&](wire::TWireFrame& in) {
        found = in.UnpackBool();
        if (!found) return;
        Info.SessionID = static_cast<std::uint32_t>(in.UnpackInt32());
        Info.CreatedOn = in.UnpackDouble();
        Info.LastConnectedOn = in.UnpackDouble();
        Info.UserName = in.UnpackText();
        Info.UserAddress = in.UnpackText();
        Info.Encrypted = in.UnpackBool();
        Info.LastUserAddress = in.UnpackText();
      });
  return found;
}

bool TRemoteSession::DisconnectRemoteSession(std::uint32_t SessionID) {
  bool done = false;
  Exchange(
      *this, wire::REQUEST_DISCONNECTSESSION, [&](wire::TWireFrame& o) { o.PackInt32(static_cast<std::int32_t>(SessionID)); },
      [&](wire::TWireFrame& in) { done = in.UnpackBool(); });
  return done;
}

bool TRemoteSession::RemoveRemoteSession(std::uint32_t SessionID) {
  bool done = false;
  Exchange(
      *this, wire::REQUEST_REMOVESESSION, [&](wire::TWireFrame& o) { o.PackInt32(static_cast<std::int32_t>(SessionID)); },
      [&](wire::TWireFrame& in) { done = in.UnpackBool(); });
  return done;
}

void TRemoteSession::RemoveAllRemoteMemoryTables() {
  // Servers before 4.20 do not know the request.
  if (FRemoteEngineVersion < 42000) return;
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  Simple(*this, wire::REQUEST_DELALLMEMTABLES, {std::string(name).substr(0, 15)});
}

std::string TRemoteSession::GetRemoteEngineVersion() const {
  // The version with "." and two decimals, e.g. 42900 -> "4.29".
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld Build %d", static_cast<long long>(FRemoteEngineVersion / 10000),
                static_cast<long long>((FRemoteEngineVersion % 10000) / 100), FRemoteEngineBuildNumber);
  return text;
}

}  // namespace rovida::remote
