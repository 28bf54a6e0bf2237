// Table maintenance through a remote cursor: alter, repair and verify,
// upgrade, empty, delete, rename, optimise, copy, import and export,
// streams, indexes added and deleted, and the header and full-text
// parameter reports. Each checks its right on the cursor's database, sets
// the cursor up, relays the callbacks the client asked for and runs one
// engine operation. Files and databases a client names stay among the
// published ones.
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/text/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/server/data/client_path.h"
#include "engine/server/data/cursor_state.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/server/data/data_requests.h"
#include "engine/server/data/table_file_extensions.h"
#include "engine/server/data/request_callbacks.h"
#include "engine/server/data/table_structure_items.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

// Clients from this version on send the stream mode and the send-errors
// flag, and the data-lost flag of an index build.
constexpr std::int64_t kVersionStreamModes = 41700;
constexpr std::int64_t kVersionIndexDataLost = 42500;
// Handed to the engine in place of a folder when the target of a copy is in memory.
constexpr const char* kMemoryDatabaseName = "Memory";

// Marked as not returning, so a caller can use it as a guard and go on as if the bad case were
// gone.
[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

// A table name a client sends names a table of the database, never a path.
std::string TableNameItem(wire::TWireFrame& In) {
  std::string name = In.UnpackText();
  // Both kinds of slash are refused whatever the platform, and so are two dots in a row anywhere:
  // "orders" and "orders.old" pass, while "../orders", "a\b" and "a..b" raise.
  if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) RaiseInvalid();
  return name;
}

// An export never writes over a file of the engine's tables (their data,
// index and BLOB files and the backup, temporary and upgrade copies).
bool IsTableFile(const std::string& Path) {
  // Takes its text by value and lowers that copy, leaving the caller's string alone. The cast to
  // unsigned char is needed because std::tolower is undefined for negative values, which a plain
  // char above 127 can have.
  const auto lower = [](std::string Text) {
    for (char& c : Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Text;
  };
  // Path and extension are both lowered, so a name cannot get past the test by its case.
  const std::string path = lower(Path);
  // Empty extensions are skipped because every path ends with the empty string; one such entry
  // would block all exports.
  for (const std::string& extension : TableFileExtensions())
    if (!extension.empty() && path.ends_with(lower(extension))) return true;
  return false;
}

// A 2-byte character item: the character in its low byte.
char CharItem(wire::TWireFrame& In) { return static_cast<char>(In.UnpackInt16() & 0xFF); }

// The cursor of the request's handle, its right checked.
TDataCursor& RightfulCursor(TDataRequestScope& Scope, wire::TWireFrame& In, TDatabaseRight Right) {
  // Reads the handle, so it has to be the first read of a request. The right is checked before the
  // caller unpacks anything else.
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  Scope.CheckRight(cursor.DataDirectory(), Right);
  return cursor;
}

// Operations on the closed table take it for themselves.
void TakeTable(TDataCursor& Cursor, const std::string& Table) {
  // Callers unpack their items before they come here, so a request that fails while being read
  // leaves the cursor's table name and modes as they were.
  Cursor.SetTableName(Table);
  // The operation rewrites or removes the table's files as a whole, hence sole use and write
  // access.
  Cursor.SetExclusive(true);
  Cursor.SetReadOnly(false);
}

// Gathers a whole table structure from the request and hands it to the cursor. There are no reply
// items: a normal return is the success.
void AlterTable(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drAlter);
  const std::string table = TableNameItem(In);
  TTableStructure structure;
  // The structure comes in two parts with the three option flags between them, so the header, the
  // flags and the definitions must be read in just this order.
  ReadTableHeader(In, structure);
  TAlterOptions options;
  options.SuppressBackups = In.UnpackBool();
  options.SendProgress = In.UnpackBool();
  options.SendDataLost = In.UnpackBool();
  ReadTableDefinitions(In, structure);
  TakeTable(cursor, table);
  // The same flags go to the relay and into the options, so the engine is asked only for reports
  // that are passed on to the client.
  RelayCallbacks(cursor, {.Progress = options.SendProgress, .DataLost = options.SendDataLost});
  // The structure is passed as single arguments matched by position, several of them neighbours of
  // like type, such as the major and minor version. Check the order against the cursor's method
  // when changing either.
  cursor.AlterTable(structure.LocaleID, structure.UserMajorVersion, structure.UserMinorVersion, structure.Encrypted,
                    structure.Password, structure.Description, structure.IndexPageSize, structure.BlobBlockSize,
                    structure.LastAutoIncID, structure.StopWordList(), structure.SpaceChars, structure.IncludeChars,
                    options, structure.FieldCount(), structure.Fields,
                    structure.IndexCount, structure.Indexes);
}

