// The join tree of a statement over several tables, built during
// preparation from the FROM list (cartesian links), the JOIN ... ON clauses
// and the comparisons between tables found in WHERE: each table is reached
// from one read before it, RIGHT OUTER joins are turned round into LEFT
// OUTER ones, and a table is the target of one conditioned join at most.
#include <algorithm>

#include "engine/core/base/error_codes.h"
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Being [[noreturn]], this lets PositionOf end without a return value and ReverseJoinPath use its
// iterator straight after the check.
[[noreturn]] void JoinOptimizationError(TDataQuery& Q) { Q.ExecuteError("Internal error: join optimization error"); }

// The table of a node's first column, bound as the verifier left it (or
// looked up in the node's own query).
TSourceTable* TableOfFirstField(TDataQuery& Q, TExpToken* Side) {
  TExpToken* field = FindFirstFieldToken(Side);
  if (field == nullptr) return nullptr;
  // The binding wins over a lookup by name; the lookup below runs only for a column that has none,
  // and its last fallback is Q itself.
  if (TSourceTable* bound = SourceTableOf(*field)) return bound;
  TDataQuery* owner = TDataQuery::QueryOf(*field);
  std::uint16_t number = 0;
  return (owner != nullptr ? *owner : Q).FindSourceTableForField(field->FSourceAlias, field->FFieldName, number, false);
}

// The table a JOIN clause's condition leads from to Target; a comparison
// between the two is turned so that Target stands on its right.
TSourceTable* FindJoinSourceTable(TDataQuery& Q, TExpToken* Node, const TSourceTable& Target) {
  if (Node == nullptr) return nullptr;
  if (IsAndOrNode(*Node)) {
    TSourceTable* left = FindJoinSourceTable(Q, Node->LeftExpToken(), Target);
    TSourceTable* right = FindJoinSourceTable(Q, Node->RightExpToken(), Target);
    // With a source on both sides of AND or OR the one read later wins: orders 1 and 2 give the
    // table of order 2. Hung there, the target is read when both tables already have a current
    // row.
    if (left != nullptr && right != nullptr) return left->FJoinOrder > right->FJoinOrder ? left : right;
    return left != nullptr ? left : right;
  }
  if (IsComparisonNode(*Node)) {
    const bool left_fields = ExpTokensReferenceFields(Node->LeftExpToken());
    const bool right_fields = ExpTokensReferenceFields(Node->RightExpToken());
    if (left_fields && right_fields) {
      TSourceTable* left = TableOfFirstField(Q, Node->LeftExpToken());
      TSourceTable* right = TableOfFirstField(Q, Node->RightExpToken());
      // A left side that is not Target already has the wanted shape, source on the left, so the
      // node stays as it is.
      if (left != nullptr && left != &Target) return left;
      // Nothing leads to Target when both sides read Target itself, or when the right column's
      // table is not found.
      if (right == nullptr || right == &Target) return nullptr;
      // Later steps take the target's column from the right: CanSeekTarget, for one, refuses a
      // comparison whose right column is not the target's.
      if (left == &Target) FlipComparison(*Node);
      return right;
    }
    // With columns on one side only, two tables can still meet inside that side, as in a function
    // of both. A bare column ends in the default case, so a column compared with 5 yields no
    // source.
    if (left_fields) return FindJoinSourceTable(Q, Node->LeftExpToken(), Target);
    if (right_fields) return FindJoinSourceTable(Q, Node->RightExpToken(), Target);
    return nullptr;
  }
  switch (Node->FTokenType) {
    case etUNARY: return FindJoinSourceTable(Q, Node->LeftExpToken(), Target);
    case etEXTBINARY:
    case etFUNC: {
      // The first argument must read a column, or the node gives no source. It is also asked
      // first; the others count only when it belongs to Target or its table is not found.
      if (Node->ArgumentCount() < 2 || !ExpTokensReferenceFields(Node->GetArgument(0))) return nullptr;
      TSourceTable* first = TableOfFirstField(Q, Node->GetArgument(0));
      if (first != nullptr && first != &Target) return first;
      for (std::int32_t i = 1; i < Node->ArgumentCount(); ++i) {
        if (!ExpTokensReferenceFields(Node->GetArgument(i))) continue;
        TSourceTable* other = TableOfFirstField(Q, Node->GetArgument(i));
        if (other != nullptr && other != &Target) return other;
      }
      return nullptr;
    }
    default: return nullptr;
  }
}

