// The approximate-tax table: loading the published layout (a small table
// of our own), damaged lines reported with their numbers, look-ups, the
// exports, the download and the provider's web interface.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fiscal/services/ibpt_tax.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/platform/local_http_server.h"

namespace fiscal {
namespace {

const std::string kTabela = std::string(BALCORA_FIXTURES_DIR) + "/ibpt/TabelaIBPTax_fixture.csv";

// Damaged lines are reported through OnErroImportacao while the import goes on, so the fixture
// gathers the messages in erros for the tests to compare. Misuse, such as a missing file or a
// lookup before loading, is thrown as EBalcIBPTax instead.
class IBPTax : public ::testing::Test {
 protected:
  void SetUp() override {
    tabela.OnErroImportacao = [this](const std::string&, const std::string& erro) {
      erros.push_back(erro);
    };
  }
  TBalcIBPTax tabela;
  std::vector<std::string> erros;
};

TEST_F(IBPTax, LoadsTheTableAndReportsDamagedLinesByNumber) {
  // The result is true although lines are damaged; it does not stand for a clean import.
  ASSERT_TRUE(tabela.AbrirTabela(kTabela));
  ASSERT_EQ(tabela.Itens().size(), 6u);
  EXPECT_EQ(tabela.VigenciaInicio(), platform::EncodeDate(2025, 1, 20));
  EXPECT_EQ(tabela.VigenciaFim(), platform::EncodeDate(2025, 7, 31));
  EXPECT_EQ(tabela.ChaveArquivo(), "7A3B1C");
  EXPECT_EQ(tabela.VersaoArquivo(), "25.1.B");
  EXPECT_EQ(tabela.Fonte, "IBPT/empresometro.com.br");
  // Comparing the whole vector also fixes the number of messages and their order.
  EXPECT_EQ(erros, (std::vector<std::string>{
                       "Linha 6: Registro inválido, quantidade de colunas \"12\" diferente do "
                       "esperado \"13\"!",
                       "Linha 8: 'x' is not a valid integer value",
                       "Linha 8: Registro inválido, registro em branco!"}));

  const TBalcIBPTaxRegistro& agua = tabela.Itens()[0];
  EXPECT_EQ(agua.NCM, "22021000");
  EXPECT_EQ(agua.Excecao, "");
  EXPECT_EQ(agua.Tabela, TBalcIBPTaxTabela::tabNCM);
  EXPECT_EQ(agua.Descricao, "Águas minerais e águas gaseificadas");  // read from Windows-1252
  EXPECT_DOUBLE_EQ(agua.FederalNacional, 13.45);
  EXPECT_DOUBLE_EQ(agua.FederalImportado, 15.45);
  EXPECT_DOUBLE_EQ(agua.Estadual, 18.00);
  EXPECT_DOUBLE_EQ(agua.Municipal, 0);
  const TBalcIBPTaxRegistro& bebida = tabela.Itens()[2];
  // The source field is quoted, so its semicolon is text and not a separator, and a doubled quote
  // stands for one.
  EXPECT_EQ(bebida.Descricao, "Outras bebidas; não alcoólicas \"light\"");
  EXPECT_DOUBLE_EQ(bebida.FederalNacional, 4.2);
  EXPECT_DOUBLE_EQ(bebida.FederalImportado, 6.25);  // decimal comma
  EXPECT_EQ(tabela.Itens()[3].Tabela, TBalcIBPTaxTabela::tabNBS);
  EXPECT_EQ(tabela.Itens()[4].Tabela, TBalcIBPTaxTabela::tabLST);
  // The damaged lines add no row; the table ends at the empty line.
  EXPECT_EQ(tabela.Itens()[5].NCM, "19059090");

  // A blank name keeps what is loaded.
  erros.clear();
  EXPECT_TRUE(tabela.AbrirTabela(""));
  EXPECT_TRUE(erros.empty());
  EXPECT_EQ(tabela.Itens().size(), 6u);
}

TEST_F(IBPTax, LineEdgeCases) {
  // A header without rows gives false and blank header data. That differs from an empty list of
  // lines, which throws further down.
  const std::vector<std::string> so_cabecalho = {"codigo;ex;tipo"};
  EXPECT_FALSE(tabela.AbrirTabela(&so_cabecalho));
  EXPECT_EQ(tabela.ChaveArquivo(), "");
  EXPECT_EQ(tabela.VigenciaInicio(), 0);

  // A record needs 13 fields. Code 1 has them, with an impossible end date; code 2 stops after
  // three; code 3 has 13 and a closing semicolon, which makes a 14th empty field; code 4 is sound;
  // code 5 has an unknown table type. Codes 1 and 4 remain.
  const std::vector<std::string> linhas = {
      "cabecalho",
      "1;;0;a;1;2;3;4;01/02/2025;31/13/2025;K;V;F",
      "2;;",
      "3;;0;b;1;2;3;4;5;6;7;8;9;",
      "4;;1;c;1;2;3;4;5;6;7;8;9",
      "5;;7;d;1;2;3;4;5;6;7;8;9",
  };
  ASSERT_TRUE(tabela.AbrirTabela(&linhas));
  EXPECT_EQ(tabela.Itens().size(), 2u);
  // The dates come from the row with code 1. The row with code 4 has 5 and 6 in those columns, and
  // they do not replace them.
  EXPECT_EQ(tabela.VigenciaInicio(), platform::EncodeDate(2025, 2, 1));
  // An invalid date becomes 0 and does not cost the row its place in the table.
  EXPECT_EQ(tabela.VigenciaFim(), 0);  // 31/13 is no date
  EXPECT_EQ(erros,
            (std::vector<std::string>{
                "Linha 2: Registro inválido, registro em branco!",
                "Linha 3: Registro inválido, quantidade de colunas \"14\" diferente do esperado "
                "\"13\"!",
                "Linha 6: Tipo de tabela \"7\" inválido"}));

  EXPECT_EQ(SepararCamposIBPTax(""), std::vector<std::string>{});
  // Traced field by field: "a"; nothing between two separators; "b " without its leading spaces
  // but with the trailing one; c;"d" once the quotes are undone; and an empty field after the last
  // semicolon.
  EXPECT_EQ(SepararCamposIBPTax("a;;  b ;\"c;\"\"d\"\"\";"),
            (std::vector<std::string>{"a", "", "b ", "c;\"d\"", ""}));

  // A null list is refused with the component's own exception, not dereferenced.
  std::vector<std::string>* ausente = nullptr;
  EXPECT_THROW(tabela.AbrirTabela(ausente), EBalcIBPTax);
  const std::vector<std::string> vazio;
  try {
    tabela.AbrirTabela(&vazio);
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo de itens não foi baixado!");
  }
  try {
    tabela.AbrirTabela("/nao/existe.csv");
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo informado \"/nao/existe.csv\" não encontrando!");
  }
  // A new object is needed here. With rows loaded, a blank name keeps them; with nothing loaded it
  // asks for a download, and that fails without an address.
  TBalcIBPTax nova;
  try {
    nova.AbrirTabela("");
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "URL para download da tabela IBPT não foi informada!");
  }
}

