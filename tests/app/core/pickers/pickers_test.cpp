// Pickers and small dialogs through the scripted dialog service: what the
// table pickers leave on their tables when confirmed or cancelled, the
// product and CFOP searches, payment-form shortcuts, the code lists, and
// the date and period dialogs.
#include <gtest/gtest.h>

#include "app/core/base/date_routines.h"
#include "app/core/dialogs/scripted_dialogs.h"
#include "app/core/lookups/filter_text.h"
#include "app/core/pickers/date_pickers.h"
#include "app/core/pickers/descriptions_picker.h"
#include "app/core/pickers/list_pickers.h"
#include "app/core/pickers/table_picker.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

// Each test starts from the same few rows, written by SetUp into the shop database of the base
// fixture and reached through Data. Exact counts and codes in the tests rest on these rows, so a
// row added here can break several of them.
class PickersTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    // The tables are emptied first so that rows already in the shop cannot change the counts, the
    // order or the row a search stops on.
    Exec("delete from produtos; delete from cfop; delete from formas; delete from impressoras; delete from usuarios; "
         "delete from romaneio");
    // Product 4 is marked apagado although its description also begins with ARROZ: it is the row
    // every product list must leave out, so a full list has three lines. Product 3 alone has linha
    // DOCES, which the extra-filter case uses.
    Insert("produtos (codigo,ref,descricao,barra,marca,linha,apagado)",
           {"1,'A1','ARROZ TIO JOAO 5KG','7891','TIO','GRAOS',false", "2,'F1','FEIJAO PRETO TIO','7892','TIO','GRAOS',false",
            "3,'B1','BISCOITO ARROZ','7893','NESTLE','DOCES',false", "4,'X1','ARROZ VELHO','7894','TIO','GRAOS',true"});
    Insert("cfop (codigo,descricao)", {"'5102','VENDA DE MERCADORIA ADQUIRIDA'", "'5405','VENDA DE MERCADORIA COM ST'",
                                       "'1102','COMPRA PARA COMERCIALIZACAO'"});
    Insert("formas (codigo,atalho,descricao)", {"1,'D','DINHEIRO'", "2,'C','CARTAO'"});
    Insert("impressoras (codigo,descricao)", {"1,'COZINHA'"});
    Insert("usuarios (codigo,nome)", {"7,'ANA'"});
  }
  // Reads the code of the row on which a picker left its table. A closed table and an open one
  // without rows both give an empty string, so an empty result only says that nothing is selected.
  static std::string Codigo(const char* tabela) {
    auto& t = *Data->Table(tabela);
    if (!t.Active() || t.IsEmpty()) return "";
    return t.FieldByName("codigo").AsString();
  }
  TScriptedDialogs dialogs;
};

TEST_F(PickersTest, ProductPickerConfirmsOnTheRowAndCancelsToNoRow) {
  TDialogServiceScope escopo(dialogs);
  // The handler runs inside Executar and stands for the user. ModelOf hands back the picker that
  // asked for the dialog, so a search typed here moves the same table the caller reads afterwards.
  dialogs.On("Tfrmbuscaprod", [](const TDialogRequest& r) {
    auto& picker = ModelOf<TPickerProdutos>(r);
    picker.DefineBusca("FEI");
    return TDialogAnswer::Ok();
  });
  TPickerProdutos picker(*Data);
  EXPECT_TRUE(picker.Executar());
  EXPECT_EQ(Codigo("tblprod"), "2");
  // This answer takes over from the handler above for the next showing, so the second Executar is
  // cancelled without any search.
  dialogs.Answer("Tfrmbuscaprod", TDialogAnswer::Escape());
  EXPECT_FALSE(picker.Executar());
  EXPECT_EQ(Codigo("tblprod"), "");
  // Cancelling adds a condition no row here meets instead of only returning false, so code that
  // goes on to read the table finds it empty and not on a leftover product.
  EXPECT_EQ(Data->Table("tblprod")->Filter(), "apagado<>true and codigo=-999999");
}

