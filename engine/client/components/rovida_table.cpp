// TROVIDATable: opening, the active index, keys, ranges, the master link,
// positioning on another table, locks and the table's structure.
#include "engine/client/components/rovida_table.h"

#include <algorithm>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table_cursor.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/os/os_paths.h"
#include "engine/core/text/path_names.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;
using platform::TDataSetState;

// --- the operation's cursor --------------------------------------------------------------------------

TTableCursorHold::TTableCursorHold(TROVIDATable& Table, int Flag, TKind Kind, bool UseOwnCursor)
    : FTable(Table), FFlag(Flag) {
  FFlagWasSet = FTable.ChangeDatabaseFlag(FFlag, true);
  try {
    if (UseOwnCursor && FTable.Handle() != nullptr) {
      FCursor = FTable.Handle();
      return;
    }
    if (FTable.TableName().empty()) DatabaseError(std::string(component_text::kMissingTableName));
    TDataDirectory* directory = FTable.DBHandle();
    if (directory == nullptr) DatabaseError(std::string(component_text::kDatabaseClosed));
    FCursor = &TDataCursor::Create(*directory);
    FTemporary = true;
    FCursor->SetTableName(ToEngineText(FTable.TableName()));
    FCursor->SetReadOnly(FTable.ReadOnly());
    FCursor->SetExclusive(Kind == kOpenedExclusive || Kind == kUnopenedExclusive);
    if (Kind == kOpened || Kind == kOpenedExclusive) FCursor->OpenCursor();
  } catch (...) {
    if (FTemporary) FCursor->Destroy();
    if (!FFlagWasSet) FTable.ChangeDatabaseFlag(FFlag, false);
    throw;
  }
}

TTableCursorHold::~TTableCursorHold() {
  if (FTemporary) {
    try {
      if (FCursor->IsOpen()) FCursor->CloseCursor(true);
    } catch (...) {
    }
    FCursor->Destroy();
  }
  if (!FFlagWasSet) {
    try {
      FTable.ChangeDatabaseFlag(FFlag, false);
    } catch (...) {
    }
  }
}

// --- construction ---------------------------------------------------------------------------------------

TROVIDATable::TROVIDATable(platform::TComponent* AOwner)
    : TROVIDADBDataSet(AOwner), FFieldDefs(this), FIndexDefs(this), FMasterLink(this) {
  FMasterLink.OnMasterChange = [this] { MasterChanged(); };
  FMasterLink.OnMasterDisable = [this] { MasterDisabled(); };
}

TROVIDATable::~TROVIDATable() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  FMasterLink.SetDataSource(nullptr);
}

std::string TROVIDATable::EngineVersion() const { return kEngineVersionText; }

// --- opening ---------------------------------------------------------------------------------------------

TDataCursor* TROVIDATable::OpenEngineCursor() {
  if (FTableName.empty()) DatabaseError(std::string(component_text::kMissingTableName));
  TDataDirectory* directory = DBHandle();
  if (directory == nullptr) DatabaseError(std::string(component_text::kDatabaseClosed));
  if (InState(platform::csDesigning) && directory->InMemory()) {
    if (FFieldDefs.Count() == 0) throw std::runtime_error(std::string(component_text::kInMemoryNoFields));
    try {
      if (!Exists()) CreateTable();
    } catch (...) {
    }
  }
  FIndexDefs.SetUpdated(false);
  TDataCursor& cursor = TDataCursor::Create(*directory);
  try {
    cursor.SetTableName(ToEngineText(FTableName));
    cursor.SetExclusive(FExclusive);
    cursor.SetReadOnly(FReadOnly);
    cursor.OpenCursor();
    FReadOnly = cursor.ReadOnly();
    // Field names are resolved against the open cursor's indexes.
    FHandle = &cursor;
    const std::string index = EngineIndexName(FIndexName, FFieldsIndex);
    if (!index.empty()) cursor.SetIndexName(ToEngineText(index));
  } catch (...) {
    FHandle = nullptr;
    cursor.Destroy();
    throw;
  }
  return &cursor;
}

void TROVIDATable::CloseEngineCursor() {
  TROVIDADBDataSet::CloseEngineCursor();
  if (InState(platform::csDesigning) && DBHandle() != nullptr && DBHandle()->InMemory()) {
    try {
      DeleteTable();
    } catch (...) {
    }
  }
}

