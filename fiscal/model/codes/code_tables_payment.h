// Payment means and card brands, with their printable names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// tPag: payment means (codes not ascending: 20, 21, 22, 91 come after 99).
enum class TdocFormaPagamento : std::uint8_t {
  fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja,
  fpValeAlimentacao, fpValeRefeicao, fpValePresente, fpValeCombustivel,
  fpDuplicataMercantil, fpBoletoBancario, fpDepositoBancario,
  fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
  fpSemPagamento, fpRegimeEspecial, fpOutro, fpPagamentoInstantaneoEstatico,
  fpCreditoEmLojaPorDevolucao, fpFalhaHardware, fpPagamentoPosterior
};

std::string FormaPagamentoToStr(TdocFormaPagamento value);
TdocFormaPagamento StrToFormaPagamento(bool& ok, std::string_view text);

// tBand: card brand; 255 means not informed.
enum class TdocBandeiraCartao : std::uint8_t {
  bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo,
  bcHipercard, bcAura, bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz,
  bcDiscover, bcGoodCard, bcGreenCard, bcHiper, bcJcB, bcMais, bcMaxVan,
  bcPolicard, bcRedeCompras, bcSodexo, bcValeCard, bcVerocheque, bcVR,
  bcTicket, bcOutros
};

std::string BandeiraCartaoToStr(TdocBandeiraCartao value);
TdocBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view text);

// Printable name of a payment means; for fpOutro with a non-empty free
// description (xPag), that description.
std::string FormaPagamentoToDescricao(TdocFormaPagamento value, std::string_view descricao);
std::string FormaPagamentoToDescricaoPadrao(TdocFormaPagamento value);
// Printable name of a card brand; "" for 255 and any undeclared value.
std::string BandeiraCartaoToDescricao(TdocBandeiraCartao value);

}  // namespace fiscal
