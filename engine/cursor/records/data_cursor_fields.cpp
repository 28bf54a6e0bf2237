// TDataCursor: logical field definitions and their look-ups.
#include <algorithm>
#include <string_view>

#include "engine/core/base/thread_spare_objects.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

// Origins carry at most 100 characters.
constexpr std::size_t kMaxOriginLength = 100;

// "Table.Field", cut to an origin's length, made in place.
void PutFieldOrigin(std::string& Origin, const std::string& TableName, const std::string& FieldName) {
  // Sized once and filled: every field of every cursor opened on a table
  // is given its origin.
  const std::size_t table = std::min(TableName.size(), kMaxOriginLength);
  const std::size_t dot = table < kMaxOriginLength ? 1 : 0;
  const std::size_t field = std::min(FieldName.size(), kMaxOriginLength - table - dot);
  Origin.resize(table + dot + field);
  char* at = Origin.data();
  TableName.copy(at, table);
  if (dot != 0) at[table] = '.';
  FieldName.copy(at + table + dot, field);
}

// A statement prepared for each look-up opens a cursor on its table and
// one on its result, each with its own copy of every field definition.
struct TFieldDefinitionKind;
using TSpareDefinitions = TThreadSpareObjects<TFieldDefinition, TFieldDefinitionKind, 16>;

std::unique_ptr<TFieldDefinition> CopyOf(const TFieldDefinition& Source) {
  std::unique_ptr<TFieldDefinition> copy = TSpareDefinitions::Take();
  *copy = Source;
  return copy;
}

// The folder a table's fields come from: its database name on a server;
// the directory's own text, which outlives the copies made of it.
std::string_view DatabaseOrigin(TDataDirectory& Directory) {
  const bool from_server = Directory.DataSession().Engine().IsServer();
  return std::string_view(from_server ? Directory.Name() : Directory.Directory()).substr(0, kMaxOriginLength);
}

}  // namespace

void TDataCursor::RaiseCursorError(std::uint16_t Code, const std::string& FieldName) const {
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  context.field = FieldName;
  RaiseError(Code, context);
}

void TDataCursor::FreeFieldDefinitions() {
  for (std::unique_ptr<TFieldDefinition>& definition : FFieldDefinitions) TSpareDefinitions::Give(std::move(definition));
  FFieldDefinitions.clear();
}

void TDataCursor::PutFieldDefinitionSlot(std::size_t Index, std::unique_ptr<TFieldDefinition> Definition) {
  // The slots of a cursor's fields are mostly put in order, each one next.
  if (Index == FFieldDefinitions.size()) {
    FFieldDefinitions.push_back(std::move(Definition));
    return;
  }
  if (Index > FFieldDefinitions.size()) FFieldDefinitions.resize(Index + 1);
  FFieldDefinitions[Index] = std::move(Definition);
}

void TDataCursor::CopyFieldDefinitions() {
  FHasValidityChecks = false;
  FHasDefaultValues = false;
  FHasExpressionFields = false;
  FHasAutoIncFields = false;
  // A remote table's fields come with the server's description of it.
  const std::vector<TFieldDefinition>* remote = IsRemote() ? &RemoteCursor().Description(FRemoteID).Fields : nullptr;
  const std::int32_t count =
      std::min(remote ? static_cast<std::int32_t>(remote->size()) : FDataTable->FieldCount(), kMaxCursorFields);
  // Only a table's own fields are given their origin here.
  const std::string_view database_origin = FResultSet ? std::string_view() : DatabaseOrigin(FDataDirectory);
  FFieldDefinitions.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t pos = 1; pos <= count; ++pos) {
    auto definition = CopyOf(remote ? (*remote)[static_cast<std::size_t>(pos - 1)]
                                    : *FDataTable->GetFieldDefinitionByPos(pos));
    if (definition->DataType == kDataTypeInteger && definition->SubType == kSubTypeAutoInc)
      FHasAutoIncFields = true;
    if (definition->Required || !definition->Minimum.empty() || !definition->Maximum.empty())
      FHasValidityChecks = true;
    if (!definition->Default.empty()) FHasDefaultValues = true;
    if (!FResultSet) {
      PutFieldOrigin(definition->FieldOrigin, FTableName, definition->FieldName);
      definition->OriginFieldNum = definition->FieldNum;
      definition->FieldDatabaseOrigin = database_origin;
    } else if (!FSourceTable) {
      definition->OriginFieldNum = definition->FieldNum;
    }
    PutFieldDefinitionSlot(static_cast<std::size_t>(pos - 1), std::move(definition));
  }
}

