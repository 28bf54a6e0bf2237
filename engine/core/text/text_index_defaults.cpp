/*
 * Builds the two default character sets by putting byte values through the character class tests.
 */
#include "engine/core/text/text_index_defaults.h"

#include "engine/core/text/char_classes.h"

namespace rovida {

TCharSet DefaultTextIndexSpaceChars() {
  TCharSet set;
  set.IncludeRange(1, 32);
  // The counter is wider than a byte, since an unsigned char would wrap to 0 after 255 and loop
  // forever.
  for (unsigned c = 33; c <= 255; ++c)
    if (IsPunctuationChar(static_cast<char>(c))) set.Include(static_cast<unsigned char>(c));
  return set;
}

TCharSet DefaultTextIndexIncludeChars() {
  TCharSet set;
  for (unsigned c = 0; c <= 255; ++c)
    if (IsIdentChar(static_cast<char>(c))) set.Include(static_cast<unsigned char>(c));
  return set;
}

}  // namespace rovida
