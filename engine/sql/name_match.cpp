/*
 * Compares two names by handing them to SameNameBy with CompareShortText as the comparison.
 */
#include "engine/sql/name_match.h"

#include "engine/core/text/os_collation.h"

namespace rovida {

bool SameName(std::string_view A, std::string_view B) noexcept { return SameNameBy(A, B, &CompareShortText); }

}  // namespace rovida
