// The INI text and Base64 helpers the settings and the services table use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/balc_exception.h"
#include "platform/base64.h"
#include "platform/ini_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

TEST(Base64, KnownVectorsAndDamagedText) {
  const std::pair<std::string, std::string> casos[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\x00\xff\x10", 3), "AP8Q"}};
  for (const auto& [bytes, texto] : casos) {
    EXPECT_EQ(EncodeBase64(bytes), texto);
    EXPECT_EQ(DecodeBase64(texto), bytes);
  }
  EXPECT_EQ(DecodeBase64("Zm9v\r\nYmFy"), "foobar");
  std::string saida = "x";
  for (const char* ruim : {"Zm9v!", "Z", "Zm9=v", "Zh==", "Zm9v====="}) {
    EXPECT_FALSE(TryDecodeBase64(ruim, saida)) << ruim;
    EXPECT_EQ(saida, "");
  }
  EXPECT_THROW(DecodeBase64("@@"), EBalcException);
}

TEST(IniFile, ReadsCaseInsensitivelyKeepingOrderAndFirstOfRepeats) {
  TBalcIniFile ini;
  ini.SetText(
      "; comment\r\nstray=1\r\n[NFe_SP_P]\r\n  NFeAutorizacao_4.00 = https://a  \r\n"
      "Usar=NFe_SVRS_P\r\nusar=second\r\nno equals sign\n[Empty]\n[nfe_sp_p]\nMore=x\n");
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"NFe_SP_P", "Empty"}));
  EXPECT_TRUE(ini.SectionExists("NFE_SP_P"));
  EXPECT_TRUE(ini.SectionExists("empty"));
  EXPECT_FALSE(ini.SectionExists("stray"));
  EXPECT_EQ(ini.ReadString("nfe_SP_p", "nfeautorizacao_4.00", "-"), "https://a");
  EXPECT_EQ(ini.ReadString("NFe_SP_P", "USAR", "-"), "NFe_SVRS_P");
  EXPECT_EQ(ini.ReadSection("NFe_SP_P"),
            (std::vector<std::string>{"NFeAutorizacao_4.00", "Usar", "usar", "More"}));
  EXPECT_EQ(ini.ReadString("Empty", "x", "default"), "default");
  EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

TEST(IniFile, TypedValuesFallBackToTheDefault) {
  TBalcIniFile ini;
  ini.SetText("[S]\nn=42\nneg=-7\nbad=4x\nempty=\nb0=0\nb1=1\nb2=7\nbbad=yes\n");
  EXPECT_EQ(ini.ReadInteger("S", "n", 0), 42);
  EXPECT_EQ(ini.ReadInteger("S", "neg", 0), -7);
  EXPECT_EQ(ini.ReadInteger("S", "bad", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "empty", 5), 5);
  EXPECT_EQ(ini.ReadInteger("S", "missing", 5), 5);
  EXPECT_FALSE(ini.ReadBool("S", "b0", true));
  EXPECT_TRUE(ini.ReadBool("S", "b1", false));
  EXPECT_TRUE(ini.ReadBool("S", "b2", false));
  EXPECT_TRUE(ini.ReadBool("S", "bbad", true));
  EXPECT_FALSE(ini.ReadBool("S", "bbad", false));
}

TEST(IniFile, WritesAndUpdatesItsFile) {
  const test_support::TempFolder pasta;
  const std::string arquivo = (pasta / "conf.ini").string();
  {
    TBalcIniFile ini(arquivo);
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.WriteString("DFe", "UF", "SP");
    ini.WriteBool("NFe", "SalvarGer", true);
    ini.WriteInteger("NFe", "Timeout", 5000);
    ini.WriteString("dfe", "uf", "MG");  // same key, other case: replaced
    ini.UpdateFile();
  }
  const std::string texto = test_support::ReadFileText(arquivo);
  EXPECT_EQ(texto, "[DFe]\r\nUF=MG\r\n\r\n[NFe]\r\nSalvarGer=1\r\nTimeout=5000\r\n");
  TBalcIniFile relido(arquivo);
  EXPECT_EQ(relido.ReadInteger("NFE", "TIMEOUT", 0), 5000);
  relido.DeleteKey("NFe", "Timeout");
  relido.EraseSection("DFe");
  EXPECT_EQ(relido.Text(), "[NFe]\r\nSalvarGer=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(arquivo + ".tmp"));
  TBalcIniFile sem_nome;
  EXPECT_THROW(sem_nome.UpdateFile(), EBalcException);
}

}  // namespace
}  // namespace platform
