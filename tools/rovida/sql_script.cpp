/*
 * Cuts a script into statements in one pass, moving only through advance so that line and column
 * keep step with the index. Comments and quoted text are consumed whole, so a ";" inside them
 * never ends a piece.
 */
#include "tools/rovida/sql_script.h"

namespace rovida_tool {

namespace {

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

}  // namespace

std::vector<TScriptStatement> SplitScript(std::string_view Script) {
  std::vector<TScriptStatement> statements;
  std::size_t start = 0;
  std::int32_t start_line = 1, start_column = 1;
  std::int32_t line = 1, column = 1;
  bool content = false;
  auto finish = [&](std::size_t End) {
    if (content) statements.push_back({std::string(Script.substr(start, End - start)), start_line, start_column});
    content = false;
  };
  auto advance = [&](std::size_t& i) {
    // CR LF counts as one break: the CR changes nothing and the LF starts the new line. A lone CR
    // starts one itself.
    if (Script[i] == '\n' || (Script[i] == '\r' && (i + 1 >= Script.size() || Script[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (Script[i] != '\r') {
      ++column;
    }
    ++i;
  };
  for (std::size_t i = 0; i < Script.size();) {
    const char c = Script[i];
    if (c == ';') {
      finish(i);
      advance(i);
      // The next piece begins right after the ";", so leading blanks and comments belong to its
      // text and its position.
      start = i;
      start_line = line;
      start_column = column;
      continue;
    }
    if (c == '-' && i + 1 < Script.size() && Script[i + 1] == '-') {
      while (i < Script.size() && Script[i] != '\n' && Script[i] != '\r') advance(i);
      continue;
    }
    if (c == '/' && i + 1 < Script.size() && Script[i + 1] == '*') {
      advance(i);
      advance(i);
      while (i < Script.size() && !(Script[i] == '*' && i + 1 < Script.size() && Script[i + 1] == '/')) advance(i);
      // An unclosed comment runs to the end of the script.
      if (i < Script.size()) {
        advance(i);
        advance(i);
      }
      continue;
    }
    if (!IsBlank(c)) content = true;
    if (c == '\'' || c == '"' || c == '[') {
      // Quotes double inside strings and quoted names; a bracket closes at
      // its "]". A line break ends an unclosed one, as the parser reads it.
      const char close = c == '[' ? ']' : c;
      advance(i);
      while (i < Script.size() && Script[i] != '\n' && Script[i] != '\r') {
        if (Script[i] == close) {
          advance(i);
          // In 'it''s' the second quote of the pair is skipped and the string goes on.
          if (close != ']' && i < Script.size() && Script[i] == close) {
            advance(i);
            continue;
          }
          break;
        }
        advance(i);
      }
      continue;
    }
    advance(i);
  }
  // The last statement needs no ";".
  finish(Script.size());
  return statements;
}

}  // namespace rovida_tool
