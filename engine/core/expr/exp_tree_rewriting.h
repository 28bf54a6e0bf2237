// Small reshapings of expression trees used by the filter optimiser and
// the SQL layer: mirrored and flipped comparisons, exchanged subtrees and
// conditions joined with AND.
#pragma once

#include "engine/core/expr/exp_token.h"

namespace rovida {

// > <-> <, >= <-> <=; every other operator stays.
void MirrorComparisonOperator(TExpToken& Node) noexcept;
// Exchanges the left and right operands; gives the node back.
TExpToken& SwapOperands(TExpToken& Node) noexcept;
// a > b becomes b < a.
void FlipComparison(TExpToken& Node) noexcept;
// Exchanges two subtrees between their parents (FUpperExpToken). Two
// children of the same parent, a missing parent, or one subtree inside
// the other leave the trees as they are.
void ExchangeExpTokens(TExpToken& A, TExpToken& B);
// Condition alone when Conditions is empty, else Conditions AND Condition.
void AddAndCondition(TExpTokenPtr& Conditions, TExpTokenPtr Condition);

}  // namespace rovida
