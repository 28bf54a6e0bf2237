// Quick purchase entry without an invoice (`Tfrmcompraex`): items bought
// from a supplier under a document number are posted one by one, each at
// once: the supplier (made "NAO DEFINIDO - ALTERAR" when unknown), the
// purchase header, the item, the stock (a pack's on its base), the cost
// and price, and the costs of the packs built from it, all in one
// transaction. Deleting an item takes back exactly what its posting added.
#pragma once

#include <memory>
#include <string>

#include "app/core/forms/form.h"

namespace app {

class TPrincipal;
class TNavegacao;

class Tfrmcompraex : public TFormulario {
 public:
  explicit Tfrmcompraex(TPrincipal& Principal);
  ~Tfrmcompraex() override;

  TControle& edtfornecedor;
  TControle& edtdocumento;
  TControle& edtdata;
  TControle& edtref;
  TControle& edtqtde;
  TControle& edtcusto;
  TControle& edtmargem;
  TControle& edtvenda;
  TControle& dbgriditens;
  std::string codigo_produto;

  void FormActivate();
  void edtfornecedorEnter();
  void edtdocumentoEnter();
  void edtrefEnter();
  void edtcustoExit();
  void edtvendaExit();
  void edtmargemExit();
  void btokClick();
  void btapagaitemClick();
  void Mostrar_Ultima_Compra(int Codigo);
  void Atualizar_Totais_Compra(int Numero);
  // The purchase open on the screen, 0 when none.
  int Numero() const noexcept { return FNumero; }

 private:
  void ListarItens();
  void LimparEntrada();
  TPrincipal& FPrincipal;
  int FNumero = 0;
  std::unique_ptr<TNavegacao> FNavegacao;
};

}  // namespace app
