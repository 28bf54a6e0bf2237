// Production tickets: one per production printer concerned, listing only
// the items assigned to it, for a recorded sale, an order or a kitchen
// order of a tab. An item whose printer has no row in this workstation's
// `impressoes` gets no ticket, and the operation log names the printer.
// A document that is not found, or without items assigned to a printer,
// gives an empty list.
#pragma once

#include <optional>
#include <string>

#include "app/core/base/app_records.h"

namespace app {

// The row of `impressoes` (local database) of a printer code.
struct TImpressoraLocal {
  std::string codigo, descricao, nome_da_impressora_local, tiipo_de_impressora, modelo_custom;
};
std::optional<TImpressoraLocal> Localizar_Impressora_Local(long long codigo);

TLista_Guia_Producao Montar_Guia_Producao_Venda(long long numero, const TLogin& operador);
TLista_Guia_Producao Montar_Guia_Producao_Pedido(long long numero, const TLogin& operador);
TLista_Guia_Producao Montar_Guia_Producao_Comanda(long long numero, long long pedido);

// Prints every ticket that has lines on its printer; true when the
// spooler took every one (the operator was told of each it did not).
bool Imprimir_Guias_Producao(const TLista_Guia_Producao& lista);

// A quantity right-aligned in `largura` characters, never cut: a longer
// number takes the room it needs.
std::string QtdeCampo(const std::string& quantidade, int largura);

}  // namespace app
