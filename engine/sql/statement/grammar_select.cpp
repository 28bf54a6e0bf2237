// The SELECT statement, clause by clause.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

namespace {

// Parses a SELECT in one pass and in a fixed clause order, filling FQuery with result fields,
// source tables, conditions and the grouping and ordering items. FOrderedResult and
// FAutoOrderedResult link the steps: ParseOrderBy has to run before ParseSelectOptions, which
// gives a sub-select an automatic order if none was written, and ParseSelect then uses both flags
// to decide whether a set operator may follow. The operands of UNION, INTERSECT and EXCEPT are
// parsed by child queries, and the query that started the merge reads the ordering and options of
// the whole result.
constexpr TParseOptions kSelectItemOptions{pmAllowAggregates, pmAllowAllFields, pmAllowExtPredicates,
                                           pmAllowTableQualifier};
constexpr TParseOptions kNameOptions{pmAllowTableQualifier};

}  // namespace

void TStatementGrammar::ParseSelect() {
  TDataQuery& q = FQuery;
  // SELECT @@IDENTITY is a complete statement of its own: two '@' tokens and the word, with no
  // select list or FROM, hence the early return.
  if (FParser.CheckToken('@')) {
    FParser.NextToken();
    if (!FParser.CheckToken('@')) Expected("@");
    FParser.NextToken();
    RequireWord("IDENTITY");
    q.FIdentityOnly = true;
    CheckEndOfStatement();
    return;
  }
  SkipWord("ALL");
  if (SkipWord("DISTINCT")) q.FDistinctResult = true;

  // Room for a few columns at once, not one more at each.
  q.FResultFields.reserve(8);
  do {
    ParseSelectItem();
  } while (FParser.SkipToken(','));
  if (q.FResultFields.size() == 1) {
    const TResultField& only = *q.FResultFields.front();
    q.FSelectAllColumns = only.FFieldName == "*" && only.FCalculationType == rcNone;
  }

  if (IsWord("INTO")) {
    // A query with a parent hands its rows to that parent, so INTO is accepted only in the
    // outermost one.
    if (q.FParentQuery != nullptr) FParser.InvalidExpressionError(false);
    FParser.NextToken();
    q.FResultTableName = ReadTableName();
  }

  RequireWord("FROM");
  // The lists hold words that must not be taken for a correlation name. The SELECT of an INSERT
  // adds COMMIT: in "FROM b COMMIT INTERVAL 100" the word has to stay unread for the commit
  // clause, or b would be given the alias COMMIT. In other queries COMMIT can still serve as an
  // alias.
  if (q.FSubSelectType == stInsertSelect)
    ParseFromList({"EXCLUSIVE", "LEFT", "RIGHT", "INNER", "JOIN", "WHERE", "ORDER", "GROUP", "HAVING", "TOP", "RANGE",
                   "ENCRYPTED", "LOCALE", "NOJOINOPTIMIZE", "UNION", "INTERSECT", "EXCEPT", "COMMIT"},
                  false);
  else
    ParseFromList({"EXCLUSIVE", "LEFT", "RIGHT", "INNER", "JOIN", "WHERE", "ORDER", "GROUP", "HAVING", "TOP", "RANGE",
                   "ENCRYPTED", "LOCALE", "NOJOINOPTIMIZE", "UNION", "INTERSECT", "EXCEPT"},
                  false);

  ParseWhere();
  ParseGroupBy();
  if (SkipWord("HAVING")) {
    q.FHasHavingExpression = true;
    q.FHavingResult = true;
    q.FHavingExpressionTokens = ParseCondition({pmAllowAggregates, pmAllowExtPredicates, pmAllowTableQualifier});
  }
  // An operand of a set operator leaves ORDER BY unread, because the clause applies to the merged
  // result and is read by the query that runs the loop below.
  const bool merge_operand = q.FMergeType != mtNone;
  if (!merge_operand) ParseOrderBy();
  ParseSelectOptions();
  if (q.FUsingParentheses && !FParser.SkipToken(')')) FParser.ExpectedTokenError(')');

  // A written ORDER BY rules out a set operator after it, while an automatic one does not, since
  // it can be withdrawn below. Operands never enter the loop themselves, so in A UNION B UNION C
  // both B and C become children of A, in the order written.
  if (!merge_operand && !(q.FOrderedResult && !q.FAutoOrderedResult)) {
    bool merged = false;
    while (IsAnyWord({"UNION", "INTERSECT", "EXCEPT"})) {
      // The operator, then ALL or the optional DISTINCT.
      auto kind = [this](TMergeType All, TMergeType Distinct) {
        // IsWord has only looked at the operator, so it must be consumed before ALL can be tested.
        // UNION ALL gives mtUnionAll; UNION and UNION DISTINCT both give mtUnion.
        FParser.NextToken();
        if (SkipWord("ALL")) return All;
        SkipWord("DISTINCT");
        return Distinct;
      };
      const TMergeType type = IsWord("UNION")       ? kind(mtUnionAll, mtUnion)
                              : IsWord("INTERSECT") ? kind(mtIntersectAll, mtIntersect)
                                                    : kind(mtExceptAll, mtExcept);
      q.ParseChildQuery(stNone, type);
      merged = true;
    }
    if (merged) {
      // The ORDER BY and the options of the whole result; an automatic
      // ORDER BY of a sub-select gives way to a written one.
      if (q.FAutoOrderedResult) {
        // Without the clearing, a written ORDER BY would be appended behind the automatic item and
        // sort by column 1 first. With the flags down, ParseSelectOptions adds the automatic item
        // again if no ORDER BY follows.
        q.FOrderByFields.clear();
        q.FOrderedResult = q.FAutoOrderedResult = false;
      }
      ParseOrderBy();
      ParseSelectOptions();
    }
  }
  // A child query stops at the first token it does not know, such as the next set operator, and
  // leaves that token to its caller.
  if (q.FParentQuery == nullptr) CheckEndOfStatement();
}

