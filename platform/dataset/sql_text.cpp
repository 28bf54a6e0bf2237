/*
 * Reads a table name or a sort order from SQL by splitting the text into tokens and looking for
 * keywords, without a full parse. Tokens drops comments and reduces string literals to a mark, so
 * their contents cannot pass for keywords. Both searches accept their keyword only at parenthesis
 * depth 0, which skips subqueries. Where the text does not fit the simple form they expect, they
 * give an empty name or a null index.
 */
#include "platform/dataset/sql_text.h"

#include <cctype>
#include <vector>

namespace platform {

namespace {

// Name is true for bare words, numbers and quoted names, and false for punctuation and literals.
// An opening parenthesis carries the depth inside it, a closing one the depth outside.
struct TToken {
  std::string Text;  // names without their quotes or brackets
  bool Name = false;
  int Depth = 0;  // parentheses around it
};

// Words, names and single punctuation characters of the text outside
// string literals and comments.
std::vector<TToken> Tokens(std::string_view SQL) {
  std::vector<TToken> tokens;
  int depth = 0;
  for (std::size_t i = 0; i < SQL.size();) {
    const char c = SQL[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < SQL.size() && SQL[i + 1] == '-') {
      while (i < SQL.size() && SQL[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < SQL.size() && SQL[i + 1] == '*') {
      const std::size_t end = SQL.find("*/", i + 2);
      // A comment left open runs to the end of the text.
      i = end == std::string_view::npos ? SQL.size() : end + 2;
    } else if (c == '\'') {
      // A doubled quote stands for one and does not close the literal.
      for (++i; i < SQL.size(); ++i) {
        if (SQL[i] != '\'') continue;
        if (i + 1 < SQL.size() && SQL[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
      ++i;
      // The literal leaves a token that is not a name, so a literal in ORDER BY makes
      // GetIndexForOrderBy give up.
      tokens.push_back({"'", false, depth});
    } else if (c == '"' || c == '[') {
      const char close = c == '"' ? '"' : ']';
      const std::size_t end = SQL.find(close, i + 1);
      // An unclosed quote or bracket takes the rest of the text as the name.
      const std::size_t stop = end == std::string_view::npos ? SQL.size() : end;
      tokens.push_back({std::string(SQL.substr(i + 1, stop - i - 1)), true, depth});
      i = stop + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 128) {
      const std::size_t start = i;
      // Dots stay inside the word, so a qualified name such as o.City is one token. Bytes from 128
      // up count as letters, which keeps UTF-8 names whole.
      while (i < SQL.size() && (std::isalnum(static_cast<unsigned char>(SQL[i])) || SQL[i] == '_' ||
                                SQL[i] == '.' || static_cast<unsigned char>(SQL[i]) >= 128))
        ++i;
      tokens.push_back({std::string(SQL.substr(start, i - start)), true, depth});
    } else {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      tokens.push_back({std::string(1, c), false, depth});
      ++i;
    }
  }
  return tokens;
}

// Ignores case by raising the token's letters, so Word must be given in upper case.
bool IsWord(const TToken& Token, std::string_view Word) {
  if (!Token.Name || Token.Text.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Token.Text[i])) != Word[i]) return false;
  return true;
}

// After a table reference the clause goes on with one of these.
bool EndsFromClause(const TToken& Token) {
  // Stopping at these words keeps the commas of a later ORDER BY or GROUP BY list from being taken
  // for a second table.
  for (std::string_view word : {"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "EXCEPT", "TOP"})
    if (IsWord(Token, word)) return true;
  return Token.Text == ";";
}

}  // namespace

std::string GetTableNameFromSQL(std::string_view SQL) {
  const std::vector<TToken> tokens = Tokens(SQL);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Depth != 0 || !IsWord(tokens[i], "FROM")) continue;
    // FROM followed by a parenthesis reads a subquery, which has no table name to give.
    if (i + 1 >= tokens.size() || !tokens[i + 1].Name) return {};
    // An alias may follow; a comma or a join names a second table.
    for (std::size_t k = i + 2; k < tokens.size() && !EndsFromClause(tokens[k]); ++k)
      if (tokens[k].Text == "," || IsWord(tokens[k], "JOIN")) return {};
    return tokens[i + 1].Text;
  }
  return {};
}

std::unique_ptr<TIndexDef> GetIndexForOrderBy(std::string_view SQL) {
  const std::vector<TToken> tokens = Tokens(SQL);
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    // The depth test passes over the ORDER BY inside a window function's OVER (...).
    if (tokens[i].Depth != 0 || !IsWord(tokens[i], "ORDER") || !IsWord(tokens[i + 1], "BY")) continue;
    std::string fields, descending;
    // Each round reads one item: a name, an optional direction, then a comma or the end. "o.City,
    // Name DESC" gives the fields "City;Name" and the descending fields "Name".
    for (std::size_t k = i + 2; k < tokens.size() && tokens[k].Text != ";";) {
      if (!tokens[k].Name) return nullptr;
      std::string name = tokens[k].Text;
      if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
      // Turns down column positions such as ORDER BY 2.
      if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return nullptr;
      ++k;
      bool desc = false;
      if (k < tokens.size() && (IsWord(tokens[k], "DESC") || IsWord(tokens[k], "DESCENDING"))) {
        desc = true;
        ++k;
      } else if (k < tokens.size() && (IsWord(tokens[k], "ASC") || IsWord(tokens[k], "ASCENDING"))) {
        ++k;
      }
      fields += (fields.empty() ? "" : ";") + name;
      if (desc) descending += (descending.empty() ? "" : ";") + name;
      if (k < tokens.size() && tokens[k].Text == ",") {
        ++k;
      } else if (k < tokens.size() && tokens[k].Text != ";") {
        // Anything else after the item means an expression: in Lower(Name) the parenthesis after
        // Lower ends up here.
        return nullptr;
      }
    }
    if (fields.empty()) return nullptr;
    auto index = std::make_unique<TIndexDef>();
    index->SetFields(fields);
    index->SetDescFields(descending);
    // Set as soon as one column is descending; the descending fields tell which.
    if (!descending.empty()) index->SetOptions(ixDescending);
    return index;
  }
  return nullptr;
}

}  // namespace platform
