/*
 * Turns filter text into a prepared expression tree and computes the values of expression fields.
 * Filter text is parsed, its columns are resolved through a lookup function, the result is checked
 * to be boolean, and the tree is then prepared with or without a cursor. Expression fields refer
 * to their trees by a number, kept in one table for the whole process and guarded by a mutex.
 * InstallCursorExpressionServices must run before cursors can use either service, as it hands them
 * the service object and the field evaluator.
 */
#include "engine/sql/cursor_expression_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/filter_preparation.h"

namespace rovida {

namespace {

constexpr const char* kFilterContext = "filter expression";

// A column of a filter is a physical field of the table.
bool ResolveFilterField(void* ClientData, TExpToken* FieldToken) {
  // ClientData is the lookup that ParseFilterText passed to SetFieldCallback. False tells the
  // verifier that the name is no column.
  const TFilterFieldLookup& lookup = *static_cast<const TFilterFieldLookup*>(ClientData);
  const TFieldDefinition* field = lookup(FieldToken->FFieldName);
  // Field number 0 marks a definition that is not a physical field, so it is refused like an
  // unknown name.
  if (field == nullptr || field->FieldNum == 0) return false;
  // The verifier needs the type to check the expression, and evaluation later finds the column by
  // its number.
  FieldToken->FFieldNumber = static_cast<std::uint16_t>(field->FieldNum);
  FieldToken->FDataType = field->DataType;
  FieldToken->FSubType = field->SubType;
  FieldToken->SetDataSize(field->DataSize);
  FieldToken->FDataDecimals = field->DataDecimals;
  // A filter has a single table, so a resolved column needs no source alias.
  FieldToken->FSourceAlias.clear();
  return true;
}

// Preparation folds only subtrees without fields.
bool NoFieldValue(void*, std::uint8_t*, TExpToken*) { return false; }

// A constant compared with a column stands to its right: 5 < Qty becomes
// Qty > 5. Only the root comparison (under any number of NOT) is turned.
void NormalizeFilterComparison(TExpToken& Root) {
  // NOT (5 < Qty) becomes NOT (Qty > 5): the operator is mirrored, not negated, so the result
  // stays the same. With AND or OR at the root nothing is changed.
  TExpToken* node = &Root;
  while (node->FTokenType == etUNARY && node->FTokenOperator == eoNOT &&
         node->LeftExpToken() != nullptr)
    node = node->LeftExpToken();
  // The range test relies on the comparison operators lying together in the enumeration, from eoEQ
  // to eoLE.
  if (node->FTokenType != etBINARY || node->FTokenOperator < eoEQ || node->FTokenOperator > eoLE)
    return;
  if (node->LeftExpToken() == nullptr || node->RightExpToken() == nullptr) return;
  // Only a left side without columns and a right side with one is turned; Qty < Price and 1 < 2
  // stay as written.
  if (!ExpTokensReferenceFields(node->LeftExpToken()) &&
      ExpTokensReferenceFields(node->RightExpToken()))
    FlipComparison(*node);
}

// Parsed, checked against the fields and normalised; not yet prepared.
TExpTokenPtr ParseFilterText(const TFilterFieldLookup& Fields, const std::string& Database, const std::string& Table,
                             const std::string& Text) {
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_INVALIDFILTER);
  parser.SetErrorDBName(Database);
  parser.SetErrorTableName(Table);
  parser.SetErrorContext(kFilterContext);
  parser.SetExpression(Text, 1, 1);
  // The parser works on a current token, so the first one must be fetched before parsing starts.
  parser.NextToken();
  TExpTokenPtr parsed = parser.ParseExpression1(TParseOptions{pmAllowExtPredicates});
  // Text after a whole expression is not part of the filter.
  if (parser.Token() != kTokenEnd) parser.InvalidExpressionError(false);

