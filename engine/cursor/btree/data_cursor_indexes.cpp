// TDataCursor: adding, deleting and choosing indexes, index space
// statistics, and the callbacks index building and maintenance report
// through.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/index_page.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/btree/data_cursor_index_hold.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/btree/key_field_value.h"
#include "engine/cursor/btree/loaded_indexes.h"

namespace rovida {

namespace {

// Causes handed to the data loss callback while an index is built: a key violation comes with the
// index's name as context, an unknown error with empty context.
constexpr std::uint8_t kDataLossUnknown = 0;
constexpr std::uint8_t kDataLossKeyViolation = 1;
constexpr std::uint8_t kRecordStatusFree = 1;
constexpr std::uint16_t kPercentDone = 100;

// Equality follows the collation of the running user's locale, not the bytes, so a name may match
// under one user's settings and not under another's.
bool SameIndexName(const std::string& A, const std::string& B) {
  return LocaleCompareStr(platform::GetUserDefaultLCID(), A, B, true, 0) == 0;
}

// The primary index is reported under a fixed name, since its definition may carry none.
std::string ErrorIndexName(const std::string& Name, bool Primary) {
  return Primary ? std::string("Primary") : Name;
}

}  // namespace

// Callers count on this not returning: SetIndexName casts its result to an unsigned position right
// after the test, where -1 would become 255.
void TDataCursor::RaiseIndexError(std::uint16_t Code, const std::string& IndexName) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  context.index = IndexName;
  RaiseError(Code, context);
}

// --- callbacks --------------------------------------------------------------------

bool TDataCursor::DoProgress(std::uint16_t PercentDone) {
  // The answer is the callback's own, and false when none is set. BuildIndexKeys drops it, so a
  // progress callback cannot stop a build.
  if (FProgressCallback == nullptr) return false;
  return FProgressCallback(FProgressClientData, PercentDone);
}

// Nothing is reported while log lines are being captured. The result tells whether the callback
// was called, not what it answered.
bool TDataCursor::DoSteppedProgress(const std::string& Step, std::uint16_t PercentDone) {
  if (FSteppedProgressCallback == nullptr || FLogCapture != nullptr) return false;
  FSteppedProgressCallback(FSteppedProgressClientData, Step, PercentDone);
  return true;
}

// A capture comes before the callback: while FLogCapture is set the messages collect there and the
// log callback does not see them.
bool TDataCursor::DoLog(const std::string& LogMessage) {
  if (FLogCapture != nullptr) {
    FLogCapture->push_back(LogMessage);
    return true;
  }
  if (FLogCallback == nullptr) return false;
  FLogCallback(FLogClientData, LogMessage);
  return true;
}

// Without a callback, Continue and StopAsking stay as the caller set them. BuildIndexKeys starts
// with Continue true, so with nobody to ask, a record with a duplicate key is dropped and the
// build goes on.
bool TDataCursor::DoDataLost(std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                             bool& StopAsking) {
  if (FDataLostCallback == nullptr) return false;
  return FDataLostCallback(FDataLostClientData, Cause, ContextInfo, Continue, StopAsking);
}

// The new client data reaches just the callbacks that are set; for the others the old value stays.
void TDataCursor::CheckCallbacks(std::int32_t NewClientData) {
  if (FSteppedProgressCallback != nullptr) FSteppedProgressClientData = NewClientData;
  if (FLogCallback != nullptr) FLogClientData = NewClientData;
  if (FProgressCallback != nullptr) FProgressClientData = NewClientData;
  if (FDataLostCallback != nullptr) FDataLostClientData = NewClientData;
}

// --- the index file's definitions -------------------------------------------------

std::uint8_t TDataCursor::IndexCount() const {
  // The server's list includes position 0, so the result is the highest position and not the
  // number of entries: three entries give 2. Loops over all indexes therefore run to IndexCount()
  // inclusive.
  if (IsRemote() && FIsOpen)
    return static_cast<std::uint8_t>(RemoteCursor().Description(FRemoteID).Indexes.size() - 1);
  return OpenTable().IndexCount();
}

void TDataCursor::SetIndexCount(std::uint8_t Value) { OpenTable().SetIndexCount(Value); }

bool TDataCursor::AutoPrimaryIndex() const { return OpenTable().AutoPrimaryIndex(); }

bool TDataCursor::IndexExists(const std::string& NewName) { return OpenTable().IndexExists(NewName); }

void TDataCursor::SetIndexDefinition(std::uint8_t CurIndexPos, const TIndexDefinition& Buffer) {
  OpenTable().SetIndexDefinition(CurIndexPos, Buffer);
  // The cursor works from its own copy of the active definition. SelectIndex would not refresh it,
  // as it returns early for the position already chosen, so the copy is loaded directly.
  if (CurIndexPos == FIndexPos) LoadIndexDefinition();
}

void TDataCursor::UpdateIndexDefinition(std::uint8_t CurIndexPos, const TIndexDefinition& Buffer) {
  OpenTable().UpdateIndexDefinition(CurIndexPos, Buffer);
  if (CurIndexPos == FIndexPos) LoadIndexDefinition();
}

