// The record editor: the search by tax number, the exit check of the
// CPF/CNPJ field, the rows a save writes for a new and a changed customer,
// the card number, a duplicate tax number, the notes file, the counter
// and a save that fails.
#include "app/finance/customers/customer_record.h"

#include <gtest/gtest.h>

#include "app/core/lookups/customer_lookups.h"
#include "app/finance/customers/customer_register.h"
#include "tests/app/finance/customers/customer_shop.h"

namespace app {
namespace {

// The statement ends open, and the test adds the code. The expected text lists its values in this
// column order, so adding or moving a column changes both.
constexpr const char* kColunas =
    "select "
    "codigo,id,nome,fantasia,endereco,numero,complemento,bairro,referencia,cep,cidade,uf,cnpj,ie,"
    "fone,"
    "email,email_nfe,limite_de_credito,vl_frete,dia_limite_compra,dia_vencimento_compra,dados,"
    "cliente,"
    "fornecedor,datacadastro from cliente where codigo=";

// Opens the record editor for a new or an existing customer and leaves the saving to each test.
struct TEditor : TLojaClientes {
  std::unique_ptr<Tfrmcadcli> Novo() {
    auto e = std::make_unique<Tfrmcadcli>(Dados());
    e->novo = true;
    e->FormActivate();
    return e;
  }
  // The table must stand on the customer before the editor is activated, because with novo false
  // the editor loads the current row.
  std::unique_ptr<Tfrmcadcli> Alterar(int Codigo) {
    TBuscasCliente(Dados()).LocalizaCliente(Codigo);
    auto e = std::make_unique<Tfrmcadcli>(Dados());
    e->novo = false;
    e->FormActivate();
    return e;
  }
  // Enter acts on the focused control, so the focus comes first. The text is set directly and
  // skips the rules for typed keys.
  void Busca(Tfrmcadcli& e, const std::string& Texto) {
    e.SetFocus("edtbuscacnpj");
    e["edtbuscacnpj"].Text = Texto;
    e.KeyDown(vk::Return);
  }
};

TEST(CustomerRecord, TaxNumberSearch) {
  TEditor t;
  t.Cliente(57, "MERCADO BOA VISTA", ",cnpj", ",'11.222.333/0001-81'");
  t.Cliente(58, "ANA", ",cnpj", ",'52998224725'");  // a CPF stored bare
  // One search and the state it must leave. A refused number clears the search field and leaves no
  // row loaded.
  struct TCaso {
    const char* busca;
    std::string codigo;  // the row the editor switched to, empty for none
    std::string campo;   // the search field after it
    std::string cnpj;    // edtcnpj after it
    bool alerta;
  };
  // The punctuation does not matter on either side: 11222333000181 finds a CNPJ stored with its
  // marks, and a CPF stored bare is found and then shown as 529.982.247-25.
  const TCaso casos[] = {
      {"11.222.333/0001-81", "57", "11.222.333/0001-81", "11.222.333/0001-81", false},
      {"11222333000181", "57", "11.222.333/0001-81", "11.222.333/0001-81", false},
      {"52998224725", "58", "529.982.247-25", "529.982.247-25", false},
      {"11222333000180", "", "", "", true},  // a wrong check digit
      {"1234567", "", "", "", true},         // another length
  };
  for (const auto& c : casos) {
    auto e = t.Novo();
    // The warnings pile up over the cases because they share one shop, so each case compares the
    // count before and after its own search.
    const std::size_t antes = t.Alertas().size();
    t.Busca(*e, c.busca);
    EXPECT_EQ((*e)["edtcodigo"].Text, c.codigo) << c.busca;
    EXPECT_EQ((*e)["edtbuscacnpj"].Text, c.campo) << c.busca;
    EXPECT_EQ((*e)["edtcnpj"].Text, c.cnpj) << c.busca;
    EXPECT_EQ(t.Alertas().size() > antes, c.alerta) << c.busca;
    if (c.alerta) {
      EXPECT_EQ(t.UltimoAlerta(), "O conteúdo digitado não é um CNPJ ou CPF válido !");
    }
    // After a refusal the cursor stays in the search field for another try; otherwise it goes on
    // to the name.
    EXPECT_EQ(e->Focado()->Nome, c.alerta ? "edtbuscacnpj" : "edtnome") << c.busca;
  }
  // Empty: only the cursor moves.
  auto e = t.Novo();
  t.Busca(*e, "");
  EXPECT_EQ(e->Focado()->Nome, "edtnome");
}

TEST(CustomerRecord, TaxNumberFieldExitCheck) {
  TEditor t;
  // Each pair holds the typed text and what must remain after the field is left. An invalid number
  // is erased, not kept for correction.
  const std::pair<const char*, const char*> casos[] = {{"11222333000181", "11.222.333/0001-81"},
                                                       {"529.982.247-25", "529.982.247-25"},
                                                       {"52998224725", "529.982.247-25"},
                                                       {"11222333000180", ""},
                                                       {"123", ""},
                                                       {"", ""}};
  for (const auto& [digitado, depois] : casos) {
    auto e = t.Novo();
    e->SetFocus("edtcnpj");
    (*e)["edtcnpj"].Text = digitado;
    (*e)["edtlimite"].Text = "1234,5";
    const std::size_t antes = t.Alertas().size();
    // Moving the focus runs the exit check. The same step also formats the credit limit and fills
    // in the registration date, although neither field was left.
    e->SetFocus("edtie");
    EXPECT_EQ((*e)["edtcnpj"].Text, depois) << digitado;
    EXPECT_EQ((*e)["edtlimite"].Text, "      1.234,50");
    EXPECT_EQ((*e)["edtdtcad"].Text, "10/03/2026");
    // An empty field also ends empty but is valid, so a warning is expected only where something
    // was typed and then erased.
    const bool invalido = std::string(digitado) != "" && std::string(depois).empty();
    EXPECT_EQ(t.Alertas().size() > antes, invalido) << digitado;
    if (invalido) {
      EXPECT_EQ(t.UltimoAlerta(), "CNPJ / CPF inválido !!");
    }
  }
}

TEST(CustomerRecord, NewCustomerRowEveryColumn) {
  TEditor t;
  auto e = t.Novo();
  // The accents and the apostrophes are there to show the two ways of storing: the address and
  // name columns lose the accents, while the search text keeps them as typed.
  const std::pair<const char*, const char*> campos[] = {{"edtnome", "JOSÉ D'ÁVILA"},
                                                        {"edtfantasia", "ZÉ"},
                                                        {"edtendereco", "RUA SÃO JOÃO"},
                                                        {"edtnumero", "12"},
                                                        {"edtcomplemento", "AP 1"},
                                                        {"edtbairro", "CENTRO"},
                                                        {"edtreferencia", "PRAÇA"},
                                                        {"edtcep", "80010000"},
                                                        {"edtcidade", "CURITIBA"},
                                                        {"edtuf", "PR"},
                                                        {"edtcnpj", "529.982.247-25"},
                                                        {"edtie", "12.345"},
                                                        {"edtfone", "41 3333-0000 O'BRIEN"},
                                                        {"edtemail", "ze@ex.com"},
                                                        {"edtemailnfe", "nfe@ex.com"},
                                                        {"edtlimite", "1.500,00"},
                                                        {"edtfrete", "5,5"},
                                                        {"edtdiafechamentoconvenio", "25"}};
  for (const auto& [campo, valor] : campos) (*e)[campo].Text = valor;
  (*e)["cbfornece"].Checked = false;
  (*e)["edtobs"].Text = "linha 1\nlinha 2";
  e->btsalvaClick();
  ASSERT_TRUE(e->Fechado());
  EXPECT_EQ(e->ModalResult, mrOk);
  // Customer 1 of the new shop holds code 1: the counter moves past it.
  EXPECT_EQ(
      t.Linha(std::string(kColunas) + "2"),
      "2|5426100000026|JOSE D'AVILA|ZE|RUA SAO JOAO|12|AP 1|CENTRO|PRACA|80010000|CURITIBA|PR|"
      "529.982.247-25|12.345|41 3333-0000 O'BRIEN|ze@ex.com|nfe@ex.com|1500|5.5|25|null|"
      "JOSÉ D'ÁVILA ZÉ RUA SÃO JOÃO 12 AP 1 CENTRO PRAÇA 80010000 CURITIBA PR 529.982.247-25 "
      "12.345 "
      "41 3333-0000 O'BRIEN ze@ex.com nfe@ex.com|True|False|10/03/2026");
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 2);
  EXPECT_EQ(t.CodigoAtual(), "2");
  // The notes are kept in a text file named after the customer's code and not in the row, so they
  // have to be checked apart from the columns.
  EXPECT_EQ(LerNotaCliente(t.Dados(), 2), "linha 1\nlinha 2");
  EXPECT_TRUE(std::filesystem::exists(t.root / "loja" / "dados" / "documentos" / "cli_2.txt"));
}

TEST(CustomerRecord, ChangedRowKeepsItsCardAndEndsWithContactPhones) {
  TEditor t;
  t.Cliente(57, "MARIA", ",id,cnpj", ",'5400000000571','11.222.333/0001-81'");
  t.Cliente(58, "PEDRO");
  t.Banco("insert into cli1(codigo,nome,fone) values(57,'FILHA','9999-1111')");
  t.Banco("insert into cli1(codigo,nome,fone) values(57,'MAE','8888-2222')");
  auto e = t.Alterar(57);
  EXPECT_EQ((*e)["edtnome"].Text, "MARIA");
  EXPECT_EQ(e->Focado()->Nome, "edtnome");
  (*e)["edtnome"].Text = "MARIA SOUZA";
  (*e)["edtdtcad"].Text = "";
  e->btsalvaClick();
  // Its own CNPJ raises no question.
  EXPECT_TRUE(t.Alertas().empty());
  // The telephones of both contacts end the search text, so saving the record does not lose what
  // the contacts added. The card stays as it was, and the emptied registration date is filled with
  // the current day.
  EXPECT_EQ(t.Linha("select id,nome,dados,datacadastro from cliente where codigo=57"),
            "5400000000571|MARIA SOUZA|MARIA SOUZA          11.222.333/0001-81     9999-1111 "
            "8888-2222|10/03/2026");
  // The log line gives the new name first and the old one after ANTIGO, so a renamed customer can
  // still be traced.
  EXPECT_NE(t.Log().find(":CAIXA01:ALTERAÇÃO DE CADASTRO DE CLIENTE - MARIA SOUZA ANTIGO MARIA:"),
            std::string::npos)
      << t.Log();
  // A row without a card gets one from its code.
  auto sem = t.Alterar(58);
  sem->btsalvaClick();
  // The digits before the last are 542610000058. Their weighted sum is 67, so the check digit is
  // 3.
  EXPECT_EQ(t.Texto("select id from cliente where codigo=58"), "5426100000583");
}

TEST(CustomerRecord, DuplicateTaxNumberUpdatesThatRowOrWritesNothing) {
  TEditor t;
  t.Cliente(57, "MERCADO ANTIGO", ",id,cnpj", ",'5400000000571','11.222.333/0001-81'");
  // ESC: nothing written, the editor stays.
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Escape());
  auto e = t.Novo();
  (*e)["edtnome"].Text = "MERCADO NOVO";
  (*e)["edtcnpj"].Text = "11.222.333/0001-81";
  e->btsalvaClick();
  EXPECT_EQ(t.UltimoAlerta(), "Cliente já cadastrado. Atualizar dados ?!");
  EXPECT_FALSE(e->Fechado());
  EXPECT_EQ(e->Focado()->Nome, "edtnome");
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 2);
  EXPECT_EQ(t.Texto("select nome from cliente where codigo=57"), "MERCADO ANTIGO");
  // ENTER: row 57 takes the new data, no row is created.
  t.dialogs.Answer(kFormAlerta, TDialogAnswer::Ok());
  // The same editor is saved again with its fields untouched, and this time the question is
  // accepted.
  e->btsalvaClick();
  EXPECT_TRUE(e->Fechado());
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 2);
  // The row takes the new name but keeps its own card. A card made for a new customer would have
  // broken the link with the one already issued.
  EXPECT_EQ(t.Linha("select nome,id from cliente where codigo=57"), "MERCADO NOVO|5400000000571");
  EXPECT_NE(t.Log().find("ALTERAÇÃO DE CADASTRO DE CLIENTE - MERCADO NOVO ANTIGO MERCADO ANTIGO"),
            std::string::npos);
  // The notes follow the updated row too: the file carries code 57, not a new code.
  EXPECT_TRUE(std::filesystem::exists(t.root / "loja" / "dados" / "documentos" / "cli_57.txt"));
}

