// TStatementGrammar: the recursive-descent grammar of the SQL statements,
// driving the statement handle's expression parser token by token and
// filling one TDataQuery. One object per ParseQuery call; the routines of
// each group of statements live in a file of their own.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/parse_options.h"
#include "engine/sql/statement/data_query.h"

namespace rovida {

class TExpressionParser;
class TExpressionVerifier;

class TStatementGrammar {
 public:
  explicit TStatementGrammar(TDataQuery& Query);

  // Parses one statement from the parser's current token (ParseQuery).
  void ParseStatement();

 private:
  using TWords = std::initializer_list<const char*>;

  // --- tokens ----------------------------------------------------------------------

  bool IsWord(const char* Word) const;
  bool IsAnyWord(TWords Words) const;
  bool SkipWord(const char* Word);
  // The word is required: else the expected error naming it.
  void RequireWord(const char* Word);
  // The expected error for Expected at the current token.
  [[noreturn]] void Expected(const char* Expected) const;
  // An integer literal, else the expected error for "Integer".
  std::int32_t ReadInteger();
  // An expression, refused when its tree nests too deep.
  TExpTokenPtr ParseCondition(TParseOptions Options);
  TExpTokenPtr ParsePrimary(TParseOptions Options);
  void CheckEndOfStatement();
  // The text from the first statement words to the last word read,
  // upper-cased, line breaks removed, + " SQL statement".
  void SetErrorContext();

  // --- shared elements ---------------------------------------------------------------

  std::string ReadTableName();
  std::string ReadCorrelationName(TWords Reserved);
  TSourceTable& AddSourceTable();
  void ReadSourceTable(TSourceTable& Table, TWords Reserved);
  // A FROM list; ReservedAliases are the words a correlation name without
  // AS may not be. UpdateTarget: the first entry names the UPDATE table.
  void ParseFromList(TWords ReservedAliases, bool UpdateTarget);
  void ParseJoins(std::int32_t& OpenParentheses);
  void ParseWhere();
  void ParseCommitClause();
  void ParseOptimizerOptions();
  void ParseLocale();
  void ParseEncryption();
  bool ParseIfExists();
  bool ParseIfNotExists();

  // --- SELECT ---------------------------------------------------------------------------

  void ParseSelect();
  void ParseSelectItem();
  void ParseGroupBy();
  void ParseOrderBy();
  // The literal of a GROUP BY or ORDER BY item just parsed, and the column
  // or result position it names.
  void NameColumnItem(TGroupByField& Item);
  void ParseSelectOptions();
  void AddAutomaticOrderBy();

  // --- INSERT, UPDATE, DELETE ---------------------------------------------------------------

  void ParseInsert();
  void ParseUpdate();
  void ParseDelete();
  TUpdateField& ParseTargetColumn();
  void AddStarColumn();
  void ParseValue(TParseOptions Options);

  // --- table and index definitions ---------------------------------------------------------------

  void ParseCreateTable();
  void ParseAlterTable();
  void ParseAlterAction();
  void ParseEmptyOrDropTable();
  void ParseRenameTable();
  void ParseCreateIndex();
  void ParseDropIndex();
  TCreateField& ParseColumnDefinition(bool TypeRequired);
  void ParseColumnType(TCreateField& Field, TExpToken& Node, bool TypeRequired);
  void ParseColumnOptions(TCreateField& Field);
  std::string ReadValueText(const char* Expected);
  TCreateIndex& AddIndex();
  void ParsePrimaryKeyClause(TCreateIndex& Index);
  void ParseIndexColumns(TCreateIndex& Index);
  void ParseIndexColumnList(TCreateIndex& Index);
  void ParseIndexAttributes(TCreateIndex& Index);
  void ParseTableOptions(bool AllowNoBackup);
  void ParseTextIndex();
  std::string ReadConstantText();

  // --- maintenance and transactions ----------------------------------------------------------

  void ParseOptimizeTable();
  void ParsePlainTableStatement(bool ForceIndexRebuild);
  void ParseTransferTable(bool Export);
  void ParseFileOptions();
  char ReadSeparator();
  void ParseStartTransaction();
  void ParseRollback();
  void ParseCommit();

  TDataQuery& FQuery;
  TExpressionParser& FParser;
  TExpressionVerifier& FVerifier;
};

}  // namespace rovida
