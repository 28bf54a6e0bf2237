// The search list: its filter on the table, locate versus filter by the
// order, the picker's answers (ESC, the fee, a chosen address), customer 1
// neither changed nor deleted, the delete under access code 200, and the
// filter dialog.
#include "app/finance/customers/customer_list.h"

#include <gtest/gtest.h>

#include "app/core/startup/access_rights.h"
#include "app/core/startup/login_dialog.h"
#include "app/finance/customers/customer_filter.h"
#include "app/finance/customers/customer_record.h"
#include "tests/app/finance/customers/customer_shop.h"

namespace app {
namespace {

// Customer 2 has a fee of 7.5 in its own record and one of 12.5 in its address, so a test can tell
// which was used. The text 41 occurs in the search text of 2 and 20 but is no customer's code.
struct TLista : TLojaClientes {
  TLista() {
    Cliente(2, "JOAO SILVA", ",cliente,fornecedor,vl_frete,dados",
            ",true,false,7.5,'JOAO SILVA RUA A 4133'");
    Cliente(3, "MARIA SOUZA", ",cliente,fornecedor,fantasia", ",true,true,'LOJA DA MARIA'");
    Cliente(12, "DISTRIBUIDORA", ",cliente,fornecedor", ",false,true");
    Cliente(20, "ANTONIO", ",cliente,fornecedor,dados", ",true,false,'ANTONIO 4112'");
    Banco("insert into cli2(codigo,endereco,bairro,taxa) values(2,'RUA B','CENTRO',12.5)");
  }
  // With consulta true the list is a picker that answers its opener; with false it maintains the
  // register. The flag is set first, as the activation chooses the starting order by it.
  std::unique_ptr<Tfrmbuscacli> Abrir(bool consulta) {
    auto l = std::make_unique<Tfrmbuscacli>(Dados());
    l->consulta = consulta;
    l->FormActivate();
    return l;
  }
  std::vector<std::string> Codigos(Tfrmbuscacli& l) {
    std::vector<std::string> c;
    for (const auto& linha : l["dbgridforn"].Rows) c.push_back(linha[0]);
    return c;
  }
  // Sends one key at a time, so the typing rules of the current order apply. The cast keeps bytes
  // above 127 from becoming negative where char is signed.
  void Digita(Tfrmbuscacli& l, const std::string& Texto) {
    for (const char c : Texto) l.KeyPress(static_cast<unsigned char>(c));
  }
};

TEST(CustomerList, ActivationOrderAndTheCheckBoxes) {
  TLista t;
  auto l = t.Abrir(false);
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"1", "2", "3", "12", "20"}));
  EXPECT_EQ((*l)["btok"].Text, "ENTER - Alterar");
  EXPECT_FALSE((*l)["btalterar"].Visible);
  EXPECT_FALSE((*l)["btselecionar"].Visible);
  // The two boxes narrow the list together: customers are 2, 3 and 20, and of these 3 alone is
  // also a supplier.
  l->Click((*l)["cbcliente"]);
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"2", "3", "20"}));
  l->Click((*l)["cbfornece"]);
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"3"}));
  // The picker starts on the name order.
  auto p = t.Abrir(true);
  // Order 1 sorts by name, so ANTONIO, code 20, comes first.
  EXPECT_EQ(p->Ordem(), 1);
  EXPECT_EQ(t.Codigos(*p), (std::vector<std::string>{"20", "1", "12", "2", "3"}));
}

TEST(CustomerList, SearchLocatesByTheOrderElseFilters) {
  TLista t;
  auto l = t.Abrir(true);
  // Name order: the first name that begins with the text.
  t.Digita(*l, "MA");
  EXPECT_EQ(l->Busca(), "MA");
  EXPECT_EQ(t.CodigoAtual(), "3");
  // Locating moves to the row and filters nothing, so the five customers remain in view.
  EXPECT_EQ(t.Codigos(*l).size(), 5u);
  // No name begins with it: the full-text and search-text filter.
  l->DefineBusca("SILVA");
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"2"}));
  // Code order: only digits are typed; 12 is located.
  l->KeyDown(vk::F(7));
  EXPECT_EQ(l->Busca(), "");
  // The letter is dropped in the code order, so "1x2" gives "12".
  t.Digita(*l, "1x2");
  EXPECT_EQ(l->Busca(), "12");
  EXPECT_EQ(t.CodigoAtual(), "12");
  // 41 is no code: the search text finds the rows that hold it.
  l->DefineBusca("41");
  // The match is inside the text: 4133 belongs to JOAO and 4112 to ANTONIO.
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"2", "20"}));
  l->KeyDown(vk::Back);
  EXPECT_EQ(l->Busca(), "4");
}

