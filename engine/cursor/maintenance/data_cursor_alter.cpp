// TDataCursor: altering a table's structure. The entry checks and resolves
// the new structure, decides what changed and hands over to the record copy
// (data_cursor_alter_restructure.cpp), the index rebuild
// (data_cursor_alter_indexes.cpp) or the definition update below.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/maintenance/remote_table_structure.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/maintenance/data_cursor_alter_request.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;
// The work directory of a table of the in-memory database.
constexpr const char* kMemoryDatabaseName = "Memory";
constexpr const char* kMemoryWorkPath = "Temp";

std::string TrimBlanks(const std::string& Text) {
  const std::size_t first = Text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = Text.find_last_not_of(' ');
  return Text.substr(first, last - first + 1);
}

// Rounds up to a multiple of 8; far too large values stay far too large
// (the checks refuse them) instead of overflowing.
std::int32_t RoundUpTo8(std::int32_t Value) {
  if (Value <= 0 || Value > 0x7FFFFFF0) return Value;
  return (Value + 7) / 8 * 8;
}

// The members an in-place definition update copies.
bool StoredFieldTextsDiffer(const TFieldDefinition& Current, const TFieldDefinition& New) {
  return Current.FieldNum != New.FieldNum || Current.FieldName != New.FieldName ||
         Current.SubType != New.SubType || Current.Description != New.Description ||
         Current.Required != New.Required || Current.Minimum != New.Minimum ||
         Current.Maximum != New.Maximum || Current.Default != New.Default;
}

bool IsHiddenKeyField(std::uint16_t Number) {
  return Number == kKeyFieldRecordID || Number == kKeyFieldRecordHash;
}

// Closes the cursor however the alteration ends.
class TAlterCloser {
 public:
  explicit TAlterCloser(TDataCursor& Cursor) noexcept : FCursor(Cursor) {}
  ~TAlterCloser() {
    try {
      FCursor.CloseCursor(false);
    } catch (...) {
      // The alteration's own outcome is what the caller hears of.
    }
  }
  TAlterCloser(const TAlterCloser&) = delete;
  TAlterCloser& operator=(const TAlterCloser&) = delete;

 private:
  TDataCursor& FCursor;
};

}  // namespace

