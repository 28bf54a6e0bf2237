// A canned SELECT of one table whose WHERE names one row by the whole key
// of a unique index (integer columns equal to integer values, ANDed) reads
// that row by a search of the key. As a filter the same condition would
// cost a bitmap over the whole table and a repositioning for one row; the
// search gives the only row that can qualify, and the WHERE itself is then
// tested on it, so the rows are those the filter gives. Plans keep the
// filter, whose estimates they describe.
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

bool IsIntegerType(std::uint8_t DataType) {
  return DataType == kDataTypeSmallInt || DataType == kDataTypeInteger || DataType == kDataTypeWord ||
         DataType == kDataTypeLargeInt;
}

// The value of an integer constant; none for NULL, a value marked invalid
// or another type.
std::optional<std::int64_t> IntegerConstant(const TExpToken& Node) {
  if (Node.FTokenType != etCONST || Node.FIsNull || Node.FInvalidValue || !IsIntegerType(Node.FDataType))
    return std::nullopt;
  const std::uint8_t* bytes = NodeValue(Node);
  if (bytes == nullptr) return std::nullopt;
  auto read = [&](auto Value) -> std::optional<std::int64_t> {
    if (Node.DataSize() < static_cast<std::int32_t>(sizeof Value)) return std::nullopt;
    std::memcpy(&Value, bytes, sizeof Value);
    return static_cast<std::int64_t>(Value);
  };
  switch (Node.FDataType) {
    case kDataTypeSmallInt: return read(std::int16_t{});
    case kDataTypeWord: return read(std::uint16_t{});
    case kDataTypeInteger: return read(std::int32_t{});
    default: return read(std::int64_t{});
  }
}

bool FitsField(const TFieldDefinition& Field, std::int64_t Value) {
  switch (Field.DataType) {
    case kDataTypeSmallInt: return Value >= INT16_MIN && Value <= INT16_MAX;
    case kDataTypeWord: return Value >= 0 && Value <= UINT16_MAX;
    case kDataTypeInteger: return Value >= INT32_MIN && Value <= INT32_MAX;
    default: return true;
  }
}

// The ANDed equalities of Node between an integer column of Table and an
// integer value that fits it; false when Node holds anything else.
bool CollectKeyEqualities(const TExpToken* Node, const TSourceTable& Table, TDataCursor& Cursor,
                          std::vector<TKeyEquality>& Equalities) {
  if (Node == nullptr) return false;
  if ((Node->FTokenType == etBINARY || Node->FTokenType == etCOMPARE) && Node->FTokenOperator == eoAND)
    return CollectKeyEqualities(Node->LeftExpToken(), Table, Cursor, Equalities) &&
           CollectKeyEqualities(Node->RightExpToken(), Table, Cursor, Equalities);
  if ((Node->FTokenType != etBINARY && Node->FTokenType != etCOMPARE) || Node->FTokenOperator != eoEQ) return false;
  const TExpToken* column = Node->LeftExpToken();
  const TExpToken* value = Node->RightExpToken();
  if (column == nullptr || value == nullptr) return false;
  if (column->FTokenType != etFIELD) std::swap(column, value);
  if (column->FTokenType != etFIELD || SourceTableOf(*column) != &Table) return false;
  const TFieldDefinition* field = Cursor.GetPhysicalFieldDefinition(column->FFieldNumber);
  const std::optional<std::int64_t> number = IntegerConstant(*value);
  if (field == nullptr || field->ExpressionField || !IsIntegerType(field->DataType) || !number ||
      !FitsField(*field, *number))
    return false;
  Equalities.push_back({field, *number});
  return true;
}

const TKeyEquality* EqualityOf(const std::vector<TKeyEquality>& Equalities, std::uint16_t FieldNum) {
  for (const TKeyEquality& equality : Equalities)
    if (static_cast<std::uint16_t>(equality.Field->FieldNum) == FieldNum) return &equality;
  return nullptr;
}