// Tables are told apart by address, not by name. A table missing from the list ends the statement
// with an error instead of returning an index past the end.
std::size_t PositionOf(TDataQuery& Q, const TSourceTable& Table) {
  for (std::size_t i = 0; i < Q.FSourceTables.size(); ++i)
    if (Q.FSourceTables[i].get() == &Table) return i;
  JoinOptimizationError(Q);
}

// With Moved, Table goes to Anchor's place (Anchor and what follows move
// back by one); without it the two exchange places.
void RepositionSourceTable(TDataQuery& Q, TSourceTable& Anchor, TSourceTable& Table, bool Moved) {
  auto& tables = Q.FSourceTables;
  const std::size_t anchor = PositionOf(Q, Anchor);
  // Both positions are taken before anything moves, as the move below leaves an empty pointer in
  // the slot.
  const std::size_t table = PositionOf(Q, Table);
  if (!Moved) {
    std::swap(tables[anchor], tables[table]);
    return;
  }
  std::unique_ptr<TSourceTable> moving = std::move(tables[table]);
  tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(table));
  // Anchor is looked up again because the erase shifts it when Table stood before it. With A, B,
  // C, moving C to A gives C, A, B; with T, X, A, moving T to A gives X, T, A.
  tables.insert(tables.begin() + static_cast<std::ptrdiff_t>(PositionOf(Q, Anchor)), std::move(moving));
}

}  // namespace

// --- the words of the tree --------------------------------------------------------------

TSourceTable* FindJoinSource(const TDataQuery& Query, TJoinType Kind, const TSourceTable& Target) {
  // The kind must match exactly, so a caller that accepts several kinds asks once for each. The
  // first source in the current table order is returned.
  for (const auto& table : Query.FSourceTables)
    for (const auto& join : table->FJoins)
      if (join->FJoinType == Kind && join->FTargetTable == &Target) return table.get();
  return nullptr;
}

bool IsInnerJoinTarget(const TDataQuery& Query, const TSourceTable& Table) {
  return FindJoinSource(Query, jtInner, Table) != nullptr;
}

// The climb goes up through inner joins only. If A is RIGHT OUTER joined to B and B inner joined
// to C, then C answers true as well: its source B is the right outer target.
bool IsJoinTargetInChain(const TDataQuery& Query, TJoinType Kind, const TSourceTable& Table) {
  const TSourceTable* table = &Table;
  // A tree has no cycles; the bound only guards against a damaged one.
  for (std::size_t steps = 0; table != nullptr && steps <= Query.FSourceTables.size(); ++steps) {
    if (FindJoinSource(Query, Kind, *table) != nullptr) return true;
    table = FindJoinSource(Query, jtInner, *table);
  }
  return false;
}

// Cartesian links are not climbed, so a table reached only by one is its own root. The step bound
// ends the loop even if the links form a cycle.
TSourceTable* FindJoinTreeRoot(const TDataQuery& Query, TSourceTable& Table) {
  TSourceTable* table = &Table;
  for (std::size_t steps = 0; steps <= Query.FSourceTables.size(); ++steps) {
    TSourceTable* up = FindJoinSource(Query, jtInner, *table);
    if (up == nullptr) up = FindJoinSource(Query, jtLeftOuter, *table);
    if (up == nullptr) up = FindJoinSource(Query, jtRightOuter, *table);
    if (up == nullptr) return table;
    table = up;
  }
  return table;
}

// Follows conditioned joins downwards to any depth. Nothing bounds the recursion, so the joins
// must form a tree.
bool IsJoinDescendant(const TSourceTable& Ancestor, const TSourceTable& Table) {
  for (const auto& join : Ancestor.FJoins) {
    if (join->FJoinType == jtNone) continue;
    if (join->FTargetTable == &Table || IsJoinDescendant(*join->FTargetTable, Table)) return true;
  }
  return false;
}

bool IsTargetOfOtherJoin(const TDataQuery& Query, const TJoin& Join, const TSourceTable& Target) {
  for (const auto& table : Query.FSourceTables)
    for (const auto& join : table->FJoins)
      if (join.get() != &Join && join->FJoinType != jtNone && join->FTargetTable == &Target) return true;
  return false;
}

void AddWhereCondition(TDataQuery& Query, TExpTokenPtr Node) {
  // AddAndCondition takes over Node. The resulting root has no parent, hence the cleared link on
  // the next line.
  AddAndCondition(Query.FWhereExpressionTokens, std::move(Node));
  Query.FWhereExpressionTokens->FUpperExpToken = nullptr;
  Query.FHasWhereExpression = true;
}

