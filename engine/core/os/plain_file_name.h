// Names that must stay inside one folder: a table name from a caller and a
// file name stored in a backup. A plain name has no folder part, no drive,
// is not "." or "..", and holds no control characters.
#pragma once

#include <string_view>

namespace rovida {

bool IsPlainFileName(std::string_view Name);
// Raises ROVIDA_OSEACCES naming the file when the name is not plain.
void CheckPlainFileName(std::string_view Name);

}  // namespace rovida
