// What the sale screen asks of screens and routines built elsewhere (the
// finish, payment, tabs, pre-sales and orders, customer accounts, the
// checkout scale, the price, item and help dialogs). Each is empty until
// the work that provides it sets it, and an empty one does nothing (the
// result its comment gives). The screen's command buttons are controls
// whose click that work sets.
#pragma once

#include <functional>
#include <string>

#include "app/core/base/app_records.h"

namespace app {

struct TLigacoesVenda {
  // Finishes the sale by the movement type chosen for it.
  std::function<void(int Opcao)> Finalizar_Venda;
  // Records the sale on the store-credit account of the sale's customer.
  std::function<void()> Finalizar_Venda_Convenio;

  // Tabs, pre-sales, orders and quotes.
  std::function<void(const std::string& Numero)> Carregar_Comanda;
  std::function<void(const TComanda& Comanda)> Gravar_Comanda;
  // Empty: the loaded tab is forgotten (the sale's record of it reset).
  std::function<void()> Limpar_Comanda_Carregada;
  std::function<void(const std::string& Numero)> Carregar_Prevenda;
  std::function<void(const std::string& Numero, bool Editar)> Carregar_Pedido;
  std::function<void(const std::string& Numero)> Carregar_Orcamento;
  // The header totals of the pre-sale `pre` stands on.
  std::function<void(int Numero)> Atualizar_Totais_Prevenda;

  // Customer accounts: the statement of a customer (`Tfrmconvenio`) and
  // the receipt of an open title by its document.
  std::function<void(int Cliente)> Ficha_Financeira;
  std::function<void(const std::string& Documento)> Receber_Titulo_Documento;

  // The weighing dialog: the weight read, 0 when none.
  std::function<double()> Obter_Peso_Pesagem;
  // The price dialog `Tfrmprecoprod` over the product the product table
  // stands on; it leaves the typed price in the main form's
  // `preco_digitado`.
  std::function<void()> Preco_Produto;
  // The product search (`btbuscaprod`) on a filter, empty for none.
  std::function<void(const std::string& Filtro)> Buscar_Produto;
  // The item editor `Tfrmedtitemvenda` on the grid's current item.
  std::function<void(int Item_na_venda)> Editar_Item;
  // The help screen `Tfrmajuda`.
  std::function<void()> Ajuda;
  // The contingency notice after a finish.
  std::function<void()> Verificar_NFCe_Contingencia;
  // The program's shutdown once the operator confirmed it.
  std::function<void()> Encerrar;
};

}  // namespace app
