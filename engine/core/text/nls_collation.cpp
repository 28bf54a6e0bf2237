/*
 * Orders two Windows-1252 texts by language rules. BuildTable turns the 256 byte values into one
 * or two elements each, with weights from a counter that rises as symbols, digits and letters are
 * entered, and TableFor hands out the finished table for a locale. CompareStringA then walks both
 * texts up to four times through CompareLevel and ElementWalker, going on to a finer level only
 * while the coarser ones tie. The tables are the only state that outlives a call, and nothing
 * writes to them once they are built.
 */
#include "engine/core/text/nls_collation.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {

namespace {

// One collation element: the letter (primary weight), its accent and
// whether it is a capital.
struct Element {
  // Comparable only within one table: the Spanish table spends an extra weight after n, so its
  // letters from o on stand one higher than in the common table.
  std::uint16_t primary = 0;
  std::uint8_t accent = 0;
  std::uint8_t upper = 0;
};

// A character gives one element, or two for a ligature or an expansion.
struct CharElements {
  // How many entries of e are in use. The elements depend on the byte alone, not on its
  // neighbours; CompareShortText relies on this when it cuts a shared beginning off both texts.
  std::uint8_t count = 1;
  bool ignorable_in_word_sort = false;
  std::array<Element, 2> e{};
};

using CollationTable = std::array<CharElements, 256>;

enum class Rules { Common, SpanishModern, GermanPhoneBook };

// Accent marks; the order among them only breaks ties.
enum Accent : std::uint8_t {
  kPlain = 0, kGrave, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla,
  kStroke, kEth, kCaron, kHook, kOrdinal, kLigature, kSuperscript
};

// Punctuation and symbols, lowest first; they sort before digits and letters.
constexpr unsigned char kSymbolOrder[] = {
    0x20, 0xA0, 0xAD, 0x27, 0x2D, 0x96, 0x97, 0x21, 0x22, 0x23, 0x25, 0x26, 0x28, 0x29,
    0x2A, 0x2C, 0x2E, 0x2F, 0x3A, 0x3B, 0x3F, 0x40, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60,
    0x7B, 0x7C, 0x7D, 0x7E, 0xA1, 0xA6, 0xA8, 0xAF, 0xB4, 0xB8, 0xBF, 0x88, 0x98, 0x91,
    0x92, 0x82, 0x93, 0x94, 0x84, 0x8B, 0x9B, 0x95, 0x86, 0x87, 0x89, 0x85, 0x2B, 0x3C,
    0x3D, 0x3E, 0xB1, 0xAB, 0xBB, 0xD7, 0xF7, 0xA2, 0x24, 0xA3, 0xA4, 0xA5, 0x80, 0xA7,
    0xA9, 0xAC, 0xAE, 0xB0, 0xB6, 0xB7, 0xBC, 0xBD, 0xBE, 0x99};

struct Variant {
  unsigned char lower;
  unsigned char upper;  // 0 when the variant has no capital
  Accent accent;
};

struct Letter {
  char base;
  std::initializer_list<Variant> variants;
};

// Weights are handed out in the order of the steps, so moving a step changes the sort order. Later
// steps may overwrite earlier ones, which is how the Spanish and German rules replace entries of
// the common collation.
CollationTable BuildTable(Rules rules) {
  CollationTable t{};
  std::array<bool, 256> done{};
  std::uint16_t weight = 1;
  auto single = [&](unsigned char c, std::uint16_t primary, Accent accent, bool upper) {
    t[c].count = 1;
    t[c].e[0] = Element{primary, accent, static_cast<std::uint8_t>(upper)};
    done[c] = true;
  };
  // The accent goes on the first element only, the case on both. The ae ligature thus ties with
  // "ae" on letters and parts from it at the accent level.
  auto pair = [&](unsigned char c, std::uint16_t first, Accent accent, bool upper,
                  std::uint16_t second) {
    t[c].count = 2;
    t[c].e[0] = Element{first, accent, static_cast<std::uint8_t>(upper)};
    t[c].e[1] = Element{second, kPlain, static_cast<std::uint8_t>(upper)};
    done[c] = true;
  };

  // The null byte takes weight 0, below the counter's first value of 1, and is marked done so that
  // the last loop does not move it behind the letters.
  single(0, 0, kPlain, false);
  // Control characters and unassigned code points sort lowest, in byte order.
  for (int c = 1; c < 256; ++c) {
    const bool control = c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F ||
                         c == 0x90 || c == 0x9D;
    if (control) single(static_cast<unsigned char>(c), weight++, kPlain, false);
  }
  for (unsigned char c : kSymbolOrder) single(c, weight++, kPlain, false);
  t[0x27].ignorable_in_word_sort = true;
  t[0x2D].ignorable_in_word_sort = true;

  std::array<std::uint16_t, 10> digit{};
  for (int d = 0; d < 10; ++d) {
    digit[d] = weight++;
    single(static_cast<unsigned char>('0' + d), digit[d], kPlain, false);
  }
  single(0xB9, digit[1], kSuperscript, false);
  single(0xB2, digit[2], kSuperscript, false);
  single(0xB3, digit[3], kSuperscript, false);

  const Letter letters[] = {
      {'a', {{0xE0, 0xC0, kGrave}, {0xE1, 0xC1, kAcute}, {0xE2, 0xC2, kCircumflex},
             {0xE3, 0xC3, kTilde}, {0xE4, 0xC4, kDiaeresis}, {0xE5, 0xC5, kRing},
             {0xAA, 0, kOrdinal}}},
      {'b', {}},
      {'c', {{0xE7, 0xC7, kCedilla}}},
      {'d', {{0xF0, 0xD0, kEth}}},
      {'e', {{0xE8, 0xC8, kGrave}, {0xE9, 0xC9, kAcute}, {0xEA, 0xCA, kCircumflex},
             {0xEB, 0xCB, kDiaeresis}}},
      {'f', {{0x83, 0, kHook}}},
      {'g', {}}, {'h', {}},
      {'i', {{0xEC, 0xCC, kGrave}, {0xED, 0xCD, kAcute}, {0xEE, 0xCE, kCircumflex},
             {0xEF, 0xCF, kDiaeresis}}},
      {'j', {}}, {'k', {}}, {'l', {}}, {'m', {}},
      {'n', {{0xF1, 0xD1, kTilde}}},
      {'o', {{0xF2, 0xD2, kGrave}, {0xF3, 0xD3, kAcute}, {0xF4, 0xD4, kCircumflex},
             {0xF5, 0xD5, kTilde}, {0xF6, 0xD6, kDiaeresis}, {0xF8, 0xD8, kStroke},
             {0xBA, 0, kOrdinal}}},
      {'p', {}}, {'q', {}}, {'r', {}},
      {'s', {{0x9A, 0x8A, kCaron}}},
      {'t', {}},
      {'u', {{0xF9, 0xD9, kGrave}, {0xFA, 0xDA, kAcute}, {0xFB, 0xDB, kCircumflex},
             {0xFC, 0xDC, kDiaeresis}}},
      {'v', {}}, {'w', {}}, {'x', {}},
      {'y', {{0xFD, 0xDD, kAcute}, {0xFF, 0x9F, kDiaeresis}}},
      {'z', {{0x9E, 0x8E, kCaron}}},
  };
  std::array<std::uint16_t, 26> letter{};
  for (const Letter& l : letters) {
    const std::uint16_t w = weight++;
    letter[l.base - 'a'] = w;
    single(static_cast<unsigned char>(l.base), w, kPlain, false);
    single(static_cast<unsigned char>(l.base - 32), w, kPlain, true);
    for (const Variant& v : l.variants) {
      single(v.lower, w, v.accent, false);
      if (v.upper != 0) single(v.upper, w, v.accent, true);
    }
    if (l.base == 'n' && rules == Rules::SpanishModern) {
      // Drawn between n and o, so "nz" sorts before a text starting with n-tilde, and that before
      // "o". The variant loop has just filed both bytes under n; this overwrites them.
      const std::uint16_t enye = weight++;
      single(0xF1, enye, kPlain, false);
      single(0xD1, enye, kPlain, true);
    }
  }
  const std::uint16_t thorn = weight++;
  single(0xFE, thorn, kPlain, false);
  single(0xDE, thorn, kPlain, true);
  single(0xB5, weight++, kPlain, false);  // micro sign

  // Reads the array filled by the letter loop, so it can be used only after it, and only with a to
  // z in lower case.
  auto L = [&letter](char c) { return letter[c - 'a']; };
  pair(0xE6, L('a'), kLigature, false, L('e'));
  pair(0xC6, L('a'), kLigature, true, L('e'));
  pair(0x9C, L('o'), kLigature, false, L('e'));
  pair(0x8C, L('o'), kLigature, true, L('e'));
  pair(0xDF, L('s'), kLigature, false, L('s'));
  // Replaces the one-element entries of the letter loop. A-umlaut followed by "r" now reads a, e,
  // r and comes before "af"; in the common table it reads a, r and comes after.
  if (rules == Rules::GermanPhoneBook) {
    pair(0xE4, L('a'), kDiaeresis, false, L('e'));
    pair(0xC4, L('a'), kDiaeresis, true, L('e'));
    pair(0xF6, L('o'), kDiaeresis, false, L('e'));
    pair(0xD6, L('o'), kDiaeresis, true, L('e'));
    pair(0xFC, L('u'), kDiaeresis, false, L('e'));
    pair(0xDC, L('u'), kDiaeresis, true, L('e'));
  }
  // Anything left over (none today) sorts after the letters, in byte order.
  for (int c = 0; c < 256; ++c) {
    if (!done[c]) single(static_cast<unsigned char>(c), weight++, kPlain, false);
  }
  return t;
}

// The first call builds all three tables, whichever locale it asks for, and function-level statics
// are initialised once even when threads arrive together.
const CollationTable& TableFor(std::int32_t locale_id) {
  static const CollationTable common = BuildTable(Rules::Common);
  static const CollationTable spanish = BuildTable(Rules::SpanishModern);
  static const CollationTable phone_book = BuildTable(Rules::GermanPhoneBook);
  if (locale_id == kSpanishModernSortLocale) return spanish;
  if (locale_id == kGermanPhoneBookLocale) return phone_book;
  return common;
}

// PrimaryAll reads the same weight as Primary; the second pass differs by the skip flag that its
// caller passes.
enum class Level { Primary, PrimaryAll, Accent, Case };

// Walks the elements of a text, one level at a time.
class ElementWalker {
 public:
  ElementWalker(const CollationTable& table, std::string_view text, Level level, bool skip)
      : table_(table), text_(text), level_(level), skip_ignorable_(skip) {}

