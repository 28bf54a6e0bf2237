/*
 * Pins the code tables of the tax reform, with the shared strict check for reading and writing. A
 * separate test covers values outside the enums, which no reader yields and which are therefore
 * made by a cast.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_reform.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Strict;

// Every reform table is strict: there is no lenient fallback.
TEST(CodeTablesReform, StrictTables) {
  using C = TCSTIBSCBS;
  using P = TcCredPres;
  using E = TtpEnteGov;
  using O = TtpOperGov;
  using S = TCSTIS;
  using Z = TTpCredPresIBSZFM;
  using D = TtpNFDebito;
  using K = TtpNFCredito;
  // In each of these tables "" is a real code for the "Nenhum" value, so a blank field is read and
  // not refused. The other codes need their exact width: "000" is valid where "0", "00" and "000 "
  // are not, and "01" is refused for TtpEnteGov, which has one-digit codes. For TTpCredPresIBSZFM,
  // "0" is tcpSemCredito and differs from the blank tcpNenhum. A nullptr marks a table tested
  // without a Try reader.
  const testing::StrictCase cases[] = {
      Strict<C>("TCSTIBSCBS", CSTIBSCBSToStr, TryStrToCSTIBSCBS, StrToCSTIBSCBS,
                {{C::cstNenhum, ""}, {C::cst000, "000"}, {C::cst515, "515"}, {C::cst830, "830"}},
                {"0", "00", "840", "000 "}),
      Strict<P>("TcCredPres", cCredPresToStr, TryStrTocCredPres, StrTocCredPres,
                {{P::cpNenhum, ""}, {P::cp01, "01"}, {P::cp13, "13"}}, {"1", "14"}),
      Strict<E>("TtpEnteGov", tpEnteGovToStr, TryStrTotpEnteGov, StrTotpEnteGov,
                {{E::tcgNenhum, ""}, {E::tcgUniao, "1"}, {E::tcgMunicipios, "4"}}, {"5", "01"}),
      Strict<O>("TtpOperGov", tpOperGovToStr, TryStrTotpOperGov, StrTotpOperGov,
                {{O::togNenhum, ""}, {O::togRecebimentoPag, "2"}}, {"3"}),
      Strict<S>("TCSTIS", CSTISToStr, nullptr, StrToCSTIS, {{S::cstisNenhum, ""}, {S::cstis000, "000"}},
                {"0", "001"}),
      Strict<Z>("TTpCredPresIBSZFM", TpCredPresIBSZFMToStr, nullptr, StrToTpCredPresIBSZFM,
                {{Z::tcpNenhum, ""}, {Z::tcpSemCredito, "0"}, {Z::tcpBensInformaticaOutros, "4"}},
                {"5", "00"}),
      Strict<D>("TtpNFDebito", tpNFDebitoToStr, nullptr, StrTotpNFDebito,
                {{D::tdNenhum, ""}, {D::tdAnulacao, "02"}, {D::tdDesenquadramentodoSN, "08"}},
                {"8", "09"}),
      Strict<K>("TtpNFCredito", tpNFCreditoToStr, nullptr, StrTotpNFCredito,
                {{K::tcNenhum, ""}, {K::tcMultaJuros, "01"}, {K::tcTransferenciaCreditoSucessao, "05"}},
                {"1", "06"}),
  };
  for (const auto& c : cases) testing::CheckStrict(c);
}

TEST(CodeTablesReform, UndeclaredOrdinalWritesEmpty) {
  // Writers do not fail on an undeclared value but return "", the same text as for the "Nenhum"
  // value, so the output does not reveal a bad cast.
  EXPECT_EQ(CSTIBSCBSToStr(static_cast<TCSTIBSCBS>(200)), "");
  EXPECT_EQ(tpNFCreditoToStr(static_cast<TtpNFCredito>(6)), "");
}

}  // namespace
}  // namespace fiscal