// The checkout scale as the main form holds it.
class BalancaDeTeste : public TBalancaCheckout {
 public:
  explicit BalancaDeTeste(bool ligada) : ligada(ligada) {}
  bool Ativa() const override { return ligada; }
  // Counts every call, even one that repeats the present state, so the test can tell a scale that
  // was left alone from one set twice to the same value.
  void Liga(bool valor) override {
    ligada = valor;
    ++mudancas;
  }
  bool ligada;
  int mudancas = 0;
};

TEST_F(PickersTest, ProductPickerKeepsTheScaleOffWhileOpenAndGreysSwitchedOffProducts) {
  // In this table ativo=true is what marks a product as switched off: B1 is the only row given it
  // and the only one expected grey.
  Exec("update produtos set ativo=true where codigo=3");
  TDialogServiceScope escopo(dialogs);
  // Both starting states matter. A scale that was on must be off during the dialog and on again
  // after it; one that was off must not be touched, nor be switched on at the end.
  for (const bool ligada : {true, false}) {
    BalancaDeTeste balanca(ligada);
    TPickerProdutos picker(*Data);
    picker.balanca = &balanca;
    std::vector<bool> cinzas;
    // The handler holds references to this pass's scale and colour list, so it has to be set again
    // on each pass; the one from the pass before would point at destroyed objects.
    dialogs.On("Tfrmbuscaprod", [&](const TDialogRequest& r) {
      EXPECT_FALSE(balanca.ligada);
      // Changing the order activates the table again: the scale's state
      // kept is still the one the picker found.
      auto& p = ModelOf<TPickerProdutos>(r);
      p.MudaOrdem(1);
      p.Ativar();
      const auto linhas = p.Linhas(&cinzas);
      return TDialogAnswer::Escape();
    });
    EXPECT_FALSE(picker.Executar());
    EXPECT_EQ(balanca.ligada, ligada) << ligada;
    // Two calls are one off at opening and one on at closing. Activating the table again inside
    // the dialog must add none, or the picker would record "off" as the state to restore.
    EXPECT_EQ(balanca.mudancas, ligada ? 2 : 0);
    // By reference: A1, B1 (switched off), F1.
    EXPECT_EQ(cinzas, (std::vector<bool>{false, true, false}));
  }
  // The grid layout is read under one file name and saved under another, and pasta_grade goes in
  // front of the saved name.
  EXPECT_EQ(TPickerProdutos(*Data).ArquivoGradeLeitura(), "gridbuscaprodnfe.cnf");
  TPickerProdutos picker(*Data);
  picker.pasta_grade = "/shop";
  EXPECT_EQ(picker.ArquivoGradeGravacao(), "/shop/gridbuscaprodnfce.cnf");
}

