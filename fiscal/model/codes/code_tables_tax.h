// Tax situation codes of an item and of the issuer: origin, ICMS, IPI, PIS,
// COFINS and ISSQN.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

// orig: origin of the goods.
enum class TOrigemMercadoria : std::uint8_t {
  oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70, oeReservadoParaUsoFuturo, oeVazio
};

std::string OrigemMercadoriaToStr(TOrigemMercadoria value);
inline constexpr auto& OrigToStr = OrigemMercadoriaToStr;  // the same texts
TOrigemMercadoria StrToOrig(bool& ok, std::string_view text);
bool TryStrToOrigemMercadoria(std::string_view text, TOrigemMercadoria& value);
TOrigemMercadoria StrToOrigemMercadoria(std::string_view text);

// CSOSN: ICMS situation of small-business issuers.
enum class TCSOSNIcms : std::uint8_t {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203,
  csosn300, csosn400, csosn500, csosn900
};

std::string CSOSNIcmsToStr(TCSOSNIcms value);
inline constexpr auto& CSOSNToStr = CSOSNIcmsToStr;  // the same texts
TCSOSNIcms StrToCSOSN(bool& ok, std::string_view text);
bool TryStrToCSOSNIcms(std::string_view text, TCSOSNIcms& value);
TCSOSNIcms StrToCSOSNIcms(std::string_view text);

// CST of the PIS groups.
enum class TCSTPis : std::uint8_t {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49,
  pis50, pis51, pis52, pis53, pis54, pis55, pis56, pis60, pis61, pis62,
  pis63, pis64, pis65, pis66, pis67, pis70, pis71, pis72, pis73, pis74,
  pis75, pis98, pis99
};

std::string CSTPisToStr(TCSTPis value);
inline constexpr auto& PISCSTToStr = CSTPisToStr;  // the same texts
TCSTPis StrToPISCST(bool& ok, std::string_view text);
bool TryStrToCSTPis(std::string_view text, TCSTPis& value);
TCSTPis StrToCSTPis(std::string_view text);

// CST of the COFINS groups.
enum class TCSTCofins : std::uint8_t {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49,
  cof50, cof51, cof52, cof53, cof54, cof55, cof56, cof60, cof61, cof62,
  cof63, cof64, cof65, cof66, cof67, cof70, cof71, cof72, cof73, cof74,
  cof75, cof98, cof99
};

std::string CSTCofinsToStr(TCSTCofins value);
inline constexpr auto& COFINSCSTToStr = CSTCofinsToStr;  // the same texts
TCSTCofins StrToCOFINSCST(bool& ok, std::string_view text);
bool TryStrToCSTCofins(std::string_view text, TCSTCofins& value);
TCSTCofins StrToCSTCofins(std::string_view text);

// CST of the IPI group.
enum class TdocCstIpi : std::uint8_t {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51,
  ipi52, ipi53, ipi54, ipi55
};

std::string CstIpiToStr(TdocCstIpi value);
TdocCstIpi StrToCstIpi(bool& ok, std::string_view text);

// modBC: how the ICMS base is determined.
enum class TdocDeterminacaoBaseIcms : std::uint8_t {
  dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao,
  dbiNenhum
};

std::string DeterminacaoBaseIcmsToStr(TdocDeterminacaoBaseIcms value);
TdocDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view text);

// modBCST: how the ICMS-ST base is determined; 255 means not informed.
enum class TdocDeterminacaoBaseIcmsST : std::uint8_t {
  dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra,
  dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao
};

std::string DeterminacaoBaseIcmsSTToStr(TdocDeterminacaoBaseIcmsST value);
TdocDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view text);

// motDesICMS: reason of the ICMS relief; 255 means not informed.
enum class TdocMotivoDesoneracaoICMS : std::uint8_t {
  mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario,
  mdiFrotistaLocadora, mdiDiplomaticoConsular, mdiAmazoniaLivreComercio,
  mdiSuframa, mdiVendaOrgaosPublicos, mdiOutros, mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor, mdiOrgaoFomento, mdiOlimpiadaRio2016,
  mdiSolicitadoFisco
};

