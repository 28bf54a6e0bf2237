// Certificates through the facade: the data of the test certificates, the
// subject and issuer derivations, load failures and their texts, the
// certificate sources and password, digests and RSA signatures, the CNPJ
// check, and the system store (a folder of PFX files) found by serial.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/base64.h"
#include "platform/cert_store.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;

// The message of the EBalcDFeException raised by `f`.
// Local date of a certificate's UTC time, as the back-ends convert it: by
// the workstation's current offset.
platform::TDateTime Local(int ano, int mes, int dia, int hora, int minuto, int segundo) {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  return platform::EncodeDateTime(ano, mes, dia, hora, minuto, segundo) +
         static_cast<double>(local.tm_gmtoff) / 86400.0;
}

class Certificates : public ::testing::Test {
 protected:
  void Usar(TSSLCryptLib lib, const std::string& pfx, const std::string& senha) {
    ssl.SetSSLCryptLib(lib);
    ssl.SetArquivoPFX(pfx);
    ssl.SetSenha(senha);
  }

  TDFeSSL ssl;
  TempFolder pasta;
};

TEST(CertificateData, SubjectAndIssuerDerivations) {
  struct Caso {
    const char* subject;
    const char* razao;
    const char* cnpj;
  };
  const Caso casos[] = {
      {"C=BR, O=ICP-Brasil, CN=PADARIA BOM GOSTO LTDA:06157250000116", "PADARIA BOM GOSTO LTDA",
       "06157250000116"},
      // A person's certificate names the CPF.
      {"CN=JOSE DA SILVA:12345678909, OU=AR", "JOSE DA SILVA", "12345678909"},
      {"CN=EMPRESA:06157250000117", "EMPRESA", ""},
      {"O=Sem Nome Comum:06157250000116", "", ""},
      {"C=BR, CN=06.157.250/0001-16, emailAddress=x@y", "06.157.250/0001-16", ""},
      {"CN=Só o nome", "Só o nome", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.subject);
    TDadosCertificado d;
    d.SetSubjectName(c.subject);
    EXPECT_EQ(d.RazaoSocial, c.razao);
    EXPECT_EQ(d.CNPJ, c.cnpj);
  }
  TDadosCertificado d;
  d.SetIssuerName("C=BR, O=ICP-Brasil, CN=AC SOLUTI Multipla v5 RFB, OU=x");
  EXPECT_EQ(d.Certificadora, "AC SOLUTI Multipla v5");
  d.SetIssuerName("C=BR, CN=NFe - AC Intermediaria 1, O=x");
  EXPECT_EQ(d.Certificadora, "NFe - AC Intermediaria 1");
  d.Clear();
  EXPECT_EQ(d.Tipo, TSSLTipoCertificado::tpcDesconhecido);
  EXPECT_EQ(d.IssuerName(), "");
}

TEST_F(Certificates, TestCertificateData) {
  Usar(TSSLCryptLib::cryOpenSSL, balcora_test::kPfxTeste, balcora_test::kSenhaTeste);
  EXPECT_FALSE(ssl.CertificadoLido());
  // Reading a field loads the certificate.
  EXPECT_EQ(ssl.CertNumeroSerie(), "1082E117E4D7811FCA45E4EDA0D757DD498C3F85");
  EXPECT_TRUE(ssl.CertificadoLido());
  const TDadosCertificado& d = ssl.DadosCertificado();
  EXPECT_EQ(d.ThumbPrint, "2C509A1B7F68FA8AACE7BA2A5BFD799589E391EF");
  EXPECT_EQ(d.SubjectName(),
            "C=BR, ST=SÃ£o Paulo, L=SÃ£o Paulo, O=SpedNfe, OU=Unidade de TI, "
            "CN=06.157.250/0001-16, emailAddress=email@suaempresa.com.br");
  EXPECT_EQ(d.IssuerName(), d.SubjectName());
  EXPECT_EQ(d.RazaoSocial, "06.157.250/0001-16");
  // The subject has no ":" + number, so the CNPJ comes from the
  // certificate's ICP-Brasil field.
  EXPECT_EQ(ssl.CertCNPJ(), "06157250000116");
  EXPECT_EQ(d.Certificadora, "06.157.250/0001-16");
  EXPECT_DOUBLE_EQ(ssl.CertDataVenc(), Local(2034, 6, 5, 14, 56, 44));
  EXPECT_DOUBLE_EQ(d.DataInicioValidade, Local(2024, 6, 7, 14, 56, 44));
  EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA1);

  // DERBase64 is the public certificate of the PEM file.
  FILE* pem = std::fopen(balcora_test::kPemTeste.c_str(), "r");
  ASSERT_NE(pem, nullptr);
  X509* x509 = PEM_read_X509(pem, nullptr, nullptr, nullptr);
  std::fclose(pem);
  unsigned char* der = nullptr;
  const int n = i2d_X509(x509, &der);
  EXPECT_EQ(d.DERBase64, platform::EncodeBase64(std::string_view(
                             reinterpret_cast<const char*>(der), static_cast<std::size_t>(n))));
  OPENSSL_free(der);
  X509_free(x509);
}

