// The arguments of one evaluation, handed to the function groups of the
// evaluator so that they can evaluate their own arguments.
#pragma once

#include <cstdint>

#include "engine/sql/expression_evaluator.h"

namespace rovida {

struct TEvaluationContext {
  std::uint8_t* RecordData = nullptr;
  void* ClientData = nullptr;
  pEvaluateFieldCallback FieldCallback = nullptr;
  std::int32_t LocaleID = 0;

  // Evaluates the node when present; gives it back (or nothing).
  TExpToken* Evaluate(TExpToken* Node) const {
    if (Node != nullptr) EvaluateExpression(*Node, RecordData, ClientData, FieldCallback, LocaleID);
    return Node;
  }
};

// The function groups; each returns false for an operator it does not own.
bool EvaluateStringFunction(TExpToken& Node, const TEvaluationContext& Context);
bool EvaluateNumericFunction(TExpToken& Node, const TEvaluationContext& Context);

}  // namespace rovida
