// TDataQuery: one SQL statement in parsed, prepared and executed form. A
// statement handle owns one top-level query; a query owns the child
// queries of its sub-selects, of INSERT ... SELECT and of the operands of
// UNION, INTERSECT and EXCEPT.
//
// The state is plain data in F-prefixed fields, grouped by who writes it.
// The operations are spread over files by topic: the statement library
// holds creation, destruction and the grammars (parsing); the exec library
// holds preparation, result layout, row evaluation and execution.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/text/char_set.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_token.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/sql/statement/sql_kinds.h"
#include "engine/sql/statement/statement_items.h"

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TDataSession;
class TExpressionParser;
class TExpressionVerifier;
class TFilter;
class TQueryStatement;
class TSourceTable;
class TSpareTableShape;

// Most columns a result, ORDER BY, GROUP BY or DISTINCT may have.
inline constexpr std::size_t kMaxResultColumns = 1024;
// Field definition slots of a query (numbered from 1).
inline constexpr std::size_t kMaxQueryFieldDefinitions = 1024;
// Deepest nesting of sub-selects a statement may have.
inline constexpr std::int32_t kMaxQueryNesting = 32;

// The WHERE filter of a live result, kept on the driver's cursor from one
// execution with parameters to the next: a condition that prepares to the
// same shape again only puts its new values into the filter's constants
// (exec library, kept_where_filter.cpp).
struct TKeptWhereFilter {
  TFilter* Handle = nullptr;
  TExpToken* Condition = nullptr;     // the WHERE node it was prepared from
  TExpToken* Root = nullptr;          // the filter's own tree
  std::vector<TExpToken*> Constants;  // its constants, in the order of preparation
  std::string Shape;                  // the prepared condition less its values
  std::int64_t Cost = 0;
  // More than one filter came from WHERE in this execution: none is kept.
  bool Refused = false;
};

class TDataQuery final : public TExpSubSelect {
 public:
  explicit TDataQuery(TQueryStatement& Owner);
  ~TDataQuery() override;
  TDataQuery(const TDataQuery&) = delete;
  TDataQuery& operator=(const TDataQuery&) = delete;
  // A query's memory (over 1 KB) is kept by the thread that frees it for
  // its next query: a statement prepared for each look-up makes one each
  // time.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory, std::size_t Size) noexcept;

  // --- identity and tree ----------------------------------------------------------

  TQueryStatement* FQueryStatement;
  TDataQuery* FParentQuery = nullptr;
  std::vector<std::unique_ptr<TDataQuery>> FSubQueries;
  std::vector<std::unique_ptr<TDataQuery>> FMergeQueries;
  TSubSelectType FSubSelectType = stNone;
  TMergeType FMergeType = mtNone;
  bool FIsOpen = false;
  std::uint8_t FQueryType = query_kind::kUnknown;
  bool FUsingParentheses = false;
  std::string FStatementText;

  // --- SELECT, INSERT, UPDATE and DELETE, as parsed ------------------------------

  bool FWantLiveResult = false;
  bool FDistinctResult = false;
  bool FSelectAllColumns = false;
  bool FIdentityOnly = false;
  std::vector<std::unique_ptr<TResultField>> FResultFields;
  // Hidden aggregate columns made while parsing; preparation moves them
  // into FResultFields.
  std::vector<std::unique_ptr<TResultField>> FHiddenResultFields;
  std::string FResultTableName;
  std::vector<std::unique_ptr<TSourceTable>> FSourceTables;
  std::vector<std::unique_ptr<TSourceTable>> FExtraTables;
  std::vector<std::unique_ptr<TJoinExpression>> FJoinExpressions;
  bool FJoinedResult = false;
  bool FNoJoinOptimizations = false;
  bool FJoinOptimizeCosts = false;
  bool FHasWhereExpression = false;
  TExpTokenPtr FWhereExpressionTokens;
  bool FGroupedResult = false;
  std::vector<std::unique_ptr<TGroupByField>> FGroupByFields;
  bool FHasHavingExpression = false;
  bool FHavingResult = false;
  TExpTokenPtr FHavingExpressionTokens;
  bool FOrderedResult = false;
  std::vector<std::unique_ptr<TOrderByField>> FOrderByFields;
  bool FAutoOrderedResult = false;
  bool FOrderByCaseInsensitive = false;
  std::int32_t FTopRows = -1;
  std::int32_t FMaxNumOfRows = -1;
  std::vector<std::unique_ptr<TUpdateField>> FUpdateFields;
  std::vector<std::unique_ptr<TUpdateValue>> FUpdateValues;
  std::int32_t FCommitInterval = 0;
  bool FCommitIntervalSet = false;
  bool FCommitFlush = false;

