// EvaluateExpression: the one evaluator of filters, conditions and SQL
// expressions. It computes a verified tree bottom-up for one record,
// writing every node's result into the node itself; column values come
// from the caller's field callback.
#pragma once

#include <cstdint>

#include "engine/core/expr/exp_token.h"

namespace rovida {

// Locale 0 compares and changes case by bytes. A column reached without a
// callback raises 11949.
void EvaluateExpression(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                        pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID);

// One EXTRACT of a Date, Time or Timestamp operand into a 32-bit result.
void ExtractDatePart(const TExpToken& Operand, TExpToken& Result);

// One call of a custom function through the engine's function hook; a
// failing hook makes the result NULL.
void EvaluateCustomFunction(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                            pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID);

}  // namespace rovida