TEST_F(IBPTax, LooksUpByCodeExceptionAndKind) {
  // The outputs start with values no row would give, so a lookup that fails can be seen to leave
  // them alone. ex is an output here and not a filter: "?" does not prevent the match below.
  std::string ex = "?";
  std::string descricao;
  TBalcIBPTaxTabela tipo = TBalcIBPTaxTabela::tabLST;
  double nac = -1, imp = -1, est = -1, mun = -1;
  try {
    tabela.Procurar("22021000", ex, descricao, tipo, nac, imp, est, mun);
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "Tabela de itens ainda não foi aberta!");
  }
  ASSERT_TRUE(tabela.AbrirTabela(kTabela));
  EXPECT_FALSE(tabela.Procurar("2202", ex, descricao, tipo, nac, imp, est, mun));
  EXPECT_EQ(ex, "?");
  // The last argument allows a partial code, and the spaces around it are dropped. Several rows
  // may fit 2202; the first in table order is returned, which is 22021000 without an exception.
  EXPECT_TRUE(tabela.Procurar(" 2202 ", ex, descricao, tipo, nac, imp, est, mun, true));
  EXPECT_EQ(ex, "");
  EXPECT_EQ(descricao, "Águas minerais e águas gaseificadas");
  EXPECT_EQ(tipo, TBalcIBPTaxTabela::tabNCM);
  EXPECT_DOUBLE_EQ(nac, 13.45);
  EXPECT_DOUBLE_EQ(imp, 15.45);
  EXPECT_DOUBLE_EQ(est, 18);
  EXPECT_DOUBLE_EQ(mun, 0);

  // This overload matches code, exception and kind together and returns null when no row fits. The
  // pointer leads to the table's own row, as the address comparison below shows, so it should not
  // be kept across another load.
  const TBalcIBPTaxRegistro* com_ex = tabela.Procurar("22021000", "01", TBalcIBPTaxTabela::tabNCM);
  ASSERT_NE(com_ex, nullptr);
  EXPECT_DOUBLE_EQ(com_ex->FederalNacional, 14.20);
  EXPECT_EQ(tabela.Procurar("22021000", "", TBalcIBPTaxTabela::tabNCM), &tabela.Itens()[0]);
  EXPECT_EQ(tabela.Procurar("22021000", "02", TBalcIBPTaxTabela::tabNCM), nullptr);
  // The same code can belong to one kind and not to another: 0107 is found as a service and not as
  // an NCM.
  EXPECT_EQ(tabela.Procurar("0107", "", TBalcIBPTaxTabela::tabNCM), nullptr);
  EXPECT_NE(tabela.Procurar("0107", "", TBalcIBPTaxTabela::tabLST), nullptr);
  EXPECT_NE(tabela.Procurar("1.0101", "", TBalcIBPTaxTabela::tabNBS, true), nullptr);
}

