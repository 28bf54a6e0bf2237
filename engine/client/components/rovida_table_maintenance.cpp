// TROVIDATable: creating, altering and maintaining the table, its indexes,
// import, export and streams, and the header's properties.
#include <algorithm>

#include "engine/client/components/rovida_table.h"
#include "engine/client/components/rovida_table_cursor.h"
#include "engine/cursor/cursor_options.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/core/text/char_set.h"
#include "engine/core/text/locale_string_list.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;

namespace {

std::unique_ptr<TLocaleStringList> StopWordsOf(const std::vector<std::string>* Words, std::int32_t LocaleID) {
  if (Words == nullptr) return nullptr;
  auto list = std::make_unique<TLocaleStringList>();
  list->SetLocaleID(LocaleID);
  for (const std::string& word : *Words) list->Add(ToEngineText(word));
  return list;
}

}  // namespace

// --- definitions for the engine -----------------------------------------------------------------------

void TROVIDATable::CheckMaintenanceInactive() { CheckInactive(); }

void TROVIDATable::FillFieldDefsFromDataSet() {
  if (FFieldDefs.Count() != 0) return;
  for (int i = 0; i < FieldCount(); ++i) {
    platform::TField& field = Fields(i);
    if (field.FieldKind() != platform::TFieldKind::fkData) continue;
    FFieldDefs.Add(static_cast<std::uint32_t>(std::max(field.FieldNo(), 0)), field.FieldName(), field.DataType(),
                   static_cast<std::uint32_t>(field.Size()), field.Required());
  }
  if (FFieldDefs.Count() != 0) return;
  platform::TFieldDefs& framework = static_cast<platform::TDataSet&>(*this).FieldDefs();
  for (int i = 0; i < framework.Count(); ++i) FFieldDefs.AddFieldDef().Assign(framework.Items(i));
}

void TROVIDATable::PrimaryIndexFirst() {
  int primary = -1;
  for (int i = 0; i < FIndexDefs.Count(); ++i) {
    if ((FIndexDefs.Items(i).Options() & platform::ixPrimary) == 0) continue;
    if (i > 0 && (FIndexDefs.Items(0).Options() & platform::ixPrimary) != 0)
      DatabaseError(std::string(component_text::kOnePrimaryIndex));
    if (primary < 0) primary = i;
  }
  if (primary <= 0) return;
  // Rebuilt with the primary definition first, the others in their order.
  TROVIDAIndexDefs rebuilt(nullptr);
  rebuilt.AddIndexDef().Assign(FIndexDefs.Items(primary));
  for (int i = 0; i < FIndexDefs.Count(); ++i)
    if (i != primary) rebuilt.AddIndexDef().Assign(FIndexDefs.Items(i));
  FIndexDefs.Assign(rebuilt);
}

TIndexDefinition TROVIDATable::IndexDefToEngine(const TROVIDAIndexDef& Def) {
  TIndexDefinition definition;
  definition.IndexName = ToEngineText(Def.Name()).substr(0, kMaxIndexNameLength);
  definition.KeyDescending = (Def.Options() & platform::ixDescending) != 0;
  definition.KeyCaseInsensitive = (Def.Options() & platform::ixCaseInsensitive) != 0;
  definition.KeyUnique = (Def.Options() & platform::ixUnique) != 0;
  definition.KeyCompressionType = static_cast<std::uint8_t>(Def.Compression());
  definition.NoKeyStatistics = Def.NoKeyStatistics();
  auto number_of = [this](const std::string& Name) -> std::uint16_t {
    if (platform::SameName(Name, "RecordID")) return kKeyFieldRecordID;
    if (platform::SameName(Name, "RecordHash")) return kKeyFieldRecordHash;
    return static_cast<std::uint16_t>(FFieldDefs.Find(Name).FieldNo());
  };
  const std::vector<std::string> names = platform::SplitFieldNames(Def.Fields());
  definition.KeyFieldCount = static_cast<std::uint8_t>(std::min<std::size_t>(names.size(), kMaxKeyFields));
  for (std::size_t k = 0; k < definition.KeyFieldCount; ++k) definition.KeyFields[k] = number_of(names[k]);
  for (const std::string& name : platform::SplitFieldNames(Def.DescFields())) {
    const std::uint16_t number = number_of(name);
    for (std::size_t k = 0; k < definition.KeyFieldCount; ++k)
      if (definition.KeyFields[k] == number) definition.KeyDescendingFields[k] = true;
  }
  return definition;
}

