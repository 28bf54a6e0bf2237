// The sale in progress of the counter-sale screen: the item being entered
// and its look-up, the rows of the local tables `vendanfce` (items),
// `vendanfce1` (payment lines), `vendanfce2` (complements), `vendanfce3`
// (kit components) and `vendanfce5` (promotions), the totals and the
// service fee, and the resets of the entry line and of the sale. The
// screen's controller shows the entry line (`Linha`) as its controls and
// calls these operations from the code field's keys. Qt-free.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/base/app_records.h"

namespace rovida {
class TROVIDATable;
class TROVIDAQuery;
}  // namespace rovida

namespace app {

class Tdm;
class TPrincipal;
struct TConfigVenda;

// Font colours of the entry line: navy normally, red for warnings.
enum class TCorFonte { Marinho, Vermelho };

// One control of the entry line as the screen shows it. Tamanho 0 keeps
// the control's own font size.
struct TControleLinha {
  std::string texto;
  TCorFonte cor = TCorFonte::Marinho;
  int tamanho = 0;
};

// The entry line of the sale screen and the labels under the total.
struct TLinhaEntrada {
  TControleLinha edtref;               // the code field
  TControleLinha edtqtde{"1,000"};     // quantity of the next item
  TControleLinha edtsubtotal{"0,00"};  // value typed with "/"
  TControleLinha edttotal{"0,00"};     // total of the sale, money
  TControleLinha status{"Produto"};    // "Produto", "Consultar ítem", "Digitar..."
  TControleLinha lbqtde{"Qtde."};      // "Qtde." ("Qtde" after a reset of the captions)
  TControleLinha lbsubtotal{"Subtotal R$", TCorFonte::Marinho, 26};
  TControleLinha aviso{"* * *"};       // notices about the next item
  TControleLinha status_cliente;       // the customer of the sale
  TControleLinha lbtotalqtde{"0,00"};  // sum of the quantities
  std::string lbtaxa_servicos;         // the fee line under the total
  std::string lbtaxa_servicos_touch;   // the fee line of the touch items dialog
  bool pncomplemento_visivel = false;  // the complement panel
};

// What the sale asks of screens and services built elsewhere. Each is
// empty until the work that provides it sets it; an empty one does nothing
// (the result given in its comment).
struct TServicosVenda {
  // Registers an unregistered barcode from the product look-up service and
  // leaves the product table on it; false (nothing registered) when empty.
  std::function<bool(const std::string& barra)> Cadastrar_Produto_Servico;
  // Reverses a card payment made through the TEF API; false when empty
  // (a payment that cannot be reversed keeps the sale).
  std::function<bool(const std::string& nsu, const std::string& cAut, const std::string& rede,
                     double valor)>
      SA_Cancelar_tef_paygo;
  // Refunds a PIX payment by its end-to-end id; false when empty.
  std::function<bool(const std::string& e2e)> SA_Cancelar_pix;
  // Switches the checkout scale off and stops its timer.
  std::function<void()> Desligar_Balanca;
  // The moment promotions are tested against; the clock when empty.
  std::function<TDateTime()> Agora;
};

class TVendaEmAndamento {
 public:
  explicit TVendaEmAndamento(TPrincipal& Principal);
  ~TVendaEmAndamento();
  TVendaEmAndamento(const TVendaEmAndamento&) = delete;
  TVendaEmAndamento& operator=(const TVendaEmAndamento&) = delete;

  // The main form's logic: customer, typed price, movement type, log-in,
  // kit mode, service fee switch, seller.
  TPrincipal& Principal;

