// Item taxes of the NF-e reader: every ICMS situation group, the partition
// and repass pseudo-codes, interstate ICMS, IPI, II, PIS, COFINS and their ST
// groups, ISSQN, IS, the tax-reform group IBSCBS and the reform totals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fiscal/model/document/nfe_root.h"
#include "platform/balc_exception.h"
#include "platform/date_time.h"
#include "tests/fiscal/xml/nfe_reader_doc.h"

namespace fiscal {
namespace {

using platform::Currency;
using platform::EncodeDate;
using testing::Cur;
using testing::Det;
using testing::DocumentoNFe;
using testing::Ler;

using C = TCSTIcms;
using S = TCSOSNIcms;

// Drives the item-tax part of the NF-e reader: an XML fragment goes in, and the resulting model is
// compared field by field. Each table row pairs a fragment with a checking lambda. Rodar wraps the
// fragment in an imposto element, builds a one-item document, reads it with Ler and passes the
// item's Imposto to the lambda. Falha takes the failing path and returns the raised message for
// comparison. Rows share no state because each one builds and reads its own document, so they can
// be added or reordered freely. The last test skips the table and checks the document totals.
struct Caso {
  // Goes to SCOPED_TRACE in Rodar, so a failed expectation inside the lambda is reported with this
  // text. Without it, the rows of one test would be hard to tell apart in the output.
  const char* nome;
  std::string imposto;  // content of imposto
  // Should use EXPECT macros rather than ASSERT. An ASSERT would return from the lambda alone,
  // hide the remaining fields of the row and still let Rodar go on to the next row.
  std::function<void(const TImposto&)> verificar;
  // Document type handed to DocumentoNFe, "1" for an exit and "0" for an entry. It comes last and
  // has a default so that rows can leave it out. The row that passes "0" reads an IPI without
  // sub-group, where the CST the reader picks depends on this value.
  std::string tpNF = "1";
};

// Runs the rows in table order. It must return void because ASSERT_EQ leaves the function with a
// plain return.
void Rodar(const std::vector<Caso>& casos) {
  for (const Caso& c : casos) {
    // The trace lives until the end of the loop body, so it covers both the item count check and
    // the lambda call.
    SCOPED_TRACE(c.nome);
    // The version is spelled out just to reach the third parameter, tpNF. Falha's callers pass the
    // content alone and take the defaults for both.
    const auto nfe =
        Ler(DocumentoNFe(Det("<imposto>" + c.imposto + "</imposto>"), "4.00", c.tpNF));
    // Guards the access to Items(0) below. A wrong count is fatal here: it leaves Rodar at once
    // and the rows after this one are not run.
    ASSERT_EQ(nfe->Det.Count(), 1);
    c.verificar(nfe->Det.Items(0).Imposto);
  }
}

// Builds the two nested elements the reader expects, the outer ICMS and the group named by the
// situation. For example, grupo "ICMS40" with "<orig>2</orig>" gives
// <ICMS><ICMS40><orig>2</orig></ICMS40></ICMS>. The content is inserted as is, so it must already
// be well-formed XML.
std::string ICMS(const std::string& grupo, const std::string& conteudo) {
  return "<ICMS><" + grupo + ">" + conteudo + "</" + grupo + "></ICMS>";
}

// The raised message of reading `xml`; empty when nothing was raised.
std::string Falha(const std::string& xml) {
  try {
    // The document returned is dropped, since callers are interested in the exception alone.
    Ler(xml);
  } catch (const platform::EBalcException& e) {
    // An exception of another type is not caught here. It leaves the helper and fails the test,
    // instead of being mistaken for the expected message.
    return e.what();
  }
  // Reached when the reading succeeded. The empty text differs from the messages the tests expect,
  // so a code wrongly accepted by the reader shows up as a failed comparison.
  return {};
}

// One row per group element of the regular regime, with a second one for ICMS15. Each row checks
// the fields its group introduces and does not repeat the shared ones in full. Amounts are
// Currency values compared exactly, so "18.0000" in the XML equals Cur("18"), while a lost decimal
// place fails.
TEST(NFeReaderICMS, EveryRegularGroup) {
  Rodar({
      {"ICMS00", ICMS("ICMS00",
                      "<orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
                      "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP>"
                      "<vFCP>2.00</vFCP>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.orig, TOrigemMercadoria::oeNacional);
         EXPECT_EQ(i.ICMS.CST, C::cst00);
         // CST and CSOSN are alternatives. A regular group fills CST and must leave CSOSN at its
         // empty value; the Simples Nacional rows check the reverse.
         EXPECT_EQ(i.ICMS.CSOSN, S::csosnVazio);
         EXPECT_EQ(i.ICMS.modBC, TdocDeterminacaoBaseIcms::dbiValorOperacao);
         EXPECT_EQ(i.ICMS.vBC, Cur("100"));
         EXPECT_EQ(i.ICMS.pICMS, Cur("18"));
         EXPECT_EQ(i.ICMS.vICMS, Cur("18"));
         EXPECT_EQ(i.ICMS.pFCP, Cur("2"));
         EXPECT_EQ(i.ICMS.vFCP, Cur("2"));
         // The element is absent here, which must give tieNenhum. That is a third state beside
         // tieSim for "1" and tieNao for "0", both checked further down, so absent and "0" must
         // not be merged.
         EXPECT_EQ(i.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
       }},
      {"ICMS02", ICMS("ICMS02",
                      "<orig>0</orig><CST>02</CST><qBCMono>100.0000</qBCMono>"
                      "<adRemICMS>1.2345</adRemICMS><vICMSMono>123.45</vICMSMono>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst02);
         EXPECT_EQ(i.ICMS.qBCMono, Cur("100"));
         // The ad rem rate needs its four decimals. Rounding to cents, as for a money amount,
         // would turn 1.2345 into 1.23 and fail here.
         EXPECT_EQ(i.ICMS.adRemICMS, Cur("1.2345"));
         EXPECT_EQ(i.ICMS.vICMSMono, Cur("123.45"));
       }},
      {"ICMS10", ICMS("ICMS10",
                      "<orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
                      "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vBCFCP>100.00</vBCFCP>"
                      "<pFCP>1.0000</pFCP><vFCP>1.00</vFCP><modBCST>4</modBCST>"
                      "<pMVAST>40.0000</pMVAST><pRedBCST>5.0000</pRedBCST><vBCST>140.00</vBCST>"
                      "<pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
                      "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>2.80</vFCPST>"
                      "<vICMSSTDeson>1.50</vICMSSTDeson><motDesICMSST>9</motDesICMSST>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.orig, TOrigemMercadoria::oeEstrangeiraImportacaoDireta);
         EXPECT_EQ(i.ICMS.CST, C::cst10);
         EXPECT_EQ(i.ICMS.vBCFCP, Cur("100"));
         // Code 4 of modBCST is the added-value margin. The ST base has its own code table, so the
         // mapping for modBC cannot be reused.
         EXPECT_EQ(i.ICMS.modBCST, TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado);
         EXPECT_EQ(i.ICMS.pMVAST, Cur("40"));
         EXPECT_EQ(i.ICMS.pRedBCST, Cur("5"));
         EXPECT_EQ(i.ICMS.vBCST, Cur("140"));
         EXPECT_EQ(i.ICMS.pICMSST, Cur("18"));
         // The numbers are consistent: 140.00 at 18% is 25.20, and taking off the 18.00 of the
         // operation's own ICMS leaves 7.20. The reader is expected to take the value from the
         // XML.
         EXPECT_EQ(i.ICMS.vICMSST, Cur("7.20"));
         EXPECT_EQ(i.ICMS.vBCFCPST, Cur("140"));
         EXPECT_EQ(i.ICMS.pFCPST, Cur("2"));
         EXPECT_EQ(i.ICMS.vFCPST, Cur("2.80"));
         EXPECT_EQ(i.ICMS.vICMSSTDeson, Cur("1.50"));
         // The ST relief reason has its own element, motDesICMSST, and its own field, but uses the
         // same enum type as motDesICMS.
         EXPECT_EQ(i.ICMS.motDesICMSST, TdocMotivoDesoneracaoICMS::mdiOutros);
       }},
      {"ICMS15 with ad rem reduction", ICMS("ICMS15",
                      "<orig>0</orig><CST>15</CST><qBCMono>10.0000</qBCMono>"
                      "<adRemICMS>1.5000</adRemICMS><vICMSMono>15.00</vICMSMono>"
                      "<qBCMonoReten>20.0000</qBCMonoReten><adRemICMSReten>1.1000</adRemICMSReten>"
                      "<vICMSMonoReten>22.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem>"
                      "<motRedAdRem>9</motRedAdRem>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst15);
         // The quantity, rate and value ending in Reten are separate from the plain single-phase
         // ones in the same group. Here 20 units at 1.10 give 22.00, against 10 units at 1.50
         // giving 15.00.
         EXPECT_EQ(i.ICMS.qBCMonoReten, Cur("20"));
         EXPECT_EQ(i.ICMS.adRemICMSReten, Cur("1.1"));
         EXPECT_EQ(i.ICMS.vICMSMonoReten, Cur("22"));
         EXPECT_EQ(i.ICMS.pRedAdRem, Cur("10"));
         // The reason is read because this row also carries a reduction, pRedAdRem of 10.00. The
         // next row sends the same reason without the reduction.
         EXPECT_EQ(i.ICMS.motRedAdRem, TmotRedAdRem::motOutros);
       }},
      {"ICMS15 without reduction ignores motRedAdRem", ICMS("ICMS15",
                      "<orig>0</orig><CST>15</CST><motRedAdRem>9</motRedAdRem>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.pRedAdRem, Currency());
         // The XML does carry motRedAdRem 9, but with no pRedAdRem the reader must ignore it. The
         // field therefore stays at the enumerator with value zero instead of motOutros.
         EXPECT_EQ(i.ICMS.motRedAdRem, TmotRedAdRem{});
       }},
      {"ICMS20 with relief deducted", ICMS("ICMS20",
                      "<orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.33</pRedBC>"
                      "<vBC>66.67</vBC><pICMS>18.0000</pICMS><vICMS>12.00</vICMS>"
                      "<vICMSDeson>6.00</vICMSDeson><motDesICMS>9</motDesICMS>"
                      "<indDeduzDeson>1</indDeduzDeson>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst20);
         EXPECT_EQ(i.ICMS.pRedBC, Cur("33.33"));
         // A base of 100.00 reduced by 33.33% is 66.67, and 18% of that rounds to 12.00. The 6.00
         // of relief is what is missing from the full 18.00.
         EXPECT_EQ(i.ICMS.vBC, Cur("66.67"));
         EXPECT_EQ(i.ICMS.vICMSDeson, Cur("6"));
         EXPECT_EQ(i.ICMS.motDesICMS, TdocMotivoDesoneracaoICMS::mdiOutros);
         EXPECT_EQ(i.ICMS.indDeduzDeson, TIndicadorEx::tieSim);
       }},
      {"ICMS30 relief not deducted", ICMS("ICMS30",
                      "<orig>0</orig><CST>30</CST><modBCST>6</modBCST><vBCST>50.00</vBCST>"
                      "<pICMSST>12.0000</pICMSST><vICMSST>6.00</vICMSST>"
                      "<vICMSDeson>3.00</vICMSDeson><motDesICMS>7</motDesICMS>"
                      "<indDeduzDeson>0</indDeduzDeson>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst30);
         EXPECT_EQ(i.ICMS.modBCST, TdocDeterminacaoBaseIcmsST::dbisValordaOperacao);
         EXPECT_EQ(i.ICMS.motDesICMS, TdocMotivoDesoneracaoICMS::mdiSuframa);
         // An explicit "0" must become tieNao. Treating it like an absent element would give
         // tieNenhum and lose what the document says.
         EXPECT_EQ(i.ICMS.indDeduzDeson, TIndicadorEx::tieNao);
       }},
      {"ICMS40 with CST 41", ICMS("ICMS40", "<orig>2</orig><CST>41</CST>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.orig, TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil);
         // The ICMS40 group serves more than one situation, so the code has to come from the CST
         // element. Deriving it from the group name would give 40 instead of 41.
         EXPECT_EQ(i.ICMS.CST, C::cst41);
         // Amounts that are not in the XML stay at the zero Currency; a missing element is no
         // error.
         EXPECT_EQ(i.ICMS.vBC, Currency());
       }},
      {"ICMS51 deferral", ICMS("ICMS51",
                      "<orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
                      "<cBenefRBC>SP000123</cBenefRBC><vBC>90.00</vBC><pICMS>18.0000</pICMS>"
                      "<vICMSOp>16.20</vICMSOp><pDif>33.3333</pDif><vICMSDif>5.40</vICMSDif>"
                      "<vICMS>10.80</vICMS><pFCPDif>50.1234</pFCPDif><vFCPDif>0.50</vFCPDif>"
                      "<vFCPEfet>0.50</vFCPEfet>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst51);
         EXPECT_EQ(i.ICMS.cBenefRBC, "SP000123");
         // Follows the deferral through: 90.00 at 18% is 16.20 for the operation, 33.3333% of that
         // is the 5.40 deferred, and 10.80 is left as vICMS.
         EXPECT_EQ(i.ICMS.vICMSOp, Cur("16.20"));
         EXPECT_EQ(i.ICMS.pDif, Cur("33.3333"));
         EXPECT_EQ(i.ICMS.vICMSDif, Cur("5.40"));
         EXPECT_EQ(i.ICMS.vICMS, Cur("10.80"));
         // The FCP deferral percentage has four significant decimals on purpose, so a reader that
         // keeps two would return 50.12 and fail.
         EXPECT_EQ(i.ICMS.pFCPDif, Cur("50.1234"));
         EXPECT_EQ(i.ICMS.vFCPDif, Cur("0.50"));
         EXPECT_EQ(i.ICMS.vFCPEfet, Cur("0.50"));
       }},
      {"ICMS53 single-phase deferral", ICMS("ICMS53",
                      "<orig>0</orig><CST>53</CST><qBCMono>10.0000</qBCMono>"
                      "<adRemICMS>1.0000</adRemICMS><vICMSMonoOp>10.00</vICMSMonoOp>"
                      "<pDif>50.0000</pDif><vICMSMonoDif>5.00</vICMSMonoDif>"
                      "<vICMSMono>5.00</vICMSMono>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst53);
         EXPECT_EQ(i.ICMS.vICMSMonoOp, Cur("10"));
         // pDif is the same model field that the ICMS51 group fills, here used for a single-phase
         // deferral: 10.00 at 50% defers 5.00 and leaves 5.00 in vICMSMono.
         EXPECT_EQ(i.ICMS.pDif, Cur("50"));
         EXPECT_EQ(i.ICMS.vICMSMonoDif, Cur("5"));
         EXPECT_EQ(i.ICMS.vICMSMono, Cur("5"));
       }},
      {"ICMS60 retained before", ICMS("ICMS60",
                      "<orig>0</orig><CST>60</CST><vBCSTRet>80.00</vBCSTRet><pST>18.1234</pST>"
                      "<vICMSSubstituto>3.00</vICMSSubstituto><vICMSSTRet>11.40</vICMSSTRet>"
                      "<vBCFCPSTRet>80.00</vBCFCPSTRet><pFCPSTRet>2.00</pFCPSTRet>"
                      "<vFCPSTRet>1.60</vFCPSTRet><pRedBCEfet>10.00</pRedBCEfet>"
                      "<vBCEfet>90.00</vBCEfet><pICMSEfet>18.00</pICMSEfet>"
                      "<vICMSEfet>16.20</vICMSEfet>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst60);
         EXPECT_EQ(i.ICMS.vBCSTRet, Cur("80"));
         EXPECT_EQ(i.ICMS.pST, Cur("18.1234"));
         EXPECT_EQ(i.ICMS.vICMSSubstituto, Cur("3"));
         EXPECT_EQ(i.ICMS.vICMSSTRet, Cur("11.40"));
         EXPECT_EQ(i.ICMS.vBCFCPSTRet, Cur("80"));
         EXPECT_EQ(i.ICMS.pFCPSTRet, Cur("2"));
         EXPECT_EQ(i.ICMS.vFCPSTRet, Cur("1.60"));
         // The four fields ending in Efet form a set of their own, apart from the retained ST
         // values above. A base of 90.00 at 18% gives the effective 16.20.
         EXPECT_EQ(i.ICMS.pRedBCEfet, Cur("10"));
         EXPECT_EQ(i.ICMS.vBCEfet, Cur("90"));
         EXPECT_EQ(i.ICMS.pICMSEfet, Cur("18"));
         EXPECT_EQ(i.ICMS.vICMSEfet, Cur("16.20"));
       }},
      {"ICMS61 single-phase retained before", ICMS("ICMS61",
                      "<orig>0</orig><CST>61</CST><qBCMonoRet>30.0000</qBCMonoRet>"
                      "<adRemICMSRet>1.2000</adRemICMSRet><vICMSMonoRet>36.00</vICMSMonoRet>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst61);
         // These names end in Ret, while the ICMS15 ones end in Reten. They are different elements
         // with different fields, so the lookup has to match the whole name.
         EXPECT_EQ(i.ICMS.qBCMonoRet, Cur("30"));
         EXPECT_EQ(i.ICMS.adRemICMSRet, Cur("1.2"));
         EXPECT_EQ(i.ICMS.vICMSMonoRet, Cur("36"));
       }},
      {"ICMS70", ICMS("ICMS70",
                      "<orig>0</orig><CST>70</CST><modBC>0</modBC><pRedBC>10.00</pRedBC>"
                      "<vBC>90.00</vBC><modBCST>0</modBCST><vBCST>120.00</vBCST>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cst70);
         // Code 0 means the added-value margin for modBC, whereas the same 0 in modBCST below
         // means a listed price. Giving both elements 0 shows that each goes through its own
         // table.
         EXPECT_EQ(i.ICMS.modBC, TdocDeterminacaoBaseIcms::dbiMargemValorAgregado);
         EXPECT_EQ(i.ICMS.modBCST, TdocDeterminacaoBaseIcmsST::dbisPrecoTabelado);
         EXPECT_EQ(i.ICMS.vBCST, Cur("120"));
       }},
      {"ICMS90", ICMS("ICMS90", "<orig>8</orig><CST>90</CST><vBC>10.00</vBC>"),
       [](const TImposto& i) {
         // Covers a high origin code; the rows before it use 0, 1 and 2.
         EXPECT_EQ(i.ICMS.orig, TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70);
         EXPECT_EQ(i.ICMS.CST, C::cst90);
         EXPECT_EQ(i.ICMS.vBC, Cur("10"));
       }},
  });
}

// The CST text inside ICMSPart and ICMSST repeats codes that also exist in regular groups. The
// reader has to combine the group name with the code to pick a distinct enumerator, or the two
// uses could not be told apart in the model.
TEST(NFeReaderICMS, PartitionAndRepassPseudoCodes) {
  Rodar({
      {"ICMSPart CST 10", ICMS("ICMSPart",
                      "<orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
                      "<pBCOp>50.0000</pBCOp><UFST>RJ</UFST>"),
       [](const TImposto& i) {
         // The same text "10" gives cst10 inside the ICMS10 group and cstPart10 here.
         EXPECT_EQ(i.ICMS.CST, C::cstPart10);
         EXPECT_EQ(i.ICMS.pBCOp, Cur("50"));
         EXPECT_EQ(i.ICMS.UFST, "RJ");
       }},
      {"ICMSPart CST 90", ICMS("ICMSPart", "<orig>0</orig><CST>90</CST><UFST>MG</UFST>"),
       [](const TImposto& i) { EXPECT_EQ(i.ICMS.CST, C::cstPart90); }},
      {"ICMSST CST 41", ICMS("ICMSST",
                      "<orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet>"
                      "<vICMSSTRet>1.80</vICMSSTRet><vBCSTDest>20.00</vBCSTDest>"
                      "<vICMSSTDest>2.40</vICMSSTDest>"),
       [](const TImposto& i) {
         // Code 41 gives cst41 in the ICMS40 group and cstRep41 inside ICMSST, where retained and
         // destination amounts come along with it.
         EXPECT_EQ(i.ICMS.CST, C::cstRep41);
         EXPECT_EQ(i.ICMS.vBCSTDest, Cur("20"));
         EXPECT_EQ(i.ICMS.vICMSSTDest, Cur("2.40"));
       }},
      {"ICMSST CST 60", ICMS("ICMSST", "<orig>0</orig><CST>60</CST>"),
       [](const TImposto& i) { EXPECT_EQ(i.ICMS.CST, C::cstRep60); }},
  });
}

// Here the situation comes from CSOSN. As with ICMS40, some group elements stand for several
// codes, so two rows put a code other than the one in the group's name inside it.
TEST(NFeReaderICMS, EverySimplesNacionalGroup) {
  Rodar({
      {"ICMSSN101", ICMS("ICMSSN101",
                         "<orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5600</pCredSN>"
                         "<vCredICMSSN>2.56</vCredICMSSN>"),
       [](const TImposto& i) {
         // The mirror of the CSOSN check in the ICMS00 row: a Simples Nacional group must leave
         // CST at its empty value.
         EXPECT_EQ(i.ICMS.CST, C::cstVazio);
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn101);
         EXPECT_EQ(i.ICMS.pCredSN, Cur("2.56"));
         EXPECT_EQ(i.ICMS.vCredICMSSN, Cur("2.56"));
       }},
      {"ICMSSN102", ICMS("ICMSSN102", "<orig>0</orig><CSOSN>102</CSOSN>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CST, C::cstVazio);
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn102);
       }},
      {"ICMSSN102 with 400", ICMS("ICMSSN102", "<orig>0</orig><CSOSN>400</CSOSN>"),
       [](const TImposto& i) { EXPECT_EQ(i.ICMS.CSOSN, S::csosn400); }},
      {"ICMSSN201", ICMS("ICMSSN201",
                         "<orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST>"
                         "<vBCST>100.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>18.00</vICMSST>"
                         "<pCredSN>1.0000</pCredSN><vCredICMSSN>1.00</vCredICMSSN>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn201);
         EXPECT_EQ(i.ICMS.vICMSST, Cur("18"));
         EXPECT_EQ(i.ICMS.vCredICMSSN, Cur("1"));
       }},
      {"ICMSSN202 with 203", ICMS("ICMSSN202",
                                  "<orig>0</orig><CSOSN>203</CSOSN><vBCST>10.00</vBCST>"),
       [](const TImposto& i) {
         // The code inside the element wins over the group name, so ICMSSN202 holding 203 must
         // give csosn203.
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn203);
         EXPECT_EQ(i.ICMS.vBCST, Cur("10"));
       }},
      {"ICMSSN500", ICMS("ICMSSN500",
                         "<orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet>"
                         "<pST>18.0000</pST><vICMSSubstituto>2.00</vICMSSubstituto>"
                         "<vICMSSTRet>9.00</vICMSSTRet>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn500);
         EXPECT_EQ(i.ICMS.vBCSTRet, Cur("50"));
         EXPECT_EQ(i.ICMS.vICMSSTRet, Cur("9"));
       }},
      {"ICMSSN900", ICMS("ICMSSN900",
                         "<orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>10.00</vBC>"
                         "<pICMS>7.0000</pICMS><vICMS>0.70</vICMS>"),
       [](const TImposto& i) {
         EXPECT_EQ(i.ICMS.CSOSN, S::csosn900);
         EXPECT_EQ(i.ICMS.vICMS, Cur("0.70"));
       }},
  });
}

