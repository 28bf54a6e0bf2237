#include "engine/sql/exp_tree_depth.h"

#include <utility>
#include <vector>

namespace rovida {

const TExpToken* FindNodeDeeperThan(const TExpToken* Root, std::int32_t MaxDepth) {
  if (Root == nullptr) return nullptr;
  std::vector<std::pair<const TExpToken*, std::int32_t>> pending{{Root, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (depth > MaxDepth) return node;
    for (std::int32_t i = node->ArgumentCount() - 1; i >= 0; --i)
      if (const TExpToken* argument = node->GetArgument(i)) pending.emplace_back(argument, depth + 1);
    if (const TExpToken* right = node->RightExpToken()) pending.emplace_back(right, depth + 1);
    if (const TExpToken* left = node->LeftExpToken()) pending.emplace_back(left, depth + 1);
  }
  return nullptr;
}

}  // namespace rovida