// --- building ----------------------------------------------------------------------------

void AddCartesianJoins(TDataQuery& Query) {
  // Writing i + 1 < size keeps an empty list out of the loop, where size - 1 would wrap round.
  // Three tables get the links 1 to 2 and 2 to 3.
  for (std::size_t i = 0; i + 1 < Query.FSourceTables.size(); ++i)
    Query.FSourceTables[i]->AddJoin(jtNone, nullptr, *Query.FSourceTables[i + 1]);
}

// More than a test: each column that is looked up gets bound to its table on the way. The walk
// stops at the first misfit, which leaves the columns after it unbound.
bool JoinConditionFitsOrder(TDataQuery& Query, TExpToken* Node, std::uint16_t Order) {
  if (Node == nullptr) return true;
  switch (Node->FTokenType) {
    case etUNARY: return JoinConditionFitsOrder(Query, Node->LeftExpToken(), Order);
    case etBINARY:
    case etCOMPARE:
      return JoinConditionFitsOrder(Query, Node->LeftExpToken(), Order) &&
             JoinConditionFitsOrder(Query, Node->RightExpToken(), Order);
    case etEXTBINARY:
    case etFUNC:
      for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
        if (!JoinConditionFitsOrder(Query, Node->GetArgument(i), Order)) return false;
      return true;
    case etCONST: return true;
    case etFIELD: {
      TDataQuery* owner = TDataQuery::QueryOf(*Node);
      if (owner == nullptr) owner = &Query;
      // A column of another query, a sub-select without a live result, puts no demand on this
      // query's table order and is left unbound.
      if (owner != &Query && owner->FSubSelectType == stSubSelect && !owner->FLiveResult) return true;
      std::uint16_t number = 0;
      TSourceTable* table = owner->FindSourceTableForField(Node->FSourceAlias, Node->FFieldName, number, false);
      if (table == nullptr) return false;
      BindToSourceTable(*Node, table);
      // The alias is replaced by that of the table found, so a column written without one names
      // its table from here on.
      Node->FSourceAlias = table->FAliasName;
      Node->FFieldNumber = number;
      // Equality is allowed because the condition may read the target itself: for a target of
      // order 2, columns of tables 1 and 2 fit and one of table 3 does not.
      return Order >= table->FJoinOrder;
    }
    default: return false;
  }
}

void BindJoinClauses(TDataQuery& Query) {
  for (const auto& clause : Query.FJoinExpressions) {
    if (!clause->FJoinTokens) continue;
    TSourceTable& target = *clause->FTargetTable;
    TExpToken& condition = *clause->FJoinTokens;
    // Verification comes first, since the search for the source relies on the bindings it leaves
    // in the columns.
    VerifyJoinCondition(Query, condition, true);
    TSourceTable* source = FindJoinSourceTable(Query, &condition, target);
    if (source == nullptr)
      Query.Verifier().GeneralError(condition, "JOIN clause expression for table " + target.FAliasName + " is invalid");
    // The source must come strictly before the target, while the other columns may also belong to
    // the target.
    if (source->FJoinOrder >= target.FJoinOrder || !JoinConditionFitsOrder(Query, &condition, target.FJoinOrder))
      Query.Verifier().GeneralError(condition, "Table correlation name " + source->FAliasName +
                                                   " in JOIN clause expression is invalid");
    // The condition moves into the join, so the clause is left empty and a second pass would skip
    // it.
    source->AddJoin(clause->FJoinType, std::move(clause->FJoinTokens), target);
  }
}