// Without an ICMS element the reader must leave that part of the model untouched and still read
// its siblings.
TEST(NFeReaderICMS, AbsentICMSKeepsTheModel) {
  Rodar({{"no ICMS", "<vTotTrib>4.56</vTotTrib>", [](const TImposto& i) {
            // Shows that imposto itself was read, so the defaults below do not come from a reader
            // that skipped the whole element.
            EXPECT_EQ(i.vTotTrib, Cur("4.56"));
            // Compared with a freshly built TICMS instead of a fixed enumerator, so the check
            // keeps holding if the model's defaults change.
            EXPECT_EQ(i.ICMS.CST, TICMS().CST);
            EXPECT_EQ(i.ICMS.motDesICMS, TICMS().motDesICMS);
          }}});
}

// Covers the interstate share, IPI in its by-rate and by-quantity forms, and the import tax. The
// IPI rows also cover IPINT, an IPI element with no sub-group, where the reader picks the CST from
// the document type, and no IPI element at all.
TEST(NFeReaderTaxes, InterstateIPIAndImport) {
  Rodar({
      {"ICMSUFDest",
       "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
       "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest>"
       "<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
       "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest>"
       "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
       [](const TImposto& i) {
         const TICMSUFDest& u = i.ICMSUFDest;
         EXPECT_EQ(u.vBCUFDest, Cur("100"));
         EXPECT_EQ(u.vBCFCPUFDest, Cur("100"));
         EXPECT_EQ(u.pFCPUFDest, Cur("2"));
         EXPECT_EQ(u.pICMSUFDest, Cur("18"));
         EXPECT_EQ(u.pICMSInter, Cur("12"));
         EXPECT_EQ(u.pICMSInterPart, Cur("100"));
         EXPECT_EQ(u.vFCPUFDest, Cur("2"));
         // The rate gap between 18% and 12% is 6%, so a base of 100.00 gives 6.00. With
         // pICMSInterPart at 100% it belongs wholly to the destination, which leaves 0.00 for the
         // sender.
         EXPECT_EQ(u.vICMSUFDest, Cur("6"));
         EXPECT_EQ(u.vICMSUFRemet, Currency());
       }},
      {"IPITrib by rate",
       "<IPI><clEnq>A1</clEnq><CNPJProd>11222333000181</CNPJProd><cSelo>SELO1</cSelo>"
       "<qSelo>12</qSelo><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC>"
       "<pIPI>10.0000</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>",
       [](const TImposto& i) {
         EXPECT_EQ(i.IPI.clEnq, "A1");
         EXPECT_EQ(i.IPI.CNPJProd, "11222333000181");
         EXPECT_EQ(i.IPI.cSelo, "SELO1");
         EXPECT_EQ(i.IPI.qSelo, 12);
         EXPECT_EQ(i.IPI.cEnq, "999");
         // The CST sits inside IPITrib, while the fields checked above it are direct children of
         // IPI. The reader has to collect both levels into one model object.
         EXPECT_EQ(i.IPI.CST, TdocCstIpi::ipi50);
         EXPECT_EQ(i.IPI.vBC, Cur("100"));
         EXPECT_EQ(i.IPI.pIPI, Cur("10"));
         EXPECT_EQ(i.IPI.vIPI, Cur("10"));
       }},
      {"IPITrib by quantity",
       "<IPI><cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>3.1234</qUnid>"
       "<vUnid>0.5678</vUnid><vIPI>1.77</vIPI></IPITrib></IPI>",
       [](const TImposto& i) {
         EXPECT_EQ(i.IPI.CST, TdocCstIpi::ipi99);
         // Quantity and unit value keep four decimals: 3.1234 times 0.5678 is about 1.77, the vIPI
         // in the XML.
         EXPECT_EQ(i.IPI.qUnid, Cur("3.1234"));
         EXPECT_EQ(i.IPI.vUnid, Cur("0.5678"));
         // The by-quantity form has no base, so vBC must stay zero.
         EXPECT_EQ(i.IPI.vBC, Currency());
       }},
      {"IPINT CST 53 on an exit document",
       "<IPI><cEnq>301</cEnq><IPINT><CST>53</CST></IPINT></IPI>",
       [](const TImposto& i) { EXPECT_EQ(i.IPI.CST, TdocCstIpi::ipi53); }},
      {"IPI without sub-group on an exit document", "<IPI><cEnq>999</cEnq></IPI>",
       [](const TImposto& i) { EXPECT_EQ(i.IPI.CST, TdocCstIpi::ipi03); }},
      {"IPI without sub-group on an entry document", "<IPI><cEnq>999</cEnq></IPI>",
       [](const TImposto& i) { EXPECT_EQ(i.IPI.CST, TdocCstIpi::ipi53); }, "0"},
      {"II",
       "<II><vBC>1000.00</vBC><vDespAdu>50.00</vDespAdu><vII>160.00</vII><vIOF>3.80</vIOF></II>",
       [](const TImposto& i) {
         // The model field is spelled vBc although the element is vBC. C++ names are
         // case-sensitive, so the difference matters when this is edited.
         EXPECT_EQ(i.II.vBc, Cur("1000"));
         EXPECT_EQ(i.II.vDespAdu, Cur("50"));
         EXPECT_EQ(i.II.vII, Cur("160"));
         EXPECT_EQ(i.II.vIOF, Cur("3.80"));
       }},
      {"no IPI keeps it as created", "<II><vII>1.00</vII></II>",
       [](const TImposto& i) {
         // With no IPI element the reader must not apply the choice by document type that the rows
         // above show; the CST stays as the constructor left it.
         EXPECT_EQ(i.IPI.CST, TIPI().CST);
         EXPECT_EQ(i.IPI.cEnq, "");
       }},
  });
}

