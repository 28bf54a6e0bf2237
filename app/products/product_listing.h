// The stock listing of the product browser (`Tqrlistaestoque`): every
// product `tblprod` lists, in its order, with the cost and sale totals of
// the stock above zero under the same filter, laid out on the band
// report and sent as a PDF job.
#pragma once

#include <string>
#include <utility>

#include "app/products/product_context.h"

namespace fiscal {
struct TRLRelatorio;
}

namespace app {

// The cost and sale totals of the products `tblprod` lists whose stock is
// above zero.
std::pair<double, double> TotaisDoEstoque(TProdutos& produtos);

// The report of the listing.
fiscal::TRLRelatorio RelatorioDoEstoque(TProdutos& produtos);

// Lays the listing out and sends it as a PDF job; the PDF's bytes, empty
// when no printer took it.
std::string ListagemDoEstoque(TProdutos& produtos);

}  // namespace app
