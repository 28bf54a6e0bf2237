// The reader's frame, identification, parties, totals, transport, billing,
// payment and closing groups, its error messages, and hostile input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/model/xmlkit/xml_exception.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

using platform::Currency;

// The letters NFe followed by a 44-digit access key. kProtocolo and the test that checks chNFe
// spell out the same digits without the prefix, so a changed key has to be changed there too if
// document and protocol are to stay a matching pair.
const std::string kId = "NFe35250511222333000181550010000000011123456780";

// Expected amounts are parsed from text, so no double literal such as 0.40 brings binary rounding
// into the exact EXPECT_EQ comparisons.
Currency Cur(const char* text) { return Currency::parse(text); }

// An infNFe of the version holding `corpo`, under NFe.
std::string Documento(const std::string& corpo, const std::string& versao = "4.00") {
  // Both arguments go in verbatim, without escaping, so a test can pass broken markup, entity
  // references or an empty versao. An empty corpo gives an infNFe with both attributes and no
  // children, which is still a readable document.
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"" + kId +
         "\" versao=\"" + versao + "\">" + corpo + "</infNFe></NFe>";
}

// It returns void because ASSERT_TRUE can only be used in such a function, and a failed assertion
// leaves this helper but not the test that called it. Exceptions from LerXml pass through to the
// caller. The document is not cleared first, so tests can preset fields and see which ones
// survive.
void Ler(const std::string& xml, TNFe& nfe) {
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  ASSERT_TRUE(reader.LerXml());
}

