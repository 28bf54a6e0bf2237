// The server administration requests of a remote session: each one is a
// single request under the session's request lock, its items packed and
// its reply read in the order the server uses.
#include <cstdio>

#include "engine/client/remote/remote_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/wire/request_codes.h"

namespace rovida::remote {

namespace {

void ReadList(wire::TWireFrame& In, TStringList& List) {
  const std::int32_t count = In.UnpackInt32();
  for (std::int32_t i = 0; i < count; ++i) List.Add(In.UnpackText());
}

void PackList(wire::TWireFrame& Out, const TStringList& List) {
  Out.PackInt32(List.Count());
  for (int i = 0; i < List.Count(); ++i) Out.PackText(List.Strings(i));
}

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
      [&](wire::TWireFrame& in) { ReadList(in, List); });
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

void PackEvent(wire::TWireFrame& Out, const std::string& Name, const TServerEventInfo& E) {
  Out.PackText(Name);
  Out.PackText(E.EventDescription);
  Out.PackByte(E.EventRunType);
  Out.PackDouble(E.EventStartDate);
  Out.PackDouble(E.EventEndDate);
  Out.PackDouble(E.EventStartTime);
  Out.PackDouble(E.EventEndTime);
  Out.PackInt16(E.EventInterval);
  std::uint8_t days[7];
  for (std::size_t i = 0; i < 7; ++i) days[i] = E.EventDays[i] ? 1 : 0;
  Out.Pack(days, 7);
  Out.PackByte(E.EventDayOfMonth);
  Out.PackByte(E.EventDayOfWeek);
  std::uint8_t months[12];
  for (std::size_t i = 0; i < 12; ++i) months[i] = E.EventMonths[i] ? 1 : 0;
  Out.Pack(months, 12);
}

void UnpackFixed(wire::TWireFrame& In, std::uint8_t* Data, std::int32_t Size) {
  if (In.Unpack(Data, Size) != Size) RaiseError(ROVIDA_UNCOMPRESS);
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
  Exchange(
      *this, wire::REQUEST_ADDUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(UserName);
        o.PackText(UserPassword);
        o.PackText(UserDescription);
        o.PackBool(IsAdministrator);
        if (FRemoteEngineVersion >= wire::kVersionLineColumn) o.PackInt16(static_cast<std::uint16_t>(MaxConnections));
      },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::ModifyRemoteUser(const std::string& UserName, const std::string& UserPassword,
                                      const std::string& UserDescription, bool IsAdministrator,
                                      std::int32_t MaxConnections) {
  Exchange(
      *this, wire::REQUEST_MODIFYUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(UserName);
        o.PackText(UserPassword);
        o.PackText(UserDescription);
        o.PackBool(IsAdministrator);
        if (FRemoteEngineVersion >= wire::kVersionLineColumn) o.PackInt16(static_cast<std::uint16_t>(MaxConnections));
      },
      [](wire::TWireFrame&) {});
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
  Exchange(
      *this, wire::REQUEST_GETDBUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(DatabaseName);
        o.PackText(AuthorizedUser);
      },
      [&](wire::TWireFrame& in) { UserRights = in.UnpackInt32(); });
}

void TRemoteSession::AddRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                           std::int32_t RightsToAssign) {
  Exchange(
      *this, wire::REQUEST_ADDDBUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(DatabaseName);
        o.PackText(AuthorizedUser);
        o.PackInt32(RightsToAssign);
      },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::ModifyRemoteDatabaseUser(const std::string& DatabaseName, const std::string& AuthorizedUser,
                                              std::int32_t RightsToAssign) {
  Exchange(
      *this, wire::REQUEST_MODIFYDBUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(DatabaseName);
        o.PackText(AuthorizedUser);
        o.PackInt32(RightsToAssign);
      },
      [](wire::TWireFrame&) {});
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
  Exchange(
      *this, wire::REQUEST_GETPROCUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(ProcedureName);
        o.PackText(AuthorizedUser);
      },
      [&](wire::TWireFrame& in) { UserRights = in.UnpackInt32(); });
}