std::string MotivoDesoneracaoICMSToStr(TdocMotivoDesoneracaoICMS value);
TdocMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view text);

// motRedAdRem: reason of the ad rem rate reduction.
enum class TmotRedAdRem : std::uint8_t {
  motTranspColetivo, motOutros
};

std::string motRedAdRemToStr(TmotRedAdRem value);
TmotRedAdRem StrTomotRedAdRem(bool& ok, std::string_view text);

// indSomaPISST: whether PIS-ST enters the total.
enum class TIndSomaPISST : std::uint8_t {
  ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe
};

std::string IndSomaPISSTToStr(TIndSomaPISST value);
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view text);

// indSomaCOFINSST: whether COFINS-ST enters the total.
enum class TIndSomaCOFINSST : std::uint8_t {
  iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe
};

std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST value);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view text);

// indTot: whether the item enters the document total.
enum class TdocIndicadorTotal : std::uint8_t {
  itNaoSomaTotalNFe, itSomaTotalNFe
};

std::string IndicadorTotalToStr(TdocIndicadorTotal value);
TdocIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view text);

// CRT: the issuer's tax regime.
enum class TdocCRT : std::uint8_t {
  crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal, crtMEI
};

std::string CRTToStr(TdocCRT value);
TdocCRT StrToCRT(bool& ok, std::string_view text);

// cRegTrib: the ISSQN special tax regime.
enum class TRegTribISSQN : std::uint8_t {
  RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais,
  RTISSCooperativa, RTISSMEI, RTISSMEEPP, RTISSNenhum
};

std::string RegTribISSQNToStr(TRegTribISSQN value);
inline constexpr auto& CRegTribToStr = RegTribISSQNToStr;  // the same texts
TRegTribISSQN StrToCRegTrib(bool& ok, std::string_view text);

// indIncentivo: ISSQN tax incentive.
enum class TindIncentivo : std::uint8_t {
  iiSim, iiNao
};

std::string indIncentivoToStr(TindIncentivo value);
inline constexpr auto& ISSQNIndIncentivoToStr = indIncentivoToStr;  // the same texts
TindIncentivo StrToISSQNIndIncentivo(bool& ok, std::string_view text);

// cSitTrib: ISSQN tax situation.
enum class TdocISSQNcSitTrib : std::uint8_t {
  ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA, ISSQNcSitTribISENTA
};

std::string ISSQNcSitTribToStr(TdocISSQNcSitTrib value);
TdocISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view text);

// indISS: ISSQN liability.
enum class TdocindISS : std::uint8_t {
  iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade,
  iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm
};

std::string indISSToStr(TdocindISS value);
TdocindISS StrToindISS(bool& ok, std::string_view text);

// CST of the ICMS groups, including the pseudo-codes the model uses for the
// other-state, partition (Part) and repass (Rep) groups.
enum class TCSTIcms : std::uint8_t {
  cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51,
  cst60, cst70, cst80, cst81, cst90, cstICMSOutraUF, cstICMSSN, cstPart10,
  cstPart90, cstRep41, cstRep60, cst02, cst15, cst53, cst61, cst01, cst12,
  cst13, cst14, cst21, cst72, cst73, cst74
};

// Full writer: all 33 enumerators; pseudo-codes are written with the CST
// they carry ("10", "90", "41", "60").
std::string CSTIcmsToStr(TCSTIcms value);
// Basic writer: the first 25 enumerators only; the rest give "".
std::string ICMSCSTToStr(TCSTIcms value);
// Lenient reader over the first 25 enumerators; accepts the pseudo-codes
// "91", "10part", "90part", "41rep" and "60rep".
TCSTIcms StrToICMSCST(bool& ok, std::string_view text);
bool TryStrToCSTIcms(std::string_view text, TCSTIcms& value);
TCSTIcms StrToCSTIcms(std::string_view text);

// Suffix of the ICMSSN group element written for a CSOSN ("102" for 102,
// 103, 300 and 400); "" for csosnVazio.
std::string CSOSNIcmsToGrupo(TCSOSNIcms value);

// ISSQN withheld or not (no text form).
enum class TdocindISSRet : std::uint8_t { iirSim, iirNao };

}  // namespace fiscal
