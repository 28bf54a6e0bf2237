// The event and voiding reports of the DANFE renderer.
#include "fiscal/print/base/nfe_event_files.h"
#include "tests/fiscal/print/danfe/danfe_fixture.h"

namespace fiscal {
namespace {

using teste::kChaveMuitosItens;

class RelatoriosDANFe : public teste::DANFeFixture {
 protected:
  // Adds the file's events to those docs already holds, so calling it twice gives a report on
  // both.
  void Eventos(const std::string& relativo) {
    CarregarEventosXML(docs.CriarEventoNFe(),
                       teste::LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/" + relativo));
  }
};

// Prints a correction letter while its invoice is loaded, so the report can also show the issuer,
// the recipient and the invoice total, which come from the document.
TEST_F(RelatoriosDANFe, CorrectionLetterWithItsDocument) {
  Carregar("print/nfe_muitos_itens.xml");
  Eventos("print/procEventoNFe_cce_nfe.xml");
  docs.ImprimirEventoPDF();
  const std::string pdf = danfe.ArquivoPDF();
  balcora_test::GuardarParaVer(pdf, "evento_cce.pdf");
  // The name is made of the event type 110110, the 44 digits of the key and the sequence number
  // 01.
  EXPECT_EQ(pdf, dir.string() + "/110110" + std::string(kChaveMuitosItens) + "01-procEventoNFe.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "Evento - Nota fiscal nº 000.004.567");
  EXPECT_NE(balcora_test::CampoPdfInfo(pdf, "Keywords").find("; Valor total: 42.757,60"), std::string::npos);
  const std::string t = balcora_test::TextoPdf(pdf);
  for (const char* s : {"CARTA DE CORREÇÃO ELETRÔNICA", "Não possui valor fiscal. Simples representação do evento",
                        "NOTA FISCAL ELETRÔNICA", "000.004.567", "03/24", "110110", "135 - Evento registrado",
                        "143240000777777", "16/03/2024 08:00:03", "EMITENTE", "DESTINATÁRIO / REMETENTE",
                        "CONDIÇÕES DE USO", "relacionado com:", "CORREÇÃO", "leia-se PAVILHAO 4",
                        "O volume 2 tem 3 paletes"})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  // Each numbered clause after a colon starts a line.
  EXPECT_NE(t.find("\nI - as variaveis"), std::string::npos);
  // The justification belongs to a cancellation; a correction letter shows its conditions of use
  // and the correction instead.
  EXPECT_EQ(t.find("JUSTIFICATIVA"), std::string::npos);
  EXPECT_EQ(balcora_test::CodigosPdf(pdf), std::vector<std::string>{kChaveMuitosItens});
}

TEST_F(RelatoriosDANFe, CancellationWithoutDocument) {
  Eventos("nfe/golden/procEventoNFe_canc110111.synthetic.xml");
  // The user's name is printed after the date and time of printing.
  danfe.Usuario = "MARIA";
  danfe.ImprimirEVENTOPDF();
  const std::string pdf = danfe.ArquivoPDF();
  balcora_test::GuardarParaVer(pdf, "evento_cancelamento.pdf");
  // Built like the name of the correction letter: type 110111, the key of the cancelled document
  // and sequence 01. All of it comes from the event, as no document is loaded.
  EXPECT_EQ(pdf, dir.string() + "/1101113515030082260200012455001000992346109923465601-procEventoNFe.pdf");
  const std::string t = balcora_test::TextoPdf(pdf);
  for (const char* s : {"CANCELAMENTO DE NF-E", "JUSTIFICATIVA", "Preenchimento incorreto dos dados",
                        "HOMOLOGAÇÃO - SEM VALOR FISCAL", "DATA / HORA DA IMPRESSÃO:", "- MARIA"})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  // Without a document there is no issuer block, and the two other titles belong to the correction
  // letter.
  for (const char* s : {"CONDIÇÕES DE USO", "EMITENTE", "CORREÇÃO"}) EXPECT_EQ(t.find(s), std::string::npos) << s;
}

// Two events but one document: the first event carries the key of the loaded invoice, the second a
// key that no loaded document has.
TEST_F(RelatoriosDANFe, EventsAreMatchedToTheirDocuments) {
  Carregar("print/nfe_muitos_itens.xml");
  Eventos("print/procEventoNFe_cce_nfe.xml");
  Eventos("nfe/golden/procEventoNFe_canc110111.synthetic.xml");
  // One fixed name puts both events into a single file, a page each, in the order they were
  // loaded.
  danfe.SetNomeDocumento("eventos.pdf");
  docs.ImprimirEventoPDF();
  const std::string pdf = danfe.ArquivoPDF();
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Pages"), "2");
  EXPECT_NE(balcora_test::TextoPdf(pdf, 1).find("CONSTRUTORA HORIZONTE"), std::string::npos);
  // The unmatched event must be printed without an issuer block and must not borrow the data of
  // the invoice on page 1.
  EXPECT_EQ(balcora_test::TextoPdf(pdf, 2).find("EMITENTE"), std::string::npos);
}

TEST_F(RelatoriosDANFe, Voiding) {
  CarregarInutilizacaoXML(docs.CriarInutNFe(),
                          teste::LerArquivo(std::string(BALCORA_FIXTURES_DIR) + "/print/procInutNFe_autorizada.xml"));
  // With no system name set, the footer falls back to "Desenvolvido por Projeto Balcora".
  danfe.Sistema.clear();
  danfe.ImprimirINUTILIZACAOPDF();
  std::string pdf = danfe.ArquivoPDF();
  balcora_test::GuardarParaVer(pdf, "inutilizacao.pdf");
  // The digits are those of the voiding request: state 43, year 24, the issuer's CNPJ
  // 11222333000181, model 65, series 001 and the range 000001240 to 000001250.
  EXPECT_EQ(pdf, dir.string() + "/43241122233300018165001000001240000001250-procInutNFe.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "Inutilização");
  std::string t = balcora_test::TextoPdf(pdf);
  // The line end after "Falha no sistema" is part of the check: the reason has to keep its break
  // there.
  for (const char* s : {"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", "1240 a 1250", "PRODUÇÃO",
                        "102 - Inutilizacao de numero homologado", "143240000999999 16/03/2024 09:00:00",
                        "Falha no sistema\n", "numeracao pulada", "Desenvolvido por Projeto Balcora"})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  TNFe& nfe = Carregar("print/nfe_muitos_itens.xml");
  danfe.Sistema = "Balcora";
  danfe.Usuario = "JOSE";
  // Passing a document adds its number to the title and its issuer to the page; the voiding data
  // stay those loaded above.
  danfe.ImprimirINUTILIZACAOPDF(&nfe);
  pdf = danfe.ArquivoPDF();
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "Inutilização - Nota fiscal nº 000.004.567");
  t = balcora_test::TextoPdf(pdf);
  // System and user are now both set, and the footer joins them with a dash.
  EXPECT_NE(t.find("Balcora - JOSE"), std::string::npos);
  EXPECT_NE(t.find("DISTRIBUIDORA FERRAGENS"), std::string::npos);
}

}  // namespace
}  // namespace fiscal
