// XML signing through the facade with the OpenSSL back-end and the libxml2
// signer: the reference signed documents byte for byte, checked again by
// xmlsec1; declarations, re-signing, SHA-256, line breaks inside the signed
// part; signature checks of changed documents; schema validation; and
// signing from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/services/dfe_ssl.h"
#include "platform/base64.h"
#include "tests/fiscal/services/temp_folder.h"
#include "tests/fiscal/services/test_certificates.h"
#include "tests/tools/run_tool.h"

namespace fiscal {
namespace {

using balcora_test::TempFolder;

// Runs signing and checking through one TDFeSSL facade and compares the results with stored
// unsigned and signed pairs. A document goes from its golden file into Assinar, and the signed
// text is then compared byte for byte, given to xmlsec1 as an independent judge, or handed to
// VerificarAssinatura. Signing reports failure by exception, while the signature check returns
// false and fills a message, so the tests treat the two differently. The fixture gives a test its
// own configured facade and temporary folder, while the thread test shares one facade on purpose.
// A facade must have its libraries, certificate file and password set before it signs.
const std::string kGolden = std::string(BALCORA_FIXTURES_DIR) + "/nfe/golden/";

std::string Golden(const std::string& nome) { return TempFolder::Read(kGolden + nome); }

// Used by the fixture and by the thread test, so their facades sign with the same certificate and
// can be held to the same golden files.
void ConfigurarOpenSSL(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
  ssl.SetArquivoPFX(balcora_test::kPfxTeste);
  ssl.SetSenha(balcora_test::kSenhaTeste);
  // The test certificate is its own authority.
  ssl.ArquivoCA = balcora_test::kPemTeste;
}

// One golden pair: nome is the stem of the .unsigned.xml and .signed.xml files, and the two
// element names are the arguments Assinar needs. doc_element need not be the root: the
// cancellation's evento sits inside an envEvento.
struct TDocumento {
  const char* nome;
  const char* doc_element;
  const char* inf_element;
};

const TDocumento kDocumentos[] = {
    {"nfe55", "NFe", "infNFe"},
    {"nfce65", "NFe", "infNFe"},
    {"canc110111", "evento", "infEvento"},
    {"cce110110", "evento", "infEvento"},
    {"inut", "inutNFe", "infInut"},
};

// Exit code and output of xmlsec1 checking a signed text against the test
// certificate.
balcora_test::ToolResult Xmlsec1(const TempFolder& pasta, const std::string& assinado,
                                 const std::string& elemento_id) {
  // The name depends on the element alone, so nfe55 and nfce65 share one path; a check has to
  // finish before the next document is written.
  const std::string arquivo = pasta.Write("xmlsec1-" + elemento_id + ".xml", assinado);
  // Without a DTD the XML parser does not know that Id is an identifier. The --id-attr option says
  // so; otherwise the signature's reference to the element could not be resolved.
  return balcora_test::RunProgram("xmlsec1", "--verify --trusted-pem " + balcora_test::kPemTeste +
                                                 " --id-attr:Id " + elemento_id + " " + arquivo);
}

// The test framework builds a new fixture object for a test, so a changed digest, hook or signer
// does not reach the next one.
class XmlSigning : public ::testing::Test {
 protected:
  void SetUp() override { ConfigurarOpenSSL(ssl); }

  std::string AssinarNFe(const std::string& xml) { return ssl.Assinar(xml, "NFe", "infNFe"); }

  TDFeSSL ssl;
  TempFolder pasta;
};

TEST_F(XmlSigning, ReferenceDocumentsAreReproducedAndVerifyWithXmlsec1) {
  for (const TDocumento& d : kDocumentos) {
    SCOPED_TRACE(d.nome);
    const std::string assinado =
        ssl.Assinar(Golden(std::string(d.nome) + ".unsigned.xml"), d.doc_element, d.inf_element);
    // Byte equality is possible because this kind of RSA signature has no random part: the same
    // key and text give the same value.
    EXPECT_EQ(assinado, Golden(std::string(d.nome) + ".signed.xml"));
    const auto r = Xmlsec1(pasta, assinado, d.inf_element);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, d.inf_element)) << msg;
  }
}

