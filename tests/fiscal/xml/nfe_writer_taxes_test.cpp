// Item tax groups of the NF-e writer: IPI, II, PIS, COFINS and their ST
// groups, ISSQN, and the tax-reform groups (IS, IBSCBS, DFeReferenciado,
// gCompraGov, gPagAntecipado).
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

// Amounts are parsed from decimal text, so a value such as 7.6 does not pass through a binary
// double on its way into the model.
Currency C(const char* text) { return Currency::parse(text); }

using test_support::Alert;

// A key that passes validation. Cases that need a bad one derive it from this by changing the last
// digit.
constexpr const char* kChaveValida = "43180906929383000163550010000000261000010301";

// One document with one item, its writer set up for the layout as GerarXml
// would.
struct Doc {
  TNFe nfe;
  // Built from the document above it, so the declaration order matters. Options and alerts live in
  // this object, which gives each Doc its own set of both.
  TNFeXmlWriter w{nfe};

  // The defaults give an NF-e in layout 4.00; table rows pass both arguments explicitly. Explicit
  // keeps a bare number from turning into a document.
  explicit Doc(double versao = 4.00, int modelo = 55) {
    nfe.infNFe.Versao = versao;
    nfe.Ide.modelo = modelo;
    // Creates the single item at index 0 that the write functions below address. The CFOP is a
    // domestic one, which matters for the import tax: a row must change it to get the group with
    // zero values.
    nfe.Det.New().Prod.CFOP = "5102";
    // Comes after the version is set, because the formats depend on it. Without this call the
    // decimals expected for each layout would not apply.
    w.DefinirFormatosDaVersao();
  }
  TImposto& Imp() { return nfe.Det.Items(0).Imposto; }
  // Turns a missing node into "-", so a row can state that the whole group is left out.
  static std::string Xml(const TNFeXmlWriter::TNode& node) { return node ? node->OuterXml() : "-"; }
};

// One table row: a layout and model, a change to the plain document, the method under test, and
// the exact XML and alerts it must give. An empty alert list is a requirement too, not a "don't
// care".
struct Case {
  const char* name;
  double versao;
  int modelo;
  // Runs on a document already prepared for the row's layout. It may change writer options as well
  // as the model.
  std::function<void(Doc&)> setup;
  // Chooses the writer method, so one table can mix groups, as the PIS and COFINS rows do.
  std::function<TNFeXmlWriter::TNode(Doc&)> write;
  std::string xml;
  std::vector<std::string> alerts;
};

// Builds a new document per row, so options, alerts and values stored back into the model can't
// leak into the next one. EXPECT rather than ASSERT lets the remaining rows run after a mismatch,
// and the row's name identifies it in the output.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Doc d(c.versao, c.modelo);
    c.setup(d);
    // The write happens here, and it is what fills the alert list compared on the next line. The
    // two checks can't be swapped.
    EXPECT_EQ(Doc::Xml(c.write(d)), c.xml) << c.name;
    EXPECT_EQ(d.w.ListaDeAlertas, c.alerts) << c.name;
  }
}

// These small functions give the tables a short name for each writer method and always address
// item 0, the one Doc creates.
TNFeXmlWriter::TNode IPI(Doc& d) { return d.w.GerarDetImpostoIPI(0); }
TNFeXmlWriter::TNode II(Doc& d) { return d.w.GerarDetImpostoII(0); }
TNFeXmlWriter::TNode PIS(Doc& d) { return d.w.GerarDetImpostoPIS(0); }
TNFeXmlWriter::TNode COFINS(Doc& d) { return d.w.GerarDetImpostoCOFINS(0); }
TNFeXmlWriter::TNode PISST(Doc& d) { return d.w.GerarDetImpostoPISST(0); }
TNFeXmlWriter::TNode COFINSST(Doc& d) { return d.w.GerarDetImpostoCOFINSST(0); }
TNFeXmlWriter::TNode ISSQN(Doc& d) { return d.w.GerarDetImpostoISSQN(0); }
TNFeXmlWriter::TNode IBSCBS(Doc& d) { return d.w.GerarDetImpostoIBSCBS(0); }
TNFeXmlWriter::TNode IS(Doc& d) { return d.w.GerarDetImpostoIS(0); }

