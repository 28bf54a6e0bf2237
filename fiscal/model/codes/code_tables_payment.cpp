// Payment means and card brands, with their printable names.
#include "fiscal/model/codes/code_tables_payment.h"

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

constexpr CodePair<TdocFormaPagamento> kFormaPagamento[] = {
    {"01", TdocFormaPagamento::fpDinheiro},
    {"02", TdocFormaPagamento::fpCheque},
    {"03", TdocFormaPagamento::fpCartaoCredito},
    {"04", TdocFormaPagamento::fpCartaoDebito},
    {"05", TdocFormaPagamento::fpCreditoLoja},
    {"10", TdocFormaPagamento::fpValeAlimentacao},
    {"11", TdocFormaPagamento::fpValeRefeicao},
    {"12", TdocFormaPagamento::fpValePresente},
    {"13", TdocFormaPagamento::fpValeCombustivel},
    {"14", TdocFormaPagamento::fpDuplicataMercantil},
    {"15", TdocFormaPagamento::fpBoletoBancario},
    {"16", TdocFormaPagamento::fpDepositoBancario},
    {"17", TdocFormaPagamento::fpPagamentoInstantaneo},
    {"18", TdocFormaPagamento::fpTransfBancario},
    {"19", TdocFormaPagamento::fpProgramaFidelidade},
    {"90", TdocFormaPagamento::fpSemPagamento},
    {"98", TdocFormaPagamento::fpRegimeEspecial},
    {"99", TdocFormaPagamento::fpOutro},
    {"20", TdocFormaPagamento::fpPagamentoInstantaneoEstatico},
    {"21", TdocFormaPagamento::fpCreditoEmLojaPorDevolucao},
    {"22", TdocFormaPagamento::fpFalhaHardware},
    {"91", TdocFormaPagamento::fpPagamentoPosterior},
};

constexpr CodePair<TdocBandeiraCartao> kBandeiraCartao[] = {
    {"01", TdocBandeiraCartao::bcVisa},
    {"02", TdocBandeiraCartao::bcMasterCard},
    {"03", TdocBandeiraCartao::bcAmericanExpress},
    {"04", TdocBandeiraCartao::bcSorocred},
    {"05", TdocBandeiraCartao::bcDinersClub},
    {"06", TdocBandeiraCartao::bcElo},
    {"07", TdocBandeiraCartao::bcHipercard},
    {"08", TdocBandeiraCartao::bcAura},
    {"09", TdocBandeiraCartao::bcCabal},
    {"10", TdocBandeiraCartao::bcAlelo},
    {"11", TdocBandeiraCartao::bcBanesCard},
    {"12", TdocBandeiraCartao::bcCalCard},
    {"13", TdocBandeiraCartao::bcCredz},
    {"14", TdocBandeiraCartao::bcDiscover},
    {"15", TdocBandeiraCartao::bcGoodCard},
    {"16", TdocBandeiraCartao::bcGreenCard},
    {"17", TdocBandeiraCartao::bcHiper},
    {"18", TdocBandeiraCartao::bcJcB},
    {"19", TdocBandeiraCartao::bcMais},
    {"20", TdocBandeiraCartao::bcMaxVan},
    {"21", TdocBandeiraCartao::bcPolicard},
    {"22", TdocBandeiraCartao::bcRedeCompras},
    {"23", TdocBandeiraCartao::bcSodexo},
    {"24", TdocBandeiraCartao::bcValeCard},
    {"25", TdocBandeiraCartao::bcVerocheque},
    {"26", TdocBandeiraCartao::bcVR},
    {"27", TdocBandeiraCartao::bcTicket},
    {"99", TdocBandeiraCartao::bcOutros},
    {"", NaoInformado<TdocBandeiraCartao>()},
};

