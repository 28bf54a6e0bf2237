/*
 * Builds the quoted values and search patterns that go into filter texts, and reopens tables under
 * them.
 */
#include "app/core/lookups/filter_text.h"

#include "engine/client/components/rovida_table.h"

namespace app {

// For example, D'Avila becomes 'D''Avila'.
std::string LiteralFiltro(std::string_view texto) {
  std::string literal = "'";
  for (const char c : texto) {
    literal += c;
    if (c == '\'') literal += c;
  }
  literal += '\'';
  return literal;
}

// For example, " ana sil" becomes "ana* sil*"; blanks or asterisks alone give "*".
std::string PadraoBusca(const std::string& digitado) {
  std::string texto;
  for (const char c : digitado)
    if (c != '*') texto += c;
  const auto inicio = texto.find_first_not_of(' ');
  if (inicio == std::string::npos) return "*";
  texto = texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
  std::string padrao;
  for (const char c : texto) padrao += c == ' ' ? std::string("* ") : std::string(1, c);
  if (padrao.back() != '*') padrao += '*';
  return padrao;
}

void ReabreComFiltro(rovida::TROVIDATable& tabela, const std::string& filtro) {
  // Closing first makes the new filter apply from the reopening on.
  tabela.Close();
  tabela.SetFilterText(filtro);
  tabela.SetFiltered(!filtro.empty());
  tabela.Open();
}

}  // namespace app