TEST_F(PickersTest, ProductSearchLocatesThenFiltersByTheWordsPattern) {
  // No dialog is shown in this test: the picker's model is driven directly, with Ativar opening
  // the list that Executar would otherwise open.
  TPickerProdutos picker(*Data);
  picker.Ativar();
  EXPECT_EQ(picker.Linhas().size(), 3u);  // the deleted one is not listed
  // A description beginning with the typed text: positioned, no filter change.
  for (const char c : std::string("arroz")) picker.Digita(c);
  // Typed letters are raised to capitals before the search, which is how "arroz" finds a
  // description stored in capitals.
  EXPECT_EQ(picker.Busca(), "ARROZ");
  EXPECT_EQ(Codigo("tblprod"), "1");
  EXPECT_EQ(Data->Table("tblprod")->Filter(), "apagado<>true");
  // Words that begin no description: the full-text search of both.
  picker.DefineBusca("TIO FEI");
  // Each word becomes a prefix, so "TIO FEI" turns into 'TIO* FEI*', sought in description,
  // reference and barcode. Both words must be met in the same column: product 1 has TIO but no
  // word in FEI, which leaves product 2 alone.
  EXPECT_EQ(Data->Table("tblprod")->Filter(),
            "apagado<>true and((TEXTSEARCH ('TIO* FEI*' in descricao)) or (TEXTSEARCH ('TIO* FEI*' in ref)) or "
            "(TEXTSEARCH ('TIO* FEI*' in barra)))");
  const auto linhas = picker.Linhas();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0][2], "FEIJAO PRETO TIO");
  // The double quote is swallowed; a quote of the text stays inside the literal.
  picker.Digita('"');
  EXPECT_EQ(picker.Busca(), "TIO FEI");
  // An apostrophe would end the text literal early and break the filter expression. The search has
  // to run and simply find nothing.
  picker.DefineBusca("O'X");
  EXPECT_TRUE(picker.Linhas().empty());
  picker.Limpa();
  EXPECT_EQ(picker.Linhas().size(), 3u);
  // The caller's extra filter stays in front.
  TPickerProdutos graos(*Data, "linha='DOCES'");
  graos.Ativar();
  EXPECT_EQ(graos.Linhas().size(), 1u);
  graos.DefineBusca("ZZZ");
  // With a caller's filter the parts change places: the caller's condition, then the search group,
  // then the apagado condition. Without one, apagado comes first, as in the filter checked above.
  EXPECT_EQ(Data->Table("tblprod")->Filter(),
            "linha='DOCES' and ((TEXTSEARCH ('ZZZ*' in descricao)) or (TEXTSEARCH ('ZZZ*' in ref)) or "
            "(TEXTSEARCH ('ZZZ*' in barra))) and apagado<>true");
  // Outer blanks and asterisks already typed are dropped before each word gets its own, so a
  // pattern that ends in an asterisk is not given a second one.
  EXPECT_EQ(PadraoBusca("  *arroz tio* "), "arroz* tio*");
  EXPECT_EQ(PadraoBusca("arroz tio"), "arroz* tio*");
  EXPECT_EQ(PadraoBusca("arroz*"), "arroz*");
}

TEST_F(PickersTest, CfopSearchAndOtherTablePickers) {
  // The codes are compared as text; 1102, 5102 and 5405 all sort before 5999, so the filter keeps
  // the three rows.
  TPickerCFOP cfop(*Data, "codigo<'5999'");
  cfop.Ativar();
  EXPECT_EQ(cfop.Linhas().size(), 3u);
  cfop.Digita('v');
  cfop.Digita('\x01');  // swallowed
  EXPECT_EQ(cfop.Busca(), "V");
  // Two descriptions begin with V, those of 5102 and 5405; the search stops at the first.
  EXPECT_EQ(Data->Table("tblcfop")->FieldByName("codigo").AsString(), "5102");
  cfop.DefineBusca("ST");
  // No description begins with ST, so the search falls back to word prefixes, here over
  // description and code. Only "VENDA DE MERCADORIA COM ST" has such a word.
  EXPECT_EQ(Data->Table("tblcfop")->Filter(),
            "codigo<'5999' and ((TEXTSEARCH ('ST*' in descricao)) or (TEXTSEARCH ('ST*' in codigo)))");
  ASSERT_EQ(cfop.Linhas().size(), 1u);
  EXPECT_EQ(cfop.Linhas()[0][0], "5405");

  TDialogServiceScope escopo(dialogs);
  // Picked takes a row position counted from zero, while the routine returns the code of that row
  // as text, and an empty text on ESC.
  dialogs.Answer("Tfrmbuscafunc", TDialogAnswer::Picked(0));
  EXPECT_EQ(Buscar_Funcionario(*Data), "7");
  dialogs.Answer("Tfrmbuscafunc", TDialogAnswer::Escape());
  EXPECT_EQ(Buscar_Funcionario(*Data), "");
  auto impressoras = PickerImpressoras(*Data);
  dialogs.Answer("Tfrmimpressoras", TDialogAnswer::Escape());
  EXPECT_FALSE(impressoras.Executar());
  // This picker empties its table with another condition than the product picker. Filtered is
  // checked as well, since the filter text alone does not show that it is in force.
  EXPECT_EQ(Data->Table("tblimpressoras")->Filter(), "codigo<0");
  EXPECT_TRUE(Data->Table("tblimpressoras")->Filtered());
  EXPECT_EQ(Codigo("tblimpressoras"), "");
}

