// The operators of the expression language on evaluated nodes: the six
// comparisons with their NULL rules, AND, OR, arithmetic (division and MOD
// by zero give NULL), NOT, unary minus and plus, and the partial,
// case-insensitive string equality of prepared filters. They never raise:
// a pair of types the verifier would not allow leaves the result untouched.
#pragma once

#include <cstdint>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// Locale 0 compares texts by bytes; any other ignores accents.
void EvaluateOperator(TExpOperator Operator, const TExpToken& Left, const TExpToken& Right, TExpToken& Result,
                      std::int32_t LocaleID);

void EvaluateUnaryOperator(TExpOperator Operator, const TExpToken& Operand, TExpToken& Result);

// eoEQ and eoNE of two texts; a partial length n compares n characters.
void EvaluateStringCompare(TExpOperator Operator, std::uint16_t PartialLength, bool CaseInsensitive,
                           std::int32_t LocaleID, TExpToken& Result, const TExpToken& Right, const TExpToken& Left);

}  // namespace rovida
