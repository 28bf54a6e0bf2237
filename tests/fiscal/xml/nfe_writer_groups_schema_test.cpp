// The fuller forms of the tax, reform, totals, transport, billing and payment
// groups, written inside whole documents and checked against the published
// schemas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fiscal/xml/nfe_xml_writer.h"
#include "tests/fiscal/xml/nfe_fixtures.h"
#include "tests/fiscal/xml/xml_probe.h"

namespace fiscal {
namespace {

using fixtures::Val;

// Each entry gets its own line, and an empty list gives an empty string, so a failure message with
// no alerts shows nothing under "alerts:".
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Writes the whole document and validates it against the schema xsd names. Only schema errors fail
// the test: alerts and the full XML are streamed into the message, so a document that raises
// alerts but validates still passes.
void ExpectValid(TNFe& nfe, const std::string& xsd) {
  TNFeXmlWriter w(nfe);
  w.GerarXml();
  const std::string xml = w.Document().Xml();
  const std::vector<std::string> errors = testing::SchemaErrors(xml, xsd);
  EXPECT_TRUE(errors.empty()) << Joined(errors) << "alerts:\n"
                              << Joined(w.ListaDeAlertas) << xml;
}

// Relies on the fixture having at least two items, one volume and one payment, since those are
// edited in place, while the trailer and the extra seal are added with New.
TEST(NFeWriterGroupsSchema, SubstitutionImportTransportAndPayment) {
  TNFe nfe;
  fixtures::NFeRegimeNormal(nfe);
  TImposto& a = nfe.Det.Items(0).Imposto;
  // PISST is given as base and rate (1.65% of 100 = 1.65) and COFINSST as quantity times unit
  // value (10 x 0.5 = 5), so one document covers both ways of stating the tax.
  a.PISST.vBc = Val(100);
  a.PISST.pPis = Val(1.65);
  a.PISST.vPIS = Val(1.65);
  a.PISST.indSomaPISST = TIndSomaPISST::ispPISSTNaoCompoe;
  a.COFINSST.qBCProd = Val(10);
  a.COFINSST.vAliqProd = Val(0.5);
  a.COFINSST.vCOFINS = Val(5);
  a.COFINSST.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
  a.II.vBc = Val(100);
  a.II.vII = Val(10);
  TImposto& b = nfe.Det.Items(1).Imposto;
  b.IPI.CST = TdocCstIpi::ipi99;
  b.IPI.CNPJProd = "11444777000161";
  // IPI by unit instead of by rate: 2 x 1.50 = 3.
  b.IPI.qUnid = Val(2);
  b.IPI.vUnid = Val(1.5);
  b.IPI.vIPI = Val(3);

  nfe.Total.retTrib.vRetPIS = Val(1);
  nfe.Total.retTrib.vBCIRRF = Val(100);
  nfe.Total.retTrib.vIRRF = Val(1.5);

  TTransp& t = nfe.Transp;
  t.Transporta.IE = "ISENTO";
  t.retTransp.vServ = Val(50);
  t.retTransp.vBCRet = Val(50);
  t.retTransp.pICMSRet = Val(12);
  t.retTransp.vICMSRet = Val(6);
  // The schema takes four digits here, so the document validates only if the writer drops the dot.
  t.retTransp.CFOP = "5.353";
  t.retTransp.cMunFG = 3550308;
  t.veicTransp.placa = "ABC1D23";
  t.veicTransp.UF = "SP";
  t.veicTransp.RNTC = "12345678";
  TReboqueCollectionItem& r = t.Reboque.New();
  r.placa = "XYZ9876";
  r.UF = "RS";
  t.Vol.Items(0).Lacres.New().nLacre = "L0002";

  TpagCollectionItem& p = nfe.pag.Items(0);
  p.indPag = TdocIndicadorPagamento::ipPrazo;
  p.xPag = "Cartao";
  p.CNPJPag = "11444777000161";
  p.UFPag = "SP";
  p.CNPJ = "11444777000161";
  p.cAut = "123456";
  p.CNPJReceb = "11444777000161";
  p.idTermPag = "POS01";
  nfe.pag.vTroco = Val(0.6);

  ExpectValid(nfe, testing::kSchemaPL009);
}

// Needs a fixture with at least four items, because items 0, 2 and 3 are edited by index.
TEST(NFeWriterGroupsSchema, ReformCreditsSinglePhaseAndTotals) {
  TNFe nfe;
  fixtures::NFeIbsCbsCompraGovernamental(nfe);
  TIBSCBS& first = nfe.Det.Items(0).Imposto.IBSCBS;
  first.gIBSCBS.gIBSUF.gDif.pDif = 10;
  first.gIBSCBS.gIBSUF.gDif.vDif = 0.01;
  first.gIBSCBS.gCBS.gDevTrib.vDevTrib = 0.05;
  first.gIBSCBS.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
  first.gIBSCBS.gTribRegular.cClassTribReg = "000001";
  first.gIBSCBS.gTribRegular.pAliqEfetRegIBSUF = 0.1;
  first.gIBSCBS.gTribRegular.vTribRegIBSUF = 0.1;
  first.gIBSCBS.gTribRegular.pAliqEfetRegCBS = 0.9;
  first.gIBSCBS.gTribRegular.vTribRegCBS = 0.9;
  first.gEstornoCred.vIBSEstCred = 1;
  first.gEstornoCred.vCBSEstCred = 2;
  // On a base of 100, 1% gives the IBS credit of 1 and 2% the CBS credit of 2. IBS fills vCredPres
  // and CBS fills vCredPresCondSus, so both kinds of value are written.
  first.gCredPresOper.vBCCredPres = 100;
  first.gCredPresOper.cCredPres = TcCredPres::cp01;
  first.gCredPresOper.gIBSCredPres.pCredPres = 1;
  first.gCredPresOper.gIBSCredPres.vCredPres = 1;
  first.gCredPresOper.gCBSCredPres.pCredPres = 2;
  first.gCredPresOper.gCBSCredPres.vCredPresCondSus = 2;

  TgIBSCBSMono& mono = nfe.Det.Items(2).Imposto.IBSCBS.gIBSCBSMono;
  mono.gMonoReten.adRemIBSReten = 0.1;
  mono.gMonoReten.vIBSMonoReten = 1;
  mono.gMonoRet.qBCMonoRet = 5;
  mono.gMonoRet.vCBSMonoRet = 1;
  mono.gMonoDif.pDifIBS = 50;
  mono.gMonoDif.vIBSMonoDif = 0.5;

  TIBSCBS& last = nfe.Det.Items(3).Imposto.IBSCBS;
  last.gCredPresIBSZFM.competApur = platform::EncodeDate(2026, 3, 1);
  last.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensConsumoFinal;
  last.gCredPresIBSZFM.vCredPresIBSZFM = 3;
  nfe.Det.Items(3).DFeReferenciado.chaveAcesso = "43180906929383000163550010000000261000010301";
  nfe.Det.Items(3).DFeReferenciado.nItem = 1;

  // The totals are typed in and repeat item values such as vDif 0.01 and vDevTrib 0.05. Schema
  // validation does not add up items, so a wrong sum would not fail here.
  TIBSCBSTot& tot = nfe.Total.IBSCBSTot;
  tot.gIBS.gIBSUFTot.vDif = 0.01;
  tot.gIBS.vCredPres = 1;
  tot.gCBS.vDevTrib = 0.05;
  tot.gCBS.vCredPresCondSus = 2;
  tot.gMono.vIBSMono = 1;
  tot.gMono.vCBSMono = 2;
  tot.gMono.vIBSMonoReten = 1;
  tot.gMono.vCBSMonoRet = 1;
  tot.gEstornoCred.vIBSEstCred = 1;
  tot.gEstornoCred.vCBSEstCred = 2;

  nfe.Ide.gPagAntecipado.New().refNFe = "43180906929383000163550010000000261000010301";

  ExpectValid(nfe, testing::kSchemaPL010);
}

}  // namespace
}  // namespace fiscal
