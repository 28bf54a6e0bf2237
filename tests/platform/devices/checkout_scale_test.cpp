/*
 * Drives a scripted checkout scale: Executar loads the readings, Ativar opens the scale, and each
 * LePeso takes the next reading until the last one, which then repeats. The calls made on the
 * scale are also checked in the log it leaves in the temporary folder. A scale that has no script,
 * or has been deactivated, answers with EDispositivoException.
 */
#include <gtest/gtest.h>

#include "platform/devices/devices.h"
#include "tests/platform/devices/http_client.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::EDispositivoException;
using platform::kBalancaNaoResponde;
using platform::TConfigBalanca;

// Turns the expected error into its text so that it can be compared in one line. Other exception
// types pass through and fail the test.
std::string Mensagem(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const EDispositivoException& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(CheckoutScaleStandIn, GivesTheScriptedReadingsWithTheLastRepeating) {
  test_support::TempFolder pasta;
  platform::TDispositivos dispositivos(pasta.Path());
  auto& balanca = dispositivos.Balanca();
  TConfigBalanca config;
  config.Modelo = 2;
  config.Porta = "COM1";
  // The script has to be loaded before Ativar, which refuses a scale without one.
  dispositivos.Executar({"scale", "-1", "0", "1.2345"});
  balanca.Ativar(config);
  EXPECT_TRUE(balanca.Ativo());

  // The scripted -1 stands for an unstable reading and gives a negative event weight, while 0 is a
  // stable reading of nothing.
  const auto instavel = balanca.LePeso(1000);
  EXPECT_FALSE(instavel.Estavel);
  EXPECT_LT(instavel.PesoDoEvento(), 0.0);
  const auto zero = balanca.LePeso(1000);
  EXPECT_TRUE(zero.Estavel);
  EXPECT_DOUBLE_EQ(zero.PesoDoEvento(), 0.0);
  for (int i = 0; i < 3; ++i) {
    const auto peso = balanca.LePeso(1000);
    EXPECT_TRUE(peso.Estavel);
    EXPECT_DOUBLE_EQ(peso.Peso, 1.2345);
  }
  // A new script replaces what was left.
  dispositivos.Executar({"scale", "0.5"});
  EXPECT_DOUBLE_EQ(balanca.LePeso(500).Peso, 0.5);
  balanca.Desativar();
  EXPECT_FALSE(balanca.Ativo());
  EXPECT_EQ(Mensagem([&] { balanca.LePeso(1000); }), kBalancaNaoResponde);

  const auto linhas = devices_test::LinhasDoArquivo((pasta / "scale.log").string());
  // Ativar, five readings at 1000, one at 500, Desativar, and the last LePeso, which is logged
  // although it raises.
  ASSERT_EQ(linhas.size(), 9u);
  // Baud and Intervalo were not set above, so 9600 and 200 are defaults.
  EXPECT_EQ(linhas[0], "Ativar Modelo=2 Porta=COM1 Baud=9600 Intervalo=200");
  EXPECT_EQ(linhas[1], "LePeso TimeOut=1000");
  EXPECT_EQ(linhas[6], "LePeso TimeOut=500");
  EXPECT_EQ(linhas[7], "Desativar");
}

TEST(CheckoutScaleStandIn, UnscriptedScaleAndTheProgramsScaleDoNotAnswer) {
  test_support::TempFolder pasta;
  platform::TDispositivos dispositivos(pasta.Path());
  EXPECT_EQ(Mensagem([&] { dispositivos.Balanca().Ativar({}); }), kBalancaNaoResponde);
  EXPECT_FALSE(dispositivos.Balanca().Ativo());

  platform::TBalancaCheckoutIndisponivel programa;
  EXPECT_EQ(Mensagem([&] { programa.Ativar({}); }), "A balança de checkout não está respondendo !");
  EXPECT_EQ(Mensagem([&] { programa.LePeso(1000); }), kBalancaNaoResponde);
  EXPECT_FALSE(programa.Ativo());
}

TEST(CheckoutScaleStandIn, NamesTheModelsInTheComponentsOrder) {
  EXPECT_EQ(platform::NomeModeloBalanca(1), "Filizola");
  EXPECT_EQ(platform::NomeModeloBalanca(3), "Toledo 2090");
  EXPECT_EQ(platform::NomeModeloBalanca(17), "Libratek");
  // A number without a model gives an empty name, not an error.
  EXPECT_EQ(platform::NomeModeloBalanca(18), "");
}

}  // namespace
