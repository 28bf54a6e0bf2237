// The payment lines of the sale in progress (`vendanfce1`) as the
// recording reads them and writes them back after an authorisation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"

namespace app {

class Tdm;

struct TLinhaPagamento {
  std::string forma, dup;
  platform::TDateTime venc = 0;  // 0: none
  double valor = 0, valor_pgto_nfe = 0, liquido = 0, acrescimo_p = 0, acrescimo_v = 0;
  std::optional<int> evento, tpIntegra, indPag, tBand;
  std::string CNPJ, NSU, rede, Nome_do_Produto, cAut, E2E;
};

std::vector<TLinhaPagamento> Ler_Linhas_Pagamento(Tdm& Dados);
// Replaces every line of the sale in progress with these, in one
// transaction of the local database.
void Gravar_Linhas_Pagamento(Tdm& Dados, const std::vector<TLinhaPagamento>& Linhas);

// The payment list of the automation module (`tblpgto`) emptied and
// filled with these lines (when the module has the list).
void Preencher_Lista_Pagamentos(const std::vector<TPgto>& Pagamentos);

}  // namespace app