void TROVIDATable::SetUpNewCursor() {
  EngineIndexName(FIndexName, FFieldsIndex);
  ApplyMasterRange();
}

bool TROVIDATable::GetCanModify() { return TROVIDADBDataSet::GetCanModify() && !FReadOnly; }

void TROVIDATable::DataEvent(platform::TDataEvent Event, std::intptr_t Info) {
  if (Event == platform::TDataEvent::dePropertyChange) {
    static_cast<platform::TDataSet&>(*this).FieldDefs().SetUpdated(false);
    FIndexDefs.SetUpdated(false);
  }
  TROVIDADBDataSet::DataEvent(Event, Info);
}

// --- properties --------------------------------------------------------------------------------------------

void TROVIDATable::SetTableName(const std::string& Value) {
  if (InState(platform::csLoading)) {
    FTableName = Value;
    return;
  }
  std::string name = NormalizePathDelimiters(Value);
  if (name == FTableName) return;
  CheckInactive();
  if (IsPathSpecified(name)) {
    const std::size_t cut = name.find_last_of(GetPathDelimiter() + ":");
    SetDatabaseName(name.substr(0, cut + 1));
    name = name.substr(cut + 1);
  }
  FTableName = name;
  DataEvent(platform::TDataEvent::dePropertyChange, 0);
}

void TROVIDATable::SetExclusive(bool Value) {
  if (Value == FExclusive) return;
  CheckInactive();
  FExclusive = Value;
}

void TROVIDATable::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  CheckInactive();
  FReadOnly = Value;
}

std::string TROVIDATable::FullTableName() {
  CheckActive();
  TROVIDADatabase* database = Database();
  std::string folder;
  if (database != nullptr)
    folder = database->Session() != nullptr && database->Session()->SessionType() == TSessionType::stRemote
                 ? database->RemoteDatabase()
                 : database->Directory();
  return AddTrailingPathDelimiter(folder) + FTableName;
}

std::int64_t TROVIDATable::TableSize() {
  CheckActive();
  return FHandle->TableSize();
}

bool TROVIDATable::Exists() {
  if (Active()) return true;
  if (FTableName.empty()) return false;
  const bool was_set = ChangeDatabaseFlag(kdbfTable, true);
  bool result = false;
  try {
    TDataDirectory* directory = DBHandle();
    result = directory != nullptr && directory->DataTableExists(ToEngineText(FTableName), false, false);
  } catch (...) {
    if (!was_set) ChangeDatabaseFlag(kdbfTable, false);
    throw;
  }
  if (!was_set) ChangeDatabaseFlag(kdbfTable, false);
  return result;
}

// --- the active index ---------------------------------------------------------------------------------------

std::string TROVIDATable::EngineIndexName(const std::string& Value, bool FieldsIndex) {
  if (Value.empty()) return {};
  if (!FieldsIndex) return Value;
  UpdateIndexDefs();
  return FIndexDefs.FindIndexForFields(Value).Name();
}

void TROVIDATable::SetIndex(const std::string& Value, bool FieldsIndex) {
  if (Active()) CheckBrowseMode();
  if (Value == FIndexName && FieldsIndex == FFieldsIndex) return;
  if (Active()) {
    const std::string name = EngineIndexName(Value, FieldsIndex);
    SwitchToIndex(name);
    ApplyMasterRange();
  }
  FIndexName = Value;
  FFieldsIndex = FieldsIndex;
  if (Active()) Resync(false, false);
}

void TROVIDATable::GetIndexNames(std::vector<std::string>& List) {
  UpdateIndexDefs();
  List.clear();
  for (int i = 0; i < FIndexDefs.Count(); ++i) List.push_back(FIndexDefs.Items(i).Name());
}

void TROVIDATable::ResetRange() {
  if (FHandle != nullptr && FHandle->RangeInEffect()) FHandle->ResetRange();
  for (int i = kiRangeStart; i <= kiCurRangeEnd; ++i) InitKeyBuffer(KeyBuffer(i));
}

// --- keys ---------------------------------------------------------------------------------------------------------

