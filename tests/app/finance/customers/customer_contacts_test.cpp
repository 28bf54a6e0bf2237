// Contacts and delivery addresses: missing data, the search text rebuilt
// with the contacts' telephones, the address identifier, the deletes and
// their log lines.
#include "app/finance/customers/customer_contacts.h"

#include <gtest/gtest.h>

#include "app/finance/customers/customer_list.h"
#include "tests/app/finance/customers/customer_shop.h"

namespace app {
namespace {

// Opens the list as a picker with JOAO SILVA as the current customer, so the contact and address
// buttons work on code 2.
struct TContatos : TLojaClientes {
  TContatos() {
    // The shop's CNPJ is the first part of each new address identifier, so it has to be in place
    // before an address is saved.
    Banco("update sistema set cnpj='11.222.333/0001-81'");
    Cliente(2, "JOAO SILVA", ",fone,cliente", ",'4133',true");
    lista = std::make_unique<Tfrmbuscacli>(Dados());
    lista->consulta = true;
    lista->FormActivate();
    lista->DefineBusca("JOAO");
  }
  std::unique_ptr<Tfrmbuscacli> lista;
};

TEST(CustomerContacts, ContactNeedsNameAndPhoneAndRebuildsTheSearchText) {
  TContatos t;
  // The handler runs while the form is shown, inside the click below. The refused save, the
  // correction and the accepted one all happen before that click returns.
  t.telas.Quando(kFormContato, [&](TFormulario& f) {
    f["edtdescricao"].Text = "FILHA";
    f.Click(f["btsalva"]);
    EXPECT_EQ(t.UltimoAlerta(), "Falta dados para cadastrar o contato !");
    EXPECT_FALSE(f.Fechado());
    EXPECT_EQ(f.Focado()->Nome, "edtdescricao");
    // The apostrophe must reach the table unchanged, both in the contact's row and in the
    // customer's search text.
    f["edtfone"].Text = "9999-O'1";
    f["edtemail"].Text = "filha@ex.com";
    f.SetFocus("edtemail");
    // Enter on the e-mail field saves, with no click on the button.
    f.KeyDown(vk::Return);
  });
  t.lista->Click((*t.lista)["btnovocontato"]);
  EXPECT_EQ(t.Linha("select nome,fone,email from cli1 where codigo=2"),
            "FILHA|9999-O'1|filha@ex.com");
  // The contact adds its telephone at the end of the text, but neither its name nor its e-mail.
  // The run of blanks comes from the customer's empty fields.
  EXPECT_EQ(t.Texto("select dados from cliente where codigo=2"),
            "JOAO SILVA            4133   9999-O'1");
  EXPECT_EQ((*t.lista)["dbgridcontatos"].Rows.size(), 1u);
  // The list finds the customer by that telephone.
  t.lista->DefineBusca("9999");
  EXPECT_EQ(t.CodigoAtual(), "2");
  // A change keeps the row.
  t.telas.Quando(kFormContato, [](TFormulario& f) {
    EXPECT_EQ(f["edtdescricao"].Text, "FILHA");
    f["edtfone"].Text = "7777";
    f.Click(f["btsalva"]);
  });
  t.lista->Click((*t.lista)["btalterarcontato"]);
  // One row with the new telephone shows that the change updated the contact and did not add a
  // second one.
  EXPECT_EQ(t.Conta("select count(*) from cli1"), 1);
  EXPECT_EQ(t.Texto("select fone from cli1"), "7777");
  // Delete: asked, logged, the search text left as it was.
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  t.lista->Click((*t.lista)["btapagarcontato"]);
  EXPECT_EQ(t.UltimoAlerta(), "O contato selecionado será excluído ?!");
  EXPECT_EQ(t.Conta("select count(*) from cli1"), 0);
  EXPECT_NE(t.Log().find("EXCLUSÃO DE CONTATO DE CLIENTE - 2 JOAO SILVA FILHA 7777"),
            std::string::npos);
  // The number got here when the change rebuilt the text. Deleting does not rebuild it, so a
  // search for 7777 can still find this customer.
  EXPECT_NE(t.Texto("select dados from cliente where codigo=2").find("7777"), std::string::npos);
  t.lista->Click((*t.lista)["btalterarcontato"]);
  EXPECT_EQ(t.UltimoAlerta(), "Não existe contato para alterar !");
}

TEST(CustomerContacts, AddressNeedsAStreetAndGetsItsIdentifier) {
  TContatos t;
  t.telas.Quando(kFormEndereco, [&](TFormulario& f) {
    // A new address starts with a zero fee, padded on the left to fourteen characters.
    EXPECT_EQ(f["edttaxa"].Text, "          0,00");
    f.Click(f["btsalva"]);
    EXPECT_EQ(t.UltimoAlerta(), "Falta dados para salvar o endereço !");
    EXPECT_EQ(f.Focado()->Nome, "edtendereco");
    f["edtendereco"].Text = "RUA D'OESTE";
    f["edttaxa"].Text = "";
    f.SetFocus("edttaxa");
    f["edttaxa"].Text = "";
    // The field turns the typed point into a comma: "3.5" reads "3,5" on the screen and is stored
    // as 3.5.
    for (char c : std::string("3.5")) f.KeyPress(static_cast<unsigned char>(c));
    EXPECT_EQ(f["edttaxa"].Text, "3,5");
    f.KeyDown(vk::Return);
  });
  t.lista->Click((*t.lista)["btnovoendereco"]);
  // The identifier is the shop's CNPJ followed directly by digits that start with the date,
  // 20260310 for 10 March 2026.
  EXPECT_EQ(t.Linha("select endereco,taxa,id from cli2 where codigo=2"),
            "RUA D'OESTE|3.5|11.222.333/0001-8120260310100000000");
  // An empty fee is written as 0; a change keeps the identifier.
  t.telas.Quando(kFormEndereco, [](TFormulario& f) {
    EXPECT_EQ(f["edtendereco"].Text, "RUA D'OESTE");
    f["edtbairro"].Text = "CENTRO";
    f["edttaxa"].Text = "";
    f.Click(f["btsalva"]);
  });
  t.lista->Click((*t.lista)["btalterarendereco"]);
  EXPECT_EQ(t.Linha("select bairro,taxa,id from cli2 where codigo=2"),
            "CENTRO|0|11.222.333/0001-8120260310100000000");
  // "Selecionar" returns the address and its fee.
  t.lista->Click((*t.lista)["btselecionar"]);
  // The picker answers with the row's indice and not with the identifier. The fee is 0 because the
  // change above emptied it.
  EXPECT_EQ(t.lista->Venda_Endereco_entrega, std::stoi(t.Texto("select indice from cli2")));
  EXPECT_DOUBLE_EQ(t.lista->Venda_Taxa_entrega, 0);
  // Delete.
  auto l = std::make_unique<Tfrmbuscacli>(t.Dados());
  l->consulta = true;
  l->FormActivate();
  l->DefineBusca("JOAO");
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  l->Click((*l)["btapagarendereco"]);
  EXPECT_EQ(t.Conta("select count(*) from cli2"), 0);
  EXPECT_NE(t.Log().find("EXCLUSÃO DE ENDEREÇO DE CLIENTE - 2 JOAO SILVA RUA D'OESTE CENTRO"),
            std::string::npos);
  // With the address gone, both buttons refuse with their own message, and neither asks a question
  // nor opens the form.
  l->Click((*l)["btapagarendereco"]);
  EXPECT_EQ(t.UltimoAlerta(), "Não foi selecionado endereço para excluir !");
  l->Click((*l)["btalterarendereco"]);
  EXPECT_EQ(t.UltimoAlerta(), "Não existe endereço para alterar !");
}

TEST(CustomerContacts, PostalCodeLookUpFillsTheAddress) {
  TContatos t;
  std::vector<std::string> pedidos;
  // Stands in for the postal code service. It records each request and marks the answer as found
  // for 80010000 alone, though the other fields are always filled.
  LigacoesClientes().Consultar_CEP = [&](const std::string& cep, const std::string& uf) {
    pedidos.push_back(cep + "|" + uf);
    TEndereco e;
    e.definido = cep == "80010000";
    e.cep = "80010-000";
    e.logradouro = "RUA XV DE NOVEMBRO";
    e.bairro = "CENTRO";
    e.cidade = "CURITIBA";
    e.uf = "PR";
    return e;
  };
  Tfrmendereco e(t.Dados());
  e.FormActivate();
  e["edtcep"].Text = "8001";  // not a postal code: nothing asked
  e.btbuscacepClick();
  e["edtcep"].Text = "80010000";
  e.KeyDown(vk::Return);
  // One request in all proves that "8001" was never sent. The part after the bar is empty because
  // no state had been typed.
  EXPECT_EQ(pedidos, (std::vector<std::string>{"80010000|"}));
  EXPECT_EQ(e["edtendereco"].Text, "RUA XV DE NOVEMBRO");
  // The answer's formatted code replaces the bare digits that were typed.
  EXPECT_EQ(e["edtcep"].Text, "80010-000");
  EXPECT_EQ(e.Focado()->Nome, "edtendereco");
  LigacoesClientes().Consultar_CEP = nullptr;
  // Map of the fields typed; none typed is refused.
  platform::TShellOpenRegistro shell;
  // The recorder keeps the link instead of opening a browser. It is a local object, so the shared
  // pointer is cleared at the end of the test.
  LigacoesClientes().Shell = &shell;
  e.KeyDown(vk::F(3));
  ASSERT_EQ(shell.Abertos.size(), 1u);
  // Blanks become plus signs, and the parts follow in a fixed order: street, district, postal
  // code, city and state.
  EXPECT_EQ(shell.Abertos[0],
            "https://www.google.com/maps?q=RUA+XV+DE+NOVEMBRO,CENTRO,80010-000,CURITIBA,PR");
  Tfrmendereco vazio(t.Dados());
  vazio.FormActivate();
  vazio.btmapsClick();
  EXPECT_EQ(t.UltimoAlerta(), "O endereço não foi especificado !!");
  LigacoesClientes().Shell = nullptr;
}

}  // namespace
}  // namespace app
