// The tables a condition reads, the split of WHERE into what each table's
// cursor can filter and what is tested per row, and the application of the
// conditions at execution: as filters on the tables' cursors (answered
// through their indexes where possible) or as scan conditions.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/filter_preparation.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Cuts a merged reference at its semicolons: "a;b" gives a and b, and text without a semicolon
// comes back as one name.
std::vector<std::string> SplitNames(const std::string& Text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = Text.find(';', start);
    names.push_back(Text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) return names;
    start = cut + 1;
  }
}

// A comparison between columns: it stays when it reads one table, else it
// becomes (part of) the inner join between its two tables, or a scan
// condition where it cannot.
TExpTokenPtr JoinComparison(TDataQuery& Q, TExpTokenPtr Node) {
  std::string reference;
  // For a comparison between columns this is true only when one side by itself cannot be tied to
  // one table, as in a.x + b.y = c.z. Two sides that each read a different table give false and go
  // on to the join.
  if (GetTableReference(Q, reference, Node.get())) {
    AddScanCondition(Q, std::move(Node));
    return nullptr;
  }
  std::string left_reference, right_reference;
  GetTableReference(Q, left_reference, Node->LeftExpToken());
  GetTableReference(Q, right_reference, Node->RightExpToken());
  // Both sides read the same table, so its cursor can filter on the comparison and it stays in
  // WHERE.
  if (CompareShortText(left_reference, right_reference) == 0) return Node;
  TSourceTable* a = Q.FindSourceTableByAlias(left_reference);
  TSourceTable* b = Q.FindSourceTableByAlias(right_reference);
  // GeneralError must not return here, as both pointers are used below.
  if (a == nullptr || b == nullptr)
    Q.Verifier().GeneralError(*Node, "Internal error: cannot validate table correlation names involved in join");
  // The comparison and the pointers are turned together, so that the left side of Node keeps
  // belonging to a and the right side to b, which is how AddJoin receives them.
  auto swap_sides = [&] {
    FlipComparison(*Node);
    std::swap(a, b);
  };
  // Node is moved away here, so each use must return at once.
  auto to_scan = [&] {
    AddScanCondition(Q, std::move(Node));
    return nullptr;
  };
  // From here a is the table that comes earlier in the join order.
  if (a->FJoinOrder > b->FJoinOrder) swap_sides();
  if (a->IsJoinedTo(jtInner, *b)) {
    // joined already: the comparison is added to that join
  } else if (a->IsJoinedTo(jtLeftOuter, *b) || b->IsJoinedTo(jtLeftOuter, *a)) {
    // An outer join keeps rows without a match, so a WHERE comparison added to it would no longer
    // remove them. It has to be tested on the joined rows instead.
    return to_scan();
  } else if (b->IsJoinedTo(jtInner, *a)) {
    // The existing join runs from b to a, so the sides are turned and the comparison is added to
    // that join.
    swap_sides();
  } else if (IsInnerJoinTarget(Q, *b)) {
    // b already hangs from another table and cannot simply be hung from a as well. If a is a join
    // target too, or the two are already linked by descent, no turning round helps and the
    // comparison is tested per row.
    if (IsJoinDescendant(*a, *b) || IsInnerJoinTarget(Q, *a)) return to_scan();
    if (Q.FQueryType != query_kind::kSelect && a->FJoinOrder == 1) {
      // The changed table stays the driver: b's tree turns round to hang
      // from it.
      ReverseJoinPath(Q, jtInner, *b);
      // Reversing the path changes which table drives which, so the old order numbers no longer
      // hold.
      RenumberJoinOrders(Q);
    } else {
      // a hangs from no inner join yet, so it is hung from b. With orders 1 and 3, after the swap
      // a is the table with order 3 and b, the former a, gets 4, behind the table that now drives
      // it.
      swap_sides();
      b->FJoinOrder = static_cast<std::uint16_t>(a->FJoinOrder + 1);
      b->BumpJoinOrders();
    }
  }
  const TExpToken& right = *Node->RightExpToken();
  // Tested after the swaps, so it looks at the side of the joined table: with b on the right, a.x
  // = b.y + 1 is tested per row, while a.x = b.y becomes a join.
  if (right.FTokenType != etCONST && ExpTokensContainConstants(&right)) return to_scan();
  // From here the join owns the comparison, and the null returned below takes it out of WHERE.
  a->AddJoin(jtInner, std::move(Node), *b);
  Q.FJoinedResult = true;
  return nullptr;
}

