/*
 * Lets the user change the quantity, unit price and discount percentage of one line of the current
 * sale. Activating the form loads the line from the local vendanfce table by its item number, and
 * saving writes the three figures back together with the discount, net and total columns derived
 * from them. The access right for prices decides whether more than the quantity can be edited.
 * Closing with mrOk tells the caller that the line was changed.
 */
#include "app/stock/item_edit.h"

#include <cstdint>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_module.h"
#include "app/core/dialogs/message_dialogs.h"
#include "app/core/startup/access_rights.h"
#include "app/core/startup/shop_query.h"
#include "app/products/product_context.h"
#include "app/products/product_keys.h"
#include "engine/client/components/rovida_query.h"
#include "platform/rounding.h"

namespace app {

namespace {

// Figures, the comma and backspace; a point becomes a comma.
void SoNumero(TControle& Campo) {
  // The point is turned into a comma before the filter runs, or it would be dropped. Setting Key
  // to 0 discards the character.
  Campo.OnKeyPress = [](TCaractere& Key) {
    if (Key == U'.') Key = U',';
    if (!((Key >= U'0' && Key <= U'9') || Key == U',' || Key == U'\b')) Key = 0;
  };
}

}  // namespace

Tfrmedtitemvenda::Tfrmedtitemvenda(Tdm& Dados, int Item_na_venda)
    : TFormulario("Tfrmedtitemvenda", "Edição de ítem da compra"),
      edtqtde(Adicionar("edtqtde", TTipoControle::Edit)),
      edtcusto(Adicionar("edtcusto", TTipoControle::Edit)),
      edtdesconto(Adicionar("edtdesconto", TTipoControle::Edit)),
      FDados(Dados),
      FItem(Item_na_venda) {
  // The barcode, description and unit only identify the item, so they are disabled and stay out of
  // the Enter navigation.
  for (const auto& [nome, rotulo] :
       {std::pair{"edtbarra", "Cód.Barras"}, std::pair{"edtdescricao", "Descrição"},
        std::pair{"edtun", "UN"}}) {
    TControle& c = Adicionar(nome, TTipoControle::Edit);
    c.Hint = rotulo;
    c.Enabled = false;
  }
  edtqtde.Hint = "Quantidade";
  edtcusto.Hint = "Valor R$";
  edtdesconto.Hint = "Desconto %";
  for (TControle* c : {&edtqtde, &edtcusto, &edtdesconto}) {
    SoNumero(*c);
    c->OnExit = [this] { Reformatar(); };
  }
  Adicionar("btsalvar", TTipoControle::Button).Text = "&Salvar";
  (*this)["btsalvar"].OnClick = [this] { btsalvarClick(); };
  Adicionar("btcancelar", TTipoControle::Button).Text = "ESC - Cancelar";
  (*this)["btcancelar"].OnClick = [this] { Close(mrCancel); };
  FNavegacao = std::make_unique<TNavegacao>(
      *this, std::vector<std::string>{"edtqtde", "edtcusto", "edtdesconto"});
  // Enter moves through the fields in order and saves from the last one, the discount.
  FNavegacao->AoEnter = [this](const std::string& nome) {
    if (nome == "edtdesconto")
      btsalvarClick();
    else
      FNavegacao->Proximo(nome);
  };
  FNavegacao->Ligar([this] { Close(mrCancel); });
}

Tfrmedtitemvenda::~Tfrmedtitemvenda() = default;

void Tfrmedtitemvenda::FormActivate() {
  TConsulta c(FDados.dblocal);
  auto& q = c.Abrir(
      {"select barra,descricao,un,qtde,valor_unitario,desconto_percentual from vendanfce where "
       "item_na_venda=:item",
       {{"item", std::int64_t{FItem}}}});
  if (!q.Eof()) {
    (*this)["edtbarra"].Text = TextoCampo(q, "barra");
    (*this)["edtdescricao"].Text = TextoCampo(q, "descricao");
    (*this)["edtun"].Text = TextoCampo(q, "un");
    edtqtde.Text = FormataTextoQtde(Quantidade(NumeroCampo(q, "qtde")));
    edtcusto.Text = FormataTextoQtde(Quantidade(NumeroCampo(q, "valor_unitario")));
    edtdesconto.Text = Dinheiro(NumeroCampo(q, "desconto_percentual"));
  }
  q.Close();
  // Without the right, price and discount are still loaded, and they are saved again unchanged
  // along with the new quantity.
  const bool preco = VerificaAcesso(kAcessoPrecoItem);
  edtcusto.Enabled = preco;
  edtdesconto.Enabled = preco;
  SetFocus(edtqtde);
}

// Runs when any of the three fields loses focus, but leaves the discount as typed.
void Tfrmedtitemvenda::Reformatar() {
  edtqtde.Text = FormataTextoQtde(edtqtde.Text);
  edtcusto.Text = FormataTextoQtde(edtcusto.Text);
}

void Tfrmedtitemvenda::btsalvarClick() {
  const double q = TextoParaValor(edtqtde.Text);
  const double v = TextoParaValor(edtcusto.Text);
  const double p = TextoParaValor(edtdesconto.Text);
  // Written as a negated test, so zero, negative and not-a-number values are all refused; the form
  // stays open for correction.
  if (!(q > 0) || !(v > 0)) {
    Bipe();
    Alerta("Falta dados para salvar o registro !", 0);
    return;
  }
  // The discount is per unit. Example: price 10, discount 5 % and quantity 3 give d = 0.50, a net
  // unit price of 9.50, a net total of 28.50 and a gross total of 30.
  const double d = platform::RoundABNT(v * p / 100, 5);
  // The derived columns are stored, not computed on reading, so they must be updated in the same
  // statement as the figures they come from. The quantity goes into two columns, which are kept
  // equal here.
  TConsulta(FDados.dblocal)
      .Executar(
          {"update vendanfce set qtde=:q,valor_unitario=:v,qtde_de_unidades_vendidas=:q2,"
           "desconto_percentual=:p,deconto_valor=:d,valor_liq_unitario=:liq,total_liquido=:tl,"
           "total_bruto=:tb where item_na_venda=:item",
           {{"q", q},
            {"v", v},
            {"q2", q},
            {"p", p},
            {"d", d},
            {"liq", platform::RoundABNT(v - d, 5)},
            {"tl", platform::RoundABNT(q * (v - d), 5)},
            {"tb", platform::RoundABNT(q * v, 5)},
            {"item", std::int64_t{FItem}}}});
  Close(mrOk);
}

}  // namespace app
