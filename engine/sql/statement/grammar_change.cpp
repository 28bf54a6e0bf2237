// INSERT, UPDATE and DELETE.
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/source_table.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

namespace {

// Target columns may carry their table in front, as in T.Price; ParseTargetColumn then stores the
// two parts in FAliasName and FFieldName.
constexpr TParseOptions kColumnOptions{pmAllowTableQualifier};

}  // namespace

// The entry joins the query's list before anything is parsed, so the query owns it even if parsing
// throws. UPDATE adds one entry here and one in ParseValue per assignment, so entries at the same
// position belong together.
TUpdateField& TStatementGrammar::ParseTargetColumn() {
  TDataQuery& q = FQuery;
  q.FUpdateFields.push_back(std::make_unique<TUpdateField>(q));
  TUpdateField& column = *q.FUpdateFields.back();
  // The mark must be set before parsing, because ExpressionAsString below returns the source text
  // from that mark on.
  FParser.MarkExpression();
  column.FExpressionTokens = ParsePrimary(kColumnOptions);
  FVerifier.CheckFieldTokenType(*column.FExpressionTokens);
  column.FExpressionLiteral = CutToShortText(FParser.ExpressionAsString());
  column.FAliasName = column.FExpressionTokens->FSourceAlias;
  column.FFieldName = column.FExpressionTokens->FFieldName;
  return column;
}

void TStatementGrammar::AddStarColumn() {
  TDataQuery& q = FQuery;
  q.FUpdateFields.push_back(std::make_unique<TUpdateField>(q));
  TUpdateField& column = *q.FUpdateFields.back();
  column.FFieldName.assign(1, '*');
  column.FExpressionLiteral.assign(1, '*');
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etFIELD;
  node->FFieldName.assign(1, '*');
  node->FTokenLiteral.assign(1, '*');
  node->FLine = FParser.CurLine();
  node->FColumn = FParser.CurColumn();
  // TDataQuery::QueryOf casts this pointer back to the query, so a node made by hand must set it
  // too.
  node->FSourceObject = &q;
  column.FExpressionTokens = std::move(node);
}

void TStatementGrammar::ParseValue(TParseOptions Options) {
  TDataQuery& q = FQuery;
  q.FUpdateValues.push_back(std::make_unique<TUpdateValue>(q));
  TUpdateValue& value = *q.FUpdateValues.back();
  FParser.MarkExpression();
  value.FExpressionTokens = ParseCondition(Options);
  value.FExpressionLiteral = CutToShortText(FParser.ExpressionAsString());
}

void TStatementGrammar::ParseInsert() {
  TDataQuery& q = FQuery;
  q.FWantLiveResult = true;
  RequireWord("INTO");
  TSourceTable& target = AddSourceTable();
  target.FOutputOrder = 1;
  // The position is taken before the name is read, so that a duplicate name error points at the
  // name and not behind it.
  target.FLine = FParser.CurLine();
  target.FColumn = FParser.CurColumn();
  target.SetTableName(ReadTableName());
  const std::string alias = ReadCorrelationName({"EXCLUSIVE", "VALUES", "SELECT"});
  if (!alias.empty()) target.SetAliasName(alias);
  if (SkipWord("EXCLUSIVE")) target.FExclusive = true;

  bool source_in_parentheses = false;
  // The parenthesis may open a column list, as in (A, B) VALUES ..., or enclose the source, as in
  // (SELECT ...). Only the next word tells which, and by then the parenthesis is consumed, so the
  // flag remembers that its partner is due after the child query.
  if (FParser.SkipToken('(')) {
    if (IsWord("SELECT")) {
      source_in_parentheses = true;
      AddStarColumn();
    } else {
      do {
        ParseTargetColumn();
      } while (FParser.SkipToken(','));
      if (!FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
    }
  } else {
    AddStarColumn();
  }

  if (SkipWord("VALUES")) {
    if (!FParser.SkipToken('(')) FParser.ExpectedTokenError('(');
    do {
      ParseValue({pmAllowExtPredicates, pmAllowParameters});
    } while (FParser.SkipToken(','));
    if (!FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
  } else if (IsWord("SELECT")) {
    // SELECT was only looked at, not skipped, so the child query starts on it. Once it returns,
    // the parser's marks and context are this statement's again.
    q.ParseChildQuery(stInsertSelect, mtNone);
    if (source_in_parentheses && !FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
  } else {
    Expected("VALUES or SELECT");
  }
  ParseCommitClause();
  CheckEndOfStatement();
}

void TStatementGrammar::ParseUpdate() {
  TDataQuery& q = FQuery;
  q.FWantLiveResult = true;
  if (!FParser.TokenIsSymbol()) Expected("table name");
  TSourceTable& target = AddSourceTable();
  target.FOutputOrder = 1;
  target.FLine = FParser.CurLine();
  target.FColumn = FParser.CurColumn();
  target.SetTableName(ReadTableName());
  const std::string alias = ReadCorrelationName({"EXCLUSIVE", "SET"});
  if (!alias.empty()) target.SetAliasName(alias);
  if (SkipWord("EXCLUSIVE")) target.FExclusive = true;

  RequireWord("SET");
  do {
    ParseTargetColumn();
    if (!FParser.SkipToken('=')) FParser.ExpectedTokenError('=');
    ParseValue({pmAllowExtPredicates, pmAllowParameters, pmAllowTableQualifier});
  } while (FParser.SkipToken(','));

  // FROM comes after the assignments, so in SET A = B.C the table B may not have been read yet
  // when its column is parsed.
  if (SkipWord("FROM"))
    ParseFromList({"EXCLUSIVE", "LEFT", "RIGHT", "INNER", "JOIN", "WHERE", "COMMIT", "NOJOINOPTIMIZE"}, true);
  ParseWhere();
  ParseCommitClause();
  ParseOptimizerOptions();
  CheckEndOfStatement();
}

// Unlike UPDATE, DELETE has no separate target: its tables all come from the FROM list, which is
// required. The clauses after it are taken in this fixed order, and whatever remains is left to
// CheckEndOfStatement.
void TStatementGrammar::ParseDelete() {
  FQuery.FWantLiveResult = true;
  RequireWord("FROM");
  ParseFromList({"EXCLUSIVE", "LEFT", "RIGHT", "INNER", "JOIN", "WHERE", "COMMIT", "NOJOINOPTIMIZE"}, false);
  ParseWhere();
  ParseCommitClause();
  ParseOptimizerOptions();
  CheckEndOfStatement();
}

}  // namespace rovida
