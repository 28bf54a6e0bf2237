// UTF-8 checks and the Windows-1252 fallback at the libxml2 boundary.
#include "fiscal/model/xmlkit/xml_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Code points of Windows-1252 0x80..0x9F; the five unassigned bytes map to
// the C1 control of the same value, as Windows itself does.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at s[i], 0 when it is not one.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  // The lead byte gives the length, the first payload bits and the smallest code point allowed for
  // that length. C3 A9 starts with 3 and ends as (3 << 6) | 0x29 = 0xE9.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  std::uint32_t min = 0;
  std::uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    // A continuation byte with no lead, or a byte from 0xF8 up.
    return 0;
  }
  // The text ends inside the sequence; this also keeps the loop within bounds.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (C0 AF would give 0x2F, below 0x80), values past Unicode's end and
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool AllowedControl(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// One bad sequence makes the whole text invalid; an empty text is valid.
bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else if (b < 0xA0) {
      platform::AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      // From 0xA0 up, the byte value is also the Unicode code point: E9 is U+00E9, written C3 A9.
      platform::AppendUtf8(out, b);
    }
  }
  return out;
}

std::string ToXmlText(std::string_view text) {
  // The choice covers the whole text: a single invalid byte makes even its valid multi-byte
  // sequences be read as single characters.
  const std::string utf8 = IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // Testing bytes is enough, because every byte of a multi-byte UTF-8 character is 0x80 or more.
    if (b < 0x20 && !AllowedControl(b)) continue;
    out += ch;
  }
  return out;
}

// Reads up to the terminating zero and returns a copy; the bytes are not freed here. Null gives an
// empty text.
std::string FromXmlText(const unsigned char* bytes) {
  if (bytes == nullptr) return {};
  const std::string_view raw(reinterpret_cast<const char*>(bytes),
                             std::strlen(reinterpret_cast<const char*>(bytes)));
  return IsValidUtf8(raw) ? std::string(raw) : Cp1252ToUtf8(raw);
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char ch : text) {
    // Continuation bytes are skipped, so "ação" counts 4 characters in 6 bytes. The text is
    // expected to be valid UTF-8.
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace fiscal
