// Codes shared by every DF-e: environment, emission, print format,
// direction, indicators, transport modal, document situation, schema kinds
// and federative units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// tpAmb: production or homologation environment.
enum class TBalcTipoAmbiente : std::uint8_t {
  taProducao, taHomologacao
};

std::string TipoAmbienteToStr(TBalcTipoAmbiente value);
inline constexpr auto& TpAmbToStr = TipoAmbienteToStr;  // the same texts
TBalcTipoAmbiente StrToTpAmb(bool& ok, std::string_view text);
bool TryStrToTipoAmbiente(std::string_view text, TBalcTipoAmbiente& value);
TBalcTipoAmbiente StrToTipoAmbiente(std::string_view text);

// tpEmis: emission type (normal or contingency).
enum class TBalcTipoEmissao : std::uint8_t {
  teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS,
  teSVCSP, teOffLine
};

std::string TpEmisToStr(TBalcTipoEmissao value);
TBalcTipoEmissao StrToTpEmis(bool& ok, std::string_view text);

// procEmi: how the document was issued.
enum class TBalcProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};

std::string ProcessoEmissaoToStr(TBalcProcessoEmissao value);
inline constexpr auto& ProcEmiToStr = ProcessoEmissaoToStr;  // the same texts
TBalcProcessoEmissao StrToProcEmi(bool& ok, std::string_view text);

// tpImp: print format of the document.
enum class TBalcTipoImpressao : std::uint8_t {
  tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe,
  tiMsgEletronica
};

std::string TipoImpressaoToStr(TBalcTipoImpressao value);
inline constexpr auto& TpImpToStr = TipoImpressaoToStr;  // the same texts
TBalcTipoImpressao StrToTpImp(bool& ok, std::string_view text);

// tpNF: entry or exit.
enum class TTipoNFe : std::uint8_t {
  tnEntrada, tnSaida
};

std::string TipoNFeToStr(TTipoNFe value);
inline constexpr auto& TpNFToStr = TipoNFeToStr;  // the same texts
TTipoNFe StrToTpNF(bool& ok, std::string_view text);

// indBemMovelUsado, indDeduzDeson: yes, no or absent.
enum class TIndicadorEx : std::uint8_t {
  tieNenhum, tieSim, tieNao
};

std::string IndicadorExToStr(TIndicadorEx value);
inline constexpr auto& IndicadorOpcionalToStr = IndicadorExToStr;  // the same texts
TIndicadorEx StrToIndicadorOpcional(bool& ok, std::string_view text);

// indIEDest: the recipient's state-registration indicator.
enum class TindIEDest : std::uint8_t {
  inContribuinte, inIsento, inNaoContribuinte
};

std::string indIEDestToStr(TindIEDest value);
inline constexpr auto& DestIndIEDestToStr = indIEDestToStr;  // the same texts
TindIEDest StrToDestIndIEDest(bool& ok, std::string_view text);

// tpIntegra of a payment's card group.
enum class TtpIntegra : std::uint8_t {
  tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado
};

std::string tpIntegraToStr(TtpIntegra value);
inline constexpr auto& PagTpIntegraToStr = tpIntegraToStr;  // the same texts
TtpIntegra StrToPagTpIntegra(bool& ok, std::string_view text);

// modal of distributed event details.
enum class TModal : std::uint8_t {
  mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario,
  mdMultimodal
};

TModal StrToModal(bool& ok, std::string_view text);

// Situation of a distributed document summary.
enum class TSituacaoDFe : std::uint8_t {
  snAutorizado, snDenegado, snCancelado, snEncerrado
};

TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view text);

// Writer option for emitting the signature block.
enum class TBalcTagAssinatura : std::uint8_t {
  taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};

// Position and layout of the receipt stub on the printed invoice.
enum class TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };

// Schema kinds of the documents returned by document distribution. The
// enumerator names are data: StrToSchemaDFe compares texts with them.
enum class TSchemaDFe : std::uint8_t {
  schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe,
  schprocCTe, schprocCTeOS, schprocEventoCTe, schresMDFe, schprocMDFe,
  schprocEventoMDFe, schresBPe, schprocBPe, schprocEventoBPe, schprocGTVe,
  schprocCTeSimp
};

// Classifies a distributed document by its schema file name ("resNFe_v1.01.xsd"
// gives schresNFe). Raises std::runtime_error when the name is no kind.
TSchemaDFe StrToSchemaDFe(std::string_view text);

// Two-letter federative unit to its IBGE code; exact and case-sensitive;
// -1 when the text is none of the 27 units.
int UFtoCUF(std::string_view uf);
// IBGE code to its two-letter federative unit; "" when unknown.
std::string CUFtoUF(int cuf);

}  // namespace fiscal
