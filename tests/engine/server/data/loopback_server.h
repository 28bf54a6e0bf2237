// The data requests served in process: a scope with handle tables of its
// own over one engine session, and a channel that hands a client's
// requests straight to the handlers. No sockets, so the tests see the
// requests' items and the engine's answers alone.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/wire/wire_frame.h"

namespace rovida::testing_support {

// One counter numbers directories, cursors and statements alike, so a handle is never valid in two
// tables. With directory 1, cursor 2 and statement 3, Directory(2) finds nothing and raises the
// invalid request error.
class TLoopbackScope : public TDataRequestScope {
 public:
  explicit TLoopbackScope(TDataSession& Session) : FSession(Session) {}
  ~TLoopbackScope() override {
    // Cursors go first and directories last, so no cursor or statement is destroyed after its
    // directory was closed. Within the first two tables the newest handle goes first. A cursor
    // added with Owned false is skipped, as its destruction is left to others.
    for (auto it = FCursors.rbegin(); it != FCursors.rend(); ++it)
      if (it->second.second) it->second.first->Destroy();
    for (auto it = FStatements.rbegin(); it != FStatements.rend(); ++it) it->second->Destroy();
    for (auto& [handle, directory] : FDirectories) FSession.CloseDataDirectory(*directory);
  }

  // Published databases: name to folder, and the rights of the user there.
  std::map<std::string, std::string> Folders;
  // Reported alike for every database name. CheckRight does not read this field but the rights
  // held by the directory itself.
  std::int32_t Rights = kAllDatabaseRights;

  TDataSession& Session() override { return FSession; }
  std::int64_t ClientVersion() const override { return 42900; }
  const std::string& UserName() const override { return FUser; }

  std::int32_t AddDirectory(TDataDirectory& Directory) override {
    // The increment comes before the use, so the first handle is 1 and 0 is never issued.
    FDirectories[++FNext] = &Directory;
    return FNext;
  }
  TDataDirectory& Directory(std::int32_t Handle) override { return *Find(FDirectories, Handle); }
  void RemoveDirectory(std::int32_t Handle) override {
    TDataDirectory* directory = Find(FDirectories, Handle);
    // The entry goes before the close: if closing raises, the destructor will not find the
    // directory and close it again.
    FDirectories.erase(Handle);
    FSession.CloseDataDirectory(*directory);
  }

  std::int32_t AddCursor(TDataCursor& Cursor, bool Owned) override {
    FCursors[++FNext] = {&Cursor, Owned};
    return FNext;
  }
  TDataCursor& Cursor(std::int32_t Handle) override {
    const auto found = FCursors.find(Handle);
    if (found == FCursors.end()) Invalid();
    return *found->second.first;
  }
  void RemoveCursor(std::int32_t Handle) override {
    const auto found = FCursors.find(Handle);
    if (found == FCursors.end()) Invalid();
    // Copied out of the entry, because the erase below invalidates the iterator.
    const auto [cursor, owned] = found->second;
    FCursors.erase(found);
    if (owned) cursor->Destroy();
  }

  std::int32_t AddStatement(TQueryStatement& Statement) override {
    FStatements[++FNext] = &Statement;
    return FNext;
  }
  TQueryStatement& Statement(std::int32_t Handle) override { return *Find(FStatements, Handle); }
  void RemoveStatement(std::int32_t Handle) override {
    TQueryStatement* statement = Find(FStatements, Handle);
    FStatements.erase(Handle);
    statement->Destroy();
  }

  std::string DatabaseFolder(const std::string& Name) override {
    const auto found = Folders.find(Name);
    // An unknown name raises an error and adds no entry to the map.
    if (found == Folders.end()) GetDataEngine().RaiseError(ROVIDA_REMOTENODB);
    return found->second;
  }
  std::int32_t DatabaseRights(const std::string&) override { return Rights; }
  std::vector<std::string> DatabaseNames() override {
    std::vector<std::string> names;
    // The map is ordered by name, so the list comes out sorted.
    for (const auto& [name, folder] : Folders) names.push_back(name);
    return names;
  }
  void CheckRight(TDataDirectory& Directory, TDatabaseRight Right) override {
    // Right is a bit position, not a mask: a value of 3 tests bit 8 of the directory's rights.
    if ((Directory.ServerRights() & (1 << Right)) == 0) GetDataEngine().RaiseError(ROVIDA_REMOTENOTAUTH);
  }

 private:
  [[noreturn]] static void Invalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }
  template <class T>
  static T* Find(const std::map<std::int32_t, T*>& Table, std::int32_t Handle) {
    const auto found = Table.find(Handle);
    if (found == Table.end()) Invalid();
    return found->second;
  }

  // Must outlive the scope, whose destructor still closes directories through it.
  TDataSession& FSession;
  std::string FUser = "tester";
  std::int32_t FNext = 0;
  std::map<std::int32_t, TDataDirectory*> FDirectories;
  std::map<std::int32_t, std::pair<TDataCursor*, bool>> FCursors;
  std::map<std::int32_t, TQueryStatement*> FStatements;
};

class TLoopbackChannel : public TRemoteChannel {
 public:
  explicit TLoopbackChannel(TDataRequestScope& Scope) : FScope(Scope) {}
  wire::TWireFrame Exchange(std::uint16_t Code, const wire::TWireFrame& Request) override {
    wire::TWireFrame in;
    in.LoadItems(Code, Request.PackedItems());
    wire::TWireFrame out;
    out.BeginPack(0);
    // False means no handler took the code. An error raised by a handler is not caught here: it
    // reaches the caller directly and no reply is built.
    if (!HandleDataRequest(Code, FScope, in, out)) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
    wire::TWireFrame reply;
    reply.LoadItems(0, out.PackedItems());
    return reply;
  }

 private:
  // Not owned. Channels made on the same scope share its handles.
  TDataRequestScope& FScope;
};

}  // namespace rovida::testing_support
