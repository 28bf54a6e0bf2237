// The result table of a canned SELECT (definitions, indexes, creation), the
// field mapping of a live one, and the tables each execution refreshes.
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

constexpr std::size_t kMaxOriginLength = 100;
constexpr std::uint8_t kMaxOrderKeyFields = 127;
constexpr std::uint8_t kMaxGroupKeyFields = 128;

// The name and type of a column that is not a copy of a table's field.
TFieldDefinition ComputedField(std::uint8_t DataType, std::uint8_t SubType, std::uint16_t Size,
                               std::uint8_t Decimals) {
  TFieldDefinition field;
  field.DataType = DataType;
  field.SubType = SubType;
  if (DataType == kDataTypeString) field.Length = static_cast<std::uint16_t>(std::max<int>(Size - 1, 1));
  if (DataType == kDataTypeBytes || DataType == kDataTypeVarBytes) field.Length = std::max<std::uint16_t>(Size, 1);
  if (DataType == kDataTypeBCD) field.Decimals = Decimals;
  return field;
}

std::string DatabaseOrigin(const TDataQuery& Q, const TSourceTable& Table) {
  if (Table.FDataDirectory == nullptr) return {};
  const std::string& origin = Q.DataSession().IsServer() ? Table.FDataDirectory->Name() : Table.FDataDirectory->Directory();
  return origin.substr(0, kMaxOriginLength);
}

// The database origin of the last table asked for: a result's columns of
// one table follow each other and all name the same folder.
class TLastDatabaseOrigin {
 public:
  explicit TLastDatabaseOrigin(const TDataQuery& Q) : FQuery(Q) {}
  const std::string& Of(const TSourceTable& Table) {
    if (&Table != FTable) {
      FOrigin = DatabaseOrigin(FQuery, Table);
      FTable = &Table;
    }
    return FOrigin;
  }

 private:
  const TDataQuery& FQuery;
  const TSourceTable* FTable = nullptr;
  std::string FOrigin;
};

// "table.field", cut to the origin's room, written into Origin's own
// storage: a result made for each look-up names every column's origin.
void PutFieldOrigin(std::string& Origin, const std::string& TableName, const std::string& FieldName) {
  Origin.assign(TableName).append(1, '.').append(FieldName);
  if (Origin.size() > kMaxOriginLength) Origin.resize(kMaxOriginLength);
}

void AddAuxiliaryField(std::vector<TFieldDefinition>& Fields, const std::string& Name, std::uint8_t DataType,
                       std::uint16_t& Number) {
  TFieldDefinition field;
  field.DataType = DataType;
  field.FieldNum = static_cast<std::int16_t>(Fields.size() + 1);
  field.FieldName = Name + std::to_string(Fields.size() + 1);
  field.Hidden = true;
  Number = static_cast<std::uint16_t>(Fields.size() + 1);
  Fields.push_back(field);
}

void AddKeyField(TIndexDefinition& Index, std::uint16_t Field, bool Descending) {
  if (Index.KeyFieldCount >= kMaxKeyFields) return;
  Index.KeyDescendingFields[Index.KeyFieldCount] = Descending;
  Index.KeyFields[Index.KeyFieldCount++] = Field;
}