void TROVIDATable::BuildEngineDefinitions(std::vector<TFieldDefinition>& Fields,
                                          std::array<TIndexDefinition, kIndexDefinitionSlots>& Indexes,
                                          std::uint8_t& IndexCount, const std::string& TextIndexFields) {
  Fields.clear();
  for (int i = 0; i < FFieldDefs.Count(); ++i) Fields.push_back(FFieldDefs.Items(i).ToEngine());
  Indexes = {};
  const int count = FIndexDefs.Count();
  const bool primary = count > 0 && (FIndexDefs.Items(0).Options() & platform::ixPrimary) != 0;
  if (primary) {
    for (int i = 0; i < count; ++i) Indexes[static_cast<std::size_t>(i)] = IndexDefToEngine(FIndexDefs.Items(i));
    IndexCount = static_cast<std::uint8_t>(count - 1);
  } else {
    Indexes[0] = AutoPrimaryIndexDefinition();
    for (int i = 0; i < count; ++i) Indexes[static_cast<std::size_t>(i) + 1] = IndexDefToEngine(FIndexDefs.Items(i));
    IndexCount = static_cast<std::uint8_t>(count);
  }
  const std::vector<std::string> text_fields = platform::SplitFieldNames(TextIndexFields);
  if (!text_fields.empty()) {
    TROVIDAIndexDef text;
    text.SetName(kTextIndexName);
    text.SetFields(TextIndexFields);
    text.SetCompression(TIndexCompression::icFull);
    text.SetNoKeyStatistics(true);
    Indexes[kTextIndexPos] = IndexDefToEngine(text);
  }
}

// --- create and alter -----------------------------------------------------------------------------------

void TROVIDATable::CreateTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                               std::uint16_t NewUserMinorVersion, bool NewEncrypted, const std::string& NewPassword,
                               const std::string& NewDescription, std::int32_t NewIndexPageSize,
                               std::int32_t NewBlobBlockSize, std::int32_t NewLastAutoIncValue,
                               const std::string& NewTextIndexFields,
                               const std::vector<std::string>* NewTextIndexStopWords,
                               const std::string& NewTextIndexSpaceChars,
                               const std::string& NewTextIndexIncludeChars) {
  CheckMaintenanceInactive();
  FillFieldDefsFromDataSet();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  cursor.SetReadOnly(false);
  for (int i = 0; i < FFieldDefs.Count(); ++i) FFieldDefs.Items(i).SetFieldNo(static_cast<std::uint32_t>(i + 1));
  PrimaryIndexFirst();
  std::vector<TFieldDefinition> fields;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  std::uint8_t index_count = 0;
  BuildEngineDefinitions(fields, indexes, index_count, NewTextIndexFields);
  const std::unique_ptr<TLocaleStringList> stop_words = StopWordsOf(NewTextIndexStopWords, NewLocaleID);
  cursor.CreateTable(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted, ToEngineText(NewPassword),
                     ToEngineText(NewDescription), NewIndexPageSize, NewBlobBlockSize, NewLastAutoIncValue,
                     stop_words.get(), StrToCharSet(ToEngineLongText(NewTextIndexSpaceChars)),
                     StrToCharSet(ToEngineLongText(NewTextIndexIncludeChars)), false,
                     static_cast<std::uint16_t>(fields.size()), fields, index_count, indexes, false);
  FIndexDefs.SetUpdated(false);
}

void TROVIDATable::AlterTable(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                              std::uint16_t NewUserMinorVersion, bool NewEncrypted, const std::string& NewPassword,
                              const std::string& NewDescription, std::int32_t NewIndexPageSize,
                              std::int32_t NewBlobBlockSize, std::int32_t NewLastAutoIncValue,
                              const std::string& NewTextIndexFields,
                              const std::vector<std::string>* NewTextIndexStopWords,
                              const std::string& NewTextIndexSpaceChars, const std::string& NewTextIndexIncludeChars,
                              bool SuppressBackups) {
  CheckMaintenanceInactive();
  FillFieldDefsFromDataSet();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  std::uint32_t highest = 0;
  for (int i = 0; i < FFieldDefs.Count(); ++i) highest = std::max(highest, FFieldDefs.Items(i).FieldNo());
  for (int i = 0; i < FFieldDefs.Count(); ++i)
    if (FFieldDefs.Items(i).FieldNo() == 0) FFieldDefs.Items(i).SetFieldNo(++highest);
  PrimaryIndexFirst();
  std::vector<TFieldDefinition> fields;
  std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
  std::uint8_t index_count = 0;
  BuildEngineDefinitions(fields, indexes, index_count, NewTextIndexFields);
  const std::unique_ptr<TLocaleStringList> stop_words = StopWordsOf(NewTextIndexStopWords, NewLocaleID);
  {
    TRelayScope relay(*this, cursor, &OnAlterProgress, nullptr, nullptr, true);
    cursor.AlterTable(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted, ToEngineText(NewPassword),
                      ToEngineText(NewDescription), NewIndexPageSize, NewBlobBlockSize, NewLastAutoIncValue,
                      stop_words.get(), StrToCharSet(ToEngineLongText(NewTextIndexSpaceChars)),
                      StrToCharSet(ToEngineLongText(NewTextIndexIncludeChars)),
                      TAlterOptions{SuppressBackups, relay.SendProgress(), relay.SendDataLost()},
                      static_cast<std::uint16_t>(fields.size()), fields, index_count, indexes);
  }
  FIndexDefs.SetUpdated(false);
  static_cast<platform::TDataSet&>(*this).FieldDefs().SetUpdated(false);
}

