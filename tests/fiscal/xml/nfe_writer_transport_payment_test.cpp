// Transport, billing and payment groups of the NF-e writer.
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

// Amounts are given as text so that they stay exact decimals and never pass through a double. Text
// that Currency::parse refuses raises, which fails the test that used it.
Currency C(const char* text) { return Currency::parse(text); }

using test_support::Alert;

// One document with the writer bound to it. nfe must stay declared before w, because members are
// initialised in declaration order and w is built from nfe. The cases fill nfe after w exists and
// expect the writer to see those values.
struct Doc {
  TNFe nfe;
  TNFeXmlWriter w{nfe};

  // The version selects the layout: several cases give the same data different XML in 4.00 and in
  // 3.10. The model is fixed, so a case chooses nothing but the version here.
  explicit Doc(double versao) {
    nfe.infNFe.Versao = versao;
    nfe.Ide.modelo = 55;
  }
};

// A null node shows as "-", which lets a case tell a group that is not written from one that is
// written empty, such as "<pag/>".
std::string Xml(const TNFeXmlWriter::TNode& node) { return node ? node->OuterXml() : "-"; }

// The nodes are joined without a separator, so two pag groups are expected back to back. An empty
// list reads "-", just as a null node does.
std::string Xml(const TNFeXmlWriter::TNodeList& nodes) {
  if (nodes.empty()) return "-";
  std::string text;
  for (const auto& node : nodes) text += Xml(node);
  return text;
}

// One table row: setup fills a fresh document, then the XML and the alerts must match exactly. The
// alerts are compared whole and in order, so an empty list asserts that the writer raised none.
struct Case {
  const char* name;
  double versao;
  std::function<void(Doc&)> setup;
  std::string xml;
  std::vector<std::string> alerts;
};

// write takes a Doc& and returns a node or a list of nodes; its return type picks the Xml
// overload, so one loop serves all the groups. EXPECT lets the remaining rows run after a failure,
// and c.name tells which row failed.
template <typename Write>
void RunCases(const std::vector<Case>& cases, Write write) {
  for (const Case& c : cases) {
    // A new Doc for each row keeps data, alerts and writer options from leaking into the next one.
    // The billing row that switches an option off depends on this.
    Doc d(c.versao);
    c.setup(d);
    EXPECT_EQ(Xml(write(d)), c.xml) << c.name;
    // Read after write has run, since the call is what fills the list.
    EXPECT_EQ(d.w.ListaDeAlertas, c.alerts) << c.name;
  }
}