  // --- definition, maintenance and transaction statements, as parsed -----------

  bool FNoCaseIndex = false;
  bool FUniqueIndex = false;
  std::string FNewResultTableName;
  bool FResultExclusive = false;
  std::string FResultIndexName;
  std::string FResultFile;
  char FDelimiter = ',';
  bool FHeaders = false;
  std::unique_ptr<std::vector<std::string>> FFields;
  std::string FDateFormat = "yyyy-mm-dd";
  std::string FTimeFormat = "hh:mm:ss.zzz ampm";
  char FDecSeparator = '.';
  bool FForceIndexRebuild = false;
  std::vector<std::unique_ptr<TCreateField>> FCreateFields;
  std::vector<std::unique_ptr<TCreateIndex>> FCreateIndexes;
  std::unique_ptr<TCreateIndex> FCreateTextIndex;
  std::vector<std::string> FStopWords;
  bool FStopWordsSet = false;
  TCharSet FSpaceChars{};
  bool FSpaceCharsSet = false;
  TCharSet FIncludeChars{};
  bool FIncludeCharsSet = false;
  bool FEncrypted = false;
  std::string FEncryptionPassword;
  bool FEncryptedSet = false;
  std::int32_t FLocaleID = 0;
  bool FLocaleIDSet = false;
  std::int32_t FIndexPageSize = 4096;
  bool FIndexPageSizeSet = false;
  std::int32_t FBlobBlockSize = 512;
  bool FBlobBlockSizeSet = false;
  std::string FDescription;
  bool FDescriptionSet = false;
  std::uint16_t FUserMajorVersion = 1;
  bool FUserMajorVersionSet = false;
  std::uint16_t FUserMinorVersion = 0;
  bool FUserMinorVersionSet = false;
  std::int32_t FLastAutoInc = -1;
  bool FStructureAltered = false;
  bool FNoBackups = false;
  bool FOnlyIfExists = false;
  bool FOnlyIfNotExists = false;
  std::unique_ptr<std::vector<std::string>> FTransactionTables;

  // --- preparation and execution -----------------------------------------------

  double FExecutionTime = 0;
  std::int32_t FRowsAffected = 0;
  bool FHasAggregateCalcs = false;
  bool FHasAvgs = false;
  bool FHasStdDevs = false;
  bool FHasRunSums = false;
  bool FHasExpressions = false;
  bool FHasBlobExpressions = false;
  bool FHasScanExpressions = false;
  bool FHasTempScanExpressions = false;
  TExpTokenPtr FScanExpressionTokens;
  TExpTokenPtr FTempScanExpressionTokens;
  bool FOrderByExistingIndex = false;
  std::uint8_t FOrderByIndexPos = 0;
  bool FOrderByContainsExpressions = false;
  bool FSingleRowResult = false;
  bool FSimpleFunctionResult = false;
  std::uint8_t FSimpleFunctionIndexPos = 0;
  bool FLiveResult = false;
  bool FInPlaceResult = false;
  TDataDirectory* FResultDataDirectory = nullptr;
  TDataCursor* FResultTable = nullptr;
  // The result table was created and has not been filled since: a run
  // need not empty it.
  bool FResultTableFresh = false;
  // How a result table that its folder may keep as a spare was made (see
  // TDataDirectory::KeepSpareTable); none for the others.
  std::unique_ptr<TSpareTableShape> FResultShape;
  bool FHasBlobFields = false;
  std::vector<TSourceTable*> FLastSmallestTable;
  bool FWhereCostSet = false;
  std::int64_t FTotalWhereCost = 0;
  TFilter* FSubSelectFilterHandle = nullptr;
  TKeptWhereFilter FKeptWhereFilter;
  // The outer value the filter of an IN sub-query's result compares with;
  // the filter's constant evaluates it again for each outer row.
  TExpTokenPtr FSubSelectValue;
  std::uint16_t FFieldCount = 0;
  std::vector<TFieldDefinition> FFieldDefinitions;  // field position i + 1 at [i]
  std::uint8_t FIndexCount = 0;
  // The index definitions of CREATE TABLE, ALTER TABLE and CREATE INDEX,
  // made when first asked for: every other statement does without them.
  std::array<TIndexDefinition, kIndexDefinitionSlots>& IndexDefinitions();
  bool FContainsNonCalcFields = false;
  bool FContainsCalcFields = false;
  // Aggregate calls of select items and the hidden column each stands for.
  std::unordered_map<const TExpToken*, TResultField*> FAggregateColumns;
  // Expression fields of a live result registered for its cursor.
  std::vector<std::uint32_t> FExpressionFieldHandles;
  // The BLOB values of the result row being built (result field number,
  // bytes), written into the row when it is stored.
  std::vector<std::pair<std::uint16_t, std::string>> FRowBlobValues;

