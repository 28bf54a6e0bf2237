// Expiry and choice of a certificate of the user's store "My".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/core/base/certificate_routines.h"
#include "platform/cert_store.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

class CertificateRoutines : public ::testing::Test {
 protected:
  // Builds a store of one certificate inside the temporary folder, as CurrentUser/My, so that the
  // result does not depend on the certificates installed on the machine running the tests.
  void SetUp() override {
    ::setenv("BALCORA_CERT_STORE", Loja.Text().c_str(), 1);
    const auto minha = Loja / "CurrentUser" / "My";
    std::filesystem::create_directories(minha);
    std::filesystem::copy_file(std::filesystem::path(BALCORA_FIXTURES_DIR) / "certs" /
                                   "cert_cnpj_06157250000116_senha_minhasenha.pfx",
                               minha / "loja.pfx");
  }
  // The environment variable and the selector belong to the process, not to the fixture, so a
  // later test would inherit them if they were not reset here.
  void TearDown() override {
    ::unsetenv("BALCORA_CERT_STORE");
    platform::DefinirSeletorCertificado(nullptr);
  }
  test_support::TempFolder Loja;
};

TEST_F(CertificateRoutines, ExpiryBySerialNumberInAnyCase) {
  const auto validade = platform::DecodeDateTime(
      ValidadeCertificado("1082e117e4d7811fca45e4eda0d757dd498c3f85", "minhasenha"));
  EXPECT_EQ(std::make_tuple(validade.day, validade.month, validade.year), std::make_tuple(5, 6, 2034));
  // An unknown serial number raises nothing: it gives 01/01/1800, which callers have to tell from
  // a real expiry.
  const auto nenhum = platform::DecodeDateTime(ValidadeCertificado("ABCDEF", "minhasenha"));
  EXPECT_EQ(std::make_tuple(nenhum.day, nenhum.month, nenhum.year), std::make_tuple(1, 1, 1800));
}

TEST_F(CertificateRoutines, TheChosenCertificateSignsAndGivesItsSerial) {
  std::string titulo;
  // The selector answers with an index into the list, and -1 means that nothing was chosen. The
  // lambda returns -1 for an empty list because index 0 would not exist there.
  platform::DefinirSeletorCertificado(
      [&](const std::string& t, const std::string&, const std::vector<platform::TCertContextPtr>& lista) {
        titulo = t;
        return lista.empty() ? -1 : 0;
      });
  EXPECT_EQ(SelecionaCertificado("minhasenha"), "1082E117E4D7811FCA45E4EDA0D757DD498C3F85");
  EXPECT_EQ(titulo, "Certificado(s) Digital(is) disponível(is)");
  platform::DefinirSeletorCertificado([](auto&&...) { return -1; });
  EXPECT_EQ(SelecionaCertificado("minhasenha"), "");
}

}  // namespace
}  // namespace app