TEST_F(XmlSigning, SigningASignedDocumentReplacesItsSignature) {
  const std::string golden = Golden("nfe55.signed.xml");
  const std::string de_novo = AssinarNFe(golden);
  EXPECT_EQ(de_novo, golden);
  // The space after the name keeps SignatureValue and SignatureMethod from matching. First and
  // last match at the same place mean one signature.
  EXPECT_EQ(de_novo.find("<Signature "), de_novo.rfind("<Signature "));
}

// Declaring UTF-8 keeps the declaration as written; no declaration, or
// another encoding, gives the document without one and without a line
// break around it.
TEST_F(XmlSigning, DeclarationFollowsTheInput) {
  const std::string golden = Golden("nfe55.signed.xml");
  // The golden file is a declaration line, the body and a final line break. Starting after the
  // first break and taking size minus position minus 2 characters drops both ends: with 100 bytes
  // and the break at 38, it takes the 60 bytes from 39 to 98.
  const std::string corpo_assinado = golden.substr(golden.find('\n') + 1, golden.size() - golden.find('\n') - 2);
  // The cut uses the break position of the signed file, so the unsigned one must begin with a
  // declaration of the same length.
  const std::string sem_declaracao = Golden("nfe55.unsigned.xml").substr(golden.find('\n') + 1);

  EXPECT_EQ(AssinarNFe(sem_declaracao), corpo_assinado);
  EXPECT_EQ(AssinarNFe("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + sem_declaracao),
            corpo_assinado);
  const std::string minusculo = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + sem_declaracao;
  // The lower-case utf-8 comes back as typed, and the line breaks around the body stay too.
  EXPECT_EQ(AssinarNFe(minusculo),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + corpo_assinado + "\n");
}

TEST_F(XmlSigning, Sha256UsesItsIdentifiers) {
  // Has to be set before signing; the golden files cannot serve here because they hold another
  // digest.
  ssl.SSLDgst = TSSLDgst::dgstSHA256;
  const std::string assinado = AssinarNFe(Golden("nfe55.unsigned.xml"));
  EXPECT_NE(assinado.find("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_NE(assinado.find("<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/>"),
            std::string::npos);
  // 13 is the length of the DigestValue start tag. A SHA-256 digest has 32 bytes, which Base64
  // writes as 44 characters; the 20 bytes of SHA-1 would give 28.
  const auto inicio = assinado.find("<DigestValue>") + 13;
  EXPECT_EQ(assinado.find("</DigestValue>") - inicio, 44u);
  const auto r = Xmlsec1(pasta, assinado, "infNFe");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  std::string msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg;
}

// Line breaks inside the signed element were signed: taking them out of
// the result would break the signature, so they stay.
TEST_F(XmlSigning, LineBreaksInsideTheSignedPartKeepTheSignatureValid) {
  std::string indentado = Golden("nfe55.unsigned.xml");
  // Begins at the border before ide, so the breaks start inside infNFe. A replacement puts the
  // next tag's opening bracket at p + 4, and the search resumes at p + 3, so the border just
  // widened is not found again.
  for (std::size_t p = indentado.find("><ide>"); p != std::string::npos;
       p = indentado.find("><", p + 3))
    indentado.replace(p, 2, ">\n  <");
  const std::string assinado = AssinarNFe(indentado);
  EXPECT_NE(assinado.find("<ide>\n  <cUF>"), std::string::npos);
  const auto r = Xmlsec1(pasta, assinado, "infNFe");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  std::string msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg;
}

TEST_F(XmlSigning, ChangedDocumentsFailTheCheck) {
  const std::string golden = Golden("nfe55.signed.xml");
  // Changes the first occurrence in a fresh copy of the golden text. If the fragment is missing,
  // find gives npos and replace throws, so a case cannot run on an unchanged document unnoticed.
  auto trocar = [&golden](const std::string& de, const std::string& para) {
    std::string xml = golden;
    xml.replace(xml.find(de), de.size(), para);
    return xml;
  };
  // Fetches the certificate of a different PFX as Base64, loading it explicitly when the first
  // read is empty. No XML signer is chosen because this facade signs nothing.
  const std::string outro_certificado = [] {
    TDFeSSL vencido;
    vencido.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    vencido.SetArquivoPFX(balcora_test::kPfxVencido);
    vencido.SetSenha(balcora_test::kSenhaVencido);
    return vencido.DadosCertificado().DERBase64.empty() ? (vencido.CarregarCertificado(),
                                                           vencido.DadosCertificado().DERBase64)
                                                        : vencido.DadosCertificado().DERBase64;
  }();
  // 17 is the length of the X509Certificate start tag.
  const auto x509 = golden.find("<X509Certificate>") + 17;
  const std::string certificado = golden.substr(x509, golden.find("</X509Certificate>") - x509);

  struct Caso {
    const char* nome;
    std::string xml;
    std::string mensagem;
  };
  // The message tells how far the check got. A 1 put before the total changes the digested
  // content, so the digest message appears. Turning aY into bY changes the first signature byte
  // from 0x69 to 0x6D while the digest still matches, and a foreign certificate leaves the digest
  // intact as well; both fail at the key check, with an empty message.
  const Caso casos[] = {
      {"value changed", trocar("<vNF>", "<vNF>1"),
       "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado"},
      {"signature value changed", trocar("<SignatureValue>aY", "<SignatureValue>bY"), ""},
      {"certificate of another key", trocar(certificado, outro_certificado), ""},
      {"certificate unusable", trocar(certificado, "AAAA"),
       "Certificado da assinatura (X509Certificate) inválido"},
      {"unsigned", Golden("nfe55.unsigned.xml"), "Erro: Falha ao localizar o nó de Assinatura"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The question mark makes an empty expected message meaningful: the call has to clear what was
    // there.
    std::string msg = "?";
    EXPECT_FALSE(ssl.VerificarAssinatura(c.xml, msg, "infNFe"));
    EXPECT_EQ(msg, c.mensagem);
  }
  std::string msg;
  EXPECT_FALSE(ssl.VerificarAssinatura("<NFe><infNFe>", msg, "infNFe"));
  // rfind with position 0 can match only at the start, so this is a prefix test. The parser's own
  // wording follows and is not compared.
  EXPECT_EQ(msg.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\" --> ", 0), 0u) << msg;
  // The check leaves no certificate loaded; the next signing loads the
  // signing certificate again.
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(AssinarNFe(Golden("nfe55.unsigned.xml")), golden);
}

// In a processed document with a signed protocol, each signature is checked
// with its own SignedInfo.
TEST_F(XmlSigning, EachSignatureOfADocumentIsCheckedOnItsOwn) {
  // The protocol is signed by itself first, with infProt as the signed element, and joined to the
  // NFe afterwards.
  const std::string protocolo = ssl.Assinar(
      "<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infProt "
      "Id=\"ID143180000000001\"><tpAmb>2</tpAmb><nProt>143180000000001</nProt><cStat>100</cStat>"
      "</infProt></protNFe>",
      "protNFe", "infProt");
  const std::string nfe = Golden("nfe55.signed.xml");
  // The NFe is cut from its start tag through its end tag, 6 being the length of that end tag. Its
  // declaration must go, since XML allows one only at the very start of a document.
  const std::string processado =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" +
      nfe.substr(nfe.find("<NFe"), nfe.rfind("</NFe>") + 6 - nfe.find("<NFe")) + protocolo +
      "</nfeProc>";
  std::string msg;
  // The text is the same in both calls; the element name selects which signature is checked.
  EXPECT_TRUE(ssl.VerificarAssinatura(processado, msg, "infNFe")) << msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(processado, msg, "infProt")) << msg;
}

// Nothing outside the document is read: a document with a DTD (which could
// pull in an external entity) is refused.
TEST_F(XmlSigning, DocumentsWithADtdAreRefused) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE NFe [<!ENTITY x SYSTEM "
      "\"file:///etc/hostname\">]><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe "
      "Id=\"NFe1\" versao=\"4.00\"><a>&x;</a></infNFe></NFe>";
  try {
    AssinarNFe(xml);
    FAIL() << "signed a document with a DTD";
  } catch (const EBalcDFeException& e) {
    // Signing throws on a refused document, while the check below returns false with the same
    // beginning of the message.
    EXPECT_EQ(std::string(e.what()).rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0),
              0u);
  }
  std::string msg;
  EXPECT_FALSE(ssl.VerificarAssinatura(xml, msg, "infNFe"));
  EXPECT_EQ(msg.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u);
}