// Parses one item and files it as a plain column, a lone aggregate, an expression containing
// aggregates or any other expression. The lone aggregate is tested before the search through the
// tree, so SUM(x) becomes a calculation of the item itself, while SUM(x) + 1 stays an expression
// whose aggregates are collected separately.
void TStatementGrammar::ParseSelectItem() {
  TDataQuery& q = FQuery;
  q.FResultFields.push_back(std::make_unique<TResultField>(q));
  TResultField& item = *q.FResultFields.back();
  FParser.MarkExpression();
  item.FExpressionTokens = ParseCondition(kSelectItemOptions);
  // The literal is taken before the result name is parsed, so that the name does not become part
  // of it.
  const std::string literal = CutToShortText(FParser.ExpressionAsString());

  // The name may follow with or without AS. Without it, INTO and FROM have to be excluded, or
  // "SELECT a FROM t" would name the column FROM.
  TExpTokenPtr name;
  if (SkipWord("AS")) {
    name = ParsePrimary(kNameOptions);
  } else if (FParser.TokenIsSymbol() && !IsWord("INTO") && !IsWord("FROM")) {
    name = ParsePrimary(kNameOptions);
  }
  if (name) {
    FVerifier.CheckFieldTokenType(*name);
    item.FResultName = CutToShortText(name->FFieldName);
    item.FAutoResultName = false;
    item.FResultExpressionTokens = std::move(name);
  }

  TExpToken& tree = *item.FExpressionTokens;
  if (tree.FTokenType == etFIELD) {
    item.FIsExpression = false;
    item.FExpressionLiteral = literal;
    item.FAliasName = tree.FSourceAlias;
    item.SetFieldName(tree.FFieldName);
  } else if (tree.FTokenType == etFUNC && IsAggregateOperator(tree.FTokenOperator)) {
    q.SetAggregateCalculation(item, literal);
  } else if (ExpTokensContainAggregates(&tree)) {
    q.CollectAggregates(tree);
    item.FIsExpression = true;
    item.FIsAggregateExpression = true;
    item.FExpressionLiteral = literal;
    q.FHasExpressions = true;
    q.FHasAggregateCalcs = true;
  } else {
    item.FIsExpression = true;
    item.FExpressionLiteral = literal;
    q.FHasExpressions = true;
  }
}