  // The item being entered.
  TItem_Venda_NFCe Venda_Produto;
  // Charges to add to the sale, typed with "+".
  double encargos_da_venda = 0;
  // Price-check mode: a product found is shown, not sold.
  bool Terminal_Consultar_item = false;
  // Delivery fee and the delivery address of the sale.
  double Terminal_Vl_Frete = 0;
  int Venda_Endereco_entrega = 0;
  // The tab and the pre-sale loaded into the sale, the order, and the tabs
  // joined into it.
  TComanda comanda_geral_sistema;
  TPre prevenda_geral_sistema;
  TPedido pedido_geral_sistema;
  std::vector<TComanda> lista_de_comandas;
  // The note lines of the sale.
  std::string obs_linha_1;
  std::string obs_linha_2;
  std::string obs_linha_3;
  std::string obs_linha_4;
  // The complement chosen for the entry line.
  TComplemento complemento_item;
  // The checkout scale's timer is running.
  bool Balanca_Ligada = false;
  // The entry line as the screen shows it.
  TLinhaEntrada Linha;
  TServicosVenda Servicos;

  // Item entry.
  // Fills Venda_Produto for the product with that code; a price above
  // zero replaces the registered one unless the unit price is fixed.
  // False, with codigo 0 and the alert "Produto não cadastrado !", when
  // there is no such product.
  bool Consultar_Produto_Venda(const std::string& Codigo, double Preco);
  // Adds Venda_Produto to the sale (its kit's components in kit mode);
  // refuses below the minimum price.
  void Vender_Item();
  // One item row per component of the kit.
  void Inserir_Item_Venda(const std::string& Kit, double Qtde);
  // Shows Venda_Produto in the price-check screen.
  void Consultar_Preco_Item();
  // The product table (unfiltered) on the code as a barcode, else as a
  // reference; true when found.
  bool Localizar_Produto_Barra(const std::string& Codigo);
  // The product table (unfiltered) on the product with that code.
  bool Localizar_Produto(const std::string& Codigo);
  // Registers an unregistered barcode through the product look-up service
  // and leaves the product table on it; false when nothing was registered.
  bool Cadastrar_Produto_Servico(const std::string& Barra);
  // Deletes the item with that number and everything hanging off it
  // (complements, kit components, promotion); the other items keep theirs.
  void Excluir_Item_Venda(int Item_na_venda);

  // Promotions.
  // Records the promotion in force for the item (0: the current row).
  void Aplicar_Promocao_Item(int Item_na_venda);
  void Recalcular_Promocoes_Atacado();

  // Totals (where: 0 the main screen, 1 the touch items dialog).
  double Atualizar_Totais_Venda(int Onde = 0);
  double Valor_Taxa_Servico();
  double Total_Bruto_Venda();
  double Total_Descontos_Venda();
  std::string Total_Quantidade_Venda();
  double Total_Pagamentos_Venda();
  double Total_Acrescimos_Pagamentos();
  bool Venda_Tem_Convenio();
  bool Pagamentos_Tem_Convenio();
  // The movement-type label of the main screen.
  void Atualizar_Tipo_Venda();
  // The movement-type dialog, then the label.
  void Escolher_Tipo_Movimento();
  // The service fee on or off by hand, and the total refreshed.
  void Alternar_Taxa_Servico();

  // Resets.
  void Limpar_Linha_Entrada();
  void Preparar_Proximo_Item();
  void Limpar_Venda();
  // False when a card or PIX payment could not be reversed: the sale stays.
  bool Reiniciar_Venda();

  // edttotal := the sale total as money.
  void Atualizar_Total_Tela();
  // Reads the sale's settings again (after the settings screen saved them)
  // and lets go of the statements it keeps prepared (before table upkeep).
  void Recarregar_Configuracoes();

 private:
  struct TEstado;
  Tdm& Dados();
  TEstado& Estado();
  const TConfigVenda& Config();
  // The number of the next item: the last item's plus one.
  int Proximo_Item();
  // The screen's item and complement tables show the new rows.
  void Reabrir_Itens();
  void Limpar_Tabelas_Venda();
  void Padroes_Nova_Venda();
  void Limpar_Cliente();
  // The NCM's approximate-tax rate (federal + state + municipal).
  double Aliquota_NCM(const std::string& Ncm);

  std::unique_ptr<TEstado> FEstado;
};

// The display text of a movement type; a home delivery shows its fee.
std::string Descricao_Tipo_Movimento(int Tipo, double Frete);

}  // namespace app
