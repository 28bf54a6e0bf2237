/*
 * Checks TLeitor, which reads values out of XML text in two stages. CarregarArquivo or a plain
 * assignment fills Arquivo, rExtrai cuts a group out of it into Grupo, and rCampo, rCampoCNPJCPF
 * and rAtributo then read from Grupo. Tests of the field readers set Grupo directly and skip the
 * extraction. rCampo returns a variant, so the comparisons check the type held as well as the
 * value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fiscal/model/xmlkit/tag_reader.h"
#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/balc_exception.h"
#include "platform/balc_object_list.h"
#include "platform/date_time.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fiscal {
namespace {

using T = TBalcTipoCampo;

// The two protocols differ in key, number and the presence of an Id, so a test can tell which
// occurrence it got.
constexpr const char* kRecibo =
    "<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>"
    "<protNFe versao=\"4.00\"><infProt Id=\"ID1\"><chNFe>111</chNFe><nProt>P1</nProt>"
    "</infProt></protNFe>"
    "<protNFe versao=\"4.00\"><infProt><chNFe>222</chNFe><nProt>P2</nProt></infProt></protNFe>"
    "</retConsReciNFe>";

// Occurrences count from 1. The group is both returned and left in Grupo, and a search that finds
// nothing empties Grupo, so that no field is read from an earlier group by mistake.
TEST(Leitor, ExtractsGroupsByOccurrence) {
  TLeitor l;
  l.Arquivo = kRecibo;
  EXPECT_EQ(l.rExtrai(1, "protNFe", "", 2),
            "<protNFe versao=\"4.00\"><infProt><chNFe>222</chNFe><nProt>P2</nProt></infProt>"
            "</protNFe>");
  EXPECT_EQ(l.Grupo, l.rExtrai(1, "protNFe", "", 2));
  EXPECT_EQ(l.rExtrai(1, "protNFe", "", 3), "");
  EXPECT_EQ(l.Grupo, "");
  EXPECT_EQ(l.rExtrai(1, "ausente"), "");
}

TEST(Leitor, NestedLevelsAndStartTagsWithAttributes) {
  TLeitor l;
  l.Arquivo = kRecibo;
  l.rExtrai(1, "protNFe");
  // Level 2 searches inside the group found at level 1, so the call above has to come first.
  // rCampo then reads from this innermost group.
  EXPECT_EQ(l.rExtrai(2, "infProt"),
            "<infProt Id=\"ID1\"><chNFe>111</chNFe><nProt>P1</nProt></infProt>");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "nProt")), "P1");
  // Levels 11 and 0 lie outside the accepted range and raise instead of giving an empty string.
  EXPECT_THROW(l.rExtrai(11, "protNFe"), platform::EListError);
  EXPECT_THROW(l.rExtrai(0, "protNFe"), platform::EListError);
}

TEST(Leitor, ExtractionWithADifferentEndTag) {
  TLeitor l;
  l.Arquivo = "<a><soap:Body><x>1</x></soap:Body></a>";
  // The end name soap is enough to match the end tag of soap:Body.
  EXPECT_EQ(l.rExtrai(1, "soap", "soap"), "<soap:Body><x>1</x></soap:Body>");
  // A blank end name counts as not given, and the start name is used. The outer element is found
  // after the inner one was extracted, so level 1 searches Arquivo and not the last group.
  EXPECT_EQ(l.rExtrai(1, "a", " "), "<a><soap:Body><x>1</x></soap:Body></a>");
}

TEST(Leitor, TextFields) {
  TLeitor l;
  l.Grupo =
      "<infProt><xMotivo> Autorizado o uso &amp; mais </xMotivo><CSTAT>100</CSTAT>"
      "<xEsp>a &amp; b</xEsp><xAttr tipo=\"1\">v</xAttr><x>&#233;&#xE9;</x></infProt>";
  // tcStr trims the text and decodes entities, while tcEsp below returns &amp; undecoded. The name
  // asked for is trimmed too and matches in any case, as with " cStat " and CSTAT.
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "xMotivo")), "Autorizado o uso & mais");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, " cStat ")), "100");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcEsp, "xEsp")), "a &amp; b");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "xAttr")), "v");
  // The name must match in full: xMotivo, xEsp and xAttr come first and also begin with x. The
  // decimal 233 and the hexadecimal E9 are the same character.
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "x")), "éé");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "ausente")), "");
}

TEST(Leitor, StopTagHidesLaterFields) {
  TLeitor l;
  l.Grupo = "<ret><infCanc><x>1</x></infCanc><nProt>123</nProt><tpAmb>2</tpAmb></ret>";
  // The search ends at the stop tag. nProt comes after infCanc and is hidden, x comes before nProt
  // and is found, and a stop tag that does not occur sets no limit.
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "nProt", "infCanc")), "");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "x", "nProt")), "1");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "nProt", "ausente")), "123");
  EXPECT_EQ(VarToStr(l.rCampo(T::tcStr, "nProt")), "123");
}

TEST(Leitor, Integers) {
  TLeitor l;
  l.Grupo = "<r><cStat>-104</cStat><n>1.234</n><v></v><g>12345678901</g><z>abc</z></r>";
  // Only the digits count: -104 gives 104 and 1.234 gives 1234. Empty, non-numeric and absent
  // fields all give 0.
  EXPECT_EQ(l.rCampo(T::tcInt, "cStat"), TBalcXmlValue(std::int32_t{104}));
  EXPECT_EQ(l.rCampo(T::tcInt, "n"), TBalcXmlValue(std::int32_t{1234}));
  EXPECT_EQ(l.rCampo(T::tcInt, "v"), TBalcXmlValue(std::int32_t{0}));
  EXPECT_EQ(l.rCampo(T::tcInt, "z"), TBalcXmlValue(std::int32_t{0}));
  EXPECT_EQ(l.rCampo(T::tcInt, "ausente"), TBalcXmlValue(std::int32_t{0}));
  EXPECT_EQ(l.rCampo(T::tcInt64, "g"), TBalcXmlValue(std::int64_t{12345678901}));
  // 12345678901 is above the 32-bit limit of 2147483647, so tcInt raises where tcInt64 reads it.
  EXPECT_THROW(l.rCampo(T::tcInt, "g"), EConvertError);
}

// When both separators occur, the last one is the decimal mark: 1.234,56 and 1,234.56 both give
// 1234.56. A single one is always decimal, so 1.234 is not a thousand here, unlike in an integer
// field.
TEST(Leitor, Decimals) {
  struct Case {
    const char* texto;
    T tipo;
    bool inteiro;
    double esperado;
  } cases[] = {
      {"1.234,56", T::tcDe2, false, 1234.56},
      {"1,234.56", T::tcDe2, false, 1234.56},
      {"12,5", T::tcDe2, false, 12.5},
      {"-0.125", T::tcDe3, false, -0.125},
      {"1.234", T::tcDe3, false, 1.234},
      {"abc", T::tcDe2, false, 0},
      {"", T::tcDe2, false, 0},
      {"1234", T::tcDe2, true, 12.34},
      {"5", T::tcDe4, true, 0.0005},
      {"-1234", T::tcDe1, true, -123.4},
      {"12.5", T::tcDe2, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    TLeitor l;
    // With this flag the text is a whole number, scaled by the decimals of the type: 1234 as tcDe2
    // gives 12.34, and 5 as tcDe4 gives 0.0005. 12.5 is not whole and gives 0.
    l.FloatIsIntString = c.inteiro;
    l.Grupo = std::string("<v>") + c.texto + "</v>";
    EXPECT_EQ(l.rCampo(c.tipo, "v"), TBalcXmlValue(c.esperado));
  }
}

// The offset in the text is ignored: 14:07:09-03:00 is read as 14:07:09. Fields with only a time
// get the date 1899-12-30, day zero of a TDateTime.
TEST(Leitor, DatesAndTimes) {
  using platform::EncodeDate;
  using platform::EncodeDateTime;
  struct Case {
    const char* texto;
    T tipo;
    double esperado;
  } cases[] = {
      {"2024-03-05", T::tcDat, EncodeDate(2024, 3, 5)},
      {"20240305", T::tcDatCFe, EncodeDate(2024, 3, 5)},
      {"05/03/2024", T::tcDatVcto, EncodeDate(2024, 3, 5)},
      {"05032024", T::tcDatBol, EncodeDate(2024, 3, 5)},
      {"2024-03-05T14:07:09-03:00", T::tcDatHor, EncodeDateTime(2024, 3, 5, 14, 7, 9)},
      {"2024-03-05", T::tcDatHor, EncodeDate(2024, 3, 5)},
      {"05/03/2024 14:07:09", T::tcDatHor, EncodeDateTime(2024, 3, 5, 14, 7, 9)},
      {"05/03/202414:07:09", T::tcDatHor, EncodeDateTime(2024, 3, 5, 14, 7, 9)},
      {"20240305140709", T::tcDatHorCFe, EncodeDateTime(2024, 3, 5, 14, 7, 9)},
      {"14:07:09", T::tcHor, EncodeDateTime(1899, 12, 30, 14, 7, 9)},
      {"140709", T::tcHorCFe, EncodeDateTime(1899, 12, 30, 14, 7, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    TLeitor l;
    l.Grupo = std::string("<d>") + c.texto + "</d>";
    const TBalcXmlValue valor = l.rCampo(c.tipo, "d");
    // Must be an ASSERT, since std::get on the next line throws if the variant holds another type.
    ASSERT_TRUE(std::holds_alternative<TXmlDateTime>(valor));
    // The values are in days, so 1e-9 is less than a tenth of a millisecond.
    EXPECT_NEAR(std::get<TXmlDateTime>(valor).Value, c.esperado, 1e-9);
  }
  TLeitor l;
  l.Grupo = "<d></d><e>2024-13-05</e><f>20xx-01-01</f>";
  // An empty or absent date gives the integer 0 and not a TXmlDateTime, so callers have to check
  // which type they hold. Text that is present but no date, such as month 13, raises.
  EXPECT_EQ(l.rCampo(T::tcDat, "d"), TBalcXmlValue(std::int32_t{0}));
  EXPECT_EQ(l.rCampo(T::tcDatHor, "ausente"), TBalcXmlValue(std::int32_t{0}));
  EXPECT_THROW(l.rCampo(T::tcDat, "e"), EConvertError);
  EXPECT_THROW(l.rCampo(T::tcDat, "f"), EConvertError);
}

TEST(Leitor, TypesItCannotReadRaise) {
  TLeitor l;
  l.Grupo = "<ind>1</ind>";
  // Types that rCampo has no reading for raise even though the content is fine. The message shows
  // the tag in capitals, followed by the content.
  for (const T tipo : {T::tcBool, T::tcStrOrig, T::tcNumStr, T::tcDatUSA, T::tcBoolStr}) {
    try {
      l.rCampo(tipo, "ind");
      ADD_FAILURE() << "no exception";
    } catch (const platform::EBalcException& e) {
      EXPECT_STREQ(e.what(), "Tag <IND> com conteúdo inválido. 1");
    }
  }
}

// A CNPJ that is present but blank counts as missing, and the CPF is read instead.
TEST(Leitor, CnpjOrCpf) {
  TLeitor l;
  l.Grupo = "<emit><CNPJ>11222333000181</CNPJ></emit>";
  EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");
  l.Grupo = "<emit><CNPJ> </CNPJ><CPF>12345678909</CPF></emit>";
  EXPECT_EQ(l.rCampoCNPJCPF(), "12345678909");
}

// The attribute name may come with its equals sign, blanks may surround that sign, and either kind
// of quote works. The quote that opens the value also closes it, so "it's" is read whole. Naming a
// tag starts the search there, which gives B instead of A. The value is trimmed and decoded:
// a&amp;b&#x41; gives a&bA.
TEST(Leitor, Attributes) {
  struct Case {
    const char* grupo;
    const char* atributo;
    const char* tag;
    const char* esperado;
  } cases[] = {
      {"<infProt Id='ID1'>", "Id", "infProt", "ID1"},
      {"<infProt Id=\"ID1\">", "Id=", "", "ID1"},
      {"<infProt Id = \"ID1\">", "Id", "", "ID1"},
      {"<a Id=\"A\"><b Id=\"B\">", "Id", "<b", "B"},
      {"<a Id=\"A\"><b Id=\"B\">", "Id", "", "A"},
      {"<a x=\"  a&amp;b&#x41;\">", "x", "", "a&bA"},
      {"<a x=\"it's\">", "x", "", "it's"},
      {"<a x=\"\">", "x", "", ""},
      {"<a y=\"1\">", "x", "", ""},
      {"<a x=\"1\">", " ", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grupo);
    TLeitor l;
    l.Grupo = c.grupo;
    EXPECT_EQ(l.rAtributo(c.atributo, c.tag), c.esperado);
  }
}

TEST(Leitor, PosLastAndSavedGroups) {
  // Positions count from 1, so the last "ab" of "abcab" is at 4, and 0 means not found.
  EXPECT_EQ(TLeitor::PosLast("ab", "abcab"), 4);
  EXPECT_EQ(TLeitor::PosLast("x", "abc"), 0);
  TLeitor l;
  l.Arquivo = "<doc/>";
  l.Grupo = "g1";
  l.GroupStore();
  l.Grupo = "g2";
  // false keeps the saved group for another restore, true gives it back and forgets it. With
  // nothing saved, the last GroupRestore falls back to the whole of Arquivo.
  l.GroupRestore(false);
  EXPECT_EQ(l.Grupo, "g1");
  l.Grupo = "g3";
  l.GroupRestore(true);
  EXPECT_EQ(l.Grupo, "g1");
  l.GroupRestore();
  EXPECT_EQ(l.Grupo, "<doc/>");
}

TEST(Leitor, LoadsFromStreamAndFile) {
  TLeitor l;
  std::istringstream stream("<a>1</a>");
  EXPECT_TRUE(l.CarregarArquivo(stream));
  EXPECT_EQ(l.Arquivo, "<a>1</a>");

  const test_support::TempFolder pasta;
  const auto caminho = pasta / "leitor.xml";
  // The three leading bytes are the UTF-8 byte order mark, which must be gone from Arquivo. A file
  // that cannot be opened raises, so the result need not be checked for that case.
  test_support::WriteFileText(caminho, "\xEF\xBB\xBF<b>2</b>");
  EXPECT_TRUE(l.CarregarArquivo(caminho.string()));
  EXPECT_EQ(l.Arquivo, "<b>2</b>");
  EXPECT_THROW(l.CarregarArquivo("/nonexistent-dir/x.xml"), platform::EBalcException);
}

}  // namespace
}  // namespace fiscal