void TROVIDATable::SetKeyBuffer(int Index, bool Clear) {
  CheckBrowseMode();
  FKeyBuffer = &KeyBuffer(Index);
  KeyBuffer(kiSave) = *FKeyBuffer;
  if (Clear) InitKeyBuffer(*FKeyBuffer);
  SetState(TDataSetState::dsSetKey);
  SetModified(FKeyBuffer->Modified);
  DataEvent(platform::TDataEvent::deDataSetChange, 0);
}

void TROVIDATable::SetKey() { SetKeyBuffer(kiLookup, true); }
void TROVIDATable::EditKey() { SetKeyBuffer(kiLookup, false); }
void TROVIDATable::SetRangeStart() { SetKeyBuffer(kiRangeStart, true); }
void TROVIDATable::SetRangeEnd() { SetKeyBuffer(kiRangeEnd, true); }
void TROVIDATable::EditRangeStart() { SetKeyBuffer(kiRangeStart, false); }
void TROVIDATable::EditRangeEnd() { SetKeyBuffer(kiRangeEnd, false); }

int TROVIDATable::KeyFieldCount() {
  if (State() != TDataSetState::dsSetKey || FKeyBuffer == nullptr)
    DatabaseError(std::string(component_text::kNotEditing));
  return FKeyBuffer->FieldCount;
}

void TROVIDATable::SetKeyFieldCount(int Value) {
  if (State() != TDataSetState::dsSetKey || FKeyBuffer == nullptr)
    DatabaseError(std::string(component_text::kNotEditing));
  FKeyBuffer->FieldCount = Value;
}

void TROVIDATable::SetKeyFields(int Index, const std::vector<platform::TVariant>& Values) {
  if (FIndexFieldCount == 0) DatabaseError(std::string(component_text::kNoIndexFields));
  const bool was_modified = Modified();
  const TDataSetState old = SetTempState(TDataSetState::dsSetKey);
  TDataSetKeyBuffer* saved = FKeyBuffer;
  try {
    FKeyBuffer = &KeyBuffer(Index);
    InitKeyBuffer(*FKeyBuffer);
    SetModified(false);
    for (std::size_t i = 0; i < Values.size(); ++i) {
      platform::TField& field = GetKeyField(static_cast<int>(i));
      const platform::TVariant& value = Values[i];
      if (value.Type() == platform::TVarType::varInt64 && field.DataType() == platform::TFieldType::ftLargeint)
        field.SetAsLargeInt(value.AsInt64());
      else
        field.SetValue(value);
    }
    FKeyBuffer->FieldCount = static_cast<std::int32_t>(Values.size());
    FKeyBuffer->Modified = Modified();
  } catch (...) {
    FKeyBuffer = saved;
    RestoreState(old);
    SetModified(was_modified);
    throw;
  }
  FKeyBuffer = saved;
  RestoreState(old);
  SetModified(was_modified);
}

bool TROVIDATable::FindKey(const std::vector<platform::TVariant>& KeyValues) {
  CheckBrowseMode();
  SetKeyFields(kiLookup, KeyValues);
  return GotoKey();
}

void TROVIDATable::FindNearest(const std::vector<platform::TVariant>& KeyValues) {
  CheckBrowseMode();
  SetKeyFields(kiLookup, KeyValues);
  GotoNearest();
}

bool TROVIDATable::GotoKey() {
  CheckBrowseMode();
  DoBeforeScroll();
  CursorPosChanged();
  TDataSetKeyBuffer& key = KeyBuffer(kiLookup);
  std::vector<std::uint8_t> bytes(kMaxKeyLength + kRecordIDSuffixSize, 0);
  FHandle->GetKeyValues(key.Record.data(), bytes.data());
  bool found = FHandle->Find(true, bytes.data(), key.FieldCount, false, 0, nullptr);
  if (!found) return false;
  try {
    Resync(true, true);
  } catch (const EROVIDAEngineError& e) {
    if (e.ErrorCode() != ROVIDA_NOCURRREC) throw;
    found = false;
  }
  DoAfterScroll();
  return found;
}

void TROVIDATable::GotoNearest() {
  CheckBrowseMode();
  CursorPosChanged();
  TDataSetKeyBuffer& key = KeyBuffer(kiLookup);
  std::vector<std::uint8_t> bytes(kMaxKeyLength + kRecordIDSuffixSize, 0);
  FHandle->GetKeyValues(key.Record.data(), bytes.data());
  FHandle->Find(true, bytes.data(), key.FieldCount, true, 0, nullptr);
  Resync(false, true);
  DoAfterScroll();
}

