// The DANFE base: link to the fiscal component, print operations a
// renderer does not support, and the item and document text rules.
#include <gtest/gtest.h>

#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/nfe_documents.h"
#include "fiscal/print/base/nfe_exception.h"
#include "tests/fiscal/print/base/print_model_fixtures.h"

namespace fiscal {
namespace {

using teste::NovoItem;
using teste::V;

// A component of a different type, used to provoke the refusal in SetBalcNFe.
class OutroComponente : public TBalcDFeComponente {};

// A renderer that counts its prints and can fail.
class RenderizadorTeste : public TBalcDFeDANFeReport {
 public:
  // This name ends up in the message of operations the renderer does not support.
  std::string NomeClasse() const override { return "RenderizadorTeste"; }
  // Cancelada is true only while a cancelled print is running, so it has to be read in here. The
  // count comes before the throw, so a failing print is counted too.
  void ImprimirDANFE(TNFe*) override {
    canceladas += Cancelada ? 1 : 0;
    if (falhar) throw EBalcNFeException("falhou");
  }
  int canceladas = 0;
  bool falhar = false;
};

// The component and its renderer point at each other, and each change must update both sides. A
// refused component throws before anything changes, so the earlier link survives.
TEST(DANFeLink, LinksBothWaysAndRefusesOtherComponents) {
  TBalcNFeDocumentos nfe, outra;
  TBalcDFeDANFeReport a, b;
  a.SetBalcNFe(&nfe);
  EXPECT_EQ(nfe.DANFE(), &a);
  EXPECT_EQ(a.BalcNFe(), &nfe);
  OutroComponente cte;
  try {
    a.SetBalcNFe(&cte);
    FAIL();
  } catch (const EBalcNFeException& e) {
    EXPECT_STREQ(e.what(), "BalcDANFE.NFE deve ser do tipo TBalcNFe");
  }
  EXPECT_EQ(a.BalcNFe(), &nfe);
  b.SetBalcNFe(&nfe);  // the component takes the new renderer
  EXPECT_EQ(nfe.DANFE(), &b);
  EXPECT_EQ(a.BalcNFe(), nullptr);
  // Moving a renderer to another component also clears the pointer in the component it leaves.
  b.SetBalcNFe(&outra);
  EXPECT_EQ(nfe.DANFE(), nullptr);
  EXPECT_EQ(outra.DANFE(), &b);
  outra.SetDANFE(nullptr);
  EXPECT_EQ(b.BalcNFe(), nullptr);
  {
    // The renderer dies at the end of this block while the component lives on. Its destruction
    // must clear the link, or the component would keep a dangling pointer.
    TBalcDFeDANFeReport temporario;
    nfe.SetDANFE(&temporario);
    EXPECT_EQ(temporario.BalcNFe(), &nfe);
  }
  EXPECT_EQ(nfe.DANFE(), nullptr);
}

// Printing without a renderer throws instead of doing nothing. The message depends on the call:
// with ModeloDF 65 in both cases, Imprimir names the DANFE and ImprimirPDF the DANFCe.
TEST(DANFeLink, DocumentListNeedsARenderer) {
  TBalcNFeDocumentos nfe;
  nfe.ModeloDF = 65;
  nfe.NotasFiscais.New();
  try {
    nfe.Imprimir();
    FAIL();
  } catch (const EBalcNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente DANFE não associado.");
  }
  try {
    nfe.ImprimirPDF(0);
    FAIL();
  } catch (const EBalcNFeException& e) {
    EXPECT_STREQ(e.what(), "Componente DANFCe não associado.");
  }
}

// The message joins the name of the operation with NomeClasse(), so it tells which renderer lacks
// it. The null argument does not matter because the call throws in any case.
TEST(DANFeReport, UnsupportedOperationsNameThemselvesAndTheRenderer) {
  RenderizadorTeste r;
  try {
    r.ImprimirEVENTOPDF(nullptr);
    FAIL();
  } catch (const EBalcNFeException& e) {
    EXPECT_STREQ(e.what(), "ImprimirEVENTOPDF não implementado em: RenderizadorTeste");
  }
  EXPECT_THROW(r.ImprimirINUTILIZACAO(nullptr), EBalcNFeException);
}

TEST(DANFeReport, CancelledPrintClearsTheMarkAlsoOnFailure) {
  RenderizadorTeste r;
  r.ImprimirDANFECancelado(nullptr);
  EXPECT_EQ(r.canceladas, 1);
  EXPECT_FALSE(r.Cancelada);
  // The mark must be cleared when the exception passes through as well; otherwise the next
  // ordinary print would come out as cancelled.
  r.falhar = true;
  EXPECT_THROW(r.ImprimirDANFECancelado(nullptr), EBalcNFeException);
  EXPECT_FALSE(r.Cancelada);
}

// The bar code replaces the item code only when the option is on and the code is not "SEM GTIN". A
// blank trade name falls back to the legal name. A second quantity goes on its own line, unless it
// is zero.
TEST(DANFeRules, ItemCodeNameUnitsAndQuantities) {
  TBalcDFeDANFeReport r;
  EXPECT_EQ(r.ManterCodigo("7891000315507", " 12 "), "12");
  r.ImprimeCodigoEan = true;
  EXPECT_EQ(r.ManterCodigo("SEM GTIN", "12"), "12");
  EXPECT_EQ(r.ManterCodigo(" 7891000315507 ", "12"), "7891000315507");
  EXPECT_EQ(r.ManterNomeImpresso("Nome", "Fantasia"), "Nome");
  r.ImprimeNomeFantasia = true;
  EXPECT_EQ(r.ManterNomeImpresso("Nome", "Fantasia"), "Fantasia");
  EXPECT_EQ(r.ManterNomeImpresso("Nome", ""), "Nome");
  EXPECT_EQ(r.ManterUnidades(" UN ", " CX "), "UN\r\nCX");
  EXPECT_EQ(r.ManterQuantidades(2, 0), "2,00");
  EXPECT_EQ(r.ManterQuantidades(2, 24), "2,00\r\n24,00");
  EXPECT_EQ(r.ManterValoresUnitarios(8.99, 0.75), "8,99\r\n0,75");
  EXPECT_EQ(r.ManterVprod(10, 1.5), "10,00");
  r.ImprimeTotalLiquido = true;
  // The net total subtracts the discount given as second argument: 10 - 1.5 = 8,50.
  EXPECT_EQ(r.ManterVprod(10, 1.5), "8,50");
  EXPECT_EQ(r.ManterdvTotTrib(3.5), "0,00");
  r.ExibeTotalTributosItem = true;
  EXPECT_EQ(r.ManterdvTotTrib(3.5), "3,50");
}

// Simples Nacional and MEI print the CSOSN and the normal regime prints the CST. cst61 is the
// exception: it is printed even under Simples Nacional.
TEST(DANFeRules, CstBySimplifiedRegime) {
  TBalcDFeDANFeReport r;
  EXPECT_EQ(r.ManterCst(TdocCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst61), "61");
  EXPECT_EQ(r.ManterCst(TdocCRT::crtSimplesNacional, TCSOSNIcms::csosn102, TCSTIcms::cst00), "102");
  EXPECT_EQ(r.ManterCst(TdocCRT::crtMEI, TCSOSNIcms::csosn500, TCSTIcms::cst00), "500");
  EXPECT_EQ(r.ManterCst(TdocCRT::crtRegimeNormal, TCSOSNIcms::csosn102, TCSTIcms::cst60), "60");
}

// The label follows the number of digits, not the length of the text, since a punctuated CPF has
// 14 characters, just like a bare CNPJ. Text without digits takes the CPF label and is printed as
// it is.
TEST(DANFeRules, TaxNumbersAreLabelledByTheirFigures) {
  TBalcDFeDANFeReport r;
  EXPECT_EQ(r.TrataDocumento(""), "");
  EXPECT_EQ(r.TrataDocumento("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(r.TrataDocumento("12345678909"), " CPF: 123.456.789-09");
  // A CNPJ written with punctuation is still a CNPJ (and a punctuated CPF
  // of 14 characters still a CPF).
  EXPECT_EQ(r.TrataDocumento("11.222.333/0001-81"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(r.TrataDocumento("123.456.789-09"), " CPF: 123.456.789-09");
  EXPECT_EQ(r.TrataDocumento("ABC"), " CPF: ABC");
}

// The text is trimmed and each "|" becomes the detail separator, which also stands in front of the
// first part. An item index past the end gives an empty text instead of an error.
TEST(DANFeRules, ItemAdditionalTextOrderAndSeparators) {
  TNFe nfe;
  auto& det = NovoItem(nfe, "CAFE", "10.00");
  det.infAdProd = " lote 7|safra 2024 ";
  det.Prod.xPed = "77";
  TBalcDFeDANFeReport r;
  EXPECT_EQ(r.ManterinfAdProd(nfe, 0), "\r\nlote 7\r\nsafra 2024");
  EXPECT_EQ(r.ManterinfAdProd(nfe, 5), "");
  EXPECT_EQ(r.ManterXPedNItemPed(nfe, 0), "");
  r.ImprimeXPedNItemPed = true;
  r.QuebraLinhaEmDetalhamentos = false;
  // The order number was set from the start but prints only with ImprimeXPedNItemPed on. The item
  // label stays even though no item number was given.
  EXPECT_EQ(r.ManterXPedNItemPed(nfe, 0), " - N.Pedido = 77  N.Item = ");
  EXPECT_EQ(r.ManterXProd(nfe, 0), "CAFE - lote 7 - safra 2024 - N.Pedido = 77  N.Item = ");
  EXPECT_EQ(r.ManterXProd(nfe, 1), "");
  // When the additional information is shown separately, it must not appear in the item text as
  // well, so this builder returns nothing.
  r.ExibeInforAdicProduto = TinfAdcProd::infSeparadamente;
  EXPECT_EQ(r.ManterinfAdProd(nfe, 0), "");
}

TEST(DANFeRules, FreeTextsOfTheDocument) {
  TNFe nfe;
  TBalcDFeDANFeReport r;
  auto& a = nfe.InfAdic.obsCont.New();
  a.xCampo = "A";
  a.xTexto = "1";
  auto& b = nfe.InfAdic.obsCont.New();
  b.xCampo = "B";
  b.xTexto = "2";
  // Notes are joined by "|" and the block closes with "| ", so that the text placed after it
  // starts on a new line.
  EXPECT_EQ(r.ManterInfContr(nfe), "A: 1|B: 2| ");
  r.ImprimeInfContr = false;
  EXPECT_EQ(r.ManterInfContr(nfe), "");
  auto& p1 = nfe.InfAdic.procRef.New();
  p1.nProc = "123";
  p1.indProc = TdocIndicadorProcesso::ipSEFAZ;
  auto& p2 = nfe.InfAdic.procRef.New();
  p2.nProc = "456";
  p2.indProc = TdocIndicadorProcesso::ipJusticaFederal;
  const std::string procs = r.ManterProcreferenciado(nfe);
  EXPECT_EQ(procs.rfind("PROCESSO OU ATO CONCESSÓRIO Nº: 123 - ORIGEM: ", 0), 0u);
  EXPECT_NE(procs.find("|PROCESSO OU ATO CONCESSÓRIO Nº: 456 - ORIGEM: "), std::string::npos);
  EXPECT_EQ(procs.substr(procs.size() - 2), "| ");
  nfe.InfAdic.infAdFisco = "Fisco\r\n";
  // A closing CR LF becomes one "|", and a text that already ends in the mark does not get a
  // second one.
  EXPECT_EQ(r.ManterInfAdFisco(nfe), "Fisco|");
  nfe.InfAdic.infAdFisco = "Fisco|";
  EXPECT_EQ(r.ManterInfAdFisco(nfe), "Fisco|");
  TNFe so_fisco;
  so_fisco.InfAdic.infAdFisco = "Fisco";
  EXPECT_EQ(r.ManterInfAdFisco(so_fisco), "Fisco");
}

// An index outside the item list counts as 0 in both item calculations.
TEST(DANFeRules, ItemValues) {
  TNFe nfe;
  auto& det = NovoItem(nfe, "X", "100.00");
  det.Prod.vDesc = V("10");
  det.Prod.vOutro = V("3");
  det.Prod.vFrete = V("5");
  det.Prod.vSeg = V("2");
  det.Imposto.ICMS.vICMSDeson = V("4");
  nfe.Total.ICMSTot.vDesc = V("10");
  nfe.Total.ICMSTot.vICMSDeson = V("4");
  TBalcDFeDANFeReport r;
  EXPECT_DOUBLE_EQ(r.CalcularValorDescontoItem(nfe, 0), 10);
  EXPECT_DOUBLE_EQ(r.CalcularValorDescontoItem(nfe, 3), 0);
  EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(nfe, 0, {TValorLiquido::TVLFrete}), 107);
  EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(nfe, 0), 100);
  EXPECT_DOUBLE_EQ(r.CalcularValorLiquidoItem(nfe, 2), 0);
  // With this option the relieved ICMS is added to the discount, 10 + 4 = 14. The item takes both
  // amounts from its own fields and the total takes them from the document totals, so the test
  // fills both places.
  r.ExibeICMSDesoneradoComoDesconto = true;
  EXPECT_DOUBLE_EQ(r.CalcularValorDescontoItem(nfe, 0), 14);
  EXPECT_DOUBLE_EQ(r.CalcularValorDescontoTotal(nfe), 14);
}

// Without a component the mark is "|"; once linked, the component's Quebra is used. The separator
// between details does not depend on it and stays CR LF until its own option is turned off.
TEST(DANFeRules, LineBreakMarkComesFromTheComponent) {
  TBalcDFeDANFeReport r;
  EXPECT_EQ(r.CaractereQuebraDeLinha(), "|");
  TBalcNFeDocumentos nfe;
  nfe.Quebra = ";";
  r.SetBalcNFe(&nfe);
  EXPECT_EQ(r.CaractereQuebraDeLinha(), ";");
  EXPECT_EQ(r.SeparadorDetalhamentos(), "\r\n");
  r.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(r.SeparadorDetalhamentos(), " - ");
}

}  // namespace
}  // namespace fiscal
