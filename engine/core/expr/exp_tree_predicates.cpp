/*
 * Answers yes-or-no questions about an expression tree with one depth-first walk, AnyNode, that
 * stops at the first match. Each predicate passes it two lambdas: one recognises the wanted node,
 * the other says which nodes' children may be searched. Nothing is modified, and a null tree
 * answers false.
 */
#include "engine/core/expr/exp_tree_predicates.h"

namespace rovida {

namespace {

// True when Test holds for the node or, walking as the predicates do, for
// a node below it. Descend decides whether a node's children are searched.
template <typename TTest, typename TDescend>
bool AnyNode(const TExpToken* Node, const TTest& Test, const TDescend& Descend) {
  if (Node == nullptr) return false;
  if (Test(*Node)) return true;
  // The node is tested before its children are ruled out, so an aggregate call is found by
  // ExpTokensContainAggregates although ExpTokensReferenceNonAggregateFields would not enter it.
  if (!Descend(*Node)) return false;
  switch (Node->FTokenType) {
    case etUNARY: return AnyNode(Node->LeftExpToken(), Test, Descend);
    case etBINARY:
    case etCOMPARE:
      return AnyNode(Node->LeftExpToken(), Test, Descend) || AnyNode(Node->RightExpToken(), Test, Descend);
    case etEXTBINARY:
    case etFUNC:
      for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
        if (AnyNode(Node->GetArgument(i), Test, Descend)) return true;
      return false;
    default: return false;
  }
}

constexpr auto kAlways = [](const TExpToken&) { return true; };

}  // namespace

bool IsAggregateOperator(TExpOperator Operator) noexcept {
  // Relies on the enumerators from eoSUM to eoSTDDEV being consecutive: an operator added between
  // them counts as an aggregate, one added elsewhere must be named here as eoLIST is.
  return (Operator >= eoSUM && Operator <= eoSTDDEV) || Operator == eoLIST;
}

bool ExpTokensReferenceFields(const TExpToken* Node) noexcept {
  return AnyNode(Node, [](const TExpToken& n) { return n.FTokenType == etFIELD; }, kAlways);
}

bool ExpTokensReferenceNonAggregateFields(const TExpToken* Node) noexcept {
  // SUM(a) alone gives false, while SUM(a) + b gives true through b.
  return AnyNode(
      Node, [](const TExpToken& n) { return n.FTokenType == etFIELD; },
      [](const TExpToken& n) { return !(n.FTokenType == etFUNC && IsAggregateOperator(n.FTokenOperator)); });
}

bool ExpTokensContainConstants(const TExpToken* Node) noexcept {
  return AnyNode(Node, [](const TExpToken& n) { return n.FTokenType == etCONST; }, kAlways);
}

bool ExpTokensContainTextSearch(const TExpToken* Node) noexcept {
  return AnyNode(
      Node, [](const TExpToken& n) { return n.FTokenType == etFUNC && n.FTokenOperator == eoTEXTSEARCH; }, kAlways);
}

bool ExpTokensContainAggregates(const TExpToken* Node) noexcept {
  // With a compare node at the root, as in SUM(a) > 5, the answer is false.
  return AnyNode(
      Node, [](const TExpToken& n) { return n.FTokenType == etFUNC && IsAggregateOperator(n.FTokenOperator); },
      [](const TExpToken& n) { return n.FTokenType != etCOMPARE; });
}

bool ExpTokensContainNot(const TExpToken* Node) noexcept {
  return AnyNode(
      Node, [](const TExpToken& n) { return n.FTokenType == etUNARY && n.FTokenOperator == eoNOT; },
      [](const TExpToken& n) { return n.FTokenType != etUNARY; });
}

}  // namespace rovida
