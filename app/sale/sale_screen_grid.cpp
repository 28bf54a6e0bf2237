/*
 * Turns keys and commands on the item grid into changes to the sale in progress. The selected
 * row's first column gives the item's number, and that number, not the row index, is what the item
 * editor, the local `vendanfce` table and the sale work with. The grid is not edited directly:
 * after a change `AtualizarTotal` runs and `Mostrar` redraws the controls from the sale.
 */
#include "app/sale/sale_screen.h"

#include <cmath>

#include "app/core/data/data_module.h"
#include "app/core/services/automation_module.h"
#include "app/core/services/script_transaction.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/shop_query.h"
#include "app/sale/sale_in_progress.h"
#include "app/sale/sale_screen_parts.h"

namespace app {

using namespace tela_venda;

// ---------------------------------------------------------------------------
// The item grid.

void Tfrmprinc::dbgridprodKeyDown(int& Key, TShiftState) {
  switch (Key) {
    case vk::Return:
      Key = 0;
      Editar_Item_Venda();
      return;
    case vk::Escape:
      Key = 0;
      SetFocus(edtref);
      return;
    case vk::Delete:
      Key = 0;
      btapagaitemClick();
      return;
    default: return;
  }
}

void Tfrmprinc::dbgridprodKeyPress(TCaractere& Key) {
  // The range 65 to 122 takes in both letter cases and the few signs between them; other keys stay
  // with the grid. An accepted key goes to the code field and to the sale's copy of it, then is
  // zeroed as handled.
  if (!((Key >= U'0' && Key <= U'9') || (Key >= 65 && Key <= 122))) return;
  SetFocus(edtref);
  edtref.Text += TextoDoCaractere(Key);
  Venda.Linha.edtref.texto = edtref.Text;
  Key = 0;
  Mudou();
}

void Tfrmprinc::Editar_Item_Venda() {
  if (dbgridprod.Row < 0 || dbgridprod.Row >= static_cast<int>(dbgridprod.Rows.size())) return;
  const int item = std::stoi(dbgridprod.Rows[static_cast<std::size_t>(dbgridprod.Row)][0]);
  if (Ligacoes.Editar_Item) Ligacoes.Editar_Item(item);
  AtualizarTotal();
  Mostrar();
}

void Tfrmprinc::btapagaitemClick() {
  // The typed line is read into the sale first, because `Mostrar` writes the sale's copy back over
  // the controls.
  Ler();
  ExcluirItemAtual();
  Mostrar();
}

void Tfrmprinc::ExcluirItemAtual() {
  if (dbgridprod.Rows.empty() || dbgridprod.Row < 0)
    return Refusal("Não foi selecionado ítem para excluir !");
  if (!VerificaAcesso(kAcessoExcluirItem))
    return Refusal("Usuário não autorizado a executar a operação !");
  Bipe();
  if (!Alerta("Deseja excluir o ítem da venda ?!", 1)) return;
  const int item = std::stoi(dbgridprod.Rows[static_cast<std::size_t>(dbgridprod.Row)][0]);
  const TPre& pre = Venda.prevenda_geral_sistema;
  // An item that came from the loaded pre-sale is flagged there, not deleted. `PRE_Item` is read
  // before `Excluir_Item_Venda` takes the item out of the sale.
  if (pre.carregada) {
    TConsulta local(Dados().dblocal);
    const std::string pre_item =
        local.Texto({"select PRE_Item from vendanfce where item_na_venda=:item",
                     {{"item", std::int64_t{item}}}});
    TConsulta banco(Dados().dbdados);
    if (!pre_item.empty() &&
        banco.Existe({"select item from pre1 where numero=:numero and item=:item",
                      {{"numero", std::int64_t{pre.numero}},
                       {"item", std::int64_t{std::lround(TextoParaValor(pre_item))}}}})) {
      EmTransacao(Dados().dbdados, [&] {
        banco.Executar({"update pre1 set Status_item=1,Obs='EXCLUSÃO' where item=:item",
                        {{"item", std::int64_t{std::lround(TextoParaValor(pre_item))}}}});
      });
      if (Ligacoes.Atualizar_Totais_Prevenda) Ligacoes.Atualizar_Totais_Prevenda(pre.numero);
    }
  }
  Gravar_log("EXCLUSÃO DE ÍTEM DA TELA DE VENDA");
  Venda.Excluir_Item_Venda(item);
  AtualizarTotal();
}

}  // namespace app
