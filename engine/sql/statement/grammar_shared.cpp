// The elements the statement grammars share: table and correlation names,
// FROM lists with their joins, WHERE, the commit clause, the optimiser,
// locale and encryption options and IF [NOT] EXISTS.
#include <stdexcept>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/numeric_helpers.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/text/path_names.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/name_match.h"
#include "engine/sql/statement/source_table.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

// Supplies the clauses that several statement grammars share, each read from the common token
// stream and stored in FQuery or returned. An optional clause consumes nothing when its first word
// is absent, so callers can try it unconditionally. For a FROM list, ParseFromList adds a source
// table per entry, except for the table an UPDATE already has, lets ReadSourceTable read its
// names, and passes the count of open parentheses to ParseJoins. A table name can be two symbols
// joined by a backslash, as in db\orders, and comes back as one string.
std::string TStatementGrammar::ReadTableName() {
  if (!FParser.TokenIsSymbol()) Expected("table name");
  std::string name = FParser.TokenAsString();
  FParser.NextToken();
  if (FParser.CheckToken('\\')) {
    FParser.NextToken();
    if (!FParser.TokenIsSymbol()) Expected("table name");
    name += '\\';
    name += FParser.TokenAsString();
    FParser.NextToken();
  }
  return CutToShortText(name);
}

// Returns an empty string, with the token left in place, when no name follows. Reserved is
// consulted only without AS: "t LEFT JOIN" leaves LEFT to the join, whereas "t AS LEFT" makes it
// the name.
std::string TStatementGrammar::ReadCorrelationName(TWords Reserved) {
  if (SkipWord("AS")) {
    if (!FParser.TokenIsSymbol()) Expected("table correlation name");
  } else if (!FParser.TokenIsSymbol() || IsAnyWord(Reserved)) {
    return {};
  }
  std::string name = CutToShortText(FParser.TokenAsString());
  FParser.NextToken();
  return name;
}

TSourceTable& TStatementGrammar::AddSourceTable() {
  FQuery.FSourceTables.push_back(std::make_unique<TSourceTable>(FQuery));
  TSourceTable& table = *FQuery.FSourceTables.back();
  // The size is taken after the table was added, so the order starts at 1.
  table.FOutputOrder = static_cast<std::uint16_t>(FQuery.FSourceTables.size());
  return table;
}

void TStatementGrammar::ReadSourceTable(TSourceTable& Table, TWords Reserved) {
  // The position is stored before ReadTableName moves on, so it marks the table name and not the
  // token behind it.
  Table.FLine = FParser.CurLine();
  Table.FColumn = FParser.CurColumn();
  Table.SetTableName(ReadTableName());
  const std::string alias = ReadCorrelationName(Reserved);
  if (!alias.empty()) Table.SetAliasName(alias);
  if (SkipWord("EXCLUSIVE")) Table.FExclusive = true;
  FQuery.CheckDuplicateCorrelationName(Table.FAliasName, Table);
}

// With UpdateTarget set, FSourceTables must already hold the table being updated, because the
// first entry is matched against its front element and adds no new one. Later entries are added as
// usual.
void TStatementGrammar::ParseFromList(TWords ReservedAliases, bool UpdateTarget) {
  std::int32_t open = 0;
  bool first = true;
  for (;;) {
    while (FParser.SkipToken('(')) ++open;
    if (UpdateTarget && first) {
      // The first entry names the UPDATE's own table again.
      TSourceTable& target = *FQuery.FSourceTables.front();
      // Position and literal are saved before the name is consumed, so that the error below points
      // at the name that did not match.
      const std::int32_t line = FParser.CurLine();
      const std::int32_t column = FParser.CurColumn();
      const std::string literal = FParser.TokenLiteralString();
      const std::string name = NormalizePathDelimiters(ReadTableName());
      if (CompareShortText(ExtractFileBaseName(name, GetDataEngine().DataExtension()), target.FTableName) != 0)
        FQuery.ParseError(line, column,
                          "Expected UPDATE table name but instead found " + literal + " in " + FParser.ErrorContext());
      SkipWord("AS");
      // The correlation name may be left out here, but if one is written it has to equal the alias
      // the target already carries.
      if (FParser.TokenIsSymbol() && !IsAnyWord(ReservedAliases)) {
        if (!SameName(FParser.TokenAsString(), target.FAliasName))
          Expected("UPDATE table correlation name");
        FParser.NextToken();
      }
      if (SkipWord("EXCLUSIVE")) target.FExclusive = true;
      FQuery.CheckDuplicateCorrelationName(target.FAliasName, target);
    } else {
      TSourceTable& table = AddSourceTable();
      ReadSourceTable(table, ReservedAliases);
    }
    ParseJoins(open);
    first = false;
    if (!FParser.SkipToken(',')) return;
    // A comma makes a joined result just as JOIN does, so "FROM a, b" sets the flag even without a
    // join expression.
    FQuery.FJoinedResult = true;
  }
}

