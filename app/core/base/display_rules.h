// The texts grids, labels and reports show for the fields of the data
// modules' tables and queries: number formats, columns derived from the
// row, code-to-label vocabularies and status texts built from flags. A
// rule only makes the text; it never changes a stored value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/base/display_row.h"

namespace app {

// The module whose components the names belong to: the main data module
// or the automation data module (whose in-memory tables reuse some names).
enum class TModuloDados { Tdm, Tdmbalc };

enum class TTipoRegraExibicao { Formato, Derivada, Vocabulario, Situacao };

struct TRegraExibicao {
  TTipoRegraExibicao tipo;
  std::function<std::string(const TLinhaExibida& linha, std::string_view campo)> texto;
};

// The rule of a component's field, or null when the field shows its own
// text.
const TRegraExibicao* RegraExibicao(std::string_view componente, std::string_view campo,
                                    TModuloDados modulo = TModuloDados::Tdm);

// The text a rule gives for the field of the row; none when the field has
// no rule.
std::optional<std::string> TextoExibido(std::string_view componente, std::string_view campo,
                                        const TLinhaExibida& linha, TModuloDados modulo = TModuloDados::Tdm);

}  // namespace app