// The message of what LerXml raises for the text; "" when it reads.
template <class E>
std::string Falha(const std::string& xml, TNFe& nfe) {
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  // Only E is caught. An exception of an unrelated type escapes and fails the test, so comparing
  // the result with "" also checks the type that was raised. What was read before the failure
  // stays in nfe for the caller to inspect.
  try {
    reader.LerXml();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

// For tests that need only the message: the document is a local one and is lost with whatever was
// read into it. Passing E on explicitly, with two arguments, selects the overload above.
template <class E = platform::EBalcException>
std::string Falha(const std::string& xml) {
  TNFe nfe;
  return Falha<E>(xml, nfe);
}

// No xmlns is declared here, so these elements take the default namespace of the nfeProc they are
// placed in.
const char* kProtocolo =
    "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SVRS202</verAplic>"
    "<chNFe>35250511222333000181550010000000011123456780</chNFe>"
    "<dhRecbto>2025-05-10T14:31:05-03:00</dhRecbto><nProt>135250000012345</nProt>"
    "<digVal>Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=</digVal><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";

// --- frame ---

TEST(NFeReaderFrame, ProcessedDocumentFillsDocumentAndProtocol) {
  // protNFe is a sibling of NFe, not a part of it, so Documento cannot build this text. Both
  // halves have to reach the same TNFe: the document into infNFe and Ide, the protocol into
  // procNFe.
  const std::string xml = std::string("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                      "versao=\"4.00\">") +
                          "<NFe><infNFe Id=\"" + kId +
                          "\" versao=\"4.00\"><ide><nNF>1</nNF></ide></infNFe></NFe>" +
                          kProtocolo + "</nfeProc>";
  TNFe nfe;
  Ler(xml, nfe);
  EXPECT_EQ(nfe.infNFe.ID, kId);
  EXPECT_EQ(nfe.Ide.nNF, 1);
  const TProcNFe& p = nfe.procNFe;
  EXPECT_EQ(p.tpAmb, TBalcTipoAmbiente::taHomologacao);
  EXPECT_EQ(p.verAplic, "SVRS202");
  EXPECT_EQ(p.chNFe, "35250511222333000181550010000000011123456780");
  // The time is expected as written: 14:31:05-03:00 gives 14:31:05, with the offset neither
  // applied nor kept.
  EXPECT_EQ(p.dhRecbto, platform::EncodeDateTime(2025, 5, 10, 14, 31, 5, 0));
  EXPECT_EQ(p.nProt, "135250000012345");
  EXPECT_EQ(p.digVal, "Xk4bI2JfZ7o5lW1s9cA3pQeR0tU=");
  EXPECT_EQ(p.cStat, 100);
  EXPECT_EQ(p.xMotivo, "Autorizado o uso da NF-e");
  EXPECT_EQ(p.Versao, "");  // the protocol's own version is not read
}

TEST(NFeReaderFrame, BareDocumentLeavesProtocolAsItWas) {
  TNFe nfe;
  // Marker values: the reader must not reset procNFe when the root is a bare NFe, so both have to
  // come back unchanged. A document can therefore be read into a TNFe that already holds its
  // protocol.
  nfe.procNFe.nProt = "999";
  nfe.procNFe.cStat = 7;
  Ler(Documento("<ide/>"), nfe);
  EXPECT_EQ(nfe.procNFe.nProt, "999");
  EXPECT_EQ(nfe.procNFe.cStat, 7);
}

TEST(NFeReaderFrame, ProtocolInfProtIsFoundWithAnyPrefix) {
  TNFe nfe;
  // The prefix p is bound to the same namespace that is the default here, and only infProt carries
  // it while nProt and cStat do not. A lookup by the literal tag name infProt would miss the group
  // and leave nProt empty.
  Ler("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"" + kId +
          "\" versao=\"4.00\"/></NFe><protNFe>"
          "<p:infProt xmlns:p=\"http://www.portalfiscal.inf.br/nfe\"><nProt>42</nProt><cStat>100"
          "</cStat></p:infProt></protNFe></nfeProc>",
      nfe);
  EXPECT_EQ(nfe.procNFe.nProt, "42");
  EXPECT_EQ(nfe.procNFe.cStat, 100);
}

// A protocol is no document: without its NFe (or with it nested deeper)
// the text is refused, never read as a blank document.
TEST(NFeReaderFrame, ProcessedWithoutNFeIsRefused) {
  // Three shapes: a protocol alone, an empty nfeProc, and an nfeProc inside another, where NFe
  // exists but as a grandchild of the root. The last one shows that NFe is looked for directly
  // under the root and not by a search through the tree.
  for (const std::string& xml :
       {std::string("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + kProtocolo +
            "</nfeProc>",
        std::string(
            "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"></nfeProc>"),
        std::string(
            "<nfeProc><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"") +
            kId + "\" versao=\"4.00\"/></NFe></nfeProc></nfeProc>"}) {
    TNFe nfe;
    try {
      Ler(xml, nfe);
      // ADD_FAILURE records the failure and goes on, where FAIL would return and leave the
      // remaining texts untried.
      ADD_FAILURE() << xml;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Arquivo xml incorreto.") << xml;
    }
  }
}

TEST(NFeReaderFrame, ErrorMessages) {
  struct Case {
    const char* name;
    std::string xml;
    const char* message;
  };
  // None of these texts declares a namespace, yet the two without an attribute get as far as the
  // attribute check, so the frame is recognised without xmlns. A wrong frame, a missing attribute
  // and an empty text each have their own message, and callers may show it, so the whole wording
  // is compared.
  const Case cases[] = {
      {"root infNFe", "<infNFe Id=\"" + kId + "\" versao=\"4.00\"><ide/></infNFe>",
       "Arquivo xml incorreto."},
      {"NFe without infNFe", "<NFe><ide/></NFe>", "Arquivo xml incorreto."},
      {"enviNFe batch", "<enviNFe><NFe><infNFe Id=\"" + kId + "\" versao=\"4.00\"/></NFe></enviNFe>",
       "Arquivo xml incorreto."},
      {"no Id", "<NFe><infNFe versao=\"4.00\"/></NFe>", "Não encontrei o atributo: Id"},
      {"no versao", "<NFe><infNFe Id=\"" + kId + "\"/></NFe>", "Não encontrei o atributo: versao"},
      {"empty text", "", "Arquivo xml da Nfe não carregado."},
  };
  for (const Case& c : cases) EXPECT_EQ(Falha(c.xml), c.message) << c.name;
}

TEST(NFeReaderFrame, NoDocumentBound) {
  // The constructor accepts a null destination, and the complaint comes only from LerXml. The text
  // itself is valid, which leaves the missing document as the one thing to report.
  TNFeXmlReader reader(nullptr);
  reader.Arquivo = Documento("");
  try {
    reader.LerXml();
    FAIL() << "no exception";
  } catch (const platform::EBalcException& e) {
    EXPECT_STREQ(e.what(), "Destino não informado, informe a classe [TNFe] de destino.");
  }
}

TEST(NFeReaderFrame, MissingVersaoComesAfterTheIdIsStored) {
  TNFe nfe;
  // The two-argument Falha is used to look at the document after the exception. Id is stored
  // before versao is looked up, so a failed read leaves a partly filled TNFe, not the one the
  // caller passed in.
  EXPECT_EQ(Falha<platform::EBalcException>("<NFe><infNFe Id=\"" + kId + "\"/></NFe>", nfe),
            "Não encontrei o atributo: versao");
  EXPECT_EQ(nfe.infNFe.ID, kId);
}

TEST(NFeReaderFrame, VersionAcceptsPointOrComma) {
  // Blanks around the number are ignored and either decimal separator works. 4.0 has an exact
  // binary form, so EXPECT_EQ is enough here, while 3.10 below has none and needs
  // EXPECT_DOUBLE_EQ.
  for (const char* versao : {"4.00", "4,00", " 4.00 "}) {
    TNFe nfe;
    Ler(Documento("", versao), nfe);
    EXPECT_EQ(nfe.infNFe.Versao, 4.0) << versao;
  }
  TNFe nfe;
  Ler(Documento("", "3.10"), nfe);
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 3.10);
}

TEST(NFeReaderFrame, VersionThatIsNoNumberIsAConversionError) {
  // An empty versao counts as present: it fails as a number with EConvertError and does not give
  // the missing-attribute message. "4.0x" shows that trailing characters are not dropped to make
  // 4.0.
  for (const char* versao : {"quatro", "", "4.0x"}) {
    EXPECT_NE(Falha<EConvertError>(Documento("", versao)), "") << versao;
  }
}

// The groups are read by the layout version: a number that is no version
// the reader knows ("-0" would read as 0.00 and take the old layout's
// paths) is refused.
TEST(NFeReaderFrame, VersionTheReaderDoesNotKnowIsRefused) {
  // All of these parse as numbers, even 1e300, and are turned down afterwards with a different
  // exception from the one for text that is no number. The message repeats the attribute as
  // written, so "-0" is reported with its sign.
  for (const char* versao : {"-0", "0", "0.00", "1.10", "4.01", "5.00", "-4.00", "400", "1e300"}) {
    EXPECT_EQ(Falha<platform::EBalcException>(Documento("", versao)),
              std::string("Versão do layout não suportada: ") + versao)
        << versao;
  }
  // Versions are compared as numbers and not as text: "3.1" is the same version as 3.10, and "4"
  // the same as 4.00.
  for (const char* versao : {"2.00", "3,00", "3.1", "4"}) {
    TNFe nfe;
    EXPECT_NO_THROW(Ler(Documento("", versao), nfe)) << versao;
  }
}

TEST(NFeReaderFrame, ReadingTwiceDoublesTheLists) {
  const std::string xml = Documento(
      "<ide><NFref><refNFe>35250511222333000181550010000010011123456786</refNFe></NFref></ide>"
      "<autXML><CPF>12345678909</CPF></autXML>"
      "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>");
  // One TNFe is used for both reads on purpose. Det, NFref and autXML are appended to and never
  // emptied by the reader, so one entry in the text becomes two. Volumes, trailers, instalments
  // and payments behave differently and are replaced, as later tests show. Whoever reuses a
  // document has to start from a fresh one to avoid duplicates.
  TNFe nfe;
  Ler(xml, nfe);
  Ler(xml, nfe);
  EXPECT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(nfe.Ide.NFref.Count(), 2);
  EXPECT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML.Items(1).CNPJCPF, "12345678909");
}

TEST(NFeReaderFrame, SupplementaryQrCodeWithoutMarkers) {
  struct Case {
    const char* qr;
    const char* expected;
  };
  const Case cases[] = {
      {"<![CDATA[https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4321|2|2|1|AB]]>",
       "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4321|2|2|1|AB"},
      {"https://qr.example/?p=1|2", "https://qr.example/?p=1|2"},
      // Escaped markers left in the text are taken out too.
      {"&lt;![CDATA[https://qr.example/?p=9]]&gt;", "https://qr.example/?p=9"},
  };
  for (const Case& c : cases) {
    TNFe nfe;
    // infNFeSupl stands beside infNFe and not inside it, so the text is built by hand. In the
    // first case the XML parser consumes the CDATA markers itself. In the third the entities
    // decode to literal markers within the text, which the reader has to strip.
    Ler("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"" + kId +
            "\" versao=\"4.00\"/><infNFeSupl><qrCode>" + c.qr +
            "</qrCode><urlChave>www.sefaz.rs.gov.br/nfce/consulta</urlChave></infNFeSupl></NFe>",
        nfe);
    EXPECT_EQ(nfe.infNFeSupl.qrCode, c.expected);
    EXPECT_EQ(nfe.infNFeSupl.urlChave, "www.sefaz.rs.gov.br/nfce/consulta");
  }
}

TEST(NFeReaderFrame, SignatureIsRead) {
  TNFe nfe;
  // Signature is also a sibling of infNFe and declares a namespace of its own, so the lookup must
  // not depend on the namespace of the NFe. Reading only copies the values: placeholders such as
  // DV= and CERT= are stored as they are, with no check of the signature.
  Ler("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"" + kId +
          "\" versao=\"4.00\"/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
          "<SignedInfo><Reference URI=\"#" + kId + "\"><DigestValue>DV=</DigestValue>"
          "</Reference></SignedInfo><SignatureValue>SV=</SignatureValue><KeyInfo><X509Data>"
          "<X509Certificate>CERT=</X509Certificate></X509Data></KeyInfo></Signature></NFe>",
      nfe);
  EXPECT_EQ(nfe.signature.URI, "#" + kId);
  EXPECT_EQ(nfe.signature.DigestValue, "DV=");
  EXPECT_EQ(nfe.signature.SignatureValue, "SV=");
  EXPECT_EQ(nfe.signature.X509Certificate, "CERT=");
}

// --- identification ---

TEST(NFeReaderIde, MissingOrZeroCNFReadsMinusTwo) {
  // A missing cNF and one made of zeros both give -2, so the two cannot be told apart after
  // reading. Any other value is a plain integer: 00001030 becomes 1030, and its leading zeros have
  // to be restored by whoever writes it out again.
  for (const char* ide : {"<ide><nNF>5</nNF></ide>", "<ide><cNF>00000000</cNF></ide>"}) {
    TNFe nfe;
    Ler(Documento(ide), nfe);
    EXPECT_EQ(nfe.Ide.cNF, -2) << ide;
  }
  TNFe nfe;
  Ler(Documento("<ide><cNF>00001030</cNF></ide>"), nfe);
  EXPECT_EQ(nfe.Ide.cNF, 1030);
}

TEST(NFeReaderIde, Version4ReadsItsFields) {
  TNFe nfe;
  // Both dhEmi and dEmi are present, with different days, to show which one version 4.00 uses.
  // tpNFCredito and the departure date are left out to show what missing fields become.
  Ler(Documento("<ide><cUF>43</cUF><cNF>71726812</cNF><natOp>Venda</natOp><indPag>1</indPag>"
                "<mod>65</mod><serie>1</serie><nNF>240</nNF>"
                "<dhEmi>2021-11-11T18:56:55-03:00</dhEmi><dEmi>2020-01-01</dEmi>"
                "<tpNF>1</tpNF><idDest>2</idDest><cMunFG>4322608</cMunFG>"
                "<cMunFGIBS>4322608</cMunFGIBS><tpImp>4</tpImp><tpEmis>9</tpEmis><cDV>9</cDV>"
                "<tpAmb>2</tpAmb><finNFe>4</finNFe><tpNFDebito>02</tpNFDebito>"
                "<indFinal>1</indFinal><indPres>1</indPres><indIntermed>1</indIntermed>"
                "<procEmi>0</procEmi><verProc>1.00</verProc>"
                "<dhCont>2021-11-11T18:00:00-03:00</dhCont><xJust>SEM CONEXAO COM A SEFAZ</xJust>"
                "</ide>"),
      nfe);
  const TIde& ide = nfe.Ide;
  EXPECT_EQ(ide.cUF, 43);
  EXPECT_EQ(ide.cNF, 71726812);
  EXPECT_EQ(ide.natOp, "Venda");
  EXPECT_EQ(ide.indPag, TdocIndicadorPagamento::ipPrazo);
  EXPECT_EQ(ide.modelo, 65);
  EXPECT_EQ(ide.nNF, 240);
  // Taken from dhEmi. Had dEmi been used, this would be 1 January 2020 without a time.
  EXPECT_EQ(ide.dEmi, platform::EncodeDateTime(2021, 11, 11, 18, 56, 55, 0));
  // A missing date reads as 0, which callers can test for.
  EXPECT_EQ(ide.dSaiEnt, 0);
  EXPECT_EQ(ide.tpNF, TTipoNFe::tnSaida);
  EXPECT_EQ(ide.idDest, TdocDestinoOperacao::doInterestadual);
  EXPECT_EQ(ide.cMunFGIBS, 4322608);
  EXPECT_EQ(ide.tpImp, TBalcTipoImpressao::tiNFCe);
  EXPECT_EQ(ide.tpEmis, TBalcTipoEmissao::teOffLine);
  EXPECT_EQ(ide.cDV, 9);
  EXPECT_EQ(ide.finNFe, TdocFinalidadeNFe::fnDevolucao);
  EXPECT_EQ(ide.tpNFDebito, TtpNFDebito::tdAnulacao);
  EXPECT_EQ(ide.tpNFCredito, TtpNFCredito::tcNenhum);
  EXPECT_EQ(ide.indFinal, TdocConsumidorFinal::cfConsumidorFinal);
  EXPECT_EQ(ide.indPres, TdocPresencaComprador::pcPresencial);
  EXPECT_EQ(ide.indIntermed, TindIntermed::iiOperacaoComIntermediador);
  EXPECT_EQ(ide.verProc, "1.00");
  EXPECT_EQ(ide.dhCont, platform::EncodeDateTime(2021, 11, 11, 18, 0, 0, 0));
  EXPECT_EQ(ide.xJust, "SEM CONEXAO COM A SEFAZ");
}

TEST(NFeReaderIde, Version2ReadsDateTagsAndSkipsLaterFields) {
  TNFe nfe;
  // The text says idDest 1, so this preset survives only if the reader passes over the field at
  // version 2.00. It also shows that skipped fields are left alone and not set to a default.
  nfe.Ide.idDest = TdocDestinoOperacao::doExterior;
  Ler(Documento("<ide><dEmi>2010-03-04</dEmi><dSaiEnt>2010-03-05</dSaiEnt>"
                "<hSaiEnt>10:20:30</hSaiEnt><dhEmi>2021-11-11T18:56:55-03:00</dhEmi>"
                "<idDest>1</idDest></ide>",
                "2.00"),
      nfe);
  // The choice is the reverse of version 4.00: dEmi wins, and the dhEmi of 2021 in the same group
  // is ignored.
  EXPECT_EQ(nfe.Ide.dEmi, platform::EncodeDate(2010, 3, 4));
  EXPECT_EQ(nfe.Ide.dSaiEnt, platform::EncodeDate(2010, 3, 5));
  // hSaiEnt holds a time without a day, expected as that time on 30 December 1899, the day zero of
  // OLE dates.
  EXPECT_EQ(nfe.Ide.hSaiEnt, platform::EncodeDateTime(1899, 12, 30, 10, 20, 30, 0));
  EXPECT_EQ(nfe.Ide.idDest, TdocDestinoOperacao::doExterior);
}

TEST(NFeReaderIde, References) {
  TNFe nfe;
  // Each NFref becomes one item in document order, whichever kind of reference it holds, so six
  // elements give six items and the index identifies the kind in the checks below.
  Ler(Documento(
          "<ide><NFref><refNFe>35250511222333000181550010000010011123456786</refNFe></NFref>"
          "<NFref><refNF><cUF>35</cUF><AAMM>2504</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
          "<serie>2</serie><nNF>345</nNF></refNF></NFref>"
          "<NFref><refNFP><cUF>35</cUF><AAMM>2503</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
          "<mod>04</mod><serie>0</serie><nNF>77</nNF></refNFP></NFref>"
          "<NFref><refCTe>35250511222333000181570010000000011123456784</refCTe></NFref>"
          "<NFref><refECF><mod>2C</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"
          "<NFref><refNFeSig>35250511222333000181550010000010011123456786</refNFeSig></NFref>"
          "</ide>"),
      nfe);
  const TNFrefCollection& refs = nfe.Ide.NFref;
  ASSERT_EQ(refs.Count(), 6);
  EXPECT_EQ(refs.Items(0).refNFe, "35250511222333000181550010000010011123456786");
  // A reference holding only refNFe leaves the other groups as created.
  EXPECT_EQ(refs.Items(0).RefNF.cUF, 0);
  EXPECT_EQ(refs.Items(0).RefNFP.modelo, "");
  // TdocECFModRef{} is the enumerator with value zero, the state of an item whose refECF group was
  // never read.
  EXPECT_EQ(refs.Items(0).RefECF.modelo, TdocECFModRef{});
  EXPECT_EQ(refs.Items(1).RefNF.AAMM, "2504");
  EXPECT_EQ(refs.Items(1).RefNF.CNPJ, "11222333000181");
  EXPECT_EQ(refs.Items(1).RefNF.modelo, 1);
  EXPECT_EQ(refs.Items(1).RefNF.nNF, 345);
  EXPECT_EQ(refs.Items(1).refNFe, "");
  EXPECT_EQ(refs.Items(2).RefNFP.CNPJCPF, "12345678909");
  EXPECT_EQ(refs.Items(2).RefNFP.IE, "ISENTO");
  // This field is text, yet "04" loses its leading zero, while nECF and nCOO further down keep
  // theirs. Code that compares modelo has to expect "4" and not "04".
  EXPECT_EQ(refs.Items(2).RefNFP.modelo, "4");
  EXPECT_EQ(refs.Items(2).RefNFP.nNF, 77);
  EXPECT_EQ(refs.Items(3).refCTe, "35250511222333000181570010000000011123456784");
  EXPECT_EQ(refs.Items(4).RefECF.modelo, TdocECFModRef::ECFModRef2C);
  EXPECT_EQ(refs.Items(4).RefECF.nECF, "001");
  EXPECT_EQ(refs.Items(4).RefECF.nCOO, "000123");
  EXPECT_EQ(refs.Items(5).refNFeSig, "35250511222333000181550010000010011123456786");
}

TEST(NFeReaderIde, GovernmentPurchaseAndAdvancePayment) {
  TNFe nfe;
  // gPagAntecipado has no element around each entry: every repeated refNFe is itself an item, so
  // two of them make a list of two.
  Ler(Documento("<ide><gCompraGov><tpEnteGov>2</tpEnteGov><pRedutor>12.5000</pRedutor>"
                "<tpOperGov>1</tpOperGov></gCompraGov><gPagAntecipado>"
                "<refNFe>35250511222333000181550010000010011123456786</refNFe>"
                "<refNFe> 35250511222333000181550010000010021123456781 </refNFe>"
                "</gPagAntecipado></ide>"),
      nfe);
  EXPECT_EQ(nfe.Ide.gCompraGov.tpEnteGov, TtpEnteGov::tcgEstados);
  EXPECT_DOUBLE_EQ(nfe.Ide.gCompraGov.pRedutor, 12.5);
  EXPECT_EQ(nfe.Ide.gCompraGov.tpOperGov, TtpOperGov::togFornecimento);
  ASSERT_EQ(nfe.Ide.gPagAntecipado.Count(), 2);
  // The surrounding blanks are kept. Text fields are stored as they stand in the XML, unlike the
  // versao attribute, which tolerates blanks because it is read as a number.
  EXPECT_EQ(nfe.Ide.gPagAntecipado.Items(1).refNFe,
            " 35250511222333000181550010000010021123456781 ");
}

// A strict code table stops the reading with its message; what was read
// before stays.
TEST(NFeReaderIde, StrictCodeTablesStopTheReading) {
  struct Case {
    std::string corpo;
    const char* message;
  };
  // natOp comes before the bad code in each text, which lets the loop prove that earlier fields
  // were already stored. The message names the table and quotes the code, and "7x" is refused as a
  // whole, not read as 7. The last case puts the bad code outside ide, in a group read later.
  const Case cases[] = {
      {"<ide><natOp>VENDA</natOp><tpNFDebito>99</tpNFDebito></ide>",
       "Valor string inválido para TtpNFDebito: 99"},
      {"<ide><natOp>VENDA</natOp><tpNFCredito>7x</tpNFCredito></ide>",
       "Valor string inválido para TtpNFCredito: 7x"},
      {"<ide><natOp>VENDA</natOp><indPag>5</indPag></ide>",
       "Valor string inválido para TdocIndicadorPagamento: 5"},
      {"<ide><natOp>VENDA</natOp><gCompraGov><tpEnteGov>9</tpEnteGov></gCompraGov></ide>",
       "Valor string inválido para TtpEnteGov: 9"},
      {"<ide><natOp>VENDA</natOp><gCompraGov><tpOperGov>3</tpOperGov></gCompraGov></ide>",
       "Valor string inválido para TtpOperGov: 3"},
      {"<ide><natOp>VENDA</natOp></ide><agropecuario><guiaTransito><tpGuia>9</tpGuia>"
       "</guiaTransito></agropecuario>",
       "Valor string inválido para TtpGuia: 9"},
  };
  for (const Case& c : cases) {
    TNFe nfe;
    EXPECT_EQ(Falha<platform::EBalcException>(Documento(c.corpo), nfe), c.message) << c.corpo;
    EXPECT_EQ(nfe.Ide.natOp, "VENDA");
  }
}

TEST(NFeReaderIde, LaterGroupsAreNotReadAfterAFailure) {
  TNFe nfe;
  // The returned message is ignored; what matters is the document afterwards. The exception ends
  // the whole read and not just the ide group, so the well-formed emit that follows is never
  // reached.
  Falha<platform::EBalcException>(
      Documento("<ide><tpNFDebito>99</tpNFDebito></ide><emit><xNome>LOJA</xNome></emit>"), nfe);
  EXPECT_EQ(nfe.Emit.xNome, "");
}

// --- parties ---

TEST(NFeReaderParties, IssuerAndRecipient) {
  TNFe nfe;
  // The issuer has a CNPJ and the recipient a CPF, and both end up in the same CNPJCPF field. The
  // recipient's address names a country and the issuer's does not, so one read covers both the
  // stored value and the Brazilian default.
  Ler(Documento("<emit><CNPJ>42530613000180</CNPJ><xNome>LOJA</xNome><xFant>FAKE</xFant>"
                "<enderEmit><xLgr>RUA A</xLgr><nro>911</nro><xBairro>CENTRO</xBairro>"
                "<cMun>4322608</cMun><xMun>Venancio Aires</xMun><UF>RS</UF><CEP>95800000</CEP>"
                "<fone>5199999999</fone></enderEmit><IE>9999999999</IE><IEST>1</IEST>"
                "<IM>2</IM><CNAE>4711302</CNAE><CRT>1</CRT></emit>"
                "<dest><CPF>12345678909</CPF><xNome>JOSE</xNome><enderDest><xLgr>RUA B</xLgr>"
                "<cPais>1600</cPais><xPais>CHINA</xPais></enderDest><indIEDest>9</indIEDest>"
                "<IE></IE><IM>55</IM><email>jose@example.com</email></dest>"),
      nfe);
  EXPECT_EQ(nfe.Emit.CNPJCPF, "42530613000180");
  EXPECT_EQ(nfe.Emit.xFant, "FAKE");
  EXPECT_EQ(nfe.Emit.IEST, "1");
  EXPECT_EQ(nfe.Emit.CNAE, "4711302");
  EXPECT_EQ(nfe.Emit.CRT, TdocCRT::crtSimplesNacional);
  EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 95800000);
  EXPECT_EQ(nfe.Emit.EnderEmit.xMun, "Venancio Aires");
  // No country in the issuer's address: Brazil.
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.IM, "55");
  EXPECT_EQ(nfe.Dest.Email, "jose@example.com");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1600);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "CHINA");
}

