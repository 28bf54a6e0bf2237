// The nfe harness: reread of a sample and of broken input, access-key check,
// NFC-e QR code and consultation address, services-table look-ups, the JSON
// and INI exchange texts, signing, signature checks and certificate data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/tools/run_tool.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

// Drives the nfe program from outside, one command after another, and compares exit codes, printed
// text and written files with fixed expectations. Inputs are samples, golden documents or short
// texts laid down by Escrever in a temporary folder, and outputs go to the same folder.
// Conversions are checked by running them twice and comparing the results, signing by comparing
// with reference files. Throughout, 0 means success, 1 a refused input or failed operation with
// the reason printed, and 2 a wrong command line.
const std::string kSamples = std::string(BALCORA_FIXTURES_DIR) + "/nfe/";

class NfeTool : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before its path is returned and a tool is started on it. Binary mode keeps CR LF and
  // certificate bytes as given. An existing file of that name is replaced.
  std::filesystem::path Escrever(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  test_support::TempFolder temp_;
  // Initialised from temp_, so it has to be declared after it.
  std::filesystem::path dir_ = temp_.Path();
};

TEST_F(NfeTool, RereadWritesTheDocumentToStandardOutput) {
  const auto r =
      balcora_test::RunTool("nfe/nfe", "reread " + kSamples + "sped-nfe__nfe_layout4_com_prot.xml");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // A search from the end limited to position 0 tests for a prefix: the output must start with the
  // root element, with no XML declaration or message before it.
  EXPECT_EQ(r.out.rfind("<nfeProc", 0), 0u) << r.out;
  // Dates keep the issuer's state offset.
  EXPECT_NE(r.out.find("<dhEmi>2018-09-25T00:00:00-03:00</dhEmi>"), std::string::npos);
  EXPECT_NE(r.out.find("Id=\"NFe43180906929383000163550010000000261000010301\""),
            std::string::npos);
  EXPECT_NE(r.out.find("<protNFe"), std::string::npos);
}

TEST_F(NfeTool, RereadToAFileIsStableOnASecondPass) {
  const auto first = dir_ / "first.xml";
  const auto second = dir_ / "second.xml";
  auto r = balcora_test::RunTool("nfe/nfe", "reread " + kSamples + "sped-nfe__nfe_layout4.xml " +
                                                first.string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // With an output file named, standard output stays empty; the document is printed there when no
  // second path is given.
  EXPECT_EQ(r.out, "");
  r = balcora_test::RunTool("nfe/nfe", "reread " + first.string() + " " + second.string());
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Guards the comparison below, which two empty files would also pass.
  EXPECT_FALSE(test_support::ReadFileText(first).empty());
  // The second pass is compared with the first and not with the sample, whose layout may differ
  // from what the writer produces.
  EXPECT_EQ(test_support::ReadFileText(first), test_support::ReadFileText(second));
}

TEST_F(NfeTool, RereadErrorsPrintTheReadersMessage) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Each text reaches a different refusal: the root element, a required attribute, a file with
  // nothing in it, and a code outside its list. Messages are compared whole, with the line break.
  const Case cases[] = {
      {"wrong root", "<infNFe Id=\"NFe1\" versao=\"4.00\"/>", "Arquivo xml incorreto.\n"},
      {"no versao", "<NFe><infNFe Id=\"NFe1\"/></NFe>", "Não encontrei o atributo: versao\n"},
      {"empty", "", "Arquivo xml da Nfe não carregado.\n"},
      {"unknown strict code",
       "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><tpNFDebito>99</tpNFDebito></ide>"
       "</infNFe></NFe>",
       "Valor string inválido para TtpNFDebito: 99\n"},
  };
  for (const Case& c : cases) {
    const auto in = Escrever("in.xml", c.text);
    const auto r = balcora_test::RunTool("nfe/nfe", "reread " + in.string());
    EXPECT_EQ(r.exit_code, 1) << c.name;
    EXPECT_EQ(r.out, c.message) << c.name;
  }
  const auto truncated = Escrever("cut.xml", "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide>");
  const auto r = balcora_test::RunTool("nfe/nfe", "reread " + truncated.string());
  EXPECT_EQ(r.exit_code, 1);
  // For a text cut off in the middle it is enough that some message is printed; its wording is not
  // fixed here.
  EXPECT_NE(r.out, "");
  const auto missing = balcora_test::RunTool("nfe/nfe", "reread " + (dir_ / "none.xml").string());
  EXPECT_EQ(missing.exit_code, 1);
}