  TExpressionVerifier verifier;
  verifier.SetErrorCode(ROVIDA_INVALIDFILTER);
  verifier.SetErrorDBName(Database);
  verifier.SetErrorTableName(Table);
  verifier.SetErrorContext(kFilterContext);
  // The verifier keeps only a pointer to Fields, which outlives it here. The const_cast is needed
  // for the void pointer; ResolveFilterField casts it back to const.
  verifier.SetFieldCallback(const_cast<TFilterFieldLookup*>(&Fields), &ResolveFilterField);
  verifier.VerifyExpression(*parsed, true, true);
  // The root's type is known only after verification. "Qty + 1" parses and verifies but is refused
  // here, while "Qty > 1" passes.
  if (parsed->FDataType != kDataTypeBoolean) {
    ErrorContext context;
    context.database = Database;
    context.table = Table;
    context.message = "filter expression must be a boolean expression";
    context.line = 1;
    context.column = 1;
    RaiseError(ROVIDA_INVALIDFILTER, context);
  }
  NormalizeFilterComparison(*parsed);
  return parsed;
}

class TCursorExpressionServices final : public TFilterExpressionServices {
 public:
  TExpTokenPtr PrepareFilterText(TDataCursor& Cursor, const std::string& Text, bool CaseInsensitive,
                                 bool NoPartialMatch) override {
    // The lookup holds the cursor by reference and is used only during the parse below.
    const TFilterFieldLookup fields = [&Cursor](const std::string& Name) -> const TFieldDefinition* {
      // A remote cursor has no table here, only the definitions it was sent.
      TDataTable* table = Cursor.DataTable();
      // FieldExists is asked first so that an unknown name yields null, which ResolveFilterField
      // reports as unresolved.
      if (table == nullptr && Cursor.IsRemote())
        return Cursor.FieldExists(Name) ? Cursor.GetFieldDefinitionByName(Name) : nullptr;
      return table != nullptr ? table->GetFieldDefinitionByName(Name) : nullptr;
    };
    TExpTokenPtr parsed = ParseFilterText(fields, Cursor.ProperDataDirectoryName(), Cursor.ProperTableName(), Text);
    // GetFilterFieldValue receives the cursor as its client data, so these two arguments must stay
    // a pair.
    return PrepareFilterExpression(*parsed, &Cursor, &TDataCursor::GetFilterFieldValue,
                                   Cursor.LocaleID(), CaseInsensitive, NoPartialMatch);
  }

  // The leading ::rovida:: is required here and in EvaluateToConstant: inside the class the plain
  // name finds the member first, which would call itself without end.
  void EvaluateExpression(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                          pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID) override {
    ::rovida::EvaluateExpression(Node, RecordData, ClientData, FieldCallback, LocaleID);
  }

