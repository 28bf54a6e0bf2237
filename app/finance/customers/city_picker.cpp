/*
 * Finds a municipality while the operator types. Typing and Backspace both go through DefineBusca,
 * which first tries to move the cursor and narrows the table only when that fails. Escolhida then
 * reads whatever row is current.
 */
#include "app/finance/customers/city_picker.h"

#include <cctype>

#include "app/core/base/system_routines.h"
#include "app/core/data/data_module.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/lookups/module_parts.h"
#include "app/finance/customers/customer_rules.h"

namespace app {

TPickerCidades::TPickerCidades(Tdm& dm, std::string filtro)
    : TPickerTabela(Componente(dm, "tblcidades"),
                    {kFormBuscaCidades,
                     "Pesquisa municípios",
                     {{"Código", "id"}, {"Cidade", "cidade"}, {"UF", "uf"}},
                     "id='xxxxxx'"},
                    std::move(filtro)) {}

void TPickerCidades::Ativar() {
  // The table is closed while filter and index change, then opened and put on its first row. An
  // empty filter is switched off.
  tabela_.Close();
  tabela_.SetFilterText(filtro_);
  tabela_.SetFiltered(!filtro_.empty());
  tabela_.SetIndexName("cidade");
  tabela_.Open();
  tabela_.First();
}

void TPickerCidades::Fechar() { LiberaMemoria(); }

void TPickerCidades::Digita(char Tecla) {
  // The unsigned cast matters: isalpha is undefined for negative values.
  const unsigned char c = static_cast<unsigned char>(Tecla);
  if (!std::isalpha(c) && c != ' ') return;
  DefineBusca(FBusca + static_cast<char>(std::toupper(c)));
}

void TPickerCidades::Apaga() {
  if (FBusca.empty()) return;
  DefineBusca(FBusca.substr(0, FBusca.size() - 1));
}

void TPickerCidades::DefineBusca(const std::string& Texto) {
  FBusca = Texto;
  if (FBusca.empty()) {
    // The opener's filter goes too.
    ReabreComFiltro(tabela_, "");
    return;
  }
  if (tabela_.Locate("cidade", platform::TVariant(FBusca), platform::loPartialKey)) return;
  // No name begins with the text. Quotes are doubled so that one in the text does not end the
  // filter's string.
  ReabreComFiltro(tabela_, "textsearch('" + DobraAspas(FBusca) + "' in cidade)");
}

TCidadeEscolhida TPickerCidades::Escolhida() const {
  // A closed or empty table has no row to read.
  if (!tabela_.Active() || tabela_.IsEmpty()) return {};
  const auto texto = [&](const char* campo) {
    auto* f = tabela_.FindField(campo);
    return f == nullptr || f->IsNull() ? std::string() : f->AsString();
  };
  return {texto("id"), texto("cidade"), texto("uf")};
}

}  // namespace app
