// The registers of the auxiliary tables drawn, list and editor, over
// fixture rows, and the instalment plan dialog; a colour chosen in the
// stage editor paints its shape.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include "app/reports/settings/payment_tabs.h"
#include "app/reports/settings/register_tabs.h"
#include "app/views/settings/register_views.h"
#include "app/views/settings/settings_view.h"
#include "tests/app/reports/settings/settings_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Walks the auxiliary tables' tabs of the settings screen, saving a picture of each list and,
// where the tab has an editor, of the editor too. The logic object decides which tab and page are
// showing, and the view copies that state when Atualizar is called, so a change in the logic is
// followed by that call before a picture. Foto turns the caption and the page into a file name,
// which keeps the list and editor pictures of one tab apart.
std::string Foto(const std::string& Caption, const char* Pagina) {
  std::string nome = "settings_reg_";
  // Works byte by byte, and the cast is needed because isalnum is undefined for negative values. A
  // caption "Tabela 1" with the page "lista" becomes settings_reg_tabela_1_lista.
  for (const char c : Caption)
    nome += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  return nome + "_" + Pagina;
}

TEST(SettingsRegisterViews, EveryRegisterIsDrawnListAndEditor) {
  test_support::TestApplication();
  TLojaConfig loja;
  loja.Banco("insert into complementos(atalho,descricao,valor) values('QJ','QUEIJO EXTRA',3.5)");
  loja.Banco("insert into complementos(atalho,descricao,valor) values('BC','BACON',4)");
  loja.Banco(
      "insert into produtos(descricao,ref,un,venda,ativo) values('CAFE','R1','UN',4.5,true)");
  // Looks up the highest product code instead of assuming one, so it has to come after the product
  // insert.
  loja.Banco("insert into dep(atalho,codigo) select 'C',max(codigo) from produtos");
  loja.Banco(
      "insert into etiquetas(descricao,ETQ_Modelo,ETQ_Largura,ETQ_Altura) "
      "values('GONDOLA',1,50,30)");
  // The stage's background is a colour written as $00BBGGRR: $0080FFFF has blue 80, green FF and
  // red FF. The check on the painted shape below expects the same colour in red, green, blue
  // order.
  loja.Banco(
      "insert into statuspd(ordem,descricao,tempo_fixo,tempo_proporcional,cor_etapa_letra,"
      "cor_etapa_fundo,cor_atraso_letra,cor_atraso_fundo) "
      "values('01','PREPARO',15,10,'clBlack','$0080FFFF','clYellow','clRed')");
  loja.Banco(
      "insert into desdobra(descricao,parcelas,periodo,partida,tipo,forma) "
      "values('3X',3,30,30,0,1)");
  loja.Banco("insert into cartao_prevenda(codbarra,status_impresso) values('5710000000010',false)");
  views::TVistaConfiguracoes vista(*loja.tela);
  vista.resize(994, 1100);
  for (const auto& aba : loja.tela->Abas()) {
    if (aba->Pagina != "pgctabelas") continue;
    // The outer tab is opened before the inner one, so that the inner page is really the one on
    // view.
    loja.Show(loja.tela->pgc, "Tabelas auxiliares");
    loja.Show(loja.tela->pgctabelas, aba->Caption);
    vista.Atualizar();
    EXPECT_FALSE(test_support::SavePicture(vista, Foto(aba->Caption, "lista")).empty());
    auto* cadastro = dynamic_cast<TAbaCadastro*>(aba.get());
    // Tabs that are not registers have no editor to open. The instalment plans are a register too,
    // but their plan dialog is pictured in the test below.
    if (cadastro == nullptr || dynamic_cast<TAbaParcelamentos*>(cadastro) != nullptr) continue;
    cadastro->Alterar();
    vista.Atualizar();
    EXPECT_FALSE(test_support::SavePicture(vista, Foto(aba->Caption, "editor")).empty());
    if (dynamic_cast<TAbaEtapas*>(cadastro) != nullptr) {
      // The shape is found by its object name and its window colour read from the palette, so the
      // check covers the whole path from the stored text to the widget.
      auto* forma = vista.findChild<QLabel*>("placa_etapa_fundo");
      ASSERT_NE(forma, nullptr);
      EXPECT_EQ(forma->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x80));
    }
    // Leaves the editor, so the tab is back on its list before the loop moves on.
    cadastro->VoltarLista();
  }
}

TEST(SettingsRegisterViews, TheInstalmentPlanDialogIsDrawn) {
  test_support::TestApplication();
  TLojaConfig loja;
  Tfrmcadpgto dialogo(loja.Dados().dbdados, true, std::nullopt);
  dialogo.FormActivate();
  views::TVistaCadPgto vista(dialogo);
  vista.Atualizar();
  EXPECT_FALSE(test_support::SavePicture(vista, "settings_reg_cadpgto").empty());
  // Switches the dialog to its second page in the logic only; the view shows it after the next
  // Atualizar, so the two pictures differ.
  dialogo["pgcpadrao"].ItemIndex = 1;
  vista.Atualizar();
  EXPECT_FALSE(test_support::SavePicture(vista, "settings_reg_cadpgto_mensal").empty());
}

}  // namespace
}  // namespace app