TEST(CustomerList, OpenersFilterStaysUnderSearchesUntilTheDialogOrF11) {
  TLista t;
  auto l = std::make_unique<Tfrmbuscacli>(t.Dados());
  l->consulta = true;
  l->filtro = "codigo<>3";
  l->FormActivate();
  // MARIA is code 3, the row the opener excluded, so the search finds nothing. The sale's
  // consultation behaves otherwise and drops that filter at the first character.
  l->DefineBusca("MARIA");
  EXPECT_TRUE(t.Codigos(*l).empty());
  l->DefineBusca("");
  EXPECT_EQ(t.Codigos(*l).size(), 4u);
  // F11 removes the opener's filter too, which brings the count from four back to five.
  l->KeyDown(vk::F(11));
  EXPECT_EQ(t.Codigos(*l).size(), 5u);
}

TEST(CustomerList, PickerAnswers) {
  TLista t;
  {
    // ESC: the opener finds no customer.
    auto l = t.Abrir(true);
    // The opener reads the choice from tblcli. ESC leaves the table on a filter that no customer
    // meets, so the previously current row cannot be taken for an answer.
    l->KeyDown(vk::Escape);
    EXPECT_TRUE(l->Fechado());
    EXPECT_EQ(t.CodigoAtual(), "");
    EXPECT_EQ(Componente(t.Dados(), "tblcli").Filter(), "codigo<0");
  }
  {
    // OK without an address: the customer's own fee.
    auto l = t.Abrir(true);
    l->DefineBusca("JOAO");
    // Customer 2 does have an address, but Enter does not choose it: the address index stays 0 and
    // the fee is the 7.5 of the record.
    l->KeyDown(vk::Return);
    EXPECT_EQ(t.CodigoAtual(), "2");
    EXPECT_EQ(l->Venda_Endereco_entrega, 0);
    EXPECT_DOUBLE_EQ(l->Venda_Taxa_entrega, 7.5);
  }
  {
    // "Selecionar": the address and its fee, written into the main form.
    int escrito = 0;
    // The chosen index goes out twice, in the form's own field and through this hook. The hook
    // refers to a variable of this block and is cleared before the block ends.
    LigacoesClientes().Venda_Endereco_entrega = [&](int i) { escrito = i; };
    auto l = t.Abrir(true);
    l->DefineBusca("JOAO");
    l->Click((*l)["btselecionar"]);
    const int indice = std::stoi(t.Texto("select indice from cli2 where codigo=2"));
    EXPECT_EQ(l->Venda_Endereco_entrega, indice);
    EXPECT_DOUBLE_EQ(l->Venda_Taxa_entrega, 12.5);
    EXPECT_EQ(escrito, indice);
    EXPECT_EQ(t.CodigoAtual(), "2");
    LigacoesClientes().Venda_Endereco_entrega = nullptr;
  }
}

TEST(CustomerList, CustomerOneIsNeitherChangedNorDeleted) {
  TLista t;
  auto l = t.Abrir(false);
  // The list opens on the first name; the code order keeps that row.
  EXPECT_EQ(t.CodigoAtual(), "20");
  l->DefineBusca("1");
  ASSERT_EQ(t.CodigoAtual(), "1");
  l->KeyDown(vk::Return);
  EXPECT_EQ(t.UltimoAlerta(), "O cadastro selecionado não pode ser alterado !");
  // No answer is queued for this key: customer 1 is refused before any confirmation is asked.
  l->KeyDown(vk::Delete);
  EXPECT_EQ(t.UltimoAlerta(), "O cadastro selecionado não pode ser excluído !");
  EXPECT_EQ(t.Conta("select count(*) from cliente where codigo=1"), 1);
  // Enter was refused before the editor was created, not after it had opened.
  EXPECT_TRUE(t.telas.mostradas.empty());
}

TEST(CustomerList, DeleteAsksAndLogs) {
  TLista t;
  auto l = t.Abrir(false);
  l->DefineBusca("2");
  ASSERT_EQ(t.CodigoAtual(), "2");
  // Answers are queued before the key that needs them. ESC on the question leaves the row, and the
  // second Delete goes ahead with OK.
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Escape());
  l->KeyDown(vk::Delete);
  EXPECT_EQ(t.UltimoAlerta(), "O cadastro selecionado será excluído ?!");
  EXPECT_EQ(t.Conta("select count(*) from cliente where codigo=2"), 1);
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  l->KeyDown(vk::Delete);
  EXPECT_EQ(t.Conta("select count(*) from cliente where codigo=2"), 0);
  // Its addresses stay.
  EXPECT_EQ(t.Conta("select count(*) from cli2 where codigo=2"), 1);
  EXPECT_NE(t.Log().find(":CAIXA01:EXCLUSÃO DE CADASTRO DE CLIENTE - 2 JOAO SILVA:"),
            std::string::npos);
}