TEST_F(XmlSigning, TheHookBeforeSigningMayReplaceTheResult) {
  const std::string unsigned_xml = Golden("inut.unsigned.xml");
  std::vector<std::string> chamadas;
  // The hook gets the text by reference. If it changes the text, Assinar returns that text as it
  // is, even though this one is not XML; if it leaves the text alone, normal signing follows.
  ssl.AntesDeAssinar = [&chamadas](std::string& xml, const std::string& doc,
                                   const std::string& inf, const std::string&, const std::string&,
                                   const std::string&) {
    chamadas.push_back(doc + "/" + inf);
    if (xml.find("<serie>3</serie>") != std::string::npos) xml = "assinado por fora";
  };
  EXPECT_EQ(ssl.Assinar(unsigned_xml, "inutNFe", "infInut"), "assinado por fora");
  std::string outro = unsigned_xml;
  // 16 is the length of the replaced series element. With series 4 the hook's condition no longer
  // holds, so a real signature is expected.
  outro.replace(outro.find("<serie>3</serie>"), 16, "<serie>4</serie>");
  EXPECT_NE(ssl.Assinar(outro, "inutNFe", "infInut").find("<SignatureValue>"), std::string::npos);
  // Two entries show that the hook ran once per signing, also when it changed nothing.
  EXPECT_EQ(chamadas, (std::vector<std::string>{"inutNFe/infInut", "inutNFe/infInut"}));
}

