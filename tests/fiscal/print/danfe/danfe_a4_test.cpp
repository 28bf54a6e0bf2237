// The A4 DANFE in portrait and landscape, seen from outside: several pages
// with their numbers, repeated headers, the continuation of the additional
// data, duplicates, status texts, barcodes and the PDF information.
#include <algorithm>

#include "tests/fiscal/print/danfe/danfe_fixture.h"

namespace fiscal {
namespace {

using teste::kChaveMuitosItens;

class DANFeA4 : public teste::DANFeFixture {};

// Both texts pass through Compactar, so the differences it evens out do not count and the literals
// can be written as they read on the form.
bool Contem(const std::string& texto, const std::string& parte) {
  return balcora_test::Compactar(texto).find(balcora_test::Compactar(parte)) != std::string::npos;
}

// Follows one invoice of 60 items over three portrait pages: what belongs to the first page, what
// each header repeats, and that neither items nor additional data get lost at the breaks.
TEST_F(DANFeA4, PortraitOfALongInvoice) {
  TNFe& nfe = Carregar("print/nfe_muitos_itens.xml");
  const std::string pdf = PDF(nfe, "danfe_retrato.pdf");
  EXPECT_EQ(pdf, dir.string() + "/" + kChaveMuitosItens + "-nfe.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Pages"), "3");
  EXPECT_NE(balcora_test::CampoPdfInfo(pdf, "Page size").find("(A4)"), std::string::npos);
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "DANFE - Nota fiscal nº 000.004.567");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Keywords"),
            "Número:000.004.567; Data de emissão: 15/03/2024; Destinatário: CONSTRUTORA HORIZONTE S.A.; "
            "CNPJ: 11444777000161; Valor total: 42.757,60");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Creator"), "Projeto Balcora (Componente NF-e)");

  const std::string p1 = balcora_test::TextoPdf(pdf, 1);
  for (const char* t : {"RECEBEMOS DE DISTRIBUIDORA FERRAGENS BOM PRECO LTDA", "DANFE", "fl. 1/3",
                        "Nº 000.004.567", "SÉRIE 001", "4324 0311 2223 3300 0181 5500 1000 0045 6718 7654 3218",
                        "PROTOCOLO DE AUTORIZAÇÃO DE USO", "143240000654321 15/03/2024 09:31:12",
                        "Consulta de autenticidade no portal nacional da NF-e", "DESTINATÁRIO / REMETENTE",
                        "CONSTRUTORA HORIZONTE S.A.", "11.444.777/0001-61", "INFORMAÇÕES DO LOCAL DE ENTREGA",
                        "DADOS DA FATURA", "DUPLICATAS", "15/11/2024", "5.344,70", "CÁLCULO DO IMPOSTO",
                        "42.757,60", "TRANSPORTADOR / VOLUMES TRANSPORTADOS", "0 - REMETENTE", "PALETE",
                        "640,000", "DADOS DO PRODUTO / SERVIÇOS", "DADOS ADICIONAIS",
                        "NFe Ref.:(4318 0906 9293 8300 0163 5500 1000 0000 2610 0001 0301)"})
    EXPECT_TRUE(Contem(p1, t)) << t;
  // The key's barcode on every page's header.
  for (int pagina : {1, 2}) {
    const auto codigos = balcora_test::CodigosPdf(pdf, pagina);
    ASSERT_EQ(codigos.size(), 1u) << pagina;
    EXPECT_EQ(codigos[0], kChaveMuitosItens);
  }
  const std::string p2 = balcora_test::TextoPdf(pdf, 2);
  EXPECT_TRUE(Contem(p2, "fl. 2/3"));
  // A later page repeats the header under a continuation title but leaves out the stub and the
  // recipient, which belong to page 1.
  EXPECT_TRUE(Contem(p2, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"));
  EXPECT_FALSE(Contem(p2, "RECEBEMOS DE"));
  EXPECT_FALSE(Contem(p2, "DESTINATÁRIO / REMETENTE"));
  const std::string todos = balcora_test::TextoPdf(pdf);
  // Searched in the text of all pages, since the page an item falls on depends on the layout; the
  // codes 2001 to 2060 must each turn up somewhere.
  for (int item = 2001; item <= 2060; ++item) EXPECT_TRUE(Contem(todos, std::to_string(item))) << item;
  EXPECT_TRUE(Contem(todos, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"));
  EXPECT_TRUE(Contem(balcora_test::TextoPdf(pdf, 3), "OBSERVACAO 29"));
  // No line of the additional data is lost between the box and the
  // continuation.
  for (int i = 1; i <= 29; ++i) {
    char obs[32];
    // Two digits with a leading zero and the colon match the fixture's wording, as in "OBSERVACAO
    // 07:".
    std::snprintf(obs, sizeof(obs), "OBSERVACAO %02d:", i);
    EXPECT_TRUE(Contem(todos, obs)) << obs;
  }
}

TEST_F(DANFeA4, LandscapeOfALongInvoice) {
  TNFe& nfe = Carregar("print/nfe_muitos_itens.xml");
  // The orientation has to be set before the EAN option, which portrait does not accept, as the
  // end of this test shows.
  danfe.SetTipoDANFE(TBalcTipoImpressao::tiPaisagem);
  danfe.SetExibeEAN(true);
  EXPECT_TRUE(danfe.ExibeEAN());
  const std::string pdf = PDF(nfe, "danfe_paisagem.pdf");
  // A4 on its side in PDF points: 297 mm is about 842 and 210 mm about 595.
  EXPECT_NE(balcora_test::CampoPdfInfo(pdf, "Page size").find("842 x 595"), std::string::npos);
  // The number of pages is read from the file because only a minimum of three is required; the
  // "FL. 1/n" texts below are then built from it.
  const int paginas = std::stoi(balcora_test::CampoPdfInfo(pdf, "Pages"));
  EXPECT_GE(paginas, 3);
  const std::string p1 = balcora_test::TextoPdf(pdf, 1);
  EXPECT_TRUE(Contem(p1, "FL. 1/" + std::to_string(paginas)));
  EXPECT_TRUE(Contem(p1, "SÉRIE 1"));
  EXPECT_TRUE(Contem(p1, "www.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora"));
  EXPECT_TRUE(Contem(p1, "BASE CÁLC. ICMS SUBSTITUIÇÃO"));
  const std::string p2 = balcora_test::TextoPdf(pdf, 2);
  EXPECT_TRUE(Contem(p2, "FL. 2/" + std::to_string(paginas)));
  EXPECT_TRUE(Contem(p2, "EAN"));
  EXPECT_EQ(balcora_test::CodigosPdf(pdf, 2), std::vector<std::string>{kChaveMuitosItens});
  // Going back to portrait clears the EAN option, and setting it again while in portrait has no
  // effect.
  danfe.SetTipoDANFE(TBalcTipoImpressao::tiRetrato);
  EXPECT_FALSE(danfe.ExibeEAN());
  danfe.SetExibeEAN(true);
  EXPECT_FALSE(danfe.ExibeEAN());
}

// The status and protocol by the document's answer and emission.
TEST_F(DANFeA4, StatusTexts) {
  // One document goes through all the cases, so its changes add up: the protocol number cleared
  // for the unsent case is still empty in the rejected and FS-DA cases.
  TNFe& nfe = Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  const std::string chave = NumerosDaChave(nfe.infNFe.ID);
  // Authorised in homologation.
  std::string t = balcora_test::TextoPdf(PDF(nfe, "danfe_homologacao.pdf"));
  EXPECT_TRUE(Contem(t, "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"));
  EXPECT_TRUE(Contem(t, "143180006932433 25/09/2018 16:21:05"));
  EXPECT_FALSE(Contem(t, "CANCELADA"));
  // Printed as cancelled: the status text and the banner.
  danfe.Cancelada = true;
  t = balcora_test::TextoPdf(PDF(nfe, "danfe_cancelada.pdf"));
  // The flag belongs to the renderer and not to the document, so it has to be taken back before
  // the next print.
  danfe.Cancelada = false;
  std::size_t vezes = 0;
  // Counts the occurrences by searching again one character after the last hit, until find gives
  // npos. Two are expected: the status text and the banner.
  for (std::size_t p = t.find("NF-e CANCELADA"); p != std::string::npos; p = t.find("NF-e CANCELADA", p + 1)) ++vezes;
  EXPECT_EQ(vezes, 2u);
  EXPECT_TRUE(Contem(t, "PROTOCOLO DE AUTORIZAÇÃO DE USO"));
  // Denied.
  nfe.procNFe.cStat = 110;
  t = balcora_test::TextoPdf(PDF(nfe));
  EXPECT_TRUE(Contem(t, "NF-e DENEGADA"));
  // Never sent: no protocol, the notice in the additional data.
  nfe.procNFe.cStat = 0;
  nfe.procNFe.nProt.clear();
  t = balcora_test::TextoPdf(PDF(nfe, "danfe_nao_enviada.pdf"));
  EXPECT_TRUE(Contem(t, "NF-E NÃO ENVIADA PARA SEFAZ"));
  EXPECT_TRUE(Contem(t, "NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL"));
  // The receipt date in the document was not cleared, only the status and the protocol number;
  // even so it must not be printed.
  EXPECT_FALSE(Contem(t, "25/09/2018 16:21:05"));
  // A rejected answer shows its reason.
  nfe.procNFe.cStat = 539;
  nfe.procNFe.xMotivo = "Rejeicao: Duplicidade de NF-e";
  EXPECT_TRUE(Contem(balcora_test::TextoPdf(PDF(nfe)), "Rejeicao: Duplicidade de NF-e"));
  // FS-DA contingency: the document data in place of the protocol, with
  // their own barcode.
  nfe.Ide.tpEmis = TBalcTipoEmissao::teFSDA;
  nfe.procNFe.cStat = 100;
  const std::string pdf = PDF(nfe, "danfe_fsda.pdf");
  t = balcora_test::TextoPdf(pdf);
  EXPECT_TRUE(Contem(t, "DADOS DA NF-E"));
  EXPECT_TRUE(Contem(t, "DANFE em Contingência - Impresso em decorrência de problemas técnicos"));
  const auto codigos = balcora_test::CodigosPdf(pdf);
  ASSERT_EQ(codigos.size(), 2u);
  // Both codes are looked up with find, so the test does not depend on the order in which they are
  // read from the page.
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), chave), codigos.end());
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), docs.GerarChaveContingencia(nfe)), codigos.end());
}