TEST(NFeReaderParties, MissingRecipientIsANonContributor) {
  TNFe nfe;
  // Both fields are preset because they are treated differently when dest is missing: indIEDest is
  // still set to non-contributor, while the name and the rest of the recipient are not touched.
  nfe.Dest.indIEDest = TindIEDest::inContribuinte;
  nfe.Dest.xNome = "KEPT";
  Ler(Documento("<ide/>"), nfe);
  EXPECT_EQ(nfe.Dest.indIEDest, TindIEDest::inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.xNome, "KEPT");
}

TEST(NFeReaderParties, PlacesGetNoCountryDefault) {
  TNFe nfe;
  Ler(Documento("<retirada><CNPJ>11444777000161</CNPJ><xNome>DEPOSITO</xNome><xLgr>RUA C</xLgr>"
                "<cMun>3509502</cMun><UF>SP</UF><CEP>13000000</CEP><IE>123</IE></retirada>"
                "<entrega><CPF>12345678909</CPF><xLgr>RUA D</xLgr><cPais>1058</cPais>"
                "<xPais>BRASIL</xPais><fone>1133334444</fone><email>a@b.c</email></entrega>"),
      nfe);
  EXPECT_EQ(nfe.Retirada.CNPJCPF, "11444777000161");
  EXPECT_EQ(nfe.Retirada.CEP, 13000000);
  EXPECT_EQ(nfe.Retirada.IE, "123");
  // The missing country stays 0 with an empty name, where the issuer's address would have been
  // given 1058 and BRASIL. The difference lets a writer tell a country that was not stated from
  // one that was.
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");
  EXPECT_EQ(nfe.Entrega.CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.Entrega.cPais, 1058);
  EXPECT_EQ(nfe.Entrega.fone, "1133334444");
  EXPECT_EQ(nfe.Entrega.Email, "a@b.c");
}

