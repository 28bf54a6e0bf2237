// A SQL script cut into its statements: a ";" ends a statement unless it
// stands inside a string, a quoted or bracketed name or a comment. Each
// statement keeps the line and column where its text starts, so that
// messages count positions across the whole script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rovida_tool {

struct TScriptStatement {
  std::string Text;
  std::int32_t Line = 1;
  std::int32_t Column = 1;
};

// Pieces holding only blanks and comments are left out.
std::vector<TScriptStatement> SplitScript(std::string_view Script);

}  // namespace rovida_tool
