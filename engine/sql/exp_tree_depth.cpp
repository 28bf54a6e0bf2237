#include "engine/sql/exp_tree_depth.h"

#include <array>
#include <cstddef>
#include <vector>

namespace rovida {

namespace {

struct TPendingNode {
  const TExpToken* Node;
  std::int32_t Depth;
};

// The nodes still to visit, last in first out. A statement's expressions
// are mostly a few nodes each, checked for every statement prepared: their
// list stays on the stack, and only a wide tree spills onto the heap.
class TPendingNodes {
 public:
  bool Empty() const noexcept { return FCount == 0; }
  void Push(const TExpToken* Node, std::int32_t Depth) {
    if (FCount < FNear.size())
      FNear[FCount] = {Node, Depth};
    else
      FFar.push_back({Node, Depth});
    ++FCount;
  }
  TPendingNode Pop() {
    --FCount;
    if (FCount < FNear.size()) return FNear[FCount];
    const TPendingNode top = FFar.back();
    FFar.pop_back();
    return top;
  }

 private:
  std::array<TPendingNode, 32> FNear;  // left unset: only pushed entries are read
  std::vector<TPendingNode> FFar;
  std::size_t FCount = 0;
};

}  // namespace

const TExpToken* FindNodeDeeperThan(const TExpToken* Root, std::int32_t MaxDepth) {
  if (Root == nullptr) return nullptr;
  TPendingNodes pending;
  pending.Push(Root, 1);
  while (!pending.Empty()) {
    const auto [node, depth] = pending.Pop();
    if (depth > MaxDepth) return node;
    for (std::int32_t i = node->ArgumentCount() - 1; i >= 0; --i)
      if (const TExpToken* argument = node->GetArgument(i)) pending.Push(argument, depth + 1);
    if (const TExpToken* right = node->RightExpToken()) pending.Push(right, depth + 1);
    if (const TExpToken* left = node->LeftExpToken()) pending.Push(left, depth + 1);
  }
  return nullptr;
}

}  // namespace rovida
