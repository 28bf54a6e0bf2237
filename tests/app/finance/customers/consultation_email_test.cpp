// The consultation of the sale screen (its filters, "Refazer esta venda"
// and its refusals) and the e-mail dialog (the proposed address, the body,
// the save into the record, a failed send, a message delivered to an SMTP
// server on 127.0.0.1).
#include <gtest/gtest.h>

#include "app/finance/customers/customer_consultation.h"
#include "app/finance/customers/email_dialog.h"
#include "tests/app/core/files/smtp_test_server.h"
#include "tests/app/finance/customers/customer_shop.h"

namespace app {
namespace {

// The four rows differ in the flags and addresses the tests compare: 12 is a supplier and not a
// customer, 3 has both e-mail addresses, 21 has the general one alone and 2 has none. TEmail
// derives from this type, so a changed row here also moves the results of the e-mail tests.
struct TConsulta : TLojaClientes {
  TConsulta() {
    Cliente(2, "JOAO SILVA", ",cliente,fornecedor,dados", ",true,false,'JOAO SILVA 4133'");
    Cliente(3, "MARIA SOUZA", ",cliente,email,email_nfe", ",true,'maria@ex.com','nfe@ex.com'");
    Cliente(12, "DISTRIBUIDORA SILVA", ",cliente,fornecedor,email", ",false,true,'dist@ex.com'");
    Cliente(21, "PEDRO", ",cliente,email", ",true,'pedro@ex.com'");
    // The consultation filters on cliente=true, so customer 1, which the base shop brings, must
    // carry the flag to appear in the expected lists.
    Banco("update cliente set cliente=true where codigo=1");
  }
  // Takes the first column of the grid in row order, so a comparison checks the sorting as well as
  // which codes are shown.
  std::vector<std::string> Codigos(Tfrmbuscacli& l) {
    std::vector<std::string> c;
    for (const auto& linha : l["dbgridforn"].Rows) c.push_back(linha[0]);
    return c;
  }
};

TEST(CustomerConsultation, FiltersOfActivationAndSearch) {
  TConsulta t;
  Tfrmconscli c(t.Dados());
  // The filter and the order are set before FormActivate, and the table's filter right after it
  // already holds codigo<>21 joined to cliente=true.
  c.filtro = "codigo<>21";
  c.ordenacao = 1;
  c.FormActivate();
  EXPECT_EQ(Componente(t.Dados(), "tblcli").Filter(), "cliente=true and codigo<>21");
  // Customer 12 is missing because its cliente flag is false, and 21 because of the opener's
  // filter.
  EXPECT_EQ(t.Codigos(c), (std::vector<std::string>{"1", "2", "3"}));
  // The first character drops the opener's filter; suppliers never show.
  c.DefineBusca("SILVA");
  EXPECT_EQ(Componente(t.Dados(), "tblcli").Filter(),
            "cliente=true and ((TEXTSEARCH('%SILVA*%' IN nome)) or (TEXTSEARCH('%SILVA*%' IN "
            "fantasia)) or "
            "(TEXTSEARCH('%SILVA*%' IN dados)) or (dados like '%SILVA*%'))");
  // Both 2 and 12 have SILVA in the name; the cliente=true in front of the search terms keeps 12
  // out.
  EXPECT_EQ(t.Codigos(c), (std::vector<std::string>{"2"}));
  c.DefineBusca("PE");
  // PEDRO is the row that codigo<>21 hid on activation, so finding him proves the opener's filter
  // is gone.
  EXPECT_EQ(t.Codigos(c), (std::vector<std::string>{"21"}));
  // Code order: the exact code.
  c.MudaOrdem(0);
  // Typed keys add up: '1' searches code 1, then '2' makes the text "12" and the filter becomes
  // codigo=12.
  c.KeyPress(U'1');
  EXPECT_EQ(t.Codigos(c), (std::vector<std::string>{"1"}));
  c.KeyPress(U'2');
  EXPECT_EQ(Componente(t.Dados(), "tblcli").Filter(), "cliente=true and codigo=12");
  EXPECT_TRUE(t.Codigos(c).empty());  // 12 is a supplier only
  // DefineBusca replaces the whole text where KeyPress adds to it, so this searches 21 and not
  // 1221.
  c.DefineBusca("21");
  EXPECT_EQ(t.CodigoAtual(), "21");
  EXPECT_FALSE(c["btapagacli"].Visible);
  EXPECT_FALSE(c["btselecionar"].Visible);
  // The buttons follow the open tab: choosing an address is offered on "Endereços", while redoing
  // a sale stays hidden there.
  c.DefinirValor(c["pgc"], "Endereços");
  EXPECT_TRUE(c["btselecionar"].Visible);
  EXPECT_FALSE(c["btrefazer"].Visible);
}

TEST(CustomerConsultation, RedoASaleAndItsRefusals) {
  TConsulta t;
  t.Banco(
      "insert into cupom(numero,codigo,data,hora,total) values(501,2,'2026-03-01','09:00:00',30)");
  int recarregadas = 0;
  // The hook runs inside the click on btrefazer. Its checks show that, by then, the sale still
  // exists and tblcupom stands on it, which the receiver of the call can rely on.
  LigacoesClientes().Recarregar_Venda = [&] {
    ++recarregadas;
    EXPECT_EQ(t.Texto("select 1 from cupom where numero=501"), "1");
    EXPECT_EQ(Componente(t.Dados(), "tblcupom").FindField("numero")->AsInteger(), 501);
  };
  Tfrmconscli c(t.Dados());
  c.ordenacao = 1;
  c.FormActivate();
  // PEDRO has no sale, so this click meets the refusal for an empty selection and not the one for
  // a sale that has gone.
  c.DefineBusca("PEDRO");
  c.DefinirValor(c["pgc"], "Vendas");
  c.Click(c["btrefazer"]);
  EXPECT_EQ(t.UltimoAlerta(), "Sem venda selecionada para refazer !");
  c.DefineBusca("JOAO");
  c.DefinirValor(c["pgc"], "Vendas");
  ASSERT_EQ(c["dbgridcupomgeral"].Rows.size(), 1u);
  EXPECT_EQ(c["dbgridcupomgeral"].Rows[0][2], "30,00");
  // The row went meanwhile.
  t.Banco("delete from cupom where numero=501");
  // The grid still shows the row it loaded before the delete, so a sale is selected, but its
  // record cannot be found. The refusal comes before the hook, and the counter stays at 0.
  c.Click(c["btrefazer"]);
  EXPECT_EQ(t.UltimoAlerta(), "Não é possível refazer esta venda !");
  EXPECT_EQ(recarregadas, 0);
  t.Banco(
      "insert into cupom(numero,codigo,data,hora,total) values(501,2,'2026-03-01','09:00:00',30)");
  // The search and the tab are repeated once the sale is back in the table, so that the click
  // starts from a newly loaded grid.
  c.DefineBusca("JOAO");
  c.DefinirValor(c["pgc"], "Vendas");
  c.Click(c["btrefazer"]);
  EXPECT_EQ(recarregadas, 1);
  EXPECT_TRUE(c.Fechado());
  EXPECT_EQ(t.CodigoAtual(), "2");
  // The lambda holds references to locals of this test, so it must be removed before they go out
  // of scope.
  LigacoesClientes().Recarregar_Venda = nullptr;
}

// Adds to the consultation's customers what the dialog needs: a file to attach, a way to open the
// dialog as a caller would, and the SMTP settings of the shop.
struct TEmail : TConsulta {
  // The stream is a temporary, destroyed at the end of the statement, so the file is written and
  // closed before a dialog attaches it.
  TEmail() { std::ofstream((root / "a.xml").string()) << "<nfe/>"; }
  // The caller's values go in before FormActivate, which copies the subject and the attachments
  // into the controls and picks the address: the customer's NF-e address, else the general one,
  // else the text given in Para.
  std::unique_ptr<Tfrmemailnfce> Dialogo(const std::string& Cliente, const std::string& Para = {}) {
    auto d = std::make_unique<Tfrmemailnfce>(Dados());
    d->cliente = Cliente;
    d->assunto = "XML e PDF da NFe Nro. 10";
    d->arquivos_anexo = {(root / "a.xml").string()};
    (*d)["edtemail"].Text = Para;
    d->FormActivate();
    return d;
  }
  // Points the shop at a local port with SSL and TLS off, as the test server is spoken to in plain
  // SMTP.
  void Servidor(int Porta) {
    Banco("update confignf set smtp_host='127.0.0.1',smtp_porta='" + std::to_string(Porta) +
          "',smtp_user='loja@ex.com',smtp_ssl=false,smtp_tls=false");
  }
};

TEST(EmailDialog, ProposedAddressAndTheCustomerShown) {
  TEmail t;
  EXPECT_EQ((*t.Dialogo("3"))["edtemail"].Text, "nfe@ex.com");
  EXPECT_EQ((*t.Dialogo("21"))["edtemail"].Text, "pedro@ex.com");
  // Customer 2 has no address at all, so the caller's text survives the activation.
  auto sem = t.Dialogo("2", "caller@ex.com");
  EXPECT_EQ((*sem)["edtemail"].Text, "caller@ex.com");
  EXPECT_EQ((*sem)["nome"].Text, "JOAO SILVA");
  EXPECT_FALSE((*sem)["painel"].Visible);
  auto nenhum = t.Dialogo("");
  EXPECT_TRUE((*nenhum)["painel"].Visible);
  EXPECT_EQ((*nenhum)["edtassunto"].Text, "XML e PDF da NFe Nro. 10");
  EXPECT_EQ((*nenhum)["anexos"].Rows.size(), 1u);
  // The activation runs once.
  (*nenhum)["edtassunto"].Text = "OUTRO";
  nenhum->FormActivate();
  EXPECT_EQ((*nenhum)["edtassunto"].Text, "OUTRO");
}

TEST(EmailDialog, DeliveredToTheShopsServerAndSavedIntoTheRecord) {
  TEmail t;
  testing_support::TSmtpTestServer servidor;
  t.Servidor(servidor.Porta());
  auto d = t.Dialogo("21");
  (*d)["edtemail"].Text = "novo@ex.com";
  (*d)["edtcorpo"].Text = "Segue a nota.";
  d->texto_oculto = "<a href=\"https://qr\">Ver QRCode</a>";
  (*d)["cbsalvar"].Checked = true;
  d->SetFocus("edtassunto");
  d->KeyDown(vk::Return);
  // The wait comes before the server's message and commands are read, so that the checks do not
  // run on a session still in progress.
  servidor.Espera();
  EXPECT_TRUE(d->Fechado());
  // The hidden text is sent as a line of its own after the typed body, although it was never put
  // into edtcorpo.
  EXPECT_EQ(d->corpo,
            (std::vector<std::string>{"Segue a nota.", "<a href=\"https://qr\">Ver QRCode</a>"}));
  EXPECT_NE(servidor.mensagem.find("a.xml"), std::string::npos);
  EXPECT_NE(std::find(servidor.comandos.begin(), servidor.comandos.end(), "RCPT TO:<novo@ex.com>"),
            servidor.comandos.end());
  ASSERT_FALSE(t.dialogs.Notices().empty());
  EXPECT_EQ(t.dialogs.Notices().back(),
            (std::vector<std::string>{"TRANSMITINDO EMAIL...", "novo@ex.com", "Aguarde !!"}));
  // `email` was filled: only the NF-e address changes.
  EXPECT_EQ(t.Linha("select email,email_nfe from cliente where codigo=21"),
            "pedro@ex.com|novo@ex.com");
}

TEST(EmailDialog, NoRecipientAFailedSendAndCustomerOne) {
  TEmail t;
  auto d = t.Dialogo("");
  d->btenviarClick();
  EXPECT_EQ(t.UltimoAlerta(), "Não foi informado email do destinatário !!");
  EXPECT_EQ(d->Focado()->Nome, "edtemail");
  // Only the port number outlives the inner block. The server is destroyed at its closing brace,
  // so the send below finds nothing listening there.
  int porta = 0;
  {
    testing_support::TSmtpTestServer fechado;
    porta = fechado.Porta();
  }
  t.Servidor(porta);
  (*d)["edtemail"].Text = "x@ex.com";
  d->btenviarClick();
  EXPECT_EQ(t.UltimoAlerta(), "Não foi possível enviar o email !!!");
  // A failed send leaves the dialog open, so the typed message is not lost and can be sent again.
  EXPECT_FALSE(d->Fechado());
  // Customer 1 never takes the address.
  testing_support::TSmtpTestServer servidor;
  t.Servidor(servidor.Porta());
  auto um = t.Dialogo("1", "um@ex.com");
  (*um)["cbsalvar"].Checked = true;
  um->btenviarClick();
  servidor.Espera();
  EXPECT_TRUE(um->Fechado());
  EXPECT_EQ(t.Texto("select email_nfe from cliente where codigo=1"), "");
  // Removing an attachment asks first.
  auto r = t.Dialogo("");
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  r->btremoverClick();
  EXPECT_EQ(t.UltimoAlerta(), "O ítem do anexo será excluído ?!");
  EXPECT_TRUE((*r)["anexos"].Rows.empty());
  // With no attachment left there is nothing to confirm: the warning comes at once, and no dialog
  // answer is queued for it.
  r->btremoverClick();
  EXPECT_EQ(t.UltimoAlerta(), "A lista de anexos está vazia!");
}

}  // namespace
}  // namespace app
