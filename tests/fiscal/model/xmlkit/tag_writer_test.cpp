/*
 * Checks TGerador, which writes XML by appending text. wGrupo opens and closes groups, wCampo
 * formats, checks and writes one field, and whatever breaks a rule is added to ListaDeAlertas
 * under the chain of groups open at that moment. A failed check does not stop the writing, so the
 * tests compare the text and the alerts side by side. Opcoes is read while writing, so it can
 * change between two fields. FiltrarTextoXML, the clean-up of field text, is tested on its own at
 * the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fiscal/model/xmlkit/tag_text_filter.h"
#include "fiscal/model/xmlkit/tag_writer.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/writer_alerts.h"

namespace fiscal {
namespace {

using T = TBalcTipoCampo;
using Alertas = std::vector<std::string>;

// nivel is the chain of open groups, such as <nfeProc><infProt>, and is empty when no group is
// open.
std::string Alerta(const std::string& nivel, const std::string& id, const std::string& tag,
                   const std::string& desc, const std::string& msg) {
  return test_support::Alert(id, tag, desc, msg, nivel);
}

// The tests below set only the options they need and rest on these defaults: ção is written as cao
// because RetirarAcentos starts on, for example.
TEST(Gerador, OptionsStartWithTheDefaults) {
  TGerador g;
  EXPECT_FALSE(g.Opcoes.SomenteValidar);
  EXPECT_TRUE(g.Opcoes.RetirarEspacos);
  EXPECT_TRUE(g.Opcoes.RetirarAcentos);
  EXPECT_FALSE(g.Opcoes.IdentarXML);
  EXPECT_EQ(g.Opcoes.TamanhoIdentacao, 3);
  EXPECT_FALSE(g.Opcoes.SuprimirDecimais);
  EXPECT_TRUE(g.Opcoes.TagVaziaNoFormatoResumido);
  EXPECT_EQ(g.Opcoes.FormatoAlerta, "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
  EXPECT_EQ(g.Opcoes.DecimalChar, '.');
  EXPECT_EQ(g.Opcoes.QuebraLinha, "");
  EXPECT_EQ(g.Prefixo, "");
}

// One field written alone: the XML and the alert lines it gives.
struct CampoCase {
  const char* nome;
  T tipo;
  // ocorrencias is 1 for a mandatory field, 0 for an optional one that is left out when empty, and
  // -1 for one that is not written at all. min and max limit the size.
  int min, max, ocorrencias;
  // The type held here need not match tipo: the text "12" is accepted for an integer field.
  TBalcXmlValue valor;
  std::string xml;
  Alertas alertas;
};

// A size alert does not hold the value back; it is written in full. Numbers shorter than min are
// filled with zeros, 7 with min 3 giving 007. Decimals count without the separator: 1.5 with min 5
// becomes 001.50, and 1234.56 has six digits against a max of 5. An optional number that is zero
// is left out, but an optional false is still written.
TEST(Gerador, FieldPresenceSizeAndFormat) {
  // One character more than the max of 60 used in the table.
  const std::string longo(61, 'a');
  const CampoCase cases[] = {
      {"mandatory blanks", T::tcStr, 1, 60, 1, std::string("   "), "<x/>",
       {Alerta("", "Z01", "x", "Desc", "Nenhum valor informado")}},
      {"mandatory empty, min 0", T::tcStr, 0, 60, 1, std::string(), "<x/>", {}},
      {"optional empty", T::tcStr, 1, 60, 0, std::string(), "", {}},
      {"never", T::tcStr, 1, 60, -1, std::string("abc"), "", {}},
      {"trimmed", T::tcStr, 1, 60, 1, std::string("  abc "), "<x>abc</x>", {}},
      {"blanks and ampersand", T::tcStr, 1, 60, 1, std::string("a  &  b"), "<x>a &amp; b</x>", {}},
      {"too long", T::tcStr, 1, 60, 1, longo, "<x>" + longo + "</x>",
       {Alerta("", "Z01", "x", "Desc", "Tamanho maior que o máximo permitido [" + longo + "]")}},
      {"too short", T::tcStr, 3, 60, 1, std::string("ab"), "<x>ab</x>",
       {Alerta("", "Z01", "x", "Desc", "Tamanho menor que o mínimo permitido [ab]")}},
      {"accented size in characters", T::tcStr, 1, 3, 1, std::string("ção"), "<x>cao</x>", {}},
      {"optional int zero", T::tcInt, 1, 3, 0, std::int32_t{0}, "", {}},
      {"mandatory int zero", T::tcInt, 1, 3, 1, std::int32_t{0}, "<x>0</x>", {}},
      {"int filled to min", T::tcInt, 3, 3, 1, std::int32_t{7}, "<x>007</x>", {}},
      {"optional int zero filled", T::tcInt, 3, 3, 0, std::int32_t{0}, "", {}},
      {"int from text", T::tcInt, 1, 3, 1, std::string("12"), "<x>12</x>", {}},
      {"int not an integer", T::tcInt, 1, 3, 1, std::string("1a"), "<x>0</x>", {}},
      {"int too long", T::tcInt, 1, 2, 1, std::int32_t{123}, "<x>123</x>",
       {Alerta("", "Z01", "x", "Desc", "Tamanho maior que o máximo permitido [123]")}},
      {"int64", T::tcInt64, 1, 20, 1, std::int64_t{12345678901}, "<x>12345678901</x>", {}},
      {"numstr filled", T::tcNumStr, 4, 4, 1, std::string("12"), "<x>0012</x>", {}},
      {"decimals", T::tcDe2, 1, 15, 1, 12.5, "<x>12.50</x>", {}},
      {"decimals half away from zero", T::tcDe2, 1, 15, 1, 0.125, "<x>0.13</x>", {}},
      {"negative half away from zero", T::tcDe2, 1, 15, 1, -0.125, "<x>-0.13</x>", {}},
      {"four decimals", T::tcDe4, 1, 15, 1, 1.00005, "<x>1.0001</x>", {}},
      {"ten decimals", T::tcDe10, 1, 15, 1, 0.5, "<x>0.5000000000</x>", {}},
      {"optional decimal zero", T::tcDe2, 1, 15, 0, 0.0, "", {}},
      {"mandatory decimal zero", T::tcDe2, 1, 15, 1, 0.0, "<x>0.00</x>", {}},
      {"decimal not a number", T::tcDe2, 1, 15, 1, std::string("abc"), "<x>0.00</x>", {}},
      // The separator does not count in the size: max 5 holds 123.45.
      {"decimal fits without separator", T::tcDe2, 1, 5, 1, 123.45, "<x>123.45</x>", {}},
      {"decimal too long", T::tcDe2, 1, 5, 1, 1234.56, "<x>1234.56</x>",
       {Alerta("", "Z01", "x", "Desc", "Tamanho maior que o máximo permitido [1234.56]")}},
      {"decimal filled to min", T::tcDe2, 5, 15, 1, 1.5, "<x>001.50</x>", {}},
      {"esp digits", T::tcEsp, 1, 14, 1, std::string("0123"), "<x>0123</x>", {}},
      {"esp not digits", T::tcEsp, 1, 14, 1, std::string("12a"), "<x>12a</x>",
       {Alerta("", "Z01", "x", "Desc", "Conteúdo inválido")}},
      {"bool text", T::tcBoolStr, 1, 5, 1, true, "<x>true</x>", {}},
      {"bool text false", T::tcBoolStr, 1, 5, 0, false, "<x>false</x>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    // Id, name and description are passed with blanks around them, and the expected tags and
    // alerts show them trimmed.
    g.wCampo(c.tipo, " Z01 ", " x ", c.min, c.max, c.ocorrencias, c.valor, " Desc ");
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    EXPECT_EQ(g.ListaDeAlertas, c.alertas);
  }
}

TEST(Gerador, DatesAndTimes) {
  const TXmlDateTime quando{platform::EncodeDateTime(2024, 3, 5, 14, 7, 9)};
  // Has a date but a zero time, so an optional tcHor field made from it counts as empty and is
  // left out.
  const TXmlDateTime meia_noite{platform::EncodeDate(2024, 3, 5)};
  // Day zero stands for "no date": an optional field is dropped, a mandatory one is written as an
  // empty tag with an alert.
  const TXmlDateTime zero{0};
  const CampoCase cases[] = {
      {"date", T::tcDat, 10, 10, 1, quando, "<x>2024-03-05</x>", {}},
      {"date CF-e", T::tcDatCFe, 8, 8, 1, quando, "<x>20240305</x>", {}},
      {"date-time", T::tcDatHor, 19, 19, 1, quando, "<x>2024-03-05T14:07:09</x>", {}},
      {"date-time CF-e", T::tcDatHorCFe, 14, 14, 1, quando, "<x>20240305140709</x>", {}},
      {"time", T::tcHor, 8, 8, 1, quando, "<x>14:07:09</x>", {}},
      {"time CF-e", T::tcHorCFe, 6, 6, 1, quando, "<x>140709</x>", {}},
      {"due date", T::tcDatVcto, 10, 10, 1, quando, "<x>05/03/2024</x>", {}},
      {"optional zero date", T::tcDat, 10, 10, 0, zero, "", {}},
      {"mandatory zero date", T::tcDatHor, 19, 19, 1, zero, "<x/>",
       {Alerta("", "Z01", "x", "", "Nenhum valor informado")}},
      {"optional midnight time", T::tcHor, 8, 8, 0, meia_noite, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    // No description is passed here, so the alert expected for the zero date has an empty one.
    g.wCampo(c.tipo, "Z01", "x", c.min, c.max, c.ocorrencias, c.valor);
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    EXPECT_EQ(g.ListaDeAlertas, c.alertas);
  }
}

TEST(Gerador, SuppressedDecimalsAndDecimalChar) {
  TGerador g;
  g.Opcoes.SuprimirDecimais = true;
  // A whole value loses its decimals, and 12 then fits the max of 2. The 12.5 on the next line has
  // a fraction and keeps both places, as 12.50.
  g.wCampo(T::tcDe2, "Z01", "a", 1, 2, 1, 12.0);
  g.wCampo(T::tcDe2, "Z02", "b", 1, 5, 1, 12.5);
  g.Opcoes.SuprimirDecimais = false;
  g.Opcoes.DecimalChar = ',';
  g.wCampo(T::tcDe3, "Z03", "c", 1, 15, 1, 1.5);
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>12</a><b>12.50</b><c>1,500</c>");
  EXPECT_TRUE(g.ListaDeAlertas.empty());
}

TEST(Gerador, EmptyMandatoryFieldLongFormPrefixAndAttribute) {
  TGerador g;
  // Writes an empty mandatory field as a start and end pair instead of the short <x/>. The prefix
  // goes on both tags.
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.Prefixo = "ns:";
  // The attribute text is trimmed and set off by one blank, so a="1" here and " b="2" " below come
  // out alike.
  g.wCampo(T::tcStr, "Z01", "x", 0, 10, 1, std::string(), "", true, "a=\"1\"");
  g.wCampo(T::tcStr, "Z02", "y", 0, 10, 1, std::string("v"), "", true, " b=\"2\" ");
  EXPECT_EQ(g.ArquivoFormatoXML, "<ns:x a=\"1\"></ns:x><ns:y b=\"2\">v</ns:y>");
}

// The checks run as usual and the alert is recorded, but neither the faulty field nor the good one
// reaches the text.
TEST(Gerador, ValidationOnlyWritesNothing) {
  TGerador g;
  g.Opcoes.SomenteValidar = true;
  g.wCampo(T::tcStr, "Z01", "x", 1, 10, 1, std::string());
  g.wCampo(T::tcStr, "Z02", "y", 1, 10, 1, std::string("ok"));
  EXPECT_EQ(g.ArquivoFormatoXML, "");
  EXPECT_EQ(g.ListaDeAlertas, Alertas{Alerta("", "Z01", "x", "", "Nenhum valor informado")});
}

// The false turns off escaping, so <b> goes out as markup and the caller is responsible for
// well-formed content.
TEST(Gerador, ParseTextoXmlOffWritesTheContentAsItIs) {
  TGerador g;
  g.wCampo(T::tcStr, "Z01", "x", 0, 10, 1, std::string("<b>"), "", false);
  EXPECT_EQ(g.ArquivoFormatoXML, "<x><b></x>");
}

TEST(Gerador, AlertsNameTheOpenGroups) {
  TGerador g;
  // The attributes go into the start tag but not into the chain shown in alerts, which has only
  // <nfeProc>.
  g.wGrupo("nfeProc versao=\"4.00\"");
  g.wGrupo("infProt");
  g.wCampo(T::tcStr, "PR01", "nProt", 1, 15, 1, std::string());
  g.wGrupo("/infProt");
  g.wCampo(T::tcStr, "PR02", "xMotivo", 1, 15, 1, std::string());
  g.wGrupo("/nfeProc");
  g.wAlerta("PR03", "cStat", "Status", "Aviso");
  // Both groups are closed by now, so the level is empty. The next call has a blank message and
  // adds nothing to the list.
  g.wAlerta("PR04", "cStat", "Status", "   ");
  EXPECT_EQ(g.ListaDeAlertas,
            (Alertas{Alerta("<nfeProc><infProt>", "PR01", "nProt", "", "Nenhum valor informado"),
                     Alerta("<nfeProc>", "PR02", "xMotivo", "", "Nenhum valor informado"),
                     Alerta("", "PR03", "cStat", "Status", "Aviso")}));
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<nfeProc versao=\"4.00\"><infProt><nProt/></infProt><xMotivo/></nfeProc>");
}

// Closing detPag cuts the chain at the first tag that begins with det, which is the det before it,
// so the alert that follows names only infNFe although det was not closed.
TEST(Gerador, ClosingADetailGroupCutsTheChainAtItsFirstDet) {
  TGerador g;
  g.wGrupo("infNFe");
  g.wGrupo("det nItem=\"1\"");
  g.wGrupo("detPag");
  g.wGrupo("/detPag");
  g.wAlerta("A", "t", "", "m");
  // The listed name is ignorado, and a group whose name merely begins with it is kept out of the
  // chain as well.
  g.IgnorarTagNivel = "|ignorado|";
  g.wGrupo("ignoradoX");
  g.wAlerta("B", "t", "", "m");
  EXPECT_EQ(g.ListaDeAlertas, (Alertas{Alerta("<infNFe>", "A", "t", "", "m"),
                                       Alerta("<infNFe>", "B", "t", "", "m")}));
}

// Each tag or field ends with CR LF and moves in by the default of three blanks per level. Closing
// the group must bring NivelIdentacao back to 0, or later groups would start too far right.
TEST(Gerador, IndentedGroupGivesOneLinePerTag) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.wGrupo("a");
  g.wCampo(T::tcStr, "Z01", "b", 0, 10, 1, std::string("1"));
  g.wGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n   <b>1</b>\r\n</a>\r\n");
  EXPECT_EQ(g.Opcoes.NivelIdentacao, 0);
}

TEST(Gerador, TagsListedForIndentationStayOneLevelLeftAndPaired) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.Opcoes.TamanhoIdentacao = 2;
  // A listed tag adds no level: b stays in the column of a, and c is one level in instead of two.
  // The end tag of b has to be treated the same way, or the closing of a would be out of line.
  g.IgnorarTagIdentacao = "|b|";
  g.wGrupo("a");
  g.wGrupo("b");
  g.wCampo(T::tcStr, "Z01", "c", 0, 10, 1, std::string("1"));
  g.wGrupo("/b");
  g.wGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML, "<a>\r\n<b>\r\n  <c>1</c>\r\n</b>\r\n</a>\r\n");
}

// Punctuation is removed first, and the number of digits picks the tag: 11 or fewer give CPF, 13
// or 14 give CNPJ. Filling turns 191 into 00000000191. Without it, 13 digits stay short and raise
// two alerts, one for the field and one for the pair. A wrong check digit is reported, yet the
// number is still written.
TEST(Gerador, CnpjOrCpf) {
  struct Case {
    const char* nome;
    const char* numero;
    bool obrigatorio, preenche;
    const char* xml;
    Alertas alertas;
  } cases[] = {
      {"formatted CPF", "123.456.789-09", true, true, "<CPF>12345678909</CPF>", {}},
      {"formatted CNPJ", "11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"short CPF filled", "191", true, true, "<CPF>00000000191</CPF>", {}},
      {"13 digits not filled", "1122233300018", true, false, "<CNPJ>1122233300018</CNPJ>",
       {Alerta("", "C02", "CNPJ", "CNPJ", "Conteúdo inválido"),
        Alerta("", "C02-C03", "CNPJ-CPF", "CNPJ/CPF", "Conteúdo inválido")}},
      {"wrong CPF digit", "12345678900", true, true, "<CPF>12345678900</CPF>",
       {Alerta("", "C03", "CPF", "CPF", "Conteúdo inválido")}},
      {"optional empty", "", false, true, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    g.wCampoCNPJCPF("C02", "C03", c.numero, c.obrigatorio, c.preenche);
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml);
    EXPECT_EQ(g.ListaDeAlertas, c.alertas);
  }
}

TEST(Gerador, CnpjAndCpfOfAPartyInOrOutsideBrazil) {
  TGerador g;
  // With 1058 the number is cleaned and checked. With 1600, in the last call, even a valid number
  // gives an empty CNPJ tag and no alert.
  g.wCampoCNPJ("E02", "11.222.333/0001-81", 1058, true);
  g.wCampoCNPJ("E02", "11222333000180", 1058, true);
  // Three digits break two rules, so this one field gives a size alert and a content alert, in
  // that order.
  g.wCampoCPF("E03", "123", 1058, true);
  g.wCampoCNPJ("E02", "11222333000181", 1600, true);
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<CNPJ>11222333000181</CNPJ><CNPJ>11222333000180</CNPJ><CPF>123</CPF><CNPJ/>");
  EXPECT_EQ(g.ListaDeAlertas,
            (Alertas{Alerta("", "E02", "CNPJ", "CNPJ(MF)", "Conteúdo inválido"),
                     Alerta("", "E03", "CPF", "CPF", "Tamanho menor que o mínimo permitido [123]"),
                     Alerta("", "E03", "CPF", "CPF", "Conteúdo inválido")}));
}

// wTexto adds the text unchanged, and SalvarArquivo ends it with CR LF. A file that cannot be
// written raises.
TEST(Gerador, SavesTheTextWithALineBreak) {
  const test_support::TempFolder pasta;
  const auto caminho = pasta / "gerador_salvar.xml";
  TGerador g;
  g.wTexto("<a/>");
  EXPECT_TRUE(g.SalvarArquivo(caminho.string()));
  EXPECT_EQ(test_support::ReadFileText(caminho), "<a/>\r\n");
  EXPECT_THROW(g.SalvarArquivo("/nonexistent-dir/x.xml"), platform::EBalcException);
}

TEST(Gerador, TxtRenditionFillsAndClearsPlaceholders) {
  TGerador g;
  // A record left as in the layout (C) is dropped; placeholders left
  // unfilled (NNF) become empty fields.
  g.LayoutArquivoTXT = {"<A>NOTA FISCAL|", "<B>B|^ID^|CUF¨|NNF¨", "<C>C|X¨"};
  // The second argument picks the layout line, "B" bringing in the one marked <B>. Fields written
  // next fill its placeholders by name in any case, so cUF replaces CUF¨ with 35.
  g.wGrupo("nota", "A");
  g.wGrupo("ide versao=\"4.00\"", "B");
  g.wCampo(T::tcInt, "B02", "cUF", 2, 2, 1, std::int32_t{35});
  g.wGrupo("/ide");
  g.wGrupo("c", "C");
  // Has to come last: it puts the given Id in place of ^ID^ and clears what no field has filled.
  g.gtAjustarRegistros("NFe123");
  EXPECT_EQ(g.ArquivoFormatoTXT, "NOTA FISCAl|\r\nB|NFe123|35|\r\n");
  // IDNivel still names the last record opened, even though that record was dropped from the text.
  EXPECT_EQ(g.IDNivel, "C");

  // Without a layout there is nothing to fill, so the TXT text stays empty.
  TGerador sem_layout;
  sem_layout.wGrupo("a", "A");
  sem_layout.gtAjustarRegistros("x");
  EXPECT_EQ(sem_layout.ArquivoFormatoTXT, "");
}

// Characters with no plain counterpart, such as a tab, ° or €, become blanks when accents are
// removed. The ends are trimmed even where inner blanks are kept, so the blank left by the final €
// disappears. A byte that is not valid UTF-8, like E3, is read as Latin-1 and gives ã, then a.
TEST(FiltrarTextoXml, CleanUpSteps) {
  struct Case {
    const char* nome;
    // When set, runs of blanks shrink to one.
    bool espacos;
    const char* texto;
    bool acentos;
    // Takes the place of each line break, with CR LF counting as one: "a\r\nb\nc" with ";" gives
    // "a;b;c". An empty text joins the lines.
    const char* quebra;
    // When false, line breaks are left alone and quebra has no effect.
    bool quebras;
    const char* esperado;
  } cases[] = {
      {"accents", true, "Ação Órgão ñ ü ß ÿ", true, "", true, "Acao Orgao n u B y"},
      {"others become blanks", false, "a\tb°c€", true, "", true, "a b c"},
      {"kept without accent removal", true, "ação €", false, "", true, "ação €"},
      {"outside the code page", true, "a中b", false, "", true, "a?b"},
      {"escapes", true, "<a href='x'>\"&\"</a>", true, "", true,
       "&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;"},
      {"runs of blanks", true, "a     b", true, "", true, "a b"},
      {"blanks kept", false, "a   b", true, "", true, "a   b"},
      {"line breaks vanish", true, "a\r\nb\rc\nd", true, "", true, "abcd"},
      {"line breaks replaced", true, "a\r\nb\nc", true, ";", true, "a;b;c"},
      {"line feed kept", true, "a\r\nb", true, "\n", true, "a\nb"},
      {"breaks untouched", true, "a\r\nb", true, ";", false, "a\r\nb"},
      {"trimmed", true, "  a  ", true, "", true, "a"},
      {"Latin-1 byte", true, "S\xE3o", true, "", true, "Sao"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(FiltrarTextoXML(c.espacos, c.texto, c.acentos, c.quebra, c.quebras), c.esperado);
  }
}

}  // namespace
}  // namespace fiscal