// The field definitions of the result columns and their auxiliary fields,
// into Fields (each written whole: the list may hold an earlier result's).
void ResultFields(TDataQuery& Q, std::vector<TFieldDefinition>& Fields) {
  Fields.resize(Q.FResultFields.size());
  TLastDatabaseOrigin origins(Q);
  for (const auto& column : Q.FResultFields) {
    TSourceTable* table = column->FSourceTable;
    if (table != nullptr && table->FDataCursor != nullptr)
      Q.FBlobBlockSize = std::max(Q.FBlobBlockSize, table->FDataCursor->BlobBlockSize());
    const bool copy = !column->FIsExpression && column->FCalculationType == rcNone && table != nullptr;
    TFieldDefinition& field = Fields[column->FResultNum - 1u];
    if (copy)
      field = *table->FDataCursor->GetPhysicalFieldDefinition(column->FFieldNum);
    else
      field = ComputedField(column->FResultDataType, column->FResultSubType, column->FResultDataSize,
                            column->FResultDataDecimals);
    field.FieldNum = static_cast<std::int16_t>(column->FResultNum);
    field.FieldName.assign(column->FResultName, 0, kMaxFieldNameLength);
    field.ExpressionField = false;
    field.ExpressionTokens = 0;
    field.CharCase = TFieldCharCase::fcNoChange;
    field.Required = false;
    field.Default.clear();
    field.Minimum.clear();
    field.Maximum.clear();
    field.Compression = 0;
    field.Hidden = column->FIsHidden;
    field.Description.clear();
    if (!column->FIsExpression && table != nullptr) {
      PutFieldOrigin(field.FieldOrigin, table->FTableName, column->FFieldName);
      field.FieldDatabaseOrigin = origins.Of(*table);
    } else {
      field.FieldOrigin.clear();
      field.FieldDatabaseOrigin.clear();
    }
  }
  for (const auto& column : Q.FResultFields) {
    if (column->FCalculationType == rcAvg) AddAuxiliaryField(Fields, "Sys__Avg__Count", kDataTypeInteger, column->FCountNum);
    if (column->FCalculationType == rcStdDev) {
      AddAuxiliaryField(Fields, "Sys__StdDev__Count", kDataTypeInteger, column->FCountNum);
      AddAuxiliaryField(Fields, "Sys__StdDev__Sum", kDataTypeFloat, column->FSumNum);
    }
  }
  for (const auto& merge : Q.FMergeQueries) {
    if (merge->FMergeType != mtIntersect && merge->FMergeType != mtIntersectAll) continue;
    std::uint16_t mark = 0;
    AddAuxiliaryField(Fields, "Sys__Intersect__Mark", kDataTypeBoolean, mark);
    break;
  }
}

void BuildResultIndexes(TDataQuery& Q, std::array<TIndexDefinition, kIndexDefinitionSlots>& Indexes,
                        std::uint8_t& IndexCount) {
  TIndexDefinition& primary = Indexes[0];
  primary.KeyUnique = true;
  primary.KeyCompressionType = icFull;
  if (Q.FOrderedResult) {
    primary.KeyCaseInsensitive = Q.FOrderByCaseInsensitive;
    bool all_descending = true;
    const std::size_t count = std::min<std::size_t>(Q.FOrderByFields.size(), kMaxOrderKeyFields);
    for (std::size_t i = 0; i < count; ++i) {
      const TOrderByField& item = *Q.FOrderByFields[i];
      AddKeyField(primary, item.FFieldNum, item.FDescending);
      all_descending = all_descending && item.FDescending;
    }
    primary.KeyDescending = count > 0 && all_descending;
  } else if (TSourceTable* driver = Q.MasterSourceTable(); driver != nullptr && driver->FDataCursor != nullptr) {
    const TIndexDefinition* source = driver->FDataCursor->GetIndexDefinition(0);
    for (std::uint8_t k = 0; source != nullptr && k < source->KeyFieldCount; ++k)
      for (const auto& column : Q.FResultFields)
        if (column->FSourceTable == driver && !column->FIsExpression && column->FCalculationType == rcNone &&
            column->FFieldNum == source->KeyFields[k])
          AddKeyField(primary, column->FResultNum, source->KeyDescendingFields[k]);
  }
  AddKeyField(primary, kKeyFieldRecordID, false);
  IndexCount = 0;
  if (Q.FGroupedResult && !Q.FSingleRowResult) {
    TIndexDefinition& group = Indexes[1];
    group.IndexName = "GroupBy";
    group.KeyCompressionType = icFull;
    const std::size_t count = std::min<std::size_t>(Q.FGroupByFields.size(), kMaxGroupKeyFields);
    for (std::size_t i = 0; i < count; ++i) AddKeyField(group, Q.FGroupByFields[i]->FFieldNum, false);
    IndexCount = 1;
    if (!Q.FOrderedResult) {
      primary = group;
      primary.IndexName.clear();
      primary.KeyUnique = true;
      // A group key of 128 columns leaves no room for the RecordID; the
      // key is unique per group anyway.
      AddKeyField(primary, kKeyFieldRecordID, false);
    }
  } else if (Q.FDistinctResult) {
    TIndexDefinition& distinct = Indexes[1];
    distinct.IndexName = "Distinct";
    distinct.KeyCompressionType = icDuplicateByte;
    AddKeyField(distinct, kKeyFieldRecordHash, false);
    IndexCount = 1;
  }
}

