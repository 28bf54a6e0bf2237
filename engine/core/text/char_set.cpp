/*
 * Converts between character sets and strings; repeats in a text collapse, so a round trip gives
 * its distinct nonzero characters in ascending order.
 */
#include "engine/core/text/char_set.h"

namespace rovida {

std::string CharSetToStr(const TCharSet& set) {
  std::string out;
  for (unsigned c = 1; c <= 255; ++c)
    if (set.Contains(static_cast<unsigned char>(c))) out += static_cast<char>(c);
  return out;
}

TCharSet StrToCharSet(std::string_view text) {
  TCharSet set;
  for (char c : text) set.Include(static_cast<unsigned char>(c));
  return set;
}

}  // namespace rovida