TEST(CustomerList, DeleteNeedsAccessCode200) {
  TLista t;
  // The right is checked only once the shop asks for passwords, so the setting is turned on here.
  t.Banco("update sistema set PEDIR_SENHA=true");
  TLogin login;
  TControleAcesso acesso(t.Dados().dbdados, login);
  // The control is registered by pointer and lives in this test, so it is unregistered before the
  // function ends.
  DefinirControleAcesso(&acesso);
  auto l = t.Abrir(false);
  l->DefineBusca("3");
  // Leaving the password dialog counts as not authorised, and the delete stops there.
  t.dialogs.Answer(kFormSenha, TDialogAnswer::Escape());
  l->KeyDown(vk::Delete);
  DefinirControleAcesso(nullptr);
  EXPECT_EQ(t.UltimoAlerta(), "Usuário não autorizado a executar a operação !");
  EXPECT_EQ(t.Conta("select count(*) from cliente where codigo=3"), 1);
}

TEST(CustomerList, EditorsOpenForNewAndChangeAndTheListFollowsTheSave) {
  TLista t;
  auto l = t.Abrir(false);
  t.telas.Quando(kFormCadCli, [](TFormulario& f) {
    // The cast to a reference throws if another form was shown under this name, so a wrong form
    // cannot pass unnoticed.
    auto& e = dynamic_cast<Tfrmcadcli&>(f);
    // A new customer has no code while being edited; it gets one when saved, here 21, after the
    // highest code of 20.
    EXPECT_EQ(e["edtcodigo"].Text, "");
    e["edtnome"].Text = "NOVO CLIENTE";
    e.btsalvaClick();
  });
  l->KeyDown(vk::Insert);
  EXPECT_EQ(t.telas.mostradas, (std::vector<std::string>{kFormCadCli}));
  EXPECT_EQ(t.Texto("select nome from cliente where codigo=21"), "NOVO CLIENTE");
  EXPECT_EQ(t.CodigoAtual(), "21");
  EXPECT_EQ(t.Codigos(*l).size(), 6u);
  t.telas.Quando(kFormCadCli, [](TFormulario& f) { EXPECT_EQ(f["edtnome"].Text, "NOVO CLIENTE"); });
  l->KeyDown(vk::Return);
  // The check inside the handler proves nothing if the form never opens, so the number of forms
  // shown is tested as well.
  EXPECT_EQ(t.telas.mostradas.size(), 2u);
}

TEST(CustomerList, FilterDialogConditions) {
  TLista t;
  auto l = t.Abrir(false);
  t.telas.Quando(kFormFiltro, [](TFormulario& f) {
    f["edtnome"].Text = "MARIA";
    f["edtfantasia"].Text = "LOJA";
    f.Click(f["btaplicar"]);
  });
  l->KeyDown(vk::F(10));
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"3"}));
  // A name with no such trade name: both conditions apply.
  t.telas.Quando(kFormFiltro, [](TFormulario& f) {
    f["edtnome"].Text = "JOAO";
    f["edtfantasia"].Text = "LOJA";
    f.Click(f["btaplicar"]);
  });
  // JOAO exists but has no trade name, so he meets the first condition and fails the second.
  l->KeyDown(vk::F(10));
  EXPECT_TRUE(t.Codigos(*l).empty());
  // The free text and the e-mail are searched in the register's columns;
  // an apostrophe is a value.
  t.telas.Quando(kFormFiltro, [](TFormulario& f) {
    f["edtbusca"].Text = "4133";
    f.Click(f["btaplicar"]);
  });
  l->KeyDown(vk::F(10));
  EXPECT_EQ(t.Codigos(*l), (std::vector<std::string>{"2"}));
  t.telas.Quando(kFormFiltro, [](TFormulario& f) {
    // The quotes belong to the text searched for. No customer has such an e-mail, so the list is
    // empty.
    f["edtemail"].Text = "x' or 'a'='a";
    f.Click(f["btaplicar"]);
  });
  l->KeyDown(vk::F(10));
  EXPECT_TRUE(t.Codigos(*l).empty());
  // Clearing in the dialog lifts the conditions of the earlier rounds, and the full list returns.
  t.telas.Quando(kFormFiltro, [](TFormulario& f) { f.Click(f["btlimpar"]); });
  l->KeyDown(vk::F(10));
  EXPECT_EQ(t.Codigos(*l).size(), 5u);
}

TEST(CustomerList, MapsLinkAndAnEmptyAddress) {
  TLista t;
  platform::TShellOpenRegistro shell;
  LigacoesClientes().Shell = &shell;
  auto l = t.Abrir(false);
  l->Click((*l)["btmaps"]);  // customer 1 has no address
  EXPECT_EQ(t.UltimoAlerta(), "O endereço está vazio e não pode ser visualizado no MAPS !");
  l->DefineBusca("2");
  // The focus decides which address is mapped: with the grid of addresses focused it is the cli2
  // row, RUA B in CENTRO.
  l->SetFocus("dbgridenderecos");
  l->Click((*l)["btmaps"]);
  ASSERT_EQ(shell.Abertos.size(), 1u);
  EXPECT_EQ(shell.Abertos[0], "https://www.google.com/maps?q=RUA+B,CENTRO,");
  LigacoesClientes().Shell = nullptr;
}

}  // namespace
}  // namespace app