TEST_F(NfeTool, KeyCheckDigit) {
  struct Case {
    const char* key;
    int exit_code;
    const char* out;
  };
  // The last digit is a modulus 11 check over the 43 before it, weighted 2 to 9 from the right and
  // starting again at 2. For the first key the sum is 527, which leaves 10 when divided by 11, and
  // 11 - 10 = 1, its last digit. The length cases have 43 digits, 47 characters with the NFe
  // prefix, and 44 characters ending in a letter, so being 44 long is not enough: they must be
  // digits.
  const Case cases[] = {
      {"43180906929383000163550010000000261000010301", 0, "OK\n"},
      {"43211105730928000145650010000002401717268129", 0, "OK\n"},
      // The published NFC-e sample's key: its own cDV is 9.
      {"43211105730928000145650010000002401717268120", 1, "Digito verificador invalido\n"},
      {"43180906929383000163550010000000261000010302", 1, "Digito verificador invalido\n"},
      {"4318090692938300016355001000000026100001030", 1, "Chave deve ter 44 digitos\n"},
      {"NFe43180906929383000163550010000000261000010301", 1, "Chave deve ter 44 digitos\n"},
      {"4318090692938300016355001000000026100001030X", 1, "Chave deve ter 44 digitos\n"},
  };
  for (const Case& c : cases) {
    const auto r = balcora_test::RunTool("nfe/nfe", std::string("key ") + c.key);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.key;
    EXPECT_EQ(r.out, c.out) << c.key;
  }
}

// Text between two tags of an XML; "" when there is none.
std::string Tag(const std::string& xml, const std::string& tag) {
  // Finds the first such tag written without attributes; later ones are not looked at.
  const std::size_t inicio = xml.find("<" + tag + ">");
  if (inicio == std::string::npos) return "";
  // Steps over the name and its two angle brackets: for vNF that is 3 + 2 = 5 characters.
  const std::size_t valor = inicio + tag.size() + 2;
  return xml.substr(valor, xml.find("</" + tag + ">", valor) - valor);
}