// Covers when the group appears, which of its two forms is used and how the layout changes it. CST
// alone selects between IPITrib and IPINT; within IPITrib the values select between rate and
// quantity.
TEST(NFeWriterIPI, Table) {
  // Expected when rate values and quantity values are both filled. It is a report only: the row
  // that uses it still expects a complete group.
  const std::string conjunto = Alert(
      "O07", "IPITrib", "IPI Tributável",
      "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>");
  RunCases({
      {"NFC-e never", 4.00, 65,
       [](Doc& d) {
         // CST and value would open the group in an NF-e; model 65 suppresses it regardless.
         d.Imp().IPI.CST = TdocCstIpi::ipi50;
         d.Imp().IPI.vIPI = C("5");
       },
       IPI, "-", {}},
      {"CST 00 without cEnq and values", 4.00, 55, [](Doc&) {}, IPI, "-", {}},
      {"rate form, empty cEnq becomes 999", 4.00, 55,
       [](Doc& d) {
         // cEnq is left empty on purpose and is expected as 999. The rate has four decimals in
         // layout 4.00, so 10 becomes 10.0000.
         auto& ipi = d.Imp().IPI;
         ipi.CST = TdocCstIpi::ipi50;
         ipi.vBC = C("100");
         ipi.pIPI = C("10");
         ipi.vIPI = C("10");
       },
       IPI,
       "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
       "<vIPI>10.00</vIPI></IPITrib></IPI>",
       {}},
      {"non-taxed", 4.00, 55,
       [](Doc& d) {
         // A non-taxed situation writes just its CST inside IPINT, with no amounts. A framework
         // code that was filled is kept as it is.
         d.Imp().IPI.CST = TdocCstIpi::ipi53;
         d.Imp().IPI.cEnq = "301";
       },
       IPI, "<IPI><cEnq>301</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {}},
      {"non-taxed left out by the option", 4.00, 55,
       [](Doc& d) {
         // The option drops the whole group for a non-taxed CST, even though cEnq is filled. The
         // next row uses the same option with a taxed CST and gets the group.
         d.w.Opcoes().GerarTagIPIparaNaoTributado = false;
         d.Imp().IPI.CST = TdocCstIpi::ipi04;
         d.Imp().IPI.cEnq = "301";
       },
       IPI, "-", {}},
      {"option keeps taxed", 4.00, 55,
       [](Doc& d) {
         d.w.Opcoes().GerarTagIPIparaNaoTributado = false;
         d.Imp().IPI.CST = TdocCstIpi::ipi99;
         // The value alone is set, so base and rate appear as zeros: without quantity values the
         // rate form is the one chosen.
         d.Imp().IPI.vIPI = C("1");
       },
       IPI,
       "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI>"
       "<vIPI>1.00</vIPI></IPITrib></IPI>",
       {}},
      {"both forms: alert and quantity form", 4.00, 55,
       [](Doc& d) {
         // All four values are filled. The quantity form wins: base 10 and rate 5 disappear from
         // the XML, and the alert records the conflict.
         auto& ipi = d.Imp().IPI;
         ipi.CST = TdocCstIpi::ipi99;
         ipi.vBC = C("10");
         ipi.pIPI = C("5");
         ipi.qUnid = C("2");
         ipi.vUnid = C("1.5");
         ipi.vIPI = C("3");
       },
       IPI,
       "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>2.0000</qUnid><vUnid>1.5000</vUnid>"
       "<vIPI>3.00</vIPI></IPITrib></IPI>",
       {conjunto}},
      {"producer, seal and class before 4.00 with two-decimal rate", 3.00, 55,
       [](Doc& d) {
         // Layout 3.00 differs in two ways: the class clEnq is still written, and the rate has two
         // decimals, so 7.5 becomes 7.50 instead of 7.5000.
         auto& ipi = d.Imp().IPI;
         // CST 00 is a taxed situation like 50 and 99, so it leads to IPITrib. In the second row
         // of this table the same default, without cEnq and values, gives no group at all.
         ipi.CST = TdocCstIpi::ipi00;
         ipi.clEnq = "ABC";
         ipi.CNPJProd = "06929383000163";
         ipi.cSelo = "S1";
         ipi.qSelo = 4;
         ipi.cEnq = "001";
         ipi.vBC = C("50");
         ipi.pIPI = C("7.5");
         ipi.vIPI = C("3.75");
       },
       IPI,
       "<IPI><clEnq>ABC</clEnq><CNPJProd>06929383000163</CNPJProd><cSelo>S1</cSelo>"
       "<qSelo>4</qSelo><cEnq>001</cEnq><IPITrib><CST>00</CST><vBC>50.00</vBC>"
       "<pIPI>7.50</pIPI><vIPI>3.75</vIPI></IPITrib></IPI>",
       {}},
      {"class left out from 4.00", 4.00, 55,
       [](Doc& d) {
         d.Imp().IPI.CST = TdocCstIpi::ipi52;
         // Filled to show that layout 4.00 ignores the class; the 3.00 row above writes the same
         // value.
         d.Imp().IPI.clEnq = "ABC";
       },
       IPI, "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>", {}},
  });
}

// Writing changes the model: the 999 used in place of an empty framework code is kept in the item.
// Anything that reads the item afterwards gets 999, not the empty string.
TEST(NFeWriterIPI, EmptyFrameworkCodeIsStoredInTheModel) {
  Doc d;
  d.Imp().IPI.CST = TdocCstIpi::ipi50;
  d.Imp().IPI.vIPI = C("1");
  // The group has to be written for the default to be applied, so a null node makes the next check
  // meaningless.
  ASSERT_TRUE(d.w.GerarDetImpostoIPI(0));
  EXPECT_EQ(d.Imp().IPI.cEnq, "999");
}

// Two separate conditions open the group: an import CFOP or a non-zero value. With 3102 it appears
// even when every amount is zero; with the domestic 5102 it needs values.
TEST(NFeWriterII, Table) {
  // The complete group with nothing filled. All four amounts are mandatory once the group exists.
  const char* zeros =
      "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>";
  RunCases({
      {"import CFOP with zero values", 4.00, 55,
       [](Doc& d) { d.nfe.Det.Items(0).Prod.CFOP = "3102"; }, II, zeros, {}},
      {"domestic CFOP with zero values", 4.00, 55, [](Doc&) {}, II, "-", {}},
      {"domestic CFOP with values", 4.00, 55,
       [](Doc& d) {
         d.Imp().II.vBc = C("200");
         d.Imp().II.vDespAdu = C("10");
         d.Imp().II.vII = C("20");
         d.Imp().II.vIOF = C("1.5");
       },
       II,
       "<II><vBC>200.00</vBC><vDespAdu>10.00</vDespAdu><vII>20.00</vII><vIOF>1.50</vIOF></II>",
       {}},
  });
}

// An NF-e always gets the group, while an NFC-e may leave it out. For model 65 without values, CST
// 01 and 50 give nothing, whereas 07 and 49 are still written. The CST also picks the inner group:
// PISAliq, PISQtde, PISNT or PISOutr.
TEST(NFeWriterPISCOFINS, Table) {
  const std::string pis_conjunto =
      Alert("Q05", "PISOutr", "Grupo PIS outras operações",
            "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
            "<vAliqProd>");
  const std::string cofins_conjunto =
      Alert("S05", "COFINSOutr", "Grupo PIS outras operações",
            "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> "
            "e <vAliqProd>");
  RunCases({
      {"NFC-e CST 01 without values", 4.00, 65,
       [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis01; }, PIS, "-", {}},
      {"NFC-e CST 07", 4.00, 65, [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis07; }, PIS,
       "<PIS><PISNT><CST>07</CST></PISNT></PIS>", {}},
      {"NFC-e CST 49 without values", 4.00, 65,
       [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis49; }, PIS,
       "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
       "</PISOutr></PIS>",
       {}},
      {"NFC-e CST 50 without values", 4.00, 65,
       [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis50; }, PIS, "-", {}},
      {"NF-e always", 4.00, 55, [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis01; }, PIS,
       "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
       "</PISAliq></PIS>",
       {}},
      {"CST 02 rate", 4.00, 65,
       [](Doc& d) {
         // With values present, an NFC-e gets the rate group too. The first row of the table has
         // the same model, no values and no group.
         auto& p = d.Imp().PIS;
         p.CST = TCSTPis::pis02;
         p.vBC = C("100");
         p.pPIS = C("1.65");
         p.vPIS = C("1.65");
       },
       PIS,
       "<PIS><PISAliq><CST>02</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
       "</PISAliq></PIS>",
       {}},
      {"CST 03 quantity", 4.00, 55,
       [](Doc& d) {
         // CST 03 is charged by quantity: 10 units at 0.5 make the value 5. The value is given by
         // the row, as are all amounts in these tables.
         auto& p = d.Imp().PIS;
         p.CST = TCSTPis::pis03;
         p.qBCProd = C("10");
         p.vAliqProd = C("0.5");
         p.vPIS = C("5");
       },
       PIS,
       "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
       "<vPIS>5.00</vPIS></PISQtde></PIS>",
       {}},
      {"CST 09 not taxed", 4.00, 55, [](Doc& d) { d.Imp().PIS.CST = TCSTPis::pis09; }, PIS,
       "<PIS><PISNT><CST>09</CST></PISNT></PIS>", {}},
      {"other with both pairs", 4.00, 55,
       [](Doc& d) {
         // Base and quantity pairs are both complete. As with IPI, the quantity pair is written,
         // the base pair is dropped and the conflict is reported.
         auto& p = d.Imp().PIS;
         p.CST = TCSTPis::pis99;
         p.vBC = C("100");
         p.pPIS = C("1");
         p.qBCProd = C("3");
         p.vAliqProd = C("2");
         p.vPIS = C("6");
       },
       PIS,
       "<PIS><PISOutr><CST>99</CST><qBCProd>3.0000</qBCProd><vAliqProd>2.0000</vAliqProd>"
       "<vPIS>6.00</vPIS></PISOutr></PIS>",
       {pis_conjunto}},
      {"COFINS rate before 3.10", 3.00, 55,
       [](Doc& d) {
         // Before layout 3.10 the rate has two decimals, so 7.6 is expected as 7.60 and not
         // 7.6000.
         auto& c = d.Imp().COFINS;
         c.CST = TCSTCofins::cof01;
         c.vBC = C("100");
         c.pCOFINS = C("7.6");
         c.vCOFINS = C("7.6");
       },
       COFINS,
       "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS>"
       "<vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>",
       {}},
      {"COFINS other with both pairs", 4.00, 55,
       [](Doc& d) {
         auto& c = d.Imp().COFINS;
         c.CST = TCSTCofins::cof49;
         // One value from each pair is enough to count as a conflict. The rates stay zero, and the
         // quantity form is written with <vAliqProd>0.0000</vAliqProd>.
         c.vBC = C("1");
         c.qBCProd = C("1");
       },
       COFINS,
       "<COFINS><COFINSOutr><CST>49</CST><qBCProd>1.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
       "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>",
       {cofins_conjunto}},
      {"COFINS quantity", 4.00, 55,
       [](Doc& d) {
         auto& c = d.Imp().COFINS;
         c.CST = TCSTCofins::cof03;
         c.qBCProd = C("2");
         c.vAliqProd = C("0.25");
         c.vCOFINS = C("0.5");
       },
       COFINS,
       "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.2500</vAliqProd>"
       "<vCOFINS>0.50</vCOFINS></COFINSQtde></COFINS>",
       {}},
  });
}

// The substitution groups have no CST; their presence and form depend on the values alone. Nothing
// set, or only the final tax value, gives no group: a base, rate or quantity is needed to open it.
TEST(NFeWriterPISCOFINSST, Table) {
  const std::string pis_conjunto =
      Alert("R01", "PISST", "Grupo PIS outras operações",
            "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
            "<vAliqProd>");
  const std::string cofins_conjunto =
      Alert("T01", "COFINSST", "Grupo de COFINS Substituição Tributária",
            "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> "
            "e <vAliqProd>");
  RunCases({
      {"nothing set", 4.00, 55, [](Doc&) {}, PISST, "-", {}},
      {"only the value", 4.00, 55, [](Doc& d) { d.Imp().PISST.vPIS = C("3"); }, PISST, "-", {}},
      {"rate form with indicator", 4.00, 55,
       [](Doc& d) {
         auto& p = d.Imp().PISST;
         p.vBc = C("100");
         p.pPis = C("1.65");
         p.vPIS = C("1.65");
         // The indicator is written as 1, after the value. It tells "adds to the total" apart from
         // "does not", which the next row expects as 0.
         p.indSomaPISST = TIndSomaPISST::ispPISSTCompoe;
       },
       PISST,
       "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
       "<indSomaPISST>1</indSomaPISST></PISST>",
       {}},
      {"both forms: alert, quantity form only", 4.00, 55,
       [](Doc& d) {
         auto& p = d.Imp().PISST;
         p.vBc = C("100");
         p.pPis = C("1");
         p.qBCProd = C("4");
         p.vAliqProd = C("0.5");
         p.vPIS = C("2");
         // The negative choice is written as 0 and not left out, so it differs from an indicator
         // that was never set.
         p.indSomaPISST = TIndSomaPISST::ispPISSTNaoCompoe;
       },
       PISST,
       "<PISST><qBCProd>4.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>2.00</vPIS>"
       "<indSomaPISST>0</indSomaPISST></PISST>",
       {pis_conjunto}},
      {"COFINSST before 4.00 has no indicator", 3.10, 55,
       [](Doc& d) {
         auto& c = d.Imp().COFINSST;
         c.vBC = C("10");
         c.pCOFINS = C("7.6");
         c.vCOFINS = C("0.76");
         // Set although nothing is expected from it: the indicator exists from layout 4.00 on, and
         // this row is 3.10.
         c.indSomaCOFINSST = TIndSomaCOFINSST::iscCOFINSSTCompoe;
       },
       COFINSST,
       "<COFINSST><vBC>10.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>0.76</vCOFINS></COFINSST>",
       {}},
      {"COFINSST both forms", 4.00, 55,
       [](Doc& d) {
         auto& c = d.Imp().COFINSST;
         // A base from the rate form and, on the next line, a rate from the quantity form: two
         // halves of different pairs. That is already a conflict, and the base is lost from the
         // output because the quantity form wins.
         c.vBC = C("10");
         c.vAliqProd = C("1");
       },
       COFINSST,
       "<COFINSST><qBCProd>0.0000</qBCProd><vAliqProd>1.0000</vAliqProd><vCOFINS>0.00</vCOFINS>"
       "</COFINSST>",
       {cofins_conjunto}},
  });
}

// Layouts before and after the change in the service group are covered, along with two content
// checks: the municipality code, which needs no option, and the service list, which is checked
// against the known items when the option is on.
TEST(NFeWriterISSQN, Table) {
  // Fills a valid service that the rows below reuse and then modify. Rows capture it by reference,
  // which is sound because RunCases finishes before this function returns.
  const auto servico = [](Doc& d) {
    auto& s = d.Imp().ISSQN;
    s.vBC = C("100");
    s.vAliq = C("5");
    s.vISSQN = C("5");
    s.cMunFG = 4322608;
    s.cListServ = "01.01";
    s.indISS = TdocindISS::iiExigivel;
    // The incentive flag uses 2 for no and 1 for yes, so both answers are written.
    s.indIncentivo = TindIncentivo::iiNao;
  };
  RunCases({
      {"nothing set", 4.00, 55, [](Doc&) {}, ISSQN, "-", {}},
      {"4.00 without optional values", 4.00, 55, servico, ISSQN,
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>4322608</cMunFG>"
       "<cListServ>01.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>",
       {}},
      {"4.00 with every optional value", 4.00, 55,
       [&](Doc& d) {
         // Must run first: the assignment of indIncentivo further down replaces the "no" that
         // servico stores.
         servico(d);
         auto& s = d.Imp().ISSQN;
         // The optional amounts are numbered 1 to 5 in output order, so two swapped tags would
         // show. They stand between cListServ and indISS, and the text fields follow indISS.
         s.vDeducao = C("1");
         s.vOutro = C("2");
         s.vDescIncond = C("3");
         s.vDescCond = C("4");
         s.vISSRet = C("5");
         s.cServico = "SRV1";
         s.cMun = 4322608;
         s.cPais = 1058;
         s.nProcesso = "P-9";
         s.indIncentivo = TindIncentivo::iiSim;
       },
       ISSQN,
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>4322608</cMunFG>"
       "<cListServ>01.01</cListServ><vDeducao>1.00</vDeducao><vOutro>2.00</vOutro>"
       "<vDescIncond>3.00</vDescIncond><vDescCond>4.00</vDescCond><vISSRet>5.00</vISSRet>"
       "<indISS>1</indISS><cServico>SRV1</cServico><cMun>4322608</cMun><cPais>1058</cPais>"
       "<nProcesso>P-9</nProcesso><indIncentivo>1</indIncentivo></ISSQN>",
       {}},
      {"2.00: short list code and tax situation", 2.00, 55,
       [](Doc& d) {
         // Layout 2.00 ends with cSitTrib where 4.00 has indISS and indIncentivo. The list code
         // stays in its short form, 101, and the rate has two decimals.
         auto& s = d.Imp().ISSQN;
         s.cMunFG = 4322608;
         s.cListServ = "101";
         s.cSitTrib = TdocISSQNcSitTrib::ISSQNcSitTribNORMAL;
       },
       ISSQN,
       "<ISSQN><vBC>0.00</vBC><vAliq>0.00</vAliq><vISSQN>0.00</vISSQN><cMunFG>4322608</cMunFG>"
       "<cListServ>101</cListServ><cSitTrib>N</cSitTrib></ISSQN>",
       {}},
      {"invalid municipality is written and reported", 4.00, 55,
       [&](Doc& d) {
         servico(d);
         // The valid code with its last digit raised by one. The XML keeps the wrong code, and the
         // alert is the only sign of it.
         d.Imp().ISSQN.cMunFG = 4322609;
       },
       ISSQN,
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>4322609</cMunFG>"
       "<cListServ>01.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>",
       {Alert("U05", "cMunFG", "Código do Município FG", "Conteúdo inválido")}},
      {"list check on: unknown item", 4.00, 55,
       [&](Doc& d) {
         servico(d);
         // Turns the list check on for this row's writer only. The code 99.99 is then reported,
         // yet written unchanged.
         d.w.Opcoes().ValidarListaServicos = true;
         d.Imp().ISSQN.cListServ = "99.99";
       },
       ISSQN,
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>4322608</cMunFG>"
       "<cListServ>99.99</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>",
       {Alert("U06", "cListServ", "Lista Prestação de Serviços", "Conteúdo inválido")}},
      {"list check on: known item", 4.00, 55,
       [&](Doc& d) {
         servico(d);
         // The counterpart to the row above: a known code raises nothing, so the option does not
         // alert on every service.
         d.w.Opcoes().ValidarListaServicos = true;
       },
       ISSQN,
       "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>4322608</cMunFG>"
       "<cListServ>01.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>",
       {}},
  });
}

// --- tax reform ---

void Reforma(Doc& d, TCSTIBSCBS cst) {
  // CST and classification are both needed for the group to be written; with either one missing
  // the writer gives none. Rows for a written group therefore start here.
  d.Imp().IBSCBS.CST = cst;
  d.Imp().IBSCBS.cClassTrib = "000001";
}

// Fills the amounts that kGIBSCBS spells out, so the two must be changed together. On a base of
// 100, rates of 0.1 and 0.9 give taxes of 0.10 and 0.90. The municipal part is left untouched to
// show that it is still written, as zeros.
void ValoresIBSCBS(Doc& d) {
  auto& g = d.Imp().IBSCBS.gIBSCBS;
  g.vBC = 100;
  g.gIBSUF.pIBSUF = 0.1;
  g.gIBSUF.vIBSUF = 0.1;
  g.vIBS = 0.1;
  g.gCBS.pCBS = 0.9;
  g.gCBS.vCBS = 0.9;
}

// The standard group as written from ValoresIBSCBS: state, municipal, total and then the federal
// part. Rates have four decimals and amounts two.
constexpr const char* kGIBSCBS =
    "<gIBSCBS><vBC>100.00</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF><vIBSUF>0.10</vIBSUF></gIBSUF>"
    "<gIBSMun><pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.10</vIBS>"
    "<gCBS><pCBS>0.9000</pCBS><vCBS>0.90</vCBS></gCBS></gIBSCBS>";

// Wraps an expected inner part in the group's two codes. The classification matches the one
// Reforma stores, and an empty inner part stands for a CST that brings no values.
std::string IBSCBSXml(const std::string& cst, const std::string& inner) {
  return "<IBSCBS><CST>" + cst + "</CST><cClassTrib>000001</cClassTrib>" + inner + "</IBSCBS>";
}

// The group appears as soon as a code or a value is held. Amounts are left out when only the codes
// are filled, and once an amount is present the base, rate and tax are all written.
TEST(NFeWriterIS, Table) {
  RunCases({
      {"nothing held", 4.00, 55, [](Doc&) {}, IS, "-", {}},
      {"code and classification only", 4.00, 55,
       [](Doc& d) {
         d.Imp().ISel.CSTIS = TCSTIS::cstis000;
         d.Imp().ISel.cClassTribIS = "000001";
       },
       IS, "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS></IS>", {}},
      {"rate by value with its unit", 4.00, 65,
       [](Doc& d) {
         TgIS& is = d.Imp().ISel;
         is.CSTIS = TCSTIS::cstis000;
         is.cClassTribIS = "000001";
         // Filling every field shows the full order: the rate by value and its unit come after the
         // percentage and before the tax. The figures agree: 108 at 10 percent is 10.8, and 8.4
         // units at 0.25 add 2.1, which makes 12.9.
         is.vBCIS = 108;
         is.pIS = 10;
         is.pISEspec = 0.25;
         is.uTrib = "LT";
         is.qTrib = 8.4;
         is.vIS = 12.9;
       },
       IS,
       "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>108.00</vBCIS>"
       "<pIS>10.0000</pIS><pISEspec>0.2500</pISEspec><uTrib>LT</uTrib><qTrib>8.4000</qTrib>"
       "<vIS>12.90</vIS></IS>",
       {}},
      {"percentage only", 4.00, 55,
       [](Doc& d) {
         // Leaves out the rate by value, the unit and the quantity, which then have no tags at all
         // instead of zeros. The tax of 30 is 10 percent of 300.
         TgIS& is = d.Imp().ISel;
         is.CSTIS = TCSTIS::cstis000;
         is.cClassTribIS = "000001";
         is.vBCIS = 300;
         is.pIS = 10;
         is.vIS = 30;
       },
       IS,
       "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>300.00</vBCIS>"
       "<pIS>10.0000</pIS><vIS>30.00</vIS></IS>",
       {}},
      {"a value without its code is written and reported", 4.00, 55,
       [](Doc& d) { d.Imp().ISel.vIS = 5; },
       IS,
       "<IS><CSTIS/><cClassTribIS/><vBCIS>0.00</vBCIS><pIS>0.0000</pIS><vIS>5.00</vIS></IS>",
       {Alert("UB02", "CSTIS", "Código Situação Tributária do Imposto Seletivo",
              "Nenhum valor informado"),
        Alert("UB03", "cClassTribIS", "Código de Classificação Tributária do Imposto Seletivo",
              "Nenhum valor informado")}},
  });
}

// The CST decides which inner group may be written, and the document model narrows that further.
// Several rows fill values that must not appear, to prove that the choice depends on the CST and
// not on what the model holds.
TEST(NFeWriterIBSCBS, Table) {
  RunCases({
      {"no CST", 4.00, 55, [](Doc& d) { d.Imp().IBSCBS.cClassTrib = "000001"; }, IBSCBS, "-", {}},
      {"no classification", 4.00, 55,
       [](Doc& d) { d.Imp().IBSCBS.CST = TCSTIBSCBS::cst000; }, IBSCBS, "-", {}},
      {"CST 010 writes codes only", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst010);
         // Values are filled, yet CST 010 expects the two codes and nothing more. Other groups can
         // still follow under this CST, as the credit reversal row shows.
         ValoresIBSCBS(d);
       },
       IBSCBS, IBSCBSXml("010", ""), {}},
      {"donation", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst410);
         // Written after the classification. This CST brings no tax values here, so the donation
         // flag is the only thing that follows the codes.
         d.Imp().IBSCBS.indDoacao = TIndicadorEx::tieSim;
       },
       IBSCBS, IBSCBSXml("410", "<indDoacao>1</indDoacao>"), {}},
      {"CST 000", 4.00, 65,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst000);
         ValoresIBSCBS(d);
       },
       IBSCBS, IBSCBSXml("000", kGIBSCBS), {}},
      {"CST 550 in an NFC-e", 4.00, 65,
       [](Doc& d) {
         // The same CST and values as the next row; only the model differs. An NFC-e gets the
         // codes alone, an NF-e the complete gIBSCBS.
         Reforma(d, TCSTIBSCBS::cst550);
         ValoresIBSCBS(d);
       },
       IBSCBS, IBSCBSXml("550", ""), {}},
      {"CST 550 in an NF-e", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst550);
         ValoresIBSCBS(d);
       },
       IBSCBS, IBSCBSXml("550", kGIBSCBS), {}},
      {"deferral, returned tax, reduction and regular taxation", 4.00, 55,
       [](Doc& d) {
         // Exercises the optional parts inside the standard group. Deferral sits in the state tax,
         // returned tax in the municipal one and reduction in the federal one, each between the
         // rate and the value of its own group.
         Reforma(d, TCSTIBSCBS::cst200);
         auto& g = d.Imp().IBSCBS.gIBSCBS;
         g.gIBSUF.gDif.pDif = 10;
         g.gIBSUF.gDif.vDif = 0.01;
         g.gIBSMun.gDevTrib.vDevTrib = 0.05;
         // A 60 percent cut of 0.9 leaves 0.36. The writer does not derive it: pCBS is never
         // filled here and is expected as zero next to these figures.
         g.gCBS.gRed.pRedAliq = 60;
         g.gCBS.gRed.pAliqEfet = 0.36;
         // Setting the regular situation opens gTribRegular, the last part of the group. Its rates
         // and values are then all written, including the municipal zeros set below.
         g.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
         g.gTribRegular.cClassTribReg = "000001";
         g.gTribRegular.pAliqEfetRegIBSUF = 0.1;
         g.gTribRegular.vTribRegIBSUF = 0.1;
         g.gTribRegular.pAliqEfetRegIBSMun = 0;
         g.gTribRegular.vTribRegIBSMun = 0;
         g.gTribRegular.pAliqEfetRegCBS = 0.9;
         g.gTribRegular.vTribRegCBS = 0.9;
       },
       IBSCBS,
       IBSCBSXml("200",
                 "<gIBSCBS><vBC>0.00</vBC><gIBSUF><pIBSUF>0.0000</pIBSUF><gDif><pDif>10.0000</pDif>"
                 "<vDif>0.01</vDif></gDif><vIBSUF>0.00</vIBSUF></gIBSUF><gIBSMun>"
                 "<pIBSMun>0.0000</pIBSMun><gDevTrib><vDevTrib>0.05</vDevTrib></gDevTrib>"
                 "<vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.00</vIBS><gCBS><pCBS>0.0000</pCBS>"
                 "<gRed><pRedAliq>60.0000</pRedAliq><pAliqEfet>0.3600</pAliqEfet></gRed>"
                 "<vCBS>0.00</vCBS></gCBS><gTribRegular><CSTReg>000</CSTReg>"
                 "<cClassTribReg>000001</cClassTribReg>"
                 "<pAliqEfetRegIBSUF>0.1000</pAliqEfetRegIBSUF><vTribRegIBSUF>0.10</vTribRegIBSUF>"
                 "<pAliqEfetRegIBSMun>0.0000</pAliqEfetRegIBSMun>"
                 "<vTribRegIBSMun>0.00</vTribRegIBSMun><pAliqEfetRegCBS>0.9000</pAliqEfetRegCBS>"
                 "<vTribRegCBS>0.90</vTribRegCBS></gTribRegular></gIBSCBS>"),
       {}},
      {"government purchase", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst000);
         // Naming a government entity in the identification changes the item: a gRed group appears
         // in all three taxes, even with nothing but zeros in it. The plain CST 000 row, with no
         // entity, has none.
         d.nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao;
         d.nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
         // Only state and federal figures are given. The municipal pair is still written as zeros,
         // because gTribCompraGov always carries all three.
         auto& gov = d.Imp().IBSCBS.gIBSCBS.gTribCompraGov;
         gov.pAliqIBSUF = 0.1;
         gov.vTribIBSUF = 0.1;
         gov.pAliqCBS = 0.9;
         gov.vTribCBS = 0.9;
       },
       IBSCBS,
       IBSCBSXml("000",
                 "<gIBSCBS><vBC>0.00</vBC><gIBSUF><pIBSUF>0.0000</pIBSUF><gRed>"
                 "<pRedAliq>0.0000</pRedAliq><pAliqEfet>0.0000</pAliqEfet></gRed>"
                 "<vIBSUF>0.00</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.0000</pIBSMun><gRed>"
                 "<pRedAliq>0.0000</pRedAliq><pAliqEfet>0.0000</pAliqEfet></gRed>"
                 "<vIBSMun>0.00</vIBSMun></gIBSMun><vIBS>0.00</vIBS><gCBS><pCBS>0.0000</pCBS>"
                 "<gRed><pRedAliq>0.0000</pRedAliq><pAliqEfet>0.0000</pAliqEfet></gRed>"
                 "<vCBS>0.00</vCBS></gCBS><gTribCompraGov><pAliqIBSUF>0.1000</pAliqIBSUF>"
                 "<vTribIBSUF>0.10</vTribIBSUF><pAliqIBSMun>0.0000</pAliqIBSMun>"
                 "<vTribIBSMun>0.00</vTribIBSMun><pAliqCBS>0.9000</pAliqCBS>"
                 "<vTribCBS>0.90</vTribCBS></gTribCompraGov></gIBSCBS>"),
       {}},
      {"single phase: quantity alone is no standard group", 4.00, 65,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst620);
         auto& m = d.Imp().IBSCBS.gIBSCBSMono;
         // A quantity with no rate or value does not open gMonoPadrao, so this 10 is expected
         // nowhere in the XML.
         m.gMonoPadrao.qBCMono = 10;
         // One total is enough for the group to be written, and the other total follows as 0.00.
         m.vTotIBSMonoItem = 1;
       },
       IBSCBS,
       IBSCBSXml("620",
                 "<gIBSCBSMono><vTotIBSMonoItem>1.00</vTotIBSMonoItem>"
                 "<vTotCBSMonoItem>0.00</vTotCBSMonoItem></gIBSCBSMono>"),
       {}},
      {"single phase groups", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst620);
         auto& m = d.Imp().IBSCBS.gIBSCBSMono;
         // The four inner groups are opened in different ways: the first by quantity, rate and
         // value, the second by quantity and value, the last two by a single rate or percentage.
         // Fields not set are filled up with zeros once their group is open.
         m.gMonoPadrao.qBCMono = 10;
         m.gMonoPadrao.adRemIBS = 0.5;
         m.gMonoPadrao.vIBSMono = 5;
         m.gMonoReten.qBCMonoReten = 2;
         m.gMonoReten.vCBSMonoReten = 1;
         // Nothing but this rate is set in gMonoRet, and all five of its tags are expected, with
         // the quantity as 0.0000.
         m.gMonoRet.adRemCBSRet = 0.25;
         m.gMonoDif.pDifIBS = 50;
         m.vTotIBSMonoItem = 5;
         m.vTotCBSMonoItem = 1;
       },
       IBSCBS,
       IBSCBSXml("620",
                 "<gIBSCBSMono><gMonoPadrao><qBCMono>10.0000</qBCMono><adRemIBS>0.5000</adRemIBS>"
                 "<adRemCBS>0.0000</adRemCBS><vIBSMono>5.00</vIBSMono><vCBSMono>0.00</vCBSMono>"
                 "</gMonoPadrao><gMonoReten><qBCMonoReten>2.0000</qBCMonoReten>"
                 "<adRemIBSReten>0.0000</adRemIBSReten><vIBSMonoReten>0.00</vIBSMonoReten>"
                 "<adRemCBSReten>0.0000</adRemCBSReten><vCBSMonoReten>1.00</vCBSMonoReten>"
                 "</gMonoReten><gMonoRet><qBCMonoRet>0.0000</qBCMonoRet>"
                 "<adRemIBSRet>0.0000</adRemIBSRet><vIBSMonoRet>0.00</vIBSMonoRet>"
                 "<adRemCBSRet>0.2500</adRemCBSRet><vCBSMonoRet>0.00</vCBSMonoRet></gMonoRet>"
                 "<gMonoDif><pDifIBS>50.0000</pDifIBS><vIBSMonoDif>0.00</vIBSMonoDif>"
                 "<pDifCBS>0.0000</pDifCBS><vCBSMonoDif>0.00</vCBSMonoDif></gMonoDif>"
                 "<vTotIBSMonoItem>5.00</vTotIBSMonoItem><vTotCBSMonoItem>1.00</vTotCBSMonoItem>"
                 "</gIBSCBSMono>"),
       {}},
      {"credit transfer, NF-e only", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst800);
         // CST 800 leads to the transfer group in an NF-e. The next row fills it in an NFC-e, and
         // there just the codes remain.
         d.Imp().IBSCBS.gTransfCred.vIBS = 3;
         d.Imp().IBSCBS.gTransfCred.vCBS = 4;
       },
       IBSCBS, IBSCBSXml("800", "<gTransfCred><vIBS>3.00</vIBS><vCBS>4.00</vCBS></gTransfCred>"),
       {}},
      {"credit transfer in an NFC-e", 4.00, 65,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst800);
         d.Imp().IBSCBS.gTransfCred.vIBS = 3;
       },
       IBSCBS, IBSCBSXml("800", ""), {}},
      {"competence adjustment", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst811);
         // Only year and month are written, so the 15th is dropped and the tag reads 2026-03. The
         // free-trade row does the same with 31 January.
         d.Imp().IBSCBS.gAjusteCompet.competApur = platform::EncodeDate(2026, 3, 15);
         d.Imp().IBSCBS.gAjusteCompet.vIBS = 1;
       },
       IBSCBS,
       IBSCBSXml("811",
                 "<gAjusteCompet><competApur>2026-03</competApur><vIBS>1.00</vIBS>"
                 "<vCBS>0.00</vCBS></gAjusteCompet>"),
       {}},
      {"credit reversal over the IBS maximum", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst010);
         // The same amount goes into both fields, but only the IBS one is reported: 123456.78 is
         // longer than its permitted size, while the CBS field accepts it. Both are written whole.
         d.Imp().IBSCBS.gEstornoCred.vIBSEstCred = 123456.78;
         d.Imp().IBSCBS.gEstornoCred.vCBSEstCred = 123456.78;
       },
       IBSCBS,
       IBSCBSXml("010",
                 "<gEstornoCred><vIBSEstCred>123456.78</vIBSEstCred>"
                 "<vCBSEstCred>123456.78</vCBSEstCred></gEstornoCred>"),
       {Alert("#1", "vIBSEstCred", "Valor do IBS a ser estornado",
              "Tamanho maior que o máximo permitido [123456.78]")}},
      {"presumed credit of the operation wins over the free-trade zone", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst010);
         // This row fills two credits that exclude each other. The one for the operation is
         // written, and the free-trade data set at the end is ignored.
         auto& op = d.Imp().IBSCBS.gCredPresOper;
         op.vBCCredPres = 100;
         op.cCredPres = TcCredPres::cp01;
         op.gIBSCredPres.pCredPres = 1;
         op.gIBSCredPres.vCredPres = 1;
         op.gCBSCredPres.pCredPres = 2;
         // The ordinary credit of 9 must not appear: when the suspended-condition value on the
         // next line is also set, that one takes its place. The IBS half above has no such value
         // and keeps vCredPres.
         op.gCBSCredPres.vCredPres = 9;
         op.gCBSCredPres.vCredPresCondSus = 2;
         d.Imp().IBSCBS.gCredPresIBSZFM.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
       },
       IBSCBS,
       IBSCBSXml("010",
                 "<gCredPresOper><vBCCredPres>100.00</vBCCredPres><cCredPres>01</cCredPres>"
                 "<gIBSCredPres><pCredPres>1.0000</pCredPres><vCredPres>1.00</vCredPres>"
                 "</gIBSCredPres><gCBSCredPres><pCredPres>2.0000</pCredPres>"
                 "<vCredPresCondSus>2.00</vCredPresCondSus></gCBSCredPres></gCredPresOper>"),
       {}},
      {"presumed credit of the free-trade zone", 4.00, 55,
       [](Doc& d) {
         Reforma(d, TCSTIBSCBS::cst010);
         // With no credit of the operation filled, the free-trade group is written. It is the same
         // CST as in the row before, so the data decides between the two.
         auto& z = d.Imp().IBSCBS.gCredPresIBSZFM;
         z.competApur = platform::EncodeDate(2026, 1, 31);
         z.tpCredPresIBSZFM = TTpCredPresIBSZFM::tcpBensCapital;
         z.vCredPresIBSZFM = 12.5;
       },
       IBSCBS,
       IBSCBSXml("010",
                 "<gCredPresIBSZFM><competApur>2026-01</competApur>"
                 "<tpCredPresIBSZFM>2</tpCredPresIBSZFM><vCredPresIBSZFM>12.50</vCredPresIBSZFM>"
                 "</gCredPresIBSZFM>"),
       {}},
  });
}