// A unique index whose every key field has its value among Equalities.
const TIndexDefinition* CoveredUniqueIndex(TDataCursor& Cursor, const std::vector<TKeyEquality>& Equalities) {
  for (std::int32_t pos = 0; pos <= Cursor.IndexCount(); ++pos) {
    const TIndexDefinition* index = Cursor.GetIndexDefinition(static_cast<std::uint8_t>(pos));
    if (index == nullptr || !index->KeyUnique || index->KeyFieldCount == 0) continue;
    bool covered = true;
    for (std::uint8_t k = 0; covered && k < index->KeyFieldCount; ++k)
      covered = EqualityOf(Equalities, index->KeyFields[k]) != nullptr;
    if (covered) return index;
  }
  return nullptr;
}

void PutInteger(TDataCursor& Cursor, const TFieldDefinition& Field, std::uint8_t* Record, std::int64_t Value) {
  std::uint8_t bytes[8] = {};
  switch (Field.DataType) {
    case kDataTypeSmallInt: {
      const auto v = static_cast<std::int16_t>(Value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    case kDataTypeWord: {
      const auto v = static_cast<std::uint16_t>(Value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    case kDataTypeInteger: {
      const auto v = static_cast<std::int32_t>(Value);
      std::memcpy(bytes, &v, sizeof v);
      break;
    }
    default: std::memcpy(bytes, &Value, sizeof Value);
  }
  Cursor.PutPhysicalField(static_cast<std::uint16_t>(Field.FieldNum), Record, bytes);
}

// The index whose key the WHERE gives whole, with the values; none when
// the statement is not such a look-up.
const TIndexDefinition* LookupKey(const TDataQuery& Q, std::vector<TKeyEquality>& Equalities) {
  if (Q.GeneratePlan() || Q.FInPlaceResult || Q.FSourceTables.size() != 1 || Q.FJoinedResult ||
      !Q.FSubQueries.empty() || !Q.FMergeQueries.empty() || Q.FSubSelectType != stNone || Q.FMergeType != mtNone ||
      Q.FGroupedResult || Q.FDistinctResult || Q.FIdentityOnly || Q.FOrderedResult || !Q.FHasWhereExpression ||
      Q.FHasScanExpressions || Q.FScanExpressionTokens || Q.FTempScanExpressionTokens)
    return nullptr;
  const TSourceTable& driver = *Q.FSourceTables.front();
  TDataCursor* cursor = driver.FDataCursor;
  if (cursor == nullptr || !cursor->IsOpen() || cursor->IsRemote() || cursor->RangeInEffect() ||
      !cursor->Filters().empty() || driver.FCurRecordBuffer.empty())
    return nullptr;
  if (!CollectKeyEqualities(Q.FWhereExpressionTokens.get(), driver, *cursor, Equalities)) return nullptr;
  return CoveredUniqueIndex(*cursor, Equalities);
}

}  // namespace

TKeyLookup FindKeyLookup(const TDataQuery& Query) {
  TKeyLookup lookup;
  lookup.Index = LookupKey(Query, lookup.Equalities);
  return lookup;
}

bool ReadRowByKey(TDataQuery& Query, const TKeyLookup& Lookup) {
  const TIndexDefinition* index = Lookup.Index;
  const std::vector<TKeyEquality>& equalities = Lookup.Equalities;
  if (index == nullptr) Query.ExecuteError("Internal error: key look-up without a key");
  TSourceTable& driver = *Query.MasterSourceTable();
  TDataCursor& cursor = *driver.FDataCursor;
  std::vector<std::uint8_t> probe(cursor.RecordSize());
  cursor.ClearRecord(probe.data());
  // What other sessions and processes committed is what the search reads
  // (unless this execution caught the table up as it started).
  if (!driver.FCaughtUp) CatchUpWithCommits(cursor);
  TKeyFields fields{};
  for (std::uint8_t k = 0; k < index->KeyFieldCount; ++k) {
    fields[k] = index->KeyFields[k];
    const TKeyEquality& equality = *EqualityOf(equalities, index->KeyFields[k]);
    PutInteger(cursor, *equality.Field, probe.data(), equality.Value);
  }
  if (!cursor.Locate(index->KeyFieldCount, fields, probe.data(), false, 0, driver.CurRecordBuffer()) ||
      TDataCursor::GetRecordStatus(driver.CurRecordBuffer()) != 0)
    return false;
  // The search found the key; the whole condition decides.
  TExpToken& condition = *Query.FWhereExpressionTokens;
  EvaluateAgainstSourceRow(Query, condition);
  return !condition.FIsNull && NodeTruth(condition);
}

}  // namespace rovida
