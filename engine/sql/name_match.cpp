#include "engine/sql/name_match.h"

#include <algorithm>

#include "engine/core/text/os_collation.h"

namespace rovida {

bool SameName(std::string_view A, std::string_view B) noexcept {
  // One pass: up to the first byte that is not plain in either text, each
  // byte is one element of its own, so the first letters that differ
  // decide, and so does a plain byte where the other text has ended.
  const std::size_t common = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (!IsPlainNameChar(a) || !IsPlainNameChar(b)) return CompareShortText(A, B) == 0;
    if (FoldedNameChar(a) != FoldedNameChar(b)) return false;
  }
  if (A.size() == B.size()) return true;
  const std::string_view longer = A.size() > B.size() ? A : B;
  if (IsPlainNameChar(static_cast<unsigned char>(longer[common]))) return false;
  return CompareShortText(A, B) == 0;
}

}  // namespace rovida