constexpr CodePair<TdocFormaPagamento> kDescricoesFormaPagamento[] = {
    {"Dinheiro", TdocFormaPagamento::fpDinheiro},
    {"Cheque", TdocFormaPagamento::fpCheque},
    {"Cartão de Crédito", TdocFormaPagamento::fpCartaoCredito},
    {"Cartão de Débito", TdocFormaPagamento::fpCartaoDebito},
    {"Cartão da Loja (Private Label)", TdocFormaPagamento::fpCreditoLoja},
    {"Vale Alimentação", TdocFormaPagamento::fpValeAlimentacao},
    {"Vale Refeição", TdocFormaPagamento::fpValeRefeicao},
    {"Vale Presente", TdocFormaPagamento::fpValePresente},
    {"Vale Combustível", TdocFormaPagamento::fpValeCombustivel},
    {"Duplicata Mercantil", TdocFormaPagamento::fpDuplicataMercantil},
    {"Boleto Bancário", TdocFormaPagamento::fpBoletoBancario},
    {"Deposito Bancário", TdocFormaPagamento::fpDepositoBancario},
    {"PIX - Dinâmico", TdocFormaPagamento::fpPagamentoInstantaneo},
    {"Transferência Bancária", TdocFormaPagamento::fpTransfBancario},
    {"Programa Fidelidade", TdocFormaPagamento::fpProgramaFidelidade},
    {"Sem Pagamento", TdocFormaPagamento::fpSemPagamento},
    {"Regime Especial NFF", TdocFormaPagamento::fpRegimeEspecial},
    {"Outro", TdocFormaPagamento::fpOutro},
    {"PIX - Estático", TdocFormaPagamento::fpPagamentoInstantaneoEstatico},
    {"Crédito em Loja", TdocFormaPagamento::fpCreditoEmLojaPorDevolucao},
    {"Falha de hardware do sistema emissor", TdocFormaPagamento::fpFalhaHardware},
    {"Pagamento Posterior", TdocFormaPagamento::fpPagamentoPosterior},
};

constexpr CodePair<TdocBandeiraCartao> kDescricoesBandeiraCartao[] = {
    {"Visa", TdocBandeiraCartao::bcVisa},
    {"MasterCard", TdocBandeiraCartao::bcMasterCard},
    {"AmericanExpress", TdocBandeiraCartao::bcAmericanExpress},
    {"Sorocred", TdocBandeiraCartao::bcSorocred},
    {"Diners Club", TdocBandeiraCartao::bcDinersClub},
    {"Elo", TdocBandeiraCartao::bcElo},
    {"Hipercard", TdocBandeiraCartao::bcHipercard},
    {"Aura", TdocBandeiraCartao::bcAura},
    {"Cabal", TdocBandeiraCartao::bcCabal},
    {"Alelo", TdocBandeiraCartao::bcAlelo},
    {"BanesCard", TdocBandeiraCartao::bcBanesCard},
    {"CalCard", TdocBandeiraCartao::bcCalCard},
    {"Credz", TdocBandeiraCartao::bcCredz},
    {"Discover", TdocBandeiraCartao::bcDiscover},
    {"GoodCard", TdocBandeiraCartao::bcGoodCard},
    {"GreenCard", TdocBandeiraCartao::bcGreenCard},
    {"Hiper", TdocBandeiraCartao::bcHiper},
    {"JcB", TdocBandeiraCartao::bcJcB},
    {"Mais", TdocBandeiraCartao::bcMais},
    {"MaxVan", TdocBandeiraCartao::bcMaxVan},
    {"Policard", TdocBandeiraCartao::bcPolicard},
    {"RedeCompras", TdocBandeiraCartao::bcRedeCompras},
    {"Sodexo", TdocBandeiraCartao::bcSodexo},
    {"ValeCard", TdocBandeiraCartao::bcValeCard},
    {"Verocheque", TdocBandeiraCartao::bcVerocheque},
    {"VR", TdocBandeiraCartao::bcVR},
    {"Ticket", TdocBandeiraCartao::bcTicket},
    {"Outros", TdocBandeiraCartao::bcOutros},
};

}  // namespace

std::string FormaPagamentoToStr(TdocFormaPagamento value) { return EnumToCodeStr(value, kFormaPagamento); }

TdocFormaPagamento StrToFormaPagamento(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kFormaPagamento);
}

std::string BandeiraCartaoToStr(TdocBandeiraCartao value) { return EnumToCodeStr(value, kBandeiraCartao); }

TdocBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kBandeiraCartao);
}

std::string FormaPagamentoToDescricao(TdocFormaPagamento value, std::string_view descricao) {
  if (value == TdocFormaPagamento::fpOutro && !descricao.empty()) return std::string(descricao);
  return EnumToCodeStr(value, kDescricoesFormaPagamento);
}

std::string FormaPagamentoToDescricaoPadrao(TdocFormaPagamento value) {
  return FormaPagamentoToDescricao(value, {});
}

std::string BandeiraCartaoToDescricao(TdocBandeiraCartao value) {
  return EnumToCodeStr(value, kDescricoesBandeiraCartao);
}

}  // namespace fiscal
