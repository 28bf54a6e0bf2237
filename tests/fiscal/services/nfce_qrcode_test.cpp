// The NFC-e QR code (the published vector, online and offline forms of
// signed documents valid against the layout's schema, versions 1 and 3,
// version 3 offline signed with the certificate), the consultation
// addresses of every state, and the refusal without CSC.
#include <gtest/gtest.h>
#include <libxml/xmlschemas.h>
#include <openssl/evp.h>

#include <memory>
#include <regex>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/date_time.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"

namespace fiscal {
namespace {

const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";
const std::string kSchema =
    std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30/nfe_v4.00.xsd";
// The key has 44 digits in fixed places: state 35, year and month 2405, the 14-digit CNPJ, model
// 65, series, number, emission type, code and check digit. Vetor sets cUF 35 and a date in May
// 2024 to agree with it.
constexpr char kChaveVetor[] = "35240512345678000195650010000000011123456786";
constexpr char kCSC[] = "0123456789ABCDEF";
constexpr auto P = TBalcTipoAmbiente::taProducao;
constexpr auto H = TBalcTipoAmbiente::taHomologacao;

// Schema errors of an XML text against the published NF-e schema; empty
// when it is valid.
std::string ErrosDeSchema(const std::string& xml) {
  // libxml2 takes a plain C function pointer, so the handler below is a lambda without captures
  // and can reach this string because it is static. Being static, it also keeps the errors of the
  // last call until it is cleared.
  static std::string erros;
  erros.clear();
  // Each libxml2 object is released by its own free function. They are destroyed in reverse order,
  // document and validation context first, which matters because the context refers to the schema
  // and must go before it.
  const std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(kSchema.c_str()), xmlSchemaFreeParserCtxt);
  const std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()),
                                                                    xmlSchemaFree);
  const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valid(
      xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidStructuredErrors(
      valid.get(), [](void*, xmlError* e) { erros += e->message; }, nullptr);
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfce.xml", nullptr, 0), xmlFreeDoc);
  if (!doc) return "not well formed";
  // The result is 0 for a valid document, positive for a schema violation and -1 for an internal
  // failure. The fallback text keeps a failure that reported no message from looking like an
  // empty, valid result.
  if (xmlSchemaValidateDoc(valid.get(), doc.get()) != 0 && erros.empty()) erros = "invalid";
  return erros;
}

// The text with the content of <tag> replaced.
std::string TrocarConteudo(std::string xml, const std::string& tag, const std::string& valor) {
  // The 2 counts the angle brackets: for qrCode the content starts 6 + 2 = 8 characters after the
  // match. The tag must be present and have no attributes; its first occurrence is taken. The
  // value goes in as it stands, so it must not need XML escaping.
  const auto inicio = xml.find("<" + tag + ">") + tag.size() + 2;
  const auto fim = xml.find("</" + tag + ">");
  return xml.replace(inicio, fim - inicio, valor);
}

class NFCeQRCode : public ::testing::Test {
 protected:
  // Each test starts from a fresh component. The id is given with its leading zeros: version 1
  // writes it as cIdToken=000001, while version 2 writes just 1.
  void SetUp() override {
    nfe.Configuracoes().Geral().SetModeloDF(TdocModeloDF::moNFCe);
    nfe.Configuracoes().Geral().SetIdCSC("000001");
    nfe.Configuracoes().Geral().SetCSC(kCSC);
  }

  // The result comes back through the parameter because ASSERT_TRUE needs a function returning
  // void. A failed load ends this helper but not the test that called it.
  static void Ler(const std::string& arquivo, TNFe& documento) {
    TNFeXmlReader reader(&documento);
    ASSERT_TRUE(reader.CarregarArquivo(arquivo));
    reader.LerXml();
  }

  // The document of the published vector.
  static void Vetor(TNFe& documento) {
    documento.infNFe.ID = std::string("NFe") + kChaveVetor;
    documento.infNFe.Versao = 4.00;
    documento.Ide.cUF = 35;
    documento.Ide.tpAmb = H;
    documento.Ide.dEmi = platform::EncodeDateTime(2024, 5, 10, 14, 30, 0);
    documento.Total.ICMSTot.vNF = platform::Currency::parse("12.5");
    documento.Total.ICMSTot.vICMS = platform::Currency::parse("2.25");
    documento.Dest.CNPJCPF = "123.456.789-09";
    // The digest is base64 text. The QR code writes the hexadecimal codes of its characters, not
    // of the decoded bytes, so P becomes 50 and x becomes 78, and 28 characters take 56 digits.
    documento.signature.DigestValue = "PxdQ4Ds+99KDkqq2rAttjiRHWYg=";
  }