TEST_F(NfeTool, SamplesGoThroughJsonAndIniAndBack) {
  for (const char* sample : {"sped-nfe__nfe_layout4.xml", "sped-nfe__nfe_layout4_com_prot.xml",
                             "sped-nfe__exemplo_xml_envia_lote_modelo_65.xml",
                             "reform_is_ibscbs_2027.xml"}) {
    SCOPED_TRACE(sample);
    const auto reread = dir_ / "reread.xml";
    ASSERT_EQ(balcora_test::RunTool("nfe/nfe", "reread " + kSamples + sample + " " +
                                                   reread.string()).exit_code, 0);
    // The expected values come from a reread of the sample, so the exchange formats are measured
    // against what the program's own reader and writer keep.
    const std::string esperado = test_support::ReadFileText(reread);
    // The format name builds the commands, to-json and from-json or to-ini and from-ini, as well
    // as the file names.
    for (const std::string formato : {"json", "ini"}) {
      SCOPED_TRACE(formato);
      const auto texto = dir_ / ("doc." + formato);
      const auto xml = dir_ / "doc.xml";
      auto r = balcora_test::RunTool(
          "nfe/nfe", "to-" + formato + " " + kSamples + sample + " " + texto.string());
      ASSERT_EQ(r.exit_code, 0) << r.out;
      EXPECT_EQ(r.out, "");
      r = balcora_test::RunTool("nfe/nfe",
                                "from-" + formato + " " + texto.string() + " " + xml.string());
      ASSERT_EQ(r.exit_code, 0) << r.out;
      const std::string volta = test_support::ReadFileText(xml);
      // The result is a bare NFe even for the sample with a protocol, whose reread starts with
      // nfeProc.
      EXPECT_EQ(volta.rfind("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">", 0), 0u);
      for (const char* tag : {"dhEmi", "vNF", "xProd", "CNPJ", "vPag"}) {
        // Tag gives "" for a missing element, so one that is absent from both documents counts as
        // equal, while one lost on the way fails.
        EXPECT_EQ(Tag(volta, tag), Tag(esperado, tag)) << tag;
      }
      // Converting the converted document again changes nothing.
      const auto texto2 = dir_ / ("doc2." + formato);
      const auto xml2 = dir_ / "doc2.xml";
      ASSERT_EQ(balcora_test::RunTool("nfe/nfe", "to-" + formato + " " + xml.string() + " " +
                                                     texto2.string()).exit_code, 0);
      ASSERT_EQ(balcora_test::RunTool("nfe/nfe", "from-" + formato + " " + texto2.string() +
                                                     " " + xml2.string()).exit_code, 0);
      // The tags above catch a loss on the first trip; comparing whole files after a second trip
      // catches values that drift a little each time.
      EXPECT_EQ(test_support::ReadFileText(xml2), volta);
    }
  }
}

TEST_F(NfeTool, BadExchangeTextsPrintTheReadersMessageAndWriteNothing) {
  struct Case {
    const char* command;
    std::string text;
    std::string message;
  };
  // In the second JSON text nNF is not a number either, yet the message names indPag alone, with
  // the full path of its key. The to-ini case shows that a fault in the XML is reported with the
  // same words as in reread.
  const Case cases[] = {
      {"from-json", "{\"NFe\":{}}", "Objeto JSON incorreto. Chave \"infNFe\" não encontrada\n"},
      {"from-json", "{\"NFe\":{\"infNFe\":{\"ide\":{\"nNF\":\"x\",\"indPag\":\"7\"}}}}",
       "Valor string inválido para TdocIndicadorPagamento: 7 (chave \"NFe.infNFe.ide.indPag\")\n"},
      {"from-ini", "[Emitente]\nUF=SP\n[Produto001]\ncProd=1\n",
       "Seção [Identificacao] não encontrada no INI\n"},
      {"to-ini", "<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><tpNFDebito>99</tpNFDebito></ide>"
                 "</infNFe></NFe>",
       "Valor string inválido para TtpNFDebito: 99\n"},
  };
  for (const Case& c : cases) {
    const auto in = Escrever("in.txt", c.text);
    const auto out = dir_ / "out.txt";
    const auto r = balcora_test::RunTool("nfe/nfe", std::string(c.command) + " " + in.string() +
                                                        " " + out.string());
    EXPECT_EQ(r.exit_code, 1) << c.command;
    EXPECT_EQ(r.out, c.message) << c.command;
    // The output path is shared by the cases, so a file written by any of them would be noticed
    // here.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.command;
  }
  const auto usage = balcora_test::RunTool("nfe/nfe", "to-json only-one.xml");
  EXPECT_EQ(usage.exit_code, 2);
  // A missing argument prints the usage of that one command and not the general one.
  EXPECT_EQ(usage.out, "usage: nfe to-json IN.xml OUT.json\n");
}

TEST_F(NfeTool, QrCodeOfTheVectorAndOfASignedOfflineNFCe) {
  // A document cut down to the key in its Id and a few fields of ide. It is unsigned, which is
  // enough for normal emission (tpEmis 1).
  const auto vetor = Escrever(
      "vetor.xml",
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
      "Id=\"NFe35240512345678000195650010000000011123456786\"><ide><cUF>35</cUF><mod>65</mod>"
      "<dhEmi>2024-05-10T14:30:00-03:00</dhEmi><tpEmis>1</tpEmis><tpAmb>2</tpAmb></ide>"
      "</infNFe></NFe>");
  auto r = balcora_test::RunTool(
      "nfe/nfe", "qrcode " + vetor.string() + " --csc-id 1 --csc 0123456789ABCDEF");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // After the address come the key, the QR code version 2, the environment 2 taken from tpAmb, the
  // CSC number and a hash of 40 hexadecimal digits. The hash depends on the secret passed in
  // --csc, so changing either means a new expected value.
  EXPECT_EQ(r.out,
            "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
            "35240512345678000195650010000000011123456786|2|2|1|"
            "2B733339A348193DE16B85C22AB837D52E224A33\n");

  // Offline (emission type 9), the signature's digest goes in.
  r = balcora_test::RunTool("nfe/nfe", "qrcode " + kSamples +
                                           "golden/nfce65_offline.signed.xml --csc-id 000001 "
                                           "--csc 0123456789ABCDEF");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // Offline emission adds the day of issue (11), the total (1.00) and the digest between the
  // environment and the CSC number. The digest is its base64 text written in hexadecimal: 28
  // characters become 56 digits. The CSC number given as 000001 appears as 1, without its leading
  // zeros.
  EXPECT_EQ(r.out,
            "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p="
            "43211105730928000145650010000002409717268124|2|2|11|1.00|"
            "6734346258795A613541516E555449724258736B5657594B7932453D|1|"
            "7F02B89D22518585D11435CBD0F8AA7C59BDEFCC\n");

  // The number without the secret is a proper command line but cannot give a hash, hence 1 with an
  // explanation; no file at all gives 2.
  r = balcora_test::RunTool("nfe/nfe", "qrcode " + vetor.string() + " --csc-id 1");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out,
            "CSC não informado: configure o Código de Segurança do Contribuinte para gerar o "
            "QR-Code da NFC-e\n");
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "qrcode").exit_code, 2);
}

