// The totals group of the NF-e writer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/currency.h"
#include "platform/date_time.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using platform::Currency;

// Shorthand that lets the tables below write amounts as text. Model fields that take plain
// doubles, such as vNFTot or vBCIBSCBS, are assigned without it.
Currency C(const char* text) { return Currency::parse(text); }

using test_support::Alert;

// A model and the writer bound to it. Members are constructed in declaration order, so nfe has to
// stay above w, whose initializer uses it. Tests fill nfe after w exists and still see their
// values in the output, because the writer reads the model when a Gerar method runs.
struct Doc {
  TNFe nfe;
  TNFeXmlWriter w{nfe};

  // The version is a parameter because the set of elements expected inside ICMSTot depends on it.
  explicit Doc(double versao) {
    nfe.infNFe.Versao = versao;
    nfe.Ide.modelo = 55;
    // One item is added so that Items(0) exists for the tests that generate the item's IBSCBS
    // group.
    nfe.Det.New();
  }
};

// Expected group for version 4.00 with nothing filled in. These elements appear even at zero,
// while others, such as vFCPUFDest, the qBCMono family and vTotTrib, are left out until they hold
// a value.
constexpr const char* kICMSTot400 =
    "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
    "<vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
    "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
    "<vOutro>0.00</vOutro><vNF>0.00</vNF></ICMSTot>";

// Differs from 4.00 by the absence of vFCP, vFCPST, vFCPSTRet and vIPIDevol.
constexpr const char* kICMSTot310 =
    "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
    "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
    "<vOutro>0.00</vOutro><vNF>0.00</vNF></ICMSTot>";

// Differs from 3.10 only by the absence of vICMSDeson.
constexpr const char* kICMSTot300 =
    "<ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>0.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
    "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
    "<vOutro>0.00</vOutro><vNF>0.00</vNF></ICMSTot>";

// One row of the table. The alerts are compared as a whole vector, so an empty list asserts that
// the writer raised none, and the order counts when there are several.
struct Case {
  const char* name;
  double versao;
  std::function<void(Doc&)> setup;
  std::string xml;  // inside total
  std::vector<std::string> alerts;
};

