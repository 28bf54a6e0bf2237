// Forged signatures that once passed the component's check
// (tests/fixtures/faults): a document signed with a self-made certificate
// and a signed infNFe wrapped away beside a forged one. The check a caller
// relies on is true only for a trusted, covering signature.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/documents/nota_fiscal.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;

const std::string kFaults = std::string(BALCORA_FIXTURES_DIR) + "/faults/";
const std::string kGoldenNFe = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

class SignatureTrustFaults : public ::testing::Test {
 protected:
  SignatureTrustFaults() {
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  }
  TDFeSSL ssl;
};

TEST_F(SignatureTrustFaults, UntrustedCertificateIsToldApartAndNotVerified) {
  const std::string forjado =
      TempFolder::Read(kFaults + "sign_foreign_certificate_verifies/forged.signed.xml");
  const std::string proprio = TempFolder::Read(kGoldenNFe + "nfe55.signed.xml");
  ssl.ArquivoCA = balcora_test::kPemTeste;
  std::string msg;
  EXPECT_EQ(ssl.ConferirAssinatura(forjado, msg, "infNFe"),
            TResultadoAssinatura::CertificadoNaoConfiavel);
  EXPECT_EQ(msg, "Assinatura íntegra, certificado não confiável: self-signed certificate");
  EXPECT_FALSE(ssl.VerificarAssinatura(forjado, msg, "infNFe"));
  EXPECT_EQ(ssl.ConferirAssinatura(proprio, msg, "infNFe"), TResultadoAssinatura::Valida) << msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(proprio, msg, "infNFe")) << msg;
  // An authority file that cannot be read trusts nobody.
  ssl.ArquivoCA = kFaults + "missing.pem";
  EXPECT_EQ(ssl.ConferirAssinatura(proprio, msg, "infNFe"),
            TResultadoAssinatura::CertificadoNaoConfiavel);
  EXPECT_FALSE(ssl.VerificarAssinatura(proprio, msg, "infNFe"));
}

TEST_F(SignatureTrustFaults, WrappedSignedElementIsRefused) {
  ssl.ArquivoCA = balcora_test::kPemTeste;
  std::string msg;
  const std::string embrulhado =
      TempFolder::Read(kFaults + "sign_wrapped_forgery_verifies/wrapped.xml");
  EXPECT_EQ(ssl.ConferirAssinatura(embrulhado, msg, "infNFe"), TResultadoAssinatura::Invalida);
  EXPECT_EQ(
      msg,
      "Id da assinatura repetido no documento: NFe43180906929383000163550010000000261000010301");
  // The signature moved away from its element covers nothing.
  std::string afastado = TempFolder::Read(kGoldenNFe + "nfe55.signed.xml");
  const std::size_t assinatura = afastado.find("<Signature");
  afastado.insert(assinatura, "<wrap>");
  afastado.insert(afastado.find("</NFe>"), "</wrap>");
  EXPECT_FALSE(ssl.VerificarAssinatura(afastado, msg, "infNFe"));
}

// The component's document list (documents read from suppliers) takes an
// untrusted signature as not verified.
TEST_F(SignatureTrustFaults, DocumentListTreatsAnUntrustedSignatureAsNotVerified) {
  TBalcNFe nfe;
  nfe.Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
  nfe.Configuracoes().WebServices().SetArquivoCA(balcora_test::kPemTeste);
  TNotasFiscais& lista = nfe.NotasFiscais();
  lista.LoadFromString(
      TempFolder::Read(kFaults + "sign_foreign_certificate_verifies/forged.signed.xml"));
  std::string erros;
  EXPECT_FALSE(lista.VerificarAssinatura(erros));
  EXPECT_NE(erros.find("Assinatura íntegra, certificado não confiável: self-signed certificate"),
            std::string::npos)
      << erros;
  lista.Clear();
  lista.LoadFromString(TempFolder::Read(kGoldenNFe + "nfe55.signed.xml"));
  EXPECT_TRUE(lista.VerificarAssinatura(erros)) << erros;
}

}  // namespace
}  // namespace fiscal
