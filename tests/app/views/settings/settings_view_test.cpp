// The settings screen's forms: every tab and the transmission dialog drawn
// over fixture values and saved as pictures; a key typed into a field goes
// through the screen's filter, and the view follows the tab the logic shows.
#include "app/views/settings/settings_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "app/reports/settings/transmission_dialog.h"
#include "tests/app/reports/settings/settings_shop.h"
#include "tests/app/views/view_pictures.h"

namespace app {
namespace {

// Pictures the settings screen tab by tab, checks that typed keys pass through the logic's filter,
// and draws the transmission dialog. The logic object holds the tabs and the field texts; the view
// mirrors them when Atualizar is called and passes key events back. Tabs are nested up to four
// levels deep, so a test has to open every enclosing page before the one it wants. NomeDaFoto
// makes the picture names from the captions.
std::string NomeDaFoto(const std::string& Caption) {
  std::string nome;
  // Goes by bytes, so an accented letter in UTF-8 normally leaves two underscores. Captions that
  // differ only in punctuation would end up with the same name.
  for (const char c : Caption)
    nome += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  return "settings_" + nome;
}

TEST(SettingsView, EveryTabIsDrawnWithFixtureValues) {
  test_support::TestApplication();
  TLojaConfig loja;
  loja.Banco(
      "update sistema set fantasia='MERCADO BOM PRECO',razao='MERCADO BOM PRECO "
      "LTDA',cnpj='12.345.678/0001-95',"
      "cidade='PORTO ALEGRE',uf='RS',endereco='AV. BORGES DE MEDEIROS',nro='1200',bairro='CENTRO'");
  loja.Banco("update confignf set smtp_host='smtp.example.com',smtp_user='loja@example.com'");
  loja.Banco("insert into impressoras(codigo,descricao) values(1,'COZINHA')");
  // Reads the tab again after the updates above, so its fields show the new values. The password
  // is set after this call, because loading could overwrite it.
  loja.tela->Aba("Identificação do emitente")->Carregar();
  loja.Set("edtsenha", "segredo");
  views::TVistaConfiguracoes vista(*loja.tela);
  // Tall enough for the longest tab to show whole in its picture.
  vista.resize(994, 1500);
  vista.Atualizar();
  EXPECT_FALSE(test_support::SavePicture(vista, "settings_identificacao").empty());
  for (const auto& aba : loja.tela->Abas()) {
    // Already pictured before the loop, under a shorter name.
    if (aba->Caption == "Identificação do emitente") continue;
    if (aba->Pagina == "pgcconfiggeral") {
      loja.tela->MostrarAba(loja.tela->pgc, "Configurações gerais");
      loja.tela->MostrarAba(loja.tela->pgcconfiggeral, aba->Caption);
    } else if (aba->Pagina == "pgcintegracoes" || aba->Pagina == "pgconfigspix") {
      // Pages are opened from the outside in: general settings, then the integrations page, then
      // the tab itself. A provider tab sits one level deeper, so PIX is opened first and the
      // provider inside it.
      loja.tela->MostrarAba(loja.tela->pgc, "Configurações gerais");
      // The space at the end belongs to the caption, and the check after the loop compares it as
      // well.
      loja.tela->MostrarAba(loja.tela->pgcconfiggeral, "Integrações - Câmera / TEF ");
      loja.tela->MostrarAba(loja.tela->pgcintegracoes,
                            aba->Pagina == "pgconfigspix" ? "PIX" : aba->Caption);
      if (aba->Pagina == "pgconfigspix")
        loja.tela->MostrarAba(loja.tela->pgconfigspix, aba->Caption);
    }
    if (aba->Pagina == "pgctabelas") continue;  // the registers' own test draws them
    if (aba->Pagina == "pgc") loja.tela->MostrarAba(loja.tela->pgc, aba->Caption);
    // Only a few provider tabs: they all look alike.
    if (aba->Pagina == "pgconfigspix" && aba->Caption != "Geral" &&
        aba->Caption != "Banco Do Brasil" && aba->Caption != "Matera")
      continue;
    vista.Atualizar();
    EXPECT_FALSE(test_support::SavePicture(vista, NomeDaFoto(aba->Caption)).empty())
        << aba->Caption;
  }
  auto* geral = vista.findChild<QTabWidget*>("pgcconfiggeral");
  ASSERT_NE(geral, nullptr);
  // Proves that the view followed the logic. It relies on the order of Abas(): the last drawn tab
  // to select a page in this control has to be one of the integration tabs.
  EXPECT_EQ(geral->tabText(geral->currentIndex()).toStdString(), "Integrações - Câmera / TEF ");
}

TEST(SettingsView, KeysGoThroughTheFieldFilter) {
  test_support::TestApplication();
  TLojaConfig loja;
  views::TVistaConfiguracoes vista(*loja.tela);
  auto* razao = vista.findChild<QLineEdit*>("edtrazao");
  ASSERT_NE(razao, nullptr);
  // Empties the field first, so the final text comes from the typed keys alone.
  loja.Set("edtrazao", "");
  for (const char c : std::string("D'AVILA")) {
    QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(razao, &tecla);
  }
  // The apostrophe is dropped, so seven keys leave six letters. Both the logic's text and the
  // widget's are compared, since a filter applied on one side only would let them drift apart.
  EXPECT_EQ(loja.Text("edtrazao"), "DAVILA");
  EXPECT_EQ(razao->text().toStdString(), "DAVILA");
}

TEST(SettingsView, TransmissionDialogIsDrawn) {
  test_support::TestApplication();
  TLojaConfig loja;
  // The dialog works on the storage of the settings screen, so loja has to stay alive while it is
  // in use.
  Tfrmconfignf dialogo(*dmbalc, loja.tela->Armazem());
  dialogo.FormActivate();
  views::TVistaConfigNF vista(dialogo);
  vista.Atualizar();
  EXPECT_FALSE(test_support::SavePicture(vista, "settings_transmissao").empty());
}

}  // namespace
}  // namespace app
