// Event types with their codes and short names, the NF-e event-code parser,
// and the codes of event fields and process references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// Event types of every DF-e kind, with their event codes. Codes repeat
// between kinds ("110112" is teEncerramento and teCancSubst); writing is by
// enumerator and unambiguous.
enum class TBalcTipoEvento : std::uint8_t {
  teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao,
  teManifDestCiencia, teManifDestDesconhecimento,
  teManifDestOperNaoRealizada, teEncerramento, teEPEC, teInclusaoCondutor,
  teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe,
  teRegistroCTe, teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID,
  teCTeCancelado, teMDFeCancelado, teVistoriaSuframa, tePedProrrog1,
  tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2, teEventoFiscoPP1,
  teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
  teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado,
  teMDFeAutorizado, tePrestDesacordo, teGTV, teMDFeAutorizado2,
  teNaoEmbarque, teMDFeCancelado2, teMDFeAutorizadoComCTe,
  teRegPasNfeProMDFe, teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
  teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
  teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao, teautorizadoServMultimodal, teCancSubst,
  teAlteracaoPoltrona, teComprEntrega, teCancComprEntrega, teInclusaoDFe,
  teAutorizadoSubstituicao, teAutorizadoAjuste, teLiberacaoPrazoCancelado,
  tePagamentoOperacao, teExcessoBagagem, teEncerramentoFisco,
  teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe,
  teComprEntregaCTe, teCancComprEntregaCTe, teConfirmaServMDFe,
  teAlteracaoPagtoServMDFe, teCancPrestDesacordo, teInsucessoEntregaCTe,
  teCancInsucessoEntregaCTe, teInsucessoEntregaNFe,
  teCancInsucessoEntregaNFe, teConcFinanceira, teCancConcFinanceira,
  teRegistroPassagemMDFe, teCancGenerico, tePagIntegLibCredPresAdq,
  teImporALCZFM, tePerecPerdaRouboFurtoTranspContratFornec,
  teFornecNaoRealizPagAntec, teSolicApropCredPres, teDestItemConsPessoal,
  tePerecPerdaRouboFurtoTranspContratAqu, teAceiteDebitoApuracaoNotaCredito,
  teImobilizacaoItem, teSolicApropCredCombustivel,
  teSolicApropCredBensServicos, teManifPedTransfCredIBSSucessao,
  teManifPedTransfCredCBSSucessao, teAtualizacaoDataPrevisaoEntrega
};

// Event code ("110111"); "-99999" for teNaoMapeado.
std::string TpEventoToStr(TBalcTipoEvento value);
// Short name used for per-event folder names; "" for eleven enumerators.
std::string TpEventoToNome(TBalcTipoEvento value);
// NF-e event code to event type, leniently ("110112" is teCancSubst); an
// unlisted code gives teNaoMapeado with ok false.
TBalcTipoEvento StrToTpEventoNFe(bool& ok, std::string_view text);

// tpAutor of an event.
enum class TdocTipoAutor : std::uint8_t {
  taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB,
  taOutros, taEmpresaSucessora
};

std::string TipoAutorToStr(TdocTipoAutor value);
TdocTipoAutor StrToTipoAutor(bool& ok, std::string_view text);

// tpAutorizacao of the interested-party event.
enum class TAutorizacao : std::uint8_t {
  taNaoPermite, taPermite, taNaoInformar
};

std::string AutorizacaoToStr(TAutorizacao value);
TAutorizacao StrToAutorizacao(bool& ok, std::string_view text);

// indAceitacao of the debit-acceptance event.
enum class TIndAceitacao : std::uint8_t {
  iaNaoAceite, iaAceite
};

std::string IndAceitacaoToStr(TIndAceitacao value);
bool TryStrToIndAceitacao(std::string_view text, TIndAceitacao& value);
TIndAceitacao StrToIndAceitacao(std::string_view text);

// tpMotivo of the delivery-failure event.
enum class TtpMotivo : std::uint8_t {
  tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro
};

std::string tpMotivoToStr(TtpMotivo value);
TtpMotivo StrTotpMotivo(bool& ok, std::string_view text);

// Operation of the CSC administration request.
enum class TdocIndOperacao : std::uint8_t {
  ioConsultaCSC, ioNovoCSC, ioRevogaCSC
};

std::string IndOperacaoToStr(TdocIndOperacao value);
TdocIndOperacao StrToIndOperacao(bool& ok, std::string_view text);

// indProc of a process reference.
enum class TdocIndicadorProcesso : std::uint8_t {
  ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipCONFAZ,
  ipOutros
};

std::string IndicadorProcessoToStr(TdocIndicadorProcesso value);
TdocIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view text);

// tpAto of a process reference.
enum class TtpAto : std::uint8_t {
  taNenhum, taTermoAcordo, taRegimeEspecial, taAutorizacaoEspecifica,
  taAjusteSNIEF, taConvenioICMS
};

std::string tpAtoToStr(TtpAto value);
TtpAto StrTotpAto(bool& ok, std::string_view text);

// Printable name of a process origin ("SECEX / RFB").
std::string IndicadorProcessoToDescricao(TdocIndicadorProcesso value);

}  // namespace fiscal