// The fields that the ANDed conditions at the top of Node compare for
// equality with a constant or parameter.
void CollectEqualFields(const TExpToken* Node, std::vector<std::uint16_t>& Fields) {
  if (Node == nullptr) return;
  if (Node->FTokenType == etBINARY && Node->FTokenOperator == eoAND) {
    CollectEqualFields(Node->LeftExpToken(), Fields);
    CollectEqualFields(Node->RightExpToken(), Fields);
    return;
  }
  if ((Node->FTokenType != etBINARY && Node->FTokenType != etCOMPARE) || Node->FTokenOperator != eoEQ) return;
  const TExpToken* left = Node->LeftExpToken();
  const TExpToken* right = Node->RightExpToken();
  if (left == nullptr || right == nullptr) return;
  if (left->FTokenType == etCONST) std::swap(left, right);
  if (left->FTokenType == etFIELD && right->FTokenType == etCONST) Fields.push_back(left->FFieldNumber);
}

using TIndexSlots = std::array<TIndexDefinition, kIndexDefinitionSlots>;

// The index definition slots a result table is made with, kept by the
// thread: a look-up prepared for each key makes a result table each time,
// and making and dropping 32 slots (two texts and some 700 bytes each) was
// the largest part of the call's own work. A result fills the primary slot
// and at most one more, and the creation's checks write those and the text
// index's slot, so only they are put back to their empty state. A creation
// that starts while the set is out gets fresh slots of its own.
class TResultIndexSlots {
 public:
  TResultIndexSlots() {
    thread_local TIndexSlots spare{};
    thread_local bool lent = false;
    if (lent) {
      FOwn = std::make_unique<TIndexSlots>();
      FSlots = FOwn.get();
      return;
    }
    lent = true;
    FLent = &lent;
    FSlots = &spare;
  }
  ~TResultIndexSlots() {
    if (FLent == nullptr) return;
    // A creation that failed half-way may have written any slot.
    if (std::uncaught_exceptions() > FUnwinding) FLastUsed = kIndexDefinitionSlots - 1;
    for (std::size_t s = 0; s <= FLastUsed; ++s) (*FSlots)[s].Reset();
    (*FSlots)[kTextIndexPos].Reset();
    *FLent = false;
  }
  TResultIndexSlots(const TResultIndexSlots&) = delete;
  TResultIndexSlots& operator=(const TResultIndexSlots&) = delete;

  TIndexSlots& Slots() noexcept { return *FSlots; }
  // The last slot besides the text index's that the table's making used.
  void SetLastUsed(std::uint8_t IndexCount) noexcept {
    FLastUsed = std::max<std::size_t>(FLastUsed, IndexCount);
  }

 private:
  TIndexSlots* FSlots = nullptr;
  std::unique_ptr<TIndexSlots> FOwn;
  bool* FLent = nullptr;
  std::size_t FLastUsed = 1;
  int FUnwinding = std::uncaught_exceptions();
};

// The field definitions a result table is made with, kept by the thread
// with the room of their texts (a column's origins name its folder): a
// look-up prepared for each key lists its result's fields every time. A
// listing that starts while the list is out gets a list of its own.
class TResultFieldList {
 public:
  TResultFieldList() {
    thread_local std::vector<TFieldDefinition> spare;
    thread_local bool lent = false;
    if (lent) return;
    lent = true;
    FLent = &lent;
    FList = &spare;
  }
  ~TResultFieldList() {
    if (FLent != nullptr) *FLent = false;
  }
  TResultFieldList(const TResultFieldList&) = delete;
  TResultFieldList& operator=(const TResultFieldList&) = delete;

  std::vector<TFieldDefinition>& List() noexcept { return *FList; }

 private:
  std::vector<TFieldDefinition> FOwn;
  std::vector<TFieldDefinition>* FList = &FOwn;
  bool* FLent = nullptr;
};

