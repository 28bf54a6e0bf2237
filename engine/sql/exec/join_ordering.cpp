// Join ordering at execution: when a smaller table (after the WHERE
// filters) can drive the joins instead of the declared first one, the join
// tree is turned round so that it does, unless that makes the join
// conditions harder to answer through indexes. The plan tells the order
// before and after.
#include <algorithm>
#include <map>

#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

const char* const kLineBreak = "\r\n";

// Row counts after the filters, asked once per table and attempt.
class TRowCounts {
 public:
  // A table is counted on its first request and the count is reused from then on, so the
  // comparisons within one attempt all work from the same numbers.
  std::int32_t Of(TSourceTable& Table) {
    const auto found = FCounts.find(&Table);
    if (found != FCounts.end()) return found->second;
    const std::int32_t count = Table.FDataCursor->RecordCount();
    FCounts.emplace(&Table, count);
    return count;
  }

 private:
  std::map<const TSourceTable*, std::int32_t> FCounts;
};

// How far the target cursors can answer every join condition through
// their indexes; each join keeps its own level.
TOptimizeLevel GetJoinOptimizeLevel(TDataQuery& Q) {
  TOptimizeLevel level = olFull;
  for (const auto& table : Q.FSourceTables) {
    for (const auto& join : table->FJoins) {
      // Joins without a condition, such as cartesian ones, have nothing to rate: they leave the
      // level as it is, and a query with no join conditions at all comes out as olFull.
      if (!join->FJoinTokens) continue;
      TExpTokenPtr filter = join->BuildNextJoinFilter(*join->FJoinTokens, &Q, &ReadSourceFieldCallback, Q.FLocaleID);
      join->FJoinOptimizeLevel = join->FTargetTable->FDataCursor->GetExpressionOptimizeLevel(filter.get(), false);
      level = TDataCursor::EvaluateAndOptimizeLevels(level, join->FJoinOptimizeLevel);
    }
  }
  return level;
}

// After a declared olPartial, both olPartial and olFull pass; after olNone anything does, so there
// row counts and the fit of the conditions decide alone.
bool NotWorse(TOptimizeLevel Before, TOptimizeLevel After) {
  switch (Before) {
    case olFull: return After == olFull;
    case olPartial: return After != olNone;
    default: return true;
  }
}

bool InLastSmallest(const TDataQuery& Q, const TSourceTable& Table) {
  return std::find(Q.FLastSmallestTable.begin(), Q.FLastSmallestTable.end(), &Table) != Q.FLastSmallestTable.end();
}

// The smallest table that could drive instead (the first of equally small
// ones), or nothing.
TSourceTable* SmallestCandidate(TDataQuery& Q, TRowCounts& Counts) {
  const bool select = Q.FQueryType == query_kind::kSelect;
  TSourceTable* driver = Q.MasterSourceTable();
  TSourceTable* candidate = nullptr;
  for (const auto& entry : Q.FSourceTables) {
    TSourceTable& table = *entry;
    // Statements other than SELECT pass over the present driver here and, further down, each table
    // whose join tree is rooted at it.
    if (!select && &table == driver) continue;
    TSourceTable* source = FindJoinSource(Q, jtInner, table);
    if (source == nullptr) continue;
    // Only inner joins are turned round. Swapping the sides of a left outer join would change
    // which rows it returns, so a table whose source lies beyond one cannot drive.
    if (IsJoinTargetInChain(Q, jtLeftOuter, *source)) continue;
    if (!select && FindJoinTreeRoot(Q, table) == driver) continue;
    // A table already tried and turned down is passed over, which lets the next attempt propose
    // the next smallest.
    if (InLastSmallest(Q, table)) continue;
    // The <= keeps the earlier of two equals: with counts 50, 20 and 20 the second table stays the
    // candidate.
    if (candidate != nullptr && Counts.Of(*candidate) <= Counts.Of(table)) continue;
    candidate = &table;
  }
  return candidate;
}

bool FindSmallerDriverTable(TDataQuery& Q, TRowCounts& Counts) {
  if (Q.FNoJoinOptimizations) return false;
  // A single table with scan conditions is enough to leave the declared order alone.
  for (const auto& table : Q.FSourceTables)
    if (table->FJoinScanTokens) return false;
  TSourceTable* candidate = SmallestCandidate(Q, Counts);
  TSourceTable* driver = Q.MasterSourceTable();
  // The comparison is strict, as a table with as many rows as the driver gains nothing by taking
  // its place.
  return candidate != nullptr && candidate != driver && Counts.Of(*candidate) < Counts.Of(*driver);
}

// Picks the candidate again from the counts FindSmallerDriverTable has already gathered, so both
// agree on the table. Returns the driver from before the change, which RestoreDriverTable needs to
// undo it.
TSourceTable* MakeSmallestTableDriver(TDataQuery& Q, TRowCounts& Counts) {
  TSourceTable* driver = Q.MasterSourceTable();
  TSourceTable* candidate = SmallestCandidate(Q, Counts);
  if (candidate != nullptr && Counts.Of(*candidate) < Counts.Of(*driver)) {
    ReverseJoinPath(Q, jtInner, *candidate);
    RenumberJoinOrders(Q);
  }
  return driver;
}

