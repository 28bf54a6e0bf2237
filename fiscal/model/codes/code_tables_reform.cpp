// Tax-reform codes (IBS, CBS, IS) and the kinds of debit and credit notes.
// All strict: a code outside the table raises.
#include "fiscal/model/codes/code_tables_reform.h"

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

constexpr CodePair<TCSTIBSCBS> kCSTIBSCBS[] = {
    {"", TCSTIBSCBS::cstNenhum},
    {"000", TCSTIBSCBS::cst000},
    {"010", TCSTIBSCBS::cst010},
    {"011", TCSTIBSCBS::cst011},
    {"200", TCSTIBSCBS::cst200},
    {"220", TCSTIBSCBS::cst220},
    {"221", TCSTIBSCBS::cst221},
    {"222", TCSTIBSCBS::cst222},
    {"400", TCSTIBSCBS::cst400},
    {"410", TCSTIBSCBS::cst410},
    {"510", TCSTIBSCBS::cst510},
    {"515", TCSTIBSCBS::cst515},
    {"550", TCSTIBSCBS::cst550},
    {"620", TCSTIBSCBS::cst620},
    {"800", TCSTIBSCBS::cst800},
    {"810", TCSTIBSCBS::cst810},
    {"811", TCSTIBSCBS::cst811},
    {"820", TCSTIBSCBS::cst820},
    {"830", TCSTIBSCBS::cst830},
};

constexpr CodePair<TcCredPres> kcCredPres[] = {
    {"", TcCredPres::cpNenhum},
    {"01", TcCredPres::cp01},
    {"02", TcCredPres::cp02},
    {"03", TcCredPres::cp03},
    {"04", TcCredPres::cp04},
    {"05", TcCredPres::cp05},
    {"06", TcCredPres::cp06},
    {"07", TcCredPres::cp07},
    {"08", TcCredPres::cp08},
    {"09", TcCredPres::cp09},
    {"10", TcCredPres::cp10},
    {"11", TcCredPres::cp11},
    {"12", TcCredPres::cp12},
    {"13", TcCredPres::cp13},
};

constexpr CodePair<TtpEnteGov> ktpEnteGov[] = {
    {"", TtpEnteGov::tcgNenhum},
    {"1", TtpEnteGov::tcgUniao},
    {"2", TtpEnteGov::tcgEstados},
    {"3", TtpEnteGov::tcgDistritoFederal},
    {"4", TtpEnteGov::tcgMunicipios},
};

constexpr CodePair<TtpOperGov> ktpOperGov[] = {
    {"", TtpOperGov::togNenhum},
    {"1", TtpOperGov::togFornecimento},
    {"2", TtpOperGov::togRecebimentoPag},
};

constexpr CodePair<TCSTIS> kCSTIS[] = {
    {"", TCSTIS::cstisNenhum},
    {"000", TCSTIS::cstis000},
};

constexpr CodePair<TTpCredPresIBSZFM> kTpCredPresIBSZFM[] = {
    {"", TTpCredPresIBSZFM::tcpNenhum},
    {"0", TTpCredPresIBSZFM::tcpSemCredito},
    {"1", TTpCredPresIBSZFM::tcpBensConsumoFinal},
    {"2", TTpCredPresIBSZFM::tcpBensCapital},
    {"3", TTpCredPresIBSZFM::tcpBensIntermediarios},
    {"4", TTpCredPresIBSZFM::tcpBensInformaticaOutros},
};

constexpr CodePair<TtpNFDebito> ktpNFDebito[] = {
    {"", TtpNFDebito::tdNenhum},
    {"01", TtpNFDebito::tdTransferenciaCreditoCooperativa},
    {"02", TtpNFDebito::tdAnulacao},
    {"03", TtpNFDebito::tdDebitosNaoProcessadas},
    {"04", TtpNFDebito::tdMultaJuros},
    {"05", TtpNFDebito::tdTransferenciaCreditoSucessao},
    {"06", TtpNFDebito::tdPagamentoAntecipado},
    {"07", TtpNFDebito::tdPerdaEmEstoque},
    {"08", TtpNFDebito::tdDesenquadramentodoSN},
};

