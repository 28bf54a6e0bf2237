// OPTIMIZE, VERIFY, REPAIR, UPGRADE, EXPORT and IMPORT TABLE, and START
// TRANSACTION, ROLLBACK and COMMIT.
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/statement_grammar.h"

namespace rovida {

// Parses what follows the leading keywords of the table maintenance and transaction statements,
// which ParseStatement has already consumed, and stores it directly in FQuery. Optional words are
// tested in one fixed order, so a word written out of place is not picked up by its own test and
// reaches a later check as an unexpected token. Each statement method finishes with
// CheckEndOfStatement, while ParseFileOptions and ReadSeparator only serve ParseTransferTable and
// leave that check to it.
void TStatementGrammar::ParseOptimizeTable() {
  TDataQuery& q = FQuery;
  q.FOnlyIfExists = ParseIfExists();
  q.FResultTableName = ReadTableName();
  if (SkipWord("ON")) {
    if (!FParser.TokenIsSymbol()) Expected("index name");
    q.FResultIndexName = CutToShortText(FParser.TokenAsString());
    FParser.NextToken();
  }
  if (SkipWord("NOBACKUP")) q.FNoBackups = true;
  CheckEndOfStatement();
}

void TStatementGrammar::ParsePlainTableStatement(bool ForceIndexRebuild) {
  TDataQuery& q = FQuery;
  q.FOnlyIfExists = ParseIfExists();
  q.FResultTableName = ReadTableName();
  // The flag is tested first, so for VERIFY and UPGRADE the word stays unread and
  // CheckEndOfStatement refuses it; only REPAIR accepts it.
  if (ForceIndexRebuild && SkipWord("FORCEINDEXREBUILD")) q.FForceIndexRebuild = true;
  CheckEndOfStatement();
}

void TStatementGrammar::ParseTransferTable(bool Export) {
  TDataQuery& q = FQuery;
  q.FOnlyIfExists = ParseIfExists();
  q.FResultTableName = ReadTableName();
  if (SkipWord("EXCLUSIVE")) q.FResultExclusive = true;
  RequireWord(Export ? "TO" : "FROM");
  if (!FParser.TokenIsSymbol()) Expected("file name");
  q.FResultFile = CutToShortText(FParser.TokenAsString());
  FParser.NextToken();
  ParseFileOptions();
  CheckEndOfStatement();
}

char TStatementGrammar::ReadSeparator() {
  const TExpTokenPtr value = ParsePrimary({});
  FVerifier.CheckConstantTokenType(*value);
  FVerifier.CheckStringTypes(*value, false);
  const std::string_view text = NodeTextUnlessNull(*value);
  // Only the first character counts, so the constant '||' gives '|'. Empty text gives '\0', on
  // which ParseFileOptions keeps the separator the query already has.
  return text.empty() ? '\0' : text.front();
}

void TStatementGrammar::ParseFileOptions() {
  TDataQuery& q = FQuery;
  if (SkipWord("DELIMITER")) {
    const char delimiter = ReadSeparator();
    if (delimiter != '\0') q.FDelimiter = delimiter;
  }
  if (SkipWord("WITH")) {
    RequireWord("HEADERS");
    q.FHeaders = true;
  }
  if (SkipWord("COLUMNS")) {
    if (!FParser.SkipToken('(')) FParser.ExpectedTokenError('(');
    do {
      if (!FParser.TokenIsSymbol()) Expected("column name");
      // The list is created with the first column name, so a statement without COLUMNS leaves
      // FFields as it was.
      if (!q.FFields) q.FFields = std::make_unique<std::vector<std::string>>();
      q.FFields->push_back(CutToShortText(FParser.TokenAsString()));
      FParser.NextToken();
    } while (FParser.SkipToken(','));
    if (!FParser.SkipToken(')')) FParser.ExpectedTokenError(')');
  }
  if (SkipWord("DATE")) {
    if (!FParser.TokenIsString()) Expected("date format string");
    q.FDateFormat = CutToShortText(FParser.TokenAsString());
    FParser.NextToken();
  }
  if (SkipWord("TIME")) {
    if (!FParser.TokenIsString()) Expected("time format string");
    q.FTimeFormat = CutToShortText(FParser.TokenAsString());
    FParser.NextToken();
  }
  if (SkipWord("DECIMAL")) {
    const char separator = ReadSeparator();
    if (separator != '\0') q.FDecSeparator = separator;
  }
}

void TStatementGrammar::ParseStartTransaction() {
  TDataQuery& q = FQuery;
  if (SkipWord("WITH")) {
    // A list that already exists is emptied and used again, so table names from an earlier parse
    // do not pile up.
    if (q.FTransactionTables)
      q.FTransactionTables->clear();
    else
      q.FTransactionTables = std::make_unique<std::vector<std::string>>();
    do {
      q.FTransactionTables->push_back(ReadTableName());
    } while (FParser.SkipToken(','));
  }
  CheckEndOfStatement();
}

void TStatementGrammar::ParseRollback() {
  SkipWord("WORK");
  CheckEndOfStatement();
}

void TStatementGrammar::ParseCommit() {
  SkipWord("WORK");
  if (SkipWord("FLUSH")) FQuery.FCommitFlush = true;
  CheckEndOfStatement();
}

}  // namespace rovida