// The WHERE walk: gives back what stays in WHERE (nothing when the whole
// node moved to the scan condition).
TExpTokenPtr SplitNode(TDataQuery& Q, TExpTokenPtr Node) {
  std::string reference;
  if (Node->FTokenType == etUNARY && Node->FTokenOperator == eoNOT) {
    // A negation over several tables moves as a whole. Walking into NOT (a.x = b.y) would turn a.x
    // = b.y into an inner join and lose the NOT. HasJoinComparison is asked as well because
    // GetTableReference gives false for such a comparison.
    if (GetTableReference(Q, reference, Node.get()) || HasJoinComparison(Q, Node->LeftExpToken())) {
      AddScanCondition(Q, std::move(Node));
      return nullptr;
    }
    // The operand is detached before the walk, which may hand it on or replace it, and what comes
    // back is put in its place.
    if (TExpTokenPtr operand = Node->ReleaseLeftExpToken()) {
      operand = SplitNode(Q, std::move(operand));
      if (!operand) return nullptr;
      Node->SetLeftExpToken(std::move(operand));
    }
    return Node;
  }
  if (IsAndOrNode(*Node)) {
    // An OR cannot be taken apart, since the pieces are combined with AND later: a.x = 1 OR b.y =
    // 2 would become a demand for both. Unless it reads one table it goes to the scan condition
    // whole.
    if (Node->FTokenOperator == eoOR &&
        (GetTableReference(Q, reference, Node.get()) || HasJoinComparison(Q, Node->LeftExpToken()) ||
         HasJoinComparison(Q, Node->RightExpToken()))) {
      AddScanCondition(Q, std::move(Node));
      return nullptr;
    }
    TExpTokenPtr left = SplitNode(Q, Node->ReleaseLeftExpToken());
    TExpTokenPtr right = SplitNode(Q, Node->ReleaseRightExpToken());
    // When one side has moved away, the other takes the place of the AND. From a.x = 1 AND a.id =
    // b.id the second half becomes a join and a.x = 1 alone is returned.
    if (!left) return right;
    if (!right) return left;
    Node->SetLeftExpToken(std::move(left));
    Node->SetRightExpToken(std::move(right));
    return Node;
  }
  if (IsComparisonNode(*Node)) {
    const bool left_fields = ExpTokensReferenceFields(Node->LeftExpToken());
    const bool right_fields = ExpTokensReferenceFields(Node->RightExpToken());
    if (left_fields && right_fields) return JoinComparison(Q, std::move(Node));
    // Puts the column side on the left: 5 < a.x is handled as a.x > 5.
    if (right_fields) FlipComparison(*Node);
    // Only one side reads columns here, but it can still mix tables, as in a.x + b.y = 5, which no
    // single cursor can filter.
    if (GetTableReference(Q, reference, Node.get())) {
      AddScanCondition(Q, std::move(Node));
      return nullptr;
    }
    return Node;
  }
  // Sub-select forms of IN land here too, because GetTableReference reports them as not belonging
  // to one table.
  if ((Node->FTokenType == etEXTBINARY || Node->FTokenType == etFUNC) && GetTableReference(Q, reference, Node.get())) {
    AddScanCondition(Q, std::move(Node));
    return nullptr;
  }
  return Node;
}

// "The expression:", an empty line, the condition's text, an empty line.
void AddExpressionBlock(TDataQuery& Q, const TExpToken& Node) {
  Q.AddPlanLine("The expression:");
  Q.AddPlanLine("");
  Q.AddPlanLine(ExpressionToText(&Node));
  Q.AddPlanLine("");
}

std::string TableText(const TSourceTable& Table) {
  return "the " + Table.FTableName + " table (" + Table.FAliasName + ")";
}

