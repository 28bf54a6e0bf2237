// An order's sale document e-mailed as a PDF to the shop's SMTP server on
// 127.0.0.1: the dialog's subject and caption, the attachment in the
// message, and the file gone afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/core/forms/screens.h"
#include "app/emission/receipts/order_email.h"
#include "app/finance/customers/email_dialog.h"
#include "platform/report/qt_report_engine.h"
#include "tests/app/core/files/smtp_test_server.h"
#include "tests/app/emission/receipts/receipts_shop.h"

namespace app {
namespace {

using testing_support::ReceiptsShopTest;
using testing_support::TVendaTeste;

// Fills the recipient and sends, as the operator would.
class TTelasEnvio : public TServicoTelas {
 public:
  // Stands in for showing the dialog. It copies the texts and attachments first and clicks send
  // last, because the test reads them after the form has done its work. Casting to a reference
  // throws if some other form is opened.
  void MostrarModal(TFormulario& Tela) override {
    auto& email = dynamic_cast<Tfrmemailnfce&>(Tela);
    assunto = email["edtassunto"].Text;
    painel = email["painel"].Text;
    anexos = email.arquivos_anexo;
    // Must be asked before the click: the PDF is expected to be gone once the message has been
    // sent.
    existia = !anexos.empty() && std::filesystem::exists(anexos.front());
    email["edtemail"].Text = "cliente@ex.com";
    email.btenviarClick();
  }
  std::string assunto, painel;
  std::vector<std::string> anexos;
  bool existia = false;
};

class OrderEmailTest : public ReceiptsShopTest {};

TEST_F(OrderEmailTest, OrderPdfGoesToTheShopsMailServer) {
  Empresa({});
  TVendaTeste v;
  v.produtos = v.total = 10;
  v.itens = {{"Bolo", 1, 10}};
  v.pagamentos = {{"Dinheiro", 10, 10}};
  Venda(v);
  // The server has to exist before confignf is filled, since the row takes its port number from
  // it.
  testing_support::TSmtpTestServer servidor;
  Shared({"delete from confignf", {}});
  Shared(
      {"insert into confignf (smtp_host, smtp_porta, smtp_user, smtp_ssl, smtp_tls) values "
       "('127.0.0.1', :porta, "
       "'loja@ex.com', false, false)",
       {{"porta", std::to_string(servidor.Porta())}}});
  // `motor` keeps ownership and the registry gets a raw pointer, which is why it is reset to null
  // before `motor` goes out of scope.
  auto motor = platform::report::CriarMotorRelatoriosQt();
  fiscal::RegistrarMotorRelatorios(motor.get());
  TTelasEnvio telas;
  {
    // The scope puts `telas` in place of the real screens for this one call.
    TServicoTelasScope escopo(telas);
    Enviar_Pedido_Email(15);
  }
  fiscal::RegistrarMotorRelatorios(nullptr);
  // Waits for the server before `comandos` and `mensagem` are read.
  servidor.Espera();
  // Sent without a complaint to the operator.
  for (const auto& r : Dialogos.Shown()) ADD_FAILURE() << r.Form << ": " << r.Text(0);
  EXPECT_EQ(telas.assunto, "PEDIDO - 12.345.678/0001-90 Padaria Sol Ltda");
  EXPECT_EQ(telas.painel, "ENVIAR EMAIL DE PEDIDO");
  ASSERT_EQ(telas.anexos.size(), 1u);
  // The name carries the sale number, 15 by default in TVendaTeste.
  EXPECT_EQ(std::filesystem::path(telas.anexos.front()).filename(), "ped-15.pdf");
  EXPECT_TRUE(telas.existia);
  EXPECT_FALSE(std::filesystem::exists(telas.anexos.front()));
  EXPECT_NE(
      std::find(servidor.comandos.begin(), servidor.comandos.end(), "RCPT TO:<cliente@ex.com>"),
      servidor.comandos.end());
  EXPECT_NE(servidor.mensagem.find("ped-15.pdf"), std::string::npos);
}

}  // namespace
}  // namespace app
