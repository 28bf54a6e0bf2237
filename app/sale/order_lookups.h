// The tab and quote look-ups of the code field, over the shared table
// `pre`. Each gives the row's `numero` as text, empty when none.
#pragma once

#include <string>

namespace app {

class Tdm;

// The open tab (`tipo_movimento` 2, `status` true) whose `id1`, else whose
// `id2`, equals the code.
std::string Localizar_Comanda_Aberta(Tdm& dm, const std::string& Codigo);
// The row whose `id1` equals the code, of any kind and state.
std::string Localizar_Orcamento(Tdm& dm, const std::string& Codigo);

// A row of `pre` found by one of its identifiers among the open rows of a
// movement type (1 pre-sale, 3 order): its number, 0 when none.
int Localizar_Pre_Aberta(Tdm& dm, int TipoMovimento, const std::string& Coluna,
                         const std::string& Codigo);

}  // namespace app