// --- ranges --------------------------------------------------------------------------------------------------------

void TROVIDATable::SetRange(const std::vector<platform::TVariant>& StartValues,
                            const std::vector<platform::TVariant>& EndValues) {
  CheckBrowseMode();
  SetKeyFields(kiRangeStart, StartValues);
  SetKeyFields(kiRangeEnd, EndValues);
  ApplyRange();
}

void TROVIDATable::ApplyRange() {
  CheckBrowseMode();
  if (ApplyCursorRange()) First();
}

void TROVIDATable::CancelRange() {
  CheckBrowseMode();
  UpdateCursorPos();
  if (FHandle == nullptr || !FHandle->RangeInEffect()) return;
  FHandle->ResetRange();
  for (int i = kiRangeStart; i <= kiCurRangeEnd; ++i) InitKeyBuffer(KeyBuffer(i));
  Resync(false, false);
}

bool TROVIDATable::Ranged() const { return FHandle != nullptr && FHandle->RangeInEffect(); }

// --- master and detail --------------------------------------------------------------------------------------------

void TROVIDATable::SetMasterSource(platform::TDataSource* Value) {
  if (Value != nullptr && IsLinkedTo(Value)) DatabaseError(std::string(component_text::kCircularDataLink));
  FMasterLink.SetDataSource(Value);
}

bool TROVIDATable::ApplyMasterRange() {
  if (!FMasterLink.Active() || FMasterLink.Fields().empty() || FHandle == nullptr) return false;
  std::vector<platform::TVariant> values;
  for (platform::TField* field : FMasterLink.Fields()) values.push_back(field->Value());
  SetKeyFields(kiRangeStart, values);
  KeyBuffer(kiRangeStart).Modified = true;
  KeyBuffer(kiRangeEnd) = KeyBuffer(kiRangeStart);
  return ApplyCursorRange();
}

void TROVIDATable::MasterChanged() {
  if (FSuspendingLink) return;
  CheckBrowseMode();
  if (!FMasterLink.Active() || FMasterLink.Fields().empty()) return;
  std::vector<platform::TVariant> values;
  for (platform::TField* field : FMasterLink.Fields()) values.push_back(field->Value());
  SetKeyFields(kiRangeStart, values);
  KeyBuffer(kiRangeStart).Modified = true;
  KeyBuffer(kiRangeEnd) = KeyBuffer(kiRangeStart);
  ApplyRange();
}

void TROVIDATable::MasterDisabled() {
  if (FSuspendingLink) return;
  CancelRange();
}

void TROVIDATable::DoOnNewRecord() {
  if (FMasterLink.Active() && !FMasterLink.Fields().empty()) {
    const std::vector<platform::TField*>& master = FMasterLink.Fields();
    for (std::size_t i = 0; i < master.size() && static_cast<int>(i) < FIndexFieldCount; ++i)
      GetKeyField(static_cast<int>(i)).SetValue(master[i]->Value());
  }
  TROVIDADBDataSet::DoOnNewRecord();
}

void TROVIDATable::GetDetailLinkFields(std::vector<platform::TField*>& MasterFields,
                                       std::vector<platform::TField*>& DetailFields) {
  MasterFields.clear();
  DetailFields.clear();
  platform::TDataSource* source = MasterSource();
  if (source == nullptr || source->DataSet() == nullptr || FMasterLink.FieldNames().empty()) return;
  MasterFields = source->DataSet()->GetFieldList(FMasterLink.FieldNames());
  UpdateIndexDefs();
  const TROVIDAIndexDef* index = nullptr;
  if (!IndexName().empty()) {
    index = &FIndexDefs.Find(IndexName());
  } else if (!IndexFieldNames().empty()) {
    index = FIndexDefs.GetIndexForFields(IndexFieldNames(), false);
  } else {
    for (int i = 0; i < FIndexDefs.Count() && index == nullptr; ++i)
      if ((FIndexDefs.Items(i).Options() & platform::ixPrimary) != 0) index = &FIndexDefs.Items(i);
  }
  if (index != nullptr) DetailFields = GetFieldList(index->Fields());
}

