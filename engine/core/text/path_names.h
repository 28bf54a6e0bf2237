// File-name and path helpers on engine texts; '\' is the path delimiter.
#pragma once

#include <string>
#include <string_view>

namespace rovida {

// Every '/' becomes '\'.
std::string NormalizePathDelimiters(std::string_view path);
// Trims blanks; an empty result stays empty, else ends in '\'.
std::string AddTrailingPathDelimiter(std::string_view path);
// Trim blanks, then remove one '\' at the start, resp. the end.
std::string StripLeadingPathDelimiter(std::string_view path);
std::string StripTrailingPathDelimiter(std::string_view path);
// Remove every '\' at the start, at the end, or both.
std::string StripLeadingPathDelimiters(std::string_view path);
std::string StripTrailingPathDelimiters(std::string_view path);
std::string StripPathDelimiters(std::string_view path);

// True when the name holds ':' or '\'.
bool IsPathSpecified(std::string_view name);
// True for the in-memory database: "Memory" in any case, delimiters aside.
bool IsInMemoryDirectory(std::string_view directory);

// The name cut before its extension; unchanged when it has none or when an
// extension is given (with its '.') and the name's differs from it.
std::string RemoveFileExtension(std::string_view name, std::string_view extension);
// The same cut as a view into name.
std::string_view WithoutFileExtension(std::string_view name, std::string_view extension);
// Trims blanks; the name's extension is replaced by new_extension when it
// equals expected_extension, else new_extension is appended.
std::string ReplaceFileExtension(std::string_view name, std::string_view expected_extension,
                                 std::string_view new_extension);
// The file part of the name with RemoveFileExtension applied.
std::string ExtractFileBaseName(std::string_view name, std::string_view extension);

}  // namespace rovida
