/*
 * Reshapes expression trees in place by moving owned child pointers between nodes. A node is owned
 * by its parent's left, right or argument slot and points back through FUpperExpToken, so a move
 * to another parent must update both. ExchangeExpTokens finds the slots, empties both and refills
 * them crosswise; the comparison helpers stay within one node.
 */
#include "engine/core/expr/exp_tree_rewriting.h"

#include "engine/core/storage/field_definition.h"

namespace rovida {

namespace {

// Climbs from the parent of Node, so a node is not its own ancestor.
bool IsAncestor(const TExpToken& Candidate, const TExpToken& Node) noexcept {
  for (const TExpToken* n = Node.FUpperExpToken; n != nullptr; n = n->FUpperExpToken)
    if (n == &Candidate) return true;
  return false;
}

// Where a parent holds a child: -2 left, -1 right, 0.. an argument, and
// -3 when it does not hold it.
constexpr std::int32_t kLeftSlot = -2;
constexpr std::int32_t kRightSlot = -1;
constexpr std::int32_t kNoSlot = -3;

std::int32_t SlotOf(const TExpToken& Parent, const TExpToken& Child) noexcept {
  if (Parent.LeftExpToken() == &Child) return kLeftSlot;
  if (Parent.RightExpToken() == &Child) return kRightSlot;
  for (std::int32_t i = 0; i < Parent.ArgumentCount(); ++i)
    if (Parent.GetArgument(i) == &Child) return i;
  return kNoSlot;
}

// Slot must come from a successful SlotOf: kNoSlot would fall through to ReleaseArgument as index
// -3.
TExpTokenPtr TakeSlot(TExpToken& Parent, std::int32_t Slot) {
  if (Slot == kLeftSlot) return Parent.ReleaseLeftExpToken();
  if (Slot == kRightSlot) return Parent.ReleaseRightExpToken();
  return Parent.ReleaseArgument(Slot);
}

void PutSlot(TExpToken& Parent, std::int32_t Slot, TExpTokenPtr Child) {
  // The back link is set first because Child is empty once it has been moved into the slot.
  if (Child != nullptr) Child->FUpperExpToken = &Parent;
  if (Slot == kLeftSlot)
    Parent.SetLeftExpToken(std::move(Child));
  else if (Slot == kRightSlot)
    Parent.SetRightExpToken(std::move(Child));
  else
    Parent.SetArgument(Slot, std::move(Child));
}

}  // namespace

void MirrorComparisonOperator(TExpToken& Node) noexcept {
  switch (Node.FTokenOperator) {
    case eoGT: Node.FTokenOperator = eoLT; break;
    case eoLT: Node.FTokenOperator = eoGT; break;
    case eoGE: Node.FTokenOperator = eoLE; break;
    case eoLE: Node.FTokenOperator = eoGE; break;
    default: break;
  }
}

TExpToken& SwapOperands(TExpToken& Node) noexcept {
  // Both operands keep the same parent, so their FUpperExpToken links need no change.
  TExpTokenPtr left = Node.ReleaseLeftExpToken();
  Node.SetLeftExpToken(Node.ReleaseRightExpToken());
  Node.SetRightExpToken(std::move(left));
  return Node;
}

void FlipComparison(TExpToken& Node) noexcept {
  // Operator and operands must change together to keep the meaning: 5 > x becomes x < 5.
  MirrorComparisonOperator(Node);
  SwapOperands(Node);
}

void ExchangeExpTokens(TExpToken& A, TExpToken& B) {
  TExpToken* parent_a = A.FUpperExpToken;
  TExpToken* parent_b = B.FUpperExpToken;
  // Siblings end as they were; a subtree cannot move into itself.
  if (&A == &B || parent_a == nullptr || parent_b == nullptr || parent_a == parent_b) return;
  // If A contained B, the exchange would hang A below a node of its own subtree, a cycle of owners
  // detached from the tree.
  if (IsAncestor(A, B) || IsAncestor(B, A)) return;
  // Both slots are known before anything is detached, so a stale parent link leaves both trees
  // untouched.
  const std::int32_t slot_a = SlotOf(*parent_a, A);
  const std::int32_t slot_b = SlotOf(*parent_b, B);
  if (slot_a == kNoSlot || slot_b == kNoSlot) return;
  // Both subtrees are held here before either slot is refilled, so no refill replaces a subtree
  // that is still owned there.
  TExpTokenPtr owned_a = TakeSlot(*parent_a, slot_a);
  TExpTokenPtr owned_b = TakeSlot(*parent_b, slot_b);
  PutSlot(*parent_a, slot_a, std::move(owned_b));
  PutSlot(*parent_b, slot_b, std::move(owned_a));
}

void AddAndCondition(TExpTokenPtr& Conditions, TExpTokenPtr Condition) {
  if (Conditions == nullptr) {
    Conditions = std::move(Condition);
    return;
  }
  auto node = std::make_unique<TExpToken>();
  node->FTokenType = etBINARY;
  node->FTokenOperator = eoAND;
  node->FTokenLiteral = "AND";
  node->FDataType = kDataTypeBoolean;
  node->SetDataSize(2);
  // The back links are set while both pointers still hold their nodes. Repeated calls nest to the
  // left: a, then b, then c gives (a AND b) AND c.
  Conditions->FUpperExpToken = node.get();
  if (Condition != nullptr) Condition->FUpperExpToken = node.get();
  node->SetLeftExpToken(std::move(Conditions));
  node->SetRightExpToken(std::move(Condition));
  Conditions = std::move(node);
}

}  // namespace rovida
