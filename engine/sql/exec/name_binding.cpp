// Binding names to tables, columns and result columns, the field callbacks
// the verifier gets, and the checks of WHERE, scan and HAVING conditions.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_type_sets.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

bool SameName(const std::string& A, const std::string& B) { return CompareShortText(A, B) == 0; }

// The query a node belongs to; nodes made outside the parser belong to
// the one verifying them.
TDataQuery& OwnerOf(void* ClientData, const TExpToken& Node) {
  TDataQuery* query = TDataQuery::QueryOf(Node);
  return query != nullptr ? *query : *static_cast<TDataQuery*>(ClientData);
}

void CopyFieldType(TExpToken& Node, const TFieldDefinition& Field) {
  Node.FDataType = Field.DataType;
  Node.FSubType = Field.SubType;
  Node.SetDataSize(Field.DataSize);
  Node.FDataDecimals = Field.DataDecimals;
}

// Sets names, number and type but not the data source. It returns true so that a field callback
// can end with this call.
bool BindToResultColumn(TExpToken& Node, const TResultField& Column) {
  Node.FSourceAlias = Column.FAliasName;
  Node.FFieldNumber = Column.FResultNum;
  Node.FFieldName = Column.FResultName;
  Node.FDataType = Column.FResultDataType;
  Node.FSubType = Column.FResultSubType;
  Node.SetDataSize(Column.FResultDataSize);
  Node.FDataDecimals = Column.FResultDataDecimals;
  return true;
}

// The verifier belongs to the query and is reused, so both callbacks are set anew for each
// condition. Verification comes before CheckTypes because binding the fields is what gives the
// tree its types.
void VerifyCondition(TDataQuery& Query, TExpToken& Condition, pVerifyFieldCallback Callback, bool AllowUnknownTypes,
                     bool BooleanAllowsUnknown) {
  TExpressionVerifier& verifier = Query.Verifier();
  verifier.SetFieldCallback(&Query, Callback);
  verifier.SetTableCallback(&BindExtraTableCallback);
  verifier.VerifyExpression(Condition, true, AllowUnknownTypes);
  verifier.CheckTypes(Condition, type_sets::kBoolean, BooleanAllowsUnknown);
}

}  // namespace

// Null for a field not bound yet and for one bound to a table outside this query's own list, such
// as a table of another query. The pointers are compared as TExpDataSource, so the token's source
// is never cast down to a type it may not have.
TSourceTable* TDataQuery::BoundSourceTable(const TExpToken& Field) const {
  if (Field.FTokenType != etFIELD || Field.FFieldNumber == 0) return nullptr;
  for (const auto& table : FSourceTables)
    if (Field.FDataSource == static_cast<TExpDataSource*>(table.get())) return table.get();
  return nullptr;
}

// FieldNum stays 0 when a whole table is meant, so the returned pointer, not the number, tells
// success.
TSourceTable* TDataQuery::FindSourceTableForField(const std::string& AliasName, const std::string& FieldName,
                                                 std::uint16_t& FieldNum, bool BareName) {
  FieldNum = 0;
  const bool whole_table = FieldName == "*" || (FieldName.empty() && BareName);
  if (!AliasName.empty()) {
    for (const auto& table : FSourceTables) {
      // A table with the right alias but without the column does not end the search; a later one
      // with the same alias may still have it.
      if (!SameName(table->FAliasName, AliasName)) continue;
      if (whole_table) return table.get();
      FieldNum = table->FindField(FieldName);
      if (FieldNum != 0) return table.get();
    }
    return nullptr;
  }
  if (whole_table) return FSourceTables.empty() ? nullptr : FSourceTables.front().get();
  // Without an alias the first table in list order that has the column wins.
  for (const auto& table : FSourceTables) {
    FieldNum = table->FindField(FieldName);
    if (FieldNum != 0) return table.get();
  }
  return nullptr;
}

TSourceTable* TDataQuery::FindSourceTableByAlias(const std::string& AliasName) {
  if (AliasName.empty()) return MasterSourceTable();
  for (const auto& table : FSourceTables)
    if (SameName(table->FAliasName, AliasName)) return table.get();
  return nullptr;
}

// Aggregates false shuts out calculated columns by their field name, yet without an alias a column
// is still found by its result name. A calculated column with field name X and result name TOTAL
// is then found as TOTAL but not as X. With an alias the result name is not tried. ResultNum is
// left untouched when nothing matches.
TResultField* TDataQuery::FindResultColumn(bool Aggregates, const std::string& FieldName, std::uint16_t& ResultNum,
                                           const std::string& AliasName) {
  for (const auto& column : FResultFields) {
    const bool kind_fits = Aggregates || column->FCalculationType == rcNone;
    const bool found = !AliasName.empty()
                           ? kind_fits && SameName(column->FAliasName, AliasName) && SameName(column->FFieldName, FieldName)
                           : (kind_fits && SameName(column->FFieldName, FieldName)) ||
                                 SameName(column->FResultName, FieldName);
    if (!found) continue;
    ResultNum = column->FResultNum;
    return column.get();
  }
  return nullptr;
}

// Matches by comparing whole expression trees, so a column is found by what it computes and not by
// its name; the first equal one wins.
TResultField* TDataQuery::FindResultColumnForExpression(const TExpToken* Tree) {
  for (const auto& column : FResultFields)
    if (ExpTokensEqual(column->FExpressionTokens.get(), Tree)) return column.get();
  return nullptr;
}