void TDataCursor::AlterTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                             std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                             const std::string& NewPassword, const std::string& NewDescription,
                             std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                             std::int32_t NewLastAutoIncID, const TLocaleStringList* StopWords,
                             const TCharSet& SpaceChars, const TCharSet& IncludeChars,
                             const TAlterOptions& Options, std::uint16_t NewFieldCount,
                             TFieldDefinitions FieldDefinitions,
                             std::uint8_t NewIndexCount, TIndexDefinitions IndexDefinitions) {
  // SendProgress and SendDataLost only ask a server to relay its callbacks;
  // a local cursor reports through its own.
  CheckTransaction();
  CheckNotOpen();
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    // The server keeps the table's last auto-increment value (-1), its
    // stop words (none given) and characters (empty) as a local
    // alteration does.
    const TTableStructure structure = RemoteTableStructure(
        {NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted, NewPassword, NewDescription,
         NewIndexPageSize, NewBlobBlockSize, NewLastAutoIncID, StopWords, SpaceChars, IncludeChars},
        NewFieldCount, FieldDefinitions, NewIndexCount, IndexDefinitions);
    RemoteCursor().AlterTable(FDataDirectory.RemoteID(), FTableName, structure, Options,
                              RemoteEvents(Options.SendProgress, false, false, Options.SendDataLost));
    return;
  }

  TAlterRequest request;
  request.LocaleID = NewLocaleID;
  request.UserMajorVersion = NewUserMajorVersion;
  request.UserMinorVersion = NewUserMinorVersion;
  request.Encrypted = NewEncrypted;
  request.Password = TrimBlanks(NewPassword);
  request.Description = NewDescription;
  request.IndexPageSize = RoundUpTo8(NewIndexPageSize);
  request.BlobBlockSize = RoundUpTo8(NewBlobBlockSize);
  request.SuppressBackups = Options.SuppressBackups;
  // The checks normalise the definitions: they work on copies.
  request.Fields.assign(FieldDefinitions.begin(),
                        FieldDefinitions.begin() +
                            static_cast<std::ptrdiff_t>(
                                std::min<std::size_t>(NewFieldCount, FieldDefinitions.size())));
  request.IndexCount = NewIndexCount;
  std::copy(IndexDefinitions.begin(), IndexDefinitions.end(), request.Indexes.begin());
  ValidateTableDefinitions(request.LocaleID, request.Encrypted, NewPassword,
                           request.IndexPageSize, request.BlobBlockSize, NewFieldCount,
                           request.Fields, request.IndexCount, request.Indexes, false);

  OpenCursor();
  TAlterCloser closer(*this);
  // Files marked read-only make the cursor read-only only once it is open.
  CheckNotReadOnly();
  SetIndexPos(kIndexPosPhysical);

  request.StopWords.emplace();
  request.StopWords->SetLocaleID(request.LocaleID);
  const TLocaleStringList& words = StopWords != nullptr ? *StopWords : TextStopWords();
  for (int i = 0; i < words.Count(); ++i) request.StopWords->Add(words.Strings(i));
  const TCharSet none{};
  request.SpaceChars = SpaceChars == none ? TextSpaceChars() : SpaceChars;
  request.IncludeChars = IncludeChars == none ? TextIncludeChars() : IncludeChars;
  request.LastAutoIncID = NewLastAutoIncID == -1 ? LastAutoIncID() : NewLastAutoIncID;

  // The work directory holds the new table of a restructure and the index
  // backup of an index change.
  std::unique_ptr<TDataDirectory> own_work;
  TDataDirectory* work = &FDataDirectory;
  if (FDataDirectory.InMemory())
    own_work = std::make_unique<TDataDirectory>(DataSession(), kMemoryDatabaseName, kMemoryWorkPath);
  else if (!GetDataEngine().TempTablesInDataDirectory())
    own_work = std::make_unique<TDataDirectory>(DataSession(), "", DataSession().PrivateDirectory());
  if (own_work) {
    own_work->SetPasswords(&FDataDirectory.Passwords());
    work = own_work.get();
  }

  if (AlterNeedsRestructure(request)) {
    AlterRestructure(request, *work);
  } else if (AlterIndexesChanged(request)) {
    AlterIndexes(request, *work);
  } else {
    UpdateAlteredDefinitions(request);
    FlushBuffers(true, false, true, false, false);
  }
}

// --- what changed -----------------------------------------------------------------

bool TDataCursor::AlterNeedsRestructure(const TAlterRequest& Request) {
  TDataTable& table = OpenTable();
  if (Request.Encrypted != table.Encrypted()) return true;
  // An unenciphered table keeps no password, whatever was passed.
  if (Request.Encrypted && Request.Password != table.Password()) return true;
  if (Request.IndexPageSize != table.IndexPageSize() ||
      Request.BlobBlockSize != table.BlobBlockSize() || Request.LocaleID != table.LocaleID() ||
      Request.FieldCount() != table.FieldCount())
    return true;
  for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos)
    if (FieldDefinitionChanged(*table.GetFieldDefinitionByPos(pos),
                               Request.Fields[static_cast<std::size_t>(pos - 1)]))
      return true;
  return false;
}

bool TDataCursor::AlterIndexesChanged(TAlterRequest& Request) {
  TDataTable& table = OpenTable();
  Request.TextParamsChanged =
      !LocaleStringListsEqual(Request.LocaleID, &TextStopWords(), Request.StopWordList()) ||
      !(Request.SpaceChars == TextSpaceChars()) || !(Request.IncludeChars == TextIncludeChars());
  if (Request.IndexCount != table.IndexCount() || Request.TextParamsChanged) return true;
  for (std::int32_t pos = 0; pos <= table.IndexCount(); ++pos)
    if (IndexDefinitionChanged(*table.GetIndexDefinition(pos),
                               Request.Indexes[static_cast<std::size_t>(pos)], Request.Fields,
                               Request.FieldCount()))
      return true;
  return IndexDefinitionChanged(*table.GetIndexDefinition(kTextIndexPos),
                                Request.Indexes[kTextIndexPos], Request.Fields, Request.FieldCount());
}

