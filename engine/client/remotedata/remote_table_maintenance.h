// Table maintenance through a remote cursor: each operation is one request
// that the server runs on its own cursor for the table (alter, verify and
// repair, upgrade, empty, delete, rename, optimise, copy, import and
// export of files in the database's folder on the server, streams,
// indexes), and the header and full-text parameter reports. The server's
// progress, log and data-lost callbacks reach the handlers given.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_callbacks.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/cursor_options.h"
#include "engine/cursor/table_structure.h"

namespace rovida {

class TRemoteCursor;

// The structure of an altered table (engine/cursor/table_structure.h). A
// remote alteration starts from version 1.0 and keeps the table's last
// auto-increment value and its stop words unless they are set.
struct TRemoteTableStructure : TTableStructure {
  TRemoteTableStructure() {
    UserMajorVersion = 1;
    LastAutoIncID = -1;
  }
};

// A delimited text file of the database's folder on the server and the
// columns it holds (on import a definition with field number 0 skips its
// column).
struct TRemoteTransfer {
  std::string FileName;
  char Delimiter = ',';
  std::vector<TFieldDefinition> Fields;
  std::string DateFormat = "yyyy-mm-dd";
  std::string TimeFormat = "hh:mm:ss.zzz ampm";
  char DecimalSeparator = '.';
  bool Headers = false;
};

// On a closed cursor, for the table named.
void RemoteAlterTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteTableStructure& Structure,
                      const TAlterOptions& Options, const TRemoteMaintenanceEvents& Events = {});
bool RemoteRepairTable(TRemoteCursor& Cursor, const std::string& Table, const TRepairOptions& Options,
                       const TRemoteMaintenanceEvents& Events = {});
void RemoteUpgradeTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteMaintenanceEvents& Events = {});
void RemoteDeleteTable(TRemoteCursor& Cursor, const std::string& Table);
void RemoteRenameTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& NewName);
void RemoteOptimizeTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& IndexName,
                         bool SuppressBackups, const TRemoteMaintenanceEvents& Events = {});
struct TRemoteDataHeader {
  TDataHeader Header;
  std::string Description;
};
TRemoteDataHeader RemoteGetDataHeader(TRemoteCursor& Cursor, const std::string& Table);

// On an open cursor.
void RemoteEmptyTable(TRemoteCursor& Cursor);
// Database empty: the cursor's own.
void RemoteCopyTable(TRemoteCursor& Cursor, const std::string& Database, const std::string& Table, bool CopyIndexes,
                     const TRemoteMaintenanceEvents& Events = {});
void RemoteImportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer,
                       const TRemoteMaintenanceEvents& Events = {});
void RemoteExportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer,
                       const TRemoteMaintenanceEvents& Events = {});
std::vector<std::uint8_t> RemoteSaveToStream(TRemoteCursor& Cursor, std::uint8_t Mode,
                                             const TRemoteMaintenanceEvents& Events = {});
void RemoteLoadFromStream(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Stream, std::uint8_t Mode,
                          const TRemoteMaintenanceEvents& Events = {});
void RemoteAddIndex(TRemoteCursor& Cursor, const TIndexDefinition& Definition, bool Primary,
                    const TRemoteMaintenanceEvents& Events = {});
void RemoteDeleteIndex(TRemoteCursor& Cursor, const std::string& IndexName);
void RemoteDeleteAllIndexes(TRemoteCursor& Cursor);
struct TRemoteTextIndexParams {
  std::vector<std::string> StopWords;
  std::string SpaceChars;
  std::string IncludeChars;
};
TRemoteTextIndexParams RemoteTextIndexParams(TRemoteCursor& Cursor);

}  // namespace rovida