TEST_F(IBPTax, Exports) {
  // Five semicolons after the eighth value make five empty fields, which completes the 13 a record
  // needs. The first description has quotes, angle brackets, an ampersand and apostrophes to try
  // the escaping of the formats.
  const std::vector<std::string> linhas = {
      "h", "22029900;01;0;Bebida <\"light\"> & 'cia';4.2;6.25;20;0;;;;;",
      "0107;;2;Suporte técnico;13.45;13.45;0;2.9;;;;;"};
  balcora_test::TempFolder pasta;
  // Nothing has been loaded yet, so exporting must throw. The import has to stay below this line.
  EXPECT_THROW(tabela.Exportar(pasta / "x.txt", TBalcIBPTaxExporta::exTXT), EBalcIBPTax);
  ASSERT_TRUE(tabela.AbrirTabela(&linhas));

  tabela.Exportar(pasta / "t.txt", TBalcIBPTaxExporta::exTXT);
  const std::string txt = balcora_test::TempFolder::Read(pasta / "t.txt");
  // Fixed widths: the code padded to 10, the exception in 2, the type in 1, then four rates of 4
  // digits with two implied decimals. So 4.2 becomes 0420, 6.25 becomes 0625, 20 becomes 2000 and
  // 0 becomes 0000, 29 characters in total.
  EXPECT_EQ(txt.substr(0, 29), "22029900  0100420062520000000");
  // The description is padded to 400, so a row takes 431 bytes with its line end. The total below
  // also holds for the second row, whose description has an accented letter.
  EXPECT_EQ(txt.find("\r\n"), 29u + 400u);
  EXPECT_EQ(txt.size(), 2u * (29 + 400 + 2));

  // With a separator of the caller's choice and quoting turned off, a separator also follows the
  // last field. The description moves to the end of the row.
  tabela.Exportar(pasta / "p.txt", "|", false);
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "p.txt"),
            "22029900|01|0|4.2|6.25|20|0|Bebida <\"light\"> & 'cia'|\r\n"
            "0107||2|13.45|13.45|0|2.9|Suporte técnico|\r\n");
  tabela.Exportar(pasta / "c.csv", TBalcIBPTaxExporta::exCSV);
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "c.csv")
                .rfind("\"22029900\";\"01\";\"0\";\"4.2\";\"6.25\";\"20\";\"0\";", 0),
            0u);
  // Commas and quotes this time, with no separator after the last field.
  tabela.Exportar(pasta / "d.dsv", TBalcIBPTaxExporta::exDSV);
  EXPECT_EQ(
      balcora_test::TempFolder::Read(pasta / "d.dsv"),
      "\"22029900\",\"01\",\"0\",\"4.2\",\"6.25\",\"20\",\"0\",\"Bebida <\"light\"> & 'cia'\"\r\n"
      "\"0107\",\"\",\"2\",\"13.45\",\"13.45\",\"0\",\"2.9\",\"Suporte técnico\"\r\n");
  tabela.Exportar(pasta / "x.xml", TBalcIBPTaxExporta::exXML);
  // The output is in the declared ISO-8859-1, where the accented letter is the single byte E9. The
  // literal is split right after it because the following "c" is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  EXPECT_EQ(balcora_test::TempFolder::Read(pasta / "x.xml"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax><imposto><ncm>22029900</ncm>"
            "<ex>01</ex><tabela>0</tabela><aliqFedNac>4.2</aliqFedNac><aliqFedImp>6.25</aliqFedImp>"
            "<aliqEst>20</aliqEst><aliqMun>0</aliqMun><descricao>Bebida &lt;&quot;light&quot;&gt; "
            "&amp; &#39;cia&#39;</descricao></imposto><imposto><ncm>0107</ncm><ex></ex>"
            "<tabela>2</tabela><aliqFedNac>13.45</aliqFedNac><aliqFedImp>13.45</aliqFedImp>"
            "<aliqEst>0</aliqEst><aliqMun>2.9</aliqMun><descricao>Suporte t\xe9"
            "cnico</descricao></imposto></IBPTax>\r\n");
  tabela.Exportar(pasta / "h.html", TBalcIBPTaxExporta::exHTML);
  const std::string html = balcora_test::TempFolder::Read(pasta / "h.html");
  EXPECT_NE(html.find("<title>Tabela Imposto no Cupom</title>"), std::string::npos);
  EXPECT_NE(html.find("<th>Aliq. Federal Nacional</th>"), std::string::npos);
  // The page shows rates with a decimal comma, unlike the other formats.
  EXPECT_NE(html.find("<td>4,2</td><td>6,25</td>"), std::string::npos);
  EXPECT_EQ(html.substr(html.size() - 2), "\r\n");
}

