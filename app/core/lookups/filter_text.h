// Values written into the engine's filter texts. Filters take no
// parameters, so a value a user typed goes in as a quoted literal whose
// quotes are doubled: it can never end the literal and add conditions.
#pragma once

#include <string>
#include <string_view>

namespace rovida {
class TROVIDATable;
}

namespace app {

// 'text' with every apostrophe doubled.
std::string LiteralFiltro(std::string_view texto);

// The pattern of the engine's full-text search for typed words: every
// blank becomes "* ", asterisks typed are dropped, the text is trimmed
// and ends in "*".
std::string PadraoBusca(const std::string& digitado);

// Closes the table, sets the filter (an empty one switches filtering off)
// and reopens it.
void ReabreComFiltro(rovida::TROVIDATable& tabela, const std::string& filtro);

}  // namespace app