void TROVIDATable::SuspendFilters() {
  TROVIDADBDataSet::SuspendFilters();
  FSaveMasterFields = FMasterLink.FieldNames();
  FSaveMasterSource = FMasterLink.DataSource();
  FSuspendingLink = true;
  try {
    FMasterLink.SetDataSource(nullptr);
  } catch (...) {
    FSuspendingLink = false;
    throw;
  }
  FSuspendingLink = false;
}

void TROVIDATable::RestoreFilters() {
  TROVIDADBDataSet::RestoreFilters();
  FSuspendingLink = true;
  try {
    FMasterLink.SetFieldNames(FSaveMasterFields);
    FMasterLink.SetDataSource(FSaveMasterSource);
  } catch (...) {
    FSuspendingLink = false;
    throw;
  }
  FSuspendingLink = false;
}

// --- positioning on another table --------------------------------------------------------------------------------------

namespace {

bool IsDirectoryPath(const std::string& Name) {
  const std::string text = ToEngineText(Name);
  return IsPathSpecified(text) && !IsInMemoryDirectory(text);
}

std::string WithDataExtension(const std::string& Name) {
  const std::string extension = FromEngineText(GetDataEngine().DataExtension());
  if (Name.find('.') != std::string::npos) return Name;
  return Name + extension;
}

}  // namespace

void TROVIDATable::GotoCurrent(TROVIDATable& Table) {
  CheckActive();
  CheckBrowseMode();
  Table.CheckBrowseMode();
  bool same = false;
  if (!IsDirectoryPath(DatabaseName()))
    same = platform::SameName(DatabaseName(), Table.DatabaseName());
  else
    same = platform::SameName(FromEngineText(AddTrailingPathDelimiter(ToEngineText(DatabaseName()))),
                              FromEngineText(AddTrailingPathDelimiter(ToEngineText(Table.DatabaseName()))));
  same = same && platform::SameName(WithDataExtension(TableName()), WithDataExtension(Table.TableName()));
  if (!same) DatabaseError(std::string(component_text::kIncompatibleTables));
  Table.UpdateCursorPos();
  FHandle->SetToDataCursor(*Table.Handle());
  DoBeforeScroll();
  Resync(true, true);
  DoAfterScroll();
}

// --- locks -----------------------------------------------------------------------------------------------------------

void TROVIDATable::LockTable() {
  CheckActive();
  if (FHandle != nullptr) FHandle->LockTable();
}

void TROVIDATable::UnlockTable() {
  CheckActive();
  if (FHandle != nullptr) FHandle->UnlockTable();
}

bool TROVIDATable::RecordIsLocked() {
  CheckActive();
  if (FHandle == nullptr) return false;
  UpdateCursorPos();
  return FHandle->RecordIsLocked();
}

bool TROVIDATable::TableIsLocked() {
  CheckActive();
  return FHandle != nullptr && FHandle->TableIsLocked();
}

bool TROVIDATable::LockSemaphore(std::int32_t Semaphore) {
  CheckActive();
  return FHandle != nullptr && FHandle->LockSemaphore(Semaphore);
}

bool TROVIDATable::UnlockSemaphore(std::int32_t Semaphore) {
  CheckActive();
  return FHandle != nullptr && FHandle->UnlockSemaphore(Semaphore);
}

// --- the structure ------------------------------------------------------------------------------------------------------

void TROVIDATable::AddEngineFieldDef(const TDecodedField& Field) {
  TROVIDADBDataSet::AddEngineFieldDef(Field);
  if (Field.DataType == platform::TFieldType::ftUnknown) return;
  FAddingTableDef = true;
  try {
    TROVIDAFieldDef& def = FFieldDefs.AddFieldDef();
    def.SetFieldNo(static_cast<std::uint32_t>(Field.FieldNo));
    def.SetName(Field.Name);
    def.SetDataType(Field.DataType);
    if (Field.Size != 0) def.SetSize(static_cast<std::uint32_t>(Field.Size));
    def.SetRequired(Field.Required);
    def.SetDefaultValue(Field.Default);
    def.SetMinValue(Field.Minimum);
    def.SetMaxValue(Field.Maximum);
    def.SetDescription(Field.Description);
    def.SetCharCase(static_cast<TFieldCharCase>(Field.CharCase));
    def.SetCompression(Field.Compression);
  } catch (...) {
    FAddingTableDef = false;
    throw;
  }
  FAddingTableDef = false;
}

