// The table maintenance of a remote engine session: a closed table's
// operations run on a cursor of their own, freed again; an open table's
// on the session's cursor of it, whose state the reply carries.
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_session_calls.h"
#include "engine/client/remotedata/remote_table_maintenance.h"

namespace rovida {

namespace {

// The alteration request takes the structure as the client packs it.
TRemoteTableStructure RemoteStructureOf(const TTableStructure& Structure) {
  TRemoteTableStructure remote;
  static_cast<TTableStructure&>(remote) = Structure;
  return remote;
}

}  // namespace

void TRemoteSessionCalls::CreateTable(std::int32_t DatabaseHandle, const std::string& Table,
                                      const TTableStructure& Structure, bool Overwrite) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  cursor.CreateTable(Table, Structure, Overwrite);
}

void TRemoteSessionCalls::AlterTable(std::int32_t DatabaseHandle, const std::string& Table,
                                     const TTableStructure& Structure, const TAlterOptions& Options,
                                     const TRemoteMaintenanceEvents& Events) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  RemoteAlterTable(cursor, Table, RemoteStructureOf(Structure), Options, Events);
}

void TRemoteSessionCalls::DeleteTable(std::int32_t DatabaseHandle, const std::string& Table) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  RemoteDeleteTable(cursor, Table);
}

void TRemoteSessionCalls::RenameTable(std::int32_t DatabaseHandle, const std::string& Table,
                                      const std::string& NewName) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  RemoteRenameTable(cursor, Table, NewName);
}

bool TRemoteSessionCalls::RepairTable(std::int32_t DatabaseHandle, const std::string& Table,
                                      const TRepairOptions& Options, const TRemoteMaintenanceEvents& Events) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  return RemoteRepairTable(cursor, Table, Options, Events);
}

void TRemoteSessionCalls::UpgradeTable(std::int32_t DatabaseHandle, const std::string& Table,
                                       const TRemoteMaintenanceEvents& Events) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  RemoteUpgradeTable(cursor, Table, Events);
}

void TRemoteSessionCalls::OptimizeTable(std::int32_t DatabaseHandle, const std::string& Table,
                                        const std::string& IndexName, bool SuppressBackups,
                                        const TRemoteMaintenanceEvents& Events) {
  TRemoteCursor cursor(Database(DatabaseHandle), FChannel);
  RemoteOptimizeTable(cursor, Table, IndexName, SuppressBackups, Events);
}

void TRemoteSessionCalls::EmptyTable(std::int32_t Handle) { RemoteEmptyTable(Cursor(Handle)); }

void TRemoteSessionCalls::CopyTable(std::int32_t Handle, const std::string& DatabaseName, const std::string& Table,
                                    bool CopyIndexes, const TRemoteMaintenanceEvents& Events) {
  RemoteCopyTable(Cursor(Handle), DatabaseName, Table, CopyIndexes, Events);
}

void TRemoteSessionCalls::AddIndex(std::int32_t Handle, const TIndexDefinition& Definition, bool Primary,
                                   const TRemoteMaintenanceEvents& Events) {
  RemoteAddIndex(Cursor(Handle), Definition, Primary, Events);
  Redescribe(Handle);
}

void TRemoteSessionCalls::DeleteIndex(std::int32_t Handle, const std::string& IndexName) {
  RemoteDeleteIndex(Cursor(Handle), IndexName);
  Redescribe(Handle);
}

void TRemoteSessionCalls::DeleteAllIndexes(std::int32_t Handle) {
  RemoteDeleteAllIndexes(Cursor(Handle));
  Redescribe(Handle);
}

std::vector<std::uint8_t> TRemoteSessionCalls::SaveToStream(std::int32_t Handle, std::uint8_t Mode) {
  return RemoteSaveToStream(Cursor(Handle), Mode);
}

void TRemoteSessionCalls::LoadFromStream(std::int32_t Handle, const std::vector<std::uint8_t>& Stream,
                                         std::uint8_t Mode) {
  RemoteLoadFromStream(Cursor(Handle), Stream, Mode);
}

}  // namespace rovida
