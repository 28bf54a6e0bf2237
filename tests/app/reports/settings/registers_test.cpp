// The registers of the auxiliary tables: add-ons and quick-key departments.
#include <gtest/gtest.h>

#include "app/core/forms/keys.h"
#include "app/reports/settings/register_tabs.h"
#include "tests/app/reports/settings/settings_shop.h"

namespace app {
namespace {

// Drives the settings screen's register pages by control name and checks each outcome in the grid,
// the tables and the message dialogs. Each test builds its own shop, fills the tables it needs by
// SQL and only then calls Mostra, which brings up the register. Edits go through the editor's
// controls and its save button, or through a key sent to the focused field. The message list runs
// from the opening of the screen and is not cleared between steps, so later checks in a test count
// the earlier messages too.
struct TLojaCadastros : TLojaConfig {
  TLojaCadastros() { dialogs.Strict = false; }
  void Mostra(const std::string& Aba) {
    Show(tela->pgc, "Tabelas auxiliares");
    Show(tela->pgctabelas, Aba);
  }
  // Returns a reference, so a test can set Row on the grid and read its refreshed Rows later
  // without fetching the control again.
  TControle& Grade(const std::string& Nome) { return (*tela)[Nome]; }
  std::string Pagina(const std::string& Nome) { return Tfrmconfigdados::AbaAtual((*tela)[Nome]); }
  // The table name is joined into the statement as text, not bound, so pass only names written in
  // the test.
  int Conta(const std::string& Tabela) {
    return std::stoi(TextoBanco("select count(*) from " + Tabela));
  }
  std::vector<std::string> Mensagens() {
    std::vector<std::string> textos;
    for (const auto& a : Alertas()) textos.push_back(a.Text(0));
    return textos;
  }
};

TEST(SettingsRegisters, AComplementPriceIsShownAsMoneyAndStoredAsANumber) {
  TLojaCadastros loja;
  loja.Mostra("Complementos");
  EXPECT_EQ(loja.Pagina("pgccomplemento"), "Relação de Complementos");
  loja.Click("btnovocomplemento");
  EXPECT_EQ(loja.Pagina("pgccomplemento"), "Edição de complementos");
  EXPECT_EQ(loja.Text("edtvalorcomplemento"), "0,00");
  loja.Set("edtatalhocomplemento", "QJ");
  loja.Set("edtdescricaocomplemento", "QUEIJO EXTRA");
  // The focus moves in and out of the price field on purpose: "3,5" is seen as "3,50" once another
  // field takes the focus.
  loja.tela->SetFocus("edtvalorcomplemento");
  loja.Set("edtvalorcomplemento", "3,5");
  loja.tela->SetFocus("edtdescricaocomplemento");
  EXPECT_EQ(loja.Text("edtvalorcomplemento"), "3,50");
  loja.Click("btsalvacomplemento");
  EXPECT_TRUE(loja.Mensagens().empty());
  // The screen shows a comma, but the comparison uses the number 3.5, so it matches only if the
  // price was converted rather than stored as display text.
  EXPECT_EQ(loja.TextoBanco("select count(*) from complementos where atalho='QJ' and valor=3.5"),
            "1");
  EXPECT_EQ(loja.Pagina("pgccomplemento"), "Relação de Complementos");
  const auto& grade = loja.Grade("DBGridcomplementos");
  ASSERT_EQ(grade.Rows.size(), 1u);
  EXPECT_EQ(grade.Rows[0], (std::vector<std::string>{"QJ", "QUEIJO EXTRA", "3,50"}));

  // Altering keeps the row and changes it.
  loja.Click("btalteracomplemento");
  EXPECT_EQ(loja.Text("edtdescricaocomplemento"), "QUEIJO EXTRA");
  EXPECT_EQ(loja.Text("edtvalorcomplemento"), "3,50");
  loja.Set("edtvalorcomplemento", "4");
  loja.Click("btsalvacomplemento");
  // Still one row: the save updated the existing complement. An insert would have left two.
  EXPECT_EQ(loja.Conta("complementos"), 1);
  EXPECT_EQ(loja.TextoBanco("select count(*) from complementos where valor=4"), "1");
}

TEST(SettingsRegisters, AComplementWithoutANameIsRefused) {
  TLojaCadastros loja;
  loja.Mostra("Complementos");
  loja.Click("btnovocomplemento");
  loja.Set("edtatalhocomplemento", "X");
  loja.Click("btsalvacomplemento");
  EXPECT_EQ(loja.Mensagens(), std::vector<std::string>{"Falta informação para salvar o dados !!"});
  EXPECT_EQ(loja.Conta("complementos"), 0);
  // A refused save stays on the edit page instead of returning to the list, so the shortcut
  // already typed can be completed.
  EXPECT_EQ(loja.Pagina("pgccomplemento"), "Edição de complementos");
}

TEST(SettingsRegisters, DeletingTheFifthComplementLeavesTheListOnTheFifthRow) {
  TLojaCadastros loja;
  // The rows go in before the page is shown, and the description C1 to C10 tells afterwards which
  // one went.
  for (int i = 1; i <= 10; ++i)
    loja.Banco("insert into complementos(descricao,valor) values(:d,1)",
               {{"d", "C" + std::to_string(i)}});
  loja.Mostra("Complementos");
  auto& grade = loja.Grade("DBGridcomplementos");
  ASSERT_EQ(grade.Rows.size(), 10u);
  // Row counts from zero, so 4 is the fifth line, "C5".
  grade.Row = 4;
  // The answer must be set up before the key, because the confirmation is asked while the key is
  // being handled.
  loja.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  loja.tela->KeyDown(vk::Delete);
  EXPECT_EQ(loja.Mensagens(),
            std::vector<std::string>{"O complemento selecionado será excluído ?!"});
  ASSERT_EQ(grade.Rows.size(), 9u);
  // The position stays at 4 while the rows below move up, so the same line now holds "C6".
  EXPECT_EQ(grade.Row, 4);
  EXPECT_EQ(grade.Rows[4][1], "C6");
  EXPECT_EQ(loja.TextoBanco("select count(*) from complementos where descricao='C5'"), "0");
}

TEST(SettingsRegisters, DeletingWithoutAComplementSaysSo) {
  TLojaCadastros loja;
  loja.Mostra("Complementos");
  loja.Click("btapagacomplemento");
  EXPECT_EQ(loja.Mensagens(),
            std::vector<std::string>{"Não tem complemento selecionado para excluir !"});
}

TEST(SettingsRegisters, DepartmentShortcutsAreUniqueButARowKeepsItsOwn) {
  TLojaCadastros loja;
  loja.Banco(
      "insert into produtos(descricao,ref,un,venda,ativo) values('CAFE','R1','UN',4.5,true)");
  const std::string produto = loja.TextoBanco("select max(codigo) from produtos");
  // The code was read as text; it is turned into a 64-bit integer so that it is bound as a number.
  loja.Banco("insert into dep(atalho,codigo) values('A',:c)",
             {{"c", std::int64_t{std::stoll(produto)}}});
  // Both departments point to the same product: only the shortcut has to be unique, not the
  // product.
  loja.Banco("insert into dep(atalho,codigo) values('B',:c)",
             {{"c", std::int64_t{std::stoll(produto)}}});
  loja.Mostra("Departamentos");
  auto& grade = loja.Grade("DBGriddep");
  ASSERT_EQ(grade.Rows.size(), 2u);
  EXPECT_EQ(grade.Rows[0],
            (std::vector<std::string>{"A", produto, "R1", "CAFE", "UN", "", "4,50"}));

  // A new "A" is refused.
  loja.Click("btnovodep");
  loja.tela->SetFocus("edtatalhodep");
  // A small "a" is typed and becomes "A", so it collides with the stored shortcut whatever the
  // case of the key.
  loja.tela->KeyPress(U'a');
  EXPECT_EQ(loja.Text("edtatalhodep"), "A");
  loja.tela->KeyPress(U'b');  // one letter only
  EXPECT_EQ(loja.Text("edtatalhodep"), "A");
  loja.Set("edtcodigodep", produto);
  loja.Click("btsalvadep");
  EXPECT_EQ(loja.Mensagens(),
            std::vector<std::string>{"O atalho já existe. Não é possível duplicar atalho !"});
  EXPECT_EQ(loja.Conta("dep"), 2);

  // Department "B" altered keeping its own shortcut.
  loja.Mostra("Departamentos");
  // Row 1 is "B". Nothing is changed before saving, so the duplicate check meets the row's own
  // shortcut and must leave that row out.
  grade.Row = 1;
  loja.Click("btalteradep");
  EXPECT_EQ(loja.Text("edtatalhodep"), "B");
  loja.Click("btsalvadep");
  // The one message is the earlier refusal of "A"; a second would mean that this save was refused.
  EXPECT_EQ(loja.Mensagens().size(), 1u);
  EXPECT_EQ(loja.Pagina("pgcdep"), "Departamentos");

  // Missing data.
  loja.Click("btnovodep");
  loja.Click("btsalvadep");
  // Only the last message is compared, as the refusal of the repeated "A" is still first in the
  // list.
  EXPECT_EQ(loja.Mensagens().back(), "Falta dados para salvar o departamento !!");
}

TEST(SettingsRegisters, AProductFoundByItsCodeSavesTheDepartmentAtOnce) {
  TLojaCadastros loja;
  loja.Banco(
      "insert into produtos(descricao,ref,un,venda,ativo,barra) "
      "values('PAO','P1','KG',12,true,'7891234567895')");
  loja.Mostra("Departamentos");
  loja.Click("btnovodep");
  // The shortcut is filled in first because Return in the code field saves straight away, and a
  // department without its data is refused.
  loja.Set("edtatalhodep", "P");
  loja.tela->SetFocus("edtcodigodep");
  loja.Set("edtcodigodep", "7891234567895");
  // The field holds the barcode, not the product's code. Return finds the product and saves, so
  // the save button is not clicked in this test.
  loja.tela->KeyDown(vk::Return);
  EXPECT_TRUE(loja.Mensagens().empty());
  EXPECT_EQ(loja.Conta("dep"), 1);
  EXPECT_EQ(loja.TextoBanco("select atalho from dep"), "P");
  EXPECT_EQ(loja.Pagina("pgcdep"), "Departamentos");
  // Cell 3 is the product's description, in the same column order as the full row checked in the
  // shortcut test.
  EXPECT_EQ(loja.Grade("DBGriddep").Rows.at(0).at(3), "PAO");
}

}  // namespace
}  // namespace app