// The expired certificate is an old PKCS#12 (RC2, 3DES): it loads through
// the legacy provider and tells its end of validity.
TEST_F(Certificates, ExpiredLegacyCertificateLoads) {
  Usar(TSSLCryptLib::cryOpenSSL, balcora_test::kPfxVencido, balcora_test::kSenhaVencido);
  EXPECT_EQ(ssl.CertCNPJ(), "99999090910270");
  EXPECT_EQ(ssl.CertRazaoSocial(), "NFe - Associacao NF-e");
  EXPECT_EQ(ssl.CertCertificadora(), "NFe - AC Intermediaria 1");
  EXPECT_EQ(ssl.CertNumeroSerie(), "313838");
  EXPECT_DOUBLE_EQ(ssl.CertDataVenc(), Local(2010, 10, 2, 17, 7, 3));
  EXPECT_LT(ssl.CertDataVenc(), platform::Now());
}

TEST_F(Certificates, LoadFailures) {
  std::string danificado = TempFolder::Read(balcora_test::kPfxTeste);
  danificado.resize(danificado.size() / 2);
  const std::string arquivo_danificado = pasta.Write("danificado.pfx", danificado);
  const std::string sem_chave = pasta.Write(
      "sem_chave.pfx", balcora_test::GerarPFX("SEM CHAVE:06157250000116", 30, "s", false));

  const std::string senha_errada = "Erro ao ler informações do Certificado.\r\nProvavelmente a "
                                   "senha está errada\r\nError: ";
  struct Caso {
    const char* nome;
    TSSLCryptLib lib;
    std::string pfx;
    std::string senha;
    std::string inicio;
  };
  const Caso casos[] = {
      {"wrong password", TSSLCryptLib::cryOpenSSL, balcora_test::kPfxTeste, "errada",
       senha_errada},
      {"damaged", TSSLCryptLib::cryOpenSSL, arquivo_danificado, balcora_test::kSenhaTeste,
       senha_errada},
      {"missing file", TSSLCryptLib::cryOpenSSL, pasta / "falta.pfx", "",
       "Arquivo: " + (pasta / "falta.pfx") + " não encontrado"},
      {"store: wrong password", TSSLCryptLib::cryWinCrypt, balcora_test::kPfxTeste, "errada",
       "PFXDataToCertContextWinApi: Senha informada está errada"},
      {"store: damaged", TSSLCryptLib::cryWinCrypt, arquivo_danificado, balcora_test::kSenhaTeste,
       "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
      {"store: no private key", TSSLCryptLib::cryWinCrypt, sem_chave, "s",
       "PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Usar(c.lib, c.pfx, c.senha);
    EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); }).rfind(c.inicio, 0), 0u)
        << balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); });
    EXPECT_FALSE(ssl.CertificadoLido());
  }

  // Without a key, OpenSSL reads the certificate's data, but it cannot
  // sign with it.
  Usar(TSSLCryptLib::cryOpenSSL, sem_chave, "s");
  EXPECT_EQ(ssl.CertRazaoSocial(), "SEM CHAVE");
  try {
    ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary, true);
    FAIL();
  } catch (const EBalcDFeExceptionNoPrivateKey& e) {
    EXPECT_STREQ(e.what(), "Falha ao localizar o Certificado com a Chave Privada.");
  }

  TDFeSSL vazio;
  vazio.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { vazio.CarregarCertificado(); }),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
  vazio.SetNumeroSerie("0A");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { vazio.CarregarCertificado(); }),
            "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL");
  TDFeSSL inerte;
  inerte.SetDadosPFX("x");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { inerte.CarregarCertificado(); }),
            "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { inerte.CalcHash("abc", TSSLDgst::dgstSHA1); }),
            "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
}