  TExpTokenPtr EvaluateToConstant(const TExpToken& Target, TExpToken& Expression,
                                  std::uint8_t* RecordData, void* ClientData,
                                  pEvaluateFieldCallback FieldCallback,
                                  std::int32_t LocaleID) override {
    return ::rovida::EvaluateToConstant(Target, Expression, RecordData, ClientData, FieldCallback,
                                        LocaleID);
  }
};

// --- expression fields ------------------------------------------------------------

struct TExpressionFieldTrees {
  // Lock guards both the map and the counter.
  std::mutex Lock;
  // The trees are not owned. Whoever registers one must keep it alive and unregister it before
  // freeing it.
  std::map<std::uint32_t, TExpToken*> Trees;
  std::uint32_t Last = 0;
};

// The table is created on first use, so it is ready however early a tree is registered.
TExpressionFieldTrees& ExpressionFieldTrees() {
  static TExpressionFieldTrees trees;
  return trees;
}

// The lock covers only the search. The tree is used after it is released and must therefore stay
// registered and alive until the evaluation ends.
TExpToken* FindExpressionFieldTokens(std::uint32_t Handle) {
  TExpressionFieldTrees& trees = ExpressionFieldTrees();
  const std::lock_guard<std::mutex> guard(trees.Lock);
  const auto found = trees.Trees.find(Handle);
  return found == trees.Trees.end() ? nullptr : found->second;
}

// The value of an expression field for a record, in the field's type.
bool EvaluateExpressionField(TDataCursor& Cursor, const TFieldDefinition& Definition,
                             std::uint8_t* RecordBuffer, std::vector<std::uint8_t>& Value) {
  TExpToken* tree = FindExpressionFieldTokens(Definition.ExpressionTokens);
  if (tree == nullptr) return false;
  ::rovida::EvaluateExpression(*tree, RecordBuffer, &Cursor, &TDataCursor::GetFilterFieldValue,
                               Cursor.LocaleID());
  // Evaluation leaves its result in the root node, so the null flag is valid only now. A NULL
  // returns false with Value untouched.
  if (tree->FIsNull) return false;
  const std::size_t size = Definition.DataSize;
  Value.assign(size, 0);
  if (Definition.DataType == kDataTypeString) {
    const std::string_view text = NodeText(*tree);
    // One byte is kept for the closing zero: with a DataSize of 11, a text of 12 characters is cut
    // to 10. The test for size 0 prevents size - 1 from wrapping around.
    std::memcpy(Value.data(), text.data(), std::min(text.size(), size > 0 ? size - 1 : 0));
    return true;
  }
  // With equal types the bytes are copied as they are, up to the shorter size; the rest of Value
  // stays zero.
  if (tree->FDataType == Definition.DataType) {
    std::memcpy(Value.data(), NodeValue(*tree),
                std::min(size, static_cast<std::size_t>(std::max(tree->DataSize(), 0))));
    return true;
  }
  // Another type: converted in a buffer large enough for either.
  std::vector<std::uint8_t> buffer(std::max<std::size_t>({size, 513,
                                                          static_cast<std::size_t>(tree->DataSize())}),
                                   0);
  std::memcpy(buffer.data(), NodeValue(*tree), static_cast<std::size_t>(std::max(tree->DataSize(), 0)));
  // The conversion works in place: the buffer goes in with the tree's value and comes out with the
  // field's, of which the first size bytes are taken.
  if (!ConvertFieldValue(tree->FDataType, static_cast<std::uint16_t>(tree->DataSize()),
                         tree->FDataDecimals, Definition.DataType, Definition.DataSize,
                         Definition.DataDecimals, buffer))
    return false;
  std::memcpy(Value.data(), buffer.data(), size);
  return true;
}

}  // namespace

// The service object is static because only its address is passed on. A repeated call installs the
// same two pointers again.
void InstallCursorExpressionServices() {
  static TCursorExpressionServices services;
  SetFilterExpressionServices(&services);
  TDataCursor::SetExpressionFieldEvaluator(&EvaluateExpressionField);
}

// The caller stores the returned number in the field definition's ExpressionTokens, from which the
// evaluator finds the tree.
std::uint32_t RegisterExpressionFieldTokens(TExpToken& Tree) {
  TExpressionFieldTrees& trees = ExpressionFieldTrees();
  const std::lock_guard<std::mutex> guard(trees.Lock);
  do {
    // After 4294967295 the counter wraps to 0, which is skipped, so 0 can mean "no tree". Numbers
    // still in use are skipped as well.
    ++trees.Last;
  } while (trees.Last == 0 || trees.Trees.count(trees.Last) != 0);
  trees.Trees.emplace(trees.Last, &Tree);
  return trees.Last;
}

void UnregisterExpressionFieldTokens(std::uint32_t Handle) noexcept {
  TExpressionFieldTrees& trees = ExpressionFieldTrees();
  const std::lock_guard<std::mutex> guard(trees.Lock);
  // Erasing a number that is not registered, 0 included, does nothing.
  trees.Trees.erase(Handle);
}

TExpTokenPtr PrepareFilterText(const TFilterFieldLookup& Fields, const std::string& Database,
                               const std::string& Table, std::int32_t LocaleID, const std::string& Text,
                               bool CaseInsensitive, bool NoPartialMatch) {
  TExpTokenPtr parsed = ParseFilterText(Fields, Database, Table, Text);
  // There is no cursor here, so the client data is null and NoFieldValue stands in for the field
  // reader. Parsing and its errors are the same as for a cursor's filter.
  return PrepareFilterExpression(*parsed, nullptr, &NoFieldValue, LocaleID, CaseInsensitive, NoPartialMatch);
}

}  // namespace rovida