// --- reports ----------------------------------------------------------------------

bool TDataCursor::ReportAlterLoss(TAlterRequest& Request, std::uint8_t Cause,
                                  const std::string& ContextInfo) {
  if (!Request.StopAsking) {
    std::string context = ContextInfo;
    DoDataLost(Cause, context, Request.Continue, Request.StopAsking);
  }
  return Request.Continue;
}

void TDataCursor::ReportAlterProgress(TAlterRequest& Request, std::int32_t Done,
                                      std::int32_t Total) {
  if (Total <= 0) return;
  const auto percent =
      static_cast<std::int32_t>(static_cast<std::int64_t>(Done) * kPercentDone / Total);
  if (percent < Request.LastPercent + ProgressPercent()) return;
  DoProgress(static_cast<std::uint16_t>(percent));
  Request.LastPercent = percent;
}

// --- definitions and header values ------------------------------------------------

void TDataCursor::UpdateAlteredDefinitions(const TAlterRequest& Request) {
  TDataTable& table = OpenTable();
  // Definitions that did not change are not written again: only the
  // values the table keeps at run time would differ.
  for (std::int32_t pos = 1; pos <= Request.FieldCount(); ++pos) {
    const TFieldDefinition& definition = Request.Fields[static_cast<std::size_t>(pos - 1)];
    if (!StoredFieldTextsDiffer(*table.GetFieldDefinitionByPos(pos), definition)) continue;
    UpdatePhysicalFieldDefinitionByPos(pos, definition);
  }
  for (std::int32_t pos = 0; pos <= Request.IndexCount; ++pos) {
    const TIndexDefinition& definition = Request.Indexes[static_cast<std::size_t>(pos)];
    const TIndexDefinition& current = *table.GetIndexDefinition(pos);
    if (current.IndexName == definition.IndexName && current.KeyFields == definition.KeyFields &&
        current.KeyDescendingFields == definition.KeyDescendingFields)
      continue;
    table.UpdateIndexDefinition(pos, definition);
  }
  table.UpdateDataHeader(Request.LocaleID, Request.UserMajorVersion, Request.UserMinorVersion,
                         Request.Encrypted, Request.Password, Request.Description,
                         Request.IndexPageSize, Request.BlobBlockSize, Request.LastAutoIncID);
  // The cursor's copies of the definitions follow the table's.
  FreeFieldDefinitions();
  CopyFieldDefinitions();
  const std::uint8_t active = FIndexPos;
  FIndexPos = kIndexPosNotChosen;
  SelectIndex(active);
}

void TDataCursor::MapKeyFieldsToPositions(TIndexDefinition& IndexDefinition) {
  TDataTable& table = OpenTable();
  for (std::uint16_t& number : IndexDefinition.KeyFields) {
    if (number == 0) break;
    if (IsHiddenKeyField(number)) continue;
    for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
      if (static_cast<std::uint16_t>(table.GetFieldDefinitionByPos(pos)->FieldNum) != number)
        continue;
      number = static_cast<std::uint16_t>(pos);
      break;
    }
  }
}

void TDataCursor::RenumberDefinitions() {
  TDataTable& table = OpenTable();
  // The key fields first: they are found by the numbers about to change.
  auto renumber_index = [&](std::int32_t Pos) {
    TIndexDefinition definition = *table.GetIndexDefinition(Pos);
    MapKeyFieldsToPositions(definition);
    table.UpdateIndexDefinition(Pos, definition);
  };
  for (std::int32_t pos = 0; pos <= table.IndexCount(); ++pos) renumber_index(pos);
  renumber_index(kTextIndexPos);
  for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
    TFieldDefinition definition = *table.GetFieldDefinitionByPos(pos);
    definition.FieldNum = static_cast<std::int16_t>(pos);
    table.UpdateFieldDefinitionByPos(pos, definition);
  }
  FreeFieldDefinitions();
  CopyFieldDefinitions();
  const std::uint8_t active = FIndexPos;
  FIndexPos = kIndexPosNotChosen;
  SelectIndex(active);
}

}  // namespace rovida