// Opens the cursor of Q's result on a spare table its folder kept of a
// result made as Making would make it; false when the folder keeps none.
// The table is as a new one: empty, of the same definitions, under a name
// no other table has.
bool OpenSpareResultTable(TDataQuery& Q, const TTableMaking& Making) {
  TDataDirectory& folder = *Q.FResultDataDirectory;
  std::unique_ptr<TSpareTableShape> shape;
  const TDataTable* table = folder.TakeSpareTable(Making, shape);
  if (table == nullptr) return false;
  TDataCursor& cursor = *Q.FResultTable;
  try {
    cursor.SetTableName(table->TableName());
    cursor.SetErrorTableName("query (" + table->TableName() + ")");
    cursor.OpenCursor(false, false);
  } catch (...) {
    folder.DropIdleTable(table);
    throw;
  }
  Q.FResultShape = std::move(shape);
  Q.FResultTableFresh = true;
  return true;
}

}  // namespace

bool ResultHoldsOneRowAtMost(const TDataQuery& Q) {
  if (Q.FIdentityOnly) return true;
  if (Q.FSubSelectType != stNone || Q.FMergeType != mtNone || !Q.FMergeQueries.empty() || !Q.FSubQueries.empty() ||
      Q.FJoinedResult || Q.FSourceTables.size() != 1)
    return false;
  if (Q.FGroupedResult && Q.FSingleRowResult) return true;
  TDataCursor* cursor = Q.FSourceTables.front()->FDataCursor;
  if (cursor == nullptr) return false;
  // A few fields at most: a list asked in turn costs no tree of nodes.
  std::vector<std::uint16_t> fields;
  CollectEqualFields(Q.FWhereExpressionTokens.get(), fields);
  CollectEqualFields(Q.FScanExpressionTokens.get(), fields);
  if (fields.empty()) return false;
  for (int pos = 0; pos <= cursor->IndexCount(); ++pos) {
    const TIndexDefinition* index = cursor->GetIndexDefinition(static_cast<std::uint8_t>(pos));
    if (index == nullptr || !index->KeyUnique || index->KeyFieldCount == 0) continue;
    bool covered = true;
    for (std::uint8_t k = 0; covered && k < index->KeyFieldCount; ++k)
      covered = std::find(fields.begin(), fields.end(), index->KeyFields[k]) != fields.end();
    if (covered) return true;
  }
  return false;
}

void CreateResultTable(TDataQuery& Q) {
  TResultFieldList list;
  std::vector<TFieldDefinition>& fields = list.List();
  TResultIndexSlots slots;
  TIndexSlots& indexes = slots.Slots();
  std::uint8_t index_count = 0;
  if (Q.FIdentityOnly) {
    TFieldDefinition identity;
    identity.FieldNum = 1;
    identity.FieldName = "Identity";
    identity.DataType = kDataTypeInteger;
    fields.assign(1, identity);
    indexes[0].KeyUnique = true;
    AddKeyField(indexes[0], kKeyFieldRecordID, false);
  } else {
    ResultFields(Q, fields);
    if (fields.size() > kMaxQueryFieldDefinitions)
      Q.ExecuteError("Maximum number of columns (1024) exceeded by the result's own fields");
    BuildResultIndexes(Q, indexes, index_count);
    slots.SetLastUsed(index_count);
  }
  for (TFieldDefinition& field : fields) {
    CalculateFieldDataSize(field);
    CalculateFieldDataDecimals(field);
  }
  TDataCursor& cursor = *Q.FResultTable;
  cursor.SetExclusive(true);
  cursor.SetTemporary(Q.FResultTableName.empty());
  cursor.SetResultSet(true);
  cursor.SetSuppressTriggers(true);
  TDataDirectory& folder = *Q.FResultDataDirectory;
  const std::int32_t page_size = TDataCursor::GetMaxPageSize(static_cast<std::uint16_t>(fields.size()), fields,
                                                             indexes, index_count);
  // A result of its own in memory may be a table an earlier one left.
  const bool spare = Q.FResultTableName.empty() && folder.InMemory() && !folder.IsRemote() && !Q.FEncrypted;
  const TTableMaking making{{Q.FLocaleID, Q.FUserMajorVersion, Q.FUserMinorVersion, Q.FDescription, page_size,
                             Q.FBlobBlockSize},
                            fields,
                            index_count,
                            indexes};
  if (spare && OpenSpareResultTable(Q, making)) return;
  // The making checks and completes the definitions it is given.
  std::unique_ptr<TSpareTableShape> shape = spare ? std::make_unique<TSpareTableShape>(making) : nullptr;
  TDataSession& session = folder.DataSession();
  const bool add_password = Q.FEncrypted && !Q.FEncryptionPassword.empty() && !session.CheckForPassword(Q.FEncryptionPassword);
  if (add_password) session.AddPassword(Q.FEncryptionPassword);
  try {
    std::unique_lock<std::mutex> naming;
    if (Q.FResultTableName.empty()) naming = NameOwnResultTable(Q);
    cursor.CreateTable(Q.FLocaleID, Q.FUserMajorVersion, Q.FUserMinorVersion, Q.FEncrypted, Q.FEncryptionPassword,
                       Q.FDescription, page_size, Q.FBlobBlockSize, 0, nullptr, TCharSet{}, TCharSet{}, false,
                       static_cast<std::uint16_t>(fields.size()), fields, index_count, indexes, true);
  } catch (...) {
    if (add_password) session.DeletePassword(Q.FEncryptionPassword);
    throw;
  }
  if (add_password) session.DeletePassword(Q.FEncryptionPassword);
  if (shape && cursor.DataTable() != nullptr) {
    shape->NoteMade(*cursor.DataTable());
    Q.FResultShape = std::move(shape);
  }
  Q.FResultTableFresh = true;
}

