// Copying an evaluated node's value into a node of a possibly different
// declared type (CAST, and the branches of IF, IFNULL, COALESCE and CASE).
#pragma once

#include "engine/core/expr/exp_token.h"

namespace rovida {

// A NULL source, or a value that does not convert, makes Dest NULL with a
// zero value; a Boolean destination ends as 0 or 1. Dest's NULL flag is
// otherwise left as it is.
void AssignConvertedValue(TExpToken& Dest, const TExpToken& Source);

}  // namespace rovida