// Copies the definition at FIndexPos into the cursor's own fields. The count of the key loaded
// before is taken first, as FKeyFieldCount is overwritten further down and the old count tells how
// many entries may still be set.
void TDataCursor::LoadIndexDefinition() {
  // Entries past the key fields of the last index loaded are empty already:
  // a write switches indexes a few times per record, so one pass over the
  // fields of the last key and the new one sets them, instead of copying
  // whole arrays.
  const std::size_t loaded = std::min<std::size_t>(FKeyFieldCount, kMaxKeyFields);
  const bool remote = IsRemote() && FIsOpen;
  // Positions without a definition slot, a cursor without a table and remote positions past the
  // server's last index all give an empty definition: key size 0 and no key fields.
  if (FIndexPos >= kIndexDefinitionSlots || (FDataTable == nullptr && !remote) ||
      (remote && FIndexPos > IndexCount())) {
    FIndexName.clear();
    FKeySize = 0;
    FKeyFieldCount = 0;
    // Physical order, chosen around every write: only the entries set, the
    // first few cleared whether set or not (a few stores, where clearing
    // just the set ones is a library call per array).
    constexpr std::size_t few = 4;
    std::fill_n(FKeyFields.begin(), few, std::uint16_t{0});
    std::fill_n(FKeyDescendingFields.begin(), few, false);
    std::fill_n(FKeyFieldDefinitions.begin(), few, nullptr);
    // A key of six fields loaded before leaves two entries beyond the four just cleared; they are
    // cleared here, which keeps the rule that entries past FKeyFieldCount are empty.
    if (loaded > few) {
      std::fill_n(FKeyFields.begin() + few, loaded - few, std::uint16_t{0});
      std::fill_n(FKeyDescendingFields.begin() + few, loaded - few, false);
      std::fill_n(FKeyFieldDefinitions.begin() + few, loaded - few, nullptr);
    }
    FKeyDescending = false;
    FKeyCaseInsensitive = false;
    FKeyUnique = false;
    FKeyCompressionType = 0;
    FNoKeyStatistics = false;
    FKeyBytewise = false;
    return;
  }
  const TIndexDefinition& definition =
      remote ? *GetIndexDefinition(FIndexPos) : *FDataTable->GetIndexDefinition(FIndexPos);
  FIndexName = definition.IndexName;
  FKeySize = definition.KeySize;
  FKeyFieldCount = definition.KeyFieldCount;
  FKeyDescending = definition.KeyDescending;
  FKeyCaseInsensitive = definition.KeyCaseInsensitive;
  FKeyUnique = definition.KeyUnique;
  FKeyCompressionType = definition.KeyCompressionType;
  FNoKeyStatistics = definition.NoKeyStatistics;
  // The count in the definition may exceed the arrays, so the loop uses a capped one, while
  // FKeyFieldCount keeps the value as stored.
  const std::size_t count = std::min<std::size_t>(FKeyFieldCount, kMaxKeyFields);
  // Starts true and is taken back by the loop: one descending field, one string field or one field
  // without a definition is enough to make it false. The text index and a field count past the
  // limit rule it out from the start.
  FKeyBytewise = FIndexPos != kTextIndexPos && FKeyFieldCount <= kMaxKeyFields;
  // Runs over the longer of the old and new keys. Going from five fields to two, entries 0 and 1
  // are set and 2 to 4 emptied.
  for (std::size_t i = 0; i < std::max(loaded, count); ++i) {
    if (i >= count) {
      FKeyFields[i] = 0;
      FKeyDescendingFields[i] = false;
      FKeyFieldDefinitions[i] = nullptr;
      continue;
    }
    const std::uint16_t field = definition.KeyFields[i];
    const bool descending = definition.KeyDescendingFields[i];
    FKeyFields[i] = field;
    FKeyDescendingFields[i] = descending;
    // Field numbers are stored unsigned but hidden fields are looked up by negative number: 65535
    // becomes -1 and 65534 becomes -2. On a remote cursor these two are tried among the physical
    // fields first, then by number like the rest.
    const auto number = static_cast<std::int16_t>(field);
    TFieldDefinition* hidden =
        remote && (number == -1 || number == -2) ? GetPhysicalFieldDefinitionByPos(number) : nullptr;
    TFieldDefinition* key_field = hidden != nullptr ? hidden
                                  : remote          ? GetFieldDefinitionByNumber(field)
                                                    : FDataTable->GetFieldDefinitionByNumber(number);
    FKeyFieldDefinitions[i] = key_field;
    const bool hidden_field = field == kFieldNumRecordID || field == kFieldNumRecordHash;
    FKeyBytewise = FKeyBytewise && !descending &&
                   (hidden_field || (key_field != nullptr && key_field->DataType != kDataTypeString));
  }
}

// --- choosing the active index ----------------------------------------------------

void TDataCursor::SelectIndex(std::uint8_t NewIndexPos) {
  // Choosing the current position again does not reload its definition. Code that needs a reload
  // first goes to kIndexPosPhysical, as AddIndex does, or sets FIndexPos to kIndexPosNotChosen, as
  // DeleteIndexByPos does.
  if (NewIndexPos == FIndexPos) return;
  FIndexPos = NewIndexPos;
  LoadIndexDefinition();
  // Physical order puts the filters in effect, and the index of the key range filter takes them
  // out. At any other position the flag keeps its value, which is why SetIndexPos calls
  // UpdateFiltersInEffect afterwards.
  if (FIndexPos == kIndexPosPhysical)
    FFiltersInEffect = true;
  else if (FKeyRangeFilter && FIndexPos == FKeyRangeIndexPos)
    FFiltersInEffect = false;
}

// Defined here because delete needs the complete TLoadedIndexes, which loaded_indexes.h provides.
void TLoadedIndexesDelete::operator()(TLoadedIndexes* Indexes) const noexcept { delete Indexes; }

