/*
 * These tests drive the XML writer base through a minimal concrete subclass and compare the text
 * of the returned nodes, and the alerts the call left behind, with literal expectations. AddNode
 * returns an owning pointer, null when nothing is to be written, and reports problems in
 * ListaDeAlertas instead of by failing. That list grows from call to call, so a test that checks
 * several calls either clears it first or counts on the order of the entries. Options changed
 * through Opcoes() apply to the nodes built after the change.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "fiscal/model/xmlkit/xml_writer_base.h"
#include "platform/date_time.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using T = TBalcTipoCampo;

// The smallest writer that can be instantiated. GerarXml builds nothing, because the tests call
// the node helpers directly, and CreateOptions hands ownership of a plain options object to the
// caller.
class Writer : public TBalcXmlWriter {
 public:
  bool GerarXml() override { return true; }

 protected:
  std::unique_ptr<TBalcXmlWriterOptions> CreateOptions() const override {
    return std::make_unique<TBalcXmlWriterOptions>();
  }
};

using test_support::Alert;

// GoogleTest builds a new fixture object for each test, so the writer starts every time with
// default options and no alerts.
struct Fixture : ::testing::Test {
  Writer w;
  // The element as text (OuterXml: empty elements self-close), "-" when
  // nothing is written.
  std::string Xml(std::unique_ptr<TBalcXmlNode> node) { return node ? node->OuterXml() : "-"; }
};

// The double actually held is rounded, not the decimal text in the source. 9.995 is stored
// slightly below itself and gives 9.99, while 12.345 is stored slightly above and gives 12.35.
// 0.125 is an exact tie and goes away from zero to 0.13, where half-to-even would give 0.12. A
// result that rounds to zero loses its sign, so -0.001 is "0.00".
TEST(FormatarDecimal, RoundsHalfAwayFromZeroFromTheDouble) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {std::nextafter(12.345, 0.0), 2, "12.34"},  // a model value held just below
      {12.345, 2, "12.35"},  // the nearest double is just above
      {0.125, 2, "0.13"},    {-0.125, 2, "-0.13"}, {2.5, 0, "3"},     {0.375, 2, "0.38"},
      {12.5, 2, "12.50"},    {9.995, 2, "9.99"},   {99.995, 3, "99.995"}, {0.0, 2, "0.00"},
      {-0.001, 2, "0.00"},   {999.9999999995, 10, "999.9999999995"}, {1e15, 2, "1000000000000000.00"},
      {0.5, 0, "1"},         {9.5, 0, "10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatarDecimal(c.value, c.decimals), c.expected) << c.value;
  }
  EXPECT_EQ(FormatarDecimal(12.5, 2, ','), "12,50");
}

// With ocorrencias 0 or -1 an empty text is left out silently; with 1 it is written as an empty
// element and alerted. Numeric zero is left out at 0 and written at 1. Integers and tcNumStr are
// zero-filled to min, so 5 with min 2 gives "05". Text that is no number becomes zero without an
// alert, but tcEsp keeps "12a" and alerts, and alerts even for an empty value it omits.
TEST_F(Fixture, PresenceRules) {
  struct Case {
    T tipo;
    int min, max, ocorrencias;
    TBalcXmlValue valor;
    const char* xml;
    std::string alert;  // empty: none
  } cases[] = {
      {T::tcStr, 1, 60, 0, std::string(""), "-", ""},
      {T::tcStr, 1, 60, 1, std::string("  "), "<xNome/>",
       Alert("C03", "xNome", "Nome", "Nenhum valor informado")},
      {T::tcStr, 2, 60, 0, std::string("A"), "<xNome>A</xNome>", ""},
      {T::tcStr, 1, 60, -1, std::string(""), "-", ""},
      {T::tcDe2, 1, 13, 1, 0.0, "<xNome>0.00</xNome>", ""},
      {T::tcDe2, 1, 13, 0, 0.0, "-", ""},
      {T::tcDe2, 1, 13, 0, 12.5, "<xNome>12.50</xNome>", ""},
      {T::tcDe2, 1, 13, 1, std::string("abc"), "<xNome>0.00</xNome>", ""},
      {T::tcInt, 2, 2, 1, 5, "<xNome>05</xNome>", ""},
      {T::tcInt, 1, 9, 0, 0, "-", ""},
      {T::tcInt, 2, 9, 0, 0, "-", ""},
      {T::tcInt, 3, 9, 1, 0, "<xNome>000</xNome>", ""},
      {T::tcInt, 1, 9, 1, std::string("x"), "<xNome>0</xNome>", ""},
      {T::tcInt64, 1, 20, 1, std::int64_t{12345678901}, "<xNome>12345678901</xNome>", ""},
      {T::tcNumStr, 3, 3, 1, std::string("7"), "<xNome>007</xNome>", ""},
      {T::tcBool, 1, 5, 1, true, "<xNome>true</xNome>", ""},
      {T::tcDat, 10, 10, 0, TXmlDateTime{0}, "-", ""},
      {T::tcDat, 10, 10, 1, TXmlDateTime{platform::EncodeDate(2024, 5, 10)},
       "<xNome>2024-05-10</xNome>", ""},
      {T::tcDatHor, 19, 19, 1, TXmlDateTime{platform::EncodeDateTime(2024, 5, 10, 14, 3, 9)},
       "<xNome>2024-05-10T14:03:09</xNome>", ""},
      {T::tcDatVcto, 10, 10, 1, TXmlDateTime{platform::EncodeDate(2024, 5, 10)},
       "<xNome>10/05/2024</xNome>", ""},
      {T::tcDatCFe, 8, 8, 1, TXmlDateTime{platform::EncodeDate(2024, 5, 10)},
       "<xNome>20240510</xNome>", ""},
      {T::tcHor, 8, 8, 0, TXmlDateTime{platform::EncodeDateTime(1899, 12, 30, 7, 5, 0)},
       "<xNome>07:05:00</xNome>", ""},
      {T::tcHorCFe, 6, 6, 0, TXmlDateTime{0}, "-", ""},
      {T::tcEsp, 1, 9, 1, std::string("12a"), "<xNome>12a</xNome>",
       Alert("C03", "xNome", "Nome", "Conteúdo inválido")},
      {T::tcEsp, 1, 9, 0, std::string(""), "-", Alert("C03", "xNome", "Nome", "Conteúdo inválido")},
  };
  for (const auto& c : cases) {
    // Each row expects either no alert or exactly one, so entries of the row before must be gone.
    w.ListaDeAlertas.clear();
    // The id and the name are passed with blanks around them while the expected texts have none,
    // so the rows also check that both are trimmed.
    EXPECT_EQ(Xml(w.AddNode(c.tipo, " C03 ", " xNome ", c.min, c.max, c.ocorrencias, c.valor,
                            "Nome")),
              c.xml)
        << static_cast<int>(c.tipo) << " " << VarToStr(c.valor);
    if (c.alert.empty()) {
      // The streamed front() is evaluated only when the check fails, that is, when the list has an
      // entry, so it is not reached on an empty list.
      EXPECT_TRUE(w.ListaDeAlertas.empty()) << w.ListaDeAlertas.front();
    } else {
      // ASSERT leaves the test here, because the next line indexes the list and must not run when
      // it is empty.
      ASSERT_EQ(w.ListaDeAlertas.size(), 1u) << VarToStr(c.valor);
      EXPECT_EQ(w.ListaDeAlertas[0], c.alert);
    }
  }
}

// A value of the wrong size is still written whole: 61 characters against a maximum of 60 are
// alerted but not cut.
TEST_F(Fixture, SizeAlertsCarryTheValue) {
  const std::string long_text(61, 'x');
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "C03", "xNome", 2, 60, 1, long_text, "Razão Social")),
            "<xNome>" + long_text + "</xNome>");
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "C04", "xFant", 3, 60, 1, std::string("AB"))),
            "<xFant>AB</xFant>");
  // The element holds the rounded 123.46, but the alert quotes the value as it was passed,
  // 123.456. Both texts are longer than the maximum of 4.
  EXPECT_EQ(Xml(w.AddNode(T::tcDe2, "W16", "vProd", 1, 4, 1, 123.456)), "<vProd>123.46</vProd>");
  ASSERT_EQ(w.ListaDeAlertas.size(), 3u);
  EXPECT_EQ(w.ListaDeAlertas[0], Alert("C03", "xNome", "Razão Social",
                                       "Tamanho maior que o máximo permitido [" + long_text + "]"));
  EXPECT_EQ(w.ListaDeAlertas[1],
            Alert("C04", "xFant", "", "Tamanho menor que o mínimo permitido [AB]"));
  EXPECT_EQ(w.ListaDeAlertas[2],
            Alert("W16", "vProd", "", "Tamanho maior que o máximo permitido [123.456]"));
}

// "ção" has 3 characters but 5 bytes in UTF-8, so counting bytes would exceed the maximum of 4 and
// raise an alert. The closing false turns off the text filter, which would otherwise strip the
// accents before the comparison.
TEST_F(Fixture, SizesCountCharactersNotBytes) {
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "C03", "xNome", 1, 4, 1, std::string("ção"), "", false)),
            "<xNome>ção</xNome>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

TEST_F(Fixture, DecimalOptions) {
  w.Opcoes().DecimalChar = ',';
  EXPECT_EQ(Xml(w.AddNode(T::tcDe2, "W16", "vProd", 1, 13, 1, 12.5)), "<vProd>12,50</vProd>");
  w.Opcoes().DecimalChar = '.';
  // Decimals are dropped only when all of them are zero: 12.0 gives "12", but 12.5 stays "12.50"
  // and is not shortened to "12.5". The point is set back first because the expectations below use
  // it.
  w.Opcoes().SuprimirDecimais = true;
  EXPECT_EQ(Xml(w.AddNode(T::tcDe2, "W16", "vProd", 1, 13, 1, 12.0)), "<vProd>12</vProd>");
  EXPECT_EQ(Xml(w.AddNode(T::tcDe2, "W16", "vProd", 1, 13, 1, 12.5)), "<vProd>12.50</vProd>");
  EXPECT_EQ(Xml(w.AddNode(T::tcDe4, "W16", "vProd", 1, 13, 1, 0.125)), "<vProd>0.1250</vProd>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

TEST_F(Fixture, DecimalTextIgnoresProcessLocale) {
  // This locale writes a decimal comma, so number formatting that followed it would give
  // "1234,50". setlocale returns null when the locale is not installed; the locale then stays as
  // it was and there is nothing to put back.
  const char* old = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
  EXPECT_EQ(Xml(w.AddNode(T::tcDe2, "W16", "vProd", 1, 13, 1, 1234.5)), "<vProd>1234.50</vProd>");
  // The locale belongs to the whole process, so leaving it changed would affect the tests that run
  // afterwards.
  if (old != nullptr) std::setlocale(LC_NUMERIC, "C");
}

// By default the filter collapses the double space, turns CR LF into a single ";" and changes "Á"
// to "A" but leaves "º" alone. Markup characters are escaped.
TEST_F(Fixture, ContentFilterAndEscaping) {
  std::unique_ptr<TBalcXmlNode> node = w.AddNode(
      T::tcStr, "Z03", "infCpl", 1, 5000, 1, std::string("Pedido  nº 5 & cia.\r\nD'Ávila <b>"));
  EXPECT_EQ(Xml(std::move(node)), "<infCpl>Pedido nº 5 &amp; cia.;D'Avila &lt;b&gt;</infCpl>");
  w.Opcoes().RetirarAcentos = false;
  w.Opcoes().RetirarEspacos = false;
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "Z03", "infCpl", 1, 5000, 1, std::string("Ação  a\nb"))),
            "<infCpl>Ação  a;b</infCpl>");
  // The two options above keep accents and spaces, yet the line break still becomes ";". Only the
  // false argument, which skips the filter for this node, lets the break through.
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "Z03", "infCpl", 1, 5000, 1, std::string("Ação  a\nb"), "",
                          false)),
            "<infCpl>Ação  a\nb</infCpl>");
}

// The attribute text is split at "=", both sides are trimmed and the value gets its quotes on
// output.
TEST_F(Fixture, AttributeText) {
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "A01", "x", 1, 9, 1, std::string("v"), "", true,
                          " versao = 4.00 ")),
            "<x versao=\"4.00\">v</x>");
}

// Nodes come back null for good and bad values alike, so callers in this mode can rely only on the
// alerts; only the empty value leaves one.
TEST_F(Fixture, SomenteValidarRecordsAlertsOnly) {
  w.Opcoes().SomenteValidar = true;
  EXPECT_EQ(w.AddNode(T::tcStr, "C03", "xNome", 1, 60, 1, std::string("")), nullptr);
  EXPECT_EQ(w.AddNode(T::tcStr, "C03", "xNome", 1, 60, 1, std::string("ok")), nullptr);
  ASSERT_EQ(w.ListaDeAlertas.size(), 1u);
  EXPECT_EQ(w.ListaDeAlertas[0], Alert("C03", "xNome", "", "Nenhum valor informado"));
}

// Each placeholder is replaced wherever it occurs, as the repeated %TAG% shows, and the
// description is trimmed. A blank message adds no alert, so two calls leave one entry.
TEST_F(Fixture, AlertFormatPlaceholders) {
  w.Opcoes().FormatoAlerta = "%ID%|%TAG%|%DESCRICAO%|%MSG%|%TAG%";
  w.wAlerta("E02", "CNPJ", "  CNPJ do destinatário ", "Conteúdo inválido");
  w.wAlerta("E02", "CNPJ", "x", "   ");
  ASSERT_EQ(w.ListaDeAlertas.size(), 1u);
  EXPECT_EQ(w.ListaDeAlertas[0], "E02|CNPJ|CNPJ do destinatário|Conteúdo inválido|CNPJ");
}

// The count of digits picks the element: 9 digits become a CPF filled to 11, 12 digits a CNPJ
// filled to 14, and an empty number counts as a CNPJ. With zeros false the 12 digits stay as they
// are and draw a second alert under the joined id. An empty optional number is left out.
TEST_F(Fixture, CnpjCpfRules) {
  struct Case {
    const char* number;
    bool obrigatorio;
    bool zeros;
    const char* xml;
    std::vector<std::string> alerts;
  } cases[] = {
      {"123.456.789-09", true, true, "<CPF>12345678909</CPF>", {}},
      {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"123456789", true, true, "<CPF>00123456789</CPF>",
       {Alert("E03", "CPF", "CPF", "Conteúdo inválido")}},
      {"112223330001", true, true, "<CNPJ>00112223330001</CNPJ>",
       {Alert("E02", "CNPJ", "CNPJ", "Conteúdo inválido")}},
      {"112223330001", true, false, "<CNPJ>112223330001</CNPJ>",
       {Alert("E02", "CNPJ", "CNPJ", "Conteúdo inválido"),
        Alert("E02-E03", "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido")}},
      {"", true, true, "<CNPJ>00000000000000</CNPJ>",
       {Alert("E02", "CNPJ", "CNPJ", "Conteúdo inválido")}},
      {"", true, false, "<CNPJ/>", {}},
      {"", false, true, "-", {}},
  };
  for (const auto& c : cases) {
    w.ListaDeAlertas.clear();
    EXPECT_EQ(Xml(w.AddNodeCNPJCPF("E02", "E03", c.number, c.obrigatorio, c.zeros)), c.xml)
        << c.number;
    // Comparing the whole vectors checks the order of the alerts as well as their number.
    EXPECT_EQ(w.ListaDeAlertas, c.alerts) << c.number;
  }
}

// The third argument changes the outcome. With 1058 the digits are written, and an empty number is
// alerted although it is not required; with 249 the given number is dropped and an empty element
// remains, without an alert.
TEST_F(Fixture, CnpjRules) {
  EXPECT_EQ(Xml(w.AddNodeCNPJ("C02", "11.222.333/0001-81", 1058, true)),
            "<CNPJ>11222333000181</CNPJ>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
  EXPECT_EQ(Xml(w.AddNodeCNPJ("C02", "", 1058, false)), "-");
  EXPECT_EQ(w.ListaDeAlertas,
            std::vector<std::string>{Alert("C02", "CNPJ", "CNPJ(MF)", "Conteúdo inválido")});
  w.ListaDeAlertas.clear();
  EXPECT_EQ(Xml(w.AddNodeCNPJ("C02", "11222333000181", 249, true)), "<CNPJ/>");
  EXPECT_TRUE(w.ListaDeAlertas.empty());
}

// The saved document differs from OuterXml: an empty element keeps its separate closing tag and a
// line break ends the text. The second child has zero occurrences and no value, so AddNode yields
// null and AppendChild adds nothing.
TEST_F(Fixture, DocumentSavesWithoutDeclarationOrSelfClosingTags) {
  auto root = w.CreateElement("NFe", "http://www.portalfiscal.inf.br/nfe");
  root->AppendChild(w.AddNode(T::tcStr, "B01", "cNF", 0, 8, 1, std::string("")));
  root->AppendChild(w.AddNode(T::tcStr, "B02", "natOp", 0, 60, 0, std::string("")));
  w.Document().SetRoot(std::move(root));
  EXPECT_EQ(w.Document().Xml(),
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cNF></cNF></NFe>\n");
}

// The prefix goes on both the opening and the closing tag, and the node itself declares no
// namespace for it.
TEST_F(Fixture, PrefixoPadraoOnlyOnCreatedElements) {
  w.PrefixoPadrao = "nfe";
  EXPECT_EQ(Xml(w.AddNode(T::tcStr, "B01", "cNF", 0, 8, 1, std::string("1"))),
            "<nfe:cNF>1</nfe:cNF>");
}

// Only the reference and the three encoded texts are set; the algorithm addresses and both
// transforms appear without being assigned. The comparison covers the full string, so it also
// fixes the order of the elements.
TEST_F(Fixture, SignatureBlock) {
  TSignature s;
  s.URI = "#NFe1";
  s.DigestValue = "ZGln";
  s.SignatureValue = "c2ln";
  s.X509Certificate = "Y2Vy";
  EXPECT_EQ(
      Xml(w.GerarSignature(s)),
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
      "<Reference URI=\"#NFe1\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
      "<DigestValue>ZGln</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data>"
      "<X509Certificate>Y2Vy</X509Certificate></X509Data></KeyInfo></Signature>");
}

}  // namespace
}  // namespace fiscal