// PIS and COFINS have parallel groups, so each row reads both at once. Where the two differ in CST
// or amounts, a value that lands in the wrong tax is noticed.
TEST(NFeReaderTaxes, PISAndCOFINS) {
  Rodar({
      {"PISAliq and COFINSAliq",
       "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
       "</PISAliq></PIS><COFINS><COFINSAliq><CST>02</CST><vBC>100.00</vBC>"
       "<pCOFINS>7.6000</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>",
       [](const TImposto& i) {
         EXPECT_EQ(i.PIS.CST, TCSTPis::pis01);
         EXPECT_EQ(i.PIS.vBC, Cur("100"));
         EXPECT_EQ(i.PIS.pPIS, Cur("1.65"));
         EXPECT_EQ(i.PIS.vPIS, Cur("1.65"));
         EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof02);
         EXPECT_EQ(i.COFINS.vBC, Cur("100"));
         EXPECT_EQ(i.COFINS.pCOFINS, Cur("7.6"));
         EXPECT_EQ(i.COFINS.vCOFINS, Cur("7.60"));
       }},
      {"by quantity",
       "<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1234</vAliqProd>"
       "<vPIS>1.23</vPIS></PISQtde></PIS><COFINS><COFINSQtde><CST>03</CST>"
       "<qBCProd>10.0000</qBCProd><vAliqProd>0.5678</vAliqProd><vCOFINS>5.68</vCOFINS>"
       "</COFINSQtde></COFINS>",
       [](const TImposto& i) {
         EXPECT_EQ(i.PIS.CST, TCSTPis::pis03);
         EXPECT_EQ(i.PIS.qBCProd, Cur("10"));
         // The unit rate needs four decimals: 10 units at 0.1234 is 1.234, written as 1.23 in the
         // XML.
         EXPECT_EQ(i.PIS.vAliqProd, Cur("0.1234"));
         EXPECT_EQ(i.PIS.vPIS, Cur("1.23"));
         EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof03);
         EXPECT_EQ(i.COFINS.qBCProd, Cur("10"));
         EXPECT_EQ(i.COFINS.vAliqProd, Cur("0.5678"));
         EXPECT_EQ(i.COFINS.vCOFINS, Cur("5.68"));
       }},
      {"not taxed sets only the CST",
       "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST></COFINSNT>"
       "</COFINS>",
       [](const TImposto& i) {
         EXPECT_EQ(i.PIS.CST, TCSTPis::pis07);
         // The not-taxed groups hold a CST and nothing else, so base and value must stay zero
         // while the CST is still read.
         EXPECT_EQ(i.PIS.vBC, Currency());
         EXPECT_EQ(i.PIS.vPIS, Currency());
         EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof06);
         EXPECT_EQ(i.COFINS.vCOFINS, Currency());
       }},
      {"other operations",
       "<PIS><PISOutr><CST>99</CST><vBC>50.00</vBC><pPIS>0.6500</pPIS><vPIS>0.33</vPIS>"
       "</PISOutr></PIS><COFINS><COFINSOutr><CST>49</CST><qBCProd>2.0000</qBCProd>"
       "<vAliqProd>1.5000</vAliqProd><vCOFINS>3.00</vCOFINS></COFINSOutr></COFINS>",
       [](const TImposto& i) {
         // The Outr groups accept either form. PIS uses the rate form here, with 50.00 at 0.65%
         // being 0.325 and written as 0.33, while COFINS uses the quantity form, 2 units at 1.50
         // giving 3.00.
         EXPECT_EQ(i.PIS.CST, TCSTPis::pis99);
         EXPECT_EQ(i.PIS.vBC, Cur("50"));
         EXPECT_EQ(i.PIS.pPIS, Cur("0.65"));
         EXPECT_EQ(i.PIS.vPIS, Cur("0.33"));
         EXPECT_EQ(i.COFINS.CST, TCSTCofins::cof49);
         EXPECT_EQ(i.COFINS.qBCProd, Cur("2"));
         EXPECT_EQ(i.COFINS.vAliqProd, Cur("1.5"));
         EXPECT_EQ(i.COFINS.vCOFINS, Cur("3"));
       }},
      {"substitution groups",
       "<PISST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.17</vPIS>"
       "<indSomaPISST>1</indSomaPISST></PISST>"
       "<COFINSST><qBCProd>4.0000</qBCProd><vAliqProd>0.2500</vAliqProd><vCOFINS>1.00</vCOFINS>"
       "<indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>",
       [](const TImposto& i) {
         EXPECT_EQ(i.PISST.vBc, Cur("10"));
         EXPECT_EQ(i.PISST.pPis, Cur("1.65"));
         EXPECT_EQ(i.PISST.vPIS, Cur("0.17"));
         // The two indicators take opposite values, 1 for PISST and 0 for COFINSST, so both
         // outcomes are covered, each with its own enum type.
         EXPECT_EQ(i.PISST.indSomaPISST, TIndSomaPISST::ispPISSTCompoe);
         // COFINSST uses the quantity form in this row, so its base stays zero even though PISST
         // has one.
         EXPECT_EQ(i.COFINSST.vBC, Currency());
         EXPECT_EQ(i.COFINSST.qBCProd, Cur("4"));
         EXPECT_EQ(i.COFINSST.vAliqProd, Cur("0.25"));
         EXPECT_EQ(i.COFINSST.vCOFINS, Cur("1"));
         EXPECT_EQ(i.COFINSST.indSomaCOFINSST, TIndSomaCOFINSST::iscCOFINSSTNaoCompoe);
       }},
  });
}

