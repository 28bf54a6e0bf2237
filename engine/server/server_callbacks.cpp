#include "engine/server/server_callbacks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/server/data_server_host.h"
#include "engine/server/server_session.h"
#include "engine/server/server_thread.h"

namespace rovida::server {

namespace {

struct TEntry {
  TServerSession* Session;
  TDataServerHost* Host;
};

std::mutex gSection;
std::map<std::uint32_t, TEntry>& Entries() {
  static std::map<std::uint32_t, TEntry> entries;
  return entries;
}

bool Find(std::int32_t ClientData, TEntry& Out) {
  std::lock_guard<std::mutex> lock(gSection);
  const auto it = Entries().find(static_cast<std::uint32_t>(ClientData));
  if (it == Entries().end()) return false;
  Out = it->second;
  return true;
}

bool IsMemory(const std::string& Name) {
  static const std::string memory = "MEMORY";
  return Name.size() == memory.size() && std::equal(Name.begin(), Name.end(), memory.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == b;
         });
}

bool PasswordCallback(std::int32_t ClientData) {
  TEntry e{};
  if (!Find(ClientData, e) || e.Session->Thread() == nullptr) return false;
  bool given = false;
  e.Session->Thread()->Callback(TCallbackType::ctPassword, {},
                                [&](wire::TWireFrame& In) { given = In.UnpackBool(); });
  return given;
}

void GetPathCallback(std::int32_t ClientData, const std::string& DatabaseName, std::string& Path, std::int32_t) {
  TEntry e{};
  if (!Find(ClientData, e)) return;
  if (IsMemory(DatabaseName)) {
    Path = e.Session->MemoryFolder();
    return;
  }
  if (!e.Host->ServerConfiguration().CheckForDatabase(e.Session->UserName(), DatabaseName, Path)) {
    ErrorContext context;
    context.remote = e.Host->Name();
    context.database = DatabaseName;
    RaiseError(ROVIDA_REMOTENODB, context);
  }
}

void GetRightsCallback(std::int32_t ClientData, const std::string& DatabaseName, std::int32_t& Rights) {
  TEntry e{};
  if (!Find(ClientData, e)) {
    Rights = 0;
    return;
  }
  Rights = IsMemory(DatabaseName) ? kAllDatabaseRights
                                  : e.Host->ServerConfiguration().GetDatabaseRights(e.Session->UserName(),
                                                                                    DatabaseName);
}

void CheckRightsCallback(std::int32_t ClientData, TDataDirectory& Directory, std::uint8_t Right) {
  TEntry e{};
  if (!Find(ClientData, e)) return;
  CheckRight(e.Session->UserName(), Directory, static_cast<TDatabaseRight>(Right), e.Host->Name());
}

void ProcedureProgressCallback(std::int32_t ClientData, const std::string& Status, std::uint16_t PercentDone,
                               bool& Abort) {
  TEntry e{};
  if (!Find(ClientData, e) || e.Session->Thread() == nullptr) return;
  TServerThread& thread = *e.Session->Thread();
  if (thread.Terminated()) {
    Abort = true;
    return;
  }
  thread.Callback(
      TCallbackType::ctProcedureProgress,
      [&](wire::TWireFrame& Out) {
        Out.PackText(Status);
        Out.PackInt16(PercentDone);
        Out.PackBool(Abort);
      },
      [&](wire::TWireFrame& In) { Abort = In.UnpackBool(); });
}

}  // namespace

void InstallSessionCallbacks(TServerSession& Session, TDataServerHost& Host) {
  {
    std::lock_guard<std::mutex> lock(gSection);
    Entries()[Session.SessionID()] = TEntry{&Session, &Host};
  }
  const auto id = static_cast<std::int32_t>(Session.SessionID());
  TDataSession& data = Session.DataSession();
  data.SetPasswordCallback(id, &PasswordCallback);
  data.SetGetPathCallback(id, &GetPathCallback);
  data.SetGetRightsCallback(id, &GetRightsCallback);
  data.SetCheckRightsCallback(id, &CheckRightsCallback);
  data.SetProcedureProgressCallback(id, &ProcedureProgressCallback);
}

void ForgetCallbackSession(std::uint32_t SessionID) noexcept {
  std::lock_guard<std::mutex> lock(gSection);
  Entries().erase(SessionID);
}

TServerThread* CallbackThread(std::int32_t ClientData) {
  TEntry e{};
  if (!Find(ClientData, e)) return nullptr;
  return e.Session->Thread();
}

}  // namespace rovida::server