void TDataCursor::SetFieldMapping(std::uint16_t FieldCount,
                                  const std::vector<TFieldDefinition>& FieldDefinitions) {
  if (FieldCount > kMaxCursorFields || FieldCount > FieldDefinitions.size())
    RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldCount));
  // Expression fields go after the physical record; the whole buffer must
  // stay addressable by 16-bit offsets.
  std::uint32_t record_size = FRecordSize;
  for (std::uint16_t i = 0; i < FieldCount; ++i) {
    if (FieldDefinitions[i].ExpressionField) record_size += FieldDefinitions[i].DataSize + 1u;
    if (record_size > 0xFFFF) RaiseCursorError(ROVIDA_OUTOFRANGE, FieldDefinitions[i].FieldName);
  }
  FreeFieldDefinitions();
  FFieldCount = FieldCount;
  FHasExpressionFields = false;
  for (std::uint16_t i = 0; i < FieldCount; ++i) {
    auto definition = CopyOf(FieldDefinitions[i]);
    if (definition->ExpressionField) {
      FHasExpressionFields = true;
      definition->Offset = FRecordSize;
      FRecordSize = static_cast<std::uint16_t>(FRecordSize + definition->DataSize + 1);
    }
    PutFieldDefinitionSlot(i, std::move(definition));
  }
  FitRecordBuffers();
}

void TDataCursor::FitRecordBuffers() {
  for (TBuffer* record : {FCurrentRecord.get(), FLastRecord.get(), FScratchRecord.get(), FHashRecord.get()})
    if (record != nullptr && record->Size() < FRecordSize) record->SetSize(FRecordSize);
}

TBuffer& TDataCursor::LazyRecord(std::unique_ptr<TBuffer>& Record) {
  if (!Record) {
    Record = FDataTable->CreateRecord();
    if (Record->Size() < FRecordSize) Record->SetSize(FRecordSize);
  }
  return *Record;
}

void TDataCursor::SetDefaultFieldMapping() {
  FHasExpressionFields = false;
  const std::string_view database_origin = DatabaseOrigin(FDataDirectory);
  for (std::uint16_t i = 0; i < FFieldCount; ++i) {
    TFieldDefinition* definition = FieldDefinitionSlot(i);
    if (definition == nullptr) continue;
    if (definition->ExpressionField) {
      if (FRecordSize + definition->DataSize + 1u > 0xFFFF)
        RaiseCursorError(ROVIDA_OUTOFRANGE, definition->FieldName);
      FHasExpressionFields = true;
      definition->Offset = FRecordSize;
      FRecordSize = static_cast<std::uint16_t>(FRecordSize + definition->DataSize + 1);
    }
    PutFieldOrigin(definition->FieldOrigin, FTableName, definition->FieldName);
    definition->OriginFieldNum = definition->FieldNum;
    definition->FieldDatabaseOrigin = database_origin;
  }
  FitRecordBuffers();
}

TFieldDefinition* TDataCursor::GetFieldDefinition(std::uint16_t FieldNum) {
  if (!IsRemote() && FAlteringStructure) return GetFieldDefinitionByNumber(FieldNum);
  return GetFieldDefinitionByPos(FieldNum);
}

TFieldDefinition* TDataCursor::GetPhysicalFieldDefinition(std::uint16_t FieldNum) {
  if (!IsRemote() && FAlteringStructure) return GetPhysicalFieldDefinitionByNumber(FieldNum);
  // The hidden fields sit at the negative positions -1 and -2.
  return GetPhysicalFieldDefinitionByPos(static_cast<std::int16_t>(FieldNum));
}

TFieldDefinition* TDataCursor::GetFieldDefinitionByPos(std::int32_t FieldIndex) {
  TFieldDefinition* definition =
      FieldIndex < 1 || FieldIndex > FFieldCount ? nullptr : FieldDefinitionSlot(static_cast<std::size_t>(FieldIndex - 1));
  if (definition == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldIndex));
  return definition;
}

TFieldDefinition* TDataCursor::GetFieldDefinitionByNumber(std::uint16_t FieldNum) {
  for (std::uint16_t i = 0; i < FFieldCount; ++i) {
    TFieldDefinition* definition = FieldDefinitionSlot(i);
    if (definition != nullptr && static_cast<std::uint16_t>(definition->FieldNum) == FieldNum)
      return definition;
  }
  RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldNum));
}

