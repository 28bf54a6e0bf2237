// The request and answer messages of the voiding, the registry query, the
// CSC administration and the document distribution: request texts byte for
// byte, answers read field by field, docZip unpacking with its size bound.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/xml/nfe_csc_messages.h"
#include "fiscal/xml/nfe_distribution_messages.h"
#include "fiscal/xml/nfe_registry_messages.h"
#include "fiscal/xml/nfe_voiding_messages.h"
#include "platform/date_time.h"
#include "tests/fiscal/xml/gzip_base64.h"

namespace fiscal {
namespace {

using balcora_test::GzipBase64;

// Checks messages in both directions. Request tests fill an object and compare the text GerarXML
// returns; answer tests put XML in XmlRetorno, call the reader and then look at the fields, since
// its boolean tells only whether the text could be read. Distribution answers are assembled by
// ResNFe, DocZip and Lote, which nest a document into a compressed entry and the entry into a
// batch. Unreadable answers are reported by a false result, whereas a request with a forbidden
// character throws.
TEST(VoidingMessages, IdentifierYearAndIssuer) {
  struct TCaso {
    int cUF;
    int ano;
    const char* cnpj;
    const char* id;
    const char* emitente;
  };
  // The first ID splits into 35, 25, the CNPJ, 65, 001, 000000010 and 000000012, so a year given
  // as 2025 or 25 ends the same. The two 11-digit cases differ: for state 51 the number is padded
  // to 14 digits in the ID and sent as CPF, while for state 35 it goes unpadded and in the CNPJ
  // element.
  const TCaso casos[] = {
      {35, 2025, "93623057000128", "ID35259362305700012865001000000010000000012",
       "<ano>25</ano><CNPJ>93623057000128</CNPJ>"},
      {35, 25, "93623057000128", "ID35259362305700012865001000000010000000012",
       "<ano>25</ano><CNPJ>93623057000128</CNPJ>"},
      {51, 2025, "123.456.789-09", "ID51250001234567890965001000000010000000012",
       "<ano>25</ano><CPF>12345678909</CPF>"},
      {35, 2025, "12345678909", "ID35251234567890965001000000010000000012",
       "<ano>25</ano><CNPJ>12345678909</CNPJ>"},
  };
  for (const TCaso& c : casos) {
    TinutNFe inut;
    inut.cUF = c.cUF;
    inut.ano = c.ano;
    inut.CNPJ = c.cnpj;
    inut.modelo = 65;
    inut.serie = 1;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = "Numeracao pulada por falha";
    inut.Versao = "4.00";
    // The ID is checked after this call because generating the text also fills it.
    const std::string xml = inut.GerarXML();
    EXPECT_EQ(inut.ID, c.id) << c.cUF << " " << c.cnpj;
    EXPECT_NE(xml.find(c.emitente), std::string::npos) << xml;
  }
}

TEST(VoidingMessages, JustificationIsEscapedOrRefused) {
  TinutNFe inut;
  inut.xJust = "Falha <sistema> & rede";
  EXPECT_NE(inut.GerarXML().find("<xJust>Falha &lt;sistema&gt; &amp; rede</xJust>"),
            std::string::npos);
  // The space after the escape matters: a hexadecimal escape swallows every hex digit that follows
  // it, so a letter such as d there would become part of the character. XML 1.0 does not allow
  // character 2 even when escaped, so the request is refused instead of cleaned.
  inut.xJust = std::string("Falha\x02 de rede no caixa");
  EXPECT_THROW(inut.GerarXML(), EBalcDFeException);
}

TEST(VoidingMessages, AnswerReader) {
  TRetInutNFe r;
  // With no answer text the reader returns false rather than throwing.
  EXPECT_FALSE(r.LerXml());
  r.XmlRetorno =
      "<retInutNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infInut>"
      "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>563</cStat><xMotivo>Rejeicao:"
      " Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao</xMotivo><cUF>35"
      "</cUF><ano>25</ano><CPF>12345678909</CPF><mod>65</mod><serie>1</serie><nNFIni>10"
      "</nNFIni><nNFFin>12</nNFFin><dhRecbto>2025-03-10T10:00:00-03:00</dhRecbto></infInut>"
      "</retInutNFe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.cStat, 563);
  // The answer identifies the issuer with a CPF element, and the reader delivers it in the CNPJ
  // field, so callers find the identifier in one place.
  EXPECT_EQ(r.CNPJ, "12345678909");
  EXPECT_EQ(r.Modelo, 65);
  EXPECT_EQ(r.nNFFin, 12);
  // The time is kept as written, 10:00, without applying the -03:00 offset.
  EXPECT_EQ(r.dhRecbto, platform::EncodeDateTime(2025, 3, 10, 10, 0, 0, 0));
  // Unclosed elements on an object that has already read a good answer: the second call must fail
  // on the new text and not report the earlier success.
  r.XmlRetorno = "<retInutNFe><infInut>";
  EXPECT_FALSE(r.LerXml());
}

TEST(RegistryMessages, RequestCarriesOneIdentifier) {
  TConsCad c;
  c.UF = "SP";
  c.Versao = "2.00";
  // With no identifier set, an empty CPF element is still written, so the request keeps its
  // structure.
  EXPECT_EQ(c.GerarXML(),
            "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
            "<xServ>CONS-CAD</xServ><UF>SP</UF><CPF></CPF></infCons></ConsCad>");
  c.CNPJ = "93623057000128";
  EXPECT_NE(c.GerarXML().find("<UF>SP</UF><CNPJ>93623057000128</CNPJ></infCons>"),
            std::string::npos);
  // The CNPJ from the previous step is still set. The expected text has the IE directly after UF,
  // which shows that the IE takes precedence and the CNPJ is left out.
  c.IE = "110042490114";
  EXPECT_NE(c.GerarXML().find("<UF>SP</UF><IE>110042490114</IE></infCons>"), std::string::npos);
}

TEST(RegistryMessages, AnswerWithTwoRecords) {
  TRetConsCad r;
  // The identifiers come without their leading zeros, 191 for a CNPJ and 1234567890 for a CPF. The
  // reader must pad them to 14 and 11 digits, both in the header and in each record.
  r.XmlRetorno =
      "<retConsCad versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons>"
      "<verAplic>SP-CAD</verAplic><cStat>112</cStat><xMotivo>Consulta cadastro com mais de uma"
      " ocorrencia</xMotivo><UF>SP</UF><CNPJ>191</CNPJ><dhCons>2025-03-10T10:00:00-03:00"
      "</dhCons><cUF>35</cUF>"
      "<infCad><IE>110042490114</IE><CNPJ>191</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1"
      "</indCredNFe><indCredCTe>4</indCredCTe><xNome>BANCO DO BRASIL SA</xNome><xRegApur>NORMAL"
      "</xRegApur><CNAE>6422100</CNAE><dIniAtiv>1966-01-01</dIniAtiv><ender><xLgr>AV PAULISTA"
      "</xLgr><nro>1230</nro><xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO"
      "</xMun><CEP>01310100</CEP></ender></infCad>"
      "<infCad><IE>110042490115</IE><CPF>1234567890</CPF><UF>SP</UF><cSit>0</cSit><xNome>FILIAL"
      "</xNome><ender><xLgr>RUA A</xLgr><cMun>3509502</cMun></ender></infCad>"
      "</infCons></retConsCad>";
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.cStat, 112);
  EXPECT_EQ(r.CNPJ, "00000000000191");
  EXPECT_EQ(r.cUF, 35);
  ASSERT_EQ(r.InfCad.Count(), 2);
  const TInfCadCollectionItem& a = r.InfCad.Items(0);
  EXPECT_EQ(a.CNPJ, "00000000000191");
  EXPECT_EQ(a.xNome, "BANCO DO BRASIL SA");
  EXPECT_EQ(a.CNAE, 6422100);
  EXPECT_EQ(a.dIniAtiv, platform::EncodeDate(1966, 1, 1));
  // The address sits in a nested ender element, yet its fields are read straight into the record.
  EXPECT_EQ(a.xLgr, "AV PAULISTA");
  EXPECT_EQ(a.cMun, 3550308);
  // The second record lacks the CNAE, the start date and most of the address; missing elements
  // must not stop the reading or shift values between records.
  const TInfCadCollectionItem& b = r.InfCad.Items(1);
  EXPECT_EQ(b.CPF, "01234567890");
  EXPECT_EQ(b.xLgr, "RUA A");
  EXPECT_EQ(b.cMun, 3509502);
}

TEST(CscMessages, QueryAndRevocation) {
  TAdmCSCNFCe a;
  a.Versao = "1.00";
  a.tpAmb = TBalcTipoAmbiente::taHomologacao;
  a.raizCNPJ = "93623057";
  a.indOP = TdocIndOperacao::ioConsultaCSC;
  EXPECT_EQ(a.GerarXML(),
            "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2"
            "</tpAmb><indOp>1</indOp><raizCNPJ>93623057</raizCNPJ></admCscNFCe>");
  // The same object goes from query to revocation. Only the revocation carries dadosCsc, and the
  // number 2 is written with six digits as 000002.
  a.indOP = TdocIndOperacao::ioRevogaCSC;
  a.idCsc = 2;
  a.codigoCsc = "ABCDEF0123456789";
  EXPECT_EQ(a.GerarXML(),
            "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2"
            "</tpAmb><indOp>3</indOp><raizCNPJ>93623057</raizCNPJ><dadosCsc><idCsc>000002"
            "</idCsc><codigoCsc>ABCDEF0123456789</codigoCsc></dadosCsc></admCscNFCe>");

  TRetAdmCSCNFCe r;
  // The dadosCsc elements repeat directly under the root, with no list element around them. Each
  // one becomes an item in order, and 000002 is read back as the number 2.
  r.XmlRetorno =
      "<retAdmCscNFCe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2"
      "</tpAmb><indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta realizada</xMotivo>"
      "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAA</codigoCsc></dadosCsc><dadosCsc><idCsc>"
      "000002</idCsc><codigoCsc>BBBB</codigoCsc></dadosCsc></retAdmCscNFCe>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 150);
  EXPECT_EQ(r.indOP, TdocIndOperacao::ioConsultaCSC);
  ASSERT_EQ(r.dadosCsc.Count(), 2);
  EXPECT_EQ(r.dadosCsc.Items(1).idCsc, 2);
  EXPECT_EQ(r.dadosCsc.Items(1).codigoCsc, "BBBB");
}

// The namespace, outer element and names of the key query are constructor arguments, and each of
// them shows up in the expected texts. Returning a new object gives each case clean fields.
TDistDFeInt PedidoNFe() {
  return TDistDFeInt("1.01", "xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "nfeDadosMsg",
                     "consChNFe", "chNFe", true);
}

TEST(DistributionMessages, RequestByNsuKeyOrLastNsu) {
  // No case sets tpAmb, so the 2 expected here comes from the state in which PedidoNFe returns the
  // object.
  const std::string inicio =
      "<nfeDadosMsg><distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
      "<tpAmb>2</tpAmb>";
  struct TCaso {
    int cUFAutor;
    const char* cnpjcpf;
    const char* nsu;
    const char* chave;
    const char* ult;
    std::string esperado;
  };
  // One query kind is chosen per request: an NSU gives consNSU, a key gives consChNFe even with
  // ultNSU set, and otherwise distNSU is used. NSUs are padded to 15 digits, so 123 becomes
  // 000000000000123, while an empty or non-numeric last NSU becomes all zeros. A cUFAutor of 0
  // leaves its element out, and letters in a CNPJ survive the removal of punctuation.
  const TCaso casos[] = {
      {35, "93.623.057/0001-28", "123", "", "", "<cUFAutor>35</cUFAutor><CNPJ>93623057000128"
       "</CNPJ><consNSU><NSU>000000000000123</NSU></consNSU>"},
      {0, "123.456.789-09", "", "35150300822602000124550010009923461099234656", "9",
       "<CPF>12345678909</CPF><consChNFe><chNFe>35150300822602000124550010009923461099234656"
       "</chNFe></consChNFe>"},
      {0, "12ABC34501DE35", "", "", "", "<CNPJ>12ABC34501DE35</CNPJ><distNSU><ultNSU>"
       "000000000000000</ultNSU></distNSU>"},
      {0, "93623057000128", "", "", "abc", "<CNPJ>93623057000128</CNPJ><distNSU><ultNSU>"
       "000000000000000</ultNSU></distNSU>"},
  };
  for (const TCaso& c : casos) {
    TDistDFeInt d = PedidoNFe();
    d.cUFAutor = c.cUFAutor;
    d.CNPJCPF = c.cnpjcpf;
    d.NSU = c.nsu;
    d.Chave = c.chave;
    d.ultNSU = c.ult;
    EXPECT_EQ(d.GerarXML(), inicio + c.esperado + "</distDFeInt></nfeDadosMsg>");
  }
}

// Used both to build the answers and to form the expected keys and file names, so the two sides
// stay in step. The request test above spells the same key out on its own.
const std::string kChave = "35150300822602000124550010009923461099234656";

// The argument is the status code of the summary; the unpacking test passes 3 and expects the
// document to read as cancelled.
std::string ResNFe(const std::string& situacao) {
  return "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + kChave +
         "</chNFe><CNPJ>00822602000124</CNPJ><xNome>FORNECEDOR LTDA</xNome><IE>111222333444</IE>"
         "<dhEmi>2025-02-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1500.75</vNF><digVal>abc=</"
         "digVal><dhRecbto>2025-02-10T09:31:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
         "<cSitNFe>" + situacao + "</cSitNFe></resNFe>";
}

// The NSU limits are constants and do not follow the entries passed in, so a test may put any
// number of documents in the batch.
std::string Lote(const std::string& docs) {
  return "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2"
         "</tpAmb><verAplic>1.7.4</verAplic><cStat>138</cStat><xMotivo>Documento(s) localizado(s)"
         "</xMotivo><dhResp>2025-03-10T10:00:00-03:00</dhResp><ultNSU>000000000000202</ultNSU>"
         "<maxNSU>000000000000210</maxNSU><loteDistDFeInt>" + docs + "</loteDistDFeInt>"
         "</retDistDFeInt>";
}

// Compresses the document and then encodes it in Base64, the reverse of what the reader has to do.
// The attributes are inserted without escaping, so pass plain text in nsu and schema.
std::string DocZip(const std::string& nsu, const std::string& schema, const std::string& xml) {
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + GzipBase64(xml) + "</docZip>";
}

// Stands in for the owner that supplies folders. The path is built from the NSU, so an expected
// file name also shows that the item already had its number when the path was requested. Saving is
// off and Gravar is empty, so no file is written.
class Pastas : public TDistribuicaoDono {
 public:
  std::string GerarPathDistribuicao(const TdocZipCollectionItem& item) override {
    return "/docs/" + item.NSU;
  }
  bool SalvarArquivos() const override { return false; }
  void Gravar(const std::string&, const std::string&) override {}
};

TEST(DistributionMessages, AnswerUnpacksEveryKind) {
  const std::string proc_nfe =
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
      "Id=\"NFe" + kChave + "\" versao=\"4.00\"><ide><tpNF>0</tpNF><dhEmi>2025-02-11T08:00:00-03:00"
      "</dhEmi></ide><emit><CNPJ>00822602000124</CNPJ><xNome>FORNECEDOR LTDA</xNome><IE>1112</IE>"
      "</emit><total><ICMSTot><vNF>99.90</vNF></ICMSTot></total></infNFe></NFe><protNFe "
      "versao=\"4.00\"><infProt><digVal>xyz=</digVal><dhRecbto>2025-02-11T08:01:00-03:00"
      "</dhRecbto><nProt>135250000000002</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>";
  const std::string res_evento =
      "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>35"
      "</cOrgao><CNPJ>00822602000124</CNPJ><chNFe>" + kChave + "</chNFe><dhEvento>2025-02-12T"
      "10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>"
      "Cancelamento</xEvento><dhRecbto>2025-02-12T10:00:05-03:00</dhRecbto><nProt>1352500000003"
      "</nProt></resEvento>";
  const std::string proc_evento =
      "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento "
      "versao=\"1.00\"><infEvento Id=\"ID110111" + kChave + "01\"><cOrgao>35</cOrgao><tpAmb>2"
      "</tpAmb><CNPJ>00822602000124</CNPJ><chNFe>" + kChave + "</chNFe><dhEvento>2025-02-12T"
      "10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>"
      "1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>"
      "135250000000002</nProt><xJust>Erro na emissao da nota</xJust></detEvento></infEvento>"
      "</evento><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><chNFe>" + kChave +
      "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><nProt>135250000000004"
      "</nProt></infEvento></retEvento></procEventoNFe>";

  // Declared before the reader, which receives its address, so that it outlives it.
  Pastas pastas;
  TRetDistDFeInt r(&pastas, "NFe");
  r.XmlRetorno = Lote(DocZip("000000000000201", "resNFe_v1.01.xsd", ResNFe("3")) +
                      DocZip("000000000000202", "procNFe_v4.00.xsd", proc_nfe) +
                      DocZip("000000000000203", "resEvento_v1.01.xsd", res_evento) +
                      DocZip("000000000000204", "procEventoNFe_v1.00.xsd", proc_evento) +
                      DocZip("000000000000205", "resNFe_v1.01.xsd", "<outro/>"));
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 138);
  EXPECT_EQ(r.ultNSU, "000000000000202");
  EXPECT_EQ(r.maxNSU, "000000000000210");
  ASSERT_EQ(r.docZip.Count(), 5);