void TStatementGrammar::ParseGroupBy() {
  if (!SkipWord("GROUP")) return;
  RequireWord("BY");
  TDataQuery& q = FQuery;
  q.FGroupedResult = true;
  do {
    q.FGroupByFields.push_back(std::make_unique<TGroupByField>(q));
    TGroupByField& item = *q.FGroupByFields.back();
    FParser.MarkExpression();
    item.FExpressionTokens = ParsePrimary(kNameOptions);
    NameColumnItem(item);
  } while (FParser.SkipToken(','));
}

// Completes a GROUP BY or ORDER BY item from its parsed node: a column supplies name and alias, an
// integer constant a column position, so ORDER BY 2 sets FFieldNum to 2. The caller must have
// called MarkExpression and filled FExpressionTokens beforehand, as both are read here.
void TStatementGrammar::NameColumnItem(TGroupByField& Item) {
  Item.FExpressionLiteral = CutToShortText(FParser.ExpressionAsString());
  const TExpToken& node = *Item.FExpressionTokens;
  FVerifier.CheckFieldConstantTokenType(node);
  if (node.FTokenType == etFIELD) {
    Item.FFieldName = node.FFieldName;
    Item.FAliasName = node.FSourceAlias;
  } else {
    FVerifier.CheckIntegerTypes(node, false);
    Item.FFieldNum = static_cast<std::uint16_t>(GetIntegerValue(node.FDataType, NodeValue(node)));
  }
}

void TStatementGrammar::ParseOrderBy() {
  if (!SkipWord("ORDER")) return;
  RequireWord("BY");
  TDataQuery& q = FQuery;
  q.FOrderedResult = true;
  do {
    q.FOrderByFields.push_back(std::make_unique<TOrderByField>(q));
    TOrderByField& item = *q.FOrderByFields.back();
    FParser.MarkExpression();
    item.FExpressionTokens = ParsePrimary(kNameOptions);
    if (SkipWord("ASC") || SkipWord("ASCENDING")) {
      item.FDescending = false;
    } else if (SkipWord("DESC") || SkipWord("DESCENDING")) {
      item.FDescending = true;
    }
    NameColumnItem(item);
  } while (FParser.SkipToken(','));
  if (SkipWord("NOCASE")) q.FOrderByCaseInsensitive = true;
}

// Builds by hand what ORDER BY 1 would have produced: the literal, the column number and a
// constant node. It appends, so the list has to be empty for column 1 to be the leading key.
void TStatementGrammar::AddAutomaticOrderBy() {
  TDataQuery& q = FQuery;
  q.FOrderedResult = true;
  q.FAutoOrderedResult = true;
  q.FOrderByCaseInsensitive = false;
  q.FOrderByFields.push_back(std::make_unique<TOrderByField>(q));
  TOrderByField& item = *q.FOrderByFields.back();
  item.FExpressionLiteral.assign(1, '1');
  item.FFieldNum = 1;
  item.FExpressionTokens = NewConstToken(kDataTypeInteger, 4, "1");
  // The text "1" and the binary value of the node are set separately; this writes the value as a
  // 32-bit little-endian integer.
  PutLittleEndian<std::int32_t>(item.FExpressionTokens->Value(), 1);
  item.FExpressionTokens->FSourceObject = &q;
}

void TStatementGrammar::ParseSelectOptions() {
  TDataQuery& q = FQuery;
  // Only a stSubSelect query without an order gets one here, and it happens before TOP is read.
  if (q.FSubSelectType == stSubSelect && !q.FOrderedResult) AddAutomaticOrderBy();
  if (SkipWord("TOP")) q.FTopRows = ReadInteger();
  ParseLocale();
  ParseEncryption();
  ParseOptimizerOptions();
}

}  // namespace rovida