// Makes Table the root of its path by turning each link above it. For A RIGHT OUTER JOIN B, B
// becomes the source, A the target, the kind LEFT OUTER and the table order B, A.
void ReverseJoinPath(TDataQuery& Query, TJoinType Kind, TSourceTable& Table) {
  TSourceTable* source = FindJoinSource(Query, Kind, Table);
  if (source == nullptr && Kind == jtRightOuter) source = FindJoinSource(Query, jtInner, Table);
  if (source == nullptr) source = FindJoinSource(Query, jtNone, Table);
  if (source == nullptr) return;
  // The upper part is turned first, so source is already the root of what lies above it when its
  // own link to Table is turned.
  ReverseJoinPath(Query, Kind, *source);
  // Counted after the recursion, which may have given source a link back to its former source, and
  // before the erase below removes the link to Table.
  const bool several = source->FJoins.size() > 1;
  auto found = std::find_if(source->FJoins.begin(), source->FJoins.end(),
                            [&](const std::unique_ptr<TJoin>& J) { return J->FTargetTable == &Table; });
  if (found == source->FJoins.end()) JoinOptimizationError(Query);
  // Ownership is taken out before the erase, which would otherwise destroy the join with its
  // condition.
  std::unique_ptr<TJoin> join = std::move(*found);
  source->FJoins.erase(found);
  join->FSourceTable = &Table;
  join->FTargetTable = source;
  // The sides of the condition change with the direction, so that the new target stands on the
  // right again.
  join->FlipJoinTokens();
  if (join->FJoinType == jtRightOuter) join->FJoinType = jtLeftOuter;
  const std::size_t position = Table.GetJoinPosition(*join);
  Table.FJoins.insert(Table.FJoins.begin() + static_cast<std::ptrdiff_t>(position), std::move(join));
  // A source with other joins keeps its place ahead of their targets: Table is put before it and
  // the rest moves back. With no other join, the two simply change places.
  RepositionSourceTable(Query, *source, Table, several);
  if (!several) return;
  // Table's other targets follow it to before source. With B joined to A and C, and C to D, the
  // order B, A, C, D becomes C, B, A, D and then C, D, B, A.
  for (const auto& other : Table.FJoins)
    if (other->FTargetTable != source) RepositionSourceTable(Query, *source, *other->FTargetTable, true);
}

void SortSourceTablesByJoinOrder(TDataQuery& Query) {
  // Stable, so tables of equal order keep their present sequence.
  std::stable_sort(Query.FSourceTables.begin(), Query.FSourceTables.end(),
                   [](const std::unique_ptr<TSourceTable>& A, const std::unique_ptr<TSourceTable>& B) {
                     return A->FJoinOrder < B->FJoinOrder;
                   });
}

void RenumberJoinOrders(TDataQuery& Query) {
  // Orders count from 1, and CheckMultipleJoinTargets takes order 1 to be the first table read.
  for (std::size_t i = 0; i < Query.FSourceTables.size(); ++i)
    Query.FSourceTables[i]->FJoinOrder = static_cast<std::uint16_t>(i + 1);
}

void ConvertRightOuterJoins(TDataQuery& Query) {
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& entry : Query.FSourceTables) {
      TSourceTable& table = *entry;
      if (!IsJoinTargetInChain(Query, jtRightOuter, table)) continue;
      // Outside a SELECT the reversal would put another table at the root above the statement's
      // master table, so it is refused before anything is changed.
      if (Query.FQueryType != query_kind::kSelect && FindJoinTreeRoot(Query, table) == Query.MasterSourceTable())
        Query.Verifier().GeneralError(table.FLine, table.FColumn,
                                      table.FTableName + " table cannot be the target of a RIGHT OUTER JOIN");
      ReverseJoinPath(Query, jtRightOuter, table);
      RenumberJoinOrders(Query);
      changed = true;
      // The reversal has rearranged the list being iterated, so the scan must start afresh. Each
      // pass turns a RIGHT OUTER join into a LEFT OUTER one, which brings the loop to its end.
      break;
    }
  }
}

void CheckMultipleJoinTargets(TDataQuery& Query) {
  for (const auto& table : Query.FSourceTables) {
    auto& joins = table->FJoins;
    // Going backwards, an erase moves only joins already looked at.
    for (std::size_t i = joins.size(); i-- > 0;) {
      TJoin& join = *joins[i];
      const bool targeted = IsTargetOfOtherJoin(Query, join, *join.FTargetTable);
      if (targeted && join.FJoinType != jtNone)
        Query.Verifier().GeneralError(WrittenAt(join.FJoinTokens),
                                      "Table correlation name " + join.FTargetTable->FAliasName +
                                          " is the target of multiple join conditions in the WHERE or JOIN clause");
      // A cartesian link is needed only where nothing else leads to its target. It goes when a
      // conditioned join reaches the same table, or when the target is read first and so needs no
      // source.
      const bool drop = join.FJoinType == jtNone && (targeted || join.FTargetTable->FJoinOrder == 1);
      if (drop) joins.erase(joins.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void VerifySourceJoins(TDataQuery& Query, bool AllowUnknownTypes) {
  for (const auto& table : Query.FSourceTables) table->VerifyJoins(AllowUnknownTypes);
}

void ReduceSourceJoins(TDataQuery& Query) {
  // For inner joins this can add single-table conditions to WHERE, and for left outer joins to the
  // target's scan conditions, so both may have grown afterwards.
  for (const auto& table : Query.FSourceTables) table->ReduceJoins();
}

}  // namespace rovida
