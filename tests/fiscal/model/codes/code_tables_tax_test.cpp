/*
 * Pins the tax situation codes and the smaller tax tables. Most run through the shared lenient or
 * strict checks, and some enums appear in both because they have a reader of each kind. ICMS
 * situations need a table of their own, since two writers and two readers cover different sets and
 * several values share one written text. Further tests cover the value for a field that was not
 * informed and the grouping of CSOSN codes.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/model/codes/enum_conversion.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;
using testing::Strict;

TEST(CodeTablesTax, LenientTables) {
  using O = TOrigemMercadoria;
  using C = TCSOSNIcms;
  using Pi = TCSTPis;
  using Co = TCSTCofins;
  using Ip = TdocCstIpi;
  using B = TdocDeterminacaoBaseIcms;
  using R = TmotRedAdRem;
  using SP = TIndSomaPISST;
  using SC = TIndSomaCOFINSST;
  using T = TdocIndicadorTotal;
  using CRT = TdocCRT;
  using RT = TRegTribISSQN;
  using In = TindIncentivo;
  using St = TdocISSQNcSitTrib;
  using Is = TdocindISS;
  // The meaning of an empty text differs by table. For TOrigemMercadoria it is oeVazio while a bad
  // text falls back to oeNacional; for TCSTPis and TdocIndicadorTotal it is refused; for
  // TCSOSNIcms it gives csosnVazio, the same value as a miss. For TdocCRT, "" is accepted as
  // crtRegimeNormal but written back as "3", so that pair stands in the read-only list.
  // TdocISSQNcSitTrib also reads lower case, as "r" shows.
  const testing::LenientCase cases[] = {
      Lenient<O>("TOrigemMercadoria", OrigToStr, StrToOrig,
                 {{O::oeNacional, "0"}, {O::oeEstrangeiraImportacaoDireta, "1"},
                  {O::oeReservadoParaUsoFuturo, "9"}, {O::oeVazio, ""}},
                 {}, {"10"}, O::oeNacional),
      Lenient<C>("TCSOSNIcms", CSOSNToStr, StrToCSOSN,
                 {{C::csosnVazio, ""}, {C::csosn101, "101"}, {C::csosn900, "900"}}, {},
                 {"101 ", "100"}, C::csosnVazio),
      Lenient<Pi>("TCSTPis", PISCSTToStr, StrToPISCST,
                  {{Pi::pis01, "01"}, {Pi::pis49, "49"}, {Pi::pis75, "75"}, {Pi::pis99, "99"}}, {},
                  {"1", "00", ""}, Pi::pis01),
      Lenient<Co>("TCSTCofins", COFINSCSTToStr, StrToCOFINSCST,
                  {{Co::cof01, "01"}, {Co::cof09, "09"}, {Co::cof56, "56"}, {Co::cof70, "70"},
                   {Co::cof99, "99"}},
                  {}, {"1", "00"}, Co::cof01),
      Lenient<Ip>("TdocCstIpi", CstIpiToStr, StrToCstIpi,
                  {{Ip::ipi00, "00"}, {Ip::ipi99, "99"}, {Ip::ipi01, "01"}, {Ip::ipi55, "55"}}, {},
                  {"56", ""}, Ip::ipi00),
      Lenient<B>("TdocDeterminacaoBaseIcms", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
                 {{B::dbiMargemValorAgregado, "0"}, {B::dbiValorOperacao, "3"}, {B::dbiNenhum, ""}},
                 {}, {"4"}, B::dbiMargemValorAgregado),
      Lenient<R>("TmotRedAdRem", motRedAdRemToStr, StrTomotRedAdRem,
                 {{R::motTranspColetivo, "1"}, {R::motOutros, "9"}}, {}, {"2"},
                 R::motTranspColetivo),
      Lenient<SP>("TIndSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
                  {{SP::ispNenhum, ""}, {SP::ispPISSTNaoCompoe, "0"}, {SP::ispPISSTCompoe, "1"}},
                  {}, {"2"}, SP::ispNenhum),
      Lenient<SC>("TIndSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
                  {{SC::iscNenhum, ""}, {SC::iscCOFINSSTNaoCompoe, "0"}, {SC::iscCOFINSSTCompoe, "1"}},
                  {}, {"2"}, SC::iscNenhum),
      Lenient<T>("TdocIndicadorTotal", IndicadorTotalToStr, StrToIndicadorTotal,
                 {{T::itNaoSomaTotalNFe, "0"}, {T::itSomaTotalNFe, "1"}}, {}, {"5", ""},
                 T::itNaoSomaTotalNFe),
      // crtRegimeNormal stands first ("") and fourth ("3"): written "3".
      Lenient<CRT>("TdocCRT", CRTToStr, StrToCRT,
                   {{CRT::crtSimplesNacional, "1"}, {CRT::crtRegimeNormal, "3"}, {CRT::crtMEI, "4"}},
                   {{"", CRT::crtRegimeNormal}}, {"5", "0"}, CRT::crtRegimeNormal),
      Lenient<RT>("TRegTribISSQN", CRegTribToStr, StrToCRegTrib,
                  {{RT::RTISSNenhum, "0"}, {RT::RTISSMicroempresaMunicipal, "1"}, {RT::RTISSMEEPP, "6"}},
                  {}, {"7", ""}, RT::RTISSNenhum),
      Lenient<RT>("TRegTribISSQN/RegTribISSQNToStr", RegTribISSQNToStr, StrToCRegTrib,
                  {{RT::RTISSMEI, "5"}, {RT::RTISSNenhum, "0"}}, {}, {}, RT::RTISSNenhum),
      Lenient<In>("TindIncentivo", indIncentivoToStr, StrToISSQNIndIncentivo,
                  {{In::iiSim, "1"}, {In::iiNao, "2"}}, {}, {"0"}, In::iiSim),
      Lenient<In>("TindIncentivo/ISSQNIndIncentivoToStr", ISSQNIndIncentivoToStr,
                  StrToISSQNIndIncentivo, {{In::iiNao, "2"}}, {}, {}, In::iiSim),
      Lenient<St>("TdocISSQNcSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
                  {{St::ISSQNcSitTribVazio, ""}, {St::ISSQNcSitTribNORMAL, "N"},
                   {St::ISSQNcSitTribISENTA, "I"}},
                  {{"r", St::ISSQNcSitTribRETIDA}}, {"X"}, St::ISSQNcSitTribVazio),
      Lenient<Is>("TdocindISS", indISSToStr, StrToindISS,
                  {{Is::iiExigivel, "1"}, {Is::iiExigSuspProcessoAdm, "7"}}, {}, {"8"},
                  Is::iiExigivel),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

// These enums have two writers each. The lenient rows use the first, and this test compares one
// text per enum from the second.
TEST(CodeTablesTax, SecondWritersGiveTheSameTexts) {
  EXPECT_EQ(OrigemMercadoriaToStr(TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70), "8");
  EXPECT_EQ(CSOSNIcmsToStr(TCSOSNIcms::csosn203), "203");
  EXPECT_EQ(CSTPisToStr(TCSTPis::pis98), "98");
  EXPECT_EQ(CSTCofinsToStr(TCSTCofins::cof98), "98");
}

TEST(CodeTablesTax, NotInformedSentinel) {
  const auto st = NaoInformado<TdocDeterminacaoBaseIcmsST>();
  const auto mot = NaoInformado<TdocMotivoDesoneracaoICMS>();
  bool ok = false;
  // The empty text is a success and yields 255, the not-informed value, not the reader's fallback.
  // The cast to int lets the result be compared with the plain number.
  EXPECT_EQ(static_cast<int>(StrToDeterminacaoBaseIcmsST(ok, "")), 255);
  EXPECT_TRUE(ok);
  // Cleared again, as otherwise the success of the first reader would also satisfy the check on
  // the second.
  ok = false;
  EXPECT_EQ(static_cast<int>(StrToMotivoDesoneracaoICMS(ok, "")), 255);
  EXPECT_TRUE(ok);
  EXPECT_EQ(DeterminacaoBaseIcmsSTToStr(st), "");
  EXPECT_EQ(MotivoDesoneracaoICMSToStr(mot), "");

  // The code is the text on the right, not the ordinal, and the values need not follow each other
  // without gaps, as "16" and "90" show.
  EXPECT_EQ(DeterminacaoBaseIcmsSTToStr(TdocDeterminacaoBaseIcmsST::dbisValordaOperacao), "6");
  EXPECT_EQ(MotivoDesoneracaoICMSToStr(TdocMotivoDesoneracaoICMS::mdiOlimpiadaRio2016), "16");
  EXPECT_EQ(MotivoDesoneracaoICMSToStr(TdocMotivoDesoneracaoICMS::mdiSolicitadoFisco), "90");
  EXPECT_EQ(StrToMotivoDesoneracaoICMS(ok, "10"), TdocMotivoDesoneracaoICMS::mdiDeficienteCondutor);
  // Starts as true so that the check below proves the reader clears the flag on a miss. The value
  // returned then is dbisPrecoTabelado, a normal member, so a caller that ignores the flag cannot
  // see the error.
  ok = true;
  EXPECT_EQ(StrToDeterminacaoBaseIcmsST(ok, "7"), TdocDeterminacaoBaseIcmsST::dbisPrecoTabelado);
  EXPECT_FALSE(ok);
}

TEST(CodeTablesTax, IcmsSituationFamilies) {
  using C = TCSTIcms;
  struct Row {
    C value;
    const char* full;    // CSTIcmsToStr
    const char* basic;   // ICMSCSTToStr
    const char* reader;  // what both readers accept; "" = lenient has no pair
  };
  // cst90, cstICMSOutraUF and cstPart90 all write "90", so the written text loses the distinction.
  // The readers keep them apart by texts of their own: "90", "91" and "90part". The rows cst01,
  // cst72 and cst74 are known to CSTIcmsToStr but give "" in ICMSCSTToStr.
  const Row rows[] = {
      {C::cstVazio, "", "", ""},
      {C::cst00, "00", "00", "00"},
      {C::cst90, "90", "90", "90"},
      {C::cstICMSOutraUF, "90", "90", "91"},
      {C::cstICMSSN, "SN", "SN", "SN"},
      {C::cstPart10, "10", "10", "10part"},
      {C::cstPart90, "90", "90", "90part"},
      {C::cstRep41, "41", "41", "41rep"},
      {C::cstRep60, "60", "60", "60rep"},
      {C::cst61, "61", "61", "61"},
      {C::cst01, "01", "", "01"},
      {C::cst72, "72", "", "72"},
      {C::cst74, "74", "", "74"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reader);
    EXPECT_EQ(CSTIcmsToStr(row.value), row.full);
    EXPECT_EQ(ICMSCSTToStr(row.value), row.basic);
    EXPECT_EQ(StrToCSTIcms(row.reader), row.value);
    bool ok = false;
    // Equal texts from both writers mean that the value belongs to the smaller set too. For cst72
    // the columns are "72" and "", so the lenient reader is expected to refuse "72" and return
    // cstVazio. For cstVazio both are "", so reading "" must succeed. The std::string makes this
    // compare contents, not addresses.
    const bool in_basic = std::string(row.basic) == row.full;
    EXPECT_EQ(StrToICMSCST(ok, row.reader), in_basic ? row.value : C::cstVazio);
    EXPECT_EQ(ok, in_basic);
  }
  bool ok = false;
  // The lenient reader ignores letter case, while the strict reader of the same enum refuses "sn".
  EXPECT_EQ(StrToICMSCST(ok, "sn"), C::cstICMSSN);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToICMSCST(ok, "90PART"), C::cstPart90);
  EXPECT_TRUE(ok);
  // A miss returns cstVazio, just as the empty text does, so only the flag tells the two apart.
  EXPECT_EQ(StrToICMSCST(ok, "99"), C::cstVazio);
  EXPECT_FALSE(ok);
}

TEST(CodeTablesTax, StrictReaders) {
  using O = TOrigemMercadoria;
  using C = TCSOSNIcms;
  using I = TCSTIcms;
  // Pairs in a strict row need a text that leads back to the same value. cstPart90 would not fit
  // here: it writes "90", which reads as cst90. The suffix is not a general rule either, as
  // "91part" is refused although "90part" is known. TCSTPis and TCSTCofins have no blank value,
  // which is why "" is among the refused texts for TCSTPis.
  const testing::StrictCase cases[] = {
      Strict<O>("TOrigemMercadoria", OrigemMercadoriaToStr, TryStrToOrigemMercadoria,
                StrToOrigemMercadoria,
                {{O::oeEstrangeiraImportacaoDireta, "1"}, {O::oeVazio, ""}}, {"10", " 1"}),
      Strict<I>("TCSTIcms", CSTIcmsToStr, TryStrToCSTIcms, StrToCSTIcms,
                {{I::cst72, "72"}, {I::cst20, "20"}, {I::cstICMSSN, "SN"}}, {"sn", "91part", "99"}),
      Strict<C>("TCSOSNIcms", CSOSNIcmsToStr, TryStrToCSOSNIcms, StrToCSOSNIcms,
                {{C::csosn101, "101"}, {C::csosnVazio, ""}}, {"101 ", "104"}),
      Strict<TCSTPis>("TCSTPIS", CSTPisToStr, TryStrToCSTPis, StrToCSTPis,
                      {{TCSTPis::pis01, "01"}, {TCSTPis::pis73, "73"}}, {"1", ""}),
      Strict<TCSTCofins>("TCSTCofins", CSTCofinsToStr, TryStrToCSTCofins, StrToCSTCofins,
                         {{TCSTCofins::cof01, "01"}, {TCSTCofins::cof67, "67"}}, {"1", "68"}),
  };
  for (const auto& c : cases) testing::CheckStrict(c);
}

TEST(CodeTablesTax, SmallBusinessGroupSuffix) {
  using C = TCSOSNIcms;
  struct Row {
    C value;
    const char* suffix;
  };
  // The suffix is that of a group and not always the value's own code: csosn103, csosn300 and
  // csosn400 share "102", and csosn203 shares "202" with csosn202. csosnVazio belongs to no group
  // and gives "". Code that needs the real code must use a CSOSN writer instead.
  const Row rows[] = {
      {C::csosn101, "101"}, {C::csosn102, "102"}, {C::csosn103, "102"}, {C::csosn300, "102"},
      {C::csosn400, "102"}, {C::csosn201, "201"}, {C::csosn202, "202"}, {C::csosn203, "202"},
      {C::csosn500, "500"}, {C::csosn900, "900"}, {C::csosnVazio, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(CSOSNIcmsToGrupo(row.value), row.suffix);
}

}  // namespace
}  // namespace fiscal
