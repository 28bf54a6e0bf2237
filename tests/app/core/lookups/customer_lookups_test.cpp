// Customer, tax-number and payment-form helpers: tax numbers and typed
// values, customers found by code and tax number, municipalities, users
// and payment forms, and the customer of the sale with its open balance.
#include <gtest/gtest.h>

#include "app/core/lookups/customer_lookups.h"
#include "app/core/lookups/tax_numbers.h"
#include "engine/client/components/rovida_table.h"
#include "tests/app/core/services/services_shop.h"

namespace app {
namespace {

TEST(TaxNumbers, ValidationAndFormats) {
  // An empty number is accepted, which lets a customer without one, such as customer 1 in the
  // tests below, pass the check.
  EXPECT_TRUE(ValidaCPFCNPJ(""));
  EXPECT_TRUE(ValidaCPFCNPJ("111.444.777-35"));
  // The same number with its last check digit changed from 5 to 6 must fail.
  EXPECT_FALSE(ValidaCPFCNPJ("111.444.777-36"));
  EXPECT_TRUE(ValidaCPFCNPJ("11222333000181"));
  EXPECT_FALSE(ValidaCPFCNPJ("1122233300018"));  // 13 digits
  EXPECT_EQ(FormataCNPJ("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(FormataCPF("11144477735"), "111.444.777-35");
  EXPECT_EQ(DescricaoFormaPagamentoNFe(fiscal::TdocFormaPagamento::fpCartaoCredito), "Cartão de Crédito");
  EXPECT_EQ(ExtraiDigitos("a1.2-3/b"), "123");
  // An empty text passes here as well: the function looks for characters that do not belong in a
  // value and does not require a digit.
  EXPECT_TRUE(ContemSoValor(""));
  EXPECT_TRUE(ContemSoValor("1.234,5"));
  EXPECT_FALSE(ContemSoValor("12a"));
}

TEST(TaxNumbers, TypedValuesAsHundredths) {
  // Digits typed without a comma are read as hundredths, so "5" becomes 0,05 and "1234" becomes
  // 12,34. A text that already has a comma is kept as typed, even with one decimal, and so is an
  // empty one. With duas_casas false nothing is changed.
  const struct {
    const char* digitado;
    bool duas_casas;
    const char* esperado;
  } casos[] = {{"5", true, "0,05"},    {"12", true, "0,12"},   {"123", true, "1,23"}, {"1234", true, "12,34"},
               {"12,5", true, "12,5"}, {"", true, ""},         {"1234", false, "1234"}};
  for (const auto& c : casos) EXPECT_EQ(AjustaCasasDecimais(c.digitado, c.duas_casas), c.esperado) << c.digitado;
}

// Customer 1 is the default consumer with no tax number. Customers 5 and 6 store theirs in
// different forms, one with punctuation and one as bare digits, so the searches have to match
// across both.
class CustomerLookupsTest : public testing_support::ServicesShopTest {
 protected:
  void SetUp() override {
    ServicesShopTest::SetUp();
    Exec("delete from cliente; delete from ficha; delete from cidades; delete from usuarios; delete from formas");
    Insert("cliente (codigo,nome,cnpj,cidade,uf)", {"1,'CONSUMIDOR','',null,null", "5,'MERCADO','11.222.333/0001-81','PELOTAS','RS'",
                                                   "6,'JOAO','11144477735',null,null"});
  }
};

TEST_F(CustomerLookupsTest, CustomersByCodeAndTaxNumber) {
  TBuscasCliente buscas(*Data);
  // A successful search leaves tblcli on the customer found, which is where the next line and the
  // calls after it read the result.
  ASSERT_TRUE(buscas.LocalizaCliente(5));
  EXPECT_EQ(Data->Table("tblcli")->FieldByName("nome").AsString(), "MERCADO");
  EXPECT_FALSE(buscas.LocalizaCliente(99));
  // Stored with punctuation, typed as digits.
  ASSERT_TRUE(buscas.LocalizaClientePorCNPJ("11222333000181"));
  EXPECT_EQ(Data->Table("tblcli")->FieldByName("codigo").AsString(), "5");
  // The reverse of the case above: stored as digits, typed with punctuation.
  ASSERT_TRUE(buscas.LocalizaClientePorCNPJ("111.444.777-35"));
  EXPECT_EQ(Data->Table("tblcli")->FieldByName("codigo").AsString(), "6");
  EXPECT_FALSE(buscas.LocalizaClientePorCNPJ("99999999000191"));
}

TEST_F(CustomerLookupsTest, MunicipalitiesUsersAndPaymentForms) {
  // BOM JESUS is entered under two states, which makes it the one name that cannot be told apart
  // without the state.
  Insert("cidades (id,uf,cidade)", {"'4314407','RS','PELOTAS'", "'3538709','SP','PIRACICABA'", "'1','XX','BOM JESUS'",
                                    "'2','YY','BOM JESUS'", "'5300108','DF','BRASILIA'"});
  Insert("usuarios (codigo,nome)", {"3,'MARIA'"});
  Insert("formas (codigo,descricao,evento)", {"1,'DINHEIRO',null", "2,'CARTAO',4"});
  TBuscasCliente buscas(*Data);
  EXPECT_TRUE(buscas.CidadeHomonima("BOM JESUS"));
  EXPECT_FALSE(buscas.CidadeHomonima("PELOTAS"));
  // The quote has to stay part of the name. Taken as SQL, this text would match the other cities
  // and answer true.
  EXPECT_FALSE(buscas.CidadeHomonima("X' or cidade<>'"));
  // Case and accents are ignored when names are compared, but the state must match too: PELOTAS
  // under SP gives -1.
  EXPECT_EQ(buscas.CodigoIBGECidade("Brasília", "DF"), 5300108);
  EXPECT_EQ(buscas.CodigoIBGECidade("pelotas", "RS"), 4314407);
  EXPECT_EQ(buscas.CodigoIBGECidade("PELOTAS", "SP"), -1);
  EXPECT_EQ(buscas.NomeUsuario(3), "MARIA");
  EXPECT_EQ(buscas.NomeUsuario(4), "");
  EXPECT_EQ(buscas.EventoDaForma("CARTAO"), 4);
  // 0 means that the form exists without an event, -1 that there is no such form. Callers need the
  // two kept apart.
  EXPECT_EQ(buscas.EventoDaForma("DINHEIRO"), 0);
  EXPECT_EQ(buscas.EventoDaForma("FIADO"), -1);
}

TEST_F(CustomerLookupsTest, CustomerOfTheSaleWithBalanceAndDelivery) {
  // The open balance of customer 5 is 100 less the discount of 10 and the credit of 30, that is
  // 60. The row of 500 is marked baixado and stays out.
  Insert("ficha (codigo,debito,credito,desconto,baixado)",
         {"5,100,0,10,false", "5,0,30,0,false", "5,500,0,0,true", "6,0,0,0,false"});
  TRespostaCliente resposta{.Venda_Endereco_entrega = 2, .Venda_Taxa_entrega = 7.5};
  int escolhido = 5;
  std::vector<TPedidoCliente> pedidos;
  int atualizacoes = 0;
  // The picker callback needs the look-up object, which in turn is built from the callbacks. The
  // pointer breaks that circle and must be set before the first selection calls the picker.
  TBuscasCliente* self = nullptr;
  TTelasCliente telas;
  // Stands in for the user's choice: it notes the request, moves the customer table to the chosen
  // record and returns the delivery data. escolhido and resposta are captured by reference, so
  // changing them later steers the next call.
  telas.EscolheCliente = [&](const TPedidoCliente& p) {
    pedidos.push_back(p);
    self->LocalizaCliente(escolhido);
    return resposta;
  };
  telas.AtualizaVenda = [&] { ++atualizacoes; };
  TBuscasCliente buscas(*Data, telas);
  self = &buscas;
  TVendaCliente venda;
  buscas.LimpaClienteVenda(venda);
  EXPECT_EQ(venda.Venda_cliente.codigo, 1);
  // The two spaces after the colon are the place of the empty tax number.
  EXPECT_EQ(venda.status_cliente, "Cliente :  - CONSUMIDOR");

  buscas.SelecionaClienteVenda(venda, "MER", "nome");
  ASSERT_EQ(pedidos.size(), 1u);
  // The sale is still on the default customer 1, which goes to the picker as 0; once a real
  // customer is set, its code is sent, as the 5 further down shows.
  EXPECT_EQ(pedidos[0].codigo, 0);
  EXPECT_FALSE(pedidos[0].consulta_pedidos);
  EXPECT_EQ(pedidos[0].filtro, "MER");
  EXPECT_EQ(venda.Venda_cliente.nome, "MERCADO");
  EXPECT_TRUE(venda.Venda_cliente.consultou);
  EXPECT_DOUBLE_EQ(venda.Venda_cliente.debito, 60);
  EXPECT_EQ(venda.status_cliente, "Cliente : 11.222.333/0001-81 - MERCADO R$ 60,00");
  EXPECT_EQ(venda.Venda_Endereco_entrega, 2);
  EXPECT_DOUBLE_EQ(venda.Terminal_Vl_Frete, 7.5);
  EXPECT_EQ(atualizacoes, 1);

  // The same customer again keeps the delivery already chosen.
  resposta = {.Venda_Endereco_entrega = 9, .Venda_Taxa_entrega = 1};
  // Movement type 3 is what turns consulta_pedidos on in the next request.
  venda.Terminal_Tipo_de_Movimento = 3;
  buscas.SelecionaClienteVenda(venda, "", "");
  EXPECT_EQ(pedidos[1].codigo, 5);
  EXPECT_TRUE(pedidos[1].consulta_pedidos);
  EXPECT_EQ(venda.Venda_Endereco_entrega, 2);
  EXPECT_DOUBLE_EQ(venda.Terminal_Vl_Frete, 7.5);

  // No balance: no amount on the label.
  escolhido = 6;
  buscas.SelecionaClienteVenda(venda, "", "");
  EXPECT_EQ(venda.status_cliente, "Cliente : 11144477735 - JOAO");
  // A different customer was chosen this time, so the delivery of the new answer replaces the one
  // that was kept before.
  EXPECT_EQ(venda.Venda_Endereco_entrega, 9);
}

TEST_F(CustomerLookupsTest, CompanyLookUpsFillTheRecord) {
  std::string pedido;
  TTelasCliente telas;
  // Keeps the number exactly as the service would receive it, to show that bare digits are put
  // into the punctuated form first.
  telas.ConsultaReceita = [&](const std::string& cnpj) {
    pedido = cnpj;
    TDadosEmpresa empresa;
    empresa.cnpj = cnpj;
    empresa.ie = "X";
    empresa.nome = "EMPRESA";
    empresa.uf = "RS";
    return empresa;
  };
  TBuscasCliente buscas(*Data, telas);
  TCadastro_cliente cliente;
  // An old registration is set beforehand so that the result shows it was overwritten: the "X" in
  // the answer is stored as empty and 123 does not survive.
  cliente.ie = "123";
  buscas.ConsultaCNPJReceita("11222333000181", cliente);
  EXPECT_EQ(pedido, "11.222.333/0001-81");
  EXPECT_TRUE(cliente.consultou);
  EXPECT_EQ(cliente.nome, "EMPRESA");
  EXPECT_EQ(cliente.ie, "");
  EXPECT_EQ(cliente.uf, "RS");
}

}  // namespace
}  // namespace app