TEST(NFeReaderParties, TaxOfficeIssuer) {
  TNFe nfe;
  Ler(Documento("<avulsa><CNPJ>11222333000181</CNPJ><xOrgao>SEFAZ</xOrgao><matr>77</matr>"
                "<xAgente>ANA</xAgente><fone>5133334444</fone><UF>RS</UF><nDAR>D1</nDAR>"
                "<dEmi>2025-01-02</dEmi><vDAR>10.50</vDAR><repEmi>POA</repEmi>"
                "<dPag>2025-01-03</dPag></avulsa>"),
      nfe);
  EXPECT_EQ(nfe.Avulsa.xOrgao, "SEFAZ");
  // In this group the date comes from dEmi even at version 4.00. The switch to dhEmi concerns only
  // the ide group.
  EXPECT_EQ(nfe.Avulsa.dEmi, platform::EncodeDate(2025, 1, 2));
  EXPECT_EQ(nfe.Avulsa.vDAR, Cur("10.50"));
  EXPECT_EQ(nfe.Avulsa.dPag, platform::EncodeDate(2025, 1, 3));
}

// --- totals, transport, billing, payment, closing ---

TEST(NFeReaderTotals, MissingTotalKeepsTheModel) {
  TNFe nfe;
  // With no total element the preset amount must survive. The next test shows the other half of
  // the rule, where a group that is present also resets the fields it does not mention.
  nfe.Total.ICMSTot.vNF = Cur("9.99");
  Ler(Documento("<ide/>"), nfe);
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, Cur("9.99"));
}