TEST(NFeReaderTaxes, ISSQNAndSelectiveTax) {
  Rodar({
      {"ISSQN",
       "<ISSQN><vBC>200.00</vBC><vAliq>5.0000</vAliq><vISSQN>10.00</vISSQN>"
       "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><vDeducao>1.00</vDeducao>"
       "<vOutro>2.00</vOutro><vDescIncond>3.00</vDescIncond><vDescCond>4.00</vDescCond>"
       "<vISSRet>5.00</vISSRet><indISS>1</indISS><cServico>1401</cServico>"
       "<cMun>3304557</cMun><cPais>1058</cPais><nProcesso>PROC-9</nProcesso>"
       "<indIncentivo>2</indIncentivo></ISSQN>",
       [](const TImposto& i) {
         const TISSQN& s = i.ISSQN;
         EXPECT_EQ(s.vBC, Cur("200"));
         EXPECT_EQ(s.vAliq, Cur("5"));
         EXPECT_EQ(s.vISSQN, Cur("10"));
         // Municipality and country codes are integers in the model, while cListServ and cServico
         // stay text. Turning "14.01" into a number would lose its form as a code.
         EXPECT_EQ(s.cMunFG, 3550308);
         EXPECT_EQ(s.cListServ, "14.01");
         EXPECT_EQ(s.vDeducao, Cur("1"));
         EXPECT_EQ(s.vOutro, Cur("2"));
         EXPECT_EQ(s.vDescIncond, Cur("3"));
         EXPECT_EQ(s.vDescCond, Cur("4"));
         EXPECT_EQ(s.vISSRet, Cur("5"));
         EXPECT_EQ(s.indISS, TdocindISS::iiExigivel);
         EXPECT_EQ(s.cServico, "1401");
         EXPECT_EQ(s.cMun, 3304557);
         EXPECT_EQ(s.cPais, 1058);
         EXPECT_EQ(s.nProcesso, "PROC-9");
         // Here "no" is code 2, not 0, so a generic yes/no conversion would not fit this element.
         EXPECT_EQ(s.indIncentivo, TindIncentivo::iiNao);
         // The XML gives an amount in vISSRet but no indISSRet. The indicator must keep its
         // created value and not be inferred from the amount.
         EXPECT_EQ(s.indISSRet, TISSQN().indISSRet);
       }},
      {"no ISSQN keeps it as created", "<vTotTrib>1.00</vTotTrib>",
       [](const TImposto& i) {
         EXPECT_EQ(i.ISSQN.vBC, Currency());
         EXPECT_EQ(i.ISSQN.cMunFG, 0);
         EXPECT_EQ(i.ISSQN.indISS, TISSQN().indISS);
       }},
      {"IS",
       "<IS><CSTIS>000</CSTIS><cClassTribIS>000001</cClassTribIS><vBCIS>100.00</vBCIS>"
       "<pIS>10.00</pIS><pISEspec>1.50</pISEspec><uTrib>LT</uTrib><qTrib>3.2500</qTrib>"
       "<vIS>10.00</vIS></IS>",
       [](const TImposto& i) {
         // The IS element is stored in the model member ISel.
         EXPECT_EQ(i.ISel.CSTIS, TCSTIS::cstis000);
         EXPECT_EQ(i.ISel.cClassTribIS, "000001");
         // The IS and IBSCBS amounts are doubles, not Currency, hence EXPECT_DOUBLE_EQ, which
         // tolerates a few units in the last place.
         EXPECT_DOUBLE_EQ(i.ISel.vBCIS, 100);
         EXPECT_DOUBLE_EQ(i.ISel.pIS, 10);
         EXPECT_DOUBLE_EQ(i.ISel.pISEspec, 1.5);
         EXPECT_EQ(i.ISel.uTrib, "LT");
         EXPECT_DOUBLE_EQ(i.ISel.qTrib, 3.25);
         EXPECT_DOUBLE_EQ(i.ISel.vIS, 10);
       }},
  });
}

