// Tfrmprinc as the counter-sale screen: the entry line (the code field
// `edtref` and its neighbours), the item grid `dbgridprod` and the
// command buttons, over the main form's start-up logic (TPrincipal) and
// the sale in progress (TVendaEmAndamento). The code field routes what is
// typed or scanned: products, scale labels, tab, pre-sale, order, quote,
// customer and title cards, operator keys and the function keys. Qt-free:
// the view in app/views/sale draws the controls, the scenario runner
// drives them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/forms/form.h"
#include "app/sale/sale_screen_links.h"

namespace app {

class Tdm;
class TPrincipal;
class TVendaEmAndamento;
class TBuscasProduto;

class Tfrmprinc : public TFormulario {
 public:
  Tfrmprinc(TPrincipal& Principal, TVendaEmAndamento& Venda);
  ~Tfrmprinc() override;

  TPrincipal& Principal;
  TVendaEmAndamento& Venda;
  TLigacoesVenda Ligacoes;

  // The entry line.
  TControle& edtref;
  TControle& edtqtde;
  TControle& edtsubtotal;
  TControle& edttotal;
  TControle& status;
  TControle& lbqtde;
  TControle& lbsubtotal;
  TControle& aviso;
  TControle& status_cliente;
  TControle& lbtotalqtde;
  // The items of the sale: item, code, description, quantity, unit price,
  // total; the first column is the item's number in the sale.
  TControle& dbgridprod;
  TControle& btapagaitem;

  // The code field's and its neighbours' handlers.
  void edtrefKeyPress(TCaractere& Key);
  void edtrefKeyDown(int& Key, TShiftState Shift);
  void edtqtdeEnter();
  void edtqtdeKeyPress(TCaractere& Key);
  // The grid's.
  void dbgridprodKeyDown(int& Key, TShiftState Shift);
  void dbgridprodKeyPress(TCaractere& Key);
  void dbgridprodDblClick() { Editar_Item_Venda(); }
  void btapagaitemClick();
  void Editar_Item_Venda();

  // The controls show the sale in progress (entry line, labels, grid).
  void Mostrar();
  // Esc in the code field: the question, then the program's shutdown.
  void FecharPeloUsuario() override;
  // The customer search of the sale (F2, the phone keys, a store-credit
  // finish without a customer); Modo is its ordering.
  void SelecionaClienteVenda(const std::string& Filtro, int Modo);

 private:
  struct TConfig;
  Tdm& Dados();
  // The entry line as typed, into the sale in progress.
  void Ler();
  TConfig Config();

  void ResetarLegendas();
  bool OperadorNumerico(char32_t Key, const std::string& Texto);
  void Encargos(const std::string& Texto);
  void ClientePorTelefone(const std::string& Texto);
  bool TeclaDeAtalho(TCaractere& Key);
  void Enter();
  void TeclaDoCodigo(TCaractere& Key);
  void TeclaEspecialDoCodigo(int& Key, TShiftState Shift);
  void ExcluirItemAtual();
  bool PodeFinalizar();
  void FinalizarPorEnter();
  void FinalizarVenda();
  void FinalizarF5();
  void CorpoF5();
  // Runs the steps with the code field disabled and the finish marked as
  // running, both undone however the steps end.
  void Executando(const std::function<void()>& Passos);
  void ComCodigoDesabilitado(const std::function<void()>& Passos);
  bool VendaTemItens();
  void AtualizarTotal();
  void ProximoItem();

  void CartaoCliente(const std::string& Codigo);
  void CartaoComanda(const std::string& Codigo);
  void CartaoPre(const std::string& Codigo, bool Pedido);
  void Orcamento(const std::string& Codigo);
  void EtiquetaBalanca(const std::string& Codigo);
  void ProdutoTreze(const std::string& Codigo);
  void ProdutoTexto(const std::string& Texto);
  void Identificador(const std::string& Texto, bool Pedido);
  void CarregarPre(int Numero, bool Pedido);

  bool BalancaAguardando();
  void AvisoEstoque();
  bool PrecoMaximoPermitido();
  double PrecoProduto();
  void DialogoPreco(const std::string& Codigo, bool ChecarPrecoMaximo, const char* Recusa);
  void VenderOuConsultar(bool ChecarPrecoMaximo, const char* Recusa);
  bool VenderPorDescricao(const std::string& Texto, bool AvisarEstoque);
  void NaoCadastrado();
  void OfertaProdutoLivre(int Livre);

  std::unique_ptr<TBuscasProduto> FProdutos;
};

}  // namespace app