TEST(NFeReaderTotals, TotalGroups) {
  TNFe nfe;
  // The ICMSTot below has no vFrete, so this 1 has to turn into 0. If it stayed, totals from an
  // earlier document could mix with the new ones.
  nfe.Total.ICMSTot.vFrete = Cur("1");
  Ler(Documento("<total><ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><qBCMono>2.5</qBCMono>"
                "<vProd>100.00</vProd><vNF>105.00</vNF><vTotTrib>30.12</vTotTrib></ICMSTot>"
                "<ISSQNtot><vServ>50.00</vServ><dCompet>2025-05-01</dCompet>"
                "<cRegTrib>2</cRegTrib></ISSQNtot><retTrib><vRetPrev>3.30</vRetPrev></retTrib>"
                "<vNFTot>110.25</vNFTot></total>"),
      nfe);
  const TTotal& t = nfe.Total;
  EXPECT_EQ(t.ICMSTot.vICMS, Cur("18.00"));
  EXPECT_EQ(t.ICMSTot.qBCMono, Cur("2.5"));
  EXPECT_EQ(t.ICMSTot.vNF, Cur("105.00"));
  EXPECT_EQ(t.ICMSTot.vTotTrib, Cur("30.12"));
  EXPECT_EQ(t.ICMSTot.vFrete, Cur("0"));  // a present group is overwritten whole
  EXPECT_EQ(t.ISSQNtot.vServ, Cur("50"));
  EXPECT_EQ(t.ISSQNtot.dCompet, platform::EncodeDate(2025, 5, 1));
  EXPECT_EQ(t.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSEstimativa);
  EXPECT_EQ(t.retTrib.vRetPrev, Cur("3.30"));
  // vNFTot is a double while the totals above it are Currency, hence the other kind of comparison.
  EXPECT_DOUBLE_EQ(t.vNFTot, 110.25);
}

TEST(NFeReaderTotals, IssqnTotalWithoutRegimeReadsCodeZero) {
  TNFe nfe;
  // The preset is replaced although the text has no cRegTrib: inside a group that is present, a
  // missing code is treated as code zero, which stands for no regime.
  nfe.Total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSEstimativa;
  Ler(Documento("<total><ISSQNtot><vServ>1.00</vServ></ISSQNtot></total>", "3.10"), nfe);
  EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
}

TEST(NFeReaderTransport, CarrierVehicleTrailersAndVolumes) {
  TNFe nfe;
  // One old entry in each list. The text brings two trailers and two volumes, so a count of 2
  // below means the list was emptied first, and 3 would mean it was appended to.
  nfe.Transp.Vol.New().esp = "OLD";
  nfe.Transp.Reboque.New().placa = "OLD";
  Ler(Documento("<transp><modFrete>1</modFrete><transporta><CPF>12345678909</CPF>"
                "<xNome>JOAO</xNome><IE>1</IE><xEnder>RUA</xEnder><xMun>X</xMun><UF>SP</UF>"
                "</transporta><retTransp><vServ>50.00</vServ><pICMSRet>12.00</pICMSRet>"
                "<CFOP>5353</CFOP><cMunFG>3550308</cMunFG></retTransp><veicTransp>"
                "<placa>ABC1D23</placa><UF>SP</UF><RNTC>R1</RNTC></veicTransp>"
                "<reboque><placa>XYZ9A87</placa></reboque><reboque><placa>QWE1R23</placa>"
                "</reboque><vol><qVol>3</qVol><esp>CAIXA</esp><pesoL>12.500</pesoL>"
                "<pesoB>13.2</pesoB><lacres><nLacre>L1</nLacre></lacres><lacres><nLacre>L2"
                "</nLacre></lacres></vol><vol><qVol>1</qVol></vol></transp>"),
      nfe);
  const TTransp& t = nfe.Transp;
  EXPECT_EQ(t.modFrete, TdocModalidadeFrete::mfContaDestinatario);
  EXPECT_EQ(t.Transporta.CNPJCPF, "12345678909");
  EXPECT_EQ(t.Transporta.xEnder, "RUA");
  EXPECT_EQ(t.retTransp.pICMSRet, Cur("12"));
  EXPECT_EQ(t.retTransp.CFOP, "5353");
  EXPECT_EQ(t.veicTransp.RNTC, "R1");
  ASSERT_EQ(t.Reboque.Count(), 2);
  EXPECT_EQ(t.Reboque.Items(1).placa, "QWE1R23");
  ASSERT_EQ(t.Vol.Count(), 2);
  EXPECT_EQ(t.Vol.Items(0).esp, "CAIXA");
  EXPECT_EQ(t.Vol.Items(0).pesoL, Cur("12.5"));
  EXPECT_EQ(t.Vol.Items(0).pesoB, Cur("13.2"));
  // Seals belong to the volume that contains them. Repeated lacres elements add to that volume's
  // own list and do not create further volumes.
  ASSERT_EQ(t.Vol.Items(0).Lacres.Count(), 2);
  EXPECT_EQ(t.Vol.Items(0).Lacres.Items(1).nLacre, "L2");
  EXPECT_EQ(t.Vol.Items(1).qVol, 1);
}

