// Fault hunting around certificates and signatures, seeded and bounded in
// time: damaged PFX bytes, digits changed inside a signed document, and
// documents cut short, for signing and for checking.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;
using Relogio = std::chrono::steady_clock;

const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
constexpr auto kTempo = std::chrono::seconds(2);

void ConfigurarOpenSSL(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetArquivoPFX(balcora_test::kPfxTeste);
  ssl.SetSenha(balcora_test::kSenhaTeste);
}

// Damaged PFX bytes load or fail with the engine's error, on both
// back-ends, and never leave a half-loaded certificate.
TEST(SigningFaults, DamagedPfxBytes) {
  const std::string original = TempFolder::Read(balcora_test::kPfxTeste);
  std::mt19937 gerador(20260126);
  const auto fim = Relogio::now() + kTempo;
  int casos = 0;
  for (; casos < 300 && Relogio::now() < fim; ++casos) {
    std::string bytes = original;
    if (gerador() % 3 == 0) {
      bytes.resize(gerador() % bytes.size());
    } else {
      for (unsigned n = 1 + gerador() % 6; n > 0; --n)
        bytes[gerador() % bytes.size()] ^= static_cast<char>(1 + gerador() % 255);
    }
    for (TSSLCryptLib lib : {TSSLCryptLib::cryOpenSSL, TSSLCryptLib::cryWinCrypt}) {
      TDFeSSL ssl;
      ssl.SetSSLCryptLib(lib);
      ssl.SetDadosPFX(bytes);
      ssl.SetSenha(balcora_test::kSenhaTeste);
      try {
        ssl.CarregarCertificado();
        EXPECT_TRUE(ssl.CertificadoLido());
        EXPECT_FALSE(ssl.DadosCertificado().NumeroSerie.empty());
      } catch (const EBalcDFeException&) {
        EXPECT_FALSE(ssl.CertificadoLido());
      }
    }
  }
  EXPECT_GT(casos, 10);
}

// Any digit changed inside the signed element is caught by the digest.
TEST(SigningFaults, ChangedDigitsNeverVerify) {
  const std::string assinado = TempFolder::Read(kGolden + "nfe55.signed.xml");
  const std::size_t de = assinado.find("<infNFe");
  const std::size_t ate = assinado.find("</infNFe>");
  std::vector<std::size_t> digitos;
  for (std::size_t i = de; i < ate; ++i)
    if (assinado[i] >= '0' && assinado[i] <= '9' && assinado.rfind('>', i) > assinado.rfind('<', i))
      digitos.push_back(i);
  ASSERT_FALSE(digitos.empty());

  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  std::mt19937 gerador(110);
  const auto fim = Relogio::now() + kTempo;
  for (int casos = 0; casos < 150 && Relogio::now() < fim; ++casos) {
    std::string alterado = assinado;
    const std::size_t p = digitos[gerador() % digitos.size()];
    alterado[p] = static_cast<char>('0' + (alterado[p] - '0' + 1 + gerador() % 9) % 10);
    std::string msg;
    EXPECT_FALSE(ssl.VerificarAssinatura(alterado, msg, "infNFe")) << p;
    EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  }
}

// Documents cut anywhere are refused with the engine's error when signed,
// and never pass the check.
TEST(SigningFaults, DocumentsCutShort) {
  const std::string assinado = TempFolder::Read(kGolden + "canc110111.signed.xml");
  const std::string sem_assinatura = TempFolder::Read(kGolden + "canc110111.unsigned.xml");
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl);
  std::mt19937 gerador(7);
  const auto fim = Relogio::now() + kTempo;
  for (int casos = 0; casos < 150 && Relogio::now() < fim; ++casos) {
    // The last bytes are "</envEvento>\n": anything shorter is not whole.
    const std::string cortado = assinado.substr(0, gerador() % (assinado.size() - 13));
    std::string msg;
    try {
      EXPECT_FALSE(ssl.VerificarAssinatura(cortado, msg, "infEvento"));
    } catch (const EBalcDFeException&) {
    }
    const std::string cortado_sem =
        sem_assinatura.substr(0, gerador() % (sem_assinatura.size() - 13));
    try {
      const std::string resultado = ssl.Assinar(cortado_sem, "evento", "infEvento");
      ADD_FAILURE() << "signed a document cut at " << cortado_sem.size() << ": " << resultado;
    } catch (const EBalcDFeException&) {
    }
  }
}

}  // namespace
}  // namespace fiscal
