/*
 * Pins the text codes of the shared enums in both directions, the lookup between state
 * abbreviations and state numbers, and the schema kind taken from a file name. The enum tables are
 * data rows handed to CheckLenient or CheckStrict, so a new code needs a new row and no new
 * assertion. A lenient row ends with the value its reader falls back to, while a strict row has
 * none. Conversions that fit neither shape have their own row struct and loop.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "fiscal/model/codes/code_tables_common.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;
using testing::Strict;

TEST(CodeTablesCommon, LenientTables) {
  using A = TBalcTipoAmbiente;
  using E = TBalcTipoEmissao;
  using P = TBalcProcessoEmissao;
  using I = TBalcTipoImpressao;
  using N = TTipoNFe;
  using X = TIndicadorEx;
  using D = TindIEDest;
  using G = TtpIntegra;
  using M = TModal;
  using S = TSituacaoDFe;
  // A row gives a label, the writer, the reader, the value/text pairs, texts that are read but not
  // written, refused texts and the fallback. With a nullptr writer the pair list is empty and the
  // codes move to the read-only list, as for TModal. Where a second writer shares a reader, its
  // row repeats one pair and leaves the refused texts to the first row. For TIndicadorEx the text
  // "" is a real code for tieNenhum, which is also the fallback, so the value alone cannot tell ""
  // from the refused " ".
  const testing::LenientCase cases[] = {
      Lenient<A>("TBalcTipoAmbiente", TpAmbToStr, StrToTpAmb,
                 {{A::taProducao, "1"}, {A::taHomologacao, "2"}}, {}, {"0", "", "3"}, A::taProducao),
      Lenient<A>("TBalcTipoAmbiente/strict writer", TipoAmbienteToStr, StrToTpAmb,
                 {{A::taHomologacao, "2"}}, {}, {}, A::taProducao),
      Lenient<E>("TBalcTipoEmissao", TpEmisToStr, StrToTpEmis,
                 {{E::teNormal, "1"}, {E::teSVCAN, "6"}, {E::teOffLine, "9"}}, {}, {"0", "10"},
                 E::teNormal),
      Lenient<P>("TBalcProcessoEmissao", ProcEmiToStr, StrToProcEmi,
                 {{P::peAplicativoContribuinte, "0"}, {P::peContribuinteAplicativoFisco, "3"}}, {},
                 {"4"}, P::peAplicativoContribuinte),
      Lenient<P>("TBalcProcessoEmissao/ProcessoEmissaoToStr", ProcessoEmissaoToStr, StrToProcEmi,
                 {{P::peAvulsaFisco, "1"}}, {}, {}, P::peAplicativoContribuinte),
      Lenient<I>("TBalcTipoImpressao", TipoImpressaoToStr, StrToTpImp,
                 {{I::tiSemGeracao, "0"}, {I::tiNFCe, "4"}, {I::tiMsgEletronica, "5"}}, {}, {"6"},
                 I::tiSemGeracao),
      Lenient<I>("TBalcTipoImpressao/TpImpToStr", TpImpToStr, StrToTpImp,
                 {{I::tiRetrato, "1"}}, {}, {}, I::tiSemGeracao),
      Lenient<N>("TTipoNFe", TipoNFeToStr, StrToTpNF, {{N::tnEntrada, "0"}, {N::tnSaida, "1"}},
                 {}, {"2"}, N::tnEntrada),
      Lenient<N>("TTipoNFe/TpNFToStr", TpNFToStr, StrToTpNF, {{N::tnSaida, "1"}}, {}, {},
                 N::tnEntrada),
      Lenient<X>("TIndicadorEx", IndicadorExToStr, StrToIndicadorOpcional,
                 {{X::tieNenhum, ""}, {X::tieSim, "1"}, {X::tieNao, "0"}}, {}, {"2", " "},
                 X::tieNenhum),
      Lenient<X>("TIndicadorEx/IndicadorOpcionalToStr", IndicadorOpcionalToStr,
                 StrToIndicadorOpcional, {{X::tieNao, "0"}}, {}, {}, X::tieNenhum),
      Lenient<D>("TindIEDest", indIEDestToStr, StrToDestIndIEDest,
                 {{D::inContribuinte, "1"}, {D::inIsento, "2"}, {D::inNaoContribuinte, "9"}}, {},
                 {"3", ""}, D::inContribuinte),
      Lenient<D>("TindIEDest/DestIndIEDestToStr", DestIndIEDestToStr, StrToDestIndIEDest,
                 {{D::inNaoContribuinte, "9"}}, {}, {}, D::inContribuinte),
      Lenient<G>("TtpIntegra", tpIntegraToStr, StrToPagTpIntegra,
                 {{G::tiNaoInformado, ""}, {G::tiPagIntegrado, "1"}, {G::tiPagNaoIntegrado, "2"}},
                 {}, {"0"}, G::tiNaoInformado),
      Lenient<G>("TtpIntegra/PagTpIntegraToStr", PagTpIntegraToStr, StrToPagTpIntegra,
                 {{G::tiPagNaoIntegrado, "2"}}, {}, {}, G::tiNaoInformado),
      Lenient<M>("TModal", nullptr, StrToModal, {},
                 {{"01", M::mdRodoviario}, {"06", M::mdMultimodal}}, {"1", "07"}, M::mdRodoviario),
      Lenient<S>("TSituacaoDFe", nullptr, StrToSituacaoDFe, {},
                 {{"1", S::snAutorizado}, {"4", S::snEncerrado}}, {"0", "5"}, S::snAutorizado),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

TEST(CodeTablesCommon, StrictEnvironment) {
  using A = TBalcTipoAmbiente;
  // TBalcTipoAmbiente has a strict reader beside the lenient one, and "0" and "" have no fallback
  // value here. The refused " 1" shows that blanks are not trimmed, and "%s" that a format
  // specifier in the input is treated like other unknown text.
  testing::CheckStrict(Strict<A>("TBalcTipoAmbiente", TipoAmbienteToStr, TryStrToTipoAmbiente,
                                 StrToTipoAmbiente, {{A::taProducao, "1"}, {A::taHomologacao, "2"}},
                                 {"0", "", " 1", "%s"}));
}

TEST(CodeTablesCommon, FederativeUnits) {
  struct Row {
    const char* uf;
    int cuf;
  };
  const Row rows[] = {{"AC", 12}, {"SP", 35}, {"RO", 11}, {"DF", 53}, {"TO", 17}, {"RS", 43}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.uf);
    EXPECT_EQ(UFtoCUF(row.uf), row.cuf);
    EXPECT_EQ(CUFtoUF(row.cuf), row.uf);
  }
  // The match is exact: "sp" misses although "SP" gives 35, and "SPX" is not cut to two letters. A
  // miss is reported as -1, so a caller has to test for it before using the number.
  for (const char* none : {"sp", "", "SPX", "EX"}) EXPECT_EQ(UFtoCUF(none), -1) << none;
  // A miss in this direction is an empty text. Since -1 is in the list, feeding the miss value of
  // UFtoCUF back in also ends in "".
  for (int none : {0, 10, 99, -1}) EXPECT_EQ(CUFtoUF(none), "") << none;
}

TEST(CodeTablesCommon, SchemaKindFromFileName) {
  struct Row {
    const char* text;
    TSchemaDFe kind;
  };
  // The part before the underscore counts, "sch" is put in front when it is absent, and letter
  // case is ignored: "RESNFE_v1.01.xsd" is looked up as "schRESNFE" and gives schresNFe. The row
  // "schprocEventoNFe" covers a text with the prefix already there and no underscore to cut at.
  const Row rows[] = {
      {"resNFe_v1.01.xsd", TSchemaDFe::schresNFe},
      {"procNFe_v4.00.xsd", TSchemaDFe::schprocNFe},
      {"RESNFE_v1.01.xsd", TSchemaDFe::schresNFe},
      {"schprocEventoNFe", TSchemaDFe::schprocEventoNFe},
      {"procCTeSimp_v4.00.xsd", TSchemaDFe::schprocCTeSimp},
  };
  for (const auto& row : rows) EXPECT_EQ(StrToSchemaDFe(row.text), row.kind) << row.text;

  struct Bad {
    const char* text;
    const char* message;
  };
  // The message quotes the name after prefixing, not the text passed in, so an empty input is
  // reported as "sch".
  const Bad bad[] = {
      {"xyz_v1.00.xsd", "\"schxyz\" não é um valor TSchemaDFe válido."},
      {"", "\"sch\" não é um valor TSchemaDFe válido."},
      // "Sch" is not "sch": a second prefix goes in front.
      {"SchresNFe_v1", "\"schSchresNFe\" não é um valor TSchemaDFe válido."},
  };
  for (const auto& b : bad) {
    try {
      StrToSchemaDFe(b.text);
      // Reached only if the reader returns; without it a row whose exception never came would pass
      // unnoticed.
      ADD_FAILURE() << "no exception for " << b.text;
    } catch (const std::runtime_error& e) {
      // Wrapping what() in std::string makes this a comparison of contents; two plain char
      // pointers would be compared by address.
      EXPECT_EQ(std::string(e.what()), b.message);
    }
  }
}

}  // namespace
}  // namespace fiscal