// --- indexes -----------------------------------------------------------------------------------------------

void TROVIDATable::AddIndex(const std::string& Name, const std::string& Fields, platform::TIndexOptions Options,
                            const std::string& DescFields, TIndexCompression Compression, bool NoKeyStatistics) {
  FFieldDefs.Update();
  TROVIDAIndexDef def;
  def.SetName(Name);
  def.SetFields(Fields);
  def.SetOptions(Options);
  def.SetDescFields((Options & platform::ixDescending) != 0 && DescFields.empty() ? Fields : DescFields);
  def.SetCompression(Compression);
  def.SetNoKeyStatistics(NoKeyStatistics);
  const TIndexDefinition definition = IndexDefToEngine(def);
  if (Active()) {
    CheckBrowseMode();
    CursorPosChanged();
  }
  TTableCursorHold hold(*this, kdbfIndexList, TTableCursorHold::kOpenedExclusive);
  TDataCursor& cursor = hold.Cursor();
  {
    TRelayScope relay(*this, cursor, &OnIndexProgress, nullptr, nullptr, true);
    const TIndexBuildOptions build{false, relay.SendProgress(), relay.SendDataLost()};
    if ((Options & platform::ixPrimary) != 0)
      cursor.AddPrimaryIndex(definition, build);
    else
      cursor.AddSecondaryIndex(definition, build);
  }
  FIndexDefs.SetUpdated(false);
}

void TROVIDATable::DeleteIndex(const std::string& Name) {
  if (Active()) {
    CheckBrowseMode();
    CursorPosChanged();
  }
  bool own = false;
  {
    TTableCursorHold hold(*this, kdbfIndexList, TTableCursorHold::kOpenedExclusive);
    own = hold.Own();
    hold.Cursor().DeleteIndex(ToEngineText(Name));
  }
  FIndexDefs.SetUpdated(false);
  if (own && platform::SameName(Name, IndexName())) SetIndexName(std::string());
}

void TROVIDATable::DeleteAllIndexes() {
  if (Active()) {
    CheckBrowseMode();
    CursorPosChanged();
  }
  bool own = false;
  {
    TTableCursorHold hold(*this, kdbfIndexList, TTableCursorHold::kOpenedExclusive);
    own = hold.Own();
    hold.Cursor().DeleteAllIndexes();
  }
  FIndexDefs.SetUpdated(false);
  if (own) SetIndexName(std::string());
}

// --- whole-table operations -----------------------------------------------------------------------------------

void TROVIDATable::DeleteTable() {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  hold.Cursor().DeleteTable();
}

void TROVIDATable::EmptyTable() {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpenedExclusive);
  hold.Cursor().EmptyTable();
  if (hold.Own()) {
    ClearBuffers();
    DataEvent(platform::TDataEvent::deDataSetChange, 0);
  }
}

void TROVIDATable::RenameTable(const std::string& NewTableName) {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  hold.Cursor().RenameTable(ToEngineText(NewTableName));
  // The cursor keeps the name it opened; the component names the table
  // under its new name.
  FTableName = NewTableName;
}

void TROVIDATable::CopyTable(const std::string& NewDatabaseName, const std::string& NewTableName) {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  TDataCursor& cursor = hold.Cursor();
  TRelayScope relay(*this, cursor, &OnCopyProgress);
  cursor.CopyTable(ToEngineText(NewDatabaseName), ToEngineText(NewTableName), true, relay.SendProgress());
}

void TROVIDATable::OptimizeTable(const std::string& OptimizeIndexName, bool SuppressBackups) {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  TRelayScope relay(*this, cursor, &OnOptimizeProgress);
  cursor.OptimizeTable(ToEngineText(OptimizeIndexName), SuppressBackups, relay.SendProgress());
}

bool TROVIDATable::VerifyTable() {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  TRelayScope relay(*this, cursor, nullptr, &OnVerifyProgress, &OnVerifyLog);
  TRepairOptions options;
  options.VerifyOnly = true;
  options.SendProgress = relay.SendSteppedProgress();
  options.SendLog = relay.SendLog();
  return cursor.RepairTable(options);
}

