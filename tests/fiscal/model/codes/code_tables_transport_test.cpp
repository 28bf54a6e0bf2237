/*
 * Pins the freight, import route, vehicle and weapon codes, then the longer texts shown for them.
 * Codes go through the shared lenient and strict checks. Freight texts depend on the document
 * version as well as on the value. Many vehicle texts start from a raw number or string and not
 * from an enum, so their rows hold a function pointer and one loop serves several functions,
 * including their answers to unknown codes.
 */
#include <gtest/gtest.h>

#include "fiscal/model/codes/code_tables_transport.h"
#include "tests/fiscal/model/codes/code_case.h"

namespace fiscal {
namespace {

using testing::Lenient;
using testing::Strict;

TEST(CodeTablesTransport, LenientTables) {
  using M = TdocModalidadeFrete;
  using V = TdocTipoViaTransp;
  using I = TdocTipoIntermedio;
  using O = TdocTipoOperacao;
  using C = TdocCondicaoVeiculo;
  using A = TdocTipoArma;
  using E = TdocIndEscala;
  using Im = TindImport;
  // TdocTipoViaTransp has codes without leading zeros: "1" and "10" are valid and "01" is refused.
  // In TdocTipoOperacao the code "0" is toOutros, while a bad text falls back to
  // toVendaConcessionaria, code "1". For TdocIndEscala lower case is read too, and "" gives
  // ieNenhum, whereas the refused "X" gives ieRelevante.
  const testing::LenientCase cases[] = {
      Lenient<M>("TdocModalidadeFrete", ModalidadeFreteToStr, StrToModalidadeFrete,
                 {{M::mfContaEmitente, "0"}, {M::mfProprioDestinatario, "4"}, {M::mfSemFrete, "9"}},
                 {}, {"5", ""}, M::mfContaEmitente),
      Lenient<V>("TdocTipoViaTransp", TipoViaTranspToStr, StrToTipoViaTransp,
                 {{V::tvMaritima, "1"}, {V::tvEntradaSaidaFicta, "10"}, {V::tvPorReboque, "13"}}, {},
                 {"0", "14", "01"}, V::tvMaritima),
      Lenient<I>("TdocTipoIntermedio", TipoIntermedioToStr, StrToTipoIntermedio,
                 {{I::tiContaPropria, "1"}, {I::tiEncomenda, "3"}}, {}, {"4"}, I::tiContaPropria),
      Lenient<O>("TdocTipoOperacao", TipoOperacaoToStr, StrToTipoOperacao,
                 {{O::toVendaConcessionaria, "1"}, {O::toVendaDireta, "3"}, {O::toOutros, "0"}}, {},
                 {"4"}, O::toVendaConcessionaria),
      Lenient<C>("TdocCondicaoVeiculo", CondicaoVeiculoToStr, StrToCondicaoVeiculo,
                 {{C::cvAcabado, "1"}, {C::cvSemiAcabado, "3"}}, {}, {"0"}, C::cvAcabado),
      Lenient<A>("TdocTipoArma", TipoArmaToStr, StrToTipoArma,
                 {{A::taUsoPermitido, "0"}, {A::taUsoRestrito, "1"}}, {}, {"2"}, A::taUsoPermitido),
      Lenient<E>("TdocIndEscala", IndEscalaToStr, StrToIndEscala,
                 {{E::ieRelevante, "S"}, {E::ieNaoRelevante, "N"}, {E::ieNenhum, ""}},
                 {{"s", E::ieRelevante}, {"n", E::ieNaoRelevante}}, {"X"}, E::ieRelevante),
      Lenient<Im>("TindImport", indImportToStr, StrToindImport,
                  {{Im::iiNacional, "0"}, {Im::iiImportado, "1"}}, {}, {"2"}, Im::iiNacional),
  };
  for (const auto& c : cases) testing::CheckLenient(c);
}

TEST(CodeTablesTransport, StrictGuide) {
  using G = TtpGuia;
  // Both "8" and "08" are refused, so the reader neither goes past "7" nor accepts a padded form
  // of the next number.
  testing::CheckStrict(Strict<G>("TtpGuia", tpGuiaToStr, nullptr, StrTotpGuia,
                                 {{G::tpgNenhum, ""}, {G::tpgGTA, "1"}, {G::tpgGuiaFlorestal, "7"}},
                                 {"08", "8", "0"}));
}

TEST(CodeTablesTransport, FreightTexts) {
  using M = TdocModalidadeFrete;
  using V = TdocVersaoDF;
  struct Row {
    M value;
    const char* antigo;  // up to 3.10
    const char* atual;   // 4.00
  };
  // Only the first two rows differ between the versions; the other three guard against a change
  // for 4.00 reaching texts that stay the same.
  const Row rows[] = {
      {M::mfContaEmitente, "0 - EMITENTE", "0 - REMETENTE"},
      {M::mfContaDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
      {M::mfContaTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
      {M::mfProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
      {M::mfSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"},
  };
  for (const auto& row : rows) {
    // The three older versions must agree, so the change of wording falls between 3.10 and 4.00.
    for (const auto v : {V::ve200, V::ve300, V::ve310}) {
      EXPECT_EQ(ModalidadeFreteToDescricao(row.value, v), row.antigo);
    }
    EXPECT_EQ(ModalidadeFreteToDescricao(row.value, V::ve400), row.atual);
  }
}

TEST(CodeTablesTransport, VehicleAndWeaponTexts) {
  EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TdocTipoOperacao::toVendaConcessionaria),
            "1-VENDA CONCESSIONÁRIA");
  EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TdocTipoOperacao::toFaturamentoDireto),
            "2-FAT. DIRETO CONS. FINAL");
  EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TdocTipoOperacao::toOutros), "0-OUTROS");
  EXPECT_EQ(VeiculoCondicaoToDescricao(TdocCondicaoVeiculo::cvSemiAcabado), "3-SEMI-ACABADO");
  EXPECT_EQ(TipoArmaToDescricao(TdocTipoArma::taUsoRestrito), "1-USO RESTRITO");