// Calls GerarTotal without generating any item first, so the writer has seen no IBSCBS group in
// any of these rows.
TEST(NFeWriterTotals, Table) {
  const std::vector<Case> cases = {
      {"4.00 without ISSQN data", 4.00, [](Doc&) {}, kICMSTot400, {}},
      {"3.10", 3.10, [](Doc&) {}, kICMSTot310, {}},
      {"3.00", 3.00, [](Doc&) {}, kICMSTot300, {}},
      {"every ICMS total", 4.00,
       [](Doc& d) {
         // Each field gets a different number, so two swapped fields or a wrong element order
         // would change the expected text.
         auto& t = d.nfe.Total.ICMSTot;
         t.vBC = C("1");
         t.vICMS = C("2");
         t.vICMSDeson = C("3");
         t.vFCPUFDest = C("4");
         t.vICMSUFDest = C("5");
         t.vICMSUFRemet = C("6");
         t.vFCP = C("7");
         t.vBCST = C("8");
         t.vST = C("9");
         t.vFCPST = C("10");
         t.vFCPSTRet = C("11");
         // Four decimals go in and two come out: 12.3456 is written as 12.35, which shows rounding
         // rather than truncation.
         t.qBCMono = C("12.3456");
         t.vICMSMono = C("13");
         t.qBCMonoReten = C("14");
         t.vICMSMonoReten = C("15");
         t.qBCMonoRet = C("16");
         t.vICMSMonoRet = C("17");
         t.vProd = C("18");
         t.vFrete = C("19");
         t.vSeg = C("20");
         t.vDesc = C("21");
         t.vII = C("22");
         t.vIPI = C("23");
         t.vIPIDevol = C("24");
         t.vPIS = C("25");
         t.vCOFINS = C("26");
         t.vOutro = C("27");
         t.vNF = C("28");
         t.vTotTrib = C("29.5");
       },
       "<ICMSTot><vBC>1.00</vBC><vICMS>2.00</vICMS><vICMSDeson>3.00</vICMSDeson>"
       "<vFCPUFDest>4.00</vFCPUFDest><vICMSUFDest>5.00</vICMSUFDest>"
       "<vICMSUFRemet>6.00</vICMSUFRemet><vFCP>7.00</vFCP><vBCST>8.00</vBCST><vST>9.00</vST>"
       "<vFCPST>10.00</vFCPST><vFCPSTRet>11.00</vFCPSTRet><qBCMono>12.35</qBCMono>"
       "<vICMSMono>13.00</vICMSMono><qBCMonoReten>14.00</qBCMonoReten>"
       "<vICMSMonoReten>15.00</vICMSMonoReten><qBCMonoRet>16.00</qBCMonoRet>"
       "<vICMSMonoRet>17.00</vICMSMonoRet><vProd>18.00</vProd><vFrete>19.00</vFrete>"
       "<vSeg>20.00</vSeg><vDesc>21.00</vDesc><vII>22.00</vII><vIPI>23.00</vIPI>"
       "<vIPIDevol>24.00</vIPIDevol><vPIS>25.00</vPIS><vCOFINS>26.00</vCOFINS>"
       "<vOutro>27.00</vOutro><vNF>28.00</vNF><vTotTrib>29.50</vTotTrib></ICMSTot>",
       {}},
      {"ISSQN totals of 4.00", 4.00,
       [](Doc& d) {
         // vBC and the other amounts left at zero produce no element here, unlike the fixed zeros
         // of ICMSTot.
         auto& t = d.nfe.Total.ISSQNtot;
         t.vServ = C("100");
         t.vISS = C("5");
         t.dCompet = platform::EncodeDate(2024, 2, 29);
         t.vDescCond = C("1");
         // The enumerator is written as its code, 6 in the expected cRegTrib.
         t.cRegTrib = TRegTribISSQN::RTISSMEEPP;
       },
       std::string(kICMSTot400) +
           "<ISSQNtot><vServ>100.00</vServ><vISS>5.00</vISS><dCompet>2024-02-29</dCompet>"
           "<vDescCond>1.00</vDescCond><cRegTrib>6</cRegTrib></ISSQNtot>",
       {}},
      {"ISSQN totals without competence date", 4.00,
       [](Doc& d) {
         // A single nonzero amount is enough to open the group. dCompet is then mandatory in 4.00:
         // left unset, it comes out as an empty element together with an alert.
         d.nfe.Total.ISSQNtot.vBC = C("10");
         // This value stands for no regime, so cRegTrib is omitted from the output.
         d.nfe.Total.ISSQNtot.cRegTrib = TRegTribISSQN::RTISSNenhum;
       },
       std::string(kICMSTot400) + "<ISSQNtot><vBC>10.00</vBC><dCompet/></ISSQNtot>",
       {Alert("W22a", "dCompet", "Data da Prestação do Serviço", "Nenhum valor informado")}},
      {"ISSQN totals of 3.00", 3.00,
       [](Doc& d) {
         // The same unset date as in the previous row, but under 3.00 neither a dCompet element
         // nor an alert is expected.
         d.nfe.Total.ISSQNtot.vPIS = C("1");
         d.nfe.Total.ISSQNtot.vCOFINS = C("2");
       },
       std::string(kICMSTot300) + "<ISSQNtot><vPIS>1.00</vPIS><vCOFINS>2.00</vCOFINS></ISSQNtot>",
       {}},
      {"withheld taxes", 4.00,
       [](Doc& d) {
         // Only the nonzero withholdings are written.
         d.nfe.Total.retTrib.vRetCSLL = C("1");
         d.nfe.Total.retTrib.vRetPrev = C("2");
       },
       std::string(kICMSTot400) +
           "<retTrib><vRetCSLL>1.00</vRetCSLL><vRetPrev>2.00</vRetPrev></retTrib>",
       {}},
      {"selective tax total between the withheld taxes and the reform totals", 4.00,
       [](Doc& d) {
         // All three parts are filled so that the row pins their order after ICMSTot: retTrib,
         // ISTot, vNFTot.
         d.nfe.Total.retTrib.vRetPIS = C("1");
         d.nfe.Total.ISTot.vIS = 42.9;
         d.nfe.Total.vNFTot = 450.9;
       },
       std::string(kICMSTot400) +
           "<retTrib><vRetPIS>1.00</vRetPIS></retTrib><ISTot><vIS>42.90</vIS></ISTot>"
           "<vNFTot>450.90</vNFTot>",
       {}},
      {"total with the reform taxes", 4.00, [](Doc& d) { d.nfe.Total.vNFTot = 110.5; },
       std::string(kICMSTot400) + "<vNFTot>110.50</vNFTot>", {}},
      {"reform totals without any IBSCBS item", 4.00,
       [](Doc& d) {
         // Nonzero reform totals alone do not produce IBSCBSTot, since no item group was written
         // beforehand. By contrast, the row above gets vNFTot under the same conditions.
         d.nfe.Total.IBSCBSTot.vBCIBSCBS = 100;
         d.nfe.Total.IBSCBSTot.gCBS.vCBS = 0.9;
       },
       kICMSTot400, {}},
  };
  // A new Doc per row keeps alerts and writer state from leaking into the next one.
  for (const Case& c : cases) {
    Doc d(c.versao);
    c.setup(d);
    TNFeXmlWriter::TNode total = d.w.GerarTotal();
    // Stops before the null node would be dereferenced below. A failure here also ends the test,
    // so later rows do not run.
    ASSERT_TRUE(total) << c.name;
    EXPECT_EQ(total->OuterXml(), "<total>" + c.xml + "</total>") << c.name;
    EXPECT_EQ(d.w.ListaDeAlertas, c.alerts) << c.name;
  }
}

