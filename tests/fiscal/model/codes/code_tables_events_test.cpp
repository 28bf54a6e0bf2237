/*
 * Pins the event types against their codes and names, the small tables that go with events, and
 * the descriptions of the process origin. Writing and reading of event codes are tested apart
 * because the relation is not one to one. The small tables go through the shared lenient and
 * strict checks, while names and descriptions, which are only written, are compared in plain
 * loops.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_events.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;
using testing::Strict;

TEST(CodeTablesEvents, EventCodesAndNames) {
  using T = TBalcTipoEvento;
  struct Row {
    T value;
    const char* code;
    const char* nome;
  };
  // teEncerramento and teCancSubst both write "110112", so the code does not identify the value,
  // though the names differ. An empty name marks a type that has a code but no name, such as
  // teComprEntrega with "110180".
  const Row rows[] = {
      {T::teNaoMapeado, "-99999", "NaoMapeado"},
      {T::teCCe, "110110", "CCe"},
      {T::teEncerramento, "110112", "Encerramento"},
      {T::teCancSubst, "110112", "CancelamentoPorSubstituicao"},
      {T::teCTeAutorizado, "000000", "CTeAutorizado"},
      {T::teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
      {T::teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
      {T::teComprEntrega, "110180", ""},
      {T::teInclusaoDFe, "110115", ""},
      {T::teCancInsucessoEntregaNFe, "110193", ""},
      {T::teRegistroPassagemMDFe, "510630", "RegistroPassagemMDFe"},
      {T::teAtualizacaoDataPrevisaoEntrega, "112150", "AtualizacaoDataPrevisaoEntrega"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(TpEventoToStr(row.value), row.code);
    EXPECT_EQ(TpEventoToNome(row.value), row.nome);
  }
  // A value without a table entry writes an empty text, which keeps it apart from teNaoMapeado,
  // whose text is "-99999".
  EXPECT_EQ(TpEventoToStr(static_cast<T>(94)), "");
}

TEST(CodeTablesEvents, LenientTables) {
  using E = TBalcTipoEvento;
  using A = TdocTipoAutor;
  using Z = TAutorizacao;
  using M = TtpMotivo;
  using O = TdocIndOperacao;
  using P = TdocIndicadorProcesso;
  using At = TtpAto;
  // StrToTpEventoNFe has to settle the shared code: "110112" gives teCancSubst, so teEncerramento
  // does not survive a round trip. It also knows fewer codes than the writer, since "110115" is
  // written for teInclusaoDFe yet refused here. "-99999" is accepted and gives the same value as a
  // miss, so the result alone does not show which happened. In TAutorizacao an empty text is
  // taNaoInformar, not the fallback taNaoPermite, and TtpAto needs its leading zero: "08" is read,
  // "8" is not.
  const testing::LenientCase cases[] = {
      Lenient<E>("StrToTpEventoNFe", nullptr, StrToTpEventoNFe, {},
                 {{"110112", E::teCancSubst}, {"-99999", E::teNaoMapeado}, {"110111", E::teCancelamento},
                  {"610554", E::teRegPasAutMDFeComCte}, {"112150", E::teAtualizacaoDataPrevisaoEntrega}},
                 {"110113", "110115", ""}, E::teNaoMapeado),
      Lenient<A>("TdocTipoAutor", TipoAutorToStr, StrToTipoAutor,
                 {{A::taEmpresaEmitente, "1"}, {A::taFisco, "5"}, {A::taEmpresaSucessora, "8"}}, {},
                 {"4", "7"}, A::taEmpresaEmitente),
      Lenient<Z>("TAutorizacao", AutorizacaoToStr, StrToAutorizacao,
                 {{Z::taNaoPermite, "0"}, {Z::taPermite, "1"}, {Z::taNaoInformar, ""}}, {}, {"2"},
                 Z::taNaoPermite),
      Lenient<M>("TtpMotivo", tpMotivoToStr, StrTotpMotivo,
                 {{M::tmNaoEncontrado, "1"}, {M::tmOutro, "4"}}, {}, {"5"}, M::tmNaoEncontrado),
      Lenient<O>("TdocIndOperacao", IndOperacaoToStr, StrToIndOperacao,
                 {{O::ioConsultaCSC, "1"}, {O::ioRevogaCSC, "3"}}, {}, {"0"}, O::ioConsultaCSC),
      Lenient<P>("TdocIndicadorProcesso", IndicadorProcessoToStr, StrToIndicadorProcesso,
                 {{P::ipSEFAZ, "0"}, {P::ipCONFAZ, "4"}, {P::ipOutros, "9"}}, {}, {"5"}, P::ipSEFAZ),
      Lenient<At>("TtpAto", tpAtoToStr, StrTotpAto,
                  {{At::taNenhum, ""}, {At::taTermoAcordo, "08"}, {At::taConvenioICMS, "15"}}, {},
                  {"8", "11"}, At::taNenhum),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

TEST(CodeTablesEvents, StrictAcceptance) {
  using I = TIndAceitacao;
  // This table has no blank value, so "" is refused instead of being taken for iaNaoAceite, which
  // has the code "0".
  testing::CheckStrict(Strict<I>("TIndAceitacao", IndAceitacaoToStr, TryStrToIndAceitacao,
                                 StrToIndAceitacao, {{I::iaNaoAceite, "0"}, {I::iaAceite, "1"}},
                                 {"2", ""}));
}

TEST(CodeTablesEvents, ProcessOriginNames) {
  using P = TdocIndicadorProcesso;
  struct Row {
    P value;
    const char* nome;
  };
  // The 6 in the cast is an ordinal, not a code text; the last named value, ipOutros, has the code
  // "9". Texts are compared byte for byte, so the accented letters must be stored in the same
  // encoding here and in the table.
  const Row rows[] = {
      {P::ipSEFAZ, "SEFAZ"}, {P::ipJusticaFederal, "JUSTIÇA FEDERAL"},
      {P::ipJusticaEstadual, "JUSTIÇA ESTADUAL"}, {P::ipSecexRFB, "SECEX / RFB"},
      {P::ipCONFAZ, "CONFAZ"}, {P::ipOutros, "OUTROS"}, {static_cast<P>(6), ""},
  };
  for (const auto& row : rows) EXPECT_EQ(IndicadorProcessoToDescricao(row.value), row.nome);
}

}  // namespace
}  // namespace fiscal
