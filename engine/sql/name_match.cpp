#include "engine/sql/name_match.h"

#include <algorithm>

#include "engine/core/text/os_collation.h"

namespace rovida {

namespace {

constexpr bool IsPlainNameChar(unsigned char c) noexcept { return c >= 0x20 && c < 0x7F && c != '\'' && c != '-'; }

constexpr unsigned char Folded(unsigned char c) noexcept {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

bool IsPlainName(std::string_view Text) noexcept {
  return std::all_of(Text.begin(), Text.end(), [](char c) { return IsPlainNameChar(static_cast<unsigned char>(c)); });
}

bool SamePlainName(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Folded(static_cast<unsigned char>(A[i])) != Folded(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

bool SameName(std::string_view A, std::string_view B) noexcept {
  if (IsPlainName(A) && IsPlainName(B)) return SamePlainName(A, B);
  return CompareShortText(A, B) == 0;
}

}  // namespace rovida