void MapLiveResultFields(TDataQuery& Q) {
  std::vector<TFieldDefinition> fields;
  fields.reserve(Q.FResultFields.size());
  TLastDatabaseOrigin origins(Q);
  for (const auto& column : Q.FResultFields) {
    TSourceTable& table = *column->FSourceTable;
    TFieldDefinition field;
    if (column->FIsExpression) {
      field = ComputedField(column->FDataType, column->FSubType, column->FDataSize, column->FDataDecimals);
      field.ExpressionField = true;
      const std::uint32_t handle = RegisterExpressionFieldTokens(*column->FExpressionTokens);
      Q.FExpressionFieldHandles.push_back(handle);
      field.ExpressionTokens = handle;
      field.FieldNum = static_cast<std::int16_t>(column->FResultNum);
      CalculateFieldDataSize(field);
      CalculateFieldDataDecimals(field);
    } else {
      field = *table.FDataCursor->GetPhysicalFieldDefinition(column->FFieldNum);
      PutFieldOrigin(field.FieldOrigin, table.FTableName, column->FFieldName);
      field.FieldDatabaseOrigin = origins.Of(table);
      field.OriginFieldNum = static_cast<std::int16_t>(column->FFieldNum);
      if (column->FFieldNum != kFieldNumRecordID) field.FieldNum = static_cast<std::int16_t>(column->FResultNum);
    }
    field.FieldName = column->FResultName.substr(0, kMaxFieldNameLength);
    fields.push_back(std::move(field));
  }
  Q.MasterSourceTable()->FDataCursor->SetFieldMapping(static_cast<std::uint16_t>(fields.size()), fields);
}

void WriteTablesInvolved(TDataQuery& Q) {
  // Every read of a SELECT's source cursor takes the table's read lock and
  // catches up with other sessions' changes first: there the refresh only
  // brings the row counts of the plan up to date.
  if (!Q.GeneratePlan()) {
    if (Q.FQueryType != query_kind::kSelect)
      for (const auto& table : Q.FSourceTables) table->FDataCursor->Refresh();
    return;
  }
  AddPlanSection(Q, "Tables Involved");
  for (const auto& table : Q.FSourceTables) {
    table->FDataCursor->Refresh();
    Q.AddPlanLine(table->FTableName + " (" + table->FAliasName + ") table opened " +
                  (table->FDataCursor->Exclusive() ? "exclusive" : "shared") + ", has " +
                  std::to_string(table->FDataCursor->TotalRecordCount()) + " rows");
  }
  Q.AddPlanLine("");
}

void RefreshExtraTables(TDataQuery& Q) {
  for (const auto& table : Q.FExtraTables) {
    if (table->FDataCursor == nullptr || !table->FDataCursor->IsOpen())
      Q.ExecuteError("Illegal use of LASTAUTOINC() or IDENT_CURRENT() functions");
    table->FDataCursor->Refresh();
  }
}

}  // namespace rovida
