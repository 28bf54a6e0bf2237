/*
 * Owns the databases, cursors and statements of one server session in maps keyed by server handle,
 * and forwards database calls to the object a handle names. Opening stores a new object under its
 * handle and closing erases it, which runs the destructor that tells the server. The session's
 * teardown empties the maps in order of dependence.
 */
#include "engine/client/remotedata/remote_session_calls.h"

#include <iterator>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"

namespace rovida {

TRemoteSessionCalls::TRemoteSessionCalls(TRemoteChannel& Channel) : FChannel(Channel) {}

// The maps are sorted by handle, so erasing the last entry each time frees handles 3, 5 and 9 as
// 9, 5, 3.
TRemoteSessionCalls::~TRemoteSessionCalls() {
  // Statements, then cursors before the databases they were opened on,
  // newest first, as the server frees them.
  while (!FStatements.empty()) FStatements.erase(std::prev(FStatements.end()));
  while (!FCursors.empty()) FCursors.erase(std::prev(FCursors.end()));
  while (!FDatabases.empty()) FDatabases.erase(std::prev(FDatabases.end()));
}

TRemoteDatabase& TRemoteSessionCalls::Database(std::int32_t Handle) const {
  const auto found = FDatabases.find(Handle);
  if (found == FDatabases.end()) GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
  return *found->second;
}

std::int32_t TRemoteSessionCalls::OpenDatabase(const std::string& Name, bool KeepTablesOpen, bool& ReadOnly) {
  auto database = std::make_unique<TRemoteDatabase>(FChannel, Name, KeepTablesOpen);
  // Handle and read-only flag are read before the move below empties the pointer.
  const std::int32_t handle = database->Handle();
  ReadOnly = database->ReadOnly();
  FDatabases[handle] = std::move(database);
  return handle;
}

void TRemoteSessionCalls::CloseDatabase(std::int32_t Handle) {
  // Called only for its error: erase alone would silently ignore an unknown handle.
  Database(Handle);
  FDatabases.erase(Handle);
}

std::vector<std::string> TRemoteSessionCalls::TableNames(std::int32_t Handle) { return Database(Handle).TableNames(); }

bool TRemoteSessionCalls::TableExists(std::int32_t Handle, const std::string& Table) {
  return Database(Handle).TableExists(Table);
}

void TRemoteSessionCalls::StartTransaction(std::int32_t Handle, const std::vector<std::string>& Tables) {
  Database(Handle).StartTransaction(Tables);
}

void TRemoteSessionCalls::CommitTransaction(std::int32_t Handle, bool ForceFlush) {
  Database(Handle).CommitTransaction(ForceFlush);
}

void TRemoteSessionCalls::RollbackTransaction(std::int32_t Handle) { Database(Handle).RollbackTransaction(); }

}  // namespace rovida
