// Cutting the next statement out of an SQL script: the text up to the next
// ";" outside quotes, brackets and comments, with each parameter marker (a
// colon and a name) replaced by the engine's "?" and, on request, the
// parameter list built from the markers' names. Text inside quoted
// literals, bracketed names and comments is never a marker. Lines and
// columns are counted so that the engine's errors inside one statement can
// be shown at their place in the whole script.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TROVIDAParams;

// SQL is the whole script in the engine's code page; Position is the
// 1-based index of the next character, Line and Column its place. On
// return LastLine and LastColumn hold the place where the statement began
// and Position, Line and Column the place after its ";" and the blanks and
// comments that follow it. With DoCreate the list is cleared and receives
// one parameter per named marker, in order (names in UTF-8).
void ScanStatement(TROVIDAParams* List, const std::string& SQL, std::size_t& Position, std::string& StatementText,
                   bool DoCreate, std::int32_t& LastColumn, std::int32_t& LastLine, std::int32_t& Column,
                   std::int32_t& Line);

}  // namespace rovida
