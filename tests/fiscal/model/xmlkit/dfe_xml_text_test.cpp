/*
 * Checks the helpers that work on XML as plain text: the CSRT hash, the signature template, the
 * house number format and the functions that cut groups, elements and attributes out of a
 * document. They take and return strings and share no state. An element that is absent or never
 * closed gives an empty string, while an attribute value without its quotes raises
 * EBalcDFeException.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"

namespace fiscal {
namespace {

TEST(CsrtHash, IsBase64OfSha1OfCsrtAndKey) {
  // The published SHA-1 vector of "abc".
  EXPECT_EQ(CalcularHashCSRT("ab", "c"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  // The example of the technical note on the technical responsible.
  const std::string hash = CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO",
                                            "41180678393592000146558900000006041028190697");
  EXPECT_EQ(hash, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters with padding, whatever the
  // length of the input.
  EXPECT_EQ(hash.size(), 28u);
  EXPECT_EQ(CalcularHashCSRT("", "").size(), 28u);
}

// The Id is written in the URI after a #, and the flag true adds the X509Data block inside
// KeyInfo. The digest, signature and certificate elements stay empty, to be filled when the
// document is signed. The comparison is exact, down to the blank before each />.
TEST(SignatureElement, WritesTheEmptyTemplateOnOneLine) {
  EXPECT_EQ(
      SignatureElement("NFe123", true),
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
      "<Reference URI=\"#NFe123\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
      "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>");
}

TEST(SignatureElement, DigestAttributesAndEmptyUri) {
  // The extra attributes are passed with their leading blank because they are put directly behind
  // the text before them. An empty URI stays empty, without the #, and the flag false leaves
  // KeyInfo empty.
  const std::string s256 =
      SignatureElement("", false, " Id=\"S1\"", TSSLDgst::dgstSHA256, " Id=\"V1\"");
  EXPECT_NE(s256.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\">"),
            std::string::npos);
  EXPECT_NE(s256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(s256.find("Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\" />"),
            std::string::npos);
  EXPECT_NE(s256.find("Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\" />"),
            std::string::npos);
  EXPECT_NE(s256.find("<SignatureValue Id=\"V1\"></SignatureValue><KeyInfo></KeyInfo>"),
            std::string::npos);
  const std::string s512 = SignatureElement("x", false, "", TSSLDgst::dgstSHA512, "");
  EXPECT_NE(s512.find("xmldsig-more#rsa-sha512"), std::string::npos);
  EXPECT_NE(s512.find("xmlenc#sha512"), std::string::npos);
  // MD5 gets the same rsa-sha1 signature algorithm as the call that names no digest.
  const std::string md5 = SignatureElement("x", false, "", TSSLDgst::dgstMD5, "");
  EXPECT_NE(md5.find("xmldsig#rsa-sha1"), std::string::npos);
}

// Blanks are trimmed whether or not the adjustment is on. With it on, a number is filled with
// zeros to three digits, so " 5 " becomes "5" and then "005"; text such as S/N and an empty value
// are left alone.
TEST(XmlText, AddressNumberAdjustment) {
  struct Caso {
    bool ajustar;
    const char* valor;
    const char* esperado;
  };
  const std::vector<Caso> casos = {
      {true, "7", "007"},   {true, "12", "012"},  {true, "123", "123"},
      {true, "S/N", "S/N"}, {true, " 5 ", "005"}, {true, "", ""},
      {false, "7", "7"},    {false, " 12 ", "12"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ExecutarAjusteTagNro(c.ajustar, c.valor), c.esperado) << c.valor;
}

TEST(XmlText, SignedDocumentIsDetectedInAnyCase) {
  EXPECT_TRUE(XmlEstaAssinado("<NFe><Signature xmlns=\"x\"/></NFe>"));
  EXPECT_TRUE(XmlEstaAssinado("<NFe><SIGNATURE/></NFe>"));
  EXPECT_FALSE(XmlEstaAssinado("<NFe><infNFe/></NFe>"));
}

// Without further arguments the element is infNFe and the attribute Id. The Id is found though
// versao stands before it, and a missing element or attribute gives an empty string.
TEST(XmlText, ExtraiUriReadsTheAttributeOfTheElement) {
  const std::string xml =
      "<NFe><infNFe versao=\"4.00\" Id=\"NFe3515\"><ide/></infNFe>"
      "<infEvento Id=\"ID110111\" URI=\"u1\"/></NFe>";
  EXPECT_EQ(ExtraiURI(xml, "infNFe"), "NFe3515");
  EXPECT_EQ(ExtraiURI(xml), "NFe3515");
  EXPECT_EQ(ExtraiURI(xml, "infEvento"), "ID110111");
  EXPECT_EQ(ExtraiURI(xml, "infEvento", "URI"), "u1");
  EXPECT_EQ(ExtraiURI(xml, "infInut"), "");
  EXPECT_EQ(ExtraiURI("<a b=\"1\"/>", "a"), "");
}

TEST(XmlText, ExtraiUriRaisesOnMissingQuotes) {
  try {
    // FAIL() is reached only if the call returns. This input lacks the opening quote; the one
    // below opens the value and never closes it, which has a message of its own.
    ExtraiURI("<infNFe Id=NFe1>", "infNFe");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas inicial");
  }
  try {
    ExtraiURI("<infNFe Id=\"NFe1>", "infNFe");
    FAIL();
  } catch (const EBalcDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
  }
}

// Three outcomes: a group with a namespace is copied with its attributes, one without is rebuilt
// under the given name and namespace, and a missing or unclosed one gives an empty string. In the
// prefixed case attr is lost, and the inner nfe must not be taken for the end of p:nfe.
TEST(XmlText, ObterGrupoXmlKeepsTheDeclarationAndAddsTheNamespace) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string ns = "http://www.portalfiscal.inf.br/nfe";
  // Already with a namespace: taken as written.
  EXPECT_EQ(ObterGrupoXML(decl + "<nfeProc><NFe xmlns=\"" + ns + "\"><a/></NFe></nfeProc>",
                          "NFe", ns),
            decl + "<NFe xmlns=\"" + ns + "\"><a/></NFe>");
  // Under a prefix and another case: the content is wrapped anew.
  EXPECT_EQ(ObterGrupoXML("<x><p:nfe attr=\"1\"><b>1</b><nfe>2</nfe></p:nfe></x>", "NFe", ns),
            "<NFe xmlns=\"" + ns + "\"><b>1</b><nfe>2</nfe></NFe>");
  // Without the group not even the declaration is returned, so an empty result is a reliable sign
  // that nothing was found.
  EXPECT_EQ(ObterGrupoXML(decl + "<x><y/></x>", "NFe", ns), "");
  EXPECT_EQ(ObterGrupoXML("<NFe><a>", "NFe", ns), "");  // never closed
  // A self-closing element counts as found and comes back as a start and end pair.
  EXPECT_EQ(ObterGrupoXML("<NFe/>", "NFe", ns), "<NFe xmlns=\"" + ns + "\"></NFe>");
}

// Absent, empty, unclosed and cut-short elements all give an empty string, so a caller cannot tell
// them apart by the result.
TEST(XmlText, ConteudoDoElementoReadsTheFirstElementOfThatName) {
  struct Caso {
    std::string xml;
    std::string nome;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"<a><cStat>100</cStat></a>", "cStat", "100"},
      // Attributes on the start tag.
      {"<infProt Id=\"ID1\"><nProt>1</nProt></infProt>", "infProt", "<nProt>1</nProt>"},
      // A longer name starting the same is passed over.
      {"<infProtX>no</infProtX><infProt>yes</infProt>", "infProt", "yes"},
      {"<cStat>104</cStat><cStat>100</cStat>", "cStat", "104"},
      {"<a><cStat></cStat></a>", "cStat", ""},
      {"<a><b>1</b></a>", "cStat", ""},
      {"<a><cStat>100</a>", "cStat", ""},  // never closed
      {"<cStat", "cStat", ""},             // cut short
      {"", "cStat", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ConteudoDoElemento(c.xml, c.nome), c.esperado) << c.xml;
}

}  // namespace
}  // namespace fiscal