TEST_F(NfeTool, QrCodeConsultationAddress) {
  auto r = balcora_test::RunTool("nfe/nfe", "qrcode --consulta SP 2");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica\n");
  r = balcora_test::RunTool("nfe/nfe", "qrcode --consulta MG 1");
  EXPECT_EQ(r.out, "https://portalsped.fazenda.mg.gov.br/portalnfce\n");
  // The environment can be named by word as well as by number; a number other than 1 or 2, such as
  // the 3 below, is refused as wrong usage.
  r = balcora_test::RunTool("nfe/nfe", "qrcode --consulta RS producao");
  EXPECT_EQ(r.out, "www.sefaz.rs.gov.br/nfce/consulta\n");
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "qrcode --consulta SP 3").exit_code, 2);
}

TEST_F(NfeTool, ServicesResolveThroughRedirections) {
  struct Case {
    const char* args;
    const char* out;
  };
  // The answer has three lines: the address and two more that are empty in most cases, which is
  // why these end in three line breaks. The BA case fills the third line with a SOAP action. AC,
  // and PE with model 65, end at a shared host instead of one of their own.
  const Case cases[] = {
      {"SP 1 NFeAutorizacao", "https://nfe.fazenda.sp.gov.br/ws/nfeautorizacao4.asmx\n\n\n"},
      {"AC 2 NFeStatusServico --model 55",
       "https://nfe-homologacao.svrs.rs.gov.br/ws/NfeStatusServico/NfeStatusServico4.asmx\n\n\n"},
      {"PE 1 NFeAutorizacao --model 65",
       "https://nfce.svrs.rs.gov.br/ws/NfeAutorizacao/NFeAutorizacao4.asmx\n\n\n"},
      {"BA 2 NFeConsultaProtocolo",
       "https://hnfe.sefaz.ba.gov.br/webservices/NFeConsultaProtocolo4/"
       "NFeConsultaProtocolo4.asmx\n\n"
       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsulta4/nfeConsultaNF\n"},
      {"AN 1 NFeDistribuicaoDFe",
       "https://www1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx\n\n\n"},
      {"RS 1 NfeConsultaCadastro",
       "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx\n\n\n"},
  };
  for (const Case& c : cases) {
    const auto r = balcora_test::RunTool("nfe/nfe", std::string("services ") + c.args);
    EXPECT_EQ(r.exit_code, 0) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  auto r = balcora_test::RunTool("nfe/nfe", "services AM 1 NfeConsultaCadastro");
  EXPECT_EQ(r.exit_code, 1);
  // The message names the section searched, made of the document, the state and P for environment
  // 1, which tells a maintainer where an entry would go.
  EXPECT_EQ(r.out,
            "URL para o serviço \"NfeConsultaCadastro\" não encontrada na sessão \"NFe_AM_P\" no "
            "arquivo \"BalcNFeServicos\"\n");
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "services SP 1").exit_code, 2);
  // The model is checked against a list, and 59 is refused as wrong usage.
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "services SP 1 X --model 59").exit_code, 2);
}

