/*
 * Converts node text into typed values and checks the result for each kind of field, then covers
 * the signature reader and the text clean-up. Most conversions go through Read, which puts the
 * text into a one-element document and passes its root to ObterConteudoTag. The requested kind
 * decides which alternative the returned variant holds, so std::get also checks the type.
 * Unreadable numbers become zero, whereas invalid dates and times throw.
 */
#include <gtest/gtest.h>

#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "fiscal/model/xmlkit/xml_values.h"
#include "platform/balc_exception.h"

namespace fiscal {
namespace {

using T = TBalcTipoCampo;

// One element <v> holding the text, read by kind.
TBalcXmlValue Read(const std::string& text, T tipo, bool float_is_int = false) {
  TBalcXmlDocument doc("v");
  doc.Root()->SetContent(text);
  // The flag lives on the node, so it has to be set before the conversion, which receives nothing
  // but the node and the kind.
  doc.Root()->SetFloatIsIntString(float_is_int);
  return ObterConteudoTag(doc.Root(), tipo);
}

// The last separator is the decimal one, so "1.234,56" and "1,234.56" both give 1234.56. With the
// integer-string flag the digits are shifted by the decimals of the kind: "12345" is 12345 / 100 =
// 123.45 for tcDe2 and 12345 / 10^10 = 0.0000012345 for tcDe10.
TEST(ObterConteudoTag, Decimals) {
  struct Case {
    const char* text;
    T tipo;
    bool int_string;
    double expected;
  } cases[] = {
      {"1.234,56", T::tcDe2, false, 1234.56}, {"1,234.56", T::tcDe2, false, 1234.56},
      {" 12.5 ", T::tcDe2, false, 12.5},      {"12,5", T::tcDe4, false, 12.5},
      {"1.234.567,8", T::tcDe2, false, 1234567.8}, {"abc", T::tcDe2, false, 0.0},
      {"", T::tcDe2, false, 0.0},             {"-3.25", T::tcDe2, false, -3.25},
      {"12345", T::tcDe2, true, 123.45},      {"5", T::tcDe2, true, 0.05},
      {"12345", T::tcDe10, true, 0.0000012345}, {"1", T::tcDe1, true, 0.1},
  };
  for (const auto& c : cases) {
    const TBalcXmlValue v = Read(c.text, c.tipo, c.int_string);
    ASSERT_TRUE(std::holds_alternative<double>(v)) << c.text;
    EXPECT_DOUBLE_EQ(std::get<double>(v), c.expected) << c.text;
  }
}

// Characters that are not digits are skipped, so "12a3" reads as 123. The value 99999999999
// exceeds the 32-bit maximum of 2147483647 and gives 0 instead of a truncated number, while
// tcInt64 holds it in full.
TEST(ObterConteudoTag, Integers) {
  struct Case {
    const char* text;
    std::int64_t expected;
  } cases[] = {{"0012", 12}, {"12a3", 123}, {"", 0}, {"abc", 0}, {"99999999999", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(std::get<std::int32_t>(Read(c.text, T::tcInt)), c.expected) << c.text;
  }
  EXPECT_EQ(std::get<std::int64_t>(Read("99999999999", T::tcInt64)), 99999999999LL);
}

// Trimming affects the ends alone, so the double blank inside the name stays. The word true counts
// in either case, but "1" does not.
TEST(ObterConteudoTag, TextsAndBooleans) {
  EXPECT_EQ(std::get<std::string>(Read("  Loja  Centro ", T::tcStr)), "Loja  Centro");
  EXPECT_EQ(std::get<std::string>(Read("", T::tcNumStr)), "");
  EXPECT_TRUE(std::get<bool>(Read("TRUE", T::tcBool)));
  EXPECT_TRUE(std::get<bool>(Read("true", T::tcBoolStr)));
  EXPECT_FALSE(std::get<bool>(Read("1", T::tcBool)));
  EXPECT_FALSE(std::get<bool>(Read("", T::tcBool)));
}

// The zone suffix is ignored: -03:00, +01:00 and Z all give 14:30 as written. A date without a day
// becomes the first of the month, and an empty or all-zero date becomes 0. A time alone is a
// fraction of day zero, 1899-12-30, so 14:30:15 is 52215 / 86400, about 0.6043.
TEST(ObterConteudoTag, DatesAndTimes) {
  using platform::EncodeDate;
  using platform::EncodeDateTime;
  struct Case {
    const char* text;
    T tipo;
    double expected;
  } cases[] = {
      {"2024-05-10T14:30:00-03:00", T::tcDatHor, EncodeDateTime(2024, 5, 10, 14, 30, 0)},
      {"2024-05-10T14:30:00+01:00", T::tcDatHor, EncodeDateTime(2024, 5, 10, 14, 30, 0)},
      {"2024-05-10T14:30:00Z", T::tcDatHor, EncodeDateTime(2024, 5, 10, 14, 30, 0)},
      {"2024-05-10", T::tcDat, EncodeDate(2024, 5, 10)},
      {"2024-05", T::tcDat, EncodeDate(2024, 5, 1)},
      {"202405", T::tcDat, EncodeDate(2024, 5, 1)},
      {"0000-00-00", T::tcDat, 0},
      {"", T::tcDat, 0},
      {"10/05/2024", T::tcDatVcto, EncodeDate(2024, 5, 10)},
      {"05/10/2024", T::tcDatUSA, EncodeDate(2024, 5, 10)},
      {"10052024", T::tcDatBol, EncodeDate(2024, 5, 10)},
      {"14:30:15", T::tcHor, EncodeDateTime(1899, 12, 30, 14, 30, 15)},
      {"14:30", T::tcHor, EncodeDateTime(1899, 12, 30, 14, 30, 0)},
      {"143015", T::tcHorCFe, EncodeDateTime(1899, 12, 30, 14, 30, 15)},
  };
  for (const auto& c : cases) {
    const TBalcXmlValue v = Read(c.text, c.tipo);
    ASSERT_TRUE(std::holds_alternative<TXmlDateTime>(v)) << c.text;
    // The tolerance is in days, and 1e-9 of a day is under a tenth of a millisecond.
    EXPECT_NEAR(std::get<TXmlDateTime>(v).Value, c.expected, 1e-9) << c.text;
  }
  EXPECT_THROW(Read("2024-13-40", T::tcDat), EConvertError);
  EXPECT_THROW(Read("xx:30:00", T::tcHor), EConvertError);
  EXPECT_THROW(Read("25:00:00", T::tcHor), EConvertError);
}

// Callers may pass the result of a failed Find directly, because a null node yields the empty
// value of the requested type.
TEST(ObterConteudoTag, AbsentNodeGivesEmptyValues) {
  EXPECT_EQ(std::get<std::string>(ObterConteudoTag(nullptr, T::tcStr)), "");
  EXPECT_EQ(std::get<double>(ObterConteudoTag(nullptr, T::tcDe2)), 0.0);
  EXPECT_FALSE(std::get<bool>(ObterConteudoTag(nullptr, T::tcBool)));
  EXPECT_EQ(std::get<std::int32_t>(ObterConteudoTag(nullptr, T::tcInt)), 0);
  EXPECT_EQ(std::get<TXmlDateTime>(ObterConteudoTag(nullptr, T::tcDatHor)).Value, 0.0);
}

TEST(ObterConteudoTag, UnknownKindNamesNodeAndContent) {
  TBalcXmlDocument doc("vProd");
  doc.Root()->SetContent("12");
  try {
    // The cast produces a value beyond the known kinds, so no conversion applies and the error
    // must name the node and its content.
    ObterConteudoTag(doc.Root(), static_cast<T>(99));
    FAIL();
  } catch (const platform::EBalcException& e) {
    EXPECT_STREQ(e.what(), "Node <vProd> com conteúdo inválido. 12");
  }
}

// An empty CNPJ element counts as absent, so the CPF is used. When both are filled the CNPJ wins.
TEST(XmlValues, CnpjOrCpfOfNode) {
  struct Case {
    const char* xml;
    const char* expected;
  } cases[] = {
      {"<a><CNPJ></CNPJ><CPF> 12345678909 </CPF></a>", "12345678909"},
      {"<a><CNPJ>11222333000181</CNPJ><CPF>12345678909</CPF></a>", "11222333000181"},
      {"<a><x/></a>", ""},
  };
  for (const auto& c : cases) {
    TBalcXmlDocument doc;
    doc.LoadFromXml(c.xml);
    EXPECT_EQ(ObterCNPJCPFDoNo(doc.Root()), c.expected) << c.xml;
  }
  EXPECT_EQ(ObterCNPJCPFDoNo(nullptr), "");
}

TEST(XmlValues, AttributeIsTrimmed) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a versao=\" 4.00 \"/>");
  EXPECT_EQ(ObterConteudoAtributo(doc.Root()->Attributes().Find("versao")), "4.00");
  EXPECT_EQ(ObterConteudoAtributo(nullptr), "");
}

// Both texts hold the same signature, once in a default namespace and once with the ds prefix, and
// must fill the same fields. The blanks around the first URI are trimmed.
TEST(XmlValues, LerSignatureIgnoresPrefix) {
  const char* plain =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference "
      "URI=\" #NFe1 \"><DigestValue>ZGln</DigestValue></Reference></SignedInfo>"
      "<SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data><X509Certificate>Y2Vy"
      "</X509Certificate></X509Data></KeyInfo></Signature>";
  const char* prefixed =
      "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo><ds:Reference "
      "URI=\"#NFe1\"><ds:DigestValue>ZGln</ds:DigestValue></ds:Reference></ds:SignedInfo>"
      "<ds:SignatureValue>c2ln</ds:SignatureValue><ds:KeyInfo><ds:X509Data><ds:X509Certificate>"
      "Y2Vy</ds:X509Certificate></ds:X509Data></ds:KeyInfo></ds:Signature>";
  for (const char* xml : {plain, prefixed}) {
    TBalcXmlDocument doc;
    doc.LoadFromXml(xml);
    TSignature s;
    LerSignature(doc.Root(), s);
    EXPECT_EQ(s.URI, "#NFe1");
    EXPECT_EQ(s.DigestValue, "ZGln");
    EXPECT_EQ(s.SignatureValue, "c2ln");
    EXPECT_EQ(s.X509Certificate, "Y2Vy");
  }
  TBalcXmlDocument partial;
  partial.LoadFromXml("<Signature><SignatureValue>c2ln</SignatureValue></Signature>");
  TSignature s;
  // The stale value shows that reading a signature without a Reference clears the URI instead of
  // keeping what an earlier read left.
  s.URI = "velho";
  LerSignature(partial.Root(), s);
  EXPECT_EQ(s.URI, "");
  EXPECT_EQ(s.SignatureValue, "c2ln");
  // A null node leaves the target as it was, so callers that reuse one object still see the
  // previous signature.
  LerSignature(nullptr, s);
  EXPECT_EQ(s.SignatureValue, "c2ln");
}

TEST(XmlValues, SignatureClearAndAssign) {
  TSignature a;
  a.URI = "#1";
  a.DigestValue = "d";
  a.SignatureValue = "s";
  a.X509Certificate = "c";
  TSignature b;
  b.Assign(a);
  EXPECT_EQ(b.X509Certificate, "c");
  EXPECT_EQ(b.URI, "#1");
  b.Clear();
  // Joining the four strings gives an empty result just when every one of them is empty.
  EXPECT_EQ(b.URI + b.DigestValue + b.SignatureValue + b.X509Certificate, "");
}

// CRLF counts as one break, so it gives a single separator, as does a lone CR or LF. Accents are
// folded to plain letters, but º and ° are kept: "Ação Nº 5, 30°" becomes "Acao Nº 5, 30°". The
// blank flag both trims the ends and collapses inner runs.
TEST(PrepararConteudoXml, CleanUpSteps) {
  struct Case {
    bool espacos;
    const char* texto;
    bool acentos;
    const char* quebra;
    const char* expected;
  } cases[] = {
      {true, "linha 1\r\nlinha 2", true, ";", "linha 1;linha 2"},
      {true, "a\rb\nc", true, ";", "a;b;c"},
      {true, "a\r\nb", true, "\n", "a\nb"},
      {true, "  muitos    espaços  ", false, ";", "muitos espaços"},
      {false, "dois  espaços", false, ";", "dois  espaços"},
      {true, "Ação Nº 5, 30°", true, ";", "Acao Nº 5, 30°"},
      {true, "Ação", false, ";", "Ação"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrepararConteudoXml(c.espacos, c.texto, c.acentos, c.quebra, true), c.expected)
        << c.texto;
  }
  // With the last argument false the line break passes through unchanged, even though blank
  // clean-up is on.
  EXPECT_EQ(PrepararConteudoXml(true, "a\r\nb", true, ";", false), "a\r\nb");
}

// Inserting a kind anywhere but at the end shifts the numbers after it, and checks at the start,
// middle and tcDatBol reveal that.
TEST(XmlValues, TypedValueKindsKeepTheirOrdinals) {
  EXPECT_EQ(static_cast<int>(TBalcTipoCampo::tcStr), 0);
  EXPECT_EQ(static_cast<int>(TBalcTipoCampo::tcDe10), 14);
  EXPECT_EQ(static_cast<int>(TBalcTipoCampo::tcDatBol), 25);
}

}  // namespace
}  // namespace fiscal
