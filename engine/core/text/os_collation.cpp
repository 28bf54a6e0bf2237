#include "engine/core/text/os_collation.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/text/key_bytes.h"
#include "engine/core/text/nls_case_map.h"
#include "engine/core/text/nls_collation.h"
#include "engine/core/text/nls_locale_table.h"

namespace rovida {

namespace {

constexpr std::uint32_t kStringSortIgnoreNonSpace =
    platform::SORT_STRINGSORT | platform::NORM_IGNORENONSPACE;

std::string_view UpToNull(std::string_view text) noexcept {
  return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Unsigned bytes over at most count positions, each text followed by its
// terminating null; the comparison stops at the common end, so no byte past
// either text is read. Upper-cased first when case does not count.
int CompareBytes(std::string_view a, std::string_view b, std::size_t count,
                 bool upper) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
    unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
    if (upper) {
      ca = platform::AnsiUpperChar(static_cast<unsigned char>(ca));
      cb = platform::AnsiUpperChar(static_cast<unsigned char>(cb));
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) break;
  }
  return 0;
}

int Sign(int windows_result) noexcept { return windows_result - platform::CSTR_EQUAL; }

}  // namespace

int LocaleCompareStr(std::int32_t locale_id, std::string_view s1, std::string_view s2,
                     bool case_insensitive, std::int32_t max_length) noexcept {
  std::string_view a = UpToNull(s1);
  std::string_view b = UpToNull(s2);
  if (locale_id != 0) {
    if (max_length > 0) {
      const auto limit = static_cast<std::size_t>(max_length);
      a = a.substr(0, std::min(a.size(), limit));
      b = b.substr(0, std::min(b.size(), limit));
    }
    const std::uint32_t flags =
        kStringSortIgnoreNonSpace | (case_insensitive ? platform::NORM_IGNORECASE : 0);
    return Sign(platform::CompareStringA(locale_id, flags, a, b));
  }
  const std::size_t count = max_length > 0 ? static_cast<std::size_t>(max_length) : a.size() + 1;
  return CompareBytes(a, b, count, case_insensitive);
}

int LocaleCompareChar(std::int32_t locale_id, char c1, char c2) noexcept {
  if (locale_id != 0)
    return Sign(platform::CompareStringA(locale_id, kStringSortIgnoreNonSpace,
                                         std::string_view(&c1, 1), std::string_view(&c2, 1)));
  const auto a = static_cast<unsigned char>(c1);
  const auto b = static_cast<unsigned char>(c2);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Every locale of the code page maps letters the same way.
void LocaleUpperCase(std::int32_t /*locale_id*/, std::string& text) {
  platform::AnsiUpperBuff(text.data(), text.size());
}

void LocaleLowerCase(std::int32_t /*locale_id*/, std::string& text) {
  platform::AnsiLowerBuff(text.data(), text.size());
}

int CompareShortText(std::string_view s1, std::string_view s2) noexcept {
  const std::string_view a = UpToNull(s1);
  const std::string_view b = UpToNull(s2);
  // The same bytes weigh the same at every level: names and paths found
  // again (a file, a folder, a table) need no walk through the collation.
  if (a == b) return 0;
  // Each byte gives its collation elements whatever stands around it, so a
  // shared leading run weighs the same at every level and the answer lies
  // in what follows it: names in one folder share their whole path.
  const std::size_t shared = SharedLeadingBytes(a.data(), b.data(), std::min(a.size(), b.size()));
  return Sign(platform::CompareStringA(platform::GetUserDefaultLCID(), platform::NORM_IGNORECASE,
                                       a.substr(shared), b.substr(shared)));
}

bool IsPlainName(std::string_view Text) noexcept {
  return std::all_of(Text.begin(), Text.end(), [](char c) { return IsPlainNameChar(static_cast<unsigned char>(c)); });
}

bool SamePlainName(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (FoldedNameChar(static_cast<unsigned char>(A[i])) != FoldedNameChar(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

bool SameNameByWalk(std::string_view A, std::string_view B,
                    int (*Compare)(std::string_view, std::string_view) noexcept) noexcept {
  // Up to the first byte that is not plain in either text, each byte is
  // one element of its own, so the first letters that differ decide, and
  // so does a plain byte where the other text has ended.
  const std::size_t common = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (!IsPlainNameChar(a) || !IsPlainNameChar(b)) return Compare(A, B) == 0;
    if (FoldedNameChar(a) != FoldedNameChar(b)) return false;
  }
  if (A.size() == B.size()) return true;
  const std::string_view longer = A.size() > B.size() ? A : B;
  if (IsPlainNameChar(static_cast<unsigned char>(longer[common]))) return false;
  return Compare(A, B) == 0;
}

bool IsInstalledLocale(std::int32_t locale_id) noexcept {
  return platform::IsValidLocale(locale_id);
}

}  // namespace rovida