// Two ways of failing are kept apart: a bad document or an unreadable schema gives false and a
// message, whereas an absent schema path or file throws.
TEST_F(XmlSigning, SchemaValidation) {
  const std::string schema = pasta.Write(
      "nota.xsd",
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"nota\"><xs:"
      "complexType><xs:sequence><xs:element name=\"valor\" type=\"xs:decimal\"/></xs:sequence></"
      "xs:complexType></xs:element></xs:schema>");
  std::string msg = "?";
  EXPECT_TRUE(ssl.Validar("<nota><valor>1.50</valor></nota>", schema, msg));
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(ssl.Validar("<nota><valor>abc</valor></nota>", schema, msg));
  // A schema violation starts with the arrow, without the parse error text used for malformed
  // input.
  EXPECT_EQ(msg.rfind(" --> ", 0), 0u) << msg;
  EXPECT_NE(msg.find("valor"), std::string::npos) << msg;
  EXPECT_FALSE(ssl.Validar("<nota>", schema, msg));
  EXPECT_EQ(msg.rfind("Erro: Falha ao interpretar o XML \"xmlParseDoc\"", 0), 0u) << msg;
  // The schema file exists but its XML is cut off, so it passes the file check and fails when the
  // schema is loaded.
  EXPECT_FALSE(ssl.Validar("<nota/>", pasta.Write("ruim.xsd", "<xs:schema"), msg));
  EXPECT_EQ(msg.rfind("Erro: Schema inválido", 0), 0u) << msg;

  try {
    ssl.Validar("<nota/>", "", msg);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo de Schema não especificado");
  }
  try {
    // This name was not written to the folder; the message must quote the full path.
    ssl.Validar("<nota/>", pasta / "falta.xsd", msg);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo \r\n" + (pasta / "falta.xsd") + "\r\nNão encontrado");
  }
}

TEST_F(XmlSigning, SignerChoices) {
  try {
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom);
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "Suporte a \"xsMsXmlCapicom\" disponível apenas em MSWINDOWS, e sem a diretiva de "
                  "compilação",
                  0),
              0u);
  }
  // The refused choice leaves the working signer in place.
  EXPECT_EQ(ssl.SSLXmlSignLib(), TSSLXmlSignLib::xsLibXml2);
  // A real signing confirms that the earlier signer still works, beyond the value reported by the
  // getter.
  EXPECT_EQ(AssinarNFe(Golden("nfe55.unsigned.xml")), Golden("nfe55.signed.xml"));
  for (TSSLXmlSignLib refusado : {TSSLXmlSignLib::xsXmlSec, TSSLXmlSignLib::xsMsXml})
    EXPECT_THROW(ssl.SetSSLXmlSignLib(refusado), EBalcDFeException);

  // Choosing no signer is accepted, and the failure comes later from Assinar. It stands last
  // because the facade cannot sign afterwards.
  ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsNone);
  try {
    AssinarNFe(Golden("nfe55.unsigned.xml"));
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "TDFeSSLXmlSignClass.Assinar, não implementado");
  }
}