TEST_F(Certificates, SourcesAndPassword) {
  ssl.SetArquivoPFX("/certs/a.pfx");
  ssl.SetURLPFX("https://certs.local/a.pfx");
  ssl.SetNumeroSerie(" 10 82 e1 17 ");
  EXPECT_EQ(ssl.NumeroSerie(), "1082E117");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.URLPFX(), "");
  ssl.SetDadosPFX("bytes");
  EXPECT_EQ(ssl.NumeroSerie(), "");
  ssl.SetURLPFX("https://certs.local/a.pfx");
  EXPECT_EQ(ssl.DadosPFX(), "");
  ssl.SetArquivoPFX("/certs/b.pfx");
  // The file keeps the download.
  EXPECT_EQ(ssl.URLPFX(), "https://certs.local/a.pfx");

  Usar(TSSLCryptLib::cryOpenSSL, balcora_test::kPfxTeste, balcora_test::kSenhaTeste);
  ssl.SetURLPFX("");
  ssl.CarregarCertificado();
  // The same password, or the same back-end, again keeps the certificate.
  ssl.SetSenha(balcora_test::kSenhaTeste);
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), balcora_test::kSenhaTeste);
  ssl.SetSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
  ssl.SetSenha(balcora_test::kSenhaTeste);
  ssl.CarregarCertificado();
  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  EXPECT_FALSE(ssl.CertificadoLido());
  // CAPICOM is the system store on this system.
  ssl.SetSSLCryptLib(TSSLCryptLib::cryCapicom);
  EXPECT_EQ(ssl.SSLCryptLib(), TSSLCryptLib::cryWinCrypt);
  EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeWinCrypt");
}

TEST_F(Certificates, DigestsAndSignatures) {
  Usar(TSSLCryptLib::cryOpenSSL, balcora_test::kPfxTeste, balcora_test::kSenhaTeste);
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBase64),
            "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outHexa),
            "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl.CalcHash("abc", TSSLDgst::dgstRMD160, TSSLHashOutput::outHexa),
            "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC");
  EXPECT_EQ(ssl.CalcHash(std::vector<std::string>{"a", "b"}, TSSLDgst::dgstMD5),
            ssl.CalcHash("a\r\nb\r\n", TSSLDgst::dgstMD5));
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CalcHash("", TSSLDgst::dgstSHA1); }), "Stream vazio");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CalcHash(static_cast<std::istream*>(nullptr), TSSLDgst::dgstSHA1); }),
            "Stream inválido");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, ""); }), "Hash vazio");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CalcHash("abc", TSSLDgst::dgstSHA); }).rfind(
                "Erro ao carregar Digest: sha\r\nError: ", 0),
            0u);

  // A 2048-bit key gives 256 bytes, high-order first: the public key checks
  // them as a PKCS#1 v1.5 SHA-256 signature.
  const std::string assinatura =
      ssl.CalcHash("dados", TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true);
  ASSERT_EQ(assinatura.size(), 256u);
  EXPECT_TRUE(ssl.ValidarHash("dados", TSSLDgst::dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl.ValidarHash("dadoz", TSSLDgst::dgstSHA256, assinatura, true));
  EXPECT_TRUE(balcora_test::AssinaturaConfere("dados", assinatura, EVP_sha256()));
  // Unsigned: the digest is looked for in the bytes given.
  const std::string digest = ssl.CalcHash("abc", TSSLDgst::dgstSHA1, TSSLHashOutput::outBinary);
  EXPECT_TRUE(ssl.ValidarHash("abc", TSSLDgst::dgstSHA1, "xx" + digest + "yy"));
  EXPECT_FALSE(ssl.ValidarHash("abd", TSSLDgst::dgstSHA1, digest));

  // Files are hashed as streams.
  EXPECT_EQ(ssl.CalcHashArquivo(pasta.Write("abc.txt", "abc"), TSSLDgst::dgstSHA1,
                                TSSLHashOutput::outBase64),
            "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");

  // The store back-end signs alike and refuses RIPEMD-160.
  TDFeSSL store;
  store.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  store.SetArquivoPFX(balcora_test::kPfxTeste);
  store.SetSenha(balcora_test::kSenhaTeste);
  EXPECT_EQ(store.CalcHash("dados", TSSLDgst::dgstSHA256, TSSLHashOutput::outBinary, true),
            assinatura);
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { store.CalcHash("abc", TSSLDgst::dgstRMD160); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
}

TEST_F(Certificates, DocumentCNPJAgainstTheCertificate) {
  Usar(TSSLCryptLib::cryOpenSSL, balcora_test::kPfxTeste, balcora_test::kSenhaTeste);
  ssl.ValidarCNPJCertificado("123.456.789-09");      // not a CNPJ: nothing to check
  ssl.ValidarCNPJCertificado("06.157.250/0001-16");  // the certificate's own
  ssl.ValidarCNPJCertificado("06157250000205");      // another branch
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.ValidarCNPJCertificado("11122233000183"); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.ValidarCNPJCertificado("06157250000117"); }).rfind(
                "Erro CNPJ Documento: ", 0),
            0u);
}