// A condition's estimates (the keys its ranges cover, counted down the
// index) serve the plan, the weighing of a joined query's conditions and the
// choice between the sides of an AND, which may leave the dearer side to be
// tested row by row. Without any of these the filter is the same without
// them, and a look-up is spared the counting descents.
bool ContainsAnd(const TExpToken* Node) {
  // Arguments are searched as well as the two children, so an AND inside a function call counts.
  if (Node == nullptr) return false;
  if (Node->FTokenType == etBINARY && Node->FTokenOperator == eoAND) return true;
  if (ContainsAnd(Node->LeftExpToken()) || ContainsAnd(Node->RightExpToken())) return true;
  for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
    if (ContainsAnd(Node->GetArgument(i))) return true;
  return false;
}

bool FilterNeedsCosts(const TDataQuery& Q, const TExpToken* Prepared) {
  return Q.GeneratePlan() || Q.FJoinedResult || ContainsAnd(Prepared);
}

void ApplyAsFilter(TDataQuery& Q, TExpToken& Node, TExpTokenPtr Prepared, TSourceTable& Table) {
  TDataCursor& cursor = *Table.FDataCursor;
  TFilter* filter = nullptr;
  // The description is taken before AddFilter gets the tree, as the filter may rewrite it.
  // Prepared is released only after AddFilter has returned: until then an error still frees the
  // tree, and afterwards this pointer must not free what the filter uses.
  TKeptWhereFilter described = Prepared ? DescribeWhereFilter(Q, Node, *Prepared) : TKeptWhereFilter{};
  cursor.AddFilter(0, {}, Prepared.get(), true, nullptr, false, FilterNeedsCosts(Q, Prepared.get()), false, false,
                   filter);
  (void)Prepared.release();
  // The rows are read through the cursor's navigation alone: a condition
  // on one key range of its index needs no bitmaps.
  filter->FWalkKeyRange = true;
  // A filter left without tokens counts as costing nothing and covering nothing.
  const std::int64_t cost = filter->FFilterTokens != nullptr ? filter->FFilterTokens->FOptimizeCost : 0;
  const std::int32_t count = filter->FFilterTokens != nullptr ? filter->FFilterTokens->FOptimizeCount : 0;
  NoteWhereFilter(Q, std::move(described), *filter, Table, cost);
  Q.FWhereCostSet = true;
  // The running total is what ApplyWhereCondition later weighs unindexed conditions of a joined
  // query against, so it has to grow with each filter applied.
  Q.FTotalWhereCost += cost;
  if (Q.GeneratePlan()) {
    AddExpressionBlock(Q, Node);
    Q.AddPlanLine(std::string(filter->FRewritten ? "has been rewritten and is " : "is ") +
                  OptimizeLevelToStr(filter->FOptimizeLevel) + ", covers " + std::to_string(count) +
                  " rows or index keys, costs " + std::to_string(cost) + " bytes, and will be applied to " +
                  TableText(Table) + " before any joins");
    Q.AddPlanLine("");
  }
  // The filter takes effect only here, after its cost has been noted and its plan lines written.
  cursor.ActivateFilter(filter);
}

// Prepared goes to the scan condition, while the plan shows the text of Node, which stays
// untouched in WHERE.
void DeferToScan(TDataQuery& Q, const TExpToken& Node, TExpTokenPtr Prepared, const std::string& Line) {
  AddTempScanCondition(Q, std::move(Prepared));
  if (Q.GeneratePlan()) {
    AddExpressionBlock(Q, Node);
    Q.AddPlanLine(Line);
    Q.AddPlanLine("");
  }
}