TEST_F(PickersTest, PaymentFormShortcuts) {
  TDialogServiceScope escopo(dialogs);
  TPickerFormas formas(*Data, "", 50);
  formas.Ativar();
  // Positions count from zero, so this stands on CARTAO and the shortcut has to move the table to
  // reach DINHEIRO. The lower-case 'd' must match the stored 'D'.
  formas.IrPara(1);
  EXPECT_TRUE(formas.Atalho('d'));
  EXPECT_EQ(Data->Table("tblforma")->FieldByName("descricao").AsString(), "DINHEIRO");
  // Back to CARTAO, so that a shortcut without a match can be seen to leave the row where it was.
  formas.IrPara(1);
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  EXPECT_FALSE(formas.Atalho('x'));
  EXPECT_EQ(Data->Table("tblforma")->FieldByName("descricao").AsString(), "CARTAO");
  ASSERT_EQ(dialogs.Shown("Tfrmalerta").size(), 1u);
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "Sem associação para este atalho !");
  // The count covers both shortcuts, so the one that was found made no sound.
  EXPECT_EQ(dialogs.Beeps(), 1);
}

TEST_F(PickersTest, PaymentFormsShowTheAmountLessEachFormsDiscount) {
  Exec("update formas set percentual_desconto_forma=10, tipo_operacao='DB' where codigo=1");
  Insert("formas (codigo,atalho,descricao,percentual_desconto_forma)", {"3,'P','PIX',2.5"});
  TPickerFormas formas(*Data, "codigo<>2", 80.10);
  formas.Ativar();
  const auto linhas = formas.Linhas();
  ASSERT_EQ(linhas.size(), 2u);
  // The amount is 80.10 less 10%, that is 72.09, written with a decimal comma.
  EXPECT_EQ(linhas[0], (std::vector<std::string>{"D", "DINHEIRO", "DB", "72,09"}));
  // 80.10 less 2.5% is 78.0975, shown rounded to two places as 78,10.
  EXPECT_EQ(linhas[1][3], "78,10");
  // The value is for the form on which the table stands. It is still the first one, so reading all
  // the lines above must not leave the table on another row.
  EXPECT_DOUBLE_EQ(formas.ValorComDesconto(), 80.10 * 0.9);
  EXPECT_TRUE(formas.Definicao().colunas[3].direita);
}

