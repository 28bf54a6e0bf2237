/*
 * Pins the tables that identify a document: model, purpose, destination, buyer, payment indicator,
 * layout and version. Plain code tables run through the shared checks, while versions are tested
 * as text and as number, including how a number in between is rounded to a version. The layout
 * tests follow the chain from a layout to its schema and on to the schema's file stem, with a
 * separate function for event stems.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_identification.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;
using testing::Strict;

TEST(CodeTablesIdentification, LenientTables) {
  using M = TdocModeloDF;
  using F = TdocFinalidadeNFe;
  using D = TdocDestinoOperacao;
  using C = TdocConsumidorFinal;
  using P = TdocPresencaComprador;
  using I = TindIntermed;
  using G = TdocIndicadorPagamento;
  using E = TdocECFModRef;
  using L = TLayOut;
  // Some readers ignore letter case, so "2c" gives ECFModRef2C and "NFEAUTORIZACAO" gives
  // LayNfeAutorizacao, but blanks still count: " NfeRecepcao" is refused. Empty text needs care
  // per table: for TdocIndicadorPagamento it is ipNenhum while a bad text falls back to ipVista,
  // and for TdocModeloDF it is refused. For TindIntermed, "" and "0" are two different answers.
  const testing::LenientCase cases[] = {
      Lenient<M>("TdocModeloDF", ModeloDFToStr, StrToModeloDF, {{M::moNFe, "55"}, {M::moNFCe, "65"}},
                 {}, {"59", ""}, M::moNFe),
      Lenient<F>("TdocFinalidadeNFe", FinalidadeNFeToStr, StrToFinalidadeNFe,
                 {{F::fnNormal, "1"}, {F::fnDevolucao, "4"}, {F::fnDebito, "6"}}, {}, {"7"},
                 F::fnNormal),
      Lenient<D>("TdocDestinoOperacao", DestinoOperacaoToStr, StrToDestinoOperacao,
                 {{D::doInterna, "1"}, {D::doExterior, "3"}}, {}, {"0"}, D::doInterna),
      Lenient<C>("TdocConsumidorFinal", ConsumidorFinalToStr, StrToConsumidorFinal,
                 {{C::cfNao, "0"}, {C::cfConsumidorFinal, "1"}}, {}, {"2"}, C::cfNao),
      Lenient<P>("TdocPresencaComprador", PresencaCompradorToStr, StrToPresencaComprador,
                 {{P::pcNao, "0"}, {P::pcPresencialForaEstabelecimento, "5"}, {P::pcOutros, "9"}}, {},
                 {"6"}, P::pcNao),
      Lenient<I>("TindIntermed", IndIntermedToStr, StrToIndIntermed,
                 {{I::iiSemOperacao, ""}, {I::iiOperacaoSemIntermediador, "0"},
                  {I::iiOperacaoComIntermediador, "1"}},
                 {}, {"2"}, I::iiSemOperacao),
      Lenient<G>("TdocIndicadorPagamento", IndPagToStr, StrToIndPag,
                 {{G::ipVista, "0"}, {G::ipOutras, "2"}, {G::ipNenhum, ""}}, {}, {"3"}, G::ipVista),
      Lenient<E>("TdocECFModRef", ECFModRefToStr, StrToECFModRef,
                 {{E::ECFModRefVazio, ""}, {E::ECFModRef2B, "2B"}, {E::ECFModRef2D, "2D"}},
                 {{"2c", E::ECFModRef2C}}, {"2E"}, E::ECFModRefVazio),
      Lenient<L>("TLayOut", LayOutToServico, ServicoToLayOut,
                 {{L::LayNfeRecepcao, "NfeRecepcao"}, {L::LayNfeConsulta, "NfeConsultaProtocolo"},
                  {L::LayNFeEventoAN, "RecepcaoEvento"}, {L::LayDistDFeInt, "NFeDistribuicaoDFe"},
                  {L::LayNFCeEPEC, "EventoEPEC"}},
                 {{"recepcaoevento", L::LayNFeEventoAN}, {"NFEAUTORIZACAO", L::LayNfeAutorizacao}},
                 {"Desconhecido", " NfeRecepcao"}, L::LayNfeRecepcao),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

TEST(CodeTablesIdentification, StrictPaymentIndicator) {
  using G = TdocIndicadorPagamento;
  // The nullptr stands in the place of the Try reader, which this row does without. An empty text
  // is a valid code (ipNenhum), whereas a single blank is not.
  testing::CheckStrict(Strict<G>("TdocIndicadorPagamento", IndicadorPagamentoToStr, nullptr,
                                 StrToIndicadorPagamento,
                                 {{G::ipNenhum, ""}, {G::ipVista, "0"}, {G::ipPrazo, "1"}}, {"3", " "}));
}

TEST(CodeTablesIdentification, VersionsAndPrefix) {
  EXPECT_EQ(ModeloDFToPrefixo(TdocModeloDF::moNFCe), "NFCe");
  EXPECT_EQ(ModeloDFToPrefixo(TdocModeloDF::moNFe), "NFe");
  // An undeclared model gets the prefix "NFe", unlike the code writers in these tests, which give
  // an empty text for an undeclared value.
  EXPECT_EQ(ModeloDFToPrefixo(static_cast<TdocModeloDF>(7)), "NFe");

  struct Qr {
    TdocVersaoQrCode value;
    const char* text;
    double number;
  };
  const Qr qrs[] = {{TdocVersaoQrCode::veqr000, "0", 0}, {TdocVersaoQrCode::veqr100, "1", 1},
                    {TdocVersaoQrCode::veqr200, "2", 2}, {TdocVersaoQrCode::veqr300, "3", 3}};
  for (const auto& q : qrs) {
    EXPECT_EQ(VersaoQrCodeToStr(q.value), q.text);
    EXPECT_EQ(VersaoQrCodeToDbl(q.value), q.number);
  }

  struct Ve {
    TdocVersaoDF value;
    const char* text;
    double number;
  };
  // The numbers are compared exactly. 3.1 has no exact binary form, so VersaoDFToDbl has to return
  // the same double that the literal 3.1 gives; a value that is merely close would fail.
  const Ve ves[] = {{TdocVersaoDF::ve200, "2.00", 2}, {TdocVersaoDF::ve300, "3.00", 3},
                    {TdocVersaoDF::ve310, "3.10", 3.1}, {TdocVersaoDF::ve400, "4.00", 4}};
  for (const auto& v : ves) {
    EXPECT_EQ(VersaoDFToStr(v.value), v.text);
    EXPECT_EQ(VersaoDFToDbl(v.value), v.number);
  }
  // An unknown version becomes 0. Sent back through DblToVersaoDF, that 0 gives ve200 and counts
  // as success, so the round trip hides the unknown value.
  EXPECT_EQ(VersaoDFToDbl(static_cast<TdocVersaoDF>(9)), 0);

  struct Db {
    double number;
    TdocVersaoDF value;
  };
  // The result is the highest version not above the number, with ve200 as the floor: 3.099 is
  // still below 3.1 and gives ve300, 3.99 gives ve310, and even -1 gives ve200. The rows sit on
  // both sides of the limits 3.0, 3.1 and 4.0, where a changed comparison would show.
  const Db dbs[] = {{0, TdocVersaoDF::ve200},   {-1, TdocVersaoDF::ve200},
                    {2.99, TdocVersaoDF::ve200}, {3.0, TdocVersaoDF::ve300},
                    {3.099, TdocVersaoDF::ve300}, {3.1, TdocVersaoDF::ve310},
                    {3.99, TdocVersaoDF::ve310}, {4.0, TdocVersaoDF::ve400},
                    {4.5, TdocVersaoDF::ve400}};
  for (const auto& d : dbs) {
    // Set to false for each row, so the check below proves that the function itself sets the flag,
    // also for 0 and -1.
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, d.number), d.value) << d.number;
    EXPECT_TRUE(ok);
  }
}

TEST(CodeTablesIdentification, LayoutsAndSchemas) {
  using L = TLayOut;
  using S = TSchemaNFe;
  struct Row {
    L layout;
    S schema;
    const char* stem;
  };
  // Several layouts may share a schema: LayNfeRecepcao and LayNfeAutorizacao both lead to schNfe.
  // The two URL layouts lead to schErro, whose stem is the text "Erro" and not an empty one, so a
  // test for emptiness does not detect them.
  const Row rows[] = {
      {L::LayNfeRecepcao, S::schNfe, "Nfe"},
      {L::LayNfeConsulta, S::schconsSitNFe, "consSitNFe"},
      {L::LayNFeCCe, S::schenvEvento, "envEvento"},
      {L::LayNfeAutorizacao, S::schNfe, "Nfe"},
      {L::LayNFCeEPEC, S::scheventoEPEC, "eventoEPEC"},
      {L::LayNFeURLQRCode, S::schErro, "Erro"},
      {L::LayURLConsultaNFCe, S::schErro, "Erro"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(LayOutToSchema(row.layout), row.schema);
    EXPECT_EQ(SchemaNFeToStr(row.schema), row.stem);
  }
  EXPECT_EQ(LayOutToServico(L::LayNFeURLQRCode), "");
  // LayNFeCCe and LayNFeEventoAN write the same service name. ServicoToLayOut answers
  // "RecepcaoEvento" with LayNFeEventoAN, so a layout cannot always be recovered from its service.
  EXPECT_EQ(LayOutToServico(L::LayNFeCCe), "RecepcaoEvento");
  EXPECT_EQ(SchemaNFeToStr(S::schInsucessoEntregaNFe), "InsucessoEntregaNFe");
  EXPECT_EQ(SchemaNFeToStr(S::schAtualizacaoDataPrevisaoEntrega), "AtualizacaoDataPrevisaoEntrega");
  EXPECT_EQ(SchemaNFeToStr(static_cast<S>(50)), "");

  struct Ev {
    S schema;
    const char* stem;
  };
  // Event schemas use "e" plus a six-digit code as stem, for example "e110111" for schcancNFe.
  // Other schemas give "", and schEnvEventoCancNFe is among them in spite of its name.
  const Ev evs[] = {
      {S::schCancGenerico, "e110001"}, {S::schcancNFe, "e110111"},
      {S::schManifDestOperNaoRealizada, "e210240"}, {S::schPerecPerdaRouboFurtoTranspContratAqu, "e211124"},
      {S::schAtualizacaoDataPrevisaoEntrega, "e112150"}, {S::schNfe, ""},
      {S::schEnvEventoCancNFe, ""},
  };
  for (const auto& e : evs) EXPECT_EQ(SchemaEventoToStr(e.schema), e.stem);
}

}  // namespace
}  // namespace fiscal
