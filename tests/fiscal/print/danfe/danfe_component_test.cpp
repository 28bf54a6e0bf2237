// The DANFE renderer: the form its settings choose, PDF names of one and of
// several documents, streams, the simplified and label forms, and errors.
#include <sstream>

#include "fiscal/print/base/nfe_exception.h"
#include "tests/fiscal/print/danfe/danfe_fixture.h"

namespace fiscal {
namespace {

using teste::kChaveMuitosItens;

class DANFeComponente : public teste::DANFeFixture {};

// Gives the exception's message, or "no error" when nothing was thrown, so one comparison covers
// both outcomes.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

TEST_F(DANFeComponente, SeveralDocumentsGiveSeveralFilesOrOneNamedFile) {
  Carregar("print/nfe_muitos_itens.xml");
  Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  Carregar("nfe/golden/nfe55.signed.xml");  // the same key as the second
  docs.ImprimirPDF();
  const std::string primeiro = dir.string() + "/" + kChaveMuitosItens + "-nfe.pdf";
  const std::string segundo = dir.string() + "/43180906929383000163550010000000261000010301-nfe.pdf";
  // Documents that come to the same file are all kept in it.
  EXPECT_EQ(danfe.ArquivoPDF(), primeiro + "\r\n" + segundo);
  EXPECT_EQ(balcora_test::CampoPdfInfo(segundo, "Pages"), "2");
  EXPECT_EQ(danfe.IndexImpressaoIndividual, 0);

  danfe.SetNomeDocumento("lote");
  docs.ImprimirPDF();
  const std::string lote = dir.string() + "/lote.pdf";
  EXPECT_EQ(danfe.ArquivoPDF(), lote);
  // Three pages of the long invoice plus one for each of the other two documents make five, so
  // page 4 is the first page of the second document.
  EXPECT_EQ(balcora_test::CampoPdfInfo(lote, "Pages"), "5");
  // Page numbers restart for each document.
  EXPECT_NE(balcora_test::TextoPdf(lote, 4).find("fl. 1/1"), std::string::npos);

  // One document's PDF through the list.
  danfe.SetNomeDocumento("/" + dir.string() + "/sub/um.pdf");
  // The index counts from 0, so this is the second document; its single page tells it apart from
  // the first, which has three.
  docs.ImprimirPDF(1);
  EXPECT_EQ(danfe.ArquivoPDF(), "/" + dir.string() + "/sub/um.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(danfe.ArquivoPDF(), "Pages"), "1");
}

TEST_F(DANFeComponente, StreamHoldsTheLastDocument) {
  Carregar("print/nfe_muitos_itens.xml");
  Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  std::stringstream pdf;
  // A null document means the whole list. Each document replaces the one before it in the stream,
  // so the title found below is that of the last one loaded.
  danfe.ImprimirDANFEPDF(&pdf, nullptr);
  const std::string arquivo = (dir / "stream.pdf").string();
  // The temporary file object is destroyed at the end of this statement, which flushes and closes
  // the file before it is read on the next line.
  std::ofstream(arquivo, std::ios::binary) << pdf.str();
  EXPECT_EQ(balcora_test::CampoPdfInfo(arquivo, "Title"), "DANFE - Nota fiscal nº 000.000.026");
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFEPDF(nullptr, nullptr); }), "AStream precisa estar definido");
}

