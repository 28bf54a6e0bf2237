// The customer screens drawn over a fixture customer and saved as
// pictures: the list with its contacts and addresses, the record editor,
// the contact and address editors, the two company dialogs, the filter and
// e-mail dialogs and the consultation; a key typed into a field reaches
// the screen's logic.
#include "app/views/finance/customer_views.h"

#include "app/views/dialogs/qt_dialog_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "app/core/lookups/customer_lookups.h"
#include "app/finance/customers/card_report.h"
#include "app/finance/customers/company_lookups.h"
#include "app/finance/customers/customer_consultation.h"
#include "app/finance/customers/customer_contacts.h"
#include "app/finance/customers/customer_filter.h"
#include "app/finance/customers/customer_list.h"
#include "app/finance/customers/customer_record.h"
#include "app/finance/customers/email_dialog.h"
#include "platform/balc_consulta_cnpj.h"
#include "platform/report/qt_report_engine.h"
#include "tests/app/finance/customers/customer_shop.h"
#include "tests/app/views/view_pictures.h"
#include "tests/support/working_folder.h"

namespace app {
namespace {

// A customer shop with two customers: number 2 with contact, address and purchase for the full
// screens, number 3 with few columns filled. The constructor makes the Qt application first,
// because no widget may exist before it.
struct TLojaVista : TLojaClientes {
  TLojaVista() {
    test_support::TestApplication();
    Banco(
        "insert into "
        "cliente(codigo,id,nome,fantasia,endereco,numero,bairro,cep,cidade,uf,fone,email,email_nfe,"
        "cnpj,ie,cliente,fornecedor,limite_de_credito,vl_frete,dia_vencimento_compra,datacadastro) "
        "values(2,"
        "'5426100000026','MERCADO BOA VISTA LTDA','BOA VISTA','RUA DOS ANDRADAS','1234','CENTRO "
        "HISTORICO',"
        "'90020-008','PORTO ALEGRE','RS','51 3333-0000','contato@boavista.com','nfe@boavista.com',"
        "'11.222.333/0001-81','0960123456',true,true,1500,7.5,10,'2026-03-01')");
    Banco(
        "insert into cliente(codigo,nome,cidade,uf,fone,cnpj,cliente,fornecedor) values(3,'ANA "
        "LIMA',"
        "'CURITIBA','PR','41 9999-1111','529.982.247-25',true,false)");
    // The contact, the address and the purchase below belong to customer 2 through codigo.
    Banco(
        "insert into cli1(codigo,nome,fone,email) values(2,'GERENTE JOSE','51 "
        "98888-0000','jose@boavista.com')");
    Banco(
        "insert into cli2(codigo,endereco,numero,bairro,cep,cidade,uf,taxa) values(2,'AV. BORGES "
        "DE MEDEIROS',"
        "'500','CENTRO','90020-020','PORTO ALEGRE','RS',12.5)");
    Banco(
        "insert into cupom(numero,codigo,data,hora,total) "
        "values(501,2,'2026-03-01','09:30:00',87.4)");
  }
};

// Draws a screen's logic in a view of its own and saves the picture under Nome. The view is gone
// when this returns, while Tela stays usable.
void Foto(TTelaCadastro& Tela, const std::string& Nome, int Largura, int Altura) {
  views::TVistaCadastro vista(Tela);
  vista.resize(Largura, Altura);
  vista.show();
  // Lets the pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  EXPECT_FALSE(test_support::SavePicture(vista, Nome).empty()) << Nome;
}

TEST(CustomerViews, ListAndConsultation) {
  TLojaVista t;
  // The list writes its layout files to the current folder, so the test works in one of its own;
  // declared before the list, it also outlives it.
  test_support::WorkingFolder aqui;
  Tfrmbuscacli lista(t.Dados());
  lista.consulta = false;
  lista.FormActivate();
  lista.DefineBusca("2");
  Foto(lista, "customer_list", 1200, 700);
  // The list keeps its column layouts in the working folder.
  std::ifstream layout(kGradeBuscaCli);
  std::string primeira;
  std::getline(layout, primeira);
  // Compares the text up to and including the first ";". Without one, find gives npos, adding 1
  // wraps to 0, and the empty piece fails the check.
  EXPECT_EQ(primeira.substr(0, primeira.find(';') + 1), "Código;");
  EXPECT_TRUE(std::filesystem::exists(kGradeBuscaCliEnderecos));
  Tfrmconscli consulta(t.Dados());
  consulta.ordenacao = 1;
  consulta.FormActivate();
  consulta.DefineBusca("MERCADO");
  consulta.DefinirValor(consulta["pgc"], "Vendas");
  Foto(consulta, "customer_consultation", 1200, 700);
}

TEST(CustomerViews, RecordEditorDrawsTheRowAndTakesKeys) {
  TLojaVista t;
  // The editor has no customer argument: with novo false it shows the row the table stands on, so
  // the customer is located first.
  TBuscasCliente(t.Dados()).LocalizaCliente(2);
  Tfrmcadcli editor(t.Dados());
  editor.novo = false;
  editor.FormActivate();
  views::TVistaCadastro vista(editor);
  vista.resize(1000, 640);
  vista.show();
  QApplication::processEvents();
  // The view names each widget after the field of the logic, which is how the test finds it.
  auto* nome = vista.findChild<QLineEdit*>("edtnome");
  ASSERT_NE(nome, nullptr);
  EXPECT_EQ(nome->text().toStdString(), "MERCADO BOA VISTA LTDA");
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(nome, &x);
  // The lower-case key goes through the logic, which raises it to a capital, and the widget then
  // shows the logic's text, not its own.
  EXPECT_EQ(editor["edtnome"].Text, "MERCADO BOA VISTA LTDAX");
  EXPECT_EQ(nome->text().toStdString(), "MERCADO BOA VISTA LTDAX");
  EXPECT_FALSE(test_support::SavePicture(vista, "customer_record").empty());
}

TEST(CustomerViews, SmallEditorsAndDialogs) {
  TLojaVista t;
  TBuscasCliente(t.Dados()).LocalizaCliente(2);
  auto& contatos = Componente(t.Dados(), "tblcli1");
  // Closing and opening reads the contacts again now that customer 2 is current; the addresses
  // below get the same treatment.
  contatos.Close();
  contatos.Open();
  Tfrmcontato contato(t.Dados());
  contato.novo = false;
  contato.FormActivate();
  Foto(contato, "customer_contact", 520, 260);
  auto& enderecos = Componente(t.Dados(), "tblcli2");
  enderecos.Close();
  enderecos.Open();
  Tfrmendereco endereco(t.Dados());
  endereco.novo = false;
  endereco.FormActivate();
  Foto(endereco, "customer_address", 760, 360);

  platform::TConsultaCNPJRoteiro registro;
  platform::TRespostaConsultaCNPJ r;
  r.RazaoSocial = "MERCADO BOA VISTA LTDA";
  r.Fantasia = "BOA VISTA";
  r.Cidade = "PORTO ALEGRE";
  r.UF = "RS";
  r.CNAE1 = "47.11-3-02";
  r.CNAE2 = {"47.12-1-00"};
  // The scripted lookup answers for this number in bare digits together with the captcha text
  // "AB12"; the screen is given the number with its punctuation and must still match.
  registro.Definir("11222333000181", {"AB12", r});
  // The link is shared by the whole program and points at a local object, so it is set back to
  // null below before that object dies; otherwise later tests would follow a dangling pointer.
  LigacoesClientes().ConsultaCNPJ = &registro;
  Tfrmconsultacnpjcaptcha captcha;
  captcha["edtcnpj"].Text = "11.222.333/0001-81";
  captcha.FormActivate();
  // Typed after FormActivate, as a person would once the captcha is on the screen; the search then
  // fills the form for the picture.
  captcha["edtcaptcha"].Text = "AB12";
  captcha.ButBuscarClick();
  Foto(captcha, "customer_cnpj_captcha", 900, 520);
  LigacoesClientes().ConsultaCNPJ = nullptr;

  Tfrmbuscacnpjsefaz sefaz;
  sefaz["edtcnpj"].Text = "11222333000181";
  sefaz["edtuf"].Text = "RS";
  sefaz["edtnome"].Text = "MERCADO BOA VISTA LTDA";
  sefaz["edtcidade"].Text = "PORTO ALEGRE";
  sefaz.FormActivate();
  Foto(sefaz, "customer_cnpj_sefaz", 820, 380);

  Tfrmfiltro filtro(t.Dados());
  filtro["edtcidade"].Text = "PORTO";
  Foto(filtro, "customer_filter", 760, 340);

  Tfrmemailnfce email(t.Dados());
  email.cliente = "2";
  email.assunto = "XML e PDF da NFe Nro. 10 - 11.222.333/0001-81 MERCADO";
  // These are just names for the attachment list; the test creates no such files.
  email.arquivos_anexo = {"/tmp/nfe-10.xml", "/tmp/nfe-10.pdf"};
  email.FormActivate();
  email["edtcorpo"].Text = "Segue a nota fiscal.\nObrigado pela preferência.";
  Foto(email, "customer_email", 900, 520);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Builds the card report and checks its structure before a PDF is made from it, so a layout fault
// shows up as a count and not as a different picture.
TEST(CustomerCards, OneCardPerCustomerWithItsBarcodeAsAPdf) {
  test_support::TestApplication();
  TCartoesConvenio cartoes;
  cartoes.fantasia = "MERCADO CENTRAL";
  cartoes.razao = "MERCADO CENTRAL COMERCIO LTDA";
  cartoes.cartoes = {{"CONSUMIDOR", ""},
                     {"MERCADO BOA VISTA LTDA", "5426020000021"},
                     {"ANA LIMA", "5426100000583"}};
  const fiscal::TRLRelatorio r = RelatorioCartaoConvenio(cartoes);
  // Three cards at two to a row need two bands, the second half filled.
  ASSERT_EQ(r.Bandas.size(), 2u);  // two cards to a row
  int barras = 0, legendas = 0;
  for (const auto& banda : r.Bandas)
    for (const auto& item : banda.Itens) {
      if (item.Tipo == fiscal::TRLTipoItem::CodigoBarras) {
        ++barras;
        EXPECT_EQ(item.Barras, fiscal::TRLCodigoBarras::EAN13);
      }
      if (item.Texto == "Cartão CONVÊNIO") ++legendas;
    }
  EXPECT_EQ(barras, 2);  // a customer without a card number gets none
  EXPECT_EQ(legendas, 3);
  auto motor = platform::report::CriarMotorRelatoriosQt();
  const std::string pdf = PDFCartaoConvenio(*motor, cartoes);
  // A PDF starts with these five bytes; the assertion stops the test before anything else would be
  // written to disk.
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  const auto pasta = std::filesystem::path(BALCORA_BINARY_DIR) / "test-pictures";
  std::filesystem::create_directories(pasta);
  // Binary mode keeps the bytes as they are on platforms that translate line ends; the temporary
  // stream closes at the end of the statement.
  std::ofstream(pasta / "customer_cards.pdf", std::ios::binary) << pdf;
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(CustomerViews, TheListAsAPickerIsItsOwnWindow) {
  TLojaVista t;
  views::TQtDialogService servico;
  views::RegisterCustomerDialogs(servico);
  // Makes this service the one the screens use until the test ends; the dialogs are registered
  // before that.
  TDialogServiceScope escopo(servico);
  Tfrmbuscacli lista(t.Dados());
  lista.consulta = true;
  // The window confirms the row the search left, as ENTER does.
  QTimer::singleShot(0, [&] {
    auto* janela = dynamic_cast<views::TVistaCadastro*>(QApplication::activeModalWidget());
    ASSERT_NE(janela, nullptr);
    lista.DefineBusca("ANA");
    lista.KeyDown(vk::Return);
  });
  EXPECT_TRUE(lista.Executar());
  // The choice is handed back through the table's current row: ANA LIMA is customer 3.
  EXPECT_EQ(t.CodigoAtual(), "3");
}

}  // namespace
}  // namespace app
