// The data requests of engine/server/data served on the data port: each
// handler reads its items from the request frame and packs its reply items
// into the reply frame; its objects live in the session's handle table.
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/text/string_list.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/database_rights.h"
#include "engine/server/handle_table.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_callbacks.h"
#include "engine/server/server_session.h"
#include "engine/server/server_configuration.h"
#include "engine/server/server_thread.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/wire/wire_frame.h"

namespace rovida::server {

namespace {

// A log line of the engine to the client: sent without waiting for an
// answer (a failed send shows at the next exchange).
void SendLogLine(std::int32_t ClientData, const std::string& Line) {
  if (TServerThread* thread = CallbackThread(ClientData))
    thread->Callback(TCallbackType::ctLog, [&Line](wire::TWireFrame& Items) { Items.PackText(Line); }, {});
}

class TContextScope : public TDataRequestScope {
 public:
  explicit TContextScope(TRequestContext& Context) : C(Context) {}

  TDataSession& Session() override { return C.DataSession(); }
  std::int64_t ClientVersion() const override { return C.ClientVersion(); }
  const std::string& UserName() const override { return C.UserName(); }

  std::int32_t AddDirectory(TDataDirectory& Directory) override {
    TDataSession& session = C.DataSession();
    return Handle(C.Handles().Attach(THandleKind::hkDatabase, Directory,
                                     [&session, &Directory] { session.CloseDataDirectory(Directory); }));
  }
  TDataDirectory& Directory(std::int32_t Handle) override {
    TDataDirectory& directory = C.Get<TDataDirectory>(Id(Handle), THandleKind::hkDatabase);
    FLastDirectory = {Id(Handle), &directory};
    return directory;
  }
  void RemoveDirectory(std::int32_t Handle) override { C.Handles().Remove(THandleKind::hkDatabase, Id(Handle)); }

  // A cursor of the client's depends on its database's handle (the
  // directory's close frees it); a statement's result is forgotten with
  // its statement.
  std::int32_t AddCursor(TDataCursor& Cursor, bool Owned) override {
    std::function<void()> release;
    std::uint32_t parent = 0;
    if (Owned) {
      release = [&Cursor] { Cursor.Destroy(); };
      parent = DirectoryHandleOf(Cursor.DataDirectory());
    }
    return Handle(C.Handles().Attach(THandleKind::hkCursor, Cursor, std::move(release), parent));
  }
  TDataCursor& Cursor(std::int32_t Handle) override { return C.Get<TDataCursor>(Id(Handle), THandleKind::hkCursor); }
  void RemoveCursor(std::int32_t Handle) override { C.Handles().Remove(THandleKind::hkCursor, Id(Handle)); }

  std::int32_t AddStatement(TQueryStatement& Statement) override {
    THandleTable& handles = C.Handles();
    const std::uint32_t parent = DirectoryHandleOf(Statement.DataDirectory());
    // The result's handle goes before the statement frees the result.
    const auto release = [&Statement, &handles] {
      if (TDataCursor* result = Statement.ResultTable();
          result != nullptr && result->RemoteID() != 0) {
        handles.Remove(THandleKind::hkCursor, static_cast<std::uint32_t>(result->RemoteID()));
        result->SetRemoteID(0);
      }
      Statement.Destroy();
    };
    return Handle(handles.Attach(THandleKind::hkStatement, Statement, release, parent));
  }
  TQueryStatement& Statement(std::int32_t Handle) override {
    return C.Get<TQueryStatement>(Id(Handle), THandleKind::hkStatement);
  }
  void RemoveStatement(std::int32_t Handle) override { C.Handles().Remove(THandleKind::hkStatement, Id(Handle)); }

  std::string DatabaseFolder(const std::string& Name) override {
    std::string path;
    C.DataSession().DoGetPath(Name, path);
    return path;
  }
  std::int32_t DatabaseRights(const std::string& Name) override {
    std::int32_t rights = 0;
    C.DataSession().DoGetRights(Name, rights);
    return rights;
  }
  std::vector<std::string> DatabaseNames() override {
    TStringList list;
    C.Configuration().GetDatabaseList(C.UserName(), true, list);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    return names;
  }
  void CheckRight(TDataDirectory& Directory, rovida::TDatabaseRight Right) override {
    C.CheckRight(Directory, Right);
  }
  bool Callback(std::uint16_t Type, const wire::TWireFrame& Items, wire::TWireFrame* Answer) override {
    const auto pack = [&Items](wire::TWireFrame& Out) { Out.PackItems(Items.PackedItems()); };
    std::function<void(wire::TWireFrame&)> read;
    if (Answer != nullptr)
      read = [Answer](wire::TWireFrame& In) { Answer->LoadItems(0, In.RemainingItems()); };
    return C.Thread().Callback(static_cast<TCallbackType>(Type), pack, read);
  }
  void SetClientLog(TDataDirectory& Directory, bool On) override {
    if (On)
      Directory.SetLogCallback(static_cast<std::int32_t>(C.Session().SessionID()), &SendLogLine);
    else
      Directory.SetLogCallback(0, nullptr);
  }

 private:
  // The handle the request named the directory by (a client may hold two
  // of one directory: what it made through one goes when that one closes).
  std::uint32_t DirectoryHandleOf(const TDataDirectory& Directory) const {
    if (FLastDirectory.second == &Directory) return FLastDirectory.first;
    return C.Handles().HandleOf(THandleKind::hkDatabase, &Directory);
  }
  static std::uint32_t Id(std::int32_t Handle) { return static_cast<std::uint32_t>(Handle); }
  static std::int32_t Handle(std::uint32_t Id) { return static_cast<std::int32_t>(Id); }

  TRequestContext& C;
  std::pair<std::uint32_t, const TDataDirectory*> FLastDirectory{0, nullptr};
};

void Serve(std::uint16_t Code, TRequestContext& Context) {
  TContextScope scope(Context);
  HandleDataRequest(Code, scope, Context.Request(), Context.Reply());
}

}  // namespace

void RegisterDataRequests(TRequestRegistry& Registry) {
  for (const std::uint16_t code : DataRequestCodes())
    Registry.Register(code, [code](TRequestContext& Context) { Serve(code, Context); });
}

}  // namespace rovida::server
