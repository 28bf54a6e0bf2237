// The one mechanism behind every code table of the fiscal layouts: an
// ordered list of (code text, enumerator) pairs read and written by the
// rules below. Tables are data; each conversion routine is a one-line call.
//
// - Writing: the last pair holding the value gives the text; none gives "".
// - Lenient reading: the last pair whose text equals the input ignoring
//   letter case gives the value and sets the flag; none gives the first
//   pair's value and clears the flag. Never raises.
// - Strict reading: the first pair whose text equals the input exactly;
//   none raises platform::EBalcException (or returns false for Try...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/balc_exception.h"

namespace fiscal {

template <typename E>
struct CodePair {
  std::string_view text;
  E value;
};

// Three lenient tables end with ("", 255): a field that is not informed
// holds an ordinal that is no declared enumerator.
inline constexpr std::uint8_t kOrdinalNaoInformado = 255;

template <typename E>
constexpr E NaoInformado() {
  return static_cast<E>(kOrdinalNaoInformado);
}

// Whole-text comparison folding letter case (ASCII and the accented
// letters of Latin-1 in UTF-8); nothing is trimmed.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

// The strict readers' message: the pattern with its "%s" replaced by text.
std::string FormatValorInvalido(std::string_view pattern, std::string_view text);

template <typename E>
std::string EnumToCodeStr(E value, std::span<const CodePair<E>> table) {
  std::string_view result;
  for (const auto& pair : table) {
    if (pair.value == value) result = pair.text;
  }
  return std::string(result);
}

template <typename E>
E CodeStrToEnum(bool& ok, std::string_view text, std::span<const CodePair<E>> table) {
  ok = false;
  E result{};
  for (const auto& pair : table) {
    if (SameTextIgnoringCase(pair.text, text)) {
      result = pair.value;
      ok = true;
    }
  }
  if (!ok && !table.empty()) result = table.front().value;
  return result;
}

// Leaves value untouched when no pair matches.
template <typename E>
bool TryCodeStrToEnumStrict(std::string_view text, E& value, std::span<const CodePair<E>> table) {
  for (const auto& pair : table) {
    if (pair.text == text) {
      value = pair.value;
      return true;
    }
  }
  return false;
}

template <typename E>
E CodeStrToEnumStrict(std::string_view text, std::span<const CodePair<E>> table,
                      std::string_view message_pattern) {
  E value{};
  if (!TryCodeStrToEnumStrict(text, value, table)) {
    throw platform::EBalcException(FormatValorInvalido(message_pattern, text));
  }
  return value;
}

// Array forms, so that a table declared as a plain array deduces its type.
template <typename E, std::size_t N>
std::string EnumToCodeStr(E value, const CodePair<E> (&table)[N]) {
  return EnumToCodeStr(value, std::span<const CodePair<E>>(table));
}

template <typename E, std::size_t N>
E CodeStrToEnum(bool& ok, std::string_view text, const CodePair<E> (&table)[N]) {
  return CodeStrToEnum(ok, text, std::span<const CodePair<E>>(table));
}

template <typename E, std::size_t N>
bool TryCodeStrToEnumStrict(std::string_view text, E& value, const CodePair<E> (&table)[N]) {
  return TryCodeStrToEnumStrict(text, value, std::span<const CodePair<E>>(table));
}

template <typename E, std::size_t N>
E CodeStrToEnumStrict(std::string_view text, const CodePair<E> (&table)[N],
                      std::string_view message_pattern) {
  return CodeStrToEnumStrict(text, std::span<const CodePair<E>>(table), message_pattern);
}

}  // namespace fiscal
