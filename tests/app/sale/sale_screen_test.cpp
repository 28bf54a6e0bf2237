// The code field of the sale screen: where each kind of code is routed
// (cards of customers, tabs, pre-sales, orders, quotes, titles, gift
// vouchers, scale labels and products), the operator keys, Enter on an
// empty field, and the deletion of an item from the grid.
#include "app/sale/sale_screen.h"

#include <gtest/gtest.h>

#include "app/core/base/number_formats.h"
#include "app/core/pickers/table_picker.h"
#include "tests/app/sale/sale_shop.h"

namespace app {
namespace {

// Twelve digits and their check digit.
std::string Gtin(const std::string& Doze) { return Doze + DigitoEAN13(Doze); }

// The shop with the sale screen on top of it. The base is built first, so principal and venda
// exist when tela takes them. The links write a line into rotas in place of opening another
// screen, which lets a test read where a code went. They capture this, so an object of this type
// must stay where it was built.
struct TTelaVenda : TLojaVenda {
  TTelaVenda() : tela(*principal, *venda) {
    auto& l = tela.Ligacoes;
    l.Carregar_Comanda = [this](const std::string& n) { rotas.push_back("comanda " + n); };
    l.Gravar_Comanda = [this](const TComanda& c) { rotas.push_back("gravar comanda " + c.id1); };
    l.Carregar_Prevenda = [this](const std::string& n) { rotas.push_back("prevenda " + n); };
    l.Carregar_Pedido = [this](const std::string& n, bool) { rotas.push_back("pedido " + n); };
    l.Carregar_Orcamento = [this](const std::string& n) { rotas.push_back("orcamento " + n); };
    l.Receber_Titulo_Documento = [this](const std::string& d) { rotas.push_back("titulo " + d); };
    l.Ficha_Financeira = [this](int c) { rotas.push_back("ficha " + std::to_string(c)); };
    l.Buscar_Produto = [this](const std::string&) { rotas.push_back("busca"); };
    l.Finalizar_Venda = [this](int) { rotas.push_back("finalizar"); };
  }
  // Each byte goes out as one key press, so the text should be plain ASCII. The unsigned char
  // keeps a byte above 127 from turning negative before it is widened.
  void Digita(const std::string& Texto) {
    for (unsigned char c : Texto) tela.KeyPress(c);
  }
  // The text only fills the field; the Return key is what sends it to be routed.
  void Enter(const std::string& Texto) {
    Digita(Texto);
    tela.KeyDown(vk::Return);
  }
  std::string UltimoAlerta() const {
    const auto a = Alertas();
    // back() on an empty vector is undefined, so a shop without alerts gives an empty text.
    return a.empty() ? std::string() : a.back();
  }
  Tfrmprinc tela;
  std::vector<std::string> rotas;
};

// One code typed into a new shop and what must follow. fidelidade is written to
// path.Usar_Cartao_Fidelidade before the typing, and campo is non-empty in the cases where the
// code must stay in the field.
struct TCasoRota {
  const char* nome;
  std::string codigo;
  bool fidelidade;
  std::string rota;    // what the route called, empty for none
  std::string alerta;  // the last alert, empty for none
  int itens;           // item rows after it
  std::string campo;   // the code field after it
};

// In these cases the leading digits pick the route: 54 a customer card, 52 a tab, 571 a pre-sale,
// 572 an order, 570 a quote, 51 a title and 53 a gift voucher. A code is routed this way only with
// thirteen digits and a correct check digit; otherwise it is looked up as product text.
TEST(SaleScreenRoutes, EachCodeTakesItsRoute) {
  const std::string cliente = Gtin("540000000012");
  const std::string comanda = Gtin("520000000042");
  const std::string prevenda = Gtin("571000000001");
  const std::string pedido = Gtin("572000000001");
  const std::string orcamento = Gtin("570000000009");
  const std::string titulo = Gtin("510000000077");
  const std::string vale = Gtin("530000000001");
  // This code has the prefix of a customer card but is the barcode of product 51, so with fidelity
  // cards off it must sell FEIJAO.
  const std::string produto54 = Gtin("540000000099");
  const std::string produto = Gtin("789100000001");
  std::string errado = Gtin("520000000042");
  // Moves the check digit to another digit, 9 wrapping to 0 so that it stays a digit. The check
  // digit of 520000000042 is 9, so the code typed is 5200000000420: right in length and prefix,
  // wrong only at the end.
  errado.back() = errado.back() == '9' ? '0' : static_cast<char>(errado.back() + 1);
  const std::vector<TCasoRota> casos = {
      {"customer card, empty sale", cliente, true, "ficha 2", "", 0, ""},
      {"customer card unknown", Gtin("540000000013"), true, "",
       "Cliente solicitado não encontrado !", 0, ""},
      {"54 without fidelity cards is a product", produto54, false, "", "", 1, ""},
      {"tab card, open tab", comanda, false, "comanda 10", "", 0, ""},
      {"tab card, no open tab", Gtin("520000000043"), false, "",
       "Não existe comanda aberta com esse identificador !", 0, ""},
      {"pre-sale card", prevenda, false, "prevenda 11", "", 0, ""},
      {"order card", pedido, false, "pedido 12", "", 0, ""},
      {"pre-sale card unknown keeps the code", Gtin("571000000002"), false, "", "", 0,
       Gtin("571000000002")},
      {"quote", orcamento, false, "orcamento 13", "", 0, ""},
      {"quote unknown", Gtin("570000000010"), false, "",
       "O orçamento solicitado não foi encontrado !", 0, ""},
      {"receivable title", titulo, false, "titulo " + titulo, "", 0, ""},
      {"gift voucher", vale, false, "",
       "Recurso de recebimento do vale compras ainda não foi implementado !", 0, vale},
      {"wrong check digit is text", errado, false, "", "Produto não encontrado !", 0, errado},
      {"12 digits is text", "520000000042", false, "", "Produto não encontrado !", 0,
       "520000000042"},
      {"product barcode", produto, false, "", "", 1, ""},
      {"product not registered", Gtin("789100000002"), false, "", "Produto não cadastrado !", 0,
       ""},
  };
  // A new shop for each case keeps routes, alerts and item rows of one case out of the next.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TTelaVenda t;
    t.Produto({.codigo = 50, .barra = produto, .ref = "P50", .descricao = "ARROZ", .venda = 5});
    t.Produto({.codigo = 51, .barra = produto54, .ref = "P51", .descricao = "FEIJAO", .venda = 7});
    t.Banco("insert into cliente(codigo,nome,id,cliente) values(2,'MARIA',:id,true)",
            {{"id", cliente}});
    // Tabs, pre-sales, orders and quotes share the table pre and differ in tipo_movimento: 2, 1, 3
    // and 5 in that order. The card number is in id1, but the link receives numero, hence "comanda
    // 10" for this row.
    t.Banco("insert into pre(numero,id1,id2,tipo_movimento,status) values(10,:id,'42',2,true)",
            {{"id", comanda}});
    t.Banco("insert into pre(numero,id1,tipo_movimento,status) values(11,:id,1,true)",
            {{"id", prevenda}});
    t.Banco("insert into pre(numero,id1,tipo_movimento,status) values(12,:id,3,true)",
            {{"id", pedido}});
    t.Banco("insert into pre(numero,id1,tipo_movimento,status) values(13,:id,5,true)",
            {{"id", orcamento}});
    t.Local("update path set Usar_Cartao_Fidelidade=:f", {{"f", caso.fidelidade}});
    // Only an alert raised after this count belongs to the code; one left from the start of the
    // shop must not pass for its result.
    const std::size_t alertas = t.Alertas().size();
    t.Enter(caso.codigo);
    EXPECT_EQ(t.rotas.empty() ? std::string() : t.rotas.back(), caso.rota);
    EXPECT_EQ(t.Alertas().size() > alertas ? t.UltimoAlerta() : std::string(), caso.alerta);
    EXPECT_EQ(t.ContaLocal("vendanfce"), caso.itens);
    // An empty field shows that the code was used up; a text that stays can be corrected by the
    // operator.
    EXPECT_EQ(t.tela.edtref.Text, caso.campo);
  }
}

// The label holds 123, the product's codigo_balanca, and 1550 for R$ 15,50 before the check digit
// 7. The quantity is derived from the total: 15.50 / 31 = 0.5 kg.
TEST(SaleScreenRoutes, ScaleLabelSellsByItsTotal) {
  TTelaVenda t;
  t.Produto(
      {.codigo = 60, .barra = "7891000000600", .descricao = "QUEIJO", .venda = 31, .un = "KG"});
  t.Banco("update produtos set codigo_balanca='123' where codigo=60");
  t.Enter("2012300015507");
  EXPECT_EQ(t.Itens("codigo,qtde,total_liquido"), std::vector<std::string>{"60|0.5|15.5"});
  EXPECT_EQ(t.tela.edttotal.Text, "15,50");
}

// An operator key acts at once, without Enter: it takes the number typed before it and empties the
// field. The steps share one entry line, so a value set by one key is still there for the next
// unless the test overwrites it.
TEST(SaleScreenKeys, OperatorKeysSetTheNextItem) {
  TTelaVenda t;
  t.Produto(
      {.codigo = 70, .barra = "7891000000700", .ref = "LEITE", .descricao = "LEITE", .venda = 4});
  // "*" sets the quantity.
  t.Digita("3*");
  EXPECT_EQ(t.tela.edtref.Text, "");
  EXPECT_EQ(t.venda->Venda_Produto.qtde, 3);
  EXPECT_EQ(t.tela.edtqtde.Text, "3,0000");
  // "=" with a value fixes the unit price rounded to three places, with 0 frees it.
  t.Digita("2.34567=");
  EXPECT_TRUE(t.venda->Venda_Produto.Valor_Unit_definido);
  // The price is kept as 2.346 while the notice shows it with two places, as 2,35.
  EXPECT_DOUBLE_EQ(t.venda->Venda_Produto.valor_unitario, 2.346);
  EXPECT_EQ(t.tela.aviso.Text, "Valor unitário definido para R$2,35");
  t.Digita("0=");
  EXPECT_FALSE(t.venda->Venda_Produto.Valor_Unit_definido);
  EXPECT_EQ(t.tela.aviso.Text, "* * *");
  // "-" shows the discount in the subtotal's caption.
  t.Digita("10-");
  // The parentheses, the red colour and the size mark the discount; a discount of 0 brings back
  // the plain navy caption.
  EXPECT_EQ(t.tela.lbsubtotal.Text, "(Subtotal R$)");
  EXPECT_EQ(t.tela.lbsubtotal.FontColor, "red");
  EXPECT_EQ(t.tela.lbsubtotal.FontSize, 24);
  t.Digita("0-");
  EXPECT_EQ(t.tela.lbsubtotal.Text, "Subtotal R$");
  EXPECT_EQ(t.tela.lbsubtotal.FontColor, "navy");
  // "/" with quantity 1 is the item's total, with another its unit price.
  t.venda->Venda_Produto.qtde = 1;
  t.Digita("8/");
  EXPECT_EQ(t.venda->Venda_Produto.total_liquido, 8);
  t.venda->Venda_Produto.qtde = 2;
  // The quantity is 2 now, so the 6 is taken as the price of one unit and not as the total.
  t.Digita("6/");
  EXPECT_EQ(t.venda->Venda_Produto.valor_unitario, 6);
  // Quotes never reach the field; an operator without a number is swallowed.
  t.Digita("a\"b'*");
  // The quotes are dropped and "ab" is not a number, so the "*" does nothing and the letters stay.
  // The "a" is plain text here because no quick key is registered for it.
  EXPECT_EQ(t.tela.edtref.Text, "ab");
}

TEST(SaleScreenKeys, LetterIsAQuickKeyOnlyInAnEmptyField) {
  TTelaVenda t;
  t.Produto(
      {.codigo = 80, .barra = "7891000000800", .ref = "CAFE", .descricao = "CAFE", .venda = 9});
  t.Banco("insert into dep(atalho,codigo) values('C',80)");
  // The small c finds the shortcut stored as C, and the product is sold without Enter.
  t.Digita("c");
  EXPECT_EQ(t.Itens("codigo"), std::vector<std::string>{"80"});
  // No shortcut exists for x, so it goes into the field; the c after it no longer meets an empty
  // field and is text as well.
  t.Digita("xc");
  EXPECT_EQ(t.tela.edtref.Text, "xc");
  // Emptied by hand so that q is tried as a quick key; it has no row in dep and must remain as
  // text.
  t.tela.edtref.Text.clear();
  t.Digita("q");
  EXPECT_EQ(t.tela.edtref.Text, "q");
}

TEST(SaleScreenKeys, EnterOnAnEmptySale) {
  TTelaVenda t;
  t.tela.KeyDown(vk::Return);
  EXPECT_EQ(t.UltimoAlerta(), "Sem operações para executar com a tecla ENTER !!");
  EXPECT_TRUE(t.rotas.empty());
  // An item whose total is zero stops the finish first.
  t.Local("insert into vendanfce(codigo,descricao,qtde,total_liquido) values(1,'X',1,0)");
  // With a row in vendanfce, Enter no longer reports a lack of operations but goes on to the
  // finish, where the zero total is caught.
  t.tela.KeyDown(vk::Return);
  EXPECT_EQ(t.UltimoAlerta(), "Valor total de algum item está zerado.");
}

TEST(SaleScreenKeys, EnterFinishesASaleWithItems) {
  TTelaVenda t;
  t.Produto({.codigo = 90, .barra = "7891000000900", .ref = "PAO", .descricao = "PAO", .venda = 2});
  t.Enter("PAO");
  // An ASSERT, because without an item Enter would take the empty sale path and the checks below
  // would mean nothing.
  ASSERT_EQ(t.ContaLocal("vendanfce"), 1);
  t.tela.KeyDown(vk::Return);
  EXPECT_EQ(t.rotas, std::vector<std::string>{"finalizar"});
  // After the finish the running flag is down and the field enabled and focused again, ready for
  // the next code.
  EXPECT_FALSE(t.principal->sistema_executando);
  EXPECT_TRUE(t.tela.edtref.Enabled);
  EXPECT_EQ(t.tela.Focado(), &t.tela.edtref);
  // F5 finishes too; a finish that fails leaves the code field usable.
  t.tela.KeyDown(vk::F(5));
  EXPECT_EQ(t.rotas.size(), 2u);
  // The link now throws. The exception must leave KeyDown, by F5 and by Enter alike, yet the flag
  // and the field have to be restored on the way out.
  t.tela.Ligacoes.Finalizar_Venda = [](int) { throw std::runtime_error("sem conexão"); };
  EXPECT_THROW(t.tela.KeyDown(vk::F(5)), std::runtime_error);
  EXPECT_THROW(t.tela.KeyDown(vk::Return), std::runtime_error);
  EXPECT_FALSE(t.principal->sistema_executando);
  EXPECT_TRUE(t.tela.edtref.Enabled);
}

TEST(SaleScreenGrid, DeletingTheOnlyItemEmptiesTheSale) {
  TTelaVenda t;
  t.Produto({.codigo = 91, .barra = "7891000000910", .ref = "SAL", .descricao = "SAL", .venda = 3});
  t.Enter("SAL");
  ASSERT_EQ(t.tela.dbgridprod.Rows.size(), 1u);
  EXPECT_EQ(t.tela.edttotal.Text, "3,00");
  // Esc to the question keeps it.
  t.tela.KeyDown(vk::Delete);
  EXPECT_EQ(t.UltimoAlerta(), "Deseja excluir o ítem da venda ?!");
  EXPECT_EQ(t.ContaLocal("vendanfce"), 1);
  // The answer has to be scripted before the key, since the question is asked and answered inside
  // KeyDown.
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  t.tela.KeyDown(vk::Delete);
  EXPECT_EQ(t.ContaLocal("vendanfce"), 0);
  EXPECT_TRUE(t.tela.dbgridprod.Rows.empty());
  EXPECT_EQ(t.tela.edttotal.Text, "0,00");
  // With no row left the deletion stops at a notice and does not ask the question.
  t.tela.KeyDown(vk::Delete);
  EXPECT_EQ(t.UltimoAlerta(), "Não foi selecionado ítem para excluir !");
}

// The key that moves the focus back must not be lost: the 7 typed in the grid becomes the first
// character of the code.
TEST(SaleScreenGrid, TypingInTheGridContinuesTheCode) {
  TTelaVenda t;
  t.tela.KeyDown(vk::F(9));
  EXPECT_EQ(t.tela.Focado(), &t.tela.dbgridprod);
  t.tela.KeyPress(U'7');
  EXPECT_EQ(t.tela.Focado(), &t.tela.edtref);
  EXPECT_EQ(t.tela.edtref.Text, "7");
}

// The same key switches the mode on and off, and the status caption and its colour follow.
TEST(SaleScreenKeys, F10TogglesPriceCheck) {
  TTelaVenda t;
  t.tela.KeyDown(vk::F(10));
  EXPECT_TRUE(t.venda->Terminal_Consultar_item);
  EXPECT_EQ(t.tela.status.Text, "Consultar ítem");
  EXPECT_EQ(t.tela.status.FontColor, "red");
  t.tela.KeyDown(vk::F(10));
  EXPECT_EQ(t.tela.status.Text, "Produto");
  EXPECT_EQ(t.tela.status.FontColor, "navy");
}

TEST(SaleScreenCustomer, F2AndTheTelephoneSearchPickTheSalesCustomer) {
  TTelaVenda t;
  t.Banco(
      "insert into cliente(codigo,nome,cnpj,dados,cliente) "
      "values(2,'MARIA','123.456.789-09','MARIA 11987654321',true)");
  t.Banco(
      "insert into cliente(codigo,nome,cnpj,dados,cliente) values(3,'JOSE','987.654.321-00','JOSE "
      "1133334444',true)");
  std::string filtro;
  // Plays the operator in the customer picker: loads its rows, looks for the wanted name in column
  // 1 and picks that row. The index counts within the rows the picker shows at that moment, so it
  // is searched for and not fixed. If the name is missing the dialog is escaped and the customer
  // stays.
  t.dialogs.On("Tfrmbuscacli", [&](const TDialogRequest& r) {
    auto& picker = ModelOf<TPickerTabela>(r);
    picker.Ativar();
    const auto linhas = picker.Linhas();
    for (std::size_t i = 0; i < linhas.size(); ++i)
      if (linhas[i][1] == (filtro.empty() ? "JOSE" : "MARIA"))
        return TDialogAnswer::Picked(static_cast<int>(i));
    return TDialogAnswer::Escape();
  });
  t.tela.KeyDown(vk::F(2));
  EXPECT_EQ(t.principal->Venda_cliente.codigo, 3);
  EXPECT_EQ(t.tela.status_cliente.Text, "Cliente : 987.654.321-00 - JOSE");
  // By telephone: the rows whose data hold the number.
  filtro = "telefone";
  // The ":" starts the search with the digits before it, which MARIA has inside dados.
  t.Digita("11987654321:");
  EXPECT_EQ(t.principal->Venda_cliente.codigo, 2);
  EXPECT_EQ(t.tela.edtref.Text, "");
  // A quote or an apostrophe typed never reaches the filter; no row says so.
  t.Digita("55'0000\":");
  EXPECT_EQ(t.UltimoAlerta(), "Não foi encontrado nenhum cadastro com esse número de telefone !");
  // A search without a result keeps the customer chosen before.
  EXPECT_EQ(t.principal->Venda_cliente.codigo, 2);
  EXPECT_EQ(t.tela.edtref.Text, "");
}

}  // namespace
}  // namespace app
