// The query object: creation and the order of its destruction, the tree
// of child queries, errors and the rights check.
#include "engine/sql/statement/data_query.h"

#include <atomic>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/thread_spare_blocks.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/name_match.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Installed by the execution layer when it prepares a query, from any
// thread: the same routine every time.
std::atomic<TDataQuery::pSubSelectMatcher> GSubSelectMatcher{nullptr};

// A statement's query, and one for each of a few sub-queries.
using TSpareQueries = TThreadSpareBlocks<TDataQuery, 2>;

constexpr std::size_t kMaxMessageLength = 255;

// Empties an owned list from its last item to its first.
template <class T>
void FreeBackwards(std::vector<T>& List) noexcept {
  while (!List.empty()) List.pop_back();
}

// A result table its folder may keep as a spare goes back to the folder,
// emptied, for the next result made the same way: the cursor closes
// without letting go of the table, whose use passes to the folder. False,
// nothing done, for any other result.
bool KeepResultTable(TDataQuery& Query) noexcept {
  TDataCursor& cursor = *Query.FResultTable;
  TDataDirectory* folder = Query.FResultDataDirectory;
  TDataTable* table = cursor.IsRemote() ? nullptr : cursor.DataTable();
  if (!Query.FResultShape || folder == nullptr || table == nullptr || !cursor.IsOpen() ||
      &table->DataDirectory() != folder || table->UseCount() != 1)
    return false;
  table->IncUseCount();
  try {
    cursor.CloseCursor(true);
  } catch (...) {
    // Closed all the same; the folder's use goes as the cursor's would have.
    folder->LetGoOfSpare(*table);
    return true;
  }
  folder->KeepSpareTable(*table, std::move(Query.FResultShape));
  return true;
}

}  // namespace