// An unknown CSTIS must raise an exception instead of falling back to a default. The whole message
// is compared, accent included, so a changed wording or a file saved in another encoding breaks
// the test.
TEST(NFeReaderTaxes, UnknownSelectiveTaxCodeStopsTheReading) {
  EXPECT_EQ(Falha(DocumentoNFe(Det("<imposto><IS><CSTIS>001</CSTIS></IS></imposto>"))),
            "Valor string inválido para TCSTIS: 001");
}

// Reads the IBSCBS group in three states: filled with its nested sub-groups, present without
// gIBSCBS, and absent. The last two make sure that nested objects exist with neutral values, so
// code using the model can reach into them without a check.
TEST(NFeReaderIBSCBS, RegularTaxation) {
  Rodar({
      {"gIBSCBS with every sub-group",
       "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><indDoacao>1</indDoacao>"
       "<gIBSCBS><vBC>100.00</vBC>"
       "<gIBSUF><pIBSUF>0.1000</pIBSUF><gDif><pDif>10.0000</pDif><vDif>0.01</vDif></gDif>"
       "<gDevTrib><vDevTrib>0.02</vDevTrib></gDevTrib>"
       "<gRed><pRedAliq>60.0000</pRedAliq><pAliqEfet>0.0400</pAliqEfet></gRed>"
       "<vIBSUF>0.04</vIBSUF></gIBSUF>"
       "<gIBSMun><pIBSMun>0.0500</pIBSMun><vIBSMun>0.05</vIBSMun></gIBSMun>"
       "<vIBS>0.09</vIBS>"
       "<gCBS><pCBS>0.9000</pCBS><gRed><pRedAliq>30.0000</pRedAliq>"
       "<pAliqEfet>0.6300</pAliqEfet></gRed><vCBS>0.63</vCBS></gCBS>"
       "<gTribRegular><CSTReg>200</CSTReg><cClassTribReg>200001</cClassTribReg>"
       "<pAliqEfetRegIBSUF>0.1000</pAliqEfetRegIBSUF><vTribRegIBSUF>0.10</vTribRegIBSUF>"
       "<pAliqEfetRegIBSMun>0.0500</pAliqEfetRegIBSMun><vTribRegIBSMun>0.05</vTribRegIBSMun>"
       "<pAliqEfetRegCBS>0.9000</pAliqEfetRegCBS><vTribRegCBS>0.90</vTribRegCBS>"
       "</gTribRegular>"
       "<gTribCompraGov><pAliqIBSUF>0.0800</pAliqIBSUF><vTribIBSUF>0.08</vTribIBSUF>"
       "<pAliqIBSMun>0.0200</pAliqIBSMun><vTribIBSMun>0.02</vTribIBSMun>"
       "<pAliqCBS>0.7000</pAliqCBS><vTribCBS>0.70</vTribCBS></gTribCompraGov>"
       "</gIBSCBS></IBSCBS>",
       [](const TImposto& i) {
         const TIBSCBS& I = i.IBSCBS;
         EXPECT_EQ(I.CST, TCSTIBSCBS::cst000);
         EXPECT_EQ(I.cClassTrib, "000001");
         EXPECT_EQ(I.indDoacao, TIndicadorEx::tieSim);
         const TgIBSCBS& g = I.gIBSCBS;
         EXPECT_DOUBLE_EQ(g.vBC, 100);
         EXPECT_DOUBLE_EQ(g.gIBSUF.pIBSUF, 0.1);
         EXPECT_DOUBLE_EQ(g.gIBSUF.gDif.pDif, 10);
         EXPECT_DOUBLE_EQ(g.gIBSUF.gDif.vDif, 0.01);
         EXPECT_DOUBLE_EQ(g.gIBSUF.gDevTrib.vDevTrib, 0.02);
         EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pRedAliq, 60);
         // The state rate of 0.10% reduced by 60% is 0.04%, which on the base of 100.00 gives the
         // 0.04 in vIBSUF.
         EXPECT_DOUBLE_EQ(g.gIBSUF.gRed.pAliqEfet, 0.04);
         EXPECT_DOUBLE_EQ(g.gIBSUF.vIBSUF, 0.04);
         EXPECT_DOUBLE_EQ(g.gIBSMun.pIBSMun, 0.05);
         EXPECT_DOUBLE_EQ(g.gIBSMun.vIBSMun, 0.05);
         // The municipal part has no gDif in this XML while the state part has one with 10. Zero
         // here shows that the state value did not spill into its sibling.
         EXPECT_DOUBLE_EQ(g.gIBSMun.gDif.pDif, 0);
         // The sum of both parts, 0.04 for the state and 0.05 for the municipality.
         EXPECT_DOUBLE_EQ(g.vIBS, 0.09);
         EXPECT_DOUBLE_EQ(g.gCBS.pCBS, 0.9);
         EXPECT_DOUBLE_EQ(g.gCBS.gRed.pRedAliq, 30);
         // The same reduction rule on CBS: 0.90% less 30% is 0.63%.
         EXPECT_DOUBLE_EQ(g.gCBS.gRed.pAliqEfet, 0.63);
         EXPECT_DOUBLE_EQ(g.gCBS.vCBS, 0.63);
         // The regular-taxation code is a separate field with the same enum type as the item's
         // CST. It is 200 here and 000 outside, so mixing them up would show.
         EXPECT_EQ(g.gTribRegular.CSTReg, TCSTIBSCBS::cst200);
         EXPECT_EQ(g.gTribRegular.cClassTribReg, "200001");
         // These are the unreduced rates: 100.00 at 0.10% is 0.10, against 0.04 after the
         // reduction above.
         EXPECT_DOUBLE_EQ(g.gTribRegular.pAliqEfetRegIBSUF, 0.1);
         EXPECT_DOUBLE_EQ(g.gTribRegular.vTribRegIBSUF, 0.1);
         EXPECT_DOUBLE_EQ(g.gTribRegular.pAliqEfetRegIBSMun, 0.05);
         EXPECT_DOUBLE_EQ(g.gTribRegular.vTribRegIBSMun, 0.05);
         EXPECT_DOUBLE_EQ(g.gTribRegular.pAliqEfetRegCBS, 0.9);
         EXPECT_DOUBLE_EQ(g.gTribRegular.vTribRegCBS, 0.9);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqIBSUF, 0.08);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.vTribIBSUF, 0.08);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqIBSMun, 0.02);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.vTribIBSMun, 0.02);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.pAliqCBS, 0.7);
         EXPECT_DOUBLE_EQ(g.gTribCompraGov.vTribCBS, 0.7);
       }},
      {"IBSCBS without gIBSCBS keeps it as created",
       "<IBSCBS><CST>410</CST><cClassTrib>410001</cClassTrib></IBSCBS>",
       [](const TImposto& i) {
         EXPECT_EQ(i.IBSCBS.CST, TCSTIBSCBS::cst410);
         // The first row sends indDoacao as 1 and gets tieSim. Here the element is missing, which
         // must read as tieNenhum and not as a "no".
         EXPECT_EQ(i.IBSCBS.indDoacao, TIndicadorEx::tieNenhum);
         EXPECT_DOUBLE_EQ(i.IBSCBS.gIBSCBS.vBC, 0);
         // Even the nested code inside the absent gIBSCBS holds the neutral cstNenhum, not the
         // first valid code.
         EXPECT_EQ(i.IBSCBS.gIBSCBS.gTribRegular.CSTReg, TCSTIBSCBS::cstNenhum);
       }},
      {"no IBSCBS keeps it as created", "<vTotTrib>1.00</vTotTrib>",
       [](const TImposto& i) {
         EXPECT_EQ(i.IBSCBS.CST, TCSTIBSCBS::cstNenhum);
         EXPECT_EQ(i.IBSCBS.cClassTrib, "");
       }},
  });
}

