/*
 * Cuts, joins and compares parts of file paths, with "/" as the one delimiter the searches look
 * for. The private helpers work on views into the caller's text, and the public functions copy
 * their result into a new string, except WithoutFileExtension, whose view lives no longer than the
 * name passed in. A path that may hold "\" has to go through NormalizePathDelimiters first, since
 * the other functions treat "\" as an ordinary character.
 */
#include "engine/core/text/path_names.h"

#include "engine/core/text/nls_locale_compare.h"

namespace rovida {

namespace {

// Paths on this system use "/"; a "\" from an older settings text is
// taken as the same delimiter.
constexpr char kDelimiter = '/';

// Cuts control characters as well as spaces. The cast to unsigned char keeps bytes from 128 up
// from comparing as negative and being cut too.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Extensions are compared for every table a statement opens or makes:
// plain bytes decide without the collation.
bool SameText(std::string_view a, std::string_view b) { return SameNameBy(a, b, &CompareShortText); }

// Position of the extension's '.', or npos when the file part has none.
std::size_t ExtensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t slash = name.rfind(kDelimiter);
  // A dot before the last delimiter belongs to a directory: in "/data.v2/orders" the dot is at 5
  // and the slash at 8, so the file has no extension.
  if (slash != std::string_view::npos && slash > dot) return std::string_view::npos;
  return dot;
}

std::string_view WithoutLeadingDelimiters(std::string_view path) {
  while (!path.empty() && path.front() == kDelimiter) path.remove_prefix(1);
  return path;
}

std::string_view WithoutTrailingDelimiters(std::string_view path) {
  while (!path.empty() && path.back() == kDelimiter) path.remove_suffix(1);
  return path;
}

}  // namespace

std::string NormalizePathDelimiters(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = kDelimiter;
  return out;
}

// Blank text stays empty rather than becoming "/", which would name the root directory.
std::string AddTrailingPathDelimiter(std::string_view path) {
  std::string out(TrimBlanks(path));
  if (!out.empty() && out.back() != kDelimiter) out += kDelimiter;
  return out;
}

// Removes a single delimiter, so "//a" gives "/a"; the plural forms below remove the whole run but
// leave blanks alone.
std::string StripLeadingPathDelimiter(std::string_view path) {
  std::string_view s = TrimBlanks(path);
  if (!s.empty() && s.front() == kDelimiter) s.remove_prefix(1);
  return std::string(s);
}

std::string StripTrailingPathDelimiter(std::string_view path) {
  std::string_view s = TrimBlanks(path);
  if (!s.empty() && s.back() == kDelimiter) s.remove_suffix(1);
  return std::string(s);
}

std::string StripLeadingPathDelimiters(std::string_view path) {
  return std::string(WithoutLeadingDelimiters(path));
}

std::string StripTrailingPathDelimiters(std::string_view path) {
  return std::string(WithoutTrailingDelimiters(path));
}

std::string StripPathDelimiters(std::string_view path) {
  return std::string(WithoutTrailingDelimiters(WithoutLeadingDelimiters(path)));
}

bool IsPathSpecified(std::string_view name) {
  return name.find(':') != std::string_view::npos || name.find(kDelimiter) != std::string_view::npos;
}

bool IsInMemoryDirectory(std::string_view directory) {
  // Asked for each table opened: the delimiters are stripped in place, not
  // into copies of a whole path.
  return SameText(WithoutTrailingDelimiters(WithoutLeadingDelimiters(directory)), "Memory");
}

// An empty extension matches whatever the name has. A given one needs its dot, because the
// compared part starts at the dot: "orders.dat" with ".DAT" gives "orders", with ".idx" it stays
// whole.
std::string_view WithoutFileExtension(std::string_view name, std::string_view extension) {
  const std::size_t dot = ExtensionStart(name);
  if (dot == std::string_view::npos) return name;
  if (!extension.empty() && !SameText(name.substr(dot), extension)) return name;
  return name.substr(0, dot);
}

std::string RemoveFileExtension(std::string_view name, std::string_view extension) {
  return std::string(WithoutFileExtension(name, extension));
}

std::string ReplaceFileExtension(std::string_view name, std::string_view expected_extension,
                                 std::string_view new_extension) {
  const std::string_view trimmed = TrimBlanks(name);
  const std::size_t dot = ExtensionStart(trimmed);
  const std::string_view current = dot == std::string_view::npos ? std::string_view() : trimmed.substr(dot);
  // With ".dat" expected and ".idx" new, "orders.dat" becomes "orders.idx", while "orders.txt"
  // becomes "orders.txt.idx".
  if (SameText(current, expected_extension))
    return std::string(trimmed.substr(0, trimmed.size() - current.size())) + std::string(new_extension);
  return std::string(trimmed) + std::string(new_extension);
}

std::string ExtractFileBaseName(std::string_view name, std::string_view extension) {
  const std::size_t cut = name.find_last_of("/:");
  // A name ending in "/" or ":" gives an empty file part; cut + 1 is then the size, which substr
  // still accepts.
  const std::string_view file = cut == std::string_view::npos ? name : name.substr(cut + 1);
  return RemoveFileExtension(file, extension);
}

}  // namespace rovida