// Serves verification as well as repair. The VerifyOnly flag makes the difference, and both need
// the maintenance right.
void RepairTable(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drMaintain);
  const std::string table = TableNameItem(In);
  TRepairOptions options;
  options.VerifyOnly = In.UnpackBool();
  options.FixBlobSignatures = In.UnpackBool();
  options.SendProgress = In.UnpackBool();
  options.SendLog = In.UnpackBool();
  options.ForceIndexRebuild = In.UnpackBool();
  // The table is taken exclusively and for writing even when it is only verified.
  TakeTable(cursor, table);
  // Repair and upgrade relay stepped progress; the other operations here relay the plain kind.
  RelayCallbacks(cursor, {.SteppedProgress = options.SendProgress, .Log = options.SendLog});
  // The engine's own answer goes back as the single reply item, while a raised error becomes the
  // error reply instead.
  Out.PackBool(cursor.RepairTable(options));
}

void UpgradeTable(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drMaintain);
  const std::string table = TableNameItem(In);
  const bool progress = In.UnpackBool();
  const bool log = In.UnpackBool();
  TakeTable(cursor, table);
  // The two flags are used twice, for the relay and as arguments of the upgrade itself.
  RelayCallbacks(cursor, {.SteppedProgress = progress, .Log = log});
  cursor.UpgradeTable(progress, log);
}

void OptimizeTable(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drMaintain);
  const std::string table = TableNameItem(In);
  // Wire order is table, index, then the two flags; the index name is passed on as it came.
  const std::string index = In.UnpackText();
  const bool suppress_backups = In.UnpackBool();
  const bool progress = In.UnpackBool();
  TakeTable(cursor, table);
  RelayCallbacks(cursor, {.Progress = progress});
  cursor.OptimizeTable(index, suppress_backups, progress);
}

// The target of a copy is a published database (empty: the source's own,
// "Memory": the session's in-memory one) where the user may create; the
// engine gets its folder, never a path the client wrote.
std::string TargetFolder(TDataRequestScope& Scope, TDataDirectory& Source, const std::string& Database) {
  // With a source named "Sales", both an empty name and "Sales" give the source's own folder. No
  // right is checked on this path because both callers have already checked the create right on
  // the source.
  if (Database.empty() || Database == Source.Name()) return Source.InMemory() ? kMemoryDatabaseName : Source.Directory();
  // The in-memory database is the session's own, so no published rights apply to it.
  if (IsInMemoryDirectory(Database)) return kMemoryDatabaseName;
  const std::string folder = Scope.DatabaseFolder(Database);
  // The target is known only by name and may have no open directory to give to CheckRight, so its
  // rights are looked up and tested directly.
  if (!HasRight(Scope.DatabaseRights(Database), drCreate)) GetDataEngine().RaiseError(ROVIDA_REMOTENOTAUTH);
  return folder;
}

// Works on the cursor as the client has it, without TakeTable: the table name in this request is
// that of the copy, not of the source.
void CopyTable(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drCreate);
  const std::string database = In.UnpackText();
  const std::string table = TableNameItem(In);
  const bool copy_indexes = In.UnpackBool();
  const bool progress = In.UnpackBool();
  // Resolved before the relay is set and the copy starts, so a refused target costs nothing.
  const std::string folder = TargetFolder(Scope, cursor.DataDirectory(), database);
  RelayCallbacks(cursor, {.Progress = progress});
  cursor.CopyTable(folder, table, copy_indexes, progress);
  // Packed after the operation, so the client gets the cursor as the copy left it.
  PackCursorState(cursor, Out);
}

