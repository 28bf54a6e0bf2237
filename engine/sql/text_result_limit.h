// The longest text an expression may build. Declared sizes are held to it
// (a node's size is also its buffer), and a function or operator whose
// result would be longer fails the statement before it allocates.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/core/expr/exp_token.h"
#include "engine/core/expr/text_build_budget.h"

namespace rovida {

inline constexpr std::int64_t kMaxTextResultLength = 16 * 1024 * 1024;
// All the sizes one expression declares together (a few such texts).
inline constexpr std::int64_t kMaxDeclaredTextBytes = 4 * kMaxTextResultLength;

// A declared text size (characters + 1), held to the limit.
inline std::int32_t LimitedTextSize(std::int64_t Size) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Size, 1, kMaxTextResultLength + 1));
}

// Raises the execution error naming the node's function or operator.
[[noreturn]] void RaiseResultTooLong(const TExpToken& Node);

// Checks a text about to be built and counts it against the budget of the
// filter or statement being run.
inline void CheckTextResultLength(const TExpToken& Node, std::int64_t Length) {
  if (Length > kMaxTextResultLength) RaiseResultTooLong(Node);
  ChargeBuiltText(Node.FTokenLiteral, Length);
}

}  // namespace rovida
