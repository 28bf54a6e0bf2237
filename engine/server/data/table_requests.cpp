// Creating a table through a remote cursor: the definitions travel as the
// engine stores them and the engine checks them as for a local create.
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/data/table_structure_items.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

void CreateTable(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  Scope.CheckRight(cursor.DataDirectory(), drCreate);
  cursor.SetTableName(In.UnpackText());
  cursor.SetTemporary(In.UnpackBool());
  TTableStructure structure;
  ReadTableHeader(In, structure);
  const bool overwrite = In.UnpackBool();
  ReadTableDefinitions(In, structure);
  cursor.SetExclusive(true);
  cursor.SetReadOnly(false);
  cursor.CreateTable(structure.LocaleID, structure.UserMajorVersion, structure.UserMinorVersion, structure.Encrypted,
                     structure.Password, structure.Description, structure.IndexPageSize, structure.BlobBlockSize,
                     structure.LastAutoIncID, structure.StopWordList(), structure.SpaceChars, structure.IncludeChars,
                     overwrite, structure.FieldCount(), structure.Fields,
                     structure.IndexCount, structure.Indexes, false);
}

}  // namespace

bool HandleTableRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame&) {
  if (Code != wire::REQUEST_CREATETABLE) return false;
  CreateTable(Scope, In);
  return true;
}

}  // namespace rovida