  TBalcNFe nfe;
};

TEST_F(NFCeQRCode, PublishedVector) {
  TNFe documento;
  Vetor(documento);
  // After the key come version 2, environment 2 for homologation, the CSC id and the 40
  // hexadecimal digits of a SHA-1 hash. Date, totals, recipient and digest are set in the vector
  // but have no place in the online form.
  const std::string esperado =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
      "35240512345678000195650010000000011123456786|2|2|1|2B733339A348193DE16B85C22AB837D52E224A33";
  EXPECT_EQ(nfe.GetURLQRCode(documento), esperado);
  EXPECT_EQ(nfe.GetURLQRCode(35, H, kChaveVetor, "", documento.Ide.dEmi, 12.5, 2.25,
                             documento.signature.DigestValue, 4.00),
            esperado);
  // Configured as version 3, the field form writes the version-2 text with
  // the digit 3.
  nfe.Configuracoes().Geral().VersaoQRCode = TdocVersaoQrCode::veqr300;
  // The document form in version 3 online stops after the environment, as VersionOneAndThree
  // shows. Here the id and the hash stay, and the hash changes with the version digit.
  EXPECT_EQ(nfe.GetURLQRCode(35, H, kChaveVetor, "", documento.Ide.dEmi, 12.5, 2.25,
                             documento.signature.DigestValue, 4.00),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
            "35240512345678000195650010000000011123456786|3|2|1|"
            "C05308430DCFA1D286C3241CBF9E87C70D0A4AD1");
}

TEST_F(NFCeQRCode, OnlineFormOfASignedNFCeIsValidAgainstTheSchema) {
  TNFe documento;
  Ler(kGolden + "nfce65.signed.xml", documento);
  const std::string qr = nfe.GetURLQRCode(documento);
  EXPECT_EQ(qr,
            "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p="
            "43211105730928000145650010000002401717268120|2|2|1|"
            "61EB48E8981292C664412EA2605EEA7D08D72AFC");
  const std::string url = nfe.GetURLConsultaNFCe(documento.Ide.cUF, documento.Ide.tpAmb, 4.00);
  EXPECT_EQ(url, "www.sefaz.rs.gov.br/nfce/consulta");

  std::string xml = balcora_test::TempFolder::Read(kGolden + "nfce65.signed.xml");
  // The two texts are swapped into the signed file, so the rest of it stays as it was. Schema
  // validation limits the form of the QR text but verifies neither its hash nor the signature.
  xml = TrocarConteudo(TrocarConteudo(xml, "qrCode", qr), "urlChave", url);
  EXPECT_EQ(ErrosDeSchema(xml), "");
  // The check bites: a hash one digit short is refused.
  EXPECT_NE(ErrosDeSchema(TrocarConteudo(xml, "qrCode", qr.substr(0, qr.size() - 1))), "");
}

// The eight fields are key, version 2, environment, day of issue 11, total 1.00, the digest in
// hexadecimal, CSC id and hash. The 35th digit of the key is the emission type: 9, offline,
// against 1 in the key of the online sample.
TEST_F(NFCeQRCode, OfflineFormCarriesDayTotalAndDigest) {
  TNFe documento;
  Ler(kGolden + "nfce65_offline.signed.xml", documento);
  const std::string qr = nfe.GetURLQRCode(documento);
  // Written into the fixture from an independent computation.
  const std::string esperado =
      "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p="
      "43211105730928000145650010000002409717268124|2|2|11|1.00|"
      "6734346258795A613541516E555449724258736B5657594B7932453D|1|"
      "7F02B89D22518585D11435CBD0F8AA7C59BDEFCC";
  EXPECT_EQ(qr, esperado);
  // Read back from XML, the document gives the QR text it holds.
  EXPECT_EQ(documento.infNFeSupl.qrCode, esperado);
  const std::string dados = qr.substr(qr.find("?p=") + 3);
  EXPECT_EQ(std::count(dados.begin(), dados.end(), '|'), 7);
  EXPECT_EQ(ErrosDeSchema(balcora_test::TempFolder::Read(kGolden + "nfce65_offline.signed.xml")),
            "");
}