TEST(CustomerRecord, CounterMovesPastCodesOtherScreensAppended) {
  TEditor t;
  // These rows go straight into the table and do not advance the counter, which must therefore
  // look at the highest code in use.
  for (int codigo : {2, 3, 40}) t.Cliente(codigo, "OUTRO");
  EXPECT_EQ(ProximoCodigoCliente(t.Dados()), 41);
  // Each call uses up a code even when no row is saved with it: 41 was handed out and never
  // written, and the next is 42. Call it only when a code is really needed.
  EXPECT_EQ(ProximoCodigoCliente(t.Dados()), 42);
}

TEST(CustomerRecord, FailedSaveWritesNothingAndKeepsTheEditorAsTyped) {
  TEditor t;
  auto e = t.Novo();
  (*e)["edtnome"].Text = "CARLOS";
  (*e)["edtdiavencimentoconvenio"].Text = "1O";  // a letter O
  // The day is refused before anything is written. The code field stays empty, so the editor still
  // counts as holding a new customer when it is saved again.
  e->btsalvaClick();
  EXPECT_FALSE(e->Fechado());
  EXPECT_EQ(t.UltimoAlerta(), "'1O' não é um valor inteiro válido");
  EXPECT_EQ((*e)["edtcodigo"].Text, "");
  EXPECT_EQ((*e)["edtnome"].Text, "CARLOS");
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 1);
  (*e)["edtdiavencimentoconvenio"].Text = "99999999999";
  // This text is all digits but no day of a month, and it is too large for a 32-bit integer. It
  // gets its own message and must not be cut down to some smaller number.
  e->btsalvaClick();
  EXPECT_EQ(t.UltimoAlerta(), "'99999999999' não é um dia do mês válido");
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 1);
  // Saving with an empty name is accepted.
  auto vazio = t.Novo();
  vazio->btsalvaClick();
  EXPECT_TRUE(vazio->Fechado());
  // Customer 1 and the nameless one make two, so the two failed saves of the other editor left no
  // row behind.
  EXPECT_EQ(t.Conta("select count(*) from cliente"), 2);
}