// --- field callbacks ----------------------------------------------------------------------

bool BindSourceFieldCallback(void* ClientData, TExpToken* FieldToken) {
  // The search runs in the query the node belongs to, so a column inside a subquery resolves
  // against that subquery's tables even while an outer query is being verified.
  TDataQuery& query = OwnerOf(ClientData, *FieldToken);
  std::uint16_t number = 0;
  TSourceTable* table = query.FindSourceTableForField(FieldToken->FSourceAlias, FieldToken->FFieldName, number, false);
  if (table == nullptr) return false;
  BindToSourceTable(*FieldToken, table);
  FieldToken->FFieldNumber = number;
  // An unqualified column takes on the alias of the table it was found in, which makes later
  // look-ups of the token exact.
  FieldToken->FSourceAlias = table->FAliasName;
  CopyFieldType(*FieldToken, *table->FDataCursor->GetPhysicalFieldDefinition(number));
  return true;
}

// A field that belongs to a sub-select stands for the first result column of that sub-select when
// another query verifies it. All other fields bind to source tables.
bool BindConditionFieldCallback(void* ClientData, TExpToken* FieldToken) {
  TDataQuery& verifying = *static_cast<TDataQuery*>(ClientData);
  TDataQuery& owner = OwnerOf(ClientData, *FieldToken);
  if (&owner == &verifying || owner.FSubSelectType != stSubSelect) return BindSourceFieldCallback(ClientData, FieldToken);
  if (owner.FResultFields.empty()) return false;
  const TResultField& first = *owner.FResultFields.front();
  // A live result is read through its source table, so the token takes the column's field name and
  // binds there; otherwise it binds to the column of the result itself.
  if (owner.FLiveResult) {
    FieldToken->FFieldName = first.FFieldName;
    return BindSourceFieldCallback(ClientData, FieldToken);
  }
  return BindToResultColumn(*FieldToken, first);
}

bool BindAggregateArgumentCallback(void* ClientData, TExpToken* FieldToken) {
  const TExpToken* parent = FieldToken->FUpperExpToken;
  // Fields that are not direct arguments of an aggregate are accepted but stay unbound here;
  // BindResultFieldCallback can bind them once HAVING is verified against the result.
  if (parent == nullptr || parent->FTokenType != etFUNC || !IsAggregateOperator(parent->FTokenOperator)) return true;
  return BindSourceFieldCallback(ClientData, FieldToken);
}

bool BindResultFieldCallback(void* ClientData, TExpToken* FieldToken) {
  TDataQuery& query = *static_cast<TDataQuery*>(ClientData);
  std::uint16_t number = 0;
  // Calculated columns are allowed, since HAVING may name them. The number returned here is not
  // used, because BindToResultColumn takes it from the column.
  const TResultField* column = query.FindResultColumn(true, FieldToken->FFieldName, number, FieldToken->FSourceAlias);
  return column != nullptr && BindToResultColumn(*FieldToken, *column);
}

void BindExtraTableCallback(void* ClientData, TExpToken* FunctionToken) {
  TDataQuery& query = *static_cast<TDataQuery*>(ClientData);
  const TExpToken* name = FunctionToken->GetArgument(0);
  if (name == nullptr) return;
  auto table = std::make_unique<TSourceTable>(query);
  table->SetTableName(std::string(NodeText(*name)));
  // The token keeps a plain pointer while the query's FExtraTables owns the table. Binding must
  // come before the move, after which table.get() would be null.
  BindToSourceTable(*FunctionToken, table.get());
  query.FExtraTables.push_back(std::move(table));
}

// --- conditions ---------------------------------------------------------------------------------

void VerifyWhereCondition(TDataQuery& Query, bool AllowUnknownTypes) {
  if (Query.FWhereExpressionTokens)
    VerifyCondition(Query, *Query.FWhereExpressionTokens, &BindConditionFieldCallback, AllowUnknownTypes,
                    AllowUnknownTypes);
}

void VerifyScanCondition(TDataQuery& Query, bool AllowUnknownTypes) {
  if (Query.FScanExpressionTokens)
    VerifyCondition(Query, *Query.FScanExpressionTokens, &BindConditionFieldCallback, AllowUnknownTypes,
                    AllowUnknownTypes);
}

void VerifyJoinCondition(TDataQuery& Query, TExpToken& Condition, bool AllowUnknownTypes) {
  VerifyCondition(Query, Condition, &BindConditionFieldCallback, AllowUnknownTypes, AllowUnknownTypes);
}

// Unknown types are allowed inside the tree, because the pass over aggregate arguments leaves
// other fields unbound, but the condition as a whole must still be known to be boolean.
void VerifyHavingCondition(TDataQuery& Query, bool AgainstResult) {
  if (Query.FHavingExpressionTokens)
    VerifyCondition(Query, *Query.FHavingExpressionTokens,
                    AgainstResult ? &BindResultFieldCallback : &BindAggregateArgumentCallback, true, false);
}

const TExpToken& WrittenAt(const TExpTokenPtr& Tree) {
  // Being static, the empty token outlives the call, so the reference returned for a null tree
  // stays valid.
  static const TExpToken kNowhere;
  return Tree ? *Tree : kNowhere;
}

}  // namespace rovida
