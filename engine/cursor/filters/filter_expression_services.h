// What a cursor's filters need of the expression language. The parser,
// the type checker and the evaluator live in the SQL layer above the
// cursor; that layer installs one object of this kind for the process
// (InstallCursorExpressionServices in engine/sql). Without it a filter can
// still be given as a callback, and an expression filter raises 10051.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/expr/exp_token.h"

namespace rovida {

class TDataCursor;

class TFilterExpressionServices {
 public:
  virtual ~TFilterExpressionServices() = default;

  // Filter text to the tree a filter keeps: parsed with extended predicates
  // only, checked against the cursor's physical fields (error code 10051,
  // context "filter expression"), refused with "filter expression must be a
  // boolean expression" when not Boolean, its comparison normalised (field
  // to the left) and prepared for filtering with the cursor's locale.
  virtual TExpTokenPtr PrepareFilterText(TDataCursor& Cursor, const std::string& Text,
                                         bool CaseInsensitive, bool NoPartialMatch) = 0;

  // Evaluates Node bottom-up for one record (nullptr: none); the result is
  // left in the node. Errors are raised to the caller.
  virtual void EvaluateExpression(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                                  pEvaluateFieldCallback FieldCallback,
                                  std::int32_t LocaleID) = 0;

  // A new constant with the value of Expression converted to the type of
  // Target (text is not converted; a failed conversion sets FInvalidValue).
  virtual TExpTokenPtr EvaluateToConstant(const TExpToken& Target, TExpToken& Expression,
                                          std::uint8_t* RecordData, void* ClientData,
                                          pEvaluateFieldCallback FieldCallback,
                                          std::int32_t LocaleID) = 0;
};

// The installed services, or nullptr.
TFilterExpressionServices* FilterExpressionServices() noexcept;
// Installs (or, with nullptr, removes) the services; the object must live
// as long as any cursor uses it.
void SetFilterExpressionServices(TFilterExpressionServices* Services) noexcept;

}  // namespace rovida
