// The instalment generator of the NF-e editor: an amount split into equal
// instalments with simple interest per day (a month counts 30 days); the
// cent lost to rounding goes to the first instalment.
#pragma once

#include <string>

#include "app/core/base/app_records.h"
#include "platform/date_time.h"

namespace rovida {
class TROVIDATable;
}

namespace app {

struct TPedidoParcelas {
  int quantidade = 1;            // N, at least 1
  int dias_primeira = 0;         // days to the first due date
  int intervalo = 0;             // days between due dates
  int documento = 0;             // the document number of the bank numbers
  std::string forma;             // payment form of every instalment
  double juros_mensal = 0;       // percent a month
  double total = 0;
};

// Fills `tblparcelas` (when given: dup, dup_banco, venc, valor, forma,
// vlnominal; emptied first) and returns the instalments. Due dates count
// from `hoje`. A count below 1 raises EConvertError.
TListaParcelas GeraParcelas(const TPedidoParcelas& pedido, platform::TDateTime hoje,
                            rovida::TROVIDATable* tblparcelas = nullptr);

}  // namespace app