TEST(NFeReaderPayment, Version4DetPagEntriesAndChange) {
  TNFe nfe;
  // An old entry again, to show that the payment list is emptied before reading: two detPag
  // elements must give two items and not three. In version 4.00 a single pag holds all of them.
  nfe.pag.New().xPag = "OLD";
  Ler(Documento("<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>20.00</vPag></detPag>"
                "<detPag><tPag>03</tPag><vPag>15.00</vPag><card><tpIntegra>1</tpIntegra>"
                "<CNPJ>01027058000191</CNPJ><tBand>02</tBand><cAut>A1</cAut>"
                "<CNPJReceb>11222333000181</CNPJReceb><idTermPag>T9</idTermPag></card></detPag>"
                "<vTroco>5.00</vTroco></pag>"),
      nfe);
  ASSERT_EQ(nfe.pag.Count(), 2);
  // The change is given once for the whole payment, so it is a field of the list and not of an
  // entry.
  EXPECT_EQ(nfe.pag.vTroco, Cur("5.00"));
  EXPECT_EQ(nfe.pag.Items(0).indPag, TdocIndicadorPagamento::ipVista);
  EXPECT_EQ(nfe.pag.Items(0).tPag, TdocFormaPagamento::fpDinheiro);
  EXPECT_EQ(nfe.pag.Items(0).vPag, Cur("20"));
  // An entry without a card group gets an explicit no-brand value, so cash cannot be mistaken for
  // a payment with some card brand.
  EXPECT_EQ(nfe.pag.Items(0).tBand, kSemBandeira);  // no card group
  const TpagCollectionItem& cartao = nfe.pag.Items(1);
  // The second detPag has no indPag. That reads as ipNenhum and not as ipVista, which is what an
  // explicit 0 gives in the first entry.
  EXPECT_EQ(cartao.indPag, TdocIndicadorPagamento::ipNenhum);
  EXPECT_EQ(cartao.tPag, TdocFormaPagamento::fpCartaoCredito);
  EXPECT_EQ(cartao.tpIntegra, TtpIntegra::tiPagIntegrado);
  EXPECT_EQ(cartao.CNPJ, "01027058000191");
  EXPECT_EQ(cartao.tBand, TdocBandeiraCartao::bcMasterCard);
  EXPECT_EQ(cartao.cAut, "A1");
  EXPECT_EQ(cartao.CNPJReceb, "11222333000181");
  EXPECT_EQ(cartao.idTermPag, "T9");
}

TEST(NFeReaderPayment, Version310PagElementsUnderInfNFe) {
  TNFe nfe;
  // Before version 4.00 there is no detPag: each pag under infNFe is one payment with its fields
  // directly inside. Read by the 4.00 path, these two would yield no entries.
  Ler(Documento("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
                "<pag><tPag>04</tPag><vPag>5.50</vPag></pag>",
                "3.10"),
      nfe);
  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag.Items(1).tPag, TdocFormaPagamento::fpCartaoDebito);
  EXPECT_EQ(nfe.pag.Items(1).vPag, Cur("5.50"));
}

TEST(NFeReaderPayment, Version2HasNoPaymentEntries) {
  TNFe nfe;
  // Version 2.00 neither reads pag nor clears the list, so the old entry stays and the pag in the
  // text adds nothing.
  nfe.pag.New().xPag = "KEPT";
  Ler(Documento("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>", "2.00"), nfe);
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).xPag, "KEPT");
}

TEST(NFeReaderBilling, InvoiceAndInstalmentsReplaceTheOldOnes) {
  TNFe nfe;
  // Instalments are replaced and not appended: the three dup elements must leave three items, with
  // 001 first where OLD was. A dup with nothing but its number still counts as an instalment.
  nfe.Cobr.Dup.New().nDup = "OLD";
  Ler(Documento("<cobr><fat><nFat>2001</nFat><vOrig>519.40</vOrig><vDesc>0.40</vDesc>"
                "<vLiq>519.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2025-06-10</dVenc>"
                "<vDup>173.00</vDup></dup><dup><nDup>002</nDup></dup><dup><nDup>003</nDup>"
                "</dup></cobr>"),
      nfe);
  EXPECT_EQ(nfe.Cobr.Fat.nFat, "2001");
  EXPECT_EQ(nfe.Cobr.Fat.vDesc, Cur("0.40"));
  EXPECT_EQ(nfe.Cobr.Fat.vLiq, Cur("519"));
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 3);
  EXPECT_EQ(nfe.Cobr.Dup.Items(0).nDup, "001");
  EXPECT_EQ(nfe.Cobr.Dup.Items(0).dVenc, platform::EncodeDate(2025, 6, 10));
  EXPECT_EQ(nfe.Cobr.Dup.Items(0).vDup, Cur("173"));
  EXPECT_EQ(nfe.Cobr.Dup.Items(2).nDup, "003");
}

TEST(NFeReaderClosing, AdditionalInformation) {
  TNFe nfe;
  // xCampo is an attribute while xTexto is an element. A missing xCampo reads as an empty string,
  // not as an error as with Id and versao on infNFe, and blanks inside it are kept.
  Ler(Documento("<infAdic><infAdFisco>FISCO</infAdFisco><infCpl>CPL</infCpl>"
                "<obsCont xCampo=\" Vendedor \"><xTexto>MARIA</xTexto></obsCont>"
                "<obsCont><xTexto>SEM CAMPO</xTexto></obsCont>"
                "<obsFisco xCampo=\"Regime\"><xTexto>ESPECIAL</xTexto></obsFisco>"
                "<procRef><nProc>123</nProc><indProc>1</indProc><tpAto>08</tpAto></procRef>"
                "</infAdic>"),
      nfe);
  const TInfAdic& a = nfe.InfAdic;
  EXPECT_EQ(a.infAdFisco, "FISCO");
  ASSERT_EQ(a.obsCont.Count(), 2);
  EXPECT_EQ(a.obsCont.Items(0).xCampo, " Vendedor ");
  EXPECT_EQ(a.obsCont.Items(1).xCampo, "");
  EXPECT_EQ(a.obsCont.Items(1).xTexto, "SEM CAMPO");
  ASSERT_EQ(a.obsFisco.Count(), 1);
  EXPECT_EQ(a.obsFisco.Items(0).xCampo, "Regime");
  ASSERT_EQ(a.procRef.Count(), 1);
  EXPECT_EQ(a.procRef.Items(0).nProc, "123");
  EXPECT_EQ(a.procRef.Items(0).indProc, TdocIndicadorProcesso::ipJusticaFederal);
}