// The flag tells the rest of the writer whether a total group is needed, and it may be raised only
// by an item group that was really written. The same writer is used twice: first with the
// classification missing, then completed, so both states are seen on one object.
TEST(NFeWriterIBSCBS, AsksForTheTotalOnlyWhenWritten) {
  Doc d;
  d.Imp().IBSCBS.CST = TCSTIBSCBS::cst000;
  EXPECT_FALSE(d.w.GerarDetImpostoIBSCBS(0));
  // Having a CST is not enough. If the flag rose here, a document with no such item group would
  // ask for its total.
  EXPECT_FALSE(d.w.FpGerarGrupoIBSCBSTot);
  d.Imp().IBSCBS.cClassTrib = "000001";
  EXPECT_TRUE(d.w.GerarDetImpostoIBSCBS(0));
  EXPECT_TRUE(d.w.FpGerarGrupoIBSCBSTot);
}

// Covers the reform data found outside the item taxes: the referenced document of an item, the
// government purchase and the advance payments. The last two are read from the identification and
// take no item index.
TEST(NFeWriterReformIdentification, Table) {
  // Local lambdas play the part of the named functions used by the other tables, since these
  // methods are needed only here.
  const auto dfe = [](Doc& d) { return d.w.GerarDetDFeReferenciado(0); };
  const auto gov = [](Doc& d) { return d.w.GerarIdegCompraGov(); };
  const auto antecipado = [](Doc& d) { return d.w.GerarIdegPagAntecipado(); };
  const std::string chave = kChaveValida;
  // Builds the expected text for 100 identical keys with the same count as the row that fills
  // them; the two loops have to stay equal.
  std::string muitas = "<gPagAntecipado>";
  for (int j = 0; j < 100; ++j) muitas += "<refNFe>" + chave + "</refNFe>";
  muitas += "</gPagAntecipado>";
  RunCases({
      {"no referenced key", 4.00, 55,
       [](Doc& d) { d.nfe.Det.Items(0).DFeReferenciado.chaveAcesso = "  "; }, dfe, "-", {}},
      {"referenced key and item", 4.00, 55,
       [&](Doc& d) {
         d.nfe.Det.Items(0).DFeReferenciado.chaveAcesso = chave;
         // The item number is optional. It is written as 3 here, and the invalid-key row, which
         // leaves it unset, has no nItem tag.
         d.nfe.Det.Items(0).DFeReferenciado.nItem = 3;
       },
       dfe,
       "<DFeReferenciado><chaveAcesso>" + chave +
           "</chaveAcesso><nItem>3</nItem></DFeReferenciado>",
       {}},
      {"invalid referenced key", 4.00, 55,
       [&](Doc& d) {
         // Replaces the last digit, 1, with 9. Length and digits stay right, so the check digit is
         // what fails, and the key is still written.
         d.nfe.Det.Items(0).DFeReferenciado.chaveAcesso = chave.substr(0, 43) + "9";
       },
       dfe,
       "<DFeReferenciado><chaveAcesso>" + chave.substr(0, 43) +
           "9</chaveAcesso></DFeReferenciado>",
       {Alert("VB02", "chaveAcesso", "Chave de acesso do DF-e referenciado",
              "Conteúdo inválido")}},
      {"government purchase", 4.00, 55,
       [](Doc& d) {
         // The enum value is written as its own code, 4 for this entity, and the operation below
         // as 2. Entity and operation are both required: the next row sets just the entity and
         // gets no group.
         d.nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgMunicipios;
         d.nfe.Ide.gCompraGov.pRedutor = 12.5;
         d.nfe.Ide.gCompraGov.tpOperGov = TtpOperGov::togRecebimentoPag;
       },
       gov,
       "<gCompraGov><tpEnteGov>4</tpEnteGov><pRedutor>12.5000</pRedutor>"
       "<tpOperGov>2</tpOperGov></gCompraGov>",
       {}},
      {"government entity without operation", 4.00, 55,
       [](Doc& d) { d.nfe.Ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgUniao; }, gov, "-", {}},
      {"no advance payment", 4.00, 55, [](Doc&) {}, antecipado, "-", {}},
      {"100 advance payments", 4.00, 55,
       [&](Doc& d) {
         // One more than the permitted 99. No key is cut off: all 100 are written, and a single
         // alert reports the excess.
         for (int j = 0; j < 100; ++j) d.nfe.Ide.gPagAntecipado.New().refNFe = chave;
       },
       antecipado, muitas,
       {Alert("BB02", "refNFe", "Chave de acesso das NF-e referenciadas",
              "Número de ocorrências maior que o máximo permitido - Máximo 99")}},
  });
}

}  // namespace
}  // namespace fiscal