// Handles one condition on one table, and is called once per pass. The true pass applies
// conditions an index can help with, the false pass deals with the rest. The condition is prepared
// in both passes, and when the pass is not its own the prepared tree is simply freed on return.
void ApplyWhereCondition(TDataQuery& Q, bool Pass, TExpToken& Node, TSourceTable& Table) {
  TExpTokenPtr prepared =
      PrepareFilterExpression(Node, &Q, &ReadSourceFieldCallback, Q.FLocaleID, false, false);
  if (!prepared) return;
  // The plan's lines are only built for a plan.
  const bool plan = Q.GeneratePlan();
  const std::string scan_line = plan ? "is " + OptimizeLevelToStr(olNone) +
                                           " and will be applied to each candidate row in " + TableText(Table) +
                                           " as the result set is generated"
                                     : std::string();
  // Here each condition becomes a filter in the true pass whatever its optimization level, and the
  // false pass adds nothing.
  if (Q.FInPlaceResult || Q.FSimpleFunctionResult) {
    if (Pass) ApplyAsFilter(Q, Node, std::move(prepared), Table);
    return;
  }
  // A condition on the target of a LEFT OUTER join must not filter that table before the join.
  // With b.x = 1 applied early, a row of a whose only match has b.x = 2 would appear as unmatched
  // instead of being removed.
  const bool outer_target = Q.FJoinedResult && IsJoinTargetInChain(Q, jtLeftOuter, Table);
  const std::string outer_line =
      plan ? "will be applied to each candidate row in the result set as the result set is generated due to " +
                 TableText(Table) + " being the target of an OUTER join"
           : std::string();
  const TOptimizeLevel level = Table.FDataCursor->GetExpressionOptimizeLevel(prepared.get(), false);
  if (level != olNone) {
    if (!Pass) return;
    if (outer_target)
      DeferToScan(Q, Node, std::move(prepared), outer_line);
    else
      ApplyAsFilter(Q, Node, std::move(prepared), Table);
    return;
  }
  if (Pass) return;
  if (outer_target) {
    DeferToScan(Q, Node, std::move(prepared), outer_line);
    return;
  }
  // In a joined query an unindexed condition may still pay off as a filter, since it reduces the
  // rows to join. A trial filter is added only to learn its cost and is then dropped.
  if (Q.FJoinedResult) {
    TDataCursor& cursor = *Table.FDataCursor;
    TFilter* filter = nullptr;
    cursor.AddFilter(0, {}, prepared.get(), true, nullptr, false, true, false, false, filter);
    (void)prepared.release();
    // The cost is read before DropFilter, after which the filter must not be used.
    const std::int64_t cost = filter->FFilterTokens != nullptr ? filter->FFilterTokens->FOptimizeCost : 0;
    // With 5000 bytes spent so far, a condition costing 80000 is left to the scan, while one
    // costing 3000 becomes a filter and its cost joins the total. If no filter has set a cost yet,
    // the condition is applied as a filter whatever it costs.
    if (Q.FWhereCostSet && cost > Q.FTotalWhereCost) {
      cursor.DropFilter(filter);
      // The first prepared tree went to the trial filter, so a fresh one is made from Node.
      DeferToScan(Q, Node, PrepareFilterExpression(Node, &Q, &ReadSourceFieldCallback, Q.FLocaleID, false, false),
                  scan_line);
      return;
    }
    cursor.DropFilter(filter);
    ApplyAsFilter(Q, Node, PrepareFilterExpression(Node, &Q, &ReadSourceFieldCallback, Q.FLocaleID, false, false),
                  Table);
    return;
  }
  // With a single table, an unindexed condition is tested as the rows are read.
  DeferToScan(Q, Node, std::move(prepared), scan_line);
}

// Descends until a subtree reads one table and applies it whole: (a.x = 1 AND a.y = 2) AND b.z = 3
// gives one filter on a and one on b. Applying the halves of a mixed node separately is right only
// for AND, so this relies on SplitNode having moved mixed OR and NOT nodes to the scan condition.
void ApplyWhereNode(TDataQuery& Q, bool Pass, TExpToken* Node) {
  if (Node == nullptr) return;
  std::string reference;
  switch (Node->FTokenType) {
    case etUNARY:
    case etBINARY:
    case etCOMPARE:
      if (GetTableReference(Q, reference, Node)) {
        ApplyWhereNode(Q, Pass, Node->LeftExpToken());
        ApplyWhereNode(Q, Pass, Node->RightExpToken());
        return;
      }
      break;
    case etEXTBINARY:
    case etFUNC:
      // SplitNode moves such nodes out of WHERE, so meeting one here means the split was not done
      // or was undone.
      if (GetTableReference(Q, reference, Node)) Q.ExecuteError("Internal error: table filter error");
      break;
    default:
      return;
  }
  TSourceTable* table = Q.FindSourceTableByAlias(reference);
  if (table == nullptr)
    Q.ExecuteError("Internal error: table correlation name " + reference + " referenced in WHERE clause is " +
                   "not defined in the FROM clause");
  ApplyWhereCondition(Q, Pass, *Node, *table);
}

}  // namespace