// Does the work of SelectIndex from a copy kept per position, for code that switches back and
// forth. Remote cursors, cursors without a table and positions without a slot take the ordinary
// way.
void TDataCursor::SelectLoadedIndex(std::uint8_t NewIndexPos) {
  if (NewIndexPos == FIndexPos) return;
  if (NewIndexPos >= kIndexDefinitionSlots || FDataTable == nullptr || IsRemote()) {
    SelectIndex(NewIndexPos);
    return;
  }
  if (!FLoadedIndexes) FLoadedIndexes.reset(new TLoadedIndexes);
  TLoadedIndexes& loaded = *FLoadedIndexes;
  const std::uint64_t index_stamp = FDataTable->IndexDefinitionsStamp();
  const std::uint64_t field_stamp = FDataTable->FieldDefinitionsStamp();
  // The copies hold raw pointers to field definitions, so they are good just for the table and the
  // definitions they were taken from. A change of any of the three marks every position as not
  // loaded, before a copy is looked at.
  if (loaded.Table != FDataTable || loaded.IndexStamp != index_stamp || loaded.FieldStamp != field_stamp) {
    for (TLoadedIndex& index : loaded.Indexes) index.Loaded = false;
    loaded.Table = FDataTable;
    loaded.IndexStamp = index_stamp;
    loaded.FieldStamp = field_stamp;
  }
  TLoadedIndex& index = loaded.Indexes[NewIndexPos];
  // The first visit loads the definition in the ordinary way and then copies what the cursor
  // holds, so the copy has to be taken after SelectIndex.
  if (!index.Loaded) {
    SelectIndex(NewIndexPos);
    // A key with more fields than a copy has room for is not kept; Loaded stays false and each
    // later visit goes through SelectIndex again.
    if (FKeyFieldCount > kLoadedKeyFields) return;
    index.Kept = KeepIndex();
    index.Name = FIndexName;
    index.KeyFieldCount = FKeyFieldCount;
    std::copy_n(FKeyFields.begin(), kLoadedKeyFields, index.KeyFields.begin());
    std::copy_n(FKeyDescendingFields.begin(), kLoadedKeyFields, index.KeyDescendingFields.begin());
    std::copy_n(FKeyFieldDefinitions.begin(), kLoadedKeyFields, index.KeyFieldDefinitions.begin());
    // Set last: if copying the name throws, the half-filled entry stays unloaded and is filled
    // anew next time.
    index.Loaded = true;
    return;
  }
  // As LoadIndexDefinition leaves it: the name first, the one step that
  // can fail, so that a failure leaves the cursor as it was.
  FIndexName = index.Name;
  // Taken before FKeyFieldCount changes below; it tells how many of the previous key's entries
  // must be cleared.
  const std::size_t before = std::min<std::size_t>(FKeyFieldCount, kMaxKeyFields);
  SelectKeptIndex(index.Kept);
  FKeyFieldCount = index.KeyFieldCount;
  // The copies are empty past the index's key fields, as the cursor's
  // entries are past those of the index it had: the first few are copied
  // whole, and only the entries of a longer key before them cleared.
  std::copy_n(index.KeyFields.begin(), kLoadedKeyFields, FKeyFields.begin());
  std::copy_n(index.KeyDescendingFields.begin(), kLoadedKeyFields, FKeyDescendingFields.begin());
  // A copy of the fixed size, done in place: copy_n of the pointers is a
  // library call on every take-up.
  std::memcpy(FKeyFieldDefinitions.data(), index.KeyFieldDefinitions.data(), sizeof index.KeyFieldDefinitions);
  if (before > kLoadedKeyFields) {
    const auto rest = static_cast<std::ptrdiff_t>(before - kLoadedKeyFields);
    std::fill_n(FKeyFields.begin() + kLoadedKeyFields, rest, std::uint16_t{0});
    std::fill_n(FKeyDescendingFields.begin() + kLoadedKeyFields, rest, false);
    std::fill_n(FKeyFieldDefinitions.begin() + kLoadedKeyFields, rest, nullptr);
  }
}

// For a remote cursor just the flags are dropped. A local one goes back to the whole index,
// sequence numbers 1 to the record count; without a table the end is 0, below the start, so the
// range is empty.
void TDataCursor::ClearRange() {
  FRangeInEffect = false;
  FKeyRangeFilter = false;
  if (IsRemote()) return;
  // Filling both buffers is skipped when they are known to be zero. Code that writes a range end
  // therefore has to reset FRangeEndsZero, or old bytes would survive the next clearing.
  if (!FRangeEndsZero) {
    FBeginBuffer.fill(0);
    FEndBuffer.fill(0);
    FRangeEndsZero = true;
  }
  FBeginSequenceNumber = 1;
  FEndSequenceNumber = FDataTable != nullptr ? FDataTable->RecordCount() : 0;
}

// Lets through 0 to IndexCount() and the text index. Physical order gets no exemption here;
// SetIndexPos tests for it before calling.
void TDataCursor::CheckIndexPosition(std::uint8_t Value) const {
  if (Value != kTextIndexPos && Value > IndexCount())
    RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(Value));
}

// Physical order is asked for with an empty name, so a primary index without a name is sent under
// an alias; otherwise the server could not tell the two requests apart.
std::string TDataCursor::RemoteIndexName(std::uint8_t Pos) {
  if (Pos == kIndexPosPhysical) return {};
  const std::string& name = GetIndexDefinition(Pos)->IndexName;
  return Pos == 0 && name.empty() ? std::string(kRemotePrimaryIndexAlias) : name;
}

