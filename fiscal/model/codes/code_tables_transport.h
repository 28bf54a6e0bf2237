// Freight, import declaration, vehicle, weapon, fuel-origin, transit-guide
// and production-scale codes, with the invoice's printable texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_identification.h"

namespace fiscal {

// modFrete: who pays the freight.
enum class TdocModalidadeFrete : std::uint8_t {
  mfContaEmitente, mfContaDestinatario, mfContaTerceiros,
  mfProprioRemetente, mfProprioDestinatario, mfSemFrete
};

std::string ModalidadeFreteToStr(TdocModalidadeFrete value);
TdocModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view text);

// tpViaTransp of an import declaration.
enum class TdocTipoViaTransp : std::uint8_t {
  tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria,
  tvRodoviaria, tvConduto, tvMeiosProprios, tvEntradaSaidaFicta, tvCourier,
  tvEmMaos, tvPorReboque
};

std::string TipoViaTranspToStr(TdocTipoViaTransp value);
TdocTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view text);

// tpIntermedio of an import declaration.
enum class TdocTipoIntermedio : std::uint8_t {
  tiContaPropria, tiContaOrdem, tiEncomenda
};

std::string TipoIntermedioToStr(TdocTipoIntermedio value);
TdocTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view text);

// tpOp of a new vehicle.
enum class TdocTipoOperacao : std::uint8_t {
  toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros
};

std::string TipoOperacaoToStr(TdocTipoOperacao value);
TdocTipoOperacao StrToTipoOperacao(bool& ok, std::string_view text);

// condVeic of a new vehicle.
enum class TdocCondicaoVeiculo : std::uint8_t {
  cvAcabado, cvInacabado, cvSemiAcabado
};

std::string CondicaoVeiculoToStr(TdocCondicaoVeiculo value);
TdocCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view text);

// tpArma of a weapon.
enum class TdocTipoArma : std::uint8_t {
  taUsoPermitido, taUsoRestrito
};

std::string TipoArmaToStr(TdocTipoArma value);
TdocTipoArma StrToTipoArma(bool& ok, std::string_view text);

// indEscala: production scale of an item.
enum class TdocIndEscala : std::uint8_t {
  ieRelevante, ieNaoRelevante, ieNenhum
};

std::string IndEscalaToStr(TdocIndEscala value);
TdocIndEscala StrToIndEscala(bool& ok, std::string_view text);

// indImport of the fuel-origin group.
enum class TindImport : std::uint8_t {
  iiNacional, iiImportado
};

std::string indImportToStr(TindImport value);
TindImport StrToindImport(bool& ok, std::string_view text);

// tpGuia of the agricultural transit-guide group.
enum class TtpGuia : std::uint8_t {
  tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV,
  tpgGuiaFlorestal
};

std::string tpGuiaToStr(TtpGuia value);
TtpGuia StrTotpGuia(std::string_view text);

// Printable texts of the invoice's freight, vehicle and weapon boxes.
// Freight responsibility depends on the layout version (ve400 or earlier).
std::string ModalidadeFreteToDescricao(TdocModalidadeFrete value, TdocVersaoDF versao);
std::string VeiculoTipoOperacaoToDescricao(TdocTipoOperacao value);
std::string VeiculoCondicaoToDescricao(TdocCondicaoVeiculo value);
std::string TipoArmaToDescricao(TdocTipoArma value);
// The vehicle texts below fall back to the code followed directly by
// "NÃO DEFINIDO" or "NÃO DEFINIDA".
std::string VeiculoRestricaoToDescricao(int tpRest);
std::string VeiculoCorDENATRANToDescricao(std::string_view cCor);
std::string VeiculoVINToDescricao(std::string_view VIN);
std::string VeiculoEspecieToDescricao(int espVeic);
std::string VeiculoTipoToDescricao(int tpVeic);
std::string VeiculoCombustivelToDescricao(std::string_view tpComb);

}  // namespace fiscal