void TROVIDATable::InitFieldDefs() {
  const bool was_set = ChangeDatabaseFlag(kdbfFieldList, true);
  try {
    if (FTableName.empty()) DatabaseError(std::string(component_text::kMissingTableName));
    TTableCursorHold hold(*this, kdbfFieldList, TTableCursorHold::kOpened);
    TDataCursor* saved = FHandle;
    FHandle = &hold.Cursor();
    try {
      static_cast<platform::TDataSet&>(*this).FieldDefs().Clear();
      FClearingTableDef = true;
      FFieldDefs.Clear();
      FClearingTableDef = false;
      AddEngineFieldDefs(false);
    } catch (...) {
      FClearingTableDef = false;
      FHandle = saved;
      throw;
    }
    FHandle = saved;
  } catch (...) {
    if (!was_set) ChangeDatabaseFlag(kdbfFieldList, false);
    throw;
  }
  if (!was_set) ChangeDatabaseFlag(kdbfFieldList, false);
}

std::string TROVIDATable::IndexFieldsFromEngine(const TIndexDefinition& Definition, bool Descending) {
  std::string list;
  for (std::size_t k = 0; k < Definition.KeyFieldCount && k < Definition.KeyFields.size(); ++k) {
    if (Descending && !Definition.KeyDescendingFields[k]) continue;
    const std::uint16_t number = Definition.KeyFields[k];
    std::string name;
    if (number == kKeyFieldRecordID) {
      name = "RecordID";
    } else if (number == kKeyFieldRecordHash) {
      name = "RecordHash";
    } else {
      for (int i = 0; i < FFieldDefs.Count(); ++i)
        if (FFieldDefs.Items(i).FieldNo() == number) name = FFieldDefs.Items(i).Name();
    }
    if (name.empty()) continue;
    if (!list.empty()) list.push_back(';');
    list += name;
  }
  return list;
}

void TROVIDATable::IndexDefFromEngine(const TIndexDefinition& Definition, std::uint8_t Position) {
  TROVIDAIndexDef& def = FIndexDefs.AddIndexDef();
  def.SetName(FromEngineText(Definition.IndexName));
  platform::TIndexOptions options = 0;
  if (Position == 0) options |= platform::ixPrimary;
  if (Definition.KeyDescending) options |= platform::ixDescending;
  if (Definition.KeyCaseInsensitive) options |= platform::ixCaseInsensitive;
  if (Definition.KeyUnique) options |= platform::ixUnique;
  def.SetFields(IndexFieldsFromEngine(Definition, false));
  def.SetDescFields(IndexFieldsFromEngine(Definition, true));
  def.SetOptions(options);
  def.SetCompression(static_cast<TIndexCompression>(Definition.KeyCompressionType));
  def.SetNoKeyStatistics(Definition.NoKeyStatistics);
}

void TROVIDATable::UpdateIndexDefs() {
  if (FIndexDefs.Updated()) return;
  const bool was_set = ChangeDatabaseFlag(kdbfIndexList, true);
  try {
    static_cast<platform::TDataSet&>(*this).FieldDefs().Update();
    TTableCursorHold hold(*this, kdbfIndexList, TTableCursorHold::kOpened);
    TDataCursor& cursor = hold.Cursor();
    FClearingTableDef = true;
    FIndexDefs.Clear();
    FClearingTableDef = false;
    FAddingTableDef = true;
    try {
      for (std::uint8_t position = 0; position <= cursor.IndexCount(); ++position)
        IndexDefFromEngine(*cursor.GetIndexDefinition(position), position);
    } catch (...) {
      FAddingTableDef = false;
      throw;
    }
    FAddingTableDef = false;
    FIndexDefs.SetUpdated(true);
  } catch (...) {
    FClearingTableDef = false;
    if (!was_set) ChangeDatabaseFlag(kdbfIndexList, false);
    throw;
  }
  if (!was_set) ChangeDatabaseFlag(kdbfIndexList, false);
}

}  // namespace rovida
