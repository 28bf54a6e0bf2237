// nfe validate: schema errors and business-rule texts printed with exit 1,
// "valid" with exit 0.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/fiscal/services/temp_folder.h"
#include "tests/tools/run_tool.h"

namespace {

using balcora_test::TempFolder;

const std::string kNFCe = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/nfce65.signed.xml";
// One minute after the document was issued.
const std::string kAgora = " --now 2021-11-11T18:57:55";

std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  return texto.replace(texto.find(de), de.size(), para);
}

TEST(NfeValidate, RulesSchemaAndValid) {
  TempFolder pasta;
  // The sample's key has a wrong check digit and its IE is a placeholder.
  auto r = balcora_test::RunTool("nfe/nfe", "validate " + kNFCe + kAgora);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "Erro(s) nas Regras de negócios da NF-e: 240\r\n"
            "253-Rejeição: Digito Verificador da chave de acesso composta inválida\r\n"
            "209-Rejeição: IE do emitente inválida \r\n");

  std::string corrigido = TempFolder::Read(kNFCe);
  corrigido = Trocar(corrigido, "1717268120\"", "1717268129\"");
  corrigido = Trocar(corrigido, "<IE>9999999999</IE>", "<IE>2243658792</IE>");
  const std::string valido = pasta.Write("valido.xml", corrigido);
  r = balcora_test::RunTool("nfe/nfe", "validate " + valido + kAgora);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "valid\n");

  // Late by a day, and without natOp: the schema error, then the rule.
  const std::string sem_natop =
      pasta.Write("sem_natop.xml", Trocar(corrigido, "<natOp>", "<natOpX>").replace(
                                       corrigido.find("</natOp>"), 8, "</natOpX>"));
  r = balcora_test::RunTool("nfe/nfe", "validate " + sem_natop + " --now 2021-11-12T18:57:55");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("natOpX"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("704-Rejeição: NFC-e com Data-Hora de emissão atrasada\r\n"),
            std::string::npos)
      << r.out;

  r = balcora_test::RunTool("nfe/nfe", "validate");
  EXPECT_EQ(r.exit_code, 2);
}

}  // namespace