TEST(NFeReaderClosing, IntermediaryExportPurchaseTechnical) {
  TNFe nfe;
  Ler(Documento("<infIntermed><CNPJ>22333444000195</CNPJ><idCadIntTran>LOJA</idCadIntTran>"
                "</infIntermed><exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq>"
                "<UFSaidaPais>RJ</UFSaidaPais><xLocExporta>RIO</xLocExporta>"
                "<xLocDespacho>PORTO</xLocDespacho></exporta><compra><xNEmp>E1</xNEmp>"
                "<xPed>P1</xPed><xCont>C1</xCont></compra><infRespTec><CNPJ>11222333000181"
                "</CNPJ><xContato>SUPORTE</xContato><email>s@b.com</email><fone>1133334444"
                "</fone><idCSRT>01</idCSRT><hashCSRT>aGFzaA==</hashCSRT></infRespTec>"),
      nfe);
  EXPECT_EQ(nfe.infIntermed.idCadIntTran, "LOJA");
  EXPECT_EQ(nfe.exporta.UFembarq, "SP");
  EXPECT_EQ(nfe.exporta.xLocEmbarq, "SANTOS");
  EXPECT_EQ(nfe.exporta.UFSaidaPais, "RJ");
  EXPECT_EQ(nfe.exporta.xLocDespacho, "PORTO");
  EXPECT_EQ(nfe.compra.xNEmp, "E1");
  // "01" is stored as the integer 1, so its leading zero has to be put back when the value is
  // written. The hash beside it stays the encoded text.
  EXPECT_EQ(nfe.infRespTec.idCSRT, 1);
  EXPECT_EQ(nfe.infRespTec.hashCSRT, "aGFzaA==");
}

TEST(NFeReaderClosing, SugarCane) {
  TNFe nfe;
  // The day is an attribute of forDia and the quantity a child element. Ten decimals, as in
  // 12.5000000000, must still parse to the amount 12.5 and not fail for having more digits than an
  // amount needs.
  Ler(Documento("<cana><safra>2024/2025</safra><ref>04/2025</ref><forDia dia=\"3\"><qtde>"
                "12.5000000000</qtde></forDia><forDia dia=\"31\"><qtde>1</qtde></forDia>"
                "<qTotMes>13.5</qTotMes><qTotAnt>100</qTotAnt><qTotGer>113.5</qTotGer><deduc>"
                "<xDed>FRETE</xDed><vDed>3.00</vDed></deduc><vFor>300.00</vFor><vTotDed>3.00"
                "</vTotDed><vLiqFor>297.00</vLiqFor></cana>"),
      nfe);
  const Tcana& c = nfe.cana;
  EXPECT_EQ(c.safra, "2024/2025");
  ASSERT_EQ(c.fordia.Count(), 2);
  EXPECT_EQ(c.fordia.Items(0).dia, 3);
  EXPECT_EQ(c.fordia.Items(0).qtde, Cur("12.5"));
  EXPECT_EQ(c.fordia.Items(1).dia, 31);
  EXPECT_DOUBLE_EQ(c.qTotGer, 113.5);
  ASSERT_EQ(c.deduc.Count(), 1);
  EXPECT_EQ(c.deduc.Items(0).vDed, Cur("3"));
  EXPECT_EQ(c.vLiqFor, Cur("297"));
}

TEST(NFeReaderClosing, SugarCaneDayThatIsNoIntegerIsAConversionError) {
  // The day is read strictly: a stray letter, a missing attribute and a fraction all raise, so 3.5
  // becomes neither 3 nor 35. Integer elements such as cUF are lenient instead and fall back to 0,
  // so the two ways of reading are not interchangeable.
  for (const char* dia : {"<forDia dia=\"x3\">", "<forDia>", "<forDia dia=\"3.5\">"}) {
    EXPECT_NE(Falha<EConvertError>(Documento(std::string("<cana>") + dia + "</forDia></cana>")),
              "")
        << dia;
  }
}

TEST(NFeReaderClosing, AgriculturalData) {
  TNFe nfe;
  Ler(Documento("<agropecuario><defensivo><nReceituario>R1</nReceituario><CPFRespTec>"
                "12345678909</CPFRespTec></defensivo><defensivo><nReceituario>R2"
                "</nReceituario></defensivo></agropecuario>"),
      nfe);
  ASSERT_EQ(nfe.agropecuario.defensivo.Count(), 2);
  EXPECT_EQ(nfe.agropecuario.defensivo.Items(0).CPFRespTec, "12345678909");
  EXPECT_EQ(nfe.agropecuario.defensivo.Items(1).nReceituario, "R2");

  // A second document keeps the transit guide apart from the pesticide entries, so its checks
  // cannot be satisfied by anything the first read left behind.
  TNFe guia;
  Ler(Documento("<agropecuario><guiaTransito><UFGuia>MT</UFGuia><tpGuia>1</tpGuia><serieGuia>"
                "A</serieGuia><nGuia>000123</nGuia></guiaTransito></agropecuario>"),
      guia);
  EXPECT_EQ(guia.agropecuario.guiaTransito.UFGuia, "MT");
  EXPECT_EQ(guia.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgGTA);
  EXPECT_EQ(guia.agropecuario.guiaTransito.serieGuia, "A");
  // nGuia is text but loses its leading zeros, so 000123 reads as 123.
  EXPECT_EQ(guia.agropecuario.guiaTransito.nGuia, "123");
}

// --- malformed and hostile text ---

