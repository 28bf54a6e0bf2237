// Bad JSON input: each failure raises the fiscal engine's exception with a
// message naming what is wrong and, inside the document, the key.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

struct Caso {
  const char* nome;
  std::string texto;
  std::string mensagem;  // the whole message, or a part of it
};

std::string Doc(const std::string& infNFe) { return R"({"NFe":{"infNFe":)" + infNFe + "}}"; }

std::string Erro(const std::string& texto) {
  TNFe nfe;
  try {
    TNFeJSONReader(nfe).LerJSON(texto);
  } catch (const EBalcDFeException& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(NFeJsonErrors, EachFailureNamesWhatIsWrong) {
  const std::vector<Caso> casos = {
      {"not JSON nor a file", "abc", "String JSON informada não é válida"},
      {"no such file", "/nao/existe/nota.json", "String JSON informada não é válida"},
      {"syntax", Doc(R"({"ide":{"cUF":35,}})"), "String JSON informada não é válida: "},
      {"top-level array", "[1]",
       "Objeto JSON incorreto. O texto deve ser um objeto, não uma lista"},
      {"no NFe", "{}", R"(Objeto JSON incorreto. Chave "NFe" não encontrada)"},
      {"no infNFe", R"({"NFe":{}})", R"(Objeto JSON incorreto. Chave "infNFe" não encontrada)"},
      {"NFe of the wrong kind", R"({"NFe":"x"})", R"(Chave "NFe" deve ser um objeto)"},
      {"object for a list", Doc(R"({"det":{"nItem":1}})"),
       R"(Chave "NFe.infNFe.det" deve ser uma lista)"},
      {"number for a list element", Doc(R"({"det":[5]})"),
       R"(Chave "NFe.infNFe.det[0]" deve ser um objeto)"},
      {"object for a text", Doc(R"({"ide":{"natOp":{"a":1}}})"),
       R"(Chave "NFe.infNFe.ide.natOp" deve ser um texto)"},
      {"boolean for a number", Doc(R"({"ide":{"cUF":true}})"),
       R"(Chave "NFe.infNFe.ide.cUF" deve ser um número)"},
      {"unreadable amount", Doc(R"({"det":[{"prod":{"vProd":"12,5x"}}]})"),
       R"(Valor numérico inválido na chave "NFe.infNFe.det[0].prod.vProd": 12,5x)"},
      {"integer too large", Doc(R"({"ide":{"nNF":99999999999}})"),
       R"(Valor fora do limite na chave "NFe.infNFe.ide.nNF": 99999999999)"},
      {"amount too large", Doc(R"({"total":{"ICMSTot":{"vNF":1e300}}})"),
       R"(Valor fora do limite na chave "NFe.infNFe.total.ICMSTot.vNF")"},
      {"key too long", Doc(R"({"Id":"NFe352503112223330001815500100000300111234567801"})"),
       R"(Valor maior que uma chave de acesso na chave "NFe.infNFe.Id")"},
      {"strict code of the identification", Doc(R"({"ide":{"indPag":"7"}})"),
       R"(Valor string inválido para TdocIndicadorPagamento: 7 (chave "NFe.infNFe.ide.indPag"))"},
      {"strict code of the reform", Doc(R"({"det":[{"imposto":{"IBSCBS":{"CST":"999"}}}]})"),
       R"(Valor string inválido para TCSTIBSCBS: 999 (chave "NFe.infNFe.det[0].imposto.IBSCBS.CST"))"},
      {"strict code of a payment", Doc(R"({"pag":{"detPag":[{"indPag":"x"}]}})"),
       R"((chave "NFe.infNFe.pag.detPag[0].indPag"))"},
      {"impossible date", Doc(R"({"ide":{"dhEmi":"2025-02-30T10:00:00"}})"),
       R"(Data inválida na chave "NFe.infNFe.ide.dhEmi": 2025-02-30T10:00:00)"},
      {"date of another form", Doc(R"({"avulsa":{"dEmi":"30/01/2025"}})"),
       R"(Data inválida na chave "NFe.infNFe.avulsa.dEmi": 30/01/2025)"},
  };
  for (const Caso& c : casos) {
    const std::string mensagem = Erro(c.texto);
    EXPECT_NE(mensagem.find(c.mensagem), std::string::npos)
        << c.nome << "\n  got: " << mensagem << "\n want: " << c.mensagem;
  }
}

TEST(NFeJsonErrors, WhatWasReadBeforeTheFailureStays) {
  TNFe nfe;
  EXPECT_THROW(TNFeJSONReader(nfe).LerJSON(Doc(R"({"ide":{"nNF":7,"tpNFDebito":"99"}})")),
               EBalcDFeException);
  EXPECT_EQ(nfe.Ide.nNF, 7);
}

TEST(NFeJsonErrors, AFileNameReadsTheFile) {
  const test_support::TempFolder temp;
  const auto path = temp / "nfe.json";
  TNFe original;
  original.Ide.nNF = 42;
  test_support::WriteFileText(path, "\xEF\xBB\xBF" + TNFeJSONWriter(original).GerarJSON());
  TNFe lido;
  EXPECT_TRUE(TNFeJSONReader(lido).LerJSON(path.string()));
  EXPECT_EQ(lido.Ide.nNF, 42);
  // Windows-1252 text, as older programs write it: "AÇÃO" is 41 C7 C3 4F.
  test_support::WriteFileText(path, "{\"NFe\":{\"infNFe\":{\"ide\":{\"natOp\":\"A\xC7\xC3O\"}}}}");
  TNFe antigo;
  EXPECT_TRUE(TNFeJSONReader(antigo).LerJSON(path.string()));
  EXPECT_EQ(antigo.Ide.natOp, "A\xC3\x87\xC3\x83O");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace fiscal