TEST(NFeWriterTransport, Table) {
  // Expected text for the six trailer row, with plates ABC1D20 to ABC1D25 in the order in which
  // setup adds them.
  std::string seis_reboques;
  for (int j = 0; j < 6; ++j) {
    seis_reboques += "<reboque><placa>ABC1D2" + std::to_string(j) + "</placa></reboque>";
  }
  RunCases(
      {
          {"freight mode alone", 4.00,
           [](Doc& d) { d.nfe.Transp.modFrete = TdocModalidadeFrete::mfSemFrete; },
           "<transp><modFrete>9</modFrete></transp>", {}},
          {"carrier exempt from IE, CPF with punctuation", 4.00,
           [](Doc& d) {
             // modFrete is not set in this row or the ones after it, yet it is written as 0. That
             // default shows up in each of their expected texts.
             auto& t = d.nfe.Transp.Transporta;
             // The punctuation is dropped and the 11 digits left select the CPF tag, giving
             // 52998224725.
             t.CNPJCPF = "529.982.247-25";
             t.xNome = "Transportes Sul";
             // The outer blanks are trimmed and the word is kept, whereas an IE made of digits and
             // dots is reduced to its digits in the next row.
             t.IE = " ISENTO ";
             t.xEnder = "Rua A, 1";
             t.xMun = "Porto Alegre";
             t.UF = "RS";
           },
           "<transp><modFrete>0</modFrete><transporta><CPF>52998224725</CPF>"
           "<xNome>Transportes Sul</xNome><IE>ISENTO</IE><xEnder>Rua A, 1</xEnder>"
           "<xMun>Porto Alegre</xMun><UF>RS</UF></transporta></transp>",
           {}},
          {"carrier IE with dots keeps the digits, short CPF is zero-filled", 4.00,
           [](Doc& d) {
             auto& t = d.nfe.Transp.Transporta;
             // A single digit is filled with zeros to the 11 places of a CPF. Nine leading zeros
             // call for check digits 00, not 01, so the number is invalid; it is written all the
             // same, with an alert beside it.
             t.CNPJCPF = "1";
             t.IE = "110.042.490.114";
           },
           "<transp><modFrete>0</modFrete><transporta><CPF>00000000001</CPF>"
           "<IE>110042490114</IE></transporta></transp>",
           {Alert("X05", "CPF", "CPF", "Conteúdo inválido")}},
          {"carrier with an unknown state", 4.00,
           [](Doc& d) { d.nfe.Transp.Transporta.UF = "XX"; },
           "<transp><modFrete>0</modFrete><transporta><UF>XX</UF></transporta></transp>",
           {Alert("X10", "UF", "Sigla da UF", "Conteúdo inválido")}},
          {"withheld ICMS with only a CFOP", 4.00,
           [](Doc& d) { d.nfe.Transp.retTransp.CFOP = "5.353"; },
           "<transp><modFrete>0</modFrete><retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet>"
           "<pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet><CFOP>5353</CFOP>"
           "<cMunFG>0</cMunFG></retTransp></transp>",
           {Alert("X17", "cMunFG", "Código do Município FG", "Conteúdo inválido")}},
          {"withheld ICMS", 4.00,
           [](Doc& d) {
             // In the row above, a CFOP alone opens the group: the amounts come out as 0.00, the
             // dot in 5.353 is dropped, and the municipality is written as 0 with an alert. Here
             // the full municipality code leaves the alert list empty.
             auto& r = d.nfe.Transp.retTransp;
             r.vServ = C("500");
             r.vBCRet = C("500");
             r.pICMSRet = C("12");
             r.vICMSRet = C("60");
             r.CFOP = "5353";
             r.cMunFG = 4322608;
           },
           "<transp><modFrete>0</modFrete><retTransp><vServ>500.00</vServ>"
           "<vBCRet>500.00</vBCRet><pICMSRet>12.00</pICMSRet><vICMSRet>60.00</vICMSRet>"
           "<CFOP>5353</CFOP><cMunFG>4322608</cMunFG></retTransp></transp>",
           {}},
          {"vehicle", 4.00,
           [](Doc& d) {
             auto& v = d.nfe.Transp.veicTransp;
             v.placa = "ABC1D23";
             v.UF = "RS";
             v.RNTC = "123";
           },
           "<transp><modFrete>0</modFrete><veicTransp><placa>ABC1D23</placa><UF>RS</UF>"
           "<RNTC>123</RNTC></veicTransp></transp>",
           {}},
          {"six trailers", 4.00,
           [](Doc& d) {
             // One trailer more than the maximum of 5. The excess raises a single alert for the
             // whole list and the sixth trailer is still written.
             for (int j = 0; j < 6; ++j) {
               d.nfe.Transp.Reboque.New().placa = "ABC1D2" + std::to_string(j);
             }
           },
           "<transp><modFrete>0</modFrete>" + seis_reboques + "</transp>",
           {Alert("X22", "reboque", "Reboque",
                  "Número de ocorrências maior que o máximo permitido - Máximo 5")}},
          {"trailer with an unknown state", 4.00,
           [](Doc& d) {
             auto& r = d.nfe.Transp.Reboque.New();
             r.placa = "ABC1234";
             // An unknown state is written as given. The alert carries X24, the code of the
             // trailer's field, while the same mistake in the carrier is reported as X10.
             r.UF = "ZZ";
           },
           "<transp><modFrete>0</modFrete><reboque><placa>ABC1234</placa><UF>ZZ</UF>"
           "</reboque></transp>",
           {Alert("X24", "UF", "Sigla da UF", "Conteúdo inválido")}},
          {"wagon and ferry", 4.00,
           [](Doc& d) {
             d.nfe.Transp.vagao = "V1";
             d.nfe.Transp.balsa = "B2";
           },
           "<transp><modFrete>0</modFrete><vagao>V1</vagao><balsa>B2</balsa></transp>", {}},
          {"volumes and seals", 4.00,
           [](Doc& d) {
             // This volume stays blank and still produces a vol element. Its qVol is written as 0,
             // while the empty texts, zero weights and missing seals leave no tag.
             d.nfe.Transp.Vol.New();
             auto& v = d.nfe.Transp.Vol.New();
             v.qVol = 2;
             v.esp = "CAIXA";
             v.marca = "ACME";
             v.nVol = "1-2";
             // Weights are written with three decimals, so 10.5 becomes 10.500, unlike the money
             // fields with their two.
             v.pesoL = C("10.5");
             v.pesoB = C("11.25");
             // Each seal gets a lacres element of its own; the two do not share one.
             v.Lacres.New().nLacre = "L1";
             v.Lacres.New().nLacre = "L2";
           },
           "<transp><modFrete>0</modFrete><vol><qVol>0</qVol></vol><vol><qVol>2</qVol>"
           "<esp>CAIXA</esp><marca>ACME</marca><nVol>1-2</nVol><pesoL>10.500</pesoL>"
           "<pesoB>11.250</pesoB><lacres><nLacre>L1</nLacre></lacres><lacres><nLacre>L2</nLacre>"
           "</lacres></vol></transp>",
           {}},
      },
      [](Doc& d) { return d.w.GerarTransp(); });
}