TFieldDefinition* TDataCursor::GetFieldDefinitionByName(const std::string& NameOfField) {
  for (std::uint16_t i = 0; i < FFieldCount; ++i) {
    TFieldDefinition* definition = FieldDefinitionSlot(i);
    if (definition != nullptr &&
        LocaleCompareStr(platform::GetUserDefaultLCID(), definition->FieldName, NameOfField, true, 0) == 0)
      return definition;
  }
  RaiseCursorError(ROVIDA_OUTOFRANGE, NameOfField);
}

bool TDataCursor::FieldExists(const std::string& NameOfField) {
  for (std::uint16_t i = 0; i < FFieldCount; ++i) {
    const TFieldDefinition* definition = FieldDefinitionSlot(i);
    if (definition != nullptr &&
        LocaleCompareStr(platform::GetUserDefaultLCID(), definition->FieldName, NameOfField, true, 0) == 0)
      return true;
  }
  return false;
}

TFieldDefinition* TDataCursor::GetPhysicalFieldDefinitionByPos(std::int32_t FieldIndex) {
  if (IsRemote() && FIsOpen) {
    TRemoteTableDescription& table = RemoteCursor().Description(FRemoteID);
    // The server's description lists the stored fields only.
    if (FieldIndex == -1 || FieldIndex == -2) return &table.HiddenFields[static_cast<std::size_t>(-FieldIndex - 1)];
    auto& fields = table.Fields;
    if (FieldIndex < 1 || FieldIndex > static_cast<std::int32_t>(fields.size()))
      RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldIndex));
    return &fields[static_cast<std::size_t>(FieldIndex - 1)];
  }
  TFieldDefinition* definition =
      FDataTable != nullptr ? FDataTable->GetFieldDefinitionByPos(FieldIndex) : nullptr;
  if (definition == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldIndex));
  return definition;
}

TFieldDefinition* TDataCursor::GetPhysicalFieldDefinitionByNumber(std::uint16_t FieldNum) {
  TFieldDefinition* definition =
      FDataTable != nullptr
          ? FDataTable->GetFieldDefinitionByNumber(static_cast<std::int16_t>(FieldNum))
          : nullptr;
  if (definition == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldNum));
  return definition;
}

TFieldDefinition* TDataCursor::GetPhysicalFieldDefinitionByName(const std::string& NameOfField) {
  TFieldDefinition* definition =
      FDataTable != nullptr ? FDataTable->GetFieldDefinitionByName(NameOfField) : nullptr;
  if (definition == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, NameOfField);
  return definition;
}

std::uint16_t TDataCursor::GetPhysicalFieldNumber(const std::string& NameOfField) {
  if (FDataTable == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, NameOfField);
  return static_cast<std::uint16_t>(FDataTable->GetFieldNumber(NameOfField));
}

TFieldDefinition* TDataCursor::GetPhysicalFieldDefinitionForFieldName(const std::string& NameOfField) {
  const TFieldDefinition* definition = GetFieldDefinitionByName(NameOfField);
  if (definition->OriginFieldNum == 0) return nullptr;
  return GetPhysicalFieldDefinition(static_cast<std::uint16_t>(definition->OriginFieldNum));
}

void TDataCursor::UpdateFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer) {
  *GetFieldDefinitionByPos(FieldIndex) = Buffer;
}

void TDataCursor::UpdatePhysicalFieldDefinitionByPos(std::int32_t FieldIndex,
                                                     const TFieldDefinition& Buffer) {
  if (FDataTable == nullptr) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(FieldIndex));
  FDataTable->UpdateFieldDefinitionByPos(FieldIndex, Buffer);
}

pIndexDefinition TDataCursor::GetIndexDefinition(std::uint8_t CurIndexPos) {
  if (IsRemote() && FIsOpen) {
    TRemoteTableDescription& table = RemoteCursor().Description(FRemoteID);
    if (CurIndexPos == kTextIndexPos) return &table.TextIndex;
    auto& indexes = table.Indexes;
    if (CurIndexPos >= indexes.size()) RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(CurIndexPos));
    return &indexes[CurIndexPos];
  }
  if (FDataTable == nullptr || CurIndexPos >= kIndexDefinitionSlots)
    RaiseCursorError(ROVIDA_OUTOFRANGE, std::to_string(CurIndexPos));
  return FDataTable->GetIndexDefinition(CurIndexPos);
}

}  // namespace rovida