// Import and export: the file lies inside the database's folder; the
// columns come as field definitions (on import one with field number 0
// skips its column).
void TransferTable(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out, bool Import) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  // Importing adds records, so it needs the same right as inserting them.
  if (Import) Scope.CheckRight(cursor.DataDirectory(), drInsert);
  // Takes the position items that follow the handle. It has to run before the next unpack, or they
  // would be read as the file name.
  ApplyPosition(cursor, In);
  const std::string file = ConfinedClientPath(cursor.DataDirectory(), In.UnpackText());
  // Tested on the resolved path, the one the engine will write to, not on the text the client
  // sent.
  if (!Import && IsTableFile(file)) RaiseInvalid();
  const char delimiter = CharItem(In);
  const std::uint16_t count = In.UnpackInt16();
  // The count is bounded before it is used to reserve memory and to drive the reading loop.
  if (count > TDataCursor::kMaxTransferFields) RaiseInvalid();
  std::vector<TFieldDefinition> fields;
  fields.reserve(count);
  // Each definition is a block of fixed size, so the loop reads exactly count times that size.
  for (std::uint16_t i = 0; i < count; ++i)
    fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.UnpackSpan(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  std::vector<const TFieldDefinition*> slots;
  // The slots point into the fields vector, so it must be complete before this loop and must not
  // grow afterwards. On import, definitions numbered 2, 0 and 5 give a pointer, a null and a
  // pointer: the skipped column keeps its slot, so count still matches the columns of the file. On
  // export no slot is null.
  for (const TFieldDefinition& field : fields) slots.push_back(Import && field.FieldNum == 0 ? nullptr : &field);
  const std::string date_format = In.UnpackText();
  const std::string time_format = In.UnpackText();
  const char separator = CharItem(In);
  const bool headers = In.UnpackBool();
  const bool progress = In.UnpackBool();
  // Set only after the last item has been read, so the relay starts with a request that unpacked
  // in full.
  RelayCallbacks(cursor, {.Progress = progress});
  if (Import)
    cursor.ImportTable(file, delimiter, count, slots, date_format, time_format, separator, headers, progress);
  else
    cursor.ExportTable(file, delimiter, count, slots, date_format, time_format, separator, headers, progress);
  PackCursorState(cursor, Out);
}

void LoadFromStream(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drInsert);
  ApplyPosition(cursor, In);
  const std::int32_t size = In.UnpackInt32();
  // Tested before the cast below, which would turn -1 into the largest std::size_t.
  if (size < 0) RaiseInvalid();
  const auto stream = In.UnpackSpan(static_cast<std::size_t>(size));
  // Governs two items, the mode before the progress flag and the send-errors flag after it. Older
  // clients send neither and get mode 0.
  const bool modes = Scope.ClientVersion() >= kVersionStreamModes;
  const std::uint8_t mode = modes ? In.UnpackByte() : 0;
  const bool progress = In.UnpackBool();
  // Errors of applied cached updates are not relayed: the load fails on
  // the first one.
  if (modes) In.UnpackBool();
  RelayCallbacks(cursor, {.Progress = progress});
  cursor.LoadFromStream(stream, mode, progress, false);
  PackCursorState(cursor, Out);
}

void SaveToStream(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  ApplyPosition(cursor, In);
  const std::uint8_t mode = Scope.ClientVersion() >= kVersionStreamModes ? In.UnpackByte() : 0;
  const bool progress = In.UnpackBool();
  RelayCallbacks(cursor, {.Progress = progress});
  // The stream is built completely before anything is packed, because its length goes out ahead of
  // its bytes.
  std::vector<std::uint8_t> stream;
  cursor.SaveToStream(stream, mode, progress);
  Out.PackInt32(static_cast<std::int32_t>(stream.size()));
  Out.Pack(stream);
  PackCursorState(cursor, Out);
}

// Primary picks the engine call; reading, rights and reply are the same for both kinds of index.
void AddIndex(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out, bool Primary) {
  TDataCursor& cursor = RightfulCursor(Scope, In, drCreate);
  ApplyPosition(cursor, In);
  const TIndexDefinition definition =
      ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  TIndexBuildOptions options;
  options.SendProgress = In.UnpackBool();
  // The version test must stay on the left: it keeps the flag from being unpacked when an older
  // client has not sent it.
  options.SendDataLost = Scope.ClientVersion() >= kVersionIndexDataLost && In.UnpackBool();
  RelayCallbacks(cursor, {.Progress = options.SendProgress, .DataLost = options.SendDataLost});
  if (Primary)
    cursor.AddPrimaryIndex(definition, options);
  else
    cursor.AddSecondaryIndex(definition, options);
  PackCursorState(cursor, Out);
}

// A statement's result saved as a table; its progress is not relayed.
void SaveResult(TDataRequestScope& Scope, wire::TWireFrame& In) {
  TQueryStatement& statement = Scope.Statement(In.UnpackInt32());
  // Checks the database the statement runs in; a different target database is checked for the same
  // right in TargetFolder.
  Scope.CheckRight(statement.DataDirectory(), drCreate);
  const std::string database = In.UnpackText();
  const std::string table = TableNameItem(In);
  In.UnpackBool();
  const std::string folder = TargetFolder(Scope, statement.DataDirectory(), database);
  statement.SaveResultToTable(folder, table, false);
}