TEST(NFeWriterBilling, Table) {
  // vDesc is left at zero, and that is the field on which the rows below differ: 4.00 writes it as
  // 0.00, while 3.10, or 4.00 with the option off, leaves it out.
  const auto fatura = [](Doc& d) {
    d.nfe.Cobr.Fat.nFat = "001";
    d.nfe.Cobr.Fat.vOrig = C("100");
    d.nfe.Cobr.Fat.vLiq = C("100");
  };
  RunCases(
      {
          {"nothing", 4.00, [](Doc&) {}, "-", {}},
          {"invoice fields required in 4.00", 4.00, fatura,
           "<cobr><fat><nFat>001</nFat><vOrig>100.00</vOrig><vDesc>0.00</vDesc>"
           "<vLiq>100.00</vLiq></fat></cobr>",
           {}},
          {"invoice fields optional by the option", 4.00,
           [&](Doc& d) {
             // The lambda holds fatura by reference, which works because RunCases calls it before
             // this test returns.
             fatura(d);
             // The option belongs to the writer, not to the document. With it off the zero
             // discount disappears even though the version is still 4.00.
             d.w.Opcoes().CamposFatObrigatorios = false;
           },
           "<cobr><fat><nFat>001</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat></cobr>", {}},
          {"invoice fields optional before 4.00", 3.10, fatura,
           "<cobr><fat><nFat>001</nFat><vOrig>100.00</vOrig><vLiq>100.00</vLiq></fat></cobr>", {}},
          {"instalments only", 4.00,
           [](Doc& d) {
             // No invoice field is filled in this row, so cobr starts directly with dup and has no
             // fat element.
             auto& a = d.nfe.Cobr.Dup.New();
             a.nDup = "001";
             a.dVenc = platform::EncodeDate(2025, 1, 10);
             a.vDup = C("50");
             auto& b = d.nfe.Cobr.Dup.New();
             b.nDup = "002";
             b.dVenc = platform::EncodeDate(2025, 2, 10);
             b.vDup = C("50");
           },
           "<cobr><dup><nDup>001</nDup><dVenc>2025-01-10</dVenc><vDup>50.00</vDup></dup>"
           "<dup><nDup>002</nDup><dVenc>2025-02-10</dVenc><vDup>50.00</vDup></dup></cobr>",
           {}},
          {"instalment without due date in 4.00", 4.00,
           [](Doc& d) {
             // dVenc is left unset. Version 4.00 writes the tag empty and reports Y09; the 3.10
             // row below omits both the number and the date without an alert.
             auto& a = d.nfe.Cobr.Dup.New();
             a.nDup = "001";
             a.vDup = C("50");
           },
           "<cobr><dup><nDup>001</nDup><dVenc/><vDup>50.00</vDup></dup></cobr>",
           {Alert("Y09", "dVenc", "Data de vencimento", "Nenhum valor informado")}},
          {"instalment without number or date before 4.00", 3.10,
           [](Doc& d) { d.nfe.Cobr.Dup.New().vDup = C("50"); },
           "<cobr><dup><vDup>50.00</vDup></dup></cobr>", {}},
      },
      [](Doc& d) { return d.w.GerarCobr(); });
}

