// The expression language as the cursors below the SQL layer use it:
// filter text turned into prepared filter trees, filter trees evaluated
// for a record, and the values of expression fields.
#pragma once

#include <cstdint>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// Installs the filter services and the expression-field evaluator for the
// process; calling it again changes nothing.
void InstallCursorExpressionServices();

// An expression field names its tree by a handle kept in the definition's
// ExpressionTokens (0 stands for none). The tree stays its owner's, who
// withdraws it before freeing it.
std::uint32_t RegisterExpressionFieldTokens(TExpToken& Tree);
void UnregisterExpressionFieldTokens(std::uint32_t Handle) noexcept;

}  // namespace rovida
