// Preparing a verified condition for record-by-record use: field-free
// subtrees folded into constants of the right type, case-insensitive
// comparisons marked, and equality with a trailing '*' (filters) or LIKE
// with a trailing '%' rewritten into prefix comparisons.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/expression_evaluator.h"

namespace rovida {

// A new tree; Root keeps its shape (only the values of folded subtrees
// change). Nothing for node kinds a parsed condition does not hold.
TExpTokenPtr PrepareFilterExpression(TExpToken& Root, void* ClientData, pEvaluateFieldCallback FieldCallback,
                                     std::int32_t LocaleID, bool CaseInsensitive, bool NoPartialMatch);

// A new constant holding the value of Subtree, converted to the type of
// Target unless it is text; a clamped value sets FInvalidValue.
TExpTokenPtr EvaluateToConstant(const TExpToken& Target, TExpToken& Subtree, std::uint8_t* RecordData,
                                void* ClientData, pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID);

// The node alone (no operands or arguments), with its position and
// function.
TExpTokenPtr CopyFilterNode(const TExpToken& Node);

// The text ends in a run of wildcards and holds no other unescaped
// wildcard, or consists of wildcards only. Escape 0 means none.
bool IsTrailingWildcardPattern(std::string_view Text, char Wildcard, char Escape) noexcept;

}  // namespace rovida