TEST(DigestDaAssinatura, ReadsTheSignatureMethod) {
  // Leaves Signature and SignedInfo unclosed, so the reader has to work from the text without
  // needing well-formed XML.
  const auto metodo = [](const std::string& ns, const std::string& nome) {
    return "<Signature><SignedInfo><SignatureMethod Algorithm=\"" + ns + nome + "\"/>";
  };
  const std::string dsig = "http://www.w3.org/2000/09/xmldsig#";
  const std::string more = "http://www.w3.org/2001/04/xmldsig-more#";
  EXPECT_EQ(TDFeSSLXmlSignClass::DigestDaAssinatura(metodo(dsig, "rsa-sha1")), TSSLDgst::dgstSHA1);
  // The algorithm name is accepted in upper case as well.
  EXPECT_EQ(TDFeSSLXmlSignClass::DigestDaAssinatura(metodo(more, "RSA-SHA256")),
            TSSLDgst::dgstSHA256);
  EXPECT_EQ(TDFeSSLXmlSignClass::DigestDaAssinatura(metodo(more, "rsa-sha512")),
            TSSLDgst::dgstSHA512);
  try {
    TDFeSSLXmlSignClass::DigestDaAssinatura(metodo(more, "rsa-md5"));
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "Digest Algorithm, \"rsa-md5\" não suportado");
  }
  // A missing algorithm has its own message, separate from an unsupported one.
  try {
    TDFeSSLXmlSignClass::DigestDaAssinatura("<Signature/>");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  }
}

// Signing on one shared facade while other threads check signatures on it
// (a check swaps in the document's certificate for its duration), and on a
// facade per thread.
TEST(XmlSigningThreads, SigningFromSeveralThreadsAtOnce) {
  std::vector<std::string> entradas;
  std::vector<std::string> esperados;
  for (const TDocumento& d : kDocumentos) {
    entradas.push_back(Golden(std::string(d.nome) + ".unsigned.xml"));
    esperados.push_back(Golden(std::string(d.nome) + ".signed.xml"));
  }
  TDFeSSL compartilhado;
  ConfigurarOpenSSL(compartilhado);
  // Atomic because the threads count at the same time; the totals are compared after the joins.
  std::atomic<int> falhas{0};
  std::atomic<int> assinados{0};
  // With a facade given, odd ids check and even ids sign on it. With nullptr the thread configures
  // its own facade, so loading the certificate also happens in parallel.
  auto trabalhar = [&](int id, TDFeSSL* proprio) {
    TDFeSSL local;
    if (proprio == nullptr) ConfigurarOpenSSL(local);
    TDFeSSL& ssl = proprio != nullptr ? *proprio : local;
    for (int i = 0; i < 12; ++i) {
      // The start shifts with the id so that threads handle different documents at one moment: id
      // 3 at i = 4 gives 7 % 5 = 2, the cancellation. Twelve rounds cover the five documents at
      // least twice.
      const std::size_t k = static_cast<std::size_t>(id + i) % std::size(kDocumentos);
      const TDocumento& d = kDocumentos[k];
      if (proprio != nullptr && id % 2 == 1) {
        std::string msg;
        if (!ssl.VerificarAssinatura(esperados[k], msg, d.inf_element)) ++falhas;
        continue;
      }
      // A signing that picked up the certificate of a running check would differ from the golden
      // text and count as a failure.
      if (ssl.Assinar(entradas[k], d.doc_element, d.inf_element) != esperados[k]) ++falhas;
      ++assinados;
    }
  };
  std::vector<std::thread> threads;
  for (int id = 0; id < 6; ++id) threads.emplace_back(trabalhar, id, &compartilhado);
  for (int id = 0; id < 4; ++id) threads.emplace_back(trabalhar, id, nullptr);
  // The threads use locals of this test by reference, so they must end before those are read or
  // destroyed.
  for (auto& t : threads) t.join();
  EXPECT_EQ(falhas, 0);
  // Ids 0, 2 and 4 sign on the shared facade and four threads on their own: 36 + 48 = 84 signings.
  // Checks are not counted.
  EXPECT_EQ(assinados, 3 * 12 + 4 * 12);
}

}  // namespace
}  // namespace fiscal
