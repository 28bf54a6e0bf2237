/*
 * Writes text as SQL literals, halves doubled quotes and drops line breaks, each in a pass over
 * the characters that returns a new string.
 */
#include "engine/core/text/sql_quoting.h"

namespace rovida {

std::string QuoteSQLString(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32) {
      out += "'+#" + std::to_string(code) + "+'";
    } else {
      // The quote is added once here and once below, so it's becomes 'it''s'.
      if (c == '\'') out += '\'';
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string UnquoteString(char quote, std::string_view text) {
  const bool either = quote != '"' && quote != '\'';
  auto is_quote = [&](char c) { return either ? (c == '"' || c == '\'') : c == quote; };
  std::string out(text);
  std::size_t i = out.size();
  while (i > 1) {
    // Going backwards, an erase moves only characters already looked at. Four quotes in a row
    // become two, and three also become two.
    --i;
    if (is_quote(out[i]) && out[i - 1] == out[i]) {
      out.erase(i, 1);
      --i;  // the kept quote of the pair is not paired again

    }
  }
  return out;
}

std::string RemoveLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

}  // namespace rovida