TEST_F(IBPTax, DownloadsTheTable) {
  // Read in binary so that the server sends the file's exact bytes; the download then has to
  // convert Windows-1252 just as loading from disk does.
  std::ifstream in(kTabela, std::ios::binary);
  std::stringstream csv;
  csv << in.rdbuf();
  balcora_test::LocalHttpServer servidor(
      balcora_test::LocalHttpServer::Resposta(200, "text/csv", csv.str()));
  tabela.URLDownload = servidor.Url("/TabelaIBPTax.csv");
  // With nothing loaded and an address set, a blank name starts the download and imports the
  // result.
  EXPECT_TRUE(tabela.AbrirTabela(""));
  EXPECT_EQ(tabela.Itens().size(), 6u);
  EXPECT_EQ(tabela.Itens()[0].Descricao, "Águas minerais e águas gaseificadas");

  // The 404 has a body, which must be reported as an error and not parsed as a table.
  balcora_test::LocalHttpServer falha(
      balcora_test::LocalHttpServer::Resposta(404, "text/html", "<html>Not found</html>"));
  TBalcIBPTax outra;
  outra.URLDownload = falha.Url("/TabelaIBPTax.csv");
  try {
    outra.DownloadTabela();
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao baixar a tabela IBPT: HTTP 404");
  }
  TBalcIBPTax sem_url;
  try {
    sem_url.DownloadTabela();
    FAIL();
  } catch (const EBalcIBPTax& e) {
    EXPECT_EQ(std::string(e.what()), "URL do arquivo .csv não foi informado em \"URLDownload!\"");
  }
}