// Gives true when A and B cannot be treated as one reference. "a" with an empty B gives false and
// "a"; "a" with "b" gives true and "a;b"; "a;b" with "b" gives false and "a;b", as the longer list
// covers the shorter. When lists do not cover each other, as "a;b" and "c", the result is true and
// Result stays empty.
bool MergeTableReferences(const std::string& A, const std::string& B, std::string& Result) {
  Result.clear();
  if (!A.empty() && !B.empty()) {
    if (A.find(';') != std::string::npos || B.find(';') != std::string::npos) {
      TSourceAliasStringList a, b;
      for (const std::string& name : SplitNames(A)) a.Add(name);
      for (const std::string& name : SplitNames(B)) b.Add(name);
      a.Sort();
      b.Sort();
      auto contains_all = [](const TSourceAliasStringList& Shorter, const TSourceAliasStringList& Longer) {
        std::int32_t index = 0;
        for (std::size_t i = 0; i < Shorter.Count(); ++i)
          if (!Longer.Find(Shorter[i], index)) return false;
        return true;
      };
      if (a.Count() == b.Count()) {
        // Lists of equal length must hold each other's names, in whatever order they were written.
        if (contains_all(a, b) && contains_all(b, a)) {
          Result = A;
          return false;
        }
        return true;
      }
      const bool a_shorter = a.Count() < b.Count();
      if (contains_all(a_shorter ? a : b, a_shorter ? b : a)) {
        Result = a_shorter ? B : A;
        return false;
      }
      return true;
    }
    if (CompareShortText(A, B) != 0) {
      Result = A + ";" + B;
      return true;
    }
    Result = A;
    return false;
  }
  Result = A.empty() ? B : A;
  return false;
}

// False means the tree can be tied to one table, or to none when Reference is empty; true means it
// cannot, and Reference is then not to be relied on. The exception is a comparison between
// columns, which gives false even across two tables.
bool GetTableReference(TDataQuery& Q, std::string& Reference, const TExpToken* Node) {
  Reference.clear();
  if (Node == nullptr) return false;
  switch (Node->FTokenType) {
    case etUNARY: return GetTableReference(Q, Reference, Node->LeftExpToken());
    case etBINARY:
    case etCOMPARE: {
      std::string left, right;
      if (GetTableReference(Q, left, Node->LeftExpToken()) || GetTableReference(Q, right, Node->RightExpToken()))
        return true;
      const bool different = MergeTableReferences(left, right, Reference);
      // Such a comparison may become a join, so it is not reported as mixed. Callers that must
      // know about it ask HasJoinComparison, and Reference can hold both names here, as in "a;b".
      if (IsComparisonNode(*Node) && ExpTokensReferenceFields(Node->LeftExpToken()) &&
          ExpTokensReferenceFields(Node->RightExpToken()))
        return false;
      return different;
    }
    case etEXTBINARY:
    case etFUNC: {
      // An IN over a sub-select is reported as mixed whatever it reads, which sends it to the scan
      // condition.
      if (Node->FTokenOperator == eoSUBIN || Node->FTokenOperator == eoNOTSUBIN) return true;
      for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i) {
        std::string argument;
        if (GetTableReference(Q, argument, Node->GetArgument(i))) {
          Reference.clear();
          return true;
        }
        std::string merged;
        if (MergeTableReferences(Reference, argument, merged)) {
          Reference.clear();
          return true;
        }
        // The reference grows argument by argument, so each one is compared with what those before
        // it read.
        Reference = merged;
      }
      return false;
    }
    case etFIELD: {
      // The node is const for the caller, but the look-up stores the table, alias and field number
      // it finds in it, so calling this changes the tree.
      auto& field = const_cast<TExpToken&>(*Node);
      TDataQuery* owner = TDataQuery::QueryOf(field);
      if (owner == nullptr) owner = &Q;
      // A column of another query's sub-select without a live result adds no table: to this query
      // it counts like a constant, and Reference stays empty.
      if (owner != &Q && owner->FSubSelectType == stSubSelect && !owner->FLiveResult) return false;
      // A node verified already is bound to one of its query's tables: the
      // look-up by name would find the same.
      if (const TSourceTable* bound = owner->BoundSourceTable(field)) {
        field.FSourceAlias = bound->FAliasName;
        Reference = field.FSourceAlias;
        return false;
      }
      std::uint16_t number = 0;
      if (TSourceTable* table = owner->FindSourceTableForField(field.FSourceAlias, field.FFieldName, number, false)) {
        BindToSourceTable(field, table);
        field.FSourceAlias = table->FAliasName;
        field.FFieldNumber = number;
      }
      // If no table was found, the alias as written is passed on, and the callers that look it up
      // raise the error.
      Reference = field.FSourceAlias;
      return false;
    }
    case etCONST: Reference = Node->FSourceAlias; return false;
    default: return false;
  }
}