TEST_F(NFCeQRCode, WrittenAndReadBackTheDocumentGivesTheQRCodeItHolds) {
  TNFe documento;
  Ler(kGolden + "nfce65.signed.xml", documento);
  {
    // The writer settles the key (the sample's check digit is wrong).
    TNFeXmlWriter primeiro(documento);
    // GerarXml changes the document it was given, not just its own output. It must run before the
    // QR code is computed, since that text begins with the key: a key corrected later, by the
    // second writer, would leave the old one in the QR code.
    primeiro.GerarXml();
  }
  documento.infNFeSupl.qrCode = nfe.GetURLQRCode(documento);
  documento.infNFeSupl.urlChave =
      nfe.GetURLConsultaNFCe(documento.Ide.cUF, documento.Ide.tpAmb, documento.infNFe.Versao);
  TNFeXmlWriter writer(documento);
  writer.GerarXml();
  const std::string xml = writer.Document().Xml();

  TNFe relido;
  TNFeXmlReader reader(&relido);
  // Arquivo takes the XML text itself here, not a file name, so LerXml parses the string just
  // written.
  reader.Arquivo = xml;
  reader.LerXml();
  EXPECT_EQ(relido.infNFeSupl.qrCode, documento.infNFeSupl.qrCode);
  EXPECT_EQ(nfe.GetURLQRCode(relido), relido.infNFeSupl.qrCode);
  EXPECT_EQ(relido.infNFeSupl.urlChave, "www.sefaz.rs.gov.br/nfce/consulta");
}

