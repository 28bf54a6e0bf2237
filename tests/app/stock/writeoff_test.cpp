/*
 * Runs the stock write-off screen against a fixture shop and reads the result back from its
 * tables. The tests put products, packs, kits and listed items into loja, build a Tfrmperdas over
 * loja.tela, and go through FormActivate, the field texts and btokClick in that order. A save that
 * succeeds lowers the stock, adds rows to perdas and empties the local vendanfce list; a refused
 * or failed one leaves all three as they were. The last test needs no shop and checks the
 * identifiers built from the fixture's fixed moment.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/base/system_routines.h"
#include "app/stock/stock_ids.h"
#include "app/stock/stock_items.h"
#include "app/stock/stock_writeoff.h"
#include "tests/app/stock/stock_shop.h"

namespace app {
namespace {

class PerdasEstoque : public ::testing::Test {
 protected:
  // The write-off screen as the finish opens it, filled and saved.
  void Salvar(const std::string& Descricao = "quebra", const std::string& Grupo = "avaria") {
    Tfrmperdas tela(*loja.tela);
    // FormActivate puts the current date and hour into their fields, so it runs before the texts
    // are filled and the save is asked for.
    tela.FormActivate();
    tela.edtdesclcto.Text = Descricao;
    tela.edtgrupo.Text = Grupo;
    tela.btokClick();
  }
  // Gives each row as one text with its columns joined by "|" and a null written as "null"; the
  // order by codigo keeps the comparison stable.
  std::vector<std::string> Perdas() {
    return loja.Linhas(
        "select codigo,qtde,descricao,grupo,funcion,turno from perdas order by codigo");
  }
  TLojaEstoque loja;
};

TEST_F(PerdasEstoque, APackLeavesAsItsBaseInBaseUnits) {
  loja.Produto({.codigo = 1, .qtde = 100});
  loja.Produto({.codigo = 2, .qtde = 5});
  // Product 2 is a pack of 12 of product 1, so two packs take 2 x 12 = 24 from product 1 (100 to
  // 76) and nothing from the pack's own 5.
  loja.Embalagem(2, 1, 12);
  loja.Item({.codigo = 2, .qtde = 2});
  // A seller code of 0 means no seller, and funcion is then stored as null instead of 0.
  loja.principal->Terminal_Codigo_vendedor = 0;
  loja.principal->Terminal_numero_do_turno = 3;
  Salvar();
  EXPECT_EQ(loja.Estoque(1), "76");
  EXPECT_EQ(loja.Estoque(2), "5");
  EXPECT_EQ(Perdas(), (std::vector<std::string>{"1|24|QUEBRA|AVARIA|null|3"}));
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 0);
  // An alert during a good save is a failure too, reported with its own text.
  for (const auto& a : loja.Alertas()) ADD_FAILURE() << a;
}

TEST_F(PerdasEstoque, KitsLeaveAsTheirComponents) {
  // 10 a kit of 11 (2 each), 12 (no quantity: the listed one) and 13 (0,5);
  // 20 a pack of 3 kits.
  for (int c : {10, 11, 12, 13, 20}) loja.Produto({.codigo = c, .qtde = 50});
  // A null stock counts as zero when the write-off subtracts: 0 - 2 - 3 = -5.
  loja.Produto({.codigo = 14, .estoque_nulo = true});
  loja.Componente(10, 11, 2);
  loja.Componente(10, 12, std::nullopt);
  loja.Componente(10, 13, 0.5);
  loja.Componente(10, 14, 1);
  loja.Embalagem(20, 10, 3);
  loja.Item({.codigo = 10, .qtde = 2});
  loja.Item({.codigo = 20, .qtde = 1});
  loja.principal->Terminal_Codigo_vendedor = 7;
  Salvar();
  EXPECT_EQ(loja.Estoque(10), "50");
  EXPECT_EQ(loja.Estoque(20), "50");
  // Kit of 2: 4, 2, 1, 2; pack of 3 kits: 6, 3, 1,5, 3.
  EXPECT_EQ(loja.Estoque(11), "40");
  // The component without a quantity counts as one per kit, so 50 - 2 - 3 = 45.
  EXPECT_EQ(loja.Estoque(12), "45");
  EXPECT_EQ(loja.Estoque(13), "47.5");
  EXPECT_EQ(loja.Estoque(14), "-5");
  // Two items with four components each give eight rows; the same component coming from both items
  // is not merged.
  EXPECT_EQ(loja.Conta("perdas"), 8);
  EXPECT_EQ(loja.Texto("select count(*) from perdas where funcion=7"), "8");
}

TEST_F(PerdasEstoque, TheRowCarriesTheTypedMomentAndItsIdentifier) {
  loja.Produto({.codigo = 1, .qtde = 1});
  loja.Item({.codigo = 1, .qtde = 1});
  Tfrmperdas tela(*loja.tela);
  tela.FormActivate();
  EXPECT_EQ(tela.edtdata.Text, "07/03/2025");
  EXPECT_EQ(tela.edthora.Text, "14:05:09");
  tela.edtdesclcto.Text = "consumo";
  tela.edtgrupo.Text = "uso interno";
  // The typed date and hour go to data and hora, while dt_lcto and hr_lcto keep the moment of the
  // save.
  tela.edtdata.Text = "01/02/2025";
  tela.edthora.Text = "08:30:00";
  tela.btokClick();
  EXPECT_TRUE(tela.Fechado());
  EXPECT_EQ(
      loja.Linhas("select data,hora,dt_lcto,hr_lcto,id from perdas"),
      (std::vector<std::string>{"01/02/2025|08:30:00|07/03/2025|14:05:09|5074520250307140509045"}));
  // The write-off's script ran and went.
  EXPECT_FALSE(
      std::filesystem::exists(loja.root / "loja" / "temp" / ScriptPerda(MomentoEstoque())));
}

TEST_F(PerdasEstoque, WithoutDescriptionOrTypeNothingIsWritten) {
  loja.Produto({.codigo = 1, .qtde = 9});
  loja.Item({.codigo = 1, .qtde = 1});
  // The second pair shows that a type made of blanks counts as missing.
  for (auto par : {std::pair{"", "AVARIA"}, std::pair{"QUEBRA", "  "}}) {
    Tfrmperdas tela(*loja.tela);
    tela.FormActivate();
    tela.edtdesclcto.Text = par.first;
    tela.edtgrupo.Text = par.second;
    tela.btokClick();
    EXPECT_FALSE(tela.Fechado());
    // Alerts pile up over both passes, so the latest one is checked.
    EXPECT_EQ(loja.Alertas().back(), "Falta informação para realizar o lançamento !");
  }
  EXPECT_EQ(loja.Conta("perdas"), 0);
  EXPECT_EQ(loja.Estoque(1), "9");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
}

TEST_F(PerdasEstoque, QuotesNeverReachTheTextsAndTextsStayWhole) {
  loja.Produto({.codigo = 1, .qtde = 9});
  loja.Item({.codigo = 1, .qtde = 1});
  Tfrmperdas tela(*loja.tela);
  tela.FormActivate();
  tela.SetFocus(tela.edtdesclcto);
  // Walking code points hands "ç" over as one key, where UTF-8 bytes would make two; the quotes
  // are dropped and the letters raised to capitals.
  for (char32_t c : std::u32string(U"d'a\"ç")) tela.KeyPress(c);
  EXPECT_EQ(tela.edtdesclcto.Text, "DAÇ");
  // A 30-character type with a quote typed into the text directly still
  // goes in as a value, never as SQL.
  tela.edtgrupo.Text = "X') ; delete from produtos; --";
  tela.btokClick();
  EXPECT_EQ(loja.Linhas("select descricao,grupo from perdas"),
            (std::vector<std::string>{"DAÇ|X') ; DELETE FROM PRODUTOS; --"}));
  // The product row is still there and went from 9 to 8, so the text was stored and not run.
  EXPECT_EQ(loja.Estoque(1), "8");
}

TEST_F(PerdasEstoque, AFailedScriptRollsBackAndKeepsTheList) {
  loja.Produto({.codigo = 1, .qtde = 9});
  loja.Item({.codigo = 1, .qtde = 1});
  Tfrmperdas tela(*loja.tela);
  tela.FormActivate();
  tela.edtdesclcto.Text = "QUEBRA";
  tela.edtgrupo.Text = "AVARIA";
  // February has no 31st, so the save fails after it was accepted by the screen, and the open
  // transaction must be gone when the exception arrives.
  tela.edtdata.Text = "31/02/2025";
  EXPECT_ANY_THROW(tela.btokClick());
  EXPECT_EQ(loja.Conta("perdas"), 0);
  EXPECT_EQ(loja.Estoque(1), "9");
  EXPECT_EQ(loja.ContaLocal("vendanfce"), 1);
  EXPECT_FALSE(loja.Dados().dbdados.InTransaction());
}

TEST_F(PerdasEstoque, ThePickerFillsTheExitTypeAndEscapeKeepsIt) {
  loja.Banco("insert into perdas(codigo,grupo) values(1,'AVARIA')");
  loja.Banco("insert into perdas(codigo,grupo) values(1,'AVARIA')");
  loja.Banco("insert into perdas(codigo,grupo) values(1,'BRINDE')");
  loja.Banco("insert into perdas(codigo,grupo) values(1,'')");
  Tfrmperdas tela(*loja.tela);
  tela.FormActivate();
  tela.edtgrupo.Text = "OUTRO";
  loja.dialogs.Answer(kFormGruposDesp, TDialogAnswer::Escape());
  tela.btbuscagrupoClick();
  EXPECT_EQ(tela.edtgrupo.Text, "OUTRO");
  loja.dialogs.Answer(kFormGruposDesp, TDialogAnswer::Picked(1));
  tela.btbuscagrupoClick();
  EXPECT_EQ(tela.edtgrupo.Text, "BRINDE");
  const auto pedidos = loja.dialogs.Shown(kFormGruposDesp);
  ASSERT_FALSE(pedidos.empty());
  EXPECT_EQ(pedidos.back().Text(0), "Tipo de Saída de Estoque");
  // Each line is a type, a tab and the number of rows that use it; the row inserted last adds no
  // line.
  EXPECT_EQ(pedidos.back().Items, (std::vector<std::string>{"AVARIA\t2", "BRINDE\t1"}));
}

TEST_F(PerdasEstoque, TheFinishOpensTheScreen) {
  ASSERT_TRUE(static_cast<bool>(loja.servicos.Telas.Lancamento_Perdas));
  ASSERT_NE(loja.tela->Achar("btinventario"), nullptr);
  ASSERT_NE(loja.tela->Achar("btinventario_aditivo"), nullptr);
}

TEST(IdentificadoresEstoque, FiveFiguresThenTheStamp) {
  const auto m = MomentoEstoque();
  // The expected values fit two-digit year, two-digit day and unpadded milliseconds, cut to the
  // last five figures: 25, 07 and 45 make "250745", then "50745".
  EXPECT_EQ(PrefixoCinco(m), "50745");
  EXPECT_EQ(LoteInventario(m), "50745250307140509045");
  EXPECT_EQ(LoteInventario(m).size(), 20u);
  // The same prefix as the inventory lot, but with a four-digit year in the stamp, hence 22
  // figures instead of 20.
  EXPECT_EQ(IdPerda(m), "5074520250307140509045");
  EXPECT_EQ(ScriptPerda(m), "perda_2025-03-07-14-05-09-045.txt");
  // Milliseconds 0: "25070" keeps its five figures; 2 ms on day 1: "25012".
  EXPECT_EQ(PrefixoCinco(platform::EncodeDateTime(2025, 3, 7, 0, 0, 0, 0)), "25070");
  EXPECT_EQ(PrefixoCinco(platform::EncodeDateTime(2025, 3, 1, 0, 0, 0, 2)), "25012");
}

}  // namespace
}  // namespace app