  // False at the end of the text; else the weight of the next element.
  bool Next(unsigned& weight) {
    for (;;) {
      if (pos_ >= text_.size()) return false;
      // Where char is signed, a byte above 0x7F would be negative without the cast and index
      // outside the table.
      const CharElements& ce = table_[static_cast<unsigned char>(text_[pos_])];
      if (sub_ == 0 && skip_ignorable_ && ce.ignorable_in_word_sort) {
        ++pos_;
        continue;
      }
      const Element& e = ce.e[sub_];
      // sub_ counts the elements within one byte, and pos_ moves on only after the last, so a
      // ligature takes two calls.
      if (++sub_ >= ce.count) {
        sub_ = 0;
        ++pos_;
      }
      switch (level_) {
        case Level::Primary:
        case Level::PrimaryAll: weight = e.primary; break;
        case Level::Accent: weight = e.accent; break;
        case Level::Case: weight = e.upper; break;
      }
      return true;
    }
  }

 private:
  const CollationTable& table_;
  std::string_view text_;
  Level level_;
  bool skip_ignorable_;
  std::size_t pos_ = 0;
  unsigned sub_ = 0;
};

int CompareLevel(const CollationTable& table, std::string_view a, std::string_view b,
                 Level level, bool skip_ignorable) {
  ElementWalker wa(table, a, level, skip_ignorable);
  ElementWalker wb(table, b, level, skip_ignorable);
  for (;;) {
    unsigned x = 0;
    unsigned y = 0;
    const bool ha = wa.Next(x);
    const bool hb = wb.Next(y);
    // The text that ends first is less, so "ab" comes before "abc". At the accent and case levels
    // both end together, since the letter passes before them found equally many elements.
    if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
    if (x != y) return x < y ? -1 : 1;
  }
}

}  // namespace

int CompareStringA(std::int32_t locale_id, std::uint32_t flags, std::string_view s1,
                   std::string_view s2) noexcept {
  const CollationTable& table = TableFor(locale_id);
  const bool word_sort = (flags & SORT_STRINGSORT) == 0;
  const bool ignore_case = (flags & NORM_IGNORECASE) != 0;
  const bool ignore_accents = (flags & NORM_IGNORENONSPACE) != 0;

  // In a word sort "co-op" and "coop" tie here with the hyphen skipped; the next pass counts it,
  // finds it below "o" and puts "co-op" first.
  int c = CompareLevel(table, s1, s2, Level::Primary, word_sort);
  if (c == 0 && word_sort) c = CompareLevel(table, s1, s2, Level::PrimaryAll, false);
  if (c == 0 && !ignore_accents) c = CompareLevel(table, s1, s2, Level::Accent, false);
  if (c == 0 && !ignore_case) c = CompareLevel(table, s1, s2, Level::Case, false);
  // Texts that differ only in what the flags ignore compare equal, as in a
  // case-insensitive index: keys of one record stay apart by their RecordID
  // suffix, and unique indexes treat such texts as the same key.
  return c + 2;
}

}  // namespace platform