TEST(NFeWriterBilling, MoreThan120InstalmentsAreAllWritten) {
  Doc d(4.00);
  // One instalment past the maximum of 120. Each has a number, a date and an amount, so the size
  // of the list is the only thing left to report.
  for (int j = 0; j < 121; ++j) {
    auto& dup = d.nfe.Cobr.Dup.New();
    dup.nDup = std::to_string(j + 1);
    dup.dVenc = platform::EncodeDate(2025, 1, 1);
    dup.vDup = C("1");
  }
  TNFeXmlWriter::TNode cobr = d.w.GerarCobr();
  // Must stop the test on a null node, because the next line dereferences it.
  ASSERT_TRUE(cobr);
  // With no invoice data the children are the dup elements alone, so their count is the number of
  // instalments.
  EXPECT_EQ(cobr->Childrens().Count(), 121u);
  EXPECT_EQ(d.w.ListaDeAlertas,
            std::vector<std::string>{Alert(
                "Y07", "dup", "Numero do item",
                "Número de ocorrências maior que o máximo permitido - Máximo 120")});
}

TEST(NFeWriterPayment, Table) {
  // indPag and the card fields stay unset, so lines made here have neither an indPag tag nor a
  // card group.
  const auto dinheiro = [](Doc& d) {
    auto& p = d.nfe.pag.New();
    p.tPag = TdocFormaPagamento::fpDinheiro;
    p.vPag = C("50");
  };
  RunCases(
      {
          {"cash with change", 4.00,
           [&](Doc& d) {
             dinheiro(d);
             // The change belongs to the payment list, not to one line, so 4.00 writes it once,
             // after the detPag elements.
             d.nfe.pag.vTroco = C("4.5");
           },
           "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>4.50</vTroco></pag>",
           {}},
          {"cash without change", 4.00, dinheiro,
           "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag></detPag></pag>", {}},
          {"empty list in 4.00", 4.00, [](Doc&) {}, "<pag/>", {}},
          {"empty list before 4.00", 3.10, [](Doc&) {}, "-", {}},
          {"card with integration", 4.00,
           [](Doc& d) {
             // Two card fields are enough to open the card group; its blank CNPJ and cAut are left
             // out without an alert.
             auto& p = d.nfe.pag.New();
             p.indPag = TdocIndicadorPagamento::ipVista;
             p.tPag = TdocFormaPagamento::fpCartaoCredito;
             p.vPag = C("80");
             p.tpIntegra = TtpIntegra::tiPagIntegrado;
             p.tBand = TdocBandeiraCartao::bcMasterCard;
           },
           "<pag><detPag><indPag>0</indPag><tPag>03</tPag><vPag>80.00</vPag><card>"
           "<tpIntegra>1</tpIntegra><tBand>02</tBand></card></detPag></pag>",
           {}},
          {"card with every field and payment data", 4.00,
           [](Doc& d) {
             // The fields from tpIntegra on go into the nested card element, while the payment
             // date, CNPJPag and UFPag stay in detPag ahead of it.
             auto& p = d.nfe.pag.New();
             p.tPag = TdocFormaPagamento::fpCartaoDebito;
             p.xPag = "Debito";
             p.vPag = C("80");
             p.dPag = platform::EncodeDate(2025, 3, 1);
             p.CNPJPag = "06929383000163";
             p.UFPag = "RS";
             p.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
             p.CNPJ = "06929383000163";
             p.tBand = TdocBandeiraCartao::bcVisa;
             p.cAut = "A1";
             p.CNPJReceb = "06929383000163";
             p.idTermPag = "T1";
           },
           "<pag><detPag><tPag>04</tPag><xPag>Debito</xPag><vPag>80.00</vPag>"
           "<dPag>2025-03-01</dPag><CNPJPag>06929383000163</CNPJPag><UFPag>RS</UFPag><card>"
           "<tpIntegra>2</tpIntegra><CNPJ>06929383000163</CNPJ><tBand>01</tBand><cAut>A1</cAut>"
           "<CNPJReceb>06929383000163</CNPJReceb><idTermPag>T1</idTermPag></card></detPag></pag>",
           {}},
          {"payment state without CNPJ", 4.00,
           [&](Doc& d) {
             dinheiro(d);
             // Changes the line that dinheiro has just added. A state without its CNPJ brings out
             // an empty CNPJPag tag and an alert; when both are blank, neither is written or
             // reported.
             d.nfe.pag.Items(0).UFPag = "RS";
           },
           "<pag><detPag><tPag>01</tPag><vPag>50.00</vPag><CNPJPag/><UFPag>RS</UFPag></detPag>"
           "</pag>",
           {Alert("YA03c", "CNPJPag", "CNPJ Transacional do Pagamento",
                  "Nenhum valor informado")}},
          {"one pag per line before 4.00", 3.10,
           [&](Doc& d) {
             // Before 4.00 there is no detPag: each line becomes its own pag, which is why
             // GerarPag returns a list. The indPag of the cheque and the change are filled here
             // but do not reach the XML, and no alert says so.
             dinheiro(d);
             auto& p = d.nfe.pag.New();
             p.indPag = TdocIndicadorPagamento::ipPrazo;
             p.tPag = TdocFormaPagamento::fpCheque;
             p.vPag = C("20");
             d.nfe.pag.vTroco = C("1");
           },
           "<pag><tPag>01</tPag><vPag>50.00</vPag></pag><pag><tPag>02</tPag><vPag>20.00</vPag>"
           "</pag>",
           {}},
      },
      [](Doc& d) { return d.w.GerarPag(); });
}

TEST(NFeWriterPayment, MoreThan100LinesAreAllWritten) {
  Doc d(4.00);
  // One line past the maximum of 100. The payment form is not set and draws no alert of its own.
  for (int j = 0; j < 101; ++j) d.nfe.pag.New().vPag = C("1");
  TNFeXmlWriter::TNodeList pag = d.w.GerarPag();
  // In 4.00 the lines share one pag, so the list has a single node. An empty list must stop the
  // test before pag[0] is read.
  ASSERT_EQ(pag.size(), 1u);
  // The change is zero and adds no vTroco child, so the count is that of the lines alone.
  EXPECT_EQ(pag[0]->Childrens().Count(), 101u);
  EXPECT_EQ(d.w.ListaDeAlertas,
            std::vector<std::string>{
                Alert("YA01", "pag", "",
                      "Número de ocorrências maior que o máximo permitido - Máximo 100")});
}

}  // namespace
}  // namespace fiscal
