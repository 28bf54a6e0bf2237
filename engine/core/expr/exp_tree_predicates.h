// Questions about an expression tree, asked by filter preparation, the
// filter optimiser and the SQL layer. Each walks unary operands, binary and
// compare operands and the arguments of predicates and functions.
#pragma once

#include "engine/core/expr/exp_token.h"

namespace rovida {

// A column anywhere; constants and functions without arguments do not count.
bool ExpTokensReferenceFields(const TExpToken* Node) noexcept;
// The same, not looking into the arguments of aggregate functions.
bool ExpTokensReferenceNonAggregateFields(const TExpToken* Node) noexcept;
bool ExpTokensContainConstants(const TExpToken* Node) noexcept;
bool ExpTokensContainTextSearch(const TExpToken* Node) noexcept;
// Not looking into the operands of compare-kind nodes.
bool ExpTokensContainAggregates(const TExpToken* Node) noexcept;
// A unary node answers for itself: its operand is not searched.
bool ExpTokensContainNot(const TExpToken* Node) noexcept;

bool IsAggregateOperator(TExpOperator Operator) noexcept;
// Whether a comparison operator holds for the order of its operands
// (negative, zero or positive); false for any other operator.
// Inline: filters call it for every record they scan.
inline bool ComparisonHolds(TExpOperator Operator, int Order) noexcept {
  switch (Operator) {
    case eoEQ: return Order == 0;
    case eoNE: return Order != 0;
    case eoGT: return Order > 0;
    case eoLT: return Order < 0;
    case eoGE: return Order >= 0;
    case eoLE: return Order <= 0;
    default: return false;
  }
}

}  // namespace rovida
