// The PDF commands of the nfe harness, checked as a reader would: page
// size and document information, printed texts, decoded codes, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/report/pdf_tools.h"
#include "tests/tools/run_tool.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the PDF commands of nfe on fixture documents and reads the resulting files back for their
// page size, information fields, text and decoded codes. Rodar starts the tool and checks its exit
// code; the tests then open the PDF by its path in the temporary folder. The checks look for
// chosen texts and values and do not compare whole files, so a change of layout passes as long as
// these stay. The last test covers refusals, where exit code 1 stands for a failure while working
// and 2 for a wrong command line.
const std::string kFixtures = std::string(BALCORA_FIXTURES_DIR) + "/";
// The access key of the invoice in nfe_muitos_itens.xml, expected as the content of the code on
// each DANFE layout.
const std::string kChaveNFe = "43240311222333000181550010000045671876543218";
// The two literals join into one address. It is compared whole with the decoded code, so a single
// lost or escaped "|" makes the test fail.
const std::string kQRCode =
    "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=43240311222333000181650010000012341123469128"
    "|2|1|1|3A9F0C2B7D11E4A5B6C7D8E9F0A1B2C3D4E5F607";

class NfePdf : public ::testing::Test {
 protected:
  // Checks the exit code with EXPECT, so a failed run is reported together with the tool's output
  // and the test goes on to its later checks. The output is returned for the tests that look at
  // messages.
  std::string Rodar(const std::string& args, int esperado = 0) {
    const auto r = balcora_test::RunTool("nfe/nfe", args);
    EXPECT_EQ(r.exit_code, esperado) << r.out;
    return r.out;
  }

  const test_support::TempFolder temp_;
  const std::filesystem::path& dir_ = temp_.Path();
};

TEST_F(NfePdf, DanfceOnARollAndOnA4) {
  const std::string rolo = (dir_ / "rolo.pdf").string();
  Rodar("danfce " + kFixtures + "print/nfce_autorizada.xml --pdf " + rolo + " --80mm");
  // Just the width is checked on the roll. The tolerance leaves room for rounding to whole points:
  // 80 mm is 226.8 points, and 227 points are 80.08 mm.
  EXPECT_NEAR(balcora_test::TamanhoPaginaMM(rolo).first, 80, 0.5);
  // The title is the 44-digit access key followed by "-nfe.xml".
  EXPECT_EQ(balcora_test::CampoPdfInfo(rolo, "Title"), "43240311222333000181650010000012341123469128-nfe.xml");
  EXPECT_EQ(balcora_test::CampoPdfInfo(rolo, "Creator"), "Projeto Balcora");
  EXPECT_NE(balcora_test::TextoPdf(rolo).find("VALOR A PAGAR R$"), std::string::npos);
  // Comparing lists demands exactly one decoded code; none, or a second one, fails as well as a
  // wrong one.
  EXPECT_EQ(balcora_test::CodigosPdf(rolo), std::vector<std::string>{kQRCode});

  const std::string a4 = (dir_ / "a4.pdf").string();
  Rodar("danfce " + kFixtures + "print/nfce_autorizada.xml --pdf " + a4 + " --a4");
  EXPECT_NE(balcora_test::CampoPdfInfo(a4, "Page size").find("(A4)"), std::string::npos);
  EXPECT_NE(balcora_test::TextoPdf(a4).find("DANFE NFC-e - Documento Auxiliar"), std::string::npos);
  EXPECT_EQ(balcora_test::CodigosPdf(a4), std::vector<std::string>{kQRCode});

  // The document alone prints as not yet authorised.
  const std::string so = (dir_ / "so.pdf").string();
  // This input is the signed NFC-e without the authority's protocol, unlike the authorised one
  // used above.
  Rodar("danfce " + kFixtures + "nfe/golden/nfce65.signed.xml --pdf " + so + " --80mm");
  EXPECT_NE(balcora_test::TextoPdf(so).find("NFC-E NÃO ENVIADA PARA SEFAZ"), std::string::npos);
}