void TRemoteSession::AddRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                            std::int32_t RightsToAssign) {
  Exchange(
      *this, wire::REQUEST_ADDPROCUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(ProcedureName);
        o.PackText(AuthorizedUser);
        o.PackInt32(RightsToAssign);
      },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::ModifyRemoteProcedureUser(const std::string& ProcedureName, const std::string& AuthorizedUser,
                                               std::int32_t RightsToAssign) {
  Exchange(
      *this, wire::REQUEST_MODIFYPROCUSER,
      [&](wire::TWireFrame& o) {
        o.PackText(ProcedureName);
        o.PackText(AuthorizedUser);
        o.PackInt32(RightsToAssign);
      },
      [](wire::TWireFrame&) {});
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
        E.EventDescription = in.UnpackText();
        E.EventRunType = in.UnpackByte();
        E.EventStartDate = in.UnpackDouble();
        E.EventEndDate = in.UnpackDouble();
        E.EventStartTime = in.UnpackDouble();
        E.EventEndTime = in.UnpackDouble();
        E.EventInterval = in.UnpackInt16();
        std::uint8_t days[7];
        UnpackFixed(in, days, 7);
        for (std::size_t i = 0; i < 7; ++i) E.EventDays[i] = days[i] != 0;
        E.EventDayOfMonth = in.UnpackByte();
        E.EventDayOfWeek = in.UnpackByte();
        std::uint8_t months[12];
        UnpackFixed(in, months, 12);
        for (std::size_t i = 0; i < 12; ++i) E.EventMonths[i] = months[i] != 0;
        E.EventLastRun = in.UnpackDouble();
      });
}

void TRemoteSession::AddRemoteEvent(const std::string& EventName, const TServerEventInfo& Event) {
  Exchange(
      *this, wire::REQUEST_ADDEVENT, [&](wire::TWireFrame& o) { PackEvent(o, EventName, Event); },
      [](wire::TWireFrame&) {});
}

void TRemoteSession::ModifyRemoteEvent(const std::string& EventName, const TServerEventInfo& Event) {
  Exchange(
      *this, wire::REQUEST_MODIFYEVENT, [&](wire::TWireFrame& o) { PackEvent(o, EventName, Event); },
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
      [&](wire::TWireFrame& in) {
        Config.DenyLogins = in.UnpackBool();
        Config.MaxConnections = in.UnpackInt16();
        Config.ConnectTimeout = in.UnpackInt16();
        Config.DeadSessionInterval = in.UnpackInt16();
        Config.DeadSessionExpires = in.UnpackInt16();
        Config.MaxDeadSessions = in.UnpackInt16();
        Config.TempDirectory = in.UnpackText();
        ReadList(in, Config.AuthorizedAddresses);
        ReadList(in, Config.BlockedAddresses);
      });
}

void TRemoteSession::ModifyRemoteConfig(const TServerConfigInfo& Config) {
  Exchange(
      *this, wire::REQUEST_MODIFYCONFIG,
      [&](wire::TWireFrame& o) {
        o.PackBool(Config.DenyLogins);
        o.PackInt16(static_cast<std::uint16_t>(Config.MaxConnections));
        o.PackInt16(static_cast<std::uint16_t>(Config.ConnectTimeout));
        o.PackInt16(static_cast<std::uint16_t>(Config.DeadSessionInterval));
        o.PackInt16(static_cast<std::uint16_t>(Config.DeadSessionExpires));
        o.PackInt16(static_cast<std::uint16_t>(Config.MaxDeadSessions));
        o.PackText(Config.TempDirectory);
        PackList(o, Config.AuthorizedAddresses);
        PackList(o, Config.BlockedAddresses);
      },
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

std::string TRemoteSession::GetRemoteEngineVersion() const {
  // The version with "." and two decimals, e.g. 42900 -> "4.29".
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld Build %d", static_cast<long long>(FRemoteEngineVersion / 10000),
                static_cast<long long>((FRemoteEngineVersion % 10000) / 100), FRemoteEngineBuildNumber);
  return text;
}

}  // namespace rovida::remote
