#include "app/sale/payment/payment_pickers.h"

#include <cctype>

#include "app/core/base/system_routines.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/lookups/module_parts.h"
#include "engine/client/components/rovida_table.h"

namespace app {

TPickerFormaPagamento::TPickerFormaPagamento(Tdm& Dados, std::string filtro)
    : TPickerTabela(Componente(Dados, "tblforma"),
                    {kFormBuscaForma,
                     "Formas de Pagamento",
                     {{"Atalho", "atalho"}, {"Descrição", "descricao"}, {"Evento", "desc_evento"}},
                     "codigo=-999"},
                    std::move(filtro)) {}

bool TPickerFormaPagamento::Atalho(char Tecla) {
  const int atual = LinhaAtual();
  const std::string letra(1, static_cast<char>(std::toupper(static_cast<unsigned char>(Tecla))));
  if (tabela_.Locate("atalho", platform::TVariant(letra), 0)) return true;
  IrPara(atual);
  Bipe();
  Alerta("Sem associação para este atalho !", 0);
  return false;
}

void TPickerFormaPagamento::Fechar() { LiberaMemoria(); }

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