  const TdocZipCollectionItem& resumo = r.docZip.Items(0);
  EXPECT_EQ(resumo.schema, TSchemaDFe::schresNFe);
  EXPECT_EQ(resumo.resDFe.chDFe, kChave);
  EXPECT_EQ(resumo.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
  EXPECT_EQ(resumo.resDFe.vNF, platform::Currency::parse("1500.75"));
  // The reader puts an XML declaration in front of the unpacked text, so the stored XML is not
  // identical to what was compressed.
  EXPECT_EQ(resumo.XML, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ResNFe("3"));
  EXPECT_EQ(resumo.NomeArq, "/docs/000000000000201/" + kChave + "-resNFe.xml");

  const TdocZipCollectionItem& nota = r.docZip.Items(1);
  EXPECT_EQ(nota.schema, TSchemaDFe::schprocNFe);
  EXPECT_EQ(nota.resDFe.chDFe, kChave);
  // A full document has no summary status, so this comes from code 101 in its protocol.
  EXPECT_EQ(nota.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
  EXPECT_EQ(nota.resDFe.vNF, platform::Currency::parse("99.90"));
  EXPECT_EQ(nota.resDFe.nProt, "135250000000002");
  EXPECT_EQ(nota.NomeArq, "/docs/000000000000202/" + kChave + "-nfe.xml");

  const TdocZipCollectionItem& resumo_evento = r.docZip.Items(2);
  EXPECT_EQ(resumo_evento.resEvento.tpEvento, TBalcTipoEvento::teCancelamento);
  EXPECT_EQ(resumo_evento.NomeArq,
            "/docs/000000000000203/110111" + kChave + "01-resEventoNFe.xml");

  const TdocZipCollectionItem& evento = r.docZip.Items(3);
  EXPECT_EQ(evento.procEvento.detEvento.xJust, "Erro na emissao da nota");
  EXPECT_EQ(evento.procEvento.RetinfEvento.cStat, 135);
  // The stored text covers the whole processed event, including the authority's answer, and not
  // just the event that was sent.
  EXPECT_NE(evento.XML.find("<retEvento"), std::string::npos);
  EXPECT_EQ(evento.NomeArq, "/docs/000000000000204/110111" + kChave + "01-procEventoNFe.xml");

  // A document of no known kind keeps its number, kind and content only.
  EXPECT_TRUE(r.docZip.Items(4).XML.empty());
  EXPECT_FALSE(r.docZip.Items(4).InfZip.empty());
}

TEST(DistributionMessages, NothingFoundAndDamagedAnswers) {
  // No owner is given, so reading has to work without one.
  TRetDistDFeInt r(nullptr);
  r.XmlRetorno = "<retDistDFeInt versao=\"1.01\"><cStat>137</cStat><xMotivo>Nenhum documento "
                 "localizado</xMotivo></retDistDFeInt>";
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 137);
  EXPECT_EQ(r.docZip.Count(), 0);

  struct TCaso {
    const char* nome;
    std::string docs;
  };
  // Each case fails at a different stage: schema lookup, Base64 decoding, recognition of the
  // compressed format, decompression and XML parsing. The cut keeps 40 characters, a multiple of
  // four, so the Base64 still decodes to 30 bytes and it is the compressed data that ends early.
  const TCaso casos[] = {
      {"unknown schema", DocZip("1", "resXYZ_v1.00.xsd", ResNFe("1"))},
      {"not Base64", "<docZip NSU=\"1\" schema=\"resNFe_v1.01.xsd\">@@@@</docZip>"},
      {"not compressed", "<docZip NSU=\"1\" schema=\"resNFe_v1.01.xsd\">" +
                             platform::EncodeBase64("plain text") + "</docZip>"},
      {"cut short", "<docZip NSU=\"1\" schema=\"resNFe_v1.01.xsd\">" +
                        GzipBase64(ResNFe("1")).substr(0, 40) + "</docZip>"},
      {"damaged document", DocZip("1", "resNFe_v1.01.xsd", "<resNFe><chNFe>")},
  };
  for (const TCaso& c : casos) {
    TRetDistDFeInt d(nullptr);
    // A good entry goes first in the batch, so the check below can tell an answer that stops at
    // the damage from one that discards everything.
    d.XmlRetorno = Lote(DocZip("0", "resNFe_v1.01.xsd", ResNFe("1")) + c.docs);
    EXPECT_FALSE(d.LerXml()) << c.nome;
    // What was read before the failure stays.
    EXPECT_EQ(d.docZip.Items(0).resDFe.chDFe, kChave) << c.nome;
  }
}

TEST(DistributionMessages, UnpackedSizeIsBounded) {
  // 8 MiB of blanks inside a document compress to a few kilobytes.
  const std::string enorme = "<resNFe><chNFe>" + std::string(8u << 20, ' ') + "</chNFe></resNFe>";
  const std::string docs = DocZip("1", "resNFe_v1.01.xsd", enorme);
  // The packed entry stays below 64 KiB, so the refusal below is caused by the size after
  // unpacking and not by the length of the answer.
  EXPECT_LT(docs.size(), 64u * 1024u);
  TRetDistDFeInt r(nullptr);
  // The bound is 1 MiB, 1048576 bytes, against more than 8 MiB of content.
  r.LimiteDescompactado = 1u << 20;
  r.XmlRetorno = Lote(docs);
  EXPECT_FALSE(r.LerXml());
  try {
    // LerXml reports only false, so the unpacking function is called directly to check the reason.
    // Reaching the next statement means nothing was thrown, and the test fails there.
    platform::DescompactarDados(balcora_test::Gzip(enorme), 1u << 20);
    ADD_FAILURE();
  } catch (const platform::EBalcException& e) {
    EXPECT_STREQ(e.what(), "Dados descompactados excedem o limite de 1048576 bytes");
  }
  // The same answer under the default limit must be read, which shows that the default leaves room
  // for a document of just over 8 MiB.
  TRetDistDFeInt folgado(nullptr);
  folgado.XmlRetorno = Lote(docs);
  EXPECT_TRUE(folgado.LerXml());
}

}  // namespace
}  // namespace fiscal