TEST(CustomerRecord, TypingRulesOfTheFields) {
  TEditor t;
  auto e = t.Novo();
  e->SetFocus("edtnumero");
  // The house number takes digits alone: the letter and the quotation mark are dropped, and the
  // digits around them join up.
  for (char c : std::string("12a\"3")) e->KeyPress(static_cast<unsigned char>(c));
  EXPECT_EQ((*e)["edtnumero"].Text, "123");
  e->SetFocus("edtnome");
  // The name is put in capitals as it is typed, and quotation marks are dropped. The e-mail
  // further down goes the other way, into small letters.
  for (char c : std::string("ana \"x\"")) e->KeyPress(static_cast<unsigned char>(c));
  EXPECT_EQ((*e)["edtnome"].Text, "ANA X");
  e->SetFocus("edtemail");
  for (char c : std::string("Ana@X.com")) e->KeyPress(static_cast<unsigned char>(c));
  EXPECT_EQ((*e)["edtemail"].Text, "ana@x.com");
  // Leaving the e-mail proposes it for the NF-e.
  e->KeyDown(vk::Return);
  EXPECT_EQ((*e)["edtemailnfe"].Text, "ana@x.com");
  e->KeyDown(vk::F(2));
  EXPECT_EQ(e->Focado()->Nome, "edtobs");
}

}  // namespace
}  // namespace app
