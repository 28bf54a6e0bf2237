// The fiscal component set up for an NFC-e: the libraries of "confnf.xml"
// and their defaults, the TLS protocol, the certificate, the sealed
// secrets, the folders, the environment and the signature it makes.
#include <fstream>

#include "app/core/services/shop_secrets.h"
#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/ssl_types.h"
#include "tests/app/emission/nfce/nfce_shop.h"

namespace app::testing_support {
namespace {

class NfceSettings : public NfceShopTest {
 protected:
  // Writes the five settings back after each test, even a failed one, so that values such as
  // SSLCryptLib 0 do not reach the next test.
  void TearDown() override {
    for (auto [campo, valor] : std::vector<std::pair<const char*, int>>{{"SSLCryptLib", 2},
                                                                        {"SSLHttpLib", 4},
                                                                        {"SSLLib", 3},
                                                                        {"SSLXmlSignLib", 3},
                                                                        {"TimeOut", 10000}})
      ConfNF(campo, valor);
  }
  // Joins every file of the log folder, in no fixed order, so callers may only search the text.
  // The iterator throws if the folder does not exist.
  std::string LogDeHoje() {
    std::string tudo;
    for (const auto& f : std::filesystem::directory_iterator(Pasta() / "tovra_log"))
      tudo += TEmissorNFCeArquivo(f.path());
    return tudo;
  }
};

TEST_F(NfceSettings, DefaultsOfConfnf) {
  emissor->Configurar_NFCe();
  auto& conf = emissor->nfce().Configuracoes();
  // CAPICOM, Indy and MSXML-with-CAPICOM: this system's store, HTTP and
  // libxml2 back-ends.
  EXPECT_EQ(emissor->nfce().SSL().SSLCryptLib(),
            fiscal::CryptLibDisponivel(fiscal::TSSLCryptLib::cryCapicom));
  // The expected back-end comes from the same lookup and is not a fixed name, so the check holds
  // for whichever one stands in for Indy here.
  EXPECT_EQ(emissor->nfce().SSL().SSLHttpLib(),
            fiscal::HttpLibDisponivel(fiscal::TSSLHttpLib::httpIndy));
  EXPECT_EQ(emissor->nfce().SSL().SSLXmlSignLib(), fiscal::TSSLXmlSignLib::xsLibXml2);
  EXPECT_EQ(conf.WebServices().TimeOut(), 10000);
  EXPECT_EQ(conf.WebServices().Tentativas(), 5);
  EXPECT_EQ(conf.WebServices().IntervaloTentativas(), 1000u);
  EXPECT_FALSE(conf.WebServices().TimeOutPorThread());
  EXPECT_EQ(conf.WebServices().UF(), "RS");
  EXPECT_EQ(conf.WebServices().Ambiente, fiscal::TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(conf.Geral().ModeloDF(), fiscal::TdocModeloDF::moNFCe);
  EXPECT_EQ(conf.Geral().IdCSC(), "000001");
  EXPECT_EQ(conf.Geral().CSC(), "TESTE-CSC-HOMOLOGACAO");
  // PathSalvar ends in a slash, which the path built here lacks until it is added.
  EXPECT_EQ(conf.Arquivos().PathSalvar(), (Pasta() / "xml" / "nfce").string() + "/");
  EXPECT_TRUE(std::filesystem::exists(Pasta() / "schemas" / "nfe_v4.00.xsd"));
  EXPECT_EQ(emissor->nfce().SSL().CertCNPJ(), "06157250000116");
}

// One value below the list and one above it: neither may stop the set-up, and each must leave its
// own line in the log.
TEST_F(NfceSettings, LibraryValuesOutsideTheirListsTakeTheDefaultAndAreLogged) {
  ConfNF("SSLCryptLib", 0);
  ConfNF("SSLHttpLib", 9);
  emissor->Configurar_NFCe();
  const std::string log = LogDeHoje();
  // The log is single-byte text: only its plain letters are compared.
  EXPECT_NE(log.find("NFCe: SSLCryptLib 0 fora da lista; usando o padr"), std::string::npos) << log;
  EXPECT_NE(log.find("NFCe: SSLHttpLib 9 fora da lista; usando o padr"), std::string::npos);
  // The note is still signed.
  VendaSimples();
  EXPECT_EQ(emissor->Emitir_NFCe(1, 0), 0);
}

struct TCasoTLS {
  // Empty stands for a NULL in the column, which is a different case from 0 even though both give
  // LT_all.
  std::optional<int> valor;
  fiscal::TSSLType tipo;
};

TEST_F(NfceSettings, TlsProtocolPositions) {
  // NULL and the outlying -1 and 12 fall back to LT_all, as do positions 0 and 6. Positions 3 and
  // 5 both give TLS 1.2, so the stored number cannot be read as a version.
  const std::vector<TCasoTLS> casos = {{std::nullopt, fiscal::TSSLType::LT_all},
                                       {-1, fiscal::TSSLType::LT_all},
                                       {0, fiscal::TSSLType::LT_all},
                                       {3, fiscal::TSSLType::LT_TLSv1_2},
                                       {5, fiscal::TSSLType::LT_TLSv1_2},
                                       {6, fiscal::TSSLType::LT_all},
                                       {7, fiscal::TSSLType::LT_TLSv1_3},
                                       {12, fiscal::TSSLType::LT_all}};
  for (const auto& caso : casos) {
    // -99 only labels the NULL case in a failure message; it is never stored.
    SCOPED_TRACE(caso.valor ? *caso.valor : -99);
    // The NULL is bound with an integer type, so that the same statement and parameter serve both
    // kinds of case.
    Local({"update path set NFCE_NFE_TLS_Protocolo=:v",
           {{"v", caso.valor ? TValorSQL{std::int64_t{*caso.valor}}
                             : TValorSQL{TNuloSQL{platform::TFieldType::ftInteger}}}}});
    Emissor();
    emissor->Configurar_NFCe();
    EXPECT_EQ(emissor->nfce().Configuracoes().WebServices().SSLType(), caso.tipo);
    // The protocol is held both in the settings and in the SSL object, and the two must agree.
    EXPECT_EQ(emissor->nfce().SSL().SSLType, caso.tipo);
  }
}

// Signed through the configured component, the golden unsigned NFC-e is
// the golden signed one, byte for byte.
TEST_F(NfceSettings, GoldenNoteSignedByteForByte) {
  // Must come before Assinar, as it is what gives the component its certificate.
  emissor->Configurar_NFCe();
  const std::string pasta = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
  const std::string assinado = emissor->nfce().SSL().Assinar(
      TEmissorNFCeArquivo(pasta + "nfce65.unsigned.xml"), "NFe", "infNFe");
  // Equality to the byte is possible because the RSA signature used by the NF-e has no random
  // part: the same key and input give the same text. Another test certificate would need a new
  // golden file.
  EXPECT_EQ(assinado, TEmissorNFCeArquivo(pasta + "nfce65.signed.xml"));
}

// The certificate password and the CSC found in the clear are used and
// stored sealed at once; sealed ones are opened.
TEST_F(NfceSettings, ClearSecretsAreSealedOnFirstUse) {
  emissor->Configurar_NFCe();
  const std::string senha = Texto("select senha from confignf");
  const std::string token = Texto("select nfce_token from confignf");
  EXPECT_TRUE(TSegredosLoja::Selado(senha)) << senha;
  EXPECT_TRUE(TSegredosLoja::Selado(token));
  // Selado alone would not show that the password is gone from the column, so its clear text is
  // searched for as well.
  EXPECT_EQ(senha.find("minhasenha"), std::string::npos);
  // Sealed, they still open.
  Emissor();
  emissor->Configurar_NFCe();
  EXPECT_EQ(emissor->nfce().Configuracoes().Geral().CSC(), "TESTE-CSC-HOMOLOGACAO");
  // The second configuration must leave the column as it was: a value already sealed is opened for
  // use but not sealed again.
  EXPECT_EQ(Texto("select senha from confignf"), senha);
  // Neither reaches the log.
  const std::string log = std::filesystem::exists(Pasta() / "tovra_log") ? LogDeHoje() : "";
  // With no log folder the text is empty and both searches pass, since nothing was logged at all.
  EXPECT_EQ(log.find("minhasenha"), std::string::npos);
  EXPECT_EQ(log.find("TESTE-CSC"), std::string::npos);
}

// The serie column has two readings: the name of an existing file makes it a PFX, and anything
// else is taken as a certificate serial number.
TEST_F(NfceSettings, CertificateFileRelativeToTheWorkingFolderOrAStoreSerial) {
  std::filesystem::copy_file(kNfcePfx, Pasta() / "loja.pfx",
                             std::filesystem::copy_options::overwrite_existing);
  Shared({"update confignf set serie='loja.pfx'", {}});
  emissor->Configurar_NFCe();
  // The bare name in the column is turned into a full path under the working folder.
  EXPECT_EQ(emissor->nfce().Configuracoes().Certificados().ArquivoPFX(),
            (Pasta() / "loja.pfx").string());
  // Not a file: a serial number of the store, which does not hold it.
  Shared({"update confignf set serie='1234ABCD'", {}});
  Emissor();
  EXPECT_THROW(emissor->Configurar_NFCe(), fiscal::EBalcDFeException);
  // The serial is stored in the settings before the certificate is looked up, so it can still be
  // read after the exception.
  EXPECT_EQ(emissor->nfce().Configuracoes().Certificados().NumeroSerie(), "1234ABCD");
}

TEST_F(NfceSettings, ProductionWhenOperacaoIsNotZeroAndTheServicesTableOfTheWorkingFolder) {
  // Any test that does not change operacao runs in homologation, as DefaultsOfConfnf shows; 1
  // switches to production. Nothing is sent here, only the settings are read.
  Shared({"update confignf set operacao=1", {}});
  { std::ofstream(Pasta() / "BalcNFeServicos.ini") << "[NFCe_RS_P]\n"; }
  // The braces above close the stream, so the file is complete on disk before the configuration
  // looks for it.
  emissor->Configurar_NFCe();
  EXPECT_EQ(emissor->nfce().Configuracoes().WebServices().Ambiente,
            fiscal::TBalcTipoAmbiente::taProducao);
  EXPECT_EQ(emissor->nfce().Configuracoes().Arquivos().IniServicos(),
            (Pasta() / "BalcNFeServicos.ini").string());
}

}  // namespace
}  // namespace app::testing_support
