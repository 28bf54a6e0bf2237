#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;

std::string Conteudo(const std::filesystem::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::stringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
}

TEST(PinPadStandIn, GraphicDisplayKeepsItsMediaAsFilesAndShowsThem) {
  test_support::TempFolder pasta;
  TDispositivos dispositivos(pasta.Path());
  auto& pinpad = dispositivos.PinPad();
  pinpad.Port = "COM4";
  // 320 by 240 until the script says otherwise.
  pinpad.SetEnabled(true);
  EXPECT_EQ(pinpad.GetPinPadCapabilities().DisplayGraphicPixels.Cols, 320);
  dispositivos.Executar({"pinpad", "graphic", "480x272"});
  const auto capacidades = pinpad.GetPinPadCapabilities();
  EXPECT_EQ(capacidades.DisplayGraphicPixels.Cols, 480);
  EXPECT_EQ(capacidades.DisplayGraphicPixels.Rows, 272);

  pinpad.LoadMedia("logo_cabecalho.bmp", std::string("\xFF\xD8jpeg", 6), TPinPadTipoMidia::mtJPG);
  pinpad.LoadMedia("qrcode", std::string("\x89PNG\0x", 6), TPinPadTipoMidia::mtPNG);
  pinpad.DSI("qrcode");
  EXPECT_EQ(pinpad.Exibindo(), "media qrcode");
  EXPECT_EQ(pinpad.LMF(), (std::vector<std::string>{"logo_cabecalho.bmp", "qrcode"}));
  EXPECT_EQ(Conteudo(pasta / "pinpad-qrcode"), std::string("\x89PNG\0x", 6));
  EXPECT_EQ(Conteudo(pasta / "pinpad-logo_cabecalho.bmp"), std::string("\xFF\xD8jpeg", 6));
  pinpad.DEX("APROXIME O CARTAO");
  EXPECT_EQ(pinpad.Exibindo(), "text APROXIME O CARTAO");
  EXPECT_THROW(pinpad.DSI("nada"), EDispositivoException);

  const auto linhas = devices_test::LinhasDoArquivo((pasta / "pinpad.log").string());
  ASSERT_EQ(linhas.size(), 9u);
  EXPECT_EQ(linhas[0], "Ativar Port=COM4");
  EXPECT_EQ(linhas[1], "GetPinPadCapabilities");
  EXPECT_EQ(linhas[3], "LoadMedia Name=logo_cabecalho.bmp Type=JPG Bytes=6");
  EXPECT_EQ(linhas[5], "DSI Name=qrcode");
  EXPECT_EQ(linhas[6], "LMF");
  EXPECT_EQ(linhas[7], "DEX Message=\"APROXIME O CARTAO\"");
}

TEST(PinPadStandIn, TextOnlyAbsentAndBadNamesAreRefused) {
  test_support::TempFolder pasta;
  TDispositivos dispositivos(pasta.Path());
  auto& pinpad = dispositivos.PinPad();
  // A media name never leaves the devices folder.
  pinpad.SetEnabled(true);
  for (const char* nome : {"../fora", "a/b", "", ".oculto", "nome com branco"}) {
    SCOPED_TRACE(nome);
    EXPECT_THROW(pinpad.LoadMedia(nome, "x", TPinPadTipoMidia::mtPNG), EDispositivoException);
  }
  EXPECT_FALSE(std::filesystem::exists(pasta.Path().parent_path() / "pinpad-../fora"));

  dispositivos.Executar({"pinpad", "text"});
  EXPECT_EQ(pinpad.GetPinPadCapabilities().DisplayGraphicPixels.Rows, 0);
  EXPECT_THROW(pinpad.LoadMedia("qrcode", "x", TPinPadTipoMidia::mtPNG), EDispositivoException);
  pinpad.DEX("OLA");

  dispositivos.Executar({"pinpad", "absent"});
  EXPECT_FALSE(pinpad.IsEnabled());
  try {
    pinpad.SetEnabled(true);
    FAIL() << "no exception";
  } catch (const EDispositivoException& e) {
    EXPECT_STREQ(e.what(), kPinPadNaoResponde);
  }
  EXPECT_THROW(pinpad.GetPinPadCapabilities(), EDispositivoException);
  pinpad.SetEnabled(false);

  TBalcAbecsPinPadIndisponivel programa;
  EXPECT_THROW(programa.SetEnabled(true), EDispositivoException);
  EXPECT_FALSE(programa.IsEnabled());
}

}  // namespace
