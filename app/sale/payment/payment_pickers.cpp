/*
 * Configures two pickers, mostly through what they pass to their base classes: form name, columns
 * and filter.
 */
#include "app/sale/payment/payment_pickers.h"

#include "app/core/base/system_routines.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/module_parts.h"
#include "engine/client/components/rovida_table.h"

namespace app {

TPickerFormaPagamento::TPickerFormaPagamento(Tdm& Dados, std::string filtro)
    : TPickerFormas(Dados, std::move(filtro)) {
  // Runs after the base constructor, so these columns replace whatever it set.
  definicao_.form = kFormBuscaForma;
  definicao_.colunas = {
      {"Atalho", "atalho"}, {"Descrição", "descricao"}, {"Evento", "desc_evento"}};
}

// This `tblpgto` is the plan table of the data module, not the automation module's payment list of
// the same name.
TPickerPlanos::TPickerPlanos(Tdm& Dados)
    : TPickerTabela(Componente(Dados, "tblpgto"),
                    {kFormBuscaPgto,
                     "Seleção de parcelamento",
                     {{"Código", "codigo"},
                      {"Descrição", "descricao"},
                      {"Parcelas", "parcelas"},
                      {"Juro %", "juro"}},
                     "codigo=-999999"},
                    "tipo=0 or tipo=null") {}

void TPickerPlanos::Fechar() { LiberaMemoria(); }

}  // namespace app