// Covers the alternatives to gIBSCBS inside IBSCBS: single-phase taxation, credit transfer and
// reversal, presumed credits and adjustments by month.
TEST(NFeReaderIBSCBS, SinglePhaseTransfersAndCredits) {
  Rodar({
      {"gIBSCBSMono",
       "<IBSCBS><CST>620</CST><cClassTrib>620001</cClassTrib><gIBSCBSMono>"
       "<gMonoPadrao><qBCMono>100.0000</qBCMono><adRemIBS>0.1000</adRemIBS>"
       "<adRemCBS>0.2000</adRemCBS><vIBSMono>10.00</vIBSMono><vCBSMono>20.00</vCBSMono>"
       "</gMonoPadrao>"
       "<gMonoReten><qBCMonoReten>50.0000</qBCMonoReten><adRemIBSReten>0.3000</adRemIBSReten>"
       "<vIBSMonoReten>15.00</vIBSMonoReten><adRemCBSReten>0.4000</adRemCBSReten>"
       "<vCBSMonoReten>20.00</vCBSMonoReten></gMonoReten>"
       "<gMonoRet><qBCMonoRet>30.0000</qBCMonoRet><adRemIBSRet>0.5000</adRemIBSRet>"
       "<vIBSMonoRet>15.00</vIBSMonoRet><adRemCBSRet>0.6000</adRemCBSRet>"
       "<vCBSMonoRet>18.00</vCBSMonoRet></gMonoRet>"
       "<gMonoDif><pDifIBS>10.0000</pDifIBS><vIBSMonoDif>1.00</vIBSMonoDif>"
       "<pDifCBS>20.0000</pDifCBS><vCBSMonoDif>4.00</vCBSMonoDif></gMonoDif>"
       "<vTotIBSMonoItem>9.00</vTotIBSMonoItem><vTotCBSMonoItem>16.00</vTotCBSMonoItem>"
       "</gIBSCBSMono></IBSCBS>",
       [](const TImposto& i) {
         const TgIBSCBSMono& m = i.IBSCBS.gIBSCBSMono;
         EXPECT_EQ(i.IBSCBS.CST, TCSTIBSCBS::cst620);
         // 100 units at 0.10 and 0.20 give 10.00 of IBS and 20.00 of CBS, the starting point for
         // the deferral and the item totals below.
         EXPECT_DOUBLE_EQ(m.gMonoPadrao.qBCMono, 100);
         EXPECT_DOUBLE_EQ(m.gMonoPadrao.adRemIBS, 0.1);
         EXPECT_DOUBLE_EQ(m.gMonoPadrao.adRemCBS, 0.2);
         EXPECT_DOUBLE_EQ(m.gMonoPadrao.vIBSMono, 10);
         EXPECT_DOUBLE_EQ(m.gMonoPadrao.vCBSMono, 20);
         // Gives rate and value in pairs per tax, whereas gMonoPadrao lists both rates first. The
         // fields must be found by element name, not by position.
         EXPECT_DOUBLE_EQ(m.gMonoReten.qBCMonoReten, 50);
         EXPECT_DOUBLE_EQ(m.gMonoReten.adRemIBSReten, 0.3);
         EXPECT_DOUBLE_EQ(m.gMonoReten.vIBSMonoReten, 15);
         EXPECT_DOUBLE_EQ(m.gMonoReten.adRemCBSReten, 0.4);
         EXPECT_DOUBLE_EQ(m.gMonoReten.vCBSMonoReten, 20);
         EXPECT_DOUBLE_EQ(m.gMonoRet.qBCMonoRet, 30);
         EXPECT_DOUBLE_EQ(m.gMonoRet.adRemIBSRet, 0.5);
         EXPECT_DOUBLE_EQ(m.gMonoRet.vIBSMonoRet, 15);
         EXPECT_DOUBLE_EQ(m.gMonoRet.adRemCBSRet, 0.6);
         EXPECT_DOUBLE_EQ(m.gMonoRet.vCBSMonoRet, 18);
         // Deferral on the standard amounts: 10% of 10.00 is 1.00 of IBS, and 20% of 20.00 is 4.00
         // of CBS.
         EXPECT_DOUBLE_EQ(m.gMonoDif.pDifIBS, 10);
         EXPECT_DOUBLE_EQ(m.gMonoDif.vIBSMonoDif, 1);
         EXPECT_DOUBLE_EQ(m.gMonoDif.pDifCBS, 20);
         EXPECT_DOUBLE_EQ(m.gMonoDif.vCBSMonoDif, 4);
         // Standard less deferred: 10.00 minus 1.00 is 9.00 for IBS, and 20.00 minus 4.00 is 16.00
         // for CBS.
         EXPECT_DOUBLE_EQ(m.vTotIBSMonoItem, 9);
         EXPECT_DOUBLE_EQ(m.vTotCBSMonoItem, 16);
       }},
      {"transfer, reversal and presumed credit of the operation",
       "<IBSCBS><CST>800</CST><cClassTrib>800001</cClassTrib>"
       "<gTransfCred><vIBS>1.10</vIBS><vCBS>2.20</vCBS></gTransfCred>"
       "<gEstornoCred><vIBSEstCred>3.30</vIBSEstCred><vCBSEstCred>4.40</vCBSEstCred>"
       "</gEstornoCred>"
       "<gCredPresOper><vBCCredPres>100.00</vBCCredPres><cCredPres>05</cCredPres>"
       "<gIBSCredPres><pCredPres>1.5000</pCredPres><vCredPres>1.50</vCredPres></gIBSCredPres>"
       "<gCBSCredPres><pCredPres>2.0000</pCredPres><vCredPresCondSus>2.00</vCredPresCondSus>"
       "</gCBSCredPres></gCredPresOper></IBSCBS>",
       [](const TImposto& i) {
         const TIBSCBS& I = i.IBSCBS;
         EXPECT_DOUBLE_EQ(I.gTransfCred.vIBS, 1.1);
         EXPECT_DOUBLE_EQ(I.gTransfCred.vCBS, 2.2);
         EXPECT_DOUBLE_EQ(I.gEstornoCred.vIBSEstCred, 3.3);
         EXPECT_DOUBLE_EQ(I.gEstornoCred.vCBSEstCred, 4.4);
         const TgCredPresOper& c = I.gCredPresOper;
         EXPECT_DOUBLE_EQ(c.vBCCredPres, 100);
         // The code is two-digit text with a leading zero, "05", and must give cp05.
         EXPECT_EQ(c.cCredPres, TcCredPres::cp05);
         EXPECT_DOUBLE_EQ(c.gIBSCredPres.pCredPres, 1.5);
         EXPECT_DOUBLE_EQ(c.gIBSCredPres.vCredPres, 1.5);
         // The IBS part sends vCredPres and the CBS part sends vCredPresCondSus. The field each
         // one lacks must stay zero, which shows that the two elements are not treated as
         // synonyms.
         EXPECT_DOUBLE_EQ(c.gIBSCredPres.vCredPresCondSus, 0);
         EXPECT_DOUBLE_EQ(c.gCBSCredPres.pCredPres, 2);
         EXPECT_DOUBLE_EQ(c.gCBSCredPres.vCredPres, 0);
         EXPECT_DOUBLE_EQ(c.gCBSCredPres.vCredPresCondSus, 2);
       }},
      {"competence adjustment: the month becomes its first day",
       "<IBSCBS><CST>811</CST><cClassTrib>811001</cClassTrib><gAjusteCompet>"
       "<competApur>2026-03</competApur><vIBS>5.00</vIBS><vCBS>6.00</vCBS></gAjusteCompet>"
       "</IBSCBS>",
       [](const TImposto& i) {
         // The XML holds a year and month without a day. The reader completes "2026-03" to 1 March
         // 2026, so the model can keep a full date.
         EXPECT_EQ(i.IBSCBS.gAjusteCompet.competApur, EncodeDate(2026, 3, 1));
         EXPECT_DOUBLE_EQ(i.IBSCBS.gAjusteCompet.vIBS, 5);
         EXPECT_DOUBLE_EQ(i.IBSCBS.gAjusteCompet.vCBS, 6);
       }},
      {"competence adjustment without competApur reads no date",
       "<IBSCBS><CST>811</CST><cClassTrib>811001</cClassTrib><gAjusteCompet>"
       "<vIBS>5.00</vIBS></gAjusteCompet></IBSCBS>",
       [](const TImposto& i) {
         // With no competApur the date stays at the zero value. Building a date from an empty text
         // must not be attempted or raise an error.
         EXPECT_EQ(i.IBSCBS.gAjusteCompet.competApur, 0.0);
         EXPECT_DOUBLE_EQ(i.IBSCBS.gAjusteCompet.vIBS, 5);
       }},
      {"presumed credit of the Manaus free-trade zone",
       "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gCredPresIBSZFM>"
       "<competApur>2025-12</competApur><tpCredPresIBSZFM>4</tpCredPresIBSZFM>"
       "<vCredPresIBSZFM>7.77</vCredPresIBSZFM></gCredPresIBSZFM></IBSCBS>",
       [](const TImposto& i) {
         const TCredPresIBSZFM& z = i.IBSCBS.gCredPresIBSZFM;
         // The same month-to-date conversion in another group, this time with December, the last
         // valid month number.
         EXPECT_EQ(z.competApur, EncodeDate(2025, 12, 1));
         EXPECT_EQ(z.tpCredPresIBSZFM, TTpCredPresIBSZFM::tcpBensInformaticaOutros);
         EXPECT_DOUBLE_EQ(z.vCredPresIBSZFM, 7.77);
       }},
  });
}

