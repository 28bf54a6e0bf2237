// The table's field and index definitions and their engine forms.
#include "engine/client/components/rovida_field_defs.h"

#include "engine/client/components/rovida_table.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/field_type_map.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;
using platform::TFieldType;
namespace db_text = platform::db_text;

namespace {

constexpr std::size_t kMaxValueText = 100;

}  // namespace

// --- field definitions ---------------------------------------------------------------------------------

std::uint32_t TROVIDAFieldDef::DefaultSize(TFieldType Type) {
  switch (Type) {
    case TFieldType::ftString: case TFieldType::ftFixedChar: case TFieldType::ftWideString: return 20;
    case TFieldType::ftBytes: case TFieldType::ftVarBytes: return 16;
    case TFieldType::ftArray: return 10;
    case TFieldType::ftGuid: return 38;
    case TFieldType::ftBCD: return 4;
    default: return 0;
  }
}

void TROVIDAFieldDef::CheckSize(TFieldType Type, std::uint32_t Size) {
  bool valid = false;
  switch (Type) {
    case TFieldType::ftString: case TFieldType::ftBytes: case TFieldType::ftVarBytes:
    case TFieldType::ftFixedChar: case TFieldType::ftWideString: case TFieldType::ftGuid:
      valid = Size >= 1 && Size <= 512;
      break;
    case TFieldType::ftBCD:
      valid = Size <= 32;
      break;
    default:
      valid = Size == 0;
      break;
  }
  if (!valid) DatabaseError(std::string(db_text::kInvalidFieldSize));
}

void TROVIDAFieldDef::SetName(const std::string& Value) {
  FName = Value;
  Changed(false);
}

void TROVIDAFieldDef::SetDataType(TFieldType Value) {
  FDataType = Value;
  FSize = DefaultSize(Value);
  Changed(false);
}

void TROVIDAFieldDef::SetSize(std::uint32_t Value) {
  if (FDataType != TFieldType::ftUnknown && Value != 0) CheckSize(FDataType, Value);
  FSize = Value;
  Changed(false);
}

void TROVIDAFieldDef::SetAttributes(platform::TFieldAttributes Value) {
  FAttributes = Value;
  Changed(false);
}

void TROVIDAFieldDef::SetRequired(bool Value) {
  SetAttributes(Value ? (FAttributes | platform::faRequired)
                      : static_cast<platform::TFieldAttributes>(FAttributes & ~platform::faRequired));
}

void TROVIDAFieldDef::Assign(const platform::TCollectionItem& Source) {
  if (const auto* def = dynamic_cast<const TROVIDAFieldDef*>(&Source)) {
    FFieldNo = def->FFieldNo;
    FName = def->FName;
    FSize = def->FSize;
    FDataType = def->FDataType;
    FAttributes = def->FAttributes;
    FDefaultValue = def->FDefaultValue;
    FMinValue = def->FMinValue;
    FMaxValue = def->FMaxValue;
    FDescription = def->FDescription;
    FCharCase = def->FCharCase;
    FCompression = def->FCompression;
    Changed(false);
    return;
  }
  if (const auto* def = dynamic_cast<const platform::TFieldDef*>(&Source)) {
    platform::TCollection* list = Collection();
    if (list != nullptr) list->BeginUpdate();
    FFieldNo = static_cast<std::uint32_t>(std::max(def->FieldNo(), 0));
    FName = def->Name();
    FDataType = def->DataType();
    FSize = static_cast<std::uint32_t>(std::max(def->Size(), 0));
    FAttributes = def->Attributes();
    if (list != nullptr) list->EndUpdate();
    return;
  }
  platform::TCollectionItem::Assign(Source);
}

