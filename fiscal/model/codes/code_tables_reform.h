// Tax-reform codes (IBS, CBS, IS) and the kinds of debit and credit notes.
// All strict: a code outside the table raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// CST of the IBS/CBS group and CSTReg of its regular-taxation group.
enum class TCSTIBSCBS : std::uint8_t {
  cstNenhum, cst000, cst010, cst011, cst200, cst220, cst221, cst222, cst400,
  cst410, cst510, cst515, cst550, cst620, cst800, cst810, cst811, cst820,
  cst830
};

std::string CSTIBSCBSToStr(TCSTIBSCBS value);
bool TryStrToCSTIBSCBS(std::string_view text, TCSTIBSCBS& value);
TCSTIBSCBS StrToCSTIBSCBS(std::string_view text);

// cCredPres: presumed-credit class.
enum class TcCredPres : std::uint8_t {
  cpNenhum, cp01, cp02, cp03, cp04, cp05, cp06, cp07, cp08, cp09, cp10,
  cp11, cp12, cp13
};

std::string cCredPresToStr(TcCredPres value);
bool TryStrTocCredPres(std::string_view text, TcCredPres& value);
TcCredPres StrTocCredPres(std::string_view text);

// tpEnteGov: the purchasing government entity.
enum class TtpEnteGov : std::uint8_t {
  tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios
};

std::string tpEnteGovToStr(TtpEnteGov value);
bool TryStrTotpEnteGov(std::string_view text, TtpEnteGov& value);
TtpEnteGov StrTotpEnteGov(std::string_view text);

// tpOperGov: kind of government operation.
enum class TtpOperGov : std::uint8_t {
  togNenhum, togFornecimento, togRecebimentoPag
};

std::string tpOperGovToStr(TtpOperGov value);
bool TryStrTotpOperGov(std::string_view text, TtpOperGov& value);
TtpOperGov StrTotpOperGov(std::string_view text);

// CST of the selective-tax group.
enum class TCSTIS : std::uint8_t {
  cstisNenhum, cstis000
};

std::string CSTISToStr(TCSTIS value);
TCSTIS StrToCSTIS(std::string_view text);

// tpCredPresIBSZFM: presumed-credit type of the Manaus free-trade zone.
enum class TTpCredPresIBSZFM : std::uint8_t {
  tcpNenhum, tcpSemCredito, tcpBensConsumoFinal, tcpBensCapital,
  tcpBensIntermediarios, tcpBensInformaticaOutros
};

std::string TpCredPresIBSZFMToStr(TTpCredPresIBSZFM value);
TTpCredPresIBSZFM StrToTpCredPresIBSZFM(std::string_view text);

// tpNFDebito: kind of debit note.
enum class TtpNFDebito : std::uint8_t {
  tdNenhum, tdTransferenciaCreditoCooperativa, tdAnulacao,
  tdDebitosNaoProcessadas, tdMultaJuros, tdTransferenciaCreditoSucessao,
  tdPagamentoAntecipado, tdPerdaEmEstoque, tdDesenquadramentodoSN
};

std::string tpNFDebitoToStr(TtpNFDebito value);
TtpNFDebito StrTotpNFDebito(std::string_view text);

// tpNFCredito: kind of credit note.
enum class TtpNFCredito : std::uint8_t {
  tcNenhum, tcMultaJuros, tcApropriacaoCreditoPresumido, tcRetorno,
  tcReducaoValores, tcTransferenciaCreditoSucessao
};

std::string tpNFCreditoToStr(TtpNFCredito value);
TtpNFCredito StrTotpNFCredito(std::string_view text);

}  // namespace fiscal