// Four code elements inside IBSCBS must reject an unknown value with an exception. The message
// names the enum type and repeats the offending text, so each case also proves which conversion
// failed.
TEST(NFeReaderIBSCBS, StrictCodesStopTheReading) {
  const auto doc = [](const std::string& ibscbs) {
    // Wraps the fragment into a full document as Rodar does. It is repeated here because Rodar
    // expects the reading to succeed.
    return DocumentoNFe(Det("<imposto>" + ibscbs + "</imposto>"));
  };
  EXPECT_EQ(Falha(doc("<IBSCBS><CST>999</CST></IBSCBS>")),
            "Valor string inválido para TCSTIBSCBS: 999");
  // The outer CST is valid, so the error can come from CSTReg alone. The message still names
  // TCSTIBSCBS because both elements share that type.
  EXPECT_EQ(Falha(doc("<IBSCBS><CST>000</CST><gIBSCBS><gTribRegular><CSTReg>12</CSTReg>"
                      "</gTribRegular></gIBSCBS></IBSCBS>")),
            "Valor string inválido para TCSTIBSCBS: 12");
  // Again the CST is valid, to let the reading get as far as the presumed credit code.
  EXPECT_EQ(Falha(doc("<IBSCBS><CST>000</CST><gCredPresOper><cCredPres>99</cCredPres>"
                      "</gCredPresOper></IBSCBS>")),
            "Valor string inválido para TcCredPres: 99");
  EXPECT_EQ(Falha(doc("<IBSCBS><CST>000</CST><gCredPresIBSZFM>"
                      "<tpCredPresIBSZFM>7</tpCredPresIBSZFM></gCredPresIBSZFM></IBSCBS>")),
            "Valor string inválido para TTpCredPresIBSZFM: 7");
}