void TROVIDAFieldDef::AssignTo(platform::TFieldDef& Dest) const {
  platform::TCollection* list = Dest.Collection();
  if (list != nullptr) list->BeginUpdate();
  Dest.SetFieldNo(static_cast<int>(FFieldNo));
  Dest.SetName(FName);
  Dest.SetDataType(FDataType);
  Dest.SetSize(static_cast<int>(FSize));
  Dest.SetPrecision(0);
  Dest.SetAttributes(FAttributes);
  Dest.SetInternalCalcField(false);
  if (list != nullptr) list->EndUpdate();
}

platform::TField& TROVIDAFieldDef::CreateField(platform::TDataSet& DataSet, const std::string& FieldName) {
  std::unique_ptr<platform::TField> field = platform::CreateFieldOfType(FDataType, &DataSet);
  if (field == nullptr) DatabaseErrorFmt(db_text::kUnknownFieldType, {FName});
  field->SetSize(static_cast<int>(FSize));
  field->SetFieldName(FieldName.empty() ? FName : FieldName);
  field->SetRequired(Required());
  field->SetReadOnly((FAttributes & platform::faReadonly) != 0);
  if (auto* text = dynamic_cast<platform::TStringField*>(field.get()))
    text->SetFixedChar((FAttributes & platform::faFixed) != 0 || FDataType == TFieldType::ftFixedChar);
  return DataSet.AddOwnedField(std::move(field));
}

TFieldDefinition TROVIDAFieldDef::ToEngine() const {
  TFieldDefinition definition;
  definition.FieldNum = static_cast<std::int16_t>(FFieldNo);
  definition.FieldName = ToEngineText(FName).substr(0, kMaxFieldNameLength);
  const TEngineDataType type = EngineTypeOf(FDataType);
  definition.DataType = type.DataType;
  definition.SubType = type.SubType;
  switch (FDataType) {
    case TFieldType::ftString: case TFieldType::ftBytes: case TFieldType::ftVarBytes:
    case TFieldType::ftFixedChar: case TFieldType::ftWideString:
      definition.Length = static_cast<std::uint16_t>(FSize);
      break;
    case TFieldType::ftBCD: definition.Decimals = static_cast<std::uint8_t>(FSize); break;
    case TFieldType::ftGuid: definition.Length = 38; break;
    default: break;
  }
  definition.Required = Required();
  definition.CharCase = FCharCase;
  definition.Compression = FCompression;
  definition.Default = ToEngineText(FDefaultValue).substr(0, kMaxValueText);
  definition.Minimum = ToEngineText(FMinValue).substr(0, kMaxValueText);
  definition.Maximum = ToEngineText(FMaxValue).substr(0, kMaxValueText);
  definition.Description = ToEngineText(FDescription).substr(0, kMaxValueText);
  CalculateFieldDataSize(definition);
  CalculateFieldDataDecimals(definition);
  return definition;
}

void TROVIDAFieldDef::FromEngine(const TFieldDefinition& Definition) {
  const TDecodedField field = DecodeEngineField(Definition);
  FFieldNo = static_cast<std::uint32_t>(std::max(field.FieldNo, 0));
  FName = field.Name;
  FDataType = field.DataType;
  FSize = static_cast<std::uint32_t>(field.Size);
  FAttributes = field.Required ? platform::faRequired : 0;
  FCharCase = static_cast<TFieldCharCase>(field.CharCase);
  FCompression = field.Compression;
  FDefaultValue = field.Default;
  FMinValue = field.Minimum;
  FMaxValue = field.Maximum;
  FDescription = field.Description;
}

TROVIDAFieldDef& TROVIDAFieldDefs::Add(const std::string& Name, TFieldType DataType, std::uint32_t Size,
                                       bool Required, const std::string& DefaultValue, const std::string& MinValue,
                                       const std::string& MaxValue, const std::string& Description,
                                       TFieldCharCase CharCase, std::uint8_t Compression) {
  return Add(0, Name, DataType, Size, Required, DefaultValue, MinValue, MaxValue, Description, CharCase,
             Compression);
}

