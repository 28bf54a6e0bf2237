// The register `Tfrmcadprod` ("Cadastro de Produtos"): creates, changes
// and clones one product of `produtos`, on the current product of the
// shared `tblprod`. Its save checks the product's rules in order (barcode
// and reference free, valid GTIN, scale code, NCM, CEST, scale box,
// description), fills the internal barcode and the default reference,
// writes the row (and, for a clone, the source's tax row) in one
// transaction, and leaves `tblprod` on the saved product.
#pragma once

#include <string>

#include "app/products/product_context.h"

namespace app {

class Tfrmcadprod : public TTelaProduto {
 public:
  explicit Tfrmcadprod(TProdutos& produtos);

  // Set by the opener before the screen shows.
  bool novo = false;
  bool clone = false;
  bool chamada_do_cadastro = false;
  std::string produto_codigo;
  bool temdadostributarios = false;

  void FormActivate() override;

  // The buttons.
  void btsalvarClick();
  void btnovoClick();
  void btclonarClick();
  void btembalagemClick();
  void btdesembalarClick();
  void btdadostribClick();
  void bttribprevistosClick();
  void btprocurarClick();
  void btdescricao_remotaClick();
  void bthistorico_ncmClick();
  void btcestClick();
  void btlinhaClick();
  void btimpressoraClick();
  void cbbalancaClick();

  // Enter in the barcode, NCM and printer fields.
  void edtbarraEnter();
  void edtncmEnter();
  void edtimpressoraEnter();
  // Leaving the cost or the margin field; leaving any other field.
  void RecalcularPeloCusto();
  void RecalcularPeloPreco();

  // The save of "&Salvar" and "&Embalagem"; true when the product was written.
  bool SalvarCadastro();
  // The first rule the shown product breaks, as its message; empty when none.
  std::string VerificarCadastro();
  // Whether another product holds that scale code (deleted ones count).
  bool BalancaOcupada(const std::string& texto);
  // "Produto já cadastrado !!" unless the text is free (the restoration of
  // a deleted product asked for a new one).
  bool VerificaBarraDisponivel(const std::string& texto, const std::string& codigo);

  void FecharPeloUsuario() override { Close(mrCancel); }

 private:
  TControle& C(const char* nome) { return (*this)[nome]; }
  std::string T(const char* nome) { return (*this)[nome].Text; }
  void Limpar();
  void CarregarProduto(bool completo);
  void MostrarEmbalagem();
  void Titulo(bool inclusao);
  bool Recusar(const std::string& mensagem);
  std::string BarraInternaLivre(int& sequencia);
  int ProximoCodigoBarras();
  void TeclasDosCampos();
  void PreencherDoFornecedor(const TCadastro_prod& p, bool descricao_do_fornecedor);
};

}  // namespace app