// Whatever the reader raises for it: a clear message, never a crash.
std::string QualquerFalha(const std::string& xml) {
  // Unlike Falha it accepts any std::exception, for inputs where the type may differ from case to
  // case. It still returns "" when the text reads, so a non-empty result means the text was
  // refused.
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  try {
    reader.LerXml();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(NFeReaderHostile, MalformedTextRaisesTheParserMessage) {
  const std::string completo = Documento("<ide><natOp>VENDA</natOp></ide>");
  // The last cut removes nothing but the final ">", the smallest damage possible. It makes sure a
  // document that is complete except for its last character is not accepted as if it were whole.
  for (std::size_t corte : {completo.size() / 3, completo.size() / 2, completo.size() - 1}) {
    EXPECT_NE(Falha<EBalcXmlException>(completo.substr(0, corte)), "") << corte;
  }
  EXPECT_NE(Falha<EBalcXmlException>("não é xml"), "");
  EXPECT_NE(Falha<EBalcXmlException>("<NFe><infNFe></NFe>"), "");
}

TEST(NFeReaderHostile, NumbersOutOfRangeRaise) {
  // The first two amounts are well-formed numbers, too large to be held as Currency, and the third
  // is a date with month 13, day 45 and hour 99. Each has to raise, so that no wrapped or invented
  // value enters the totals.
  for (const char* corpo :
       {"<total><ICMSTot><vNF>1e300</vNF></ICMSTot></total>",
        "<total><ICMSTot><vNF>99999999999999999999999.00</vNF></ICMSTot></total>",
        "<ide><dhEmi>2025-13-45T99:00:00</dhEmi></ide>"}) {
    EXPECT_NE(QualquerFalha(Documento(corpo)), "") << corpo;
  }
  // Integers read their digits only, and 0 when those do not fit.
  TNFe nfe;
  Ler(Documento("<ide><cUF>quarenta</cUF><nNF>99999999999999999999</nNF></ide>"), nfe);
  EXPECT_EQ(nfe.Ide.cUF, 0);
  EXPECT_EQ(nfe.Ide.nNF, 0);
}

TEST(NFeReaderHostile, DeeplyNestedTextIsRefused) {
  std::string xml;
  // Both texts are well formed, with every tag closed. The first has a root the reader would turn
  // down anyway. The second hides the nesting inside natOp of a valid frame, so there only the
  // depth can be the reason. Code that recursed once per level could run out of stack here.
  const int depth = 100000;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  EXPECT_NE(QualquerFalha(xml), "");

  std::string corpo = "<ide><natOp>";
  for (int i = 0; i < depth; ++i) corpo += "<x>";
  for (int i = 0; i < depth; ++i) corpo += "</x>";
  EXPECT_NE(QualquerFalha(Documento(corpo + "</natOp></ide>")), "");
}

TEST(NFeReaderHostile, HugeTextIsRefused) {
  // The filler alone is already as long as the limit, so the markup around it takes the text over.
  const std::string enorme(kTamanhoMaximoXml, 'A');
  EXPECT_EQ(Falha(Documento("<ide><natOp>" + enorme + "</natOp></ide>")),
            "Arquivo xml da Nfe muito grande.");
  // A large but real document still reads.
  const std::string grande(2 * 1024 * 1024, 'A');
  TNFe nfe;
  Ler(Documento("<infAdic><infCpl>" + grande + "</infCpl></infAdic>"), nfe);
  // The length is compared to make sure a long text is not silently cut short.
  EXPECT_EQ(nfe.InfAdic.infCpl.size(), grande.size());
}

// Texts that libxml2 takes time in the square of their length to refuse
// (after the first fatal error it would go on to the end) or to accept (a
// tag with very many attributes) end at once with a clear error.
TEST(NFeReaderHostile, TextsSlowForTheParserEndAtOnce) {
  const std::size_t n = 1024 * 1024;
  std::string atributos;
  // Every attribute needs its own name, since a repeated one is an error by itself and would hide
  // the case being tested. The loop stops once the text reaches 1 MiB. An entry takes 7 characters
  // at a0 and 11 at a10000, which comes to about 96,000 attributes.
  for (std::size_t i = 0; atributos.size() < n; ++i) atributos += " a" + std::to_string(i) + "=\"1\"";
  std::string prefixos;
  // Namespace declarations count towards the same limit of 256, and 300 of them pass it while the
  // text stays short.
  for (int i = 0; i < 300; ++i) prefixos += " xmlns:p" + std::to_string(i) + "=\"u\"";
  const struct {
    const char* nome;
    std::string xml;
    const char* mensagem;
  } casos[] = {
      {"comment of dashes never closed", Documento("<!--" + std::string(n, '-')), ""},
      {"run of <", Documento("<ide><natOp>" + std::string(n, '<') + "</natOp></ide>"), ""},
      {"run of &", Documento("<ide><natOp>" + std::string(n, '&') + "</natOp></ide>"), ""},
      {"many attributes", Documento("<ide" + atributos + "/>"),
       "Documento XML inválido: elemento com mais de 256 atributos."},
      {"many namespaces", Documento("<ide" + prefixos + "/>"),
       "Documento XML inválido: elemento com mais de 256 atributos."},
  };
  for (const auto& caso : casos) {
    const std::string falha = QualquerFalha(caso.xml);
    EXPECT_NE(falha, "") << caso.nome;
    // An empty mensagem means that some message is required but its wording is left open, because
    // it comes from the parser. The attribute limit has a fixed text, which is compared in full.
    if (*caso.mensagem != '\0') {
      EXPECT_EQ(falha, caso.mensagem) << caso.nome;
    }
  }
  // Attributes inside comments, CDATA and quoted values are not counted.
  TNFe nfe;
  // The same long run of attributes stands once in a comment and once in CDATA, where it is plain
  // text and not markup. A count that looked only at the characters would refuse this valid
  // document.
  Ler(Documento("<!-- <x" + atributos + "> --><infAdic><infCpl><![CDATA[<y" + atributos +
                ">]]></infCpl></infAdic>"),
      nfe);
  // The CDATA content is "<y", the attributes and ">", so 2 + 1 = 3 characters more than the
  // attributes alone, and not one of them may be lost.
  EXPECT_EQ(nfe.InfAdic.infCpl.size(), atributos.size() + 3);
}

TEST(NFeReaderHostile, InternalEntityExpansionStaysSmall) {
  std::string dtd = "<!DOCTYPE NFe [<!ENTITY a0 \"AAAAAAAAAA\">";
  for (int i = 1; i <= 9; ++i) {
    dtd += "<!ENTITY a" + std::to_string(i) + " \"";
    // Each entity refers ten times to the one before it. a0 has 10 characters, a1 has 100, and a9
    // would expand to 10,000,000,000 from a few hundred bytes of declarations.
    for (int j = 0; j < 10; ++j) dtd += "&a" + std::to_string(i - 1) + ";";
    dtd += "\">";
  }
  dtd += "]>";
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = dtd + Documento("<ide><natOp>&a9;</natOp></ide>");
  try {
    reader.LerXml();
  } catch (const std::exception& e) {
    SUCCEED() << e.what();
  }
  // Two outcomes are accepted: the reader raises, or it returns with the entity not expanded. The
  // bound only rules out that the expansion took place.
  EXPECT_LT(nfe.Ide.natOp.size(), 1000u);
}

class TempDir : public ::testing::Test {
 protected:
  test_support::TempFolder temp_;
  // Initialised from temp_, so it has to stay declared after it: members are constructed in the
  // order of declaration. gtest builds a new fixture for each test, so no files are shared between
  // them.
  std::filesystem::path dir_ = temp_.Path();
};

TEST_F(TempDir, ExternalEntityIsNeverLoaded) {
  const auto segredo = dir_ / "segredo.txt";
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the reader runs.
  std::ofstream(segredo) << "SEGREDO-LOCAL";
  const std::string xml = "<!DOCTYPE NFe [<!ENTITY ext SYSTEM \"file://" + segredo.string() +
                          "\">]>" + Documento("<ide><natOp>&ext;</natOp></ide>");
  TNFe nfe;
  TNFeXmlReader reader(&nfe);
  reader.Arquivo = xml;
  try {
    reader.LerXml();
  } catch (const std::exception& e) {
    SUCCEED() << e.what();
  }
  // Whether the reader raises or leaves natOp empty does not matter here, as long as the file's
  // content never appears in the document. The field is printed on failure to show what came
  // through.
  EXPECT_EQ(nfe.Ide.natOp.find("SEGREDO"), std::string::npos) << nfe.Ide.natOp;
}

// A named pipe blocks whoever opens it for reading until a writer comes:
// a reader that touched the entity's file would hang here.
TEST_F(TempDir, ExternalEntityFileIsNeverOpened) {
  const auto fifo = dir_ / "entidade.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string xml = "<!DOCTYPE NFe [<!ENTITY ext SYSTEM \"" + fifo.string() + "\">]>" +
                          Documento("<ide><natOp>&ext;</natOp></ide>");
  // std::launch::async forces a separate thread; a deferred task would run only when waited for,
  // and wait_for would never report it ready. The text is captured by copy, so the thread does not
  // depend on this function's variables.
  auto leitura = std::async(std::launch::async, [xml] { return QualquerFalha(xml); });
  const bool terminou = leitura.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  // The future returned by std::async waits for its thread when destroyed, so merely leaving the
  // test would hang as well. Opening the write end lets the blocked open return, and closing it
  // gives the reader end of file.
  if (!terminou) {
    // Unblock the reader so the test ends.
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd >= 0) close(fd);
  }
  EXPECT_TRUE(terminou) << "the entity's file was opened";
  // Joins the reading before the fixture goes away, so the thread is no longer using the pipe when
  // the folder is cleaned up.
  leitura.wait();
}

}  // namespace
}  // namespace fiscal
