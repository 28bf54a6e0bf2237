// The settings base of every report: decimal places, number formatters and
// the PDF folder and file name.
#include <gtest/gtest.h>

#include "fiscal/print/base/dfe_report.h"
#include "platform/program_folder.h"

namespace fiscal {
namespace {

// Values outside the range are clamped, not refused: 7 places become 4 for the quantity, 12 become
// 10 for the unit price, and -1 becomes 0.
TEST(CasasDecimais, PlacesAreKeptInRange) {
  TCasasDecimais c;
  c.SetqCom(7);
  EXPECT_EQ(c.qCom(), 4);
  c.SetqCom(3);
  EXPECT_EQ(c.qCom(), 3);
  c.SetvUnCom(12);
  EXPECT_EQ(c.vUnCom(), 10);
  c.SetvUnCom(9);
  EXPECT_EQ(c.vUnCom(), 9);
  c.SetAliquota(-1);
  EXPECT_EQ(c.Aliquota(), 0);
}

// A whole quantity prints without decimals or grouping unless the second argument is true, while
// 1234.5 gets both. In mask mode the mask alone decides, so "0.0" gives 1234,5. A negative number
// of copies is ignored and the earlier 3 stays.
TEST(DFeReport, QuantitiesUnitPricesAndRates) {
  TBalcDFeReport r;
  EXPECT_EQ(r.FormatarQuantidade(3, false), "3");
  EXPECT_EQ(r.FormatarQuantidade(1500, false), "1500");
  EXPECT_EQ(r.FormatarQuantidade(1234.5, false), "1.234,50");
  r.CasasDecimais.SetqCom(3);
  EXPECT_EQ(r.FormatarQuantidade(3, true), "3,000");
  r.CasasDecimais.Formato = TDetFormato::tdetMascara;
  r.CasasDecimais.MaskqCom = "0.0";
  EXPECT_EQ(r.FormatarQuantidade(1234.5, false), "1234,5");
  r.CasasDecimais.Formato = TDetFormato::tdetInteger;
  r.CasasDecimais.SetvUnCom(4);
  EXPECT_EQ(r.FormatarValorUnitario(8.99), "8,9900");
  EXPECT_EQ(r.FormatarAliquota(17), "17,00");
  r.SetNumCopias(3);
  r.SetNumCopias(-1);
  EXPECT_EQ(r.NumCopias(), 3);
}

// A path ending in a file name is split into folder and name; one without an extension is taken as
// a folder and gets its closing slash. Blank values change nothing. A bare name receives ".pdf",
// an extension already present is kept, and a name that includes a folder replaces the folder too.
TEST(DFeReport, PdfFolderAndFileName) {
  TBalcDFeReport r;
  EXPECT_EQ(r.PathPDF(), platform::IncluirBarraFinal(platform::PastaDoPrograma()) + "pdf/");
  r.SetPathPDF("/tmp/out/nota.pdf");
  EXPECT_EQ(r.PathPDF(), "/tmp/out/");
  EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
  r.SetPathPDF("  ");
  EXPECT_EQ(r.PathPDF(), "/tmp/out/");
  r.SetPathPDF("/tmp/outra");
  EXPECT_EQ(r.PathPDF(), "/tmp/outra/");
  r.SetNomeDocumento("recibo");
  EXPECT_EQ(r.NomeDocumento(), "recibo.pdf");
  r.SetNomeDocumento("/tmp/x/danfe.txt");
  EXPECT_EQ(r.NomeDocumento(), "danfe.txt");
  EXPECT_EQ(r.PathPDF(), "/tmp/x/");
  r.SetNomeDocumento("");
  EXPECT_EQ(r.NomeDocumento(), "danfe.txt");
}

}  // namespace
}  // namespace fiscal
