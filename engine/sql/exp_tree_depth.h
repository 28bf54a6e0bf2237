// How deep an expression tree nests, found without recursion, so that a
// tree too deep for the recursive walks can be refused before any of them
// runs.
#pragma once

#include <cstdint>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// The first node (depth first) that lies deeper than MaxDepth levels below
// Root (Root is level 1), or nullptr when the tree is shallow enough.
const TExpToken* FindNodeDeeperThan(const TExpToken* Root, std::int32_t MaxDepth);

}  // namespace rovida