  // --- views of the owner ---------------------------------------------------------

  TQueryStatement& QueryStatement() const noexcept { return *FQueryStatement; }
  TDataDirectory& DataDirectory() const;
  TDataSession& DataSession() const;
  TExpressionParser& Parser() const;
  TExpressionVerifier& Verifier() const;
  bool GeneratePlan() const;
  std::int16_t ProgressPercent() const;
  TSourceTable* MasterSourceTable() const noexcept {
    return FSourceTables.empty() ? nullptr : FSourceTables.front().get();
  }
  // The query a node was parsed in.
  static TDataQuery* QueryOf(const TExpToken& Node) noexcept;
  // How deep this query sits among sub-selects (0 at the top).
  std::int32_t NestingDepth() const noexcept;

  // --- the tree of queries (statement library) ----------------------------------

  void AddSubQuery(std::unique_ptr<TDataQuery> NewSubQuery);
  void AddMergeQuery(std::unique_ptr<TDataQuery> NewMergeQuery);
  // Creates a child of this query, parses it from the parser's current
  // token and makes it the parser's object context meanwhile.
  TDataQuery& ParseChildQuery(TSubSelectType SubSelectType, TMergeType MergeType);
  // Raises 11950 "SQL execution error - %s" naming the directory.
  [[noreturn]] void ExecuteError(const std::string& ErrorMessage) const;
  // Raises 11949 with " in " and the statement's context at a position.
  [[noreturn]] void ParseError(std::int32_t Line, std::int32_t Column, const std::string& Message) const;
  void CheckQueryRights(TDataDirectory& Directory);

  // --- parsing (statement library) ------------------------------------------------

  void ParseQuery(TDataQuery* CallingQuery);

  // --- aggregate columns of the select list (statement library) ------------------

  // Classifies an aggregate call that is a whole select item (or a hidden
  // column): its kind, its LIST separator and its column or expression.
  void SetAggregateCalculation(TResultField& Column, const std::string& Text);
  // Turns every aggregate call inside a select item into a hidden column.
  void CollectAggregates(TExpToken& Tree);

  // --- preparation (exec library) -------------------------------------------------

  void PrepareQuery();
  TSourceTable* FindSourceTableForField(const std::string& AliasName, const std::string& FieldName,
                                        std::uint16_t& FieldNum, bool BareName);
  TSourceTable* FindSourceTableByAlias(const std::string& AliasName);
  // The source table a field node verified already is bound to, when it is
  // one of this query's: no look-up by name needed.
  TSourceTable* BoundSourceTable(const TExpToken& Field) const;
  TResultField* FindResultColumn(bool Aggregates, const std::string& FieldName, std::uint16_t& ResultNum,
                                 const std::string& AliasName);
  TResultField* FindResultColumnForExpression(const TExpToken* Tree);
  void CheckDuplicateCorrelationName(const std::string& AliasName, const TSourceTable& Table);

  // --- execution (exec library) ---------------------------------------------------

  // False when the user cancelled through the progress callback.
  bool ExecuteQuery(TDataCursor*& ResultSet);
  void SaveResultToTable(const std::string& NewDataDirectoryName, const std::string& NewTableName,
                         bool SendProgress);
  void AddPlanLine(const std::string& Text);

  // --- IN sub-queries ---------------------------------------------------------------

  // The evaluator's question to the query behind an IN ( SELECT ... ):
  // whether its result holds Value. Execution installs the routine that
  // answers it; without one no row matches.
  using pSubSelectMatcher = bool (*)(TDataQuery& Query, const TExpToken& Value);
  static void SetSubSelectMatcher(pSubSelectMatcher Matcher) noexcept;
  bool SubSelectMatches(const TExpToken& Value) override;

 private:
  std::unique_ptr<std::array<TIndexDefinition, kIndexDefinitionSlots>> FIndexDefinitions;
};

}  // namespace rovida