// Looks through unary nodes, AND and OR for a comparison whose two sides read different tables.
// Function arguments are not searched.
bool HasJoinComparison(TDataQuery& Q, const TExpToken* Node) {
  if (Node == nullptr) return false;
  if (Node->FTokenType == etUNARY) return HasJoinComparison(Q, Node->LeftExpToken());
  if (Node->FTokenType != etBINARY && Node->FTokenType != etCOMPARE) return false;
  if (IsAndOrNode(*Node)) return HasJoinComparison(Q, Node->LeftExpToken()) || HasJoinComparison(Q, Node->RightExpToken());
  if (IsComparisonNode(*Node) && ExpTokensReferenceFields(Node->LeftExpToken()) &&
      ExpTokensReferenceFields(Node->RightExpToken())) {
    std::string left, right;
    GetTableReference(Q, left, Node->LeftExpToken());
    GetTableReference(Q, right, Node->RightExpToken());
    return CompareShortText(left, right) != 0;
  }
  return false;
}

// Conditions gathered here are joined with AND. Splitting fills this tree, while
// AddTempScanCondition keeps a separate one for conditions deferred when WHERE is applied.
void AddScanCondition(TDataQuery& Query, TExpTokenPtr Node) {
  AddAndCondition(Query.FScanExpressionTokens, std::move(Node));
  Query.FHasScanExpressions = true;
}

void AddTempScanCondition(TDataQuery& Query, TExpTokenPtr Node) {
  AddAndCondition(Query.FTempScanExpressionTokens, std::move(Node));
  Query.FHasTempScanExpressions = true;
}

void SplitWhereCondition(TDataQuery& Query) {
  if (!Query.FWhereExpressionTokens) return;
  // SplitNode takes the whole tree and returns what is left, so an empty result means that joins
  // and the scan condition took over all of WHERE.
  Query.FWhereExpressionTokens = SplitNode(Query, std::move(Query.FWhereExpressionTokens));
  Query.FHasWhereExpression = Query.FWhereExpressionTokens != nullptr;
  // The split hangs subtrees under new parents, or under none, so the parent links of both
  // remaining trees are set again from their roots.
  RelinkParents(Query.FWhereExpressionTokens.get(), nullptr);
  RelinkParents(Query.FScanExpressionTokens.get(), nullptr);
}

void WriteWherePlanHeader(TDataQuery& Query) {
  if (!Query.GeneratePlan()) return;
  AddPlanSection(Query, "WHERE Clause Execution");
  WriteConditionNotes(Query, Query.FWhereExpressionTokens.get());
}

// There is no test for a plan here, so callers must make it first, as WriteWherePlanHeader does.
void WriteConditionNotes(TDataQuery& Query, const TExpToken* Condition) {
  if (ExpTokensContainTextSearch(Condition)) {
    Query.AddPlanLine(
        "NOTE: Optimized TEXTSEARCH() conditions do not use statistics and will show zero (0) for any I/O costs");
    Query.AddPlanLine("");
  }
  if (ExpTokensContainNot(Condition)) {
    Query.AddPlanLine(
        "NOTE: Using a NOT operator will force an optimized condition to be partially-optimized due to the need "
        "for an additional record scan to remove deleted records");
    Query.AddPlanLine("");
  }
}

// Needs a call with Pass true and then one with false: the second weighs its conditions against
// the cost the first has added up. The WHERE tree itself is kept, as the filters work on prepared
// copies.
void ApplyWhereConditions(TDataQuery& Query, bool Pass) {
  ApplyWhereNode(Query, Pass, Query.FWhereExpressionTokens.get());
}

}  // namespace rovida