  // A plain function pointer is enough to put functions with the same signature into one table.
  struct Num {
    std::string (*fn)(int);
    int code;
    const char* text;
  };
  // Known kinds and types are padded to two digits ("05-TRAÇÃO"), restrictions are not ("3-RESERVA
  // DE DOMÍNIO"). An unknown number comes first as it is, unpadded and with no dash: 8 gives "8NÃO
  // DEFINIDA" and -1 gives "-1NÃO DEFINIDO". The ending also varies by function, DEFINIDO or
  // DEFINIDA.
  const Num nums[] = {
      {VeiculoRestricaoToDescricao, 0, "0-NÃO HÁ"},
      {VeiculoRestricaoToDescricao, 3, "3-RESERVA DE DOMÍNIO"},
      {VeiculoRestricaoToDescricao, 9, "9-OUTRAS"},
      {VeiculoRestricaoToDescricao, 5, "5NÃO DEFINIDO"},
      {VeiculoRestricaoToDescricao, -1, "-1NÃO DEFINIDO"},
      {VeiculoEspecieToDescricao, 5, "05-TRAÇÃO"},
      {VeiculoEspecieToDescricao, 7, "07-COLEÇÃO"},
      {VeiculoEspecieToDescricao, 8, "8NÃO DEFINIDA"},
      {VeiculoTipoToDescricao, 6, "06-AUTOMÓVEL"},
      {VeiculoTipoToDescricao, 26, "26-MOTOR-CASA"},
      {VeiculoTipoToDescricao, 0, "0NÃO DEFINIDO"},
  };
  for (const auto& n : nums) EXPECT_EQ(n.fn(n.code), n.text) << n.code;

  struct Txt {
    std::string (*fn)(std::string_view);
    const char* code;
    const char* text;
  };
  // A colour may come without its zero: "7" gives "07-GRENÁ". The whole text has to be a number,
  // so "4x" is not taken for 4, and twenty digits, too large for common integer types, must end as
  // unknown and not overflow. An unknown colour or fuel is repeated in front of the message, which
  // leaves just "NÃO DEFINIDO" for an empty fuel. The VIN function does not repeat its input, and
  // it tells "r" from "R".
  const Txt txts[] = {
      {VeiculoCorDENATRANToDescricao, "04", "04-BRANCA"},
      {VeiculoCorDENATRANToDescricao, "7", "07-GRENÁ"},
      {VeiculoCorDENATRANToDescricao, "16", "16-FANTASIA"},
      {VeiculoCorDENATRANToDescricao, "99", "99NÃO DEFINIDA"},
      {VeiculoCorDENATRANToDescricao, "AZ", "AZNÃO DEFINIDA"},
      {VeiculoCorDENATRANToDescricao, "4x", "4xNÃO DEFINIDA"},
      {VeiculoCorDENATRANToDescricao, "99999999999999999999", "99999999999999999999NÃO DEFINIDA"},
      {VeiculoCombustivelToDescricao, "", "NÃO DEFINIDO"},
      {VeiculoCombustivelToDescricao, "01", "01-ÁLCOOL"},
      {VeiculoCombustivelToDescricao, "10", "10-DIESEL / GNC"},
      {VeiculoCombustivelToDescricao, "27", "27-ETANOL/ELÉTRICO"},
      {VeiculoCombustivelToDescricao, "28", "28NÃO DEFINIDO"},
      {VeiculoVINToDescricao, "R", "R-REMARCADO"},
      {VeiculoVINToDescricao, "N", "N-NORMAL"},
      {VeiculoVINToDescricao, "r", "NÃO DEFINIDA"},
      {VeiculoVINToDescricao, "", "NÃO DEFINIDA"},
  };
  for (const auto& t : txts) EXPECT_EQ(t.fn(t.code), t.text) << t.code;
}

}  // namespace
}  // namespace fiscal