bool TROVIDATable::RepairTable(bool ForceIndexRebuild) {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  TRelayScope relay(*this, cursor, nullptr, &OnRepairProgress, &OnRepairLog);
  TRepairOptions options;
  options.SendProgress = relay.SendSteppedProgress();
  options.SendLog = relay.SendLog();
  options.ForceIndexRebuild = ForceIndexRebuild;
  return cursor.RepairTable(options);
}

void TROVIDATable::UpgradeTable() {
  CheckMaintenanceInactive();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kUnopenedExclusive, false);
  TDataCursor& cursor = hold.Cursor();
  TRelayScope relay(*this, cursor, nullptr, &OnUpgradeProgress, &OnUpgradeLog);
  cursor.UpgradeTable(relay.SendSteppedProgress(), relay.SendLog());
}

// --- import, export and streams -----------------------------------------------------------------------------------

void TROVIDATable::ImportTable(const std::string& FileToImport, char Delimiter, bool ReadHeaders,
                               const std::vector<std::string>& FieldsToImport, const std::string& DateFormat,
                               const std::string& TimeFormat, char DecSeparator) {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  DoImport(hold.Cursor(), FileToImport, Delimiter, ReadHeaders, FieldsToImport, DateFormat, TimeFormat, DecSeparator);
  if (hold.Own()) {
    RereadPosition();
    Resync(false, false);
  }
}

void TROVIDATable::ExportTable(const std::string& ExportToFile, char Delimiter, bool WriteHeaders,
                               const std::vector<std::string>& FieldsToExport, const std::string& DateFormat,
                               const std::string& TimeFormat, char DecSeparator) {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  DoExport(hold.Cursor(), ExportToFile, Delimiter, WriteHeaders, FieldsToExport, DateFormat, TimeFormat,
           DecSeparator);
  if (hold.Own()) RereadPosition();
}

void TROVIDATable::LoadFromStream(platform::TStream& SourceStream) {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  DoLoadFromStream(hold.Cursor(), SourceStream);
  if (hold.Own()) {
    RereadPosition();
    Resync(false, false);
  }
}

void TROVIDATable::SaveToStream(platform::TStream& DestStream) {
  if (Active()) CheckBrowseMode();
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  DoSaveToStream(hold.Cursor(), DestStream);
  if (hold.Own()) RereadPosition();
}

// --- the header's properties --------------------------------------------------------------------------------------

namespace {

// A value of the table's header, read through its open cursor or a
// temporary unopened one.
template <typename TRead>
auto ReadHeader(TROVIDATable& Table, TRead Read) {
  TTableCursorHold hold(Table, kdbfTable, TTableCursorHold::kUnopened);
  return Read(hold.Cursor());
}

}  // namespace

std::int32_t TROVIDATable::IndexPageSize() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.IndexPageSize(); });
}

std::int32_t TROVIDATable::BlobBlockSize() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.BlobBlockSize(); });
}

std::int32_t TROVIDATable::LastAutoIncValue() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.LastAutoIncID(); });
}

std::string TROVIDATable::VersionNum() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return FromEngineText(Cursor.VersionNum()); });
}

std::uint16_t TROVIDATable::UserMajorVersion() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.UserMajorVersion(); });
}

std::uint16_t TROVIDATable::UserMinorVersion() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.UserMinorVersion(); });
}

std::int32_t TROVIDATable::LocaleID() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.LocaleID(); });
}

bool TROVIDATable::Encrypted() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.Encrypted(); });
}

std::string TROVIDATable::Password() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return FromEngineText(Cursor.Password()); });
}

std::string TROVIDATable::Description() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return FromEngineText(Cursor.Description()); });
}

double TROVIDATable::LastUpdated() {
  return ReadHeader(*this, [](TDataCursor& Cursor) { return Cursor.LastUpdated(); });
}

std::string TROVIDATable::TextIndexFields() {
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  FFieldDefs.Update();
  return IndexFieldsFromEngine(*hold.Cursor().GetIndexDefinition(kTextIndexPos), false);
}

const std::vector<std::string>& TROVIDATable::TextIndexStopWords() {
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  const TLocaleStringList& words = hold.Cursor().TextStopWords();
  FTempStopWords.clear();
  for (int i = 0; i < words.Count(); ++i) FTempStopWords.push_back(FromEngineText(words.Strings(i)));
  return FTempStopWords;
}

std::string TROVIDATable::TextIndexSpaceChars() {
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  return FromEngineText(CharSetToStr(hold.Cursor().TextSpaceChars()));
}

std::string TROVIDATable::TextIndexIncludeChars() {
  TTableCursorHold hold(*this, kdbfTable, TTableCursorHold::kOpened);
  return FromEngineText(CharSetToStr(hold.Cursor().TextIncludeChars()));
}

std::int32_t TROVIDATable::PhysicalRecordCount() {
  CheckActive();
  return FHandle == nullptr ? 0 : FHandle->TotalRecordCount();
}

}  // namespace rovida