TEST_F(DANFeA4, DuplicatesBoxGrowsByRows) {
  TNFe& nfe = Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  // Removes the fixture's own duplicates so that the 65 made here are the whole list.
  nfe.Cobr.Dup.Clear();
  for (int i = 1; i <= 65; ++i) {
    auto& d = nfe.Cobr.Dup.New();
    d.nDup = "D" + std::to_string(i);
    // i % 12 runs from 0 to 11, so the month stays between 1 and 12: i = 11 gives December and i =
    // 12 January.
    d.dVenc = platform::EncodeDate(2024, 1 + i % 12, 10);
    d.vDup = teste::V("10");
  }
  const std::string t = balcora_test::TextoPdf(PDF(nfe, "danfe_duplicatas.pdf"));
  // The box grows up to 60 entries and the rest is not printed: D60 is there and D61 to D65 are
  // dropped.
  EXPECT_TRUE(Contem(t, "D60"));
  EXPECT_FALSE(Contem(t, "D61"));
}

TEST_F(DANFeA4, StubLogoAndWatermarkOptions) {
  TNFe& nfe = Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  const std::string logo = std::string(BALCORA_FIXTURES_DIR) + "/print/logo.bmp";
  danfe.Logo = logo;
  danfe.MarcadAgua = logo;
  danfe.PosCanhotoLayout = TPosReciboLayout::prlBarra;
  std::string pdf = PDF(nfe, "danfe_canhoto_barra.pdf");
  const std::string imagens = balcora_test::Executar("pdfimages -list " + balcora_test::Aspas(pdf));
  // pdfimages -list prints two heading lines before its entries, so four line ends mean at least
  // two images, enough for the logo and the watermark.
  EXPECT_GE(std::count(imagens.begin(), imagens.end(), '\n'), 4) << imagens;
  // The stub's own barcode, in its corner of the page.
  EXPECT_EQ(balcora_test::CodigosPdf(pdf, 1, {110, 4, 95, 20}),
            std::vector<std::string>{NumerosDaChave(nfe.infNFe.ID)});

  danfe.PosCanhotoLayout = TPosReciboLayout::prlPadrao;
  danfe.PosCanhoto = TPosRecibo::prRodape;
  std::string t = balcora_test::TextoPdf(PDF(nfe, "danfe_canhoto_rodape.pdf"));
  // With the stub at the foot, its text comes after the additional data in the extracted text.
  EXPECT_GT(t.find("RECEBEMOS DE"), t.find("DADOS ADICIONAIS"));

  danfe.SetTipoDANFE(TBalcTipoImpressao::tiPaisagem);
  danfe.ImprimeDescPorPercentual = true;
  danfe.ImprimeTotalLiquido = true;
  t = balcora_test::TextoPdf(PDF(nfe, "danfe_paisagem_rodape.pdf"));
  // The net total does not go together with the discount as a percentage: after the print the
  // renderer's own setting is off, though it was switched on just before.
  EXPECT_FALSE(danfe.ImprimeTotalLiquido);
  EXPECT_TRUE(Contem(t, "PERC.(%)"));
}

TEST_F(DANFeA4, TextNeverLeavesItsBox) {
  TNFe& nfe = Carregar("print/nfe_muitos_itens.xml");
  std::vector<TRLTextoDesenhado> rastro;
  // While Rastro is set, the engine records the drawn texts with their widths and the widths of
  // their boxes; both orientations go into one list.
  motor->Rastro = &rastro;
  PDF(nfe);
  danfe.SetTipoDANFE(TBalcTipoImpressao::tiPaisagem);
  PDF(nfe);
  // The list is local and the engine lives on until the fixture is destroyed, so the pointer must
  // be taken back before the test ends.
  motor->Rastro = nullptr;
  // Without this an empty trace would let the loop below pass without checking anything.
  ASSERT_GT(rastro.size(), 1000u);
  // The small margin absorbs floating-point rounding when a text fills its box exactly.
  for (const auto& d : rastro) EXPECT_LE(d.LarguraTexto, d.LarguraCaixa + 1e-6) << d.Texto;
}

}  // namespace
}  // namespace fiscal