void TDataCursor::SetIndexPos(std::uint8_t Value) {
  if (Value == FIndexPos) return;
  // Only the positions of existing indexes, full-text and physical order.
  if (Value != kIndexPosPhysical) CheckIndexPosition(Value);
  // The server is switched first: if that call throws, the cursor's own position and range flag
  // are still the old ones.
  if (IsRemote()) {
    // The server's cursor drops its range with the index, and stays on its
    // record.
    RemoteCursor().SetIndexName(FRemoteID, RemoteIndexName(Value));
    FRangeInEffect = false;
    SelectIndex(Value);
    UpdateFiltersInEffect();
    TakeRemoteState();
    return;
  }
  ReadLockTable();
  try {
    // The range goes before the index changes, because its ends are keys of the old index. The
    // filters are then worked out for the new index before the current record is looked up in it,
    // all under one read lock.
    ClearRange();
    SelectIndex(Value);
    UpdateFiltersInEffect();
    RefreshRangeAndFilters();
    RepositionCurrentRecord();
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

void TDataCursor::TakeRemoteIndexes(bool KeepIndex) {
  // A copy of the name, as the list of indexes has changed on the server and SelectIndex below
  // overwrites FIndexName.
  const std::string name = FIndexName;
  const std::uint8_t count = IndexCount();
  // Zero serves both as the primary's position and as "not found", so an index that is gone, or
  // one not to be kept, ends at the primary index.
  std::uint8_t found = 0;
  for (std::uint8_t pos = 0; KeepIndex && pos <= count; ++pos)
    if (found == 0 && SameIndexName(name, GetIndexDefinition(pos)->IndexName)) found = pos;
  FRangeInEffect = false;
  ResendRemoteFilters();
  RemoteCursor().SetToBegin(FRemoteID);
  // The position found may equal the old number while the definition there is another, so the
  // position is made invalid first to get a real load.
  FIndexPos = kIndexPosNotChosen;
  SelectIndex(found);
  TakeRemoteState();
}

void TDataCursor::SetIndexName(const std::string& Value) {
  // In physical order FIndexName is empty and would equal the name of an unnamed primary index.
  // The position test keeps such a request from being taken as already fulfilled.
  if (FIndexPos != kIndexPosPhysical && SameIndexName(Value, FIndexName)) return;
  const std::uint8_t count = IndexCount();
  // Signed, so that -1 can mean none. The search stops at the first match, so position 0 wins over
  // a later index whose name compares equal.
  std::int32_t found = -1;
  for (std::int32_t pos = 0; pos <= count && found < 0; ++pos)
    if (SameIndexName(Value, GetIndexDefinition(static_cast<std::uint8_t>(pos))->IndexName)) found = pos;
  if (found < 0) RaiseIndexError(ROVIDA_INVALIDINDEXNAME, Value);
  if (IsRemote()) {
    RemoteCursor().SetIndexName(FRemoteID, RemoteIndexName(static_cast<std::uint8_t>(found)));
    // The server's cursor drops its range with the index.
    FRangeInEffect = false;
    SelectIndex(static_cast<std::uint8_t>(found));
    TakeRemoteState();
    return;
  }
  ReadLockTable();
  try {
    ClearRange();
    SelectIndex(static_cast<std::uint8_t>(found));
    UpdateFiltersInEffect();
    RefreshRangeAndFilters();
    RepositionCurrentRecord();
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

// --- adding indexes ---------------------------------------------------------------

void TDataCursor::SizeNewIndexKey(TIndexDefinition& Definition, bool Primary) {
  // Fills in the key size and field count from the field list, ignoring whatever the caller put
  // there. AddIndex calls it before the backup, so a bad definition is refused with nothing
  // changed yet.
  const std::string name = ErrorIndexName(Definition.IndexName, Primary);
  std::int32_t size = 0;
  std::int32_t count = 0;
  // The list ends at the first zero or at kMaxKeyFields; fields after a zero are not looked at.
  while (count < kMaxKeyFields && Definition.KeyFields[static_cast<std::size_t>(count)] != 0) {
    const std::uint16_t number = Definition.KeyFields[static_cast<std::size_t>(count)];
    if (number == kKeyFieldRecordID) {
      size += kRecordIDKeyLength;
    } else if (number == kKeyFieldRecordHash) {
      size += kRecordHashKeyLength;
    } else {
      const TFieldDefinition* field =
          FDataTable->GetFieldDefinitionByNumber(static_cast<std::int16_t>(number));
      // An unknown or BLOB field cannot give a key.
      if (field == nullptr) {
        ErrorContext context;
        context.database = ProperDataDirectoryName();
        context.table = ProperTableName();
        context.field = std::to_string(number);
        context.index = name;
        RaiseError(ROVIDA_INVALIDIDXDESC, context);
      }
      if (field->DataType == kDataTypeBlob) {
        ErrorContext context;
        context.database = ProperDataDirectoryName();
        context.table = ProperTableName();
        context.field = field->FieldName;
        context.index = name;
        RaiseError(ROVIDA_SEARCHCOLREQD, context);
      }
      // Each ordinary field takes one byte more than its key size; the two hidden fields do not.
      // Fields of 4 and 10 bytes give 5 + 11 = 16.
      size += GetFieldKeySize(*field) + 1;
    }
    ++count;
  }
  const std::int32_t body = FDataTable->IndexPageBufferSize();
  // A list without fields gives size 0 and is refused. The limits are tested on the fields' bytes
  // alone, before the suffix is added. With a page body of 4096 bytes a key may have up to 1365.
  if (size == 0 || size > kMaxKeyLength || size > body / 3) RaiseIndexError(ROVIDA_INVALIDKEY, name);
  // Keys of an index that allows duplicates are longer by a suffix. BuildIndexKeys inserts them
  // without looking for an equal key.
  if (!Primary && !Definition.KeyUnique) size += kRecordIDSuffixSize;
  // A primary index is unique whatever the caller asked for.
  if (Primary) Definition.KeyUnique = true;
  Definition.KeySize = static_cast<std::uint16_t>(size);
  Definition.KeyFieldCount = static_cast<std::uint8_t>(count);
}

void TDataCursor::AddPrimaryIndex(const TIndexDefinition& NewIndexDefinition,
                                  const TIndexBuildOptions& Options) {
  AddIndex(NewIndexDefinition, true, Options);
}

void TDataCursor::AddSecondaryIndex(const TIndexDefinition& NewIndexDefinition,
                                    const TIndexBuildOptions& Options) {
  AddIndex(NewIndexDefinition, false, Options);
}

void TDataCursor::AddIndex(const TIndexDefinition& NewIndexDefinition, bool Primary,
                           const TIndexBuildOptions& Options) {
  CheckTransaction();
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    RemoteCursor().AddIndex(FRemoteID, NewIndexDefinition, Primary,
                            RemoteEvents(Options.SendProgress, false, false, Options.SendDataLost));
    TakeRemoteIndexes(true);
    return;
  }
  TDataTable& table = OpenTable();
  TIndexDefinition definition = NewIndexDefinition;
  SizeNewIndexKey(definition, Primary);
  // Taken before the definition is added to the table, so that going back undoes both the
  // definition and the keys built after it.
  InternalBackupIndex(FDataDirectory);
  if (Primary)
    table.AddPrimaryIndex(definition);
  else
    table.AddSecondaryIndex(definition);
  const std::uint8_t remembered = FIndexPos;
  bool Continue = true;
  try {
    // With no records there is nothing to key, and Continue stays true, so the new index is
    // flushed and kept.
    if (table.RecordCount() > 0)
      BuildIndexKeys(Primary, Options, Continue);
    if (Continue) FlushBuffers(true, false, true, true, true);
  } catch (...) {
    // A build that cannot finish leaves the table as it was.
    Continue = false;
    try {
      InternalRestoreIndex(FDataDirectory, false, true);
      // The buffers may still hold pages of the build given up, which must not be used with the
      // index file just put back.
      FreeBuffers(false, true, true);
      // The detour through physical order makes SelectIndex load the definition again. A second
      // failure in this block is swallowed so that the caller gets the error that stopped the
      // build.
      SelectIndex(kIndexPosPhysical);
      SelectIndex(remembered);
    } catch (...) {
    }
    throw;
  }
  // A stop asked for through the data loss callback is not an error: the old index file comes back
  // and AddIndex returns normally.
  if (Continue) {
    InternalRestoreIndex(FDataDirectory, true, true);
  } else {
    InternalRestoreIndex(FDataDirectory, false, true);
    FreeBuffers(false, true, true);
  }
  ClearRange();
  // The definitions at the remembered position may have changed.
  SelectIndex(kIndexPosPhysical);
  SelectIndex(remembered);
  UpdateFiltersInEffect();
  RefreshRangeAndFilters();
  SetToBegin();
}

// Reads the slots in physical order and switches to the new index for each record's key. Records
// whose key is taken are deleted from the table, or the build is stopped, as the data loss
// callback answers through Continue.
void TDataCursor::BuildIndexKeys(bool Primary, const TIndexBuildOptions& Options, bool& Continue) {
  TDataTable& table = OpenTable();
  // The definition is already in the table, so a new secondary index is the last one, at
  // IndexCount() itself.
  const std::uint8_t new_pos = Primary ? 0 : table.IndexCount();
  const std::int32_t total = table.PhysicalRecordsUsed();
  // At least 1: with a step of 0 every record would send a report.
  const std::int32_t step = std::max<std::int32_t>(ProgressPercent(), 1);
  std::int32_t last_percent = 0;
  bool StopAsking = false;
  Continue = true;
  std::vector<std::uint8_t> record(FRecordSize);
  TKeyBuffer key{};
  SelectIndex(kIndexPosPhysical);
  WriteLockTable();
  try {
    for (std::int32_t n = 1; n <= total; ++n) {
      TRecord* fetched = nullptr;
      if (!GetRecordForCursor(n, false, kReadDirectionNone, fetched, true) || fetched == nullptr)
        RaiseCursorError(ROVIDA_FILECORRUPT);
      const bool free = fetched->Status() == kRecordStatusFree;
      // Copied so that the fetched record can be handed back before the index work starts.
      if (!free) std::memcpy(record.data(), fetched->Buffer(), FRecordSize);
      PutRecordForCursor(fetched);
      if (!free) {
        bool drop = false;
        bool asked = false;
        std::string violated = ErrorIndexName(table.GetIndexDefinition(new_pos)->IndexName, Primary);
        try {
          // GetKeyValues and the insert work on the active index, so the new one has to be chosen
          // first; FKeyUnique below is then its flag too.
          SelectIndex(new_pos);
          GetKeyValues(record.data(), key.data());
          if (!Primary && !FKeyUnique) {
            InsertIndexKey(key.data(), n);
          } else if (IndexKeyExists(key.data())) {
            // A violation raised here lands in the handler below, which asks what to do. With
            // SuppressKeyViolation nobody is asked and the record is simply marked for dropping.
            if (!Options.SuppressKeyViolation) RaiseKeyViolation();
            drop = true;
          } else {
            InsertIndexKey(key.data(), n);
          }
        } catch (const EROVIDAEngineError& e) {
          // Once StopAsking is set, later duplicates are dropped without a question.
          if (!StopAsking) {
            asked = true;
            if (e.ErrorCode() == ROVIDA_KEYVIOL) {
              std::string context = e.ErrorIndexName();
              DoDataLost(kDataLossKeyViolation, context, Continue, StopAsking);
              // On a refusal the record stays in the table: the loop ends below and AddIndex puts
              // the old index file back.
              drop = Continue;
            } else {
              std::string context;
              DoDataLost(kDataLossUnknown, context, Continue, StopAsking);
            }
          } else if (e.ErrorCode() == ROVIDA_KEYVIOL) {
            drop = true;
          }
        } catch (const std::exception&) {
          if (!StopAsking) {
            asked = true;
            std::string context;
            DoDataLost(kDataLossUnknown, context, Continue, StopAsking);
          }
        }
        // Back to physical order, both for deleting the record and for fetching the next slot.
        SelectIndex(kIndexPosPhysical);
        if (drop) {
          // Every record taken out is told of, even when nobody was asked.
          if (!asked) {
            std::string context = violated;
            // This call only informs, so the answers go into throwaway variables and cannot end
            // the build.
            bool ignored_continue = true;
            bool ignored_stop = false;
            DoDataLost(kDataLossKeyViolation, context, ignored_continue, ignored_stop);
          }
          DoLog("Record " + std::to_string(n) + " removed: duplicate key in the index '" + violated +
                "' of the table '" + ProperTableName() + "'");
          DropViolatingRecord(n, Primary, violated);
        }
        if (!Continue) break;
      }
      // Widened to 64 bits because n * 100 passes the 32-bit range above 21,474,836 records. With
      // 2000 slots and a step of 5, the first report comes at slot 100. Free slots count as well.
      const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(n) * 100 / total);
      if (percent >= last_percent + step) {
        DoProgress(static_cast<std::uint16_t>(percent));
        last_percent = percent;
      }
    }
  } catch (...) {
    SelectIndex(kIndexPosPhysical);
    WriteUnlockTable();
    throw;
  }
  WriteUnlockTable();
  // Sends the closing report when the steps did not land on 100, as with a step of 30, where the
  // last one is 90.
  if (last_percent != kPercentDone) DoProgress(kPercentDone);
}

void TDataCursor::DropViolatingRecord(std::int32_t RecordNum, bool Primary,
                                      const std::string& /*IndexName*/) {
  // The count is an exclusive end. With three secondary indexes, the new one at position 3, keys
  // are removed at 0, 1 and 2; the new index did not take this record's key.
  if (!Primary) {
    DeleteRecordAndKeys(RecordNum, OpenTable().IndexCount());
    return;
  }
  // The new primary tree never got this record's key; the secondary
  // indexes did.
  TDataTable& table = OpenTable();
  std::vector<std::uint8_t> record(FRecordSize);
  TRecord* fetched = nullptr;
  if (!GetRecordForCursor(RecordNum, false, kReadDirectionNone, fetched, true) || fetched == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  std::memcpy(record.data(), fetched->Buffer(), FRecordSize);
  PutRecordForCursor(fetched);
  {
    // The inner block puts the active index back before the record itself is deleted.
    TIndexPositionHold hold(*this);
    TKeyBuffer key{};
    for (std::uint8_t pos = 1; pos <= table.IndexCount(); ++pos) {
      SelectIndex(pos);
      GetKeyValues(record.data(), key.data());
      RemoveIndexKey(key.data());
    }
  }
  // Count 0 because the loop above has removed the secondary keys and the primary has none for
  // this record.
  DeleteRecordAndKeys(RecordNum, 0);
}

// Removes the record's keys from the indexes at positions 0 to Count - 1, then its BLOBs and text
// words, and frees the slot last, since everything before is worked out from the record's content.
void TDataCursor::DeleteRecordAndKeys(std::int32_t RecordNum, std::uint8_t Count) {
  TDataTable& table = OpenTable();
  std::vector<std::uint8_t> record(FRecordSize);
  TRecord* fetched = nullptr;
  if (!GetRecordForCursor(RecordNum, false, kReadDirectionNone, fetched, true) || fetched == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  std::memcpy(record.data(), fetched->Buffer(), FRecordSize);
  PutRecordForCursor(fetched);
  PutRecordNo(record.data(), RecordNum);
  {
    TIndexPositionHold hold(*this);
    TKeyBuffer key{};
    for (std::uint8_t pos = 0; pos < Count; ++pos) {
      SelectIndex(pos);
      GetKeyValues(record.data(), key.data());
      RemoveIndexKey(key.data());
    }
    table.DecRecordCount();
    const bool blobs = table.HasBlobFields();
    // As a delete does: emptying the BLOBs keeps the memo values as loaded,
    // whose words leave the text index with the string fields' words, so
    // no text key is left pointing at the freed slot.
    if (blobs) DeleteAllBlobs(record.data());
    RemoveRecordTextWords(record.data());
    if (blobs) {
      UpdateBlobSignatures(record.data(), true);
      // The emptied values give their blocks back to the free chain.
      WriteDirtyBlobs();
      UpdateBlobBlocks(record.data(), false, true);
      FreeAllBlobs(true, true);
    }
  }
  // Fetched again, now to be changed: the last argument is false where the fetches that merely
  // copy pass true.
  if (!GetRecordForCursor(RecordNum, false, kReadDirectionNone, fetched, false) || fetched == nullptr)
    RaiseCursorError(ROVIDA_FILECORRUPT);
  try {
    ReleaseRecord(fetched);
    // Marks the freed slot as changed. The record is handed back on both ways out, also when
    // releasing it throws.
    fetched->SetIsDirty(true);
  } catch (...) {
    PutRecordForCursor(fetched);
    throw;
  }
  PutRecordForCursor(fetched);
}

// --- deleting indexes -------------------------------------------------------------

void TDataCursor::DeleteIndex(const std::string& DeleteIndexName) {
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    RemoteCursor().DeleteIndex(FRemoteID, DeleteIndexName);
    TakeRemoteIndexes(false);
    return;
  }
  TDataTable& table = OpenTable();
  // Both sides of the comparison are trimmed, so the two names are compared on the same footing.
  const std::string wanted = TrimIndexName(DeleteIndexName);
  std::int32_t found = -1;
  for (std::int32_t pos = 0; pos <= table.IndexCount() && found < 0; ++pos)
    if (SameIndexName(wanted, TrimIndexName(table.GetIndexDefinition(pos)->IndexName))) found = pos;
  if (found < 0) RaiseIndexError(ROVIDA_INVALIDINDEXNAME, DeleteIndexName);
  ClearRange();
  DeleteIndexByPos(static_cast<std::uint8_t>(found), true, true);
  // The cursor ends on the primary index whichever was active before; the step through physical
  // order forces a fresh load of position 0.
  SelectIndex(kIndexPosPhysical);
  SelectIndex(0);
  RefreshRangeAndFilters();
  SetToBegin();
}

void TDataCursor::DeleteIndexByPos(std::uint8_t CurIndexPos, bool AddPrimaryIfNeeded,
                                   bool AdjustIndexDefinitions) {
  TDataTable& table = OpenTable();
  // Read before the deletion, which may change the answer; it is needed again afterwards.
  const bool was_auto_primary = table.AutoPrimaryIndex();
  if (CurIndexPos != 0 || !was_auto_primary) {
    TIndexPositionHold hold(*this);
    SelectIndex(CurIndexPos);
    // The tree is released while its definition is still in the table, as finding and reading its
    // pages depends on it. A root of 0 means there are no pages.
    const std::int32_t root = GetRootPageNumber();
    if (root != 0) ReleaseTree(root);
  }
  table.DeleteIndex(CurIndexPos, AdjustIndexDefinitions);
  // The cursor's copy of the definitions at its position may be stale.
  const std::uint8_t active = FIndexPos;
  // Positions may have shifted with the deletion, so the same number can now mean another index;
  // marking it not chosen forces the load.
  FIndexPos = kIndexPosNotChosen;
  SelectIndex(active);
  // Deleting a primary index someone defined leaves the automatic one in its place without keys,
  // so they are built from the records here. Deleting the automatic one itself skips this.
  if (CurIndexPos == 0 && !was_auto_primary && AddPrimaryIfNeeded) {
    TIndexPositionHold hold(*this);
    SelectIndex(0);
    RebuildPrimaryIndexKeys();
  }
  FlushBuffers(true, false, true, true, true);
}

// Releases children before their parent. In a branch page the entries' record numbers are page
// numbers; they are collected first, and the page stays held during the recursion, so the held
// pages are at most one path from the root.
void TDataCursor::ReleaseTree(std::int32_t PageNumber) {
  TPageHold page(*this);
  if (!GetIndexPage(PageNumber, page.Ref()) || !page) RaiseIndexCorrupt();
  if (IsBranchPageType(page->PageType())) {
    std::vector<std::int32_t> children;
    for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k)
      children.push_back(page->GetRecordNumber(k));
    for (const std::int32_t child : children) ReleaseTree(child);
  }
  ReleasePage(page.get());
}

void TDataCursor::DeleteAllIndexes() {
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    RemoteCursor().DeleteAllIndexes(FRemoteID);
    TakeRemoteIndexes(false);
    return;
  }
  ClearRange();
  // Runs from the last position down, so a deletion does not move those still to come, with the
  // primary index last. The counter is signed so that the loop can end below 0.
  for (std::int32_t pos = IndexCount(); pos >= 0; --pos)
    DeleteIndexByPos(static_cast<std::uint8_t>(pos), true, true);
  SelectIndex(kIndexPosPhysical);
  SelectIndex(0);
  RefreshRangeAndFilters();
  SetToBegin();
}

// --- default indexes --------------------------------------------------------------

void TDataCursor::RebuildDefaultIndexes() {
  TDataTable& table = OpenTable();
  WriteLockTable();
  try {
    table.SetIndexDefinition(0, AutoPrimaryIndexDefinition());
    const std::uint8_t active = FIndexPos;
    // Forces position 0 to be loaded even when it was active, since its definition was just
    // replaced.
    FIndexPos = kIndexPosNotChosen;
    SelectIndex(0);
    RebuildPrimaryIndexKeys();
    TIndexDefinition text;
    text.IndexName = kTextIndexName;
    text.KeySize = kTextIndexKeySize;
    text.KeyCompressionType = icFull;
    text.NoKeyStatistics = true;
    table.SetIndexDefinition(kTextIndexPos, text);
    // RebuildPrimaryIndexKeys ends in physical order, so this loads a fresh definition even when
    // the position was 0. A cursor that had no index chosen stays in physical order.
    if (active != kIndexPosNotChosen) SelectIndex(active);
    FlushBuffers(true, false, true, true, true);
  } catch (...) {
    try {
      // What was built so far is still flushed on failure; an error from this flush is swallowed
      // so that the first one reaches the caller and the lock is released.
      FlushBuffers(true, false, true, true, true);
    } catch (...) {
    }
    WriteUnlockTable();
    throw;
  }
  WriteUnlockTable();
}

void TDataCursor::RebuildPrimaryIndexKeys() {
  TDataTable& table = OpenTable();
  // The record count is rebuilt along with the keys: set to zero, then raised by one for each slot
  // in use.
  table.SetRecordCount(0);
  const std::int32_t total = table.PhysicalRecordsUsed();
  std::vector<std::uint8_t> record(FRecordSize);
  TKeyBuffer key{};
  // Slots are read in physical order and position 0 is chosen just for each insert. The method
  // ends in physical order, so callers put their own index back.
  SelectIndex(kIndexPosPhysical);
  for (std::int32_t n = 1; n <= total; ++n) {
    TRecord* fetched = nullptr;
    if (!GetRecordForCursor(n, false, kReadDirectionNone, fetched, true) || fetched == nullptr)
      RaiseCursorError(ROVIDA_FILECORRUPT);
    const bool free = fetched->Status() == kRecordStatusFree;
    if (!free) std::memcpy(record.data(), fetched->Buffer(), FRecordSize);
    PutRecordForCursor(fetched);
    if (free) continue;
    SelectIndex(0);
    table.IncRecordCount();
    GetKeyValues(record.data(), key.data());
    InsertIndexKey(key.data(), n);
    SelectIndex(kIndexPosPhysical);
  }
}

// --- space statistics -------------------------------------------------------------

void TDataCursor::WalkIndexTree(std::int32_t PageNumber, bool FreeSpace,
                                std::int32_t& InternalCount, std::int32_t& InternalSpace,
                                std::int32_t& ExternalCount, std::int32_t& ExternalSpace,
                                std::int32_t& KeyCount) {
  // Adds to the caller's totals, which must start at zero, and reads FKeySize and the compression
  // type, so the index walked has to be the active one.
  TPageHold page(*this);
  if (!GetIndexPage(PageNumber, page.Ref()) || !page) RaiseIndexCorrupt();
  const std::int32_t body = IndexPageBufferSize();
  const std::int32_t key_size = FKeySize;
  const std::int32_t keys = page->NumberOfKeys();
  if (IsBranchPageType(page->PageType())) {
    ++InternalCount;
    // An entry costs the key plus 8 bytes in a branch page and plus 4 in a leaf. With 20-byte
    // keys, 100 of them and a body of 4000 bytes, a branch uses 2800 and has 1200 free; a leaf
    // uses 2400 and has 1600 free.
    const std::int32_t used = keys * (key_size + 8);
    InternalSpace += FreeSpace ? body - used : used;
    std::vector<std::int32_t> children;
    for (std::int32_t k = 1; k <= keys; ++k) children.push_back(page->GetRecordNumber(k));
    // Given back before going down, so one page is held at a time however deep the tree is.
    page.Release();
    for (const std::int32_t child : children)
      WalkIndexTree(child, FreeSpace, InternalCount, InternalSpace, ExternalCount, ExternalSpace,
                    KeyCount);
    return;
  }
  ++ExternalCount;
  // Keys are counted in the leaves alone; the entries of branch pages would count them twice.
  KeyCount += keys;
  const bool compressed = FKeyCompressionType != icNone;
  if (FreeSpace) {
    // With more keys than fit uncompressed, the plain formula would go negative: 300 keys of 20
    // bytes need 7200 of a 4000-byte body. The compressed size is used then; a leaf with fewer
    // keys is reckoned as uncompressed.
    if (compressed && keys > page->MaximumKeys())
      ExternalSpace += body - page->CompressedSize();
    else
      ExternalSpace += body - keys * (key_size + 4);
  } else {
    ExternalSpace += compressed ? page->CompressedSize() : keys * (key_size + 4);
  }
}

void TDataCursor::GetIndexFreeSpaceStats(std::uint8_t IndexPosToCheck, std::int32_t& InternalCount,
                                         std::int32_t& InternalSpace, std::int32_t& ExternalCount,
                                         std::int32_t& ExternalSpace) {
  std::int32_t keys = 0;
  // Zeroed before the position is checked, so the results are defined even when that check raises.
  InternalCount = InternalSpace = ExternalCount = ExternalSpace = 0;
  CheckIndexPosition(IndexPosToCheck);
  ReadLockTable();
  try {
    // Declared inside the try block, so the active index is put back before the read lock is
    // released on either way out.
    TIndexPositionHold hold(*this);
    SelectIndex(IndexPosToCheck);
    if (const std::int32_t root = GetRootPageNumber(); root != 0)
      WalkIndexTree(root, true, InternalCount, InternalSpace, ExternalCount, ExternalSpace, keys);
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

void TDataCursor::GetIndexSpaceStats(std::uint8_t IndexPosToCheck, std::int32_t& InternalCount,
                                     std::int32_t& InternalSpace, std::int32_t& ExternalCount,
                                     std::int32_t& ExternalSpace, std::int32_t& KeyCount) {
  InternalCount = InternalSpace = ExternalCount = ExternalSpace = KeyCount = 0;
  CheckIndexPosition(IndexPosToCheck);
  ReadLockTable();
  try {
    TIndexPositionHold hold(*this);
    SelectIndex(IndexPosToCheck);
    // An index without a root page leaves every total at 0. Passing false makes the walk add up
    // the bytes used instead of those free.
    if (const std::int32_t root = GetRootPageNumber(); root != 0)
      WalkIndexTree(root, false, InternalCount, InternalSpace, ExternalCount, ExternalSpace,
                    KeyCount);
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

}  // namespace rovida
