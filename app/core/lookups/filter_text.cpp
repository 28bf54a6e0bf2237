#include "app/core/lookups/filter_text.h"

#include "engine/client/components/rovida_table.h"

namespace app {

std::string LiteralFiltro(std::string_view texto) {
  std::string literal = "'";
  for (const char c : texto) {
    literal += c;
    if (c == '\'') literal += c;
  }
  literal += '\'';
  return literal;
}

void ReabreComFiltro(rovida::TROVIDATable& tabela, const std::string& filtro) {
  tabela.Close();
  tabela.SetFilterText(filtro);
  tabela.SetFiltered(!filtro.empty());
  tabela.Open();
}

}  // namespace app