// The system store is a folder of PFX files: a certificate is found by its
// serial, listed and chosen, and exported again as PFX for a transport.
TEST_F(Certificates, SystemStoreFolder) {
  const std::string store = pasta / "store";
  std::filesystem::create_directories(store);
  std::filesystem::copy_file(balcora_test::kPfxTeste, store + "/empresa.pfx");
  std::filesystem::copy_file(balcora_test::kPfxVencido, store + "/outra-senha.p12");
  pasta.Write("store/leia-me.txt", "not a certificate");

  ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
  ssl.PastaStore = store;
  ssl.SetSenha(balcora_test::kSenhaTeste);
  ssl.SetNumeroSerie("10 82 e1 17 e4 d7 81 1f ca 45 e4 ed a0 d7 57 dd 49 8c 3f 85");
  EXPECT_EQ(ssl.CertCNPJ(), "06157250000116");
  EXPECT_EQ(ssl.CertTipo(), TSSLTipoCertificado::tpcA1);
  EXPECT_EQ(ssl.CertContextWinApi()->Origem(), store + "/empresa.pfx");

  // Exported for a transport, the PFX opens with the password and carries
  // the key.
  const std::string pfx = ssl.SSLCryptClass().CertPFXData();
  const platform::TCertStore exportado =
      platform::TCertStore::PFXImportCertStore(pfx, balcora_test::kSenhaTeste);
  ASSERT_EQ(exportado.Certificados().size(), 1u);
  EXPECT_NE(exportado.Certificados()[0]->ChavePrivada(), nullptr);

  ssl.LerCertificadosStore();
  ASSERT_EQ(ssl.ListaCertificados().Count(), 1u);  // the other opens with another password
  EXPECT_EQ(ssl.ListaCertificados()[0].NumeroSerie, "1082E117E4D7811FCA45E4EDA0D757DD498C3F85");
  EXPECT_EQ(ssl.ListaCertificados()[0].Tipo, TSSLTipoCertificado::tpcDesconhecido);

  ssl.SetNumeroSerie("0BAD");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); }), "Certificado Série: \"0BAD\", não encontrado!");

  // The chooser picks from the store; without one nothing is chosen.
  EXPECT_EQ(ssl.SelecionarCertificado(), "");
  std::string titulo;
  platform::DefinirSeletorCertificado(
      [&titulo](const std::string& t, const std::string&,
                const std::vector<platform::TCertContextPtr>& certificados) {
        titulo = t;
        return static_cast<int>(certificados.size()) - 1;
      });
  EXPECT_EQ(ssl.SelecionarCertificado(), "1082E117E4D7811FCA45E4EDA0D757DD498C3F85");
  platform::DefinirSeletorCertificado(nullptr);
  EXPECT_EQ(titulo, "Selecione um Certificado");
  EXPECT_EQ(ssl.NumeroSerie(), "1082E117E4D7811FCA45E4EDA0D757DD498C3F85");
  EXPECT_TRUE(ssl.CertificadoLido());

  ssl.PastaStore = pasta / "falta";
  ssl.SetNumeroSerie("0A");
  EXPECT_EQ(balcora_test::MensagemDoErro([&] { ssl.CarregarCertificado(); }),
            "TDFeWinCrypt. Erro ao abrir StoreName: My Location: 2");
}

}  // namespace
}  // namespace fiscal