TEST_F(NfeTool, ReplacementServicesTableWins) {
  // The section follows the same pattern, and the key is the service name with the layout version,
  // _4.00, attached. The lines end in CR LF, so the reader must not leave a CR in the address.
  const std::string tabela = "[NFe_SP_P]\r\nNFeAutorizacao_4.00=https://substituto/aut\r\n";
  const auto arquivo = Escrever("outra.ini", tabela);
  auto r = balcora_test::RunTool("nfe/nfe", "services SP 1 NFeAutorizacao --services " +
                                                arquivo.string());
  EXPECT_EQ(r.out, "https://substituto/aut\n\n\n");

  // A file next to the program replaces the built-in table.
  std::filesystem::copy_file(std::string(BALCORA_TOOLS_DIR) + "/nfe/nfe", dir_ / "nfe");
  Escrever("BalcNFeServicos.ini", tabela);
  // No --services here: the table is found by its name, next to the copy that is run. RunTool
  // would start the program in the tools folder and miss it.
  r = balcora_test::RunProgram((dir_ / "nfe").string(), "services SP 1 NFeAutorizacao");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "https://substituto/aut\n\n\n");
}

TEST_F(NfeTool, UnknownCommandShowsUsage) {
  const auto r = balcora_test::RunTool("nfe/nfe", "frobnicate");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find("usage: nfe"), std::string::npos);
}

// Stays above the constants built from it, because globals of one source file are initialised in
// the order they are written.
const std::string kCerts = std::string(BALCORA_FIXTURES_DIR) + "/certs/";
// The test certificate is its own authority.
const std::string kAutoridade = " --ca " + kCerts + "cert_cnpj_06157250000116.cert.pem";
const std::string kPfx =
    "--pfx " + kCerts + "cert_cnpj_06157250000116_senha_minhasenha.pfx --password minhasenha";
// Certificate dates are shown in local time: here three hours behind UTC
// (a POSIX zone, so no time-zone database is needed).
const std::string kNfeSaoPaulo = "TZ='<-03>3' " + std::string(BALCORA_TOOLS_DIR) + "/nfe/nfe";

TEST_F(NfeTool, SignReproducesTheReferenceDocumentsAndVerifyAcceptsThem) {
  for (const char* nome : {"nfe55", "nfce65", "canc110111", "cce110110", "inut"}) {
    SCOPED_TRACE(nome);
    const auto saida = dir_ / (std::string(nome) + ".xml");
    auto r = balcora_test::RunTool("nfe/nfe", "sign " + kSamples + "golden/" + nome +
                                                  ".unsigned.xml " + saida.string() + " " + kPfx);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // The whole file must match, signature included. That works because the same key over the same
    // content gives the same signature, so any change of layout by the writer shows up here.
    EXPECT_EQ(test_support::ReadFileText(saida), test_support::ReadFileText(kSamples + "golden/" + nome + ".signed.xml"));
    r = balcora_test::RunTool("nfe/nfe", "verify " + saida.string() + kAutoridade);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "valid\n");
  }
  // A processed event: the event's signature is checked where it stands.
  const auto r = balcora_test::RunTool(
      "nfe/nfe",
      "verify " + kSamples + "golden/procEventoNFe_canc110111.synthetic.xml" + kAutoridade);
  EXPECT_EQ(r.out, "valid\n");
}

TEST_F(NfeTool, VerifyReportsWhatFails) {
  std::string alterado = test_support::ReadFileText(kSamples + "golden/nfe55.signed.xml");
  // Inserts a 9 in front of the total after signing, so the content no longer matches its digest.
  alterado.replace(alterado.find("<vNF>"), 5, "<vNF>9");
  std::string outra_assinatura = test_support::ReadFileText(kSamples + "golden/inut.signed.xml");
  // The 16 is the length of "<SignatureValue>", so the first character of the value is changed. An
  // x is still a base64 character, and infInut is untouched: the digest holds and the signature
  // itself is what fails.
  outra_assinatura.replace(outra_assinatura.find("<SignatureValue>") + 16, 1, "x");
  struct Case {
    const char* name;
    std::string text;
    std::string out;
  };
  // Three separate answers, for changed content, a changed signature and no signature, all with
  // exit code 1.
  const Case cases[] = {
      {"changed", alterado, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado\n"},
      {"signature value", outra_assinatura,
       "SignatureValue não confere. Assinatura de \"infInut\" inválida\n"},
      {"unsigned", test_support::ReadFileText(kSamples + "golden/nfe55.unsigned.xml"),
       "Erro: Falha ao localizar o nó de Assinatura\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = balcora_test::RunTool(
        "nfe/nfe", "verify " + Escrever("v.xml", c.text).string() + kAutoridade);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, c.out);
  }
}