// The setup receives only the reform totals, as version and item are the same for all rows.
struct IBSCBSTotCase {
  const char* name;
  std::function<void(TIBSCBSTot&)> setup;
  std::string xml;
  std::vector<std::string> alerts;
};

// Counterpart of the rows above without an item group: once one has been generated, IBSCBSTot is
// written even with all totals at zero, holding just vBCIBSCBS.
TEST(NFeWriterTotals, IBSCBSTotAfterAnItemGroup) {
  const std::vector<IBSCBSTotCase> cases = {
      {"all sub-totals zero", [](TIBSCBSTot&) {},
       "<IBSCBSTot><vBCIBSCBS>0.00</vBCIBSCBS></IBSCBSTot>", {}},
      {"IBS by a deferral of the municipality",
       [](TIBSCBSTot& t) {
         t.vBCIBSCBS = 100;
         // The municipal part has only this deferral, yet gIBSMun is written in full, with its
         // zeros as 0.00.
         t.gIBS.gIBSMunTot.vDif = 0.02;
         t.gIBS.gIBSUFTot.vIBSUF = 0.1;
         // Zero on purpose: gIBS is still expected, so its presence cannot hinge on vIBS alone.
         t.gIBS.vIBS = 0;
         t.gIBS.vCredPresCondSus = 1;
       },
       "<IBSCBSTot><vBCIBSCBS>100.00</vBCIBSCBS><gIBS><gIBSUF><vDif>0.00</vDif>"
       "<vDevTrib>0.00</vDevTrib><vIBSUF>0.10</vIBSUF></gIBSUF><gIBSMun><vDif>0.02</vDif>"
       "<vDevTrib>0.00</vDevTrib><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.00</vIBS>"
       "<vCredPres>0.00</vCredPres><vCredPresCondSus>1.00</vCredPresCondSus></gIBS></IBSCBSTot>",
       {}},
      {"CBS, single phase and reversal",
       [](TIBSCBSTot& t) {
         // One nonzero value per sub-group is enough to bring in all of its elements; gIBS, left
         // at zero, is missing from the output.
         t.gCBS.vCBS = 0.9;
         t.gCBS.vCredPres = 0.5;
         t.gMono.vCBSMonoRet = 3;
         t.gEstornoCred.vCBSEstCred = 4;
       },
       "<IBSCBSTot><vBCIBSCBS>0.00</vBCIBSCBS><gCBS><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib>"
       "<vCBS>0.90</vCBS><vCredPres>0.50</vCredPres><vCredPresCondSus>0.00</vCredPresCondSus>"
       "</gCBS><gMono><vIBSMono>0.00</vIBSMono><vCBSMono>0.00</vCBSMono>"
       "<vIBSMonoReten>0.00</vIBSMonoReten><vCBSMonoReten>0.00</vCBSMonoReten>"
       "<vIBSMonoRet>0.00</vIBSMonoRet><vCBSMonoRet>3.00</vCBSMonoRet></gMono>"
       "<gEstornoCred><vIBSEstCred>0.00</vIBSEstCred><vCBSEstCred>4.00</vCBSEstCred>"
       "</gEstornoCred></IBSCBSTot>",
       {}},
      {"IBS reversal over its maximum",
       [](TIBSCBSTot& t) { t.gEstornoCred.vIBSEstCred = 123456.78; },
       "<IBSCBSTot><vBCIBSCBS>0.00</vBCIBSCBS><gEstornoCred><vIBSEstCred>123456.78</vIBSEstCred>"
       "<vCBSEstCred>0.00</vCBSEstCred></gEstornoCred></IBSCBSTot>",
       {Alert("#1", "vIBSEstCred", "Valor do IBS a ser estornado",
              "Tamanho maior que o máximo permitido [123456.78]")}},
  };
  // Order matters in this loop: the item group is generated first, on the same writer that later
  // builds the total, because that call is what enables IBSCBSTot.
  for (const IBSCBSTotCase& c : cases) {
    Doc d(4.00);
    auto& ibscbs = d.nfe.Det.Items(0).Imposto.IBSCBS;
    // CST and cClassTrib are enough for the item group to be written; its amounts can stay unset.
    ibscbs.CST = TCSTIBSCBS::cst000;
    ibscbs.cClassTrib = "000001";
    ASSERT_TRUE(d.w.GerarDetImpostoIBSCBS(0)) << c.name;
    // Drops whatever the item step reported, so the comparison below covers the total only. The
    // writer still knows that the group was written.
    d.w.ListaDeAlertas.clear();
    c.setup(d.nfe.Total.IBSCBSTot);
    TNFeXmlWriter::TNode total = d.w.GerarTotal();
    EXPECT_EQ(total->OuterXml(), "<total>" + std::string(kICMSTot400) + c.xml + "</total>")
        << c.name;
    EXPECT_EQ(d.w.ListaDeAlertas, c.alerts) << c.name;
  }
}

// What counts is whether the item group was actually written, not whether the model holds reform
// data or the item method was called.
TEST(NFeWriterTotals, NoReformTotalsWhenTheItemGroupIsNotWritten) {
  Doc d(4.00);
  // Reform data in the model, but no classification: no IBSCBS group.
  auto& ibscbs = d.nfe.Det.Items(0).Imposto.IBSCBS;
  ibscbs.CST = TCSTIBSCBS::cst000;
  ibscbs.gIBSCBS.vBC = 100;
  // A nonzero total, so its absence from the output cannot be explained by an empty value.
  d.nfe.Total.IBSCBSTot.vBCIBSCBS = 100;
  // Has to run before GerarTotal on the same writer, so that the total is built after an attempt
  // that returned no node.
  EXPECT_FALSE(d.w.GerarDetImpostoIBSCBS(0));
  EXPECT_EQ(d.w.GerarTotal()->OuterXml(), "<total>" + std::string(kICMSTot400) + "</total>");
}

}  // namespace
}  // namespace fiscal
