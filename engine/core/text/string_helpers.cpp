/*
 * Splits, pads, repeats, cuts and searches texts for callers that count in signed 32-bit numbers
 * and 1-based positions. Counts of zero or less are turned into empty or unchanged results before
 * they reach the unsigned sizes of the standard library.
 */
#include "engine/core/text/string_helpers.h"

#include <algorithm>

namespace rovida {

namespace {

// Negative counts are caught before the cast, which would turn them into huge sizes.
std::size_t Clip(std::int32_t n, std::size_t limit) {
  return n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), limit);
}

}  // namespace

void SplitFirst(std::string& text, std::string_view separator, std::string& part) {
  const std::size_t at = separator.empty() ? std::string::npos : text.find(separator);
  if (at == std::string::npos) {
    // The text is moved out, so part has to be a different string from text; clear() then gives
    // the moved-from string a definite empty value.
    part = std::move(text);
    text.clear();
    return;
  }
  part = text.substr(0, at);
  text.erase(0, at + separator.size());
}

void SplitToStrings(std::string_view text, std::string_view separator, std::vector<std::string>& list) {
  list.clear();
  std::string rest(text);
  std::string part;
  // A separator at the very end adds no empty part, but two in a row do: "a,,b," gives "a", "" and
  // "b". An empty text gives an empty list.
  while (!rest.empty()) {
    SplitFirst(rest, separator, part);
    list.push_back(part);
  }
}

std::string PadLeftString(std::string_view text, std::int32_t n, char c) {
  const std::size_t want = n <= 0 ? 0 : static_cast<std::size_t>(n);
  if (text.size() >= want) return std::string(text);
  return std::string(want - text.size(), c) + std::string(text);
}

std::string PadString(std::string_view text, std::int32_t n, char c) {
  std::string out(text);
  if (n > 0 && out.size() < static_cast<std::size_t>(n)) out.append(static_cast<std::size_t>(n) - out.size(), c);
  return out;
}

std::string RepeatString(std::string_view text, std::int32_t n) {
  std::string out;
  for (std::int32_t i = 0; i < n; ++i) out += text;
  return out;
}

std::string LeftString(std::string_view text, std::int32_t n) {
  return std::string(text.substr(0, Clip(n, text.size())));
}

std::string RightString(std::string_view text, std::int32_t n) {
  return std::string(text.substr(text.size() - Clip(n, text.size())));
}

std::string SubString(std::string_view text, std::int32_t from, std::int32_t n) {
  // The positions from .. from + n - 1, clipped to 1 .. length.
  std::int64_t first = from;
  // Summed in 64 bits, as from + n can overflow 32. For "hello" with from -1 and n 4, the range -1
  // to 2 is clipped to 1 to 2 and gives "he".
  std::int64_t last = static_cast<std::int64_t>(from) + n - 1;
  first = std::max<std::int64_t>(first, 1);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(text.size()));
  // Covers an empty text, n of zero or less and a start past the end.
  if (first > last) return {};
  return std::string(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

std::int32_t PosString(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  const std::size_t at = text.find(sub);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

std::int32_t LastPosString(std::string_view sub, std::string_view text) {
  if (sub.empty()) return 0;
  const std::size_t at = text.rfind(sub);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

}  // namespace rovida