TROVIDAFieldDef& TROVIDAFieldDefs::Add(std::uint32_t FieldNo, const std::string& Name, TFieldType DataType,
                                       std::uint32_t Size, bool Required, const std::string& DefaultValue,
                                       const std::string& MinValue, const std::string& MaxValue,
                                       const std::string& Description, TFieldCharCase CharCase,
                                       std::uint8_t Compression) {
  if (Name.empty()) DatabaseError(std::string(db_text::kFieldNameMissing));
  TROVIDAFieldDef::CheckSize(DataType, Size != 0 ? Size : TROVIDAFieldDef::DefaultSize(DataType));
  platform::TCollectionUpdate update(*this);
  TROVIDAFieldDef& def = AddFieldDef();
  def.SetFieldNo(FieldNo);
  def.SetName(Name);
  def.SetDataType(DataType);
  if (Size != 0) def.SetSize(Size);
  def.SetRequired(Required);
  def.SetDefaultValue(DefaultValue);
  def.SetMinValue(MinValue);
  def.SetMaxValue(MaxValue);
  def.SetDescription(Description);
  def.SetCharCase(CharCase);
  def.SetCompression(Compression);
  return def;
}

TROVIDAFieldDef& TROVIDAFieldDefs::Insert(int InsertPos, std::uint32_t FieldNo, const std::string& Name,
                                          TFieldType DataType, std::uint32_t Size, bool Required) {
  if (Name.empty()) DatabaseError(std::string(db_text::kFieldNameMissing));
  TROVIDAFieldDef::CheckSize(DataType, Size != 0 ? Size : TROVIDAFieldDef::DefaultSize(DataType));
  platform::TCollectionUpdate update(*this);
  TROVIDAFieldDef& def = InsertFieldDef(InsertPos);
  def.SetFieldNo(FieldNo);
  def.SetName(Name);
  def.SetDataType(DataType);
  if (Size != 0) def.SetSize(Size);
  def.SetRequired(Required);
  return def;
}

TROVIDAFieldDef* TROVIDAFieldDefs::FindDef(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameName(Items(i).Name(), Name)) return &Items(i);
  return nullptr;
}

TROVIDAFieldDef& TROVIDAFieldDefs::Find(const std::string& Name) const {
  TROVIDAFieldDef* def = FindDef(Name);
  if (def == nullptr) DatabaseErrorFmt(db_text::kFieldNotFound, {Name});
  return *def;
}

void TROVIDAFieldDefs::Update() {
  if (FTable == nullptr) return;
  platform::TFieldDefs& framework = static_cast<platform::TDataSet&>(*FTable).FieldDefs();
  framework.Update();
}

void TROVIDAFieldDefs::Update(platform::TCollectionItem* /*Item*/) {
  if (FTable != nullptr && !FTable->FAddingTableDef && !FTable->FClearingTableDef) FTable->SetStoreDefs(true);
}

// --- index definitions ---------------------------------------------------------------------------------

std::string TROVIDAIndexDef::Fields() const {
  return (FOptions & platform::ixExpression) != 0 ? std::string() : FFieldExpression;
}

void TROVIDAIndexDef::SetFields(const std::string& Value) {
  if (Value == FFieldExpression && (FOptions & platform::ixExpression) == 0) return;
  FOptions = static_cast<platform::TIndexOptions>(FOptions & ~platform::ixExpression);
  FFieldExpression = Value;
  Changed(false);
}

void TROVIDAIndexDef::SetDescFields(const std::string& Value) {
  if (Value == FDescFields) return;
  if (!Value.empty()) FOptions |= platform::ixDescending;
  FDescFields = Value;
  Changed(false);
}

void TROVIDAIndexDef::SetOptions(platform::TIndexOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  if ((FOptions & platform::ixDescending) != 0 && FDescFields.empty()) FDescFields = FFieldExpression;
  Changed(false);
}

std::string TROVIDAIndexDef::DisplayName() const {
  if (FName.empty() && (FOptions & platform::ixPrimary) != 0) return "<Primary>";
  return FName;
}

