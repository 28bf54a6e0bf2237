// Literal quoting for generated SQL and un-doubling of quotes for parsers.
#pragma once

#include <string>
#include <string_view>

namespace rovida {

// The text as an SQL literal in single quotes: quotes doubled, characters
// below 32 written by code outside the literal ('x'+#10+'y').
std::string QuoteSQLString(std::string_view text);

// Every pair of adjacent quote characters becomes one, scanning from the
// end; with a quote that is neither '"' nor '\'' pairs of both kinds are
// reduced. Enclosing quotes stay.
std::string UnquoteString(char quote, std::string_view text);

// The text without carriage returns and line feeds.
std::string RemoveLineBreaks(std::string_view text);

}  // namespace rovida
