// Stock of products through their pack and kit relations. A pack (`prod1`)
// is sold as a number of units of a base product and keeps its stock on
// that product; a kit (`prod2`) takes each of its components out of stock
// when it leaves. The movements are statements added to the script of the
// sale or purchase that moves the stock, so they commit or roll back with
// it; the routines without a script run their own, in one transaction.
#pragma once

#include "app/core/services/script_transaction.h"

namespace rovida {
class TROVIDADatabase;
class TROVIDATable;
}

namespace app {

class TEstoque {
 public:
  // `tblprod`, when given, is closed and opened again after a movement
  // commits, so that it shows the new stock.
  TEstoque(rovida::TROVIDADatabase& dbdados, const TLogOperacoes& log, rovida::TROVIDATable* tblprod = nullptr)
      : dbdados_(dbdados), log_(log), tblprod_(tblprod) {}

  // Direction 0 takes the quantity out, any other puts it in. A pack moves
  // its base product by the pack's units times the quantity; a kit moves
  // its components too.
  void MovimentaEstoque(TScriptTransacao& script, int codigo, int direcao, double qtde);
  void MovimentaEstoque(int codigo, int direcao, double qtde);

  // Mode 0 takes each component's share out, 1 puts it in, any other sets
  // the component's stock to it. A component that is a pack moves itself.
  void MovimentaEstoqueKit(TScriptTransacao& script, int kit, int modo, double qtde);
  void MovimentaEstoqueKit(int kit, int modo, double qtde);

  // Sets the cost of every pack of the base product: the cost times the
  // pack's units when they are more than 1, the cost itself otherwise.
  void AtualizaCustoComposicao(TScriptTransacao& script, int base, double custo);
  void AtualizaCustoComposicao(int base, double custo);

  // True when some pack names the product as its base.
  bool ProdutoEmComposicao(int codigo);

 private:
  rovida::TROVIDADatabase& dbdados_;
  const TLogOperacoes& log_;
  rovida::TROVIDATable* tblprod_;
};

}  // namespace app