void TStatementGrammar::ParseJoins(std::int32_t& OpenParentheses) {
  static constexpr const char* kJoinWords[] = {"JOIN", "INNER", "LEFT", "RIGHT"};
  auto at_join = [this] { return IsAnyWord({kJoinWords[0], kJoinWords[1], kJoinWords[2], kJoinWords[3]}); };
  if (!at_join()) return;
  do {
    TJoinType type = jtInner;
    if (SkipWord("JOIN")) {
      type = jtInner;
    } else if (SkipWord("INNER")) {
      RequireWord("JOIN");
    } else if (SkipWord("LEFT")) {
      SkipWord("OUTER");
      RequireWord("JOIN");
      type = jtLeftOuter;
    } else {
      // The other three join words have been tested by now, so the token can only be RIGHT.
      SkipWord("RIGHT");
      SkipWord("OUTER");
      RequireWord("JOIN");
      type = jtRightOuter;
    }
    FQuery.FJoinedResult = true;
    TSourceTable& table = AddSourceTable();
    // ON is mandatory after the table, so only the words that can stand before its condition need
    // reserving.
    ReadSourceTable(table, {"EXCLUSIVE", "ON"});
    RequireWord("ON");
    TExpTokenPtr condition = ParseCondition({pmAllowExtPredicates, pmAllowParameters, pmAllowTableQualifier});
    FQuery.FJoinExpressions.push_back(std::make_unique<TJoinExpression>(FQuery, type, std::move(condition), &table));
    // In "((a JOIN b ON x) JOIN c ON y)" the count starts at 2, falls to 1 after x and to 0 after
    // y. Testing the count first leaves a ')' that closes an enclosing sub-select unread.
    while (OpenParentheses > 0 && FParser.CheckToken(')')) {
      FParser.NextToken();
      --OpenParentheses;
    }
  } while (at_join());
  // FULL is not among the join words, so the loop ends on it and it is refused here explicitly.
  if (IsWord("FULL")) FParser.InvalidExpressionError(false);
  if (OpenParentheses > 0) FParser.ExpectedTokenError(')');
}

void TStatementGrammar::ParseWhere() {
  if (!SkipWord("WHERE")) return;
  FQuery.FHasWhereExpression = true;
  // Sub-selects are allowed here, unlike in the ON conditions of ParseJoins.
  FQuery.FWhereExpressionTokens =
      ParseCondition({pmAllowExtPredicates, pmAllowParameters, pmAllowSubSelects, pmAllowTableQualifier});
}

// Accepts INTERVAL n, FLUSH, or both in that order; COMMIT with neither is an error.
void TStatementGrammar::ParseCommitClause() {
  if (!SkipWord("COMMIT")) return;
  if (SkipWord("INTERVAL")) {
    FQuery.FCommitInterval = ReadInteger();
    FQuery.FCommitIntervalSet = true;
    if (SkipWord("FLUSH")) FQuery.FCommitFlush = true;
  } else if (SkipWord("FLUSH")) {
    FQuery.FCommitFlush = true;
  } else {
    Expected("INTERVAL and/or FLUSH");
  }
}

void TStatementGrammar::ParseOptimizerOptions() {
  if (SkipWord("NOJOINOPTIMIZE")) FQuery.FNoJoinOptimizations = true;
  if (SkipWord("JOINOPTIMIZECOSTS")) FQuery.FJoinOptimizeCosts = true;
}

void TStatementGrammar::ParseLocale() {
  if (!SkipWord("LOCALE")) return;
  const TDataEngine& engine = GetDataEngine();
  std::int32_t id = 0;
  if (SkipWord("CODE")) {
    if (!FParser.CheckToken(kTokenInteger)) Expected("locale code");
    try {
      id = AnsiStrToInt(FParser.TokenLiteralString());
    } catch (const std::invalid_argument&) {
      Expected("locale code");
    }
    if (!engine.IsValidLocale(id)) Expected("locale code");
  } else {
    if (!FParser.TokenIsSymbol() || !engine.IsValidLocaleConstant(FParser.TokenAsString())) Expected("locale constant");
    id = engine.ConvertLocaleConstantToID(FParser.TokenAsString());
  }
  // The token is consumed only now, because the constant's name is read from it twice above, for
  // the check and for the conversion.
  FParser.NextToken();
  FQuery.FLocaleID = id;
  FQuery.FLocaleIDSet = true;
}

void TStatementGrammar::ParseEncryption() {
  if (!SkipWord("ENCRYPTED")) return;
  RequireWord("WITH");
  if (!FParser.TokenIsString()) Expected("String");
  FQuery.FEncryptionPassword = CutToShortText(FParser.TokenAsString());
  // An empty password turns encryption off, yet FEncryptedSet still records that the clause was
  // written.
  FQuery.FEncrypted = !FQuery.FEncryptionPassword.empty();
  FQuery.FEncryptedSet = true;
  FParser.NextToken();
}

bool TStatementGrammar::ParseIfExists() {
  if (!SkipWord("IF")) return false;
  RequireWord("EXISTS");
  return true;
}

bool TStatementGrammar::ParseIfNotExists() {
  if (!SkipWord("IF")) return false;
  RequireWord("NOT");
  RequireWord("EXISTS");
  return true;
}

}  // namespace rovida