// Undoes a rejected attempt by turning the path to the former driver round again; the join orders
// are renumbered because they follow the tree.
void RestoreDriverTable(TDataQuery& Q, TSourceTable& Driver) {
  ReverseJoinPath(Q, jtInner, Driver);
  RenumberJoinOrders(Q);
}

// Reads each target's FJoinOrder, so it holds only for a tree whose orders were renumbered after
// the last reversal.
bool JoinConditionsFitOrder(TDataQuery& Q) {
  for (const auto& table : Q.FSourceTables)
    for (const auto& join : table->FJoins)
      if (join->FJoinTokens && !JoinConditionFitsOrder(Q, join->FJoinTokens.get(), join->FTargetTable->FJoinOrder))
        return false;
  return true;
}

std::string TableText(const TSourceTable& Table) {
  return Table.FTableName + " table (" + Table.FAliasName + ")";
}

void WriteJoinOrder(TDataQuery& Q, const std::string& Title) {
  AddPlanSection(Q, Title);
  Q.AddPlanLine(BuildJoinOrderText(Q));
  Q.AddPlanLine("");
}

}  // namespace

std::string BuildJoinOrderText(TDataQuery& Query) {
  std::string text = "The driver table is the " + TableText(*Query.MasterSourceTable());
  for (const auto& table : Query.FSourceTables) {
    for (const auto& join : table->FJoins) {
      text += kLineBreak;
      text += kLineBreak;
      const TSourceTable& target = *join->FTargetTable;
      const std::string lead = "The " + TableText(*table) + " is joined to the " + TableText(target);
      if (join->FJoinType == jtNone) {
        text += lead + " with a CARTESIAN JOIN";
        continue;
      }
      const TExpToken* scan = target.FJoinScanTokens.get();
      // A join may have its own condition, scan conditions kept on its target, or both; both are
      // shown joined by AND, and a join with neither gets no text.
      if (!join->FJoinTokens && scan == nullptr) continue;
      text += lead + " with the " + JoinTypeToStr(join->FJoinType) + " expression:" + kLineBreak + kLineBreak;
      if (join->FJoinTokens) {
        text += ExpressionToText(join->FJoinTokens.get());
        if (scan != nullptr) text += " AND " + ExpressionToText(scan);
      } else {
        text += ExpressionToText(scan);
      }
    }
  }
  return text;
}

void OptimizeJoinOrder(TDataQuery& Query) {
  // Rated before anything moves: each attempt is measured against the declared order, not against
  // the attempt before it. It runs under NOJOINOPTIMIZE too, as it also sets every join's own
  // level.
  const TOptimizeLevel declared = GetJoinOptimizeLevel(Query);
  const bool plan = Query.GeneratePlan();
  if (plan) {
    WriteJoinOrder(Query, "Join Ordering");
    if (!Query.FNoJoinOptimizations) {
      Query.AddPlanLine("Optimizer will attempt to re-order the joins to a more optimal order");
      Query.AddPlanLine(
          "Use the NOJOINOPTIMIZE clause at the end of the SQL statement to force the optimizer to leave the joins in "
          "their declared order");
      Query.AddPlanLine("");
    }
  }
  // Tables turned down in an earlier run are candidates again, since the row counts may have
  // changed.
  Query.FLastSmallestTable.clear();
  bool tried = false;
  bool accepted = false;
  const std::size_t attempts = Query.FSourceTables.size();
  // One attempt for each source table at most. With a driver of 1000 rows and others of 10 and
  // 200, the first attempt puts the 10-row table in front; if that is rejected the tree is
  // restored, and the second attempt tries the 200-row one.
  for (std::size_t attempt = 0; attempt < attempts && !accepted; ++attempt) {
    TRowCounts counts;
    if (!FindSmallerDriverTable(Query, counts)) continue;
    tried = true;
    TSourceTable* previous = MakeSmallestTableDriver(Query, counts);
    // By now the master table is the new driver, so this notes the table being tried, not the one
    // it replaced.
    Query.FLastSmallestTable.push_back(Query.MasterSourceTable());
    const TOptimizeLevel reordered = GetJoinOptimizeLevel(Query);
    if (NotWorse(declared, reordered) && JoinConditionsFitOrder(Query)) {
      accepted = true;
      break;
    }
    // The next attempt must start from the declared driver, because its row count is the one to
    // beat.
    RestoreDriverTable(Query, *previous);
  }
  if (!plan) return;
  if (accepted) {
    WriteJoinOrder(Query, "Optimized Join Ordering");
  } else if (tried || !Query.FNoJoinOptimizations) {
    // With NOJOINOPTIMIZE no attempt gets as far as setting tried, so the last branch is reached
    // only under that clause.
    Query.AddPlanLine("The joins are already in optimal order and cannot be optimized any further");
    Query.AddPlanLine("");
  } else {
    Query.AddPlanLine(
        "The joins have not been attempted to be optimized due to the inclusion of the NOJOINOPTIMIZE clause");
    Query.AddPlanLine("");
  }
}

}  // namespace rovida
