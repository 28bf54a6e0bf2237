// Text comparison and message formatting shared by all code tables.
#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

// Folds one character starting at s[i] and advances i. ASCII letters fold
// to lower case; the two-byte UTF-8 forms of the Latin-1 capitals
// (U+00C0..U+00DE, except the multiplication sign) fold to their small
// letters. Any other byte passes unchanged.
std::uint32_t FoldNext(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c >= 'A' && c <= 'Z') {
    ++i;
    return c + ('a' - 'A');
  }
  if (c == 0xC3 && i + 1 < s.size()) {
    const auto d = static_cast<unsigned char>(s[i + 1]);
    i += 2;
    std::uint32_t code = 0xC300u | d;
    if (d >= 0x80 && d <= 0x9E && d != 0x97) code += 0x20;
    return code;
  }
  ++i;
  return c;
}

}  // namespace

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldNext(a, i) != FoldNext(b, j)) return false;
  }
  return i == a.size() && j == b.size();
}

std::string FormatValorInvalido(std::string_view pattern, std::string_view text) {
  std::string message;
  const auto at = pattern.find("%s");
  if (at == std::string_view::npos) {
    message = pattern;
  } else {
    message.append(pattern.substr(0, at));
    message.append(text);
    message.append(pattern.substr(at + 2));
  }
  return message;
}

}  // namespace fiscal
