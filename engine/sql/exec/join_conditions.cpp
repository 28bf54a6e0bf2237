// What stays in a join condition: the parts that compare the joined
// tables. Parts that read one table only leave it: for an inner join they
// become ordinary WHERE restrictions; for a left outer join they restrict
// the rows joined from the target (its scan conditions), so that a source
// row whose matches all fail them is still joined to nothing.
#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_tree_rewriting.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

class TJoinReduction {
 public:
  explicit TJoinReduction(TJoin& Join) : FJoin(Join), FQuery(*Join.FSourceTable->FDataQuery) {}

  // What is left of Node in the condition (nothing when it all moved).
  TExpTokenPtr Reduce(TExpTokenPtr Node, bool UnderOr) {
    std::string reference;
    if (Node->FTokenType == etUNARY && Node->FTokenOperator == eoNOT)
      return GetTableReference(FQuery, reference, Node.get()) ? ToScan(std::move(Node))
                                                               : SingleTable(std::move(Node), UnderOr);
    if (IsComparisonNode(*Node)) {
      const bool left_fields = ExpTokensReferenceFields(Node->LeftExpToken());
      const bool right_fields = ExpTokensReferenceFields(Node->RightExpToken());
      const bool multi = GetTableReference(FQuery, reference, Node.get());
      if (left_fields && right_fields) return multi ? ToScan(std::move(Node)) : std::move(Node);
      if (right_fields) FlipComparison(*Node);
      return multi ? ToScan(std::move(Node)) : SingleTable(std::move(Node), UnderOr);
    }
    if (Node->FTokenType == etEXTBINARY || Node->FTokenType == etFUNC)
      return GetTableReference(FQuery, reference, Node.get()) ? ToScan(std::move(Node))
                                                               : SingleTable(std::move(Node), UnderOr);
    if (!IsAndOrNode(*Node)) return Node;
    const bool is_or = Node->FTokenOperator == eoOR;
    if (is_or && GetTableReference(FQuery, reference, Node.get())) return ToScan(std::move(Node));
    const bool walk = HasJoinComparison(FQuery, Node->LeftExpToken()) ||
                      HasJoinComparison(FQuery, Node->RightExpToken()) ||
                      (FJoin.FJoinType != jtInner && FJoin.FJoinType != jtLeftOuter);
    if (!walk) return UnderOr ? std::move(Node) : Away(std::move(Node));
    const bool under = UnderOr || is_or;
    TExpTokenPtr left = Reduce(Node->ReleaseLeftExpToken(), under);
    TExpTokenPtr right = Reduce(Node->ReleaseRightExpToken(), under);
    if (!left) return right;
    if (!right) return left;
    Node->SetLeftExpToken(std::move(left));
    Node->SetRightExpToken(std::move(right));
    return Node;
  }

 private:
  TExpTokenPtr ToScan(TExpTokenPtr Node) {
    FJoin.FTargetTable->AddJoinScanTokens(std::move(Node));
    return nullptr;
  }
  // To WHERE for an inner join, to the target's scan conditions for a left
  // outer one.
  TExpTokenPtr Away(TExpTokenPtr Node) {
    if (FJoin.FJoinType == jtInner) {
      AddWhereCondition(FQuery, std::move(Node));
      return nullptr;
    }
    if (FJoin.FJoinType == jtLeftOuter) return ToScan(std::move(Node));
    return Node;
  }
  TExpTokenPtr SingleTable(TExpTokenPtr Node, bool UnderOr) { return UnderOr ? std::move(Node) : Away(std::move(Node)); }

  TJoin& FJoin;
  TDataQuery& FQuery;
};

}  // namespace

void TJoin::ReduceJoinExpression() {
  if (!FJoinTokens) return;
  FJoinTokens = TJoinReduction(*this).Reduce(std::move(FJoinTokens), false);
  RelinkParents(FJoinTokens.get(), nullptr);
  RelinkParents(FTargetTable->FJoinScanTokens.get(), nullptr);
  TDataQuery& query = *FSourceTable->FDataQuery;
  RelinkParents(query.FWhereExpressionTokens.get(), nullptr);
}

void TSourceTable::ReduceJoins() {
  for (const auto& join : FJoins)
    if (join->FJoinTokens) join->ReduceJoinExpression();
}

void TSourceTable::VerifyJoins(bool AllowUnknownTypes) {
  for (const auto& join : FJoins)
    if (join->FJoinTokens) VerifyJoinCondition(*FDataQuery, *join->FJoinTokens, AllowUnknownTypes);
}

}  // namespace rovida