// The print type and the label flag choose the form together: simplified with label, simplified
// alone, then portrait with label. The document stays the same throughout.
TEST_F(DANFeComponente, FormChoiceAndPlainNumber) {
  TNFe& nfe = Carregar("print/nfe_muitos_itens.xml");
  // Turns off the grouping of the number: the title shows 4567 in place of 000.004.567.
  danfe.FormatarNumeroDocumento = false;
  danfe.SetTipoDANFE(TBalcTipoImpressao::tiSimplificado);
  danfe.Etiqueta = true;
  std::string pdf = PDF(nfe, "danfe_simplificado_etiqueta.pdf");
  EXPECT_EQ(balcora_test::CampoPdfInfo(pdf, "Title"), "DANFE - Nota fiscal nº 4567");
  std::string t = balcora_test::TextoPdf(pdf);
  EXPECT_NE(t.find("DANFE Simplificado - Etiqueta"), std::string::npos);
  EXPECT_NE(t.find("VALOR TOTAL DA NOTA FISCAL:"), std::string::npos);
  EXPECT_EQ(t.find("PARAFUSO"), std::string::npos);

  danfe.Etiqueta = false;
  pdf = PDF(nfe, "danfe_simplificado.pdf");
  EXPECT_NEAR(balcora_test::TamanhoPaginaMM(pdf).first, 90, 0.5);
  t = balcora_test::TextoPdf(pdf);
  // The tax line can be checked by hand: 12.810,50 of the invoice total 42.757,60 is 29,96%.
  for (const char* s : {"DANFE Simplificado da NF-e", "Protocolo de Autorização", "Número: 4567 - Série: 001",
                        "CPF/CNPJ: 11.444.777/0001-61", "DUPLICATAS", "Qtde Total de Itens",
                        "Valor aprox. dos tributos: 12.810,50(29,96%)(Fonte: IBPT)"})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  EXPECT_EQ(balcora_test::CodigosPdf(pdf), std::vector<std::string>{kChaveMuitosItens});

  danfe.SetTipoDANFE(TBalcTipoImpressao::tiRetrato);
  danfe.Etiqueta = true;
  pdf = PDF(nfe, "danfe_etiqueta.pdf");
  const auto [largura, altura] = balcora_test::TamanhoPaginaMM(pdf);
  EXPECT_NEAR(largura, 110, 0.5);
  EXPECT_NEAR(altura, 160, 0.5);
  t = balcora_test::TextoPdf(pdf, 1);
  for (const char* s : {"DANFE Etiqueta", "Chave de Acesso para Consulta", "Destinatário", "Dados Adicionais",
                        "Informações Adicionais:"})
    EXPECT_NE(t.find(s), std::string::npos) << s;
  EXPECT_EQ(balcora_test::CodigosPdf(pdf), std::vector<std::string>{kChaveMuitosItens});
  // Later pages carry neither the issuer nor the key.
  EXPECT_EQ(balcora_test::TextoPdf(pdf, 2).find("Chave de Acesso para Consulta"), std::string::npos);
}

TEST_F(DANFeComponente, Errors) {
  TNFe& nfe = Carregar("nfe/sped-nfe__nfe_layout4_com_prot.xml");
  danfe.SetNomeDocumento("/proc/balcora/danfe.pdf");
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFEPDF(&nfe); }),
            "Erro ao gerar PDF. Diretório: /proc/balcora não pode ser criado");
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirEVENTO(); }), "Arquivo de Evento não informado!");
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirINUTILIZACAOPDF(); }), "Objeto de inutilização não atribuído.");
  // Detaches the document list, which also takes the events away; from here on the renderer works
  // without a component.
  danfe.SetBalcNFe(nullptr);
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirEVENTOPDF(); }), "Componente BalcNFe não atribuído");
  // Printing without printer or preview is refused clearly.
  danfe.Impressora = "balcora-impressora-inexistente";
  // A document passed in directly needs no component: the call gets as far as the printer lookup.
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFE(&nfe); }), "Impressora não encontrada");
  EXPECT_FALSE(danfe.Cancelada);
  EXPECT_EQ(Mensagem([&] { danfe.ImprimirDANFECancelado(&nfe); }), "Impressora não encontrada");
  // The flag has to be off even though the print ended in an exception, or later prints of this
  // renderer would come out as cancelled.
  EXPECT_FALSE(danfe.Cancelada);
  // With no document and an empty list there is nothing to print.
  danfe.ImprimirDANFE();
}

}  // namespace
}  // namespace fiscal