TEST_F(IBPTax, AsksTheProvidersWebInterface) {
  // The description contains a colon and a comma, which a reader splitting the text on those
  // characters would break. The adjacent pieces join into one string, later compared whole with
  // the JSON field.
  const std::string resposta =
      R"({"Codigo":"22021000","UF":"SP","EX":0,"Descricao":"Águas: minerais, gaseificadas",)"
      R"("Nacional":13.45,"Estadual":18.0,"Importado":15.45,"Municipal":0.0,"Tipo":"",)"
      R"("VigenciaInicio":"20/01/2025","VigenciaFim":"31/07/2025","Chave":"7A3B1C",)"
      R"("Versao":"25.1.B","Fonte":"IBPT","Valor":10.5,"ValorTributoNacional":1.41225,)"
      R"("ValorTributoEstadual":1.89,"ValorTributoMunicipal":0.0,"ValorTributoImportado":1.62225})";
  balcora_test::LocalHttpServer servidor(
      balcora_test::LocalHttpServer::Resposta(200, "application/json; charset=utf-8", resposta));

  struct Caso {
    std::string token, cnpj, mensagem;
  };
  // The expected messages show the order of the checks: token, then a missing CNPJ, where a single
  // space counts as missing, then its check digits. For 061572500001 the second weighted sum is
  // 126; 126 mod 11 is 5, and 11 - 5 gives 6, so the ending 16 is valid and 17 is not.
  const Caso casos[] = {
      {"", "06157250000116", "Token não foi configurado no componente BalcIBPTax."},
      {"T", " ", "CNPJ não foi configurado no componente BalcIBPTax."},
      {"T", "06157250000117", "CNPJ configurado é inválido."},
  };
  for (const Caso& c : casos) {
    tabela.Token = c.token;
    tabela.CNPJEmpresa = c.cnpj;
    try {
      tabela.API_ConsultarProduto("22021000", "SP", 0, "", "", "UN", 1, "");
      FAIL() << c.mensagem;
    } catch (const EBalcIBPTax& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
  // The space in the token and the punctuation in the CNPJ are there to be encoded and stripped in
  // the request line checked below.
  tabela.Token = "tok en";
  tabela.CNPJEmpresa = "06.157.250/0001-16";
  tabela.URLAPI = servidor.Url("/");
  // Token, CNPJ and address are now valid and the server would answer 200, so these exceptions can
  // come only from the arguments: no code, no state, a negative exception, no service code.
  EXPECT_THROW(tabela.API_ConsultarProduto("", "SP", 0, "", "", "UN", 1, ""), EBalcIBPTax);
  EXPECT_THROW(tabela.API_ConsultarProduto("22021000", "", 0, "", "", "UN", 1, ""), EBalcIBPTax);
  EXPECT_THROW(tabela.API_ConsultarProduto("22021000", "SP", -1, "", "", "UN", 1, ""), EBalcIBPTax);
  EXPECT_THROW(tabela.API_ConsultarServico("", "SP", "", "UN", 1), EBalcIBPTax);

  const TBalcIBPTaxProdutoDTO p = tabela.API_ConsultarProduto(
      "22021000", "SP", 0, "A-1", "Água 1,5 L", "UN", 10.5, "7891234567895");
  // back() on an empty container is undefined, so the test stops here if no request arrived.
  ASSERT_FALSE(servidor.Pedidos().empty());
  // The whole line is compared, so the order of the parameters matters too. Text is
  // percent-encoded from UTF-8, where "Á" becomes %C3%81, and the value is written with a decimal
  // point.
  EXPECT_EQ(servidor.Pedidos().back(),
            "GET /api/v1/produtos?token=tok%20en&cnpj=06157250000116&codigo=22021000&uf=SP&ex=0"
            "&descricao=%C3%81gua%201%2C5%20L&unidadeMedida=UN&valor=10.5&gtin=7891234567895"
            "&codigoInterno=A-1 HTTP/1.1");
  EXPECT_EQ(p.Codigo, "22021000");
  EXPECT_EQ(p.UF, "SP");
  EXPECT_EQ(p.EX, 0);
  EXPECT_EQ(p.Descricao, "Águas: minerais, gaseificadas");
  EXPECT_DOUBLE_EQ(p.Nacional, 13.45);
  EXPECT_DOUBLE_EQ(p.Importado, 15.45);
  EXPECT_EQ(p.VigenciaFim, platform::EncodeDate(2025, 7, 31));
  EXPECT_EQ(p.Chave, "7A3B1C");
  EXPECT_DOUBLE_EQ(p.Valor, 10.5);
  // Currency keeps four decimals and a half rounds up: 1.41225 becomes 1.4123 and 1.62225 becomes
  // 1.6223. Rounding to even would give 1.4122 and 1.6222.
  EXPECT_EQ(p.ValorTributoNacional, platform::Currency::parse("1.4123"));
  EXPECT_EQ(p.ValorTributoImportado, platform::Currency::parse("1.6223"));
  EXPECT_EQ(p.JSON, resposta);

  // The server repeats the product's answer, so what is specific to services is the request:
  // another path, and no exception, GTIN or internal code. The two fields below simply come from
  // that same answer.
  const TBalcIBPTaxServicoDTO s = tabela.API_ConsultarServico("0107", "SP", "Suporte", "H", 12);
  EXPECT_EQ(servidor.Pedidos().back(),
            "GET /api/v1/servicos?token=tok%20en&cnpj=06157250000116&codigo=0107&uf=SP"
            "&descricao=Suporte&unidadeMedida=H&valor=12 HTTP/1.1");
  EXPECT_EQ(s.Tipo, "");
  EXPECT_DOUBLE_EQ(s.Estadual, 18);
}

}  // namespace
}  // namespace fiscal