void TROVIDAIndexDef::Assign(const platform::TCollectionItem& Source) {
  if (const auto* def = dynamic_cast<const TROVIDAIndexDef*>(&Source)) {
    FName = def->FName;
    FFieldExpression = def->FFieldExpression;
    FDescFields = def->FDescFields;
    FOptions = def->FOptions;
    FCompression = def->FCompression;
    FNoKeyStatistics = def->FNoKeyStatistics;
    Changed(false);
    return;
  }
  if (const auto* def = dynamic_cast<const platform::TIndexDef*>(&Source)) {
    FName = def->Name();
    FFieldExpression = def->Fields();
    FDescFields = def->DescFields();
    FOptions = def->Options();
    FCompression = TIndexCompression::icNone;
    FNoKeyStatistics = false;
    Changed(false);
    return;
  }
  platform::TCollectionItem::Assign(Source);
}

void TROVIDAIndexDef::AssignTo(platform::TIndexDef& Dest) const {
  Dest.SetName(FName);
  Dest.SetFields(Fields());
  Dest.SetDescFields(FDescFields);
  Dest.SetOptions(FOptions);
}

TROVIDAIndexDef& TROVIDAIndexDefs::Add(const std::string& Name, const std::string& Fields,
                                       platform::TIndexOptions Options, const std::string& DescFields,
                                       TIndexCompression Compression, bool NoKeyStatistics) {
  if (FindDef(Name) != nullptr) DatabaseErrorFmt(db_text::kDuplicateIndexName, {Name});
  TROVIDAIndexDef& def = AddIndexDef();
  def.SetName(Name);
  def.SetFields(Fields);
  def.SetDescFields(DescFields);
  def.SetOptions(static_cast<platform::TIndexOptions>(Options | (def.Options() & platform::ixDescending)));
  def.SetCompression(Compression);
  def.SetNoKeyStatistics(NoKeyStatistics);
  return def;
}

TROVIDAIndexDef* TROVIDAIndexDefs::FindDef(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameName(Items(i).Name(), Name)) return &Items(i);
  return nullptr;
}

TROVIDAIndexDef& TROVIDAIndexDefs::Find(const std::string& Name) const {
  TROVIDAIndexDef* def = FindDef(Name);
  if (def == nullptr) DatabaseErrorFmt(db_text::kIndexNotFound, {Name});
  return *def;
}

TROVIDAIndexDef& TROVIDAIndexDefs::FindIndexForFields(const std::string& Fields) {
  TROVIDAIndexDef* def = GetIndexForFields(Fields, false);
  if (def == nullptr) DatabaseErrorFmt(db_text::kNoIndexForFields, {Fields});
  return *def;
}

TROVIDAIndexDef* TROVIDAIndexDefs::GetIndexForFields(const std::string& Fields, bool CaseInsensitive) {
  Update();
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < Count(); ++i) {
      TROVIDAIndexDef& def = Items(i);
      if ((def.Options() & (platform::ixDescending | platform::ixExpression)) != 0) continue;
      if (CaseInsensitive && (def.Options() & platform::ixCaseInsensitive) == 0) continue;
      const std::string list = def.Fields();
      if (pass == 0) {
        if (platform::SameName(list, Fields)) return &def;
      } else if (list.size() > Fields.size() && platform::SameName(list.substr(0, Fields.size()), Fields) &&
                 list[Fields.size()] == ';') {
        return &def;
      }
    }
  }
  return nullptr;
}

void TROVIDAIndexDefs::Update() {
  if (FTable != nullptr) FTable->UpdateIndexDefs();
}

void TROVIDAIndexDefs::Update(platform::TCollectionItem* /*Item*/) {
  if (FTable != nullptr && !FTable->FAddingTableDef && !FTable->FClearingTableDef) FTable->SetStoreDefs(true);
}

}  // namespace rovida