// Passes a total element and no item. The amounts in the XML differ from one another, so a value
// read into the wrong field fails its check.
TEST(NFeReaderIBSCBS, ReformTotals) {
  const auto nfe = Ler(DocumentoNFe(
      "<total><ISTot><vIS>12.34</vIS></ISTot><IBSCBSTot><vBCIBSCBS>1000.00</vBCIBSCBS>"
      "<gIBS><gIBSUF><vDif>1.00</vDif><vDevTrib>2.00</vDevTrib><vIBSUF>3.00</vIBSUF></gIBSUF>"
      "<gIBSMun><vDif>4.00</vDif><vDevTrib>5.00</vDevTrib><vIBSMun>6.00</vIBSMun></gIBSMun>"
      "<vIBS>9.00</vIBS><vCredPres>7.00</vCredPres><vCredPresCondSus>8.00</vCredPresCondSus>"
      "</gIBS>"
      "<gCBS><vDif>10.00</vDif><vDevTrib>11.00</vDevTrib><vCBS>90.00</vCBS>"
      "<vCredPres>12.00</vCredPres><vCredPresCondSus>13.00</vCredPresCondSus></gCBS>"
      "<gMono><vIBSMono>14.00</vIBSMono><vCBSMono>15.00</vCBSMono>"
      "<vIBSMonoReten>16.00</vIBSMonoReten><vCBSMonoReten>17.00</vCBSMonoReten>"
      "<vIBSMonoRet>18.00</vIBSMonoRet><vCBSMonoRet>19.00</vCBSMonoRet></gMono>"
      "<gEstornoCred><vIBSEstCred>20.00</vIBSEstCred><vCBSEstCred>21.00</vCBSEstCred>"
      "</gEstornoCred></IBSCBSTot></total>"));
  const TIBSCBSTot& t = nfe->Total.IBSCBSTot;
  EXPECT_DOUBLE_EQ(nfe->Total.ISTot.vIS, 12.34);
  EXPECT_DOUBLE_EQ(t.vBCIBSCBS, 1000);
  // The model members are named gIBSUFTot and gIBSMunTot, while the XML elements are gIBSUF and
  // gIBSMun, the same names the item group uses.
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSUFTot.vDif, 1);
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSUFTot.vDevTrib, 2);
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSUFTot.vIBSUF, 3);
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSMunTot.vDif, 4);
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSMunTot.vDevTrib, 5);
  EXPECT_DOUBLE_EQ(t.gIBS.gIBSMunTot.vIBSMun, 6);
  // The state and municipal totals added up, 3.00 and 6.00. The credits below belong to the gIBS
  // level too, not to one of its two parts.
  EXPECT_DOUBLE_EQ(t.gIBS.vIBS, 9);
  EXPECT_DOUBLE_EQ(t.gIBS.vCredPres, 7);
  EXPECT_DOUBLE_EQ(t.gIBS.vCredPresCondSus, 8);
  // CBS has no state and municipal split, so deferral and refund sit directly in gCBS.
  EXPECT_DOUBLE_EQ(t.gCBS.vDif, 10);
  EXPECT_DOUBLE_EQ(t.gCBS.vDevTrib, 11);
  EXPECT_DOUBLE_EQ(t.gCBS.vCBS, 90);
  EXPECT_DOUBLE_EQ(t.gCBS.vCredPres, 12);
  EXPECT_DOUBLE_EQ(t.gCBS.vCredPresCondSus, 13);
  EXPECT_DOUBLE_EQ(t.gMono.vIBSMono, 14);
  EXPECT_DOUBLE_EQ(t.gMono.vCBSMono, 15);
  // As in the item groups, Reten and Ret are different totals; the values 16 to 19 keep the four
  // fields apart.
  EXPECT_DOUBLE_EQ(t.gMono.vIBSMonoReten, 16);
  EXPECT_DOUBLE_EQ(t.gMono.vCBSMonoReten, 17);
  EXPECT_DOUBLE_EQ(t.gMono.vIBSMonoRet, 18);
  EXPECT_DOUBLE_EQ(t.gMono.vCBSMonoRet, 19);
  EXPECT_DOUBLE_EQ(t.gEstornoCred.vIBSEstCred, 20);
  EXPECT_DOUBLE_EQ(t.gEstornoCred.vCBSEstCred, 21);
}

}  // namespace
}  // namespace fiscal