TEST_F(NFCeQRCode, ConsultationAddressOfEveryState) {
  struct Caso {
    const char* uf;
    const char* producao;
    const char* homologacao;
  };
  const Caso casos[] = {
      {"AC", "www.sefaznet.ac.gov.br/nfce/consulta", "www.sefaznet.ac.gov.br/nfce/consulta"},
      {"AL", "www.sefaz.al.gov.br/nfce/consulta", "www.sefaz.al.gov.br/nfce/consulta"},
      {"AP", "www.sefaz.ap.gov.br/nfce/consulta", "www.sefaz.ap.gov.br/nfce/consulta"},
      {"AM", "www.sefaz.am.gov.br/nfce/consulta", "www.sefaz.am.gov.br/nfce/consulta"},
      {"BA", "http://www.sefaz.ba.gov.br/nfce/consulta",
       "http://hinternet.sefaz.ba.gov.br/nfce/consulta"},
      {"CE", "www.sefaz.ce.gov.br/nfce/consulta", "www.sefaz.ce.gov.br/nfce/consulta"},
      {"DF", "www.fazenda.df.gov.br/nfce/consulta", "www.fazenda.df.gov.br/nfce/consulta"},
      {"ES", "www.sefaz.es.gov.br/nfce/consulta", "www.sefaz.es.gov.br/nfce/consulta"},
      {"GO", "www.sefaz.go.gov.br/nfce/consulta",
       "www.nfce.go.gov.br/post/ver/214413/consulta-nfc-e-homologacao"},
      {"MA", "www.sefaz.ma.gov.br/nfce/consulta", "www.sefaz.ma.gov.br/nfce/consulta"},
      {"MT", "http://www.sefaz.mt.gov.br/nfce/consultanfce",
       "http://homologacao.sefaz.mt.gov.br/nfce/consultanfce"},
      {"MS", "http://www.dfe.ms.gov.br/nfce/consulta", "http://www.dfe.ms.gov.br/nfce/consulta"},
      {"MG", "https://portalsped.fazenda.mg.gov.br/portalnfce",
       "https://hportalsped.fazenda.mg.gov.br/portalnfce"},
      {"PA", "www.sefa.pa.gov.br/nfce/consulta", "www.sefa.pa.gov.br/nfce/consulta"},
      {"PB", "www.sefaz.pb.gov.br/nfce/consulta", "www.sefaz.pb.gov.br/nfcehom"},
      {"PR", "http://www.fazenda.pr.gov.br/nfce/consulta",
       "http://www.fazenda.pr.gov.br/nfce/consulta"},
      {"PE", "nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"},
      {"PI", "www.sefaz.pi.gov.br/nfce/consulta", "www.sefaz.pi.gov.br/nfce/consulta"},
      {"RJ", "www.fazenda.rj.gov.br/nfce/consulta", "www.fazenda.rj.gov.br/nfce/consulta"},
      {"RN", "www.set.rn.gov.br/nfce/consulta", "www.set.rn.gov.br/nfce/consulta"},
      {"RS", "www.sefaz.rs.gov.br/nfce/consulta", "www.sefaz.rs.gov.br/nfce/consulta"},
      {"RO", "www.sefin.ro.gov.br/nfce/consulta", "www.sefin.ro.gov.br/nfce/consulta"},
      {"RR", "www.sefaz.rr.gov.br/nfce/consulta", "www.sefaz.rr.gov.br/nfce/consulta"},
      {"SC", "https://sat.sef.sc.gov.br/nfce/consulta",
       "https://hom.sat.sef.sc.gov.br/nfce/consulta"},
      {"SP", "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica",
       "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
      {"SE", "http://www.nfce.se.gov.br/nfce/consulta",
       "http://www.hom.nfe.se.gov.br/nfce/consulta"},
      {"TO", "www.sefaz.to.gov.br/nfce/consulta",
       "http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(nfe.GetURLConsultaNFCe(UFtoCUF(c.uf), P, 4.00), c.producao) << c.uf;
    EXPECT_EQ(nfe.GetURLConsultaNFCe(UFtoCUF(c.uf), H, 4.00), c.homologacao) << c.uf;
    // The QR-code address of every state exists in both environments.
    for (TBalcTipoAmbiente ambiente : {P, H})
      EXPECT_EQ(nfe.LerURLDeParams("NFCe", c.uf, ambiente, "URL-QRCode", 2).rfind("http", 0), 0u)
          << c.uf;
  }
  try {
    // No state has the code 99, so the look-up ends with the message for an empty UF. FAIL does
    // not raise this exception type, so the handler below cannot swallow it.
    nfe.GetURLConsultaNFCe(99, P, 4.00);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "UF não pode ser vazia");
  }
}

TEST_F(NFCeQRCode, VersionOneAndThree) {
  TNFe documento;
  Vetor(documento);
  nfe.Configuracoes().WebServices().TimeZoneConf.ModoDeteccao =
      platform::TTimeZoneModoDeteccao::tzManual;
  // Version 1 writes the date of issue with its offset, so a fixed -03:00 keeps the expected text
  // and its hash independent of the machine's time zone.
  nfe.Configuracoes().WebServices().TimeZoneConf.SetTimeZoneStr("-03:00");
  // The layout limits the version: 3.10 turns version 2 into veqr000, and the text for that layout
  // still says nVersao=100, while 4.00 raises veqr000 to veqr100 and leaves veqr300 alone.
  EXPECT_EQ(TBalcNFe::AjustarVersaoQRCode(TdocVersaoQrCode::veqr200, TdocVersaoDF::ve310),
            TdocVersaoQrCode::veqr000);
  EXPECT_EQ(TBalcNFe::AjustarVersaoQRCode(TdocVersaoQrCode::veqr000, TdocVersaoDF::ve400),
            TdocVersaoQrCode::veqr100);
  EXPECT_EQ(TBalcNFe::AjustarVersaoQRCode(TdocVersaoQrCode::veqr300, TdocVersaoDF::ve400),
            TdocVersaoQrCode::veqr300);

  // Layout 3.10 gives version 1 whatever is configured; SP reads the
  // hexadecimal texts in lower case.
  documento.infNFe.Versao = 3.10;
  const std::string v1 = nfe.GetURLQRCode(documento);
  EXPECT_EQ(v1,
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?chNFe="
            "35240512345678000195650010000000011123456786&nVersao=100&tpAmb=2&cDest=12345678909"
            "&dhEmi=323032342d30352d31305431343a33303a30302d30333a3030&vNF=12.50&vICMS=2.25"
            "&digVal=507864513444732b39394b446b717132724174746a6952485759673d&cIdToken=000001"
            "&cHashQRCode=09D96839684057730952FDAECEEEEFF3B593B47E");
  // RJ reads them in upper case.
  documento.Ide.cUF = 33;
  // The key still begins with 35, so the letter case follows Ide.cUF and not the key.
  EXPECT_NE(nfe.GetURLQRCode(documento).find("&digVal=507864513444732B39394B446B"),
            std::string::npos);

  // Version 3 online is key, 3 and environment, without hash.
  documento.Ide.cUF = 35;
  // The layout has to go back to 4.00 first, or version 1 would win over the version configured in
  // the next line.
  documento.infNFe.Versao = 4.00;
  nfe.Configuracoes().Geral().VersaoQRCode = TdocVersaoQrCode::veqr300;
  EXPECT_EQ(nfe.GetURLQRCode(documento),
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
            "35240512345678000195650010000000011123456786|3|2");
}

// Offline, version 3 carries the SHA-1 RSA signature of its data, made with
// the certificate: the public key checks it.
TEST_F(NFCeQRCode, VersionThreeOfflineIsSignedWithTheCertificate) {
  nfe.Configuracoes().Geral().VersaoQRCode = TdocVersaoQrCode::veqr300;
  TNFe offline;
  Ler(kGolden + "nfce65_offline.signed.xml", offline);
  // The first two calls go through this lambda and must fail; the setting made between them
  // removes the first cause. The order shows that the crypto library is needed before the
  // certificate is looked for.
  const auto qrcode = [&] { nfe.GetURLQRCode(offline); };
  EXPECT_EQ(balcora_test::MensagemDoErro(qrcode),
            "\"CalcHash\" não suportado em: TDFeSSLCryptClass");
  nfe.Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
  EXPECT_EQ(balcora_test::MensagemDoErro(qrcode),
            "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");

  nfe.Configuracoes().Certificados().SetArquivoPFX(balcora_test::kPfxTeste);
  nfe.Configuracoes().Certificados().SetSenha(balcora_test::kSenhaTeste);
  const std::string qr = nfe.GetURLQRCode(offline);
  // The signed data are the fields before the signature, ending with two empty ones. Their bars
  // count, but the bar in front of the signature does not, so it is added in inicio alone.
  const std::string dados = "43211105730928000145650010000002409717268124|3|2|11|1.00||";
  const std::string inicio = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=" + dados + "|";
  ASSERT_EQ(qr.rfind(inicio, 0), 0u) << qr;
  const std::string hexa = qr.substr(inicio.size());
  // An RSA signature is as long as its key: 512 hexadecimal digits are 256 bytes, so a 2048-bit
  // key. The check ends the test on failure because the loop below reads the digits in pairs.
  ASSERT_EQ(hexa.size(), 512u);
  std::string assinatura;
  for (std::size_t i = 0; i < hexa.size(); i += 2)
    assinatura += static_cast<char>(std::stoi(hexa.substr(i, 2), nullptr, 16));

  EXPECT_TRUE(balcora_test::AssinaturaConfere(dados, assinatura, EVP_sha1()));
}

TEST_F(NFCeQRCode, BaseAddressQueryIsNotRepeated) {
  // Section names join model, state and environment, so SP in homologation is NFCe_SP_H. The first
  // address already ends in ?p= and the key must follow directly; the second has a query of its
  // own, so further parameters join it with & and not a second question mark.
  nfe.Configuracoes().WebServices().Params = {
      "[NFCe_SP_H]", "URL-QRCode=https://x/qr?p=", "[NFCe_RJ_H]", "URL-QRCode=https://x/qr?uf=RJ"};
  TNFe documento;
  Vetor(documento);
  EXPECT_EQ(nfe.GetURLQRCode(documento).rfind(
                "https://x/qr?p=35240512345678000195650010000000011123456786|2|", 0),
            0u);
  nfe.Configuracoes().Geral().VersaoQRCode = TdocVersaoQrCode::veqr100;
  documento.Ide.cUF = 33;
  EXPECT_EQ(nfe.GetURLQRCode(documento).rfind("https://x/qr?uf=RJ&chNFe=3524", 0), 0u);
}

TEST_F(NFCeQRCode, MissingCSCOrIdIsRefused) {
  TNFe documento;
  Vetor(documento);
  nfe.Configuracoes().Geral().SetCSC("");
  try {
    nfe.GetURLQRCode(documento);
    FAIL() << "QR code without CSC";
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "CSC não informado: configure o Código de Segurança do Contribuinte para gerar o "
              "QR-Code da NFC-e");
  }
  // A second component is needed because SetUp has already given nfe an id.
  TBalcNFe sem_id;
  sem_id.Configuracoes().Geral().SetCSC(kCSC);
  try {
    sem_id.GetURLQRCode(35, H, kChaveVetor, "", 0, 1, 0, "", 4.00);
    FAIL() << "QR code without CSC id";
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Identificador do CSC (IdCSC) não informado: configure-o para gerar o QR-Code da "
              "NFC-e");
  }
  // A log handler that takes the error gets no QR code at all.
  std::string registro;
  // Setting tratado turns the exception into a plain return, so callers with such a handler have
  // to check for an empty text. The lambda holds registro by reference, so nfe must not log after
  // this test has ended.
  nfe.OnGerarLog = [&registro](const std::string& linha, bool& tratado) {
    registro = linha;
    tratado = true;
  };
  EXPECT_EQ(nfe.GetURLQRCode(documento), "");
  EXPECT_EQ(registro.rfind("ERRO: CSC não informado", 0), 0u);
}

}  // namespace
}  // namespace fiscal
