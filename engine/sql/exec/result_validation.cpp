// ORDER BY, GROUP BY and DISTINCT bound to the result columns they name,
// within the limits of the result table's indexes.
#include "engine/core/storage/field_definition.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_verifier.h"

namespace rovida {

namespace {

std::size_t VisibleColumnCount(const TDataQuery& Q) {
  std::size_t count = 0;
  for (const auto& column : Q.FResultFields)
    if (!column->FIsHidden) ++count;
  return count;
}

// One ORDER BY or GROUP BY item: its written number checked, or its name
// looked up among the result columns; Clause names it in the messages.
template <class TItem>
void BindItem(TDataQuery& Q, TItem& Item, const std::string& Clause) {
  TExpressionVerifier& verifier = Q.Verifier();
  static const TExpToken kNowhere;
  const TExpToken& at = Item.FExpressionTokens ? *Item.FExpressionTokens : kNowhere;
  if (Item.FFieldNum != 0) {
    if (Item.FFieldNum > VisibleColumnCount(Q)) verifier.ExpectedExpressionError(at, "column number");
    if (Q.FResultFields[Item.FFieldNum - 1u]->FResultDataType == kDataTypeBlob)
      verifier.GeneralError(at.FLine, at.FColumn, "Invalid " + Clause + " BLOB column number");
    return;
  }
  std::uint16_t number = 0;
  const TResultField* column = Q.FindResultColumn(false, Item.FFieldName, number, Item.FAliasName);
  if (column == nullptr) verifier.ExpectedExpressionError(at, "column name");
  Item.FFieldNum = number;
  if (column->FResultDataType == kDataTypeBlob)
    verifier.GeneralError(at.FLine, at.FColumn, "Invalid " + Clause + " BLOB column name");
}

template <class TList>
void BindItems(TDataQuery& Q, TList& Items, const std::string& Clause) {
  if (Items.size() > kMaxResultColumns) {
    const auto& extra = *Items[kMaxResultColumns];
    static const TExpToken kNowhere;
    const TExpToken& at = extra.FExpressionTokens ? *extra.FExpressionTokens : kNowhere;
    Q.Verifier().GeneralError(at.FLine, at.FColumn, "Maximum number of " + Clause + " columns (1024) exceeded");
  }
  for (const auto& item : Items) BindItem(Q, *item, Clause);
}

}  // namespace

void ValidateOrderBy(TDataQuery& Query) { BindItems(Query, Query.FOrderByFields, "ORDER BY"); }

void ValidateGroupBy(TDataQuery& Query) { BindItems(Query, Query.FGroupByFields, "GROUP BY"); }

void ValidateDistinct(TDataQuery& Query) {
  static const TExpToken kNowhere;
  if (Query.FResultFields.size() > kMaxResultColumns) {
    const auto& extra = *Query.FResultFields[kMaxResultColumns];
    const TExpToken& at = extra.FExpressionTokens ? *extra.FExpressionTokens : kNowhere;
    Query.Verifier().GeneralError(at.FLine, at.FColumn, "Maximum number of DISTINCT columns (1024) exceeded");
  }
  for (const auto& column : Query.FResultFields) {
    if (column->FResultDataType != kDataTypeBlob) continue;
    const TExpToken& at = column->FExpressionTokens ? *column->FExpressionTokens : kNowhere;
    Query.Verifier().GeneralError(at.FLine, at.FColumn, "Invalid DISTINCT BLOB column");
  }
}

}  // namespace rovida