static_assert(alignof(TDataQuery) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void* TDataQuery::operator new(std::size_t Size) { return TSpareQueries::Take(Size); }

void TDataQuery::operator delete(void* Memory, std::size_t Size) noexcept { TSpareQueries::Give(Memory, Size); }

TDataQuery::TDataQuery(TQueryStatement& Owner) : FQueryStatement(&Owner) {}

std::array<TIndexDefinition, kIndexDefinitionSlots>& TDataQuery::IndexDefinitions() {
  if (!FIndexDefinitions) FIndexDefinitions = std::make_unique<std::array<TIndexDefinition, kIndexDefinitionSlots>>();
  return *FIndexDefinitions;
}

TDataQuery::~TDataQuery() {
  FFields.reset();
  FTransactionTables.reset();
  FStopWords.clear();
  // A join drops its filter from another table's cursor: every join goes
  // before any cursor is closed.
  for (const auto& table : FSourceTables) table->ReleaseJoins();
  FreeBackwards(FSourceTables);
  FreeBackwards(FExtraTables);
  FLastSmallestTable.clear();
  FreeBackwards(FJoinExpressions);
  if (FResultTable != nullptr && !FInPlaceResult) {
    if (!KeepResultTable(*this)) {
      try {
        FResultTable->CloseCursor(true);
      } catch (...) {
        // The cursor goes regardless.
      }
    }
    FResultTable->Destroy();
  }
  FResultTable = nullptr;
  if (FResultDataDirectory != nullptr) FResultDataDirectory->DataSession().CloseDataDirectory(*FResultDataDirectory);
  FResultDataDirectory = nullptr;
  for (const std::uint32_t handle : FExpressionFieldHandles) UnregisterExpressionFieldTokens(handle);
  FExpressionFieldHandles.clear();
  FAggregateColumns.clear();
  FreeBackwards(FHiddenResultFields);
  FreeBackwards(FResultFields);
  FreeBackwards(FUpdateFields);
  FreeBackwards(FUpdateValues);
  FreeBackwards(FCreateFields);
  FreeBackwards(FCreateIndexes);
  FCreateTextIndex.reset();
  FFieldDefinitions.clear();
  FreeBackwards(FOrderByFields);
  FreeBackwards(FGroupByFields);
  FWhereExpressionTokens.reset();
  FHavingExpressionTokens.reset();
  FScanExpressionTokens.reset();
  FTempScanExpressionTokens.reset();
  FreeBackwards(FSubQueries);
  FreeBackwards(FMergeQueries);
}

TDataDirectory& TDataQuery::DataDirectory() const { return FQueryStatement->DataDirectory(); }

TDataSession& TDataQuery::DataSession() const { return FQueryStatement->DataSession(); }

TExpressionParser& TDataQuery::Parser() const { return FQueryStatement->ExpressionParser(); }

TExpressionVerifier& TDataQuery::Verifier() const { return FQueryStatement->ExpressionVerifier(); }

bool TDataQuery::GeneratePlan() const { return FQueryStatement->GeneratePlan(); }

std::int16_t TDataQuery::ProgressPercent() const { return FQueryStatement->ProgressPercent(); }

TDataQuery* TDataQuery::QueryOf(const TExpToken& Node) noexcept {
  return static_cast<TDataQuery*>(Node.FSourceObject);
}

std::int32_t TDataQuery::NestingDepth() const noexcept {
  std::int32_t depth = 0;
  for (const TDataQuery* q = FParentQuery; q != nullptr; q = q->FParentQuery) ++depth;
  return depth;
}

// --- the tree of queries -----------------------------------------------------------------

void TDataQuery::AddSubQuery(std::unique_ptr<TDataQuery> NewSubQuery) {
  FSubQueries.push_back(std::move(NewSubQuery));
}

void TDataQuery::AddMergeQuery(std::unique_ptr<TDataQuery> NewMergeQuery) {
  FMergeQueries.push_back(std::move(NewMergeQuery));
}

TDataQuery& TDataQuery::ParseChildQuery(TSubSelectType SubSelectType, TMergeType MergeType) {
  auto child = std::make_unique<TDataQuery>(*FQueryStatement);
  TDataQuery& result = *child;
  child->FWantLiveResult = true;
  if (MergeType != mtNone) {
    child->FMergeType = MergeType;
    AddMergeQuery(std::move(child));
  } else {
    child->FSubSelectType = SubSelectType;
    AddSubQuery(std::move(child));
  }
  // The child takes the parser's marks and context for its own statement;
  // this statement gets them back afterwards.
  TExpressionParser& parser = Parser();
  void* const context_object = parser.ObjectContext();
  const std::int32_t statement_mark = parser.StatementMark();
  const std::int32_t expression_mark = parser.ExpressionMark();
  const std::string context = parser.ErrorContext();
  auto restore = [&] {
    parser.SetObjectContext(context_object);
    parser.SetStatementMark(statement_mark);
    parser.SetExpressionMark(expression_mark);
    parser.SetErrorContext(context);
    Verifier().SetErrorContext(context);
  };
  parser.SetObjectContext(&result);
  try {
    result.ParseQuery(this);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// --- errors and rights ---------------------------------------------------------------------

void TDataQuery::ExecuteError(const std::string& ErrorMessage) const { FQueryStatement->ExecuteError(ErrorMessage); }

void TDataQuery::ParseError(std::int32_t Line, std::int32_t Column, const std::string& Message) const {
  const TExpressionParser& parser = Parser();
  ErrorContext context;
  context.database = parser.ErrorDBName();
  context.table = parser.ErrorTableName();
  context.message = Message.substr(0, kMaxMessageLength);
  context.line = Line;
  context.column = Column;
  RaiseError(parser.ErrorCode(), context);
}

void TDataQuery::CheckQueryRights(TDataDirectory& Directory) {
  TDatabaseRight right = drRead;
  if (RightOfQueryKind(FQueryType, right)) DataSession().DoCheckRights(Directory, right);
}

void TDataQuery::CheckDuplicateCorrelationName(const std::string& AliasName, const TSourceTable& Table) {
  for (const auto& other : FSourceTables) {
    if (other.get() == &Table || !SameName(other->FAliasName, AliasName)) continue;
    Verifier().GeneralError(other->FLine, other->FColumn, "Duplicate table or table correlation name " + AliasName);
  }
}

// --- IN sub-queries ---------------------------------------------------------------------------

void TDataQuery::SetSubSelectMatcher(pSubSelectMatcher Matcher) noexcept {
  GSubSelectMatcher.store(Matcher, std::memory_order_release);
}

bool TDataQuery::SubSelectMatches(const TExpToken& Value) {
  const pSubSelectMatcher matcher = GSubSelectMatcher.load(std::memory_order_acquire);
  return matcher != nullptr && matcher(*this, Value);
}

}  // namespace rovida