void DataHeader(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = Scope.Cursor(In.UnpackInt32());
  Scope.CheckRight(cursor.DataDirectory(), drRead);
  const std::string table = TableNameItem(In);
  // The name matters only for a closed cursor. An open one reports on the table it already has,
  // and the name is read and dropped.
  if (!cursor.IsOpen()) cursor.SetTableName(table);
  TDataHeader header;
  std::string password;
  // The password comes out of the same call, but this local copy is not packed into the reply.
  cursor.GetDataHeader(header, password);
  // Zeroed first, so any byte WriteDataHeader leaves unset goes out as zero and not as leftover
  // stack content.
  std::array<std::uint8_t, kDataHeaderSize> bytes{};
  WriteDataHeader(header, bytes);
  Out.Pack(bytes);
  Out.PackText(header.Description);
}

void TextIndexParams(TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  TDataCursor& cursor = OpenedCursor(Scope.Cursor(In.UnpackInt32()));
  const TLocaleStringList& words = cursor.TextStopWords();
  // The count tells the client where the words end: two stop words give 2, the two words, then the
  // two character sets as text. An empty list gives 0 followed directly by the sets.
  Out.PackInt32(words.Count());
  for (int i = 0; i < words.Count(); ++i) Out.PackText(words.Strings(i));
  Out.PackText(CharSetToStr(cursor.TextSpaceChars()));
  Out.PackText(CharSetToStr(cursor.TextIncludeChars()));
}

}  // namespace

bool HandleMaintenanceRequest(std::uint16_t Code, TDataRequestScope& Scope, wire::TWireFrame& In, wire::TWireFrame& Out) {
  switch (Code) {
    case wire::REQUEST_ALTERTABLE: AlterTable(Scope, In); return true;
    case wire::REQUEST_REPAIRTABLE: RepairTable(Scope, In, Out); return true;
    case wire::REQUEST_UPGRADETABLE: UpgradeTable(Scope, In); return true;
    case wire::REQUEST_EMPTYTABLE: {
      // The request names no table, so the one the cursor is on is emptied and the cursor state
      // goes back. Delete and rename do name their table and send no state.
      TDataCursor& cursor = RightfulCursor(Scope, In, drDelete);
      cursor.EmptyTable();
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_DELETETABLE: {
      TDataCursor& cursor = RightfulCursor(Scope, In, drDrop);
      // The name is read and checked as an argument, so a refused name raises before the cursor is
      // changed.
      TakeTable(cursor, TableNameItem(In));
      cursor.DeleteTable();
      return true;
    }
    case wire::REQUEST_RENAMETABLE: {
      TDataCursor& cursor = RightfulCursor(Scope, In, drRename);
      // The old name comes first, then the new one. Both must pass the name check before the table
      // is taken.
      const std::string table = TableNameItem(In);
      const std::string new_name = TableNameItem(In);
      TakeTable(cursor, table);
      cursor.RenameTable(new_name);
      return true;
    }
    case wire::REQUEST_OPTIMIZETABLE: OptimizeTable(Scope, In); return true;
    case wire::REQUEST_COPYTABLE: CopyTable(Scope, In, Out); return true;
    case wire::REQUEST_IMPORTTABLE: TransferTable(Scope, In, Out, true); return true;
    case wire::REQUEST_EXPORTTABLE: TransferTable(Scope, In, Out, false); return true;
    case wire::REQUEST_LOADFROMSTREAM: LoadFromStream(Scope, In, Out); return true;
    case wire::REQUEST_SAVETOSTREAM: SaveToStream(Scope, In, Out); return true;
    case wire::REQUEST_ADDPRIMARYINDEX: AddIndex(Scope, In, Out, true); return true;
    case wire::REQUEST_ADDSECONDARYINDEX: AddIndex(Scope, In, Out, false); return true;
    case wire::REQUEST_DELETEINDEX: {
      // Removing one index or all of them needs the drop right, whereas adding one needs the
      // create right.
      TDataCursor& cursor = RightfulCursor(Scope, In, drDrop);
      ApplyPosition(cursor, In);
      cursor.DeleteIndex(In.UnpackText());
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_DELETEALLINDEXES: {
      TDataCursor& cursor = RightfulCursor(Scope, In, drDrop);
      ApplyPosition(cursor, In);
      cursor.DeleteAllIndexes();
      PackCursorState(cursor, Out);
      return true;
    }
    case wire::REQUEST_SAVERESULT: SaveResult(Scope, In); return true;
    case wire::REQUEST_GETDATAHEADER: DataHeader(Scope, In, Out); return true;
    case wire::REQUEST_TEXTINDEXPARAMS: TextIndexParams(Scope, In, Out); return true;
    default: return false;
  }
}

}  // namespace rovida
