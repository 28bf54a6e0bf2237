// The nfe harness: reread of a sample and of broken input, access-key check.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/run_tool.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kSamples = std::string(BALCORA_FIXTURES_DIR) + "/nfe/";

class NfeTool : public ::testing::Test {
 protected:
  std::filesystem::path Escrever(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  test_support::TempFolder temp_;
  std::filesystem::path dir_ = temp_.Path();
};

TEST_F(NfeTool, RereadWritesTheDocumentToStandardOutput) {
  const auto r =
      balcora_test::RunTool("nfe/nfe", "reread " + kSamples + "sped-nfe__nfe_layout4_com_prot.xml");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.rfind("<nfeProc", 0), 0u) << r.out;
  // Dates keep the issuer's state offset.
  EXPECT_NE(r.out.find("<dhEmi>2018-09-25T00:00:00-03:00</dhEmi>"), std::string::npos);
  EXPECT_NE(r.out.find("Id=\"NFe43180906929383000163550010000000261000010301\""),
            std::string::npos);
  EXPECT_NE(r.out.find("<protNFe"), std::string::npos);
}

TEST_F(NfeTool, RereadToAFileIsStableOnASecondPass) {
  const auto first = dir_ / "first.xml";
  const auto second = dir_ / "second.xml";
  auto r = balcora_test::RunTool("nfe/nfe", "reread " + kSamples + "sped-nfe__nfe_layout4.xml " +
                                                first.string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  r = balcora_test::RunTool("nfe/nfe", "reread " + first.string() + " " + second.string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_FALSE(test_support::ReadFileText(first).empty());
  EXPECT_EQ(test_support::ReadFileText(first), test_support::ReadFileText(second));
}

TEST_F(NfeTool, RereadErrorsPrintTheReadersMessage) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"wrong root", "<infNFe Id=\"NFe1\" versao=\"4.00\"/>", "Arquivo xml incorreto.\n"},
      {"no versao", "<NFe><infNFe Id=\"NFe1\"/></NFe>", "Não encontrei o atributo: versao\n"},
      {"empty", "", "Arquivo xml da Nfe não carregado.\n"},
      {"unknown strict code",
       "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><tpNFDebito>99</tpNFDebito></ide>"
       "</infNFe></NFe>",
       "Valor string inválido para TtpNFDebito: 99\n"},
  };
  for (const Case& c : cases) {
    const auto in = Escrever("in.xml", c.text);
    const auto r = balcora_test::RunTool("nfe/nfe", "reread " + in.string());
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_EQ(r.out, c.message) << c.name;
  }
  const auto truncated = Escrever("cut.xml", "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide>");
  const auto r = balcora_test::RunTool("nfe/nfe", "reread " + truncated.string());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out, "");
  const auto missing = balcora_test::RunTool("nfe/nfe", "reread " + (dir_ / "none.xml").string());
  EXPECT_EQ(missing.exit_code, 1);
}

TEST_F(NfeTool, KeyCheckDigit) {
  struct Case {
    const char* key;
    int exit_code;
    const char* out;
  };
  const Case cases[] = {
      {"43180906929383000163550010000000261000010301", 0, "OK\n"},
      {"43211105730928000145650010000002401717268129", 0, "OK\n"},
      // The published NFC-e sample's key: its own cDV is 9.
      {"43211105730928000145650010000002401717268120", 1, "Digito verificador invalido\n"},
      {"43180906929383000163550010000000261000010302", 1, "Digito verificador invalido\n"},
      {"4318090692938300016355001000000026100001030", 1, "Chave deve ter 44 digitos\n"},
      {"NFe43180906929383000163550010000000261000010301", 1, "Chave deve ter 44 digitos\n"},
      {"4318090692938300016355001000000026100001030X", 1, "Chave deve ter 44 digitos\n"},
  };
  for (const Case& c : cases) {
    const auto r = balcora_test::RunTool("nfe/nfe", std::string("key ") + c.key);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.key;
    EXPECT_EQ(r.out, c.out) << c.key;
  }
}

TEST_F(NfeTool, UnknownCommandShowsUsage) {
  const auto r = balcora_test::RunTool("nfe/nfe", "frobnicate");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find("usage: nfe"), std::string::npos);
}

}  // namespace