TEST(CodeLists, KindsAndAnswers) {
  // The first argument picks the kind of list. For kind 0 the second one decides between the two
  // ICMS lists: empty or "0" gives CSOSN, "3" gives CST.
  EXPECT_EQ(ListaCodigosTributarios(0, "").titulo, "SELECIONAR CSOSN de ICMS");
  EXPECT_EQ(ListaCodigosTributarios(0, "0").linhas.size(), 10u);
  EXPECT_EQ(ListaCodigosTributarios(0, "0").linhas[7], "400 - Não tributada pelo Simples Naciona");
  EXPECT_EQ(ListaCodigosTributarios(0, "3").titulo, "SELECIONAR CST de ICMS");
  EXPECT_EQ(ListaCodigosTributarios(0, "3").linhas.size(), 11u);
  EXPECT_EQ(ListaCodigosTributarios(1, "").linhas.size(), 33u);
  EXPECT_EQ(ListaCodigosTributarios(2, "").linhas.size(), 14u);
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  dialogs.Answer("Tfrmbuscacsosn", TDialogAnswer::Picked(1));
  EXPECT_EQ(BuscaCSOSN(0, ""), "102");
  dialogs.Answer("Tfrmbuscacsosn", TDialogAnswer::Picked(10));
  // The CST list has eleven lines, so position 10 is the last. Only the code in front of the
  // description is returned.
  EXPECT_EQ(BuscaCSOSN(0, "3"), "90");
  dialogs.Answer("Tfrmbuscacsosn", TDialogAnswer::Escape());
  EXPECT_EQ(BuscaCSOSN(2, ""), "");
  dialogs.Answer("Tfrmbuscamodelos", TDialogAnswer::Picked(4));
  // This routine returns the position itself. Position 0 is a valid choice, so "nothing chosen"
  // has to be -1.
  EXPECT_EQ(BuscaModeloImpressora(), 4);
  EXPECT_EQ(BuscaModeloImpressora(), -1);  // unscripted: ESC
  dialogs.Answer("Tfrmbuscaimpressoras", TDialogAnswer::Picked(1));
  EXPECT_EQ(BuscaImpressora({"EPSON", "ELGIN"}, "ELGIN"), "ELGIN");
  // The printer in use is passed by name and reaches the dialog as its position in the list: ELGIN
  // is the second, hence "1".
  EXPECT_EQ(dialogs.Shown("Tfrmbuscaimpressoras")[0].Value("selecionado"), "1");
  dialogs.On("Tfrmdescricoes", [](const TDialogRequest& r) {
    // The caller's lines in the in-memory table, barcodes beside them.
    auto& descricoes = ModelOf<TDescricoes>(r);
    // Barcodes are paired with lines by position; a list shorter than the lines leaves the rest
    // blank.
    EXPECT_EQ(descricoes.Linhas(), (std::vector<std::vector<std::string>>{{"A", "1"}, {"B", "2"}, {"C", ""}}));
    return TDialogAnswer::Picked(1);
  });
  const auto d = BuscaDescricao({"A", "B", "C"}, {"1", "2"}, 1);
  EXPECT_EQ(d.linha, "B");
  EXPECT_EQ(d.barra, "2");
  dialogs.Answer("Tfrmdescricoes", TDialogAnswer::Picked(0));
  // With 0 as the last argument the barcode is not returned, although the chosen line has one.
  const auto sem_barras = BuscaDescricao({"A", "B"}, {"1", "2"}, 0);
  EXPECT_EQ(sem_barras.linha, "A");
  EXPECT_EQ(sem_barras.barra, "");
  dialogs.Answer("Tfrmdescricoes", TDialogAnswer::Escape());
  const auto nenhuma = BuscaDescricao({"A", "B"}, {"1", "2"}, 1);
  EXPECT_EQ(nenhuma.linha, "");
  EXPECT_EQ(nenhuma.barra, "");
  TDialogAnswer id = TDialogAnswer::Ok();
  // Values stands for what the user typed, keyed by the name of the edit field; the routine
  // returns it in capitals.
  id.Values["edtid"] = "mesa 5";
  dialogs.Answer("Tfrmid", id);
  EXPECT_EQ(PedeIdentificador(), "MESA 5");
  EXPECT_EQ(PedeIdentificador(), "");
}

