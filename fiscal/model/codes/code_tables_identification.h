// NF-e/NFC-e identification codes, layout and QR-code versions, web-service
// layouts and schema kinds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// mod: document model (55 NF-e, 65 NFC-e).
enum class TdocModeloDF : std::uint8_t {
  moNFe, moNFCe
};

std::string ModeloDFToStr(TdocModeloDF value);
TdocModeloDF StrToModeloDF(bool& ok, std::string_view text);

// finNFe: purpose of the document.
enum class TdocFinalidadeNFe : std::uint8_t {
  fnNormal, fnComplementar, fnAjuste, fnDevolucao, fnCredito, fnDebito
};

std::string FinalidadeNFeToStr(TdocFinalidadeNFe value);
TdocFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view text);

// idDest: destination of the operation.
enum class TdocDestinoOperacao : std::uint8_t {
  doInterna, doInterestadual, doExterior
};

std::string DestinoOperacaoToStr(TdocDestinoOperacao value);
TdocDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view text);

// indFinal: final consumer.
enum class TdocConsumidorFinal : std::uint8_t {
  cfNao, cfConsumidorFinal
};

std::string ConsumidorFinalToStr(TdocConsumidorFinal value);
TdocConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view text);

// indPres: buyer presence.
enum class TdocPresencaComprador : std::uint8_t {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
  pcPresencialForaEstabelecimento, pcOutros
};

std::string PresencaCompradorToStr(TdocPresencaComprador value);
TdocPresencaComprador StrToPresencaComprador(bool& ok, std::string_view text);

// indIntermed: intermediary of the operation.
enum class TindIntermed : std::uint8_t {
  iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador
};

std::string IndIntermedToStr(TindIntermed value);
TindIntermed StrToIndIntermed(bool& ok, std::string_view text);

// indPag: payment indicator.
enum class TdocIndicadorPagamento : std::uint8_t {
  ipVista, ipPrazo, ipOutras, ipNenhum
};

std::string IndicadorPagamentoToStr(TdocIndicadorPagamento value);
inline constexpr auto& IndPagToStr = IndicadorPagamentoToStr;  // the same texts
TdocIndicadorPagamento StrToIndPag(bool& ok, std::string_view text);
TdocIndicadorPagamento StrToIndicadorPagamento(std::string_view text);

// mod of a referenced fiscal-printer receipt (refECF).
enum class TdocECFModRef : std::uint8_t {
  ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D
};

std::string ECFModRefToStr(TdocECFModRef value);
TdocECFModRef StrToECFModRef(bool& ok, std::string_view text);

// QR-code version of the NFC-e.
enum class TdocVersaoQrCode : std::uint8_t {
  veqr000, veqr100, veqr200, veqr300
};

std::string VersaoQrCodeToStr(TdocVersaoQrCode value);

// Layout version.
enum class TdocVersaoDF : std::uint8_t {
  ve200, ve300, ve310, ve400
};

std::string VersaoDFToStr(TdocVersaoDF value);

// "NFCe" for moNFCe, "NFe" for anything else.
std::string ModeloDFToPrefixo(TdocModeloDF value);

// veqr100 1, veqr200 2, veqr300 3, anything else 0.
double VersaoQrCodeToDbl(TdocVersaoQrCode value);
// ve200 2, ve300 3, ve310 3.1, ve400 4, anything else 0.
double VersaoDFToDbl(TdocVersaoDF value);
// Classes any number into a version (below 3 is ve200, 4 and above ve400);
// always sets ok.
TdocVersaoDF DblToVersaoDF(bool& ok, double value);

// Web-service layouts.
enum class TLayOut : std::uint8_t {
  LayNfeRecepcao, LayNfeRetRecepcao, LayNfeCancelamento, LayNfeInutilizacao,
  LayNfeConsulta, LayNfeStatusServico, LayNfeCadastro, LayNFeCCe,
  LayNFeEvento, LayNFeEventoAN, LayNFeConsNFeDest, LayNFeDownloadNFe,
  LayNfeAutorizacao, LayNfeRetAutorizacao, LayAdministrarCSCNFCe,
  LayDistDFeInt, LayNFCeEPEC, LayNFeURLQRCode, LayURLConsultaNFe,
  LayURLConsultaNFCe
};

// Schema kinds; the file stem of a kind is its name without "sch".
enum class TSchemaNFe : std::uint8_t {
  schErro, schNfe, schcancNFe, schInutNFe, schEnvCCe, schEnvEventoCancNFe,
  schEnvConfRecebto, schEnvEPEC, schconsReciNFe, schconsSitNFe,
  schconsStatServ, schconsCad, schenvEvento, schconsNFeDest, schdownloadNFe,
  schretEnviNFe, schadmCscNFCe, schdistDFeInt, scheventoEPEC, schCancSubst,
  schPedProrrog1, schPedProrrog2, schCanPedProrrog1, schCanPedProrrog2,
  schManifDestConfirmacao, schManifDestCiencia, schManifDestDesconhecimento,
  schManifDestOperNaoRealizada, schCompEntrega, schCancCompEntrega,
  schAtorInteressadoNFe, schInsucessoEntregaNFe, schCancInsucessoEntregaNFe,
  schConcFinanceira, schCancConcFinanceira, schCancGenerico,
  schPagIntegLibCredPresAdq, schImporALCZFM,
  schPerecPerdaRouboFurtoTranspContratFornec, schFornecNaoRealizPagAntec,
  schSolicApropCredPres, schDestItemConsPessoal,
  schPerecPerdaRouboFurtoTranspContratAqu, schAceiteDebitoApuracaoNotaCredito,
  schImobilizacaoItem, schSolicApropCredCombustivel,
  schSolicApropCredBensServicos, schManifPedTransfCredIBSSucessao,
  schManifPedTransfCredCBSSucessao, schAtualizacaoDataPrevisaoEntrega
};

// Service name used to look up a layout's address and version; "" for the
// URL layouts. Reading is lenient ("RecepcaoEvento" gives LayNFeEventoAN).
std::string LayOutToServico(TLayOut value);
TLayOut ServicoToLayOut(bool& ok, std::string_view text);
TSchemaNFe LayOutToSchema(TLayOut value);
// Schema file stem: the kind's name without its first three characters.
std::string SchemaNFeToStr(TSchemaNFe value);
// Schema stem of an event ("e110111"); "" for kinds that are no event.
std::string SchemaEventoToStr(TSchemaNFe value);

// The fiscal component's current activity.
enum class TStatusBalcNFe : std::uint8_t {
  stIdle, stNFeStatusServico, stNFeRecepcao, stNFeRetRecepcao,
  stNFeConsulta, stNFeCancelamento, stNFeInutilizacao, stNFeRecibo,
  stNFeCadastro, stNFeEmail, stNFeCCe, stNFeEvento, stConsNFeDest,
  stDownloadNFe, stAdmCSCNFCe, stDistDFeInt, stEnvioWebService
};

// When the writer emits an optional tag.
enum class TForcarGeracaoTag : std::uint8_t {
  fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};

// Print options of the invoice renderers.
enum class TdocPercentualTributos : std::uint8_t {
  ptValorProdutos, ptValorNF, ptPersonalizado
};
enum class TdocImprimeDescAcrescItem : std::uint8_t {
  idaiSempre, idaiNunca, idaiComValor
};
enum class TImprimirUnidQtdeValor : std::uint8_t {
  iuComercial, iuTributavel, iuComercialETributavel
};
enum class TdocInformacoesDePagamento : std::uint8_t {
  eipNunca, eipAdicionais, eipQuadro
};

}  // namespace fiscal
