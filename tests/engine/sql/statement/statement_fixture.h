// A database folder with a session, its directory and one statement handle
// for the grammar tests, and a text form of everything a parsed query holds
// (only what differs from a fresh query is written), so that a table of
// statements can state the expected result compactly.
#pragma once

#include <sstream>
#include <string>

#include "engine/core/base/engine_error.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/data_query.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"
#include "tests/engine/sql/sql_session_fixture.h"

namespace rovida::testing_support {

class StatementFolderTest : public SqlSessionTest {
 protected:
  void SetUp() override {
    SqlSessionTest::SetUp();
    Statement = &TQueryStatement::Create(*Directory);
  }

  // The engine's whole message for a text that does not parse, empty when
  // it parses.
  std::string ParseErrorOf(const std::string& Sql) {
    try {
      Statement->ParseStatement(Sql);
    } catch (const EROVIDAEngineError& e) {
      return e.what();
    }
    return {};
  }

  TQueryStatement* Statement = nullptr;
};

namespace statement_text {

inline void Flag(std::ostringstream& Out, const char* Name, bool Value) {
  if (Value) Out << ' ' << Name;
}

inline std::string Tree(const TExpToken* Node) { return Node == nullptr ? "-" : ExpressionToText(Node); }

inline const char* CalculationName(TResultCalculation Kind) {
  static constexpr const char* kNames[] = {"", "sum", "runsum", "min", "max", "avg", "stddev", "stddevsum", "count", "list"};
  return kNames[Kind];
}

inline void Describe(std::ostringstream& Out, const TDataQuery& Q, const std::string& Folder);

inline void DescribeChildren(std::ostringstream& Out, const TDataQuery& Q, const std::string& Folder) {
  for (const auto& sub : Q.FSubQueries) {
    Out << "{sub" << (sub->FSubSelectType == stInsertSelect ? "(insert)" : "") << ' ';
    Describe(Out, *sub, Folder);
    Out << '}';
  }
  for (const auto& merge : Q.FMergeQueries) {
    static constexpr const char* kMerges[] = {"", "union", "union all", "intersect", "intersect all", "except",
                                              "except all"};
    Out << '{' << kMerges[merge->FMergeType] << ' ';
    Describe(Out, *merge, Folder);
    Out << '}';
  }
}

// One line of words per query: its kind, then what it holds.
inline void Describe(std::ostringstream& Out, const TDataQuery& Q, const std::string& Folder) {
  Out << "kind " << static_cast<int>(Q.FQueryType);
  Flag(Out, "parens", Q.FUsingParentheses);
  Flag(Out, "identity", Q.FIdentityOnly);
  Flag(Out, "distinct", Q.FDistinctResult);
  Flag(Out, "all-columns", Q.FSelectAllColumns);
  for (const auto& c : Q.FResultFields) {
    Out << " col(" << c->FExpressionLiteral;
    if (!c->FAliasName.empty()) Out << " alias=" << c->FAliasName;
    if (!c->FFieldName.empty()) Out << " name=" << c->FFieldName;
    if (!c->FResultName.empty()) Out << " result=" << c->FResultName;
    Flag(Out, "named", !c->FAutoResultName);
    Flag(Out, "expr", c->FIsExpression);
    Flag(Out, "aggexpr", c->FIsAggregateExpression);
    if (c->FCalculationType != rcNone) Out << ' ' << CalculationName(c->FCalculationType);
    if (c->FCalculationType == rcList) Out << " sep=" << c->FListSeparator;
    Out << ')';
  }
  for (const auto& c : Q.FHiddenResultFields)
    Out << " hidden(" << c->FExpressionLiteral << ' ' << CalculationName(c->FCalculationType) << ')';
  if (!Q.FResultTableName.empty()) Out << " into/table=" << Q.FResultTableName;
  for (const auto& t : Q.FSourceTables) {
    Out << " table(" << t->FTableName << " alias=" << t->FAliasName << " out=" << t->FOutputOrder;
    if (t->FDirectoryName != Folder && t->FDirectoryName != Folder + "/") Out << " dir=" << t->FDirectoryName;
    Flag(Out, "exclusive", t->FExclusive);
    Out << ')';
  }
  static constexpr const char* kJoins[] = {"none", "inner", "left", "right", "full"};
  for (const auto& j : Q.FJoinExpressions)
    Out << " join(" << kJoins[j->FJoinType] << ' ' << j->FTargetTable->FAliasName << " on " << Tree(j->FJoinTokens.get())
        << ')';
  Flag(Out, "joined", Q.FJoinedResult);
  if (Q.FHasWhereExpression) Out << " where(" << Tree(Q.FWhereExpressionTokens.get()) << ')';
  for (const auto& g : Q.FGroupByFields) Out << " group(" << g->FExpressionLiteral << " #" << g->FFieldNum << ')';
  if (Q.FHasHavingExpression) Out << " having(" << Tree(Q.FHavingExpressionTokens.get()) << ')';
  for (const auto& o : Q.FOrderByFields)
    Out << " order(" << o->FExpressionLiteral << " #" << o->FFieldNum << (o->FDescending ? " desc" : "") << ')';
  Flag(Out, "auto-order", Q.FAutoOrderedResult);
  Flag(Out, "nocase-order", Q.FOrderByCaseInsensitive);
  if (Q.FTopRows != -1) Out << " top=" << Q.FTopRows;
  if (Q.FLocaleIDSet) Out << " locale=" << Q.FLocaleID;
  if (Q.FEncryptedSet) Out << " encrypted=" << Q.FEncrypted << ":" << Q.FEncryptionPassword;
  Flag(Out, "nojoinoptimize", Q.FNoJoinOptimizations);
  Flag(Out, "joinoptimizecosts", Q.FJoinOptimizeCosts);
  for (std::size_t i = 0; i < Q.FUpdateFields.size(); ++i) {
    Out << " set(" << Q.FUpdateFields[i]->FFieldName;
    if (!Q.FUpdateFields[i]->FAliasName.empty()) Out << " alias=" << Q.FUpdateFields[i]->FAliasName;
    if (i < Q.FUpdateValues.size()) Out << " = " << Q.FUpdateValues[i]->FExpressionLiteral;
    Out << ')';
  }
  for (std::size_t i = Q.FUpdateFields.size(); i < Q.FUpdateValues.size(); ++i)
    Out << " value(" << Q.FUpdateValues[i]->FExpressionLiteral << ')';
  if (Q.FCommitIntervalSet) Out << " interval=" << Q.FCommitInterval;
  Flag(Out, "flush", Q.FCommitFlush);
  Flag(Out, "if-exists", Q.FOnlyIfExists);
  Flag(Out, "if-not-exists", Q.FOnlyIfNotExists);
  if (!Q.FNewResultTableName.empty()) Out << " to=" << Q.FNewResultTableName;
  if (!Q.FResultIndexName.empty()) Out << " index=" << Q.FResultIndexName;
  Flag(Out, "nobackup", Q.FNoBackups);
  Flag(Out, "forceindexrebuild", Q.FForceIndexRebuild);
  Flag(Out, "exclusive-transfer", Q.FResultExclusive);
  if (!Q.FResultFile.empty()) {
    Out << " file=" << Q.FResultFile << " delimiter=" << Q.FDelimiter << " decimal=" << Q.FDecSeparator
        << " date=" << Q.FDateFormat << " time=" << Q.FTimeFormat;
    Flag(Out, "headers", Q.FHeaders);
    if (Q.FFields)
      for (const std::string& f : *Q.FFields) Out << " column=" << f;
  }
  for (const auto& f : Q.FCreateFields) {
    Out << " field(" << f->FFieldName;
    if (f->FDataType != 0) Out << " type=" << int(f->FDataType) << '/' << int(f->FSubType) << '/' << f->FLength << '/' << int(f->FDecimals);
    if (!f->FNewFieldName.empty()) Out << " new=" << f->FNewFieldName;
    if (f->FDescriptionSet) Out << " description=" << f->FDescription;
    if (f->FRequiredSet) Out << (f->FRequired ? " required" : " nullable");
    if (f->FDefaultValueSet) Out << " default=" << f->FDefaultValue;
    if (f->FMinimumValueSet) Out << " min=" << f->FMinimumValue;
    if (f->FMaximumValueSet) Out << " max=" << f->FMaximumValue;
    if (f->FCharCaseSet) Out << " charcase=" << int(f->FCharCase);
    if (f->FCompressionSet) Out << " compress=" << int(f->FCompression);
    Flag(Out, "add", f->FAddField);
    Flag(Out, "redefine", f->FRedefineField);
    Flag(Out, "drop", f->FDropField);
    if (f->FAtPos != 0) Out << " at=" << f->FAtPos;
    Flag(Out, "if-exists", f->FOnlyIfExists);
    Flag(Out, "if-not-exists", f->FOnlyIfNotExists);
    Out << ')';
  }
  auto index = [&Out](const char* Kind, const TCreateIndex& x) {
    Out << ' ' << Kind << '(' << x.FIndexName;
    for (const auto& c : x.FFieldsList) Out << ' ' << c->FFieldName << (c->FDescending ? " desc" : "");
    Flag(Out, "unique", x.FUnique);
    Flag(Out, "nocase", x.FCaseInsensitive);
    if (x.FCompressionLevel != 0) Out << " compress=" << int(x.FCompressionLevel);
    Flag(Out, "nokeystats", x.FNoKeyStats);
    Flag(Out, "add", x.FAddIndex);
    Flag(Out, "redefine", x.FRedefineIndex);
    Flag(Out, "drop", x.FDropIndex);
    Out << ')';
  };
  for (const auto& x : Q.FCreateIndexes) index("index", *x);
  if (Q.FCreateTextIndex) index("text", *Q.FCreateTextIndex);
  if (Q.FStopWordsSet) {
    Out << " stopwords=";
    for (std::size_t i = 0; i < Q.FStopWords.size(); ++i) Out << (i ? "|" : "") << Q.FStopWords[i];
  }
  if (Q.FSpaceCharsSet) Out << " spacechars=" << CharSetToStr(Q.FSpaceChars);
  if (Q.FIncludeCharsSet) Out << " includechars=" << CharSetToStr(Q.FIncludeChars);
  if (Q.FDescriptionSet) Out << " description=" << Q.FDescription;
  if (Q.FIndexPageSizeSet) Out << " pagesize=" << Q.FIndexPageSize;
  if (Q.FBlobBlockSizeSet) Out << " blocksize=" << Q.FBlobBlockSize;
  if (Q.FUserMajorVersionSet) Out << " major=" << Q.FUserMajorVersion;
  if (Q.FUserMinorVersionSet) Out << " minor=" << Q.FUserMinorVersion;
  if (Q.FLastAutoInc != -1) Out << " lastautoinc=" << Q.FLastAutoInc;
  if (Q.FTransactionTables) {
    Out << " with";
    for (const std::string& t : *Q.FTransactionTables) Out << ' ' << t;
  }
  DescribeChildren(Out, Q, Folder);
}

}  // namespace statement_text

inline std::string DescribeQuery(const TDataQuery& Query, const std::string& Folder) {
  std::ostringstream out;
  statement_text::Describe(out, Query, Folder);
  return out.str();
}

}  // namespace rovida::testing_support