TEST(DateDialogs, RefusesYesterdayAcceptsTodayBlankIsToday) {
  // Half a day is added so that "now" is noon. Today's date as typed means midnight, which is
  // earlier than that, and must still be accepted: only the day may count in the comparison.
  const auto hoje = *LerData("14/12/2026") + 0.5;
  TSelecionaData d("Vencimento", "13/12/2026", hoje);
  d.Ativar();
  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  EXPECT_FALSE(d.Confirmar());
  EXPECT_EQ(dialogs.Shown("Tfrmalerta")[0].Text(0), "Data inválida para a operação !");
  d.edtdata = "14/12/2026";
  EXPECT_TRUE(d.Confirmar());
  d.edtdata = "  /  /    ";
  d.CliqueCalendario(*LerData("20/12/2026"));
  EXPECT_EQ(d.edtdata, "20/12/2026");

  // The routine: blank gives today; a refused date asks again; ESC gives 01/01/1800.
  TDialogAnswer branco = TDialogAnswer::Ok();
  branco.Values["edtdata"] = "  /  /    ";
  dialogs.Answer("Tfrmselecionadata", branco);
  // Blank gives the bare date of today, without the half day carried by hoje.
  EXPECT_EQ(SelecionaData("x", 0, hoje), *LerData("14/12/2026"));
  TDialogAnswer ontem = TDialogAnswer::Ok();
  ontem.Values["edtdata"] = "13/12/2026";
  TDialogAnswer amanha = TDialogAnswer::Ok();
  amanha.Values["edtdata"] = "15/12/2026";
  dialogs.Answer("Tfrmselecionadata", ontem);
  dialogs.Answer("Tfrmalerta", TDialogAnswer::Ok());
  // Answers for the same form are used in the order they were given: yesterday is refused with the
  // alert, then the second showing gets tomorrow.
  dialogs.Answer("Tfrmselecionadata", amanha);
  EXPECT_EQ(SelecionaData("x", 0, hoje), *LerData("15/12/2026"));
  dialogs.Answer("Tfrmselecionadata", TDialogAnswer::Escape());
  // ESC is reported as an ordinary date value, so a caller has to compare with it before using the
  // result.
  EXPECT_EQ(SelecionaData("x", 0, hoje), *LerData("01/01/1800"));
}

TEST(DateDialogs, Periods) {
  const auto hoje = *LerData("14/12/2026");
  TSelecaoDatas d(hoje);
  d.Ativar();
  d.edtdti = "  /  /    ";
  d.edtdtf = "xx";
  // Leaving the field repairs a blank and an unreadable date alike, with the first and the last
  // day of the month of hoje.
  d.SaiCampo();
  EXPECT_EQ(d.edtdti, "01/12/2026");
  EXPECT_EQ(d.edtdtf, "31/12/2026");
  d.CliqueCalendario(*LerData("02/12/2026"), *LerData("05/12/2026"));
  d.Confirmar();
  EXPECT_TRUE(d.definido);
  EXPECT_EQ(d.edtdtf, "05/12/2026");

  TScriptedDialogs dialogs;
  TDialogServiceScope escopo(dialogs);
  // Nothing is scripted yet, so the dialog counts as cancelled; definido is what tells a caller
  // whether the two dates were chosen.
  EXPECT_FALSE(SelecionaPeriodo(hoje).definido);
  TDialogAnswer periodo = TDialogAnswer::Ok();
  periodo.Values["edtdti"] = "01/11/2026";
  periodo.Values["edtdtf"] = "30/11/2026";
  dialogs.Answer("Tfrmselecaodatas", periodo);
  const auto p = SelecionaPeriodo(hoje);
  EXPECT_TRUE(p.definido);
  EXPECT_EQ(p.inicio, *LerData("01/11/2026"));
  EXPECT_EQ(p.fim, *LerData("30/11/2026"));
}

TEST_F(PickersTest, ManifestsDirectWithOneOpen) {
  Insert("romaneio (numero,finalizado)", {"8,true", "9,false"});
  TDialogServiceScope escopo(dialogs);
  // Manifest 8 is finalized, so 9 is the only open one and is returned at once, without a dialog.
  EXPECT_EQ(SelecionaRomaneio(*Data, true), "9");
  EXPECT_TRUE(dialogs.Shown().empty());
  dialogs.On("Tfrmbuscaromaneio", [](const TDialogRequest&) {
    auto& t = *Data->Table("tblromaneio");
    // The handler moves the table itself, as a user would. After Ok the number is taken from the
    // row the table stands on, here the finalized 8.
    t.Close();
    t.Open();
    t.Locate("numero", platform::TVariant(8), 0);
    return TDialogAnswer::Ok();
  });
  EXPECT_EQ(SelecionaRomaneio(*Data, false), "8");
  EXPECT_EQ(dialogs.Shown("Tfrmbuscaromaneio")[0].Kind, 0);
}

}  // namespace
}  // namespace app