TEST_F(NfePdf, DanfeInItsFourLayouts) {
  struct Caso {
    const char* layout;
    double largura, altura;
    const char* texto;
  };
  for (const Caso& c : {Caso{"retrato", 210, 297, "DESTINATÁRIO / REMETENTE"},
                        Caso{"paisagem", 297, 210, "NATUREZA DE OPERAÇÃO"},
                        Caso{"simplificado", 90, 500, "DANFE Simplificado da NF-e"},
                        Caso{"etiqueta", 110, 160, "DANFE Etiqueta"}}) {
    // Naming the file after its layout keeps the four PDFs apart, so no check can read the output
    // of an earlier turn.
    const std::string pdf = (dir_ / (std::string(c.layout) + ".pdf")).string();
    Rodar("danfe " + kFixtures + "print/nfe_muitos_itens.xml --pdf " + pdf + " --layout " + c.layout);
    const auto [w, h] = balcora_test::TamanhoPaginaMM(pdf);
    // Portrait and landscape differ by swapped sides, 210 x 297 against 297 x 210, so both sides
    // must be measured to tell them apart.
    EXPECT_NEAR(w, c.largura, 0.5) << c.layout;
    EXPECT_NEAR(h, c.altura, 0.5) << c.layout;
    EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "DANFE - Nota fiscal nº 000.004.567") << c.layout;
    EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Creator"), "Projeto Balcora (Componente NF-e)") << c.layout;
    EXPECT_NE(balcora_test::CampoPdfInfo(pdf, "Keywords").find("Destinatário: CONSTRUTORA HORIZONTE S.A."),
              std::string::npos);
    EXPECT_NE(balcora_test::TextoPdf(pdf, 1).find(c.texto), std::string::npos) << c.layout;
    EXPECT_EQ(balcora_test::CodigosPdf(pdf), std::vector<std::string>{kChaveNFe}) << c.layout;
  }
}

TEST_F(NfePdf, EventAndVoidingReports) {
  const std::string evento = (dir_ / "evento.pdf").string();
  // The correction letter is printed with its invoice given through --nfe. The cancellation below
  // goes without it, so the option must stay optional.
  Rodar("event-report " + kFixtures + "print/procEventoNFe_cce_nfe.xml --pdf " + evento + " --nfe " + kFixtures +
        "print/nfe_muitos_itens.xml");
  EXPECT_EQ(balcora_test::CampoPdfInfo(evento, "Title"), "Evento - Nota fiscal nº 000.004.567");
  EXPECT_NE(balcora_test::TextoPdf(evento).find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos);
  const std::string canc = (dir_ / "canc.pdf").string();
  Rodar("event-report " + kFixtures + "nfe/golden/procEventoNFe_canc110111.synthetic.xml --pdf " + canc);
  EXPECT_NE(balcora_test::TextoPdf(canc).find("CANCELAMENTO DE NF-E"), std::string::npos);
  EXPECT_NE(balcora_test::CampoPdfInfo(canc, "Page size").find("(A4)"), std::string::npos);

  const std::string inut = (dir_ / "inut.pdf").string();
  Rodar("voiding-report " + kFixtures + "print/procInutNFe_autorizada.xml --pdf " + inut);
  EXPECT_EQ(balcora_test::CampoPdfInfo(inut, "Title"), "Inutilização");
  EXPECT_NE(balcora_test::TextoPdf(inut).find("1240 a 1250"), std::string::npos);
  // The request alone prints without an answer.
  Rodar("voiding-report " + kFixtures + "nfe/golden/inut.signed.xml --pdf " + inut);
  // The path is the one used for the authorised voiding, so this also shows that an existing PDF
  // is overwritten. A single voided number is printed as a range with equal ends.
  EXPECT_NE(balcora_test::TextoPdf(inut).find("53 a 53"), std::string::npos);
}

TEST_F(NfePdf, Errors) {
  std::string out = Rodar("danfe " + kFixtures + "print/nfe_muitos_itens.xml --pdf /nonexistent/x.pdf --layout retrato", 1);
  EXPECT_NE(out.find("Pasta inexistente: /nonexistent"), std::string::npos) << out;
  // An unknown layout name is a mistake in the command line and gives 2, unlike the missing folder
  // above, which gives 1.
  Rodar("danfe " + kFixtures + "print/nfe_muitos_itens.xml --pdf " + (dir_ / "x.pdf").string() + " --layout torto", 2);
  // Leaving out both --80mm and --a4 is an error too: danfce has no default paper.
  Rodar("danfce " + kFixtures + "print/nfce_autorizada.xml --pdf " + (dir_ / "x.pdf").string(), 2);
  out = Rodar("event-report " + kFixtures + "print/nfce_autorizada.xml --pdf " + (dir_ / "x.pdf").string(), 1);
  EXPECT_NE(out.find("Nenhum evento no XML"), std::string::npos) << out;
  out = Rodar("voiding-report /nonexistent/inut.xml --pdf " + (dir_ / "x.pdf").string(), 1);
  EXPECT_NE(out.find("/nonexistent/inut.xml"), std::string::npos) << out;
  // One check at the end serves the four commands above that name x.pdf, since a file left by any
  // of them would still be there.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.pdf"));
}

}  // namespace
