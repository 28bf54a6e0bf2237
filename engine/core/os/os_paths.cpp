/*
 * Hands out the path delimiters as fresh one-character strings, which callers own and may change.
 */
#include "engine/core/os/os_paths.h"

namespace rovida {

std::string GetPathDelimiter() { return "/"; }

std::string GetAltPathDelimiter() { return "\\"; }

std::string GetDriveDelimiter() { return ":"; }

std::string GetExtensionDelimiter() { return "."; }

}  // namespace rovida