constexpr CodePair<TtpNFCredito> ktpNFCredito[] = {
    {"", TtpNFCredito::tcNenhum},
    {"01", TtpNFCredito::tcMultaJuros},
    {"02", TtpNFCredito::tcApropriacaoCreditoPresumido},
    {"03", TtpNFCredito::tcRetorno},
    {"04", TtpNFCredito::tcReducaoValores},
    {"05", TtpNFCredito::tcTransferenciaCreditoSucessao},
};

}  // namespace

std::string CSTIBSCBSToStr(TCSTIBSCBS value) { return EnumToCodeStr(value, kCSTIBSCBS); }

bool TryStrToCSTIBSCBS(std::string_view text, TCSTIBSCBS& value) {
  return TryCodeStrToEnumStrict(text, value, kCSTIBSCBS);
}

TCSTIBSCBS StrToCSTIBSCBS(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSTIBSCBS, "Valor string inválido para TCSTIBSCBS: %s");
}

std::string cCredPresToStr(TcCredPres value) { return EnumToCodeStr(value, kcCredPres); }

bool TryStrTocCredPres(std::string_view text, TcCredPres& value) {
  return TryCodeStrToEnumStrict(text, value, kcCredPres);
}

TcCredPres StrTocCredPres(std::string_view text) {
  return CodeStrToEnumStrict(text, kcCredPres, "Valor string inválido para TcCredPres: %s");
}

std::string tpEnteGovToStr(TtpEnteGov value) { return EnumToCodeStr(value, ktpEnteGov); }

bool TryStrTotpEnteGov(std::string_view text, TtpEnteGov& value) {
  return TryCodeStrToEnumStrict(text, value, ktpEnteGov);
}

TtpEnteGov StrTotpEnteGov(std::string_view text) {
  return CodeStrToEnumStrict(text, ktpEnteGov, "Valor string inválido para TtpEnteGov: %s");
}

std::string tpOperGovToStr(TtpOperGov value) { return EnumToCodeStr(value, ktpOperGov); }

bool TryStrTotpOperGov(std::string_view text, TtpOperGov& value) {
  return TryCodeStrToEnumStrict(text, value, ktpOperGov);
}

TtpOperGov StrTotpOperGov(std::string_view text) {
  return CodeStrToEnumStrict(text, ktpOperGov, "Valor string inválido para TtpOperGov: %s");
}

std::string CSTISToStr(TCSTIS value) { return EnumToCodeStr(value, kCSTIS); }

TCSTIS StrToCSTIS(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSTIS, "Valor string inválido para TCSTIS: %s");
}

std::string TpCredPresIBSZFMToStr(TTpCredPresIBSZFM value) { return EnumToCodeStr(value, kTpCredPresIBSZFM); }

TTpCredPresIBSZFM StrToTpCredPresIBSZFM(std::string_view text) {
  return CodeStrToEnumStrict(text, kTpCredPresIBSZFM, "Valor string inválido para TTpCredPresIBSZFM: %s");
}

std::string tpNFDebitoToStr(TtpNFDebito value) { return EnumToCodeStr(value, ktpNFDebito); }

TtpNFDebito StrTotpNFDebito(std::string_view text) {
  return CodeStrToEnumStrict(text, ktpNFDebito, "Valor string inválido para TtpNFDebito: %s");
}

std::string tpNFCreditoToStr(TtpNFCredito value) { return EnumToCodeStr(value, ktpNFCredito); }

TtpNFCredito StrTotpNFCredito(std::string_view text) {
  return CodeStrToEnumStrict(text, ktpNFCredito, "Valor string inválido para TtpNFCredito: %s");
}

}  // namespace fiscal
