// The expression language as the cursors below the SQL layer use it:
// filter text turned into prepared filter trees, filter trees evaluated
// for a record, and the values of expression fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/expr/exp_token.h"
#include "engine/core/storage/field_definition.h"

namespace rovida {

// Installs the filter services and the expression-field evaluator for the
// process; calling it again changes nothing.
void InstallCursorExpressionServices();

// An expression field names its tree by a handle kept in the definition's
// ExpressionTokens (0 stands for none). The tree stays its owner's, who
// withdraws it before freeing it.
// A table's physical field by name (nullptr: none).
using TFilterFieldLookup = std::function<const TFieldDefinition*(const std::string& Name)>;

// Filter text prepared against a table's fields where no cursor of the
// table is at hand (a remote cursor's client packs the tree for its
// server): parsed, checked (error 10051, context "filter expression"),
// normalised and prepared with the table's locale.
TExpTokenPtr PrepareFilterText(const TFilterFieldLookup& Fields, const std::string& Database,
                               const std::string& Table, std::int32_t LocaleID, const std::string& Text,
                               bool CaseInsensitive, bool NoPartialMatch);

std::uint32_t RegisterExpressionFieldTokens(TExpToken& Tree);
void UnregisterExpressionFieldTokens(std::uint32_t Handle) noexcept;

}  // namespace rovida