TEST_F(NfeTool, CertPrintsTheCertificateData) {
  const auto r = balcora_test::RunProgram(
      kNfeSaoPaulo, "cert --pfx " + kCerts + "expired_certificate.pfx --password associacao");
  // The certificate has expired, yet its data is printed with success; refusing it is left to
  // signing, as the failures below show.
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // Compares everything ahead of the encoded certificate. The holder's name and CNPJ are the two
  // halves of the CN, split at the colon, and the times are 17:07:03 UTC shown three hours
  // earlier.
  EXPECT_EQ(r.out.substr(0, r.out.find("DERBase64: ")),
            "NumeroSerie: 313838\n"
            "ThumbPrint: DF46FA6245FA8DE38C86123D0CFFBAF6DFFBE326\n"
            "SubjectName: ST=RS, OU=Teste Projeto NFe RS, O=Teste Projeto NFe RS, L=PORTO ALEGRE, "
            "C=BR, CN=NFe - Associacao NF-e:99999090910270\n"
            "IssuerName: C=BR, ST=RS, L=Porto Alegre, O=Teste Projeto NFe RS, OU=Teste Projeto "
            "NFe RS, CN=NFe - AC Intermediaria 1\n"
            "RazaoSocial: NFe - Associacao NF-e\n"
            "CNPJ: 99999090910270\n"
            "Certificadora: NFe - AC Intermediaria 1\n"
            "DataVenc: 02/10/2010 14:07:03\n"
            "DataInicioValidade: 22/05/2009 14:07:03\n"
            "Tipo: tpcA1\n");
  EXPECT_NE(r.out.find("\nDERBase64: MIIEqzCCA5OgAwIBAgIDMTg4MA0GCSqGSIb3DQEBBQUAMIGSMQsw"),
            std::string::npos);
}

TEST_F(NfeTool, CertificateFailures) {
  const std::string saida = (dir_ / "out.xml").string();
  const std::string assinar = "sign " + kSamples + "golden/nfe55.unsigned.xml " + saida + " ";
  // Just the beginning of the message: what follows "Error: " is not fixed here, so the comparison
  // below is made on the start of the output.
  const std::string senha_errada =
      "Erro ao ler informações do Certificado.\nProvavelmente a senha está errada\nError: ";
  const std::string pfx = test_support::ReadFileText(kCerts + "cert_cnpj_06157250000116_senha_minhasenha.pfx");
  // The first 1000 bytes of a good file. It is used with the right password and still gives the
  // wrong-password text, so the two causes share one message.
  const std::string danificado = Escrever("danificado.pfx", pfx.substr(0, 1000)).string();
  struct Case {
    const char* name;
    std::string args;
    std::string out;
  };
  const Case cases[] = {
      {"wrong password",
       assinar + "--pfx " + kCerts + "cert_cnpj_06157250000116_senha_minhasenha.pfx --password x",
       senha_errada},
      {"damaged", assinar + "--pfx " + danificado + " --password minhasenha", senha_errada},
      {"no private key",
       assinar + "--pfx " + kCerts + "cert_sem_chave_senha_minhasenha.pfx --password minhasenha",
       "Falha ao localizar o Certificado com a Chave Privada.\n"},
      {"expired", assinar + "--pfx " + kCerts + "expired_certificate.pfx --password associacao",
       "Data de Validade do Certificado já expirou: 02/10/2010\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Uses the fixed time zone because the expiry message contains a local date.
    auto r = balcora_test::RunProgram(kNfeSaoPaulo, c.args);
    EXPECT_EQ(r.exit_code, 1);
    // The texts' line breaks are CR LF.
    std::erase(r.out, '\r');
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    // The certificate is refused before an output is created, so a failed signing leaves nothing
    // that could be taken for a signed document.
    EXPECT_FALSE(std::filesystem::exists(saida));
  }
  // Leaving out the output file, or the certificate for cert, is wrong usage and gives 2, unlike
  // the certificate failures above.
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "sign in.xml --pfx x").exit_code, 2);
  EXPECT_EQ(balcora_test::RunTool("nfe/nfe", "cert").exit_code, 2);
}

}  // namespace
