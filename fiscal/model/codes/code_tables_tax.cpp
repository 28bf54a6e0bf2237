// Tax situation codes of an item and of the issuer: origin, ICMS, IPI, PIS,
// COFINS and ISSQN.
#include "fiscal/model/codes/code_tables_tax.h"

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

// Converts the tax situation enums to code texts and back, with constant pair tables as the single
// source of the codes. A writer hands its enum and table to EnumToCodeStr. A reader with an ok
// argument is lenient and falls back to the first pair of its table, so the order of pairs is
// behaviour, not layout. A reader without ok is strict and raises, and its Try form returns a bool
// instead. ICMS and the ISSQN regime keep separate tables for writing and reading, which have to
// be changed together. Nothing here holds mutable state.
constexpr CodePair<TOrigemMercadoria> kOrigemMercadoria[] = {
    {"0", TOrigemMercadoria::oeNacional},
    {"1", TOrigemMercadoria::oeEstrangeiraImportacaoDireta},
    {"2", TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil},
    {"3", TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior40},
    {"4", TOrigemMercadoria::oeNacionalProcessosBasicos},
    {"5", TOrigemMercadoria::oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", TOrigemMercadoria::oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", TOrigemMercadoria::oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70},
    {"9", TOrigemMercadoria::oeReservadoParaUsoFuturo},
    {"", TOrigemMercadoria::oeVazio},
};

// csosnVazio comes first, so a lenient read of an unknown code such as "999" ends on the empty
// situation and not on a real one. The origin table above does the opposite: oeNacional leads and
// oeVazio is last.
constexpr CodePair<TCSOSNIcms> kCSOSNIcms[] = {
    {"", TCSOSNIcms::csosnVazio},
    {"101", TCSOSNIcms::csosn101},
    {"102", TCSOSNIcms::csosn102},
    {"103", TCSOSNIcms::csosn103},
    {"201", TCSOSNIcms::csosn201},
    {"202", TCSOSNIcms::csosn202},
    {"203", TCSOSNIcms::csosn203},
    {"300", TCSOSNIcms::csosn300},
    {"400", TCSOSNIcms::csosn400},
    {"500", TCSOSNIcms::csosn500},
    {"900", TCSOSNIcms::csosn900},
};

// There is no "not informed" pair, so the lenient default is the real situation pis01; callers
// that must tell the two apart need ok or the strict reader. The codes have gaps, so an
// enumerator's number is not its code: pis49 follows pis09 and has the value 9, yet is written
// "49".
constexpr CodePair<TCSTPis> kCSTPis[] = {
    {"01", TCSTPis::pis01},
    {"02", TCSTPis::pis02},
    {"03", TCSTPis::pis03},
    {"04", TCSTPis::pis04},
    {"05", TCSTPis::pis05},
    {"06", TCSTPis::pis06},
    {"07", TCSTPis::pis07},
    {"08", TCSTPis::pis08},
    {"09", TCSTPis::pis09},
    {"49", TCSTPis::pis49},
    {"50", TCSTPis::pis50},
    {"51", TCSTPis::pis51},
    {"52", TCSTPis::pis52},
    {"53", TCSTPis::pis53},
    {"54", TCSTPis::pis54},
    {"55", TCSTPis::pis55},
    {"56", TCSTPis::pis56},
    {"60", TCSTPis::pis60},
    {"61", TCSTPis::pis61},
    {"62", TCSTPis::pis62},
    {"63", TCSTPis::pis63},
    {"64", TCSTPis::pis64},
    {"65", TCSTPis::pis65},
    {"66", TCSTPis::pis66},
    {"67", TCSTPis::pis67},
    {"70", TCSTPis::pis70},
    {"71", TCSTPis::pis71},
    {"72", TCSTPis::pis72},
    {"73", TCSTPis::pis73},
    {"74", TCSTPis::pis74},
    {"75", TCSTPis::pis75},
    {"98", TCSTPis::pis98},
    {"99", TCSTPis::pis99},
};

// Carries the same 33 codes as the PIS table, but for a distinct enum, so the compiler rejects a
// PIS value passed where a COFINS one is expected. A code added to one table does not appear in
// the other by itself.
constexpr CodePair<TCSTCofins> kCSTCofins[] = {
    {"01", TCSTCofins::cof01},
    {"02", TCSTCofins::cof02},
    {"03", TCSTCofins::cof03},
    {"04", TCSTCofins::cof04},
    {"05", TCSTCofins::cof05},
    {"06", TCSTCofins::cof06},
    {"07", TCSTCofins::cof07},
    {"08", TCSTCofins::cof08},
    {"09", TCSTCofins::cof09},
    {"49", TCSTCofins::cof49},
    {"50", TCSTCofins::cof50},
    {"51", TCSTCofins::cof51},
    {"52", TCSTCofins::cof52},
    {"53", TCSTCofins::cof53},
    {"54", TCSTCofins::cof54},
    {"55", TCSTCofins::cof55},
    {"56", TCSTCofins::cof56},
    {"60", TCSTCofins::cof60},
    {"61", TCSTCofins::cof61},
    {"62", TCSTCofins::cof62},
    {"63", TCSTCofins::cof63},
    {"64", TCSTCofins::cof64},
    {"65", TCSTCofins::cof65},
    {"66", TCSTCofins::cof66},
    {"67", TCSTCofins::cof67},
    {"70", TCSTCofins::cof70},
    {"71", TCSTCofins::cof71},
    {"72", TCSTCofins::cof72},
    {"73", TCSTCofins::cof73},
    {"74", TCSTCofins::cof74},
    {"75", TCSTCofins::cof75},
    {"98", TCSTCofins::cof98},
    {"99", TCSTCofins::cof99},
};

// Follows the enumerator order, not the numeric one: 00, 49, 50 and 99 come before 01 to 05 and 51
// to 55. Casting would therefore mislead, as ipi99 has the value 3. Sorting the pairs is harmless
// only while "00" stays first as the lenient default.
constexpr CodePair<TdocCstIpi> kCstIpi[] = {
    {"00", TdocCstIpi::ipi00},
    {"49", TdocCstIpi::ipi49},
    {"50", TdocCstIpi::ipi50},
    {"99", TdocCstIpi::ipi99},
    {"01", TdocCstIpi::ipi01},
    {"02", TdocCstIpi::ipi02},
    {"03", TdocCstIpi::ipi03},
    {"04", TdocCstIpi::ipi04},
    {"05", TdocCstIpi::ipi05},
    {"51", TdocCstIpi::ipi51},
    {"52", TdocCstIpi::ipi52},
    {"53", TdocCstIpi::ipi53},
    {"54", TdocCstIpi::ipi54},
    {"55", TdocCstIpi::ipi55},
};

// dbiNenhum is a real enumerator here, but it stands last, so the lenient fallback is
// dbiMargemValorAgregado and not dbiNenhum.
constexpr CodePair<TdocDeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {
    {"0", TdocDeterminacaoBaseIcms::dbiMargemValorAgregado},
    {"1", TdocDeterminacaoBaseIcms::dbiPauta},
    {"2", TdocDeterminacaoBaseIcms::dbiPrecoTabelado},
    {"3", TdocDeterminacaoBaseIcms::dbiValorOperacao},
    {"", TdocDeterminacaoBaseIcms::dbiNenhum},
};

// This enum has no enumerator for a missing value, so the last pair uses the marker from
// NaoInformado, which lies outside the named enumerators. A switch or an array index over this
// type has to allow for that value as well as for 0 to 6.
constexpr CodePair<TdocDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {"0", TdocDeterminacaoBaseIcmsST::dbisPrecoTabelado},
    {"1", TdocDeterminacaoBaseIcmsST::dbisListaNegativa},
    {"2", TdocDeterminacaoBaseIcmsST::dbisListaPositiva},
    {"3", TdocDeterminacaoBaseIcmsST::dbisListaNeutra},
    {"4", TdocDeterminacaoBaseIcmsST::dbisMargemValorAgregado},
    {"5", TdocDeterminacaoBaseIcmsST::dbisPauta},
    {"6", TdocDeterminacaoBaseIcmsST::dbisValordaOperacao},
    {"", NaoInformado<TdocDeterminacaoBaseIcmsST>()},
};

// Codes run from 1 to 12 and then jump to 16 and 90, while the enumerators count from 0 without
// gaps. mdiTaxi (0) is "1", mdiOlimpiadaRio2016 (12) is "16" and mdiSolicitadoFisco (13) is "90",
// so the table is the only valid link between number and code. The last pair again uses the marker
// for a value not informed.
constexpr CodePair<TdocMotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {
    {"1", TdocMotivoDesoneracaoICMS::mdiTaxi},
    {"2", TdocMotivoDesoneracaoICMS::mdiDeficienteFisico},
    {"3", TdocMotivoDesoneracaoICMS::mdiProdutorAgropecuario},
    {"4", TdocMotivoDesoneracaoICMS::mdiFrotistaLocadora},
    {"5", TdocMotivoDesoneracaoICMS::mdiDiplomaticoConsular},
    {"6", TdocMotivoDesoneracaoICMS::mdiAmazoniaLivreComercio},
    {"7", TdocMotivoDesoneracaoICMS::mdiSuframa},
    {"8", TdocMotivoDesoneracaoICMS::mdiVendaOrgaosPublicos},
    {"9", TdocMotivoDesoneracaoICMS::mdiOutros},
    {"10", TdocMotivoDesoneracaoICMS::mdiDeficienteCondutor},
    {"11", TdocMotivoDesoneracaoICMS::mdiDeficienteNaoCondutor},
    {"12", TdocMotivoDesoneracaoICMS::mdiOrgaoFomento},
    {"16", TdocMotivoDesoneracaoICMS::mdiOlimpiadaRio2016},
    {"90", TdocMotivoDesoneracaoICMS::mdiSolicitadoFisco},
    {"", NaoInformado<TdocMotivoDesoneracaoICMS>()},
};

// The two codes are not consecutive: motOutros has the value 1 but is written "9". Lenient reading
// falls back to motTranspColetivo.
constexpr CodePair<TmotRedAdRem> kmotRedAdRem[] = {
    {"1", TmotRedAdRem::motTranspColetivo},
    {"9", TmotRedAdRem::motOutros},
};

// Three states, not a boolean: ispNenhum keeps "not stated" apart from an explicit "0", and as the
// first pair it is also the lenient default.
constexpr CodePair<TIndSomaPISST> kIndSomaPISST[] = {
    {"", TIndSomaPISST::ispNenhum},
    {"0", TIndSomaPISST::ispPISSTNaoCompoe},
    {"1", TIndSomaPISST::ispPISSTCompoe},
};

// Same layout as the PIS-ST table, with its own enum so that the two indicators cannot be swapped
// by mistake.
constexpr CodePair<TIndSomaCOFINSST> kIndSomaCOFINSST[] = {
    {"", TIndSomaCOFINSST::iscNenhum},
    {"0", TIndSomaCOFINSST::iscCOFINSSTNaoCompoe},
    {"1", TIndSomaCOFINSST::iscCOFINSSTCompoe},
};

// Unlike the two indicators above, this one has no third state; the lenient fallback is
// itNaoSomaTotalNFe, which leaves the item out of the total.
constexpr CodePair<TdocIndicadorTotal> kIndicadorTotal[] = {
    {"0", TdocIndicadorTotal::itNaoSomaTotalNFe},
    {"1", TdocIndicadorTotal::itSomaTotalNFe},
};

// crtRegimeNormal stands in two pairs, the first and the one for "3". Being first also makes it
// the lenient default, so an unknown regime such as "9" is read as crtRegimeNormal. Because the
// enum value repeats, the order of these two pairs matters to a writer that looks up by value.
constexpr CodePair<TdocCRT> kCRT[] = {
    {"", TdocCRT::crtRegimeNormal},
    {"1", TdocCRT::crtSimplesNacional},
    {"2", TdocCRT::crtSimplesExcessoReceita},
    {"3", TdocCRT::crtRegimeNormal},
    {"4", TdocCRT::crtMEI},
};

// Reading order: RTISSNenhum is the last enumerator but leads here, so that an unknown regime such
// as "7" falls back to no special regime and not to RTISSMicroempresaMunicipal.
constexpr CodePair<TRegTribISSQN> kRegTribISSQN[] = {
    {"0", TRegTribISSQN::RTISSNenhum},
    {"1", TRegTribISSQN::RTISSMicroempresaMunicipal},
    {"2", TRegTribISSQN::RTISSEstimativa},
    {"3", TRegTribISSQN::RTISSSociedadeProfissionais},
    {"4", TRegTribISSQN::RTISSCooperativa},
    {"5", TRegTribISSQN::RTISSMEI},
    {"6", TRegTribISSQN::RTISSMEEPP},
};

// "No" is the code "2", not "0", and iiSim is the lenient fallback. Callers should check ok before
// they take a yes from unknown text.
constexpr CodePair<TindIncentivo> kindIncentivo[] = {
    {"1", TindIncentivo::iiSim},
    {"2", TindIncentivo::iiNao},
};

// The codes are letters, unlike the other ISSQN tables; ISSQNcSitTribVazio comes first and so
// serves as the lenient default.
constexpr CodePair<TdocISSQNcSitTrib> kISSQNcSitTrib[] = {
    {"", TdocISSQNcSitTrib::ISSQNcSitTribVazio},
    {"N", TdocISSQNcSitTrib::ISSQNcSitTribNORMAL},
    {"R", TdocISSQNcSitTrib::ISSQNcSitTribRETIDA},
    {"S", TdocISSQNcSitTrib::ISSQNcSitTribSUBSTITUTA},
    {"I", TdocISSQNcSitTrib::ISSQNcSitTribISENTA},
};

// Codes are one higher than the enumerator values: iiExigivel is 0 but "1", iiExigSuspProcessoAdm
// is 6 but "7". The lenient default is iiExigivel.
constexpr CodePair<TdocindISS> kindISS[] = {
    {"1", TdocindISS::iiExigivel},
    {"2", TdocindISS::iiNaoIncidencia},
    {"3", TdocindISS::iiIsencao},
    {"4", TdocindISS::iiExportacao},
    {"5", TdocindISS::iiImunidade},
    {"6", TdocindISS::iiExigSuspDecisaoJudicial},
    {"7", TdocindISS::iiExigSuspProcessoAdm},
};

// Written in enumerator order; read through kRegTribISSQN, whose first pair
// (the lenient default) is RTISSNenhum.
constexpr CodePair<TRegTribISSQN> kRegTribISSQNEscrita[] = {
    {"1", TRegTribISSQN::RTISSMicroempresaMunicipal},
    {"2", TRegTribISSQN::RTISSEstimativa},
    {"3", TRegTribISSQN::RTISSSociedadeProfissionais},
    {"4", TRegTribISSQN::RTISSCooperativa},
    {"5", TRegTribISSQN::RTISSMEI},
    {"6", TRegTribISSQN::RTISSMEEPP},
    {"0", TRegTribISSQN::RTISSNenhum},
};

// The basic writer and the lenient reader see only the first 25 pairs.
constexpr std::size_t kCSTIcmsBasico = 25;

// Write-only table, since its texts repeat: "90" stands for cst90, cstICMSOutraUF and cstPart90,
// and "10" for both cst10 and cstPart10. Reading through it could not recover the pseudo-codes.
// The order is tied to kCSTIcmsBasico: the 25th pair is cst61, and the eight from cst01 on are
// outside the basic range. A pair inserted before cst61 pushes cst61 out of it unless the constant
// grows too.
constexpr CodePair<TCSTIcms> kCSTIcmsEscrita[] = {
    {"", TCSTIcms::cstVazio},
    {"00", TCSTIcms::cst00},
    {"10", TCSTIcms::cst10},
    {"20", TCSTIcms::cst20},
    {"30", TCSTIcms::cst30},
    {"40", TCSTIcms::cst40},
    {"41", TCSTIcms::cst41},
    {"45", TCSTIcms::cst45},
    {"50", TCSTIcms::cst50},
    {"51", TCSTIcms::cst51},
    {"60", TCSTIcms::cst60},
    {"70", TCSTIcms::cst70},
    {"80", TCSTIcms::cst80},
    {"81", TCSTIcms::cst81},
    {"90", TCSTIcms::cst90},
    {"90", TCSTIcms::cstICMSOutraUF},
    {"SN", TCSTIcms::cstICMSSN},
    {"10", TCSTIcms::cstPart10},
    {"90", TCSTIcms::cstPart90},
    {"41", TCSTIcms::cstRep41},
    {"60", TCSTIcms::cstRep60},
    {"02", TCSTIcms::cst02},
    {"15", TCSTIcms::cst15},
    {"53", TCSTIcms::cst53},
    {"61", TCSTIcms::cst61},
    {"01", TCSTIcms::cst01},
    {"12", TCSTIcms::cst12},
    {"13", TCSTIcms::cst13},
    {"14", TCSTIcms::cst14},
    {"21", TCSTIcms::cst21},
    {"72", TCSTIcms::cst72},
    {"73", TCSTIcms::cst73},
    {"74", TCSTIcms::cst74},
};

// Same 33 enumerators in the same order as the writing table, but each text is unique, so each
// pseudo-code can be read: "10part" gives cstPart10 where "10" gives cst10. A value written by
// CSTIcmsToStr therefore does not always read back as itself: cstRep41 is written "41", which
// reads as cst41. Keep the order equal in both tables, because the basic slice cuts them at the
// same place.
constexpr CodePair<TCSTIcms> kCSTIcmsLeitura[] = {
    {"", TCSTIcms::cstVazio},
    {"00", TCSTIcms::cst00},
    {"10", TCSTIcms::cst10},
    {"20", TCSTIcms::cst20},
    {"30", TCSTIcms::cst30},
    {"40", TCSTIcms::cst40},
    {"41", TCSTIcms::cst41},
    {"45", TCSTIcms::cst45},
    {"50", TCSTIcms::cst50},
    {"51", TCSTIcms::cst51},
    {"60", TCSTIcms::cst60},
    {"70", TCSTIcms::cst70},
    {"80", TCSTIcms::cst80},
    {"81", TCSTIcms::cst81},
    {"90", TCSTIcms::cst90},
    {"91", TCSTIcms::cstICMSOutraUF},
    {"SN", TCSTIcms::cstICMSSN},
    {"10part", TCSTIcms::cstPart10},
    {"90part", TCSTIcms::cstPart90},
    {"41rep", TCSTIcms::cstRep41},
    {"60rep", TCSTIcms::cstRep60},
    {"02", TCSTIcms::cst02},
    {"15", TCSTIcms::cst15},
    {"53", TCSTIcms::cst53},
    {"61", TCSTIcms::cst61},
    {"01", TCSTIcms::cst01},
    {"12", TCSTIcms::cst12},
    {"13", TCSTIcms::cst13},
    {"14", TCSTIcms::cst14},
    {"21", TCSTIcms::cst21},
    {"72", TCSTIcms::cst72},
    {"73", TCSTIcms::cst73},
    {"74", TCSTIcms::cst74},
};

// Several situations share one group, so this table can only be used for writing: 103, 300 and 400
// go to "102", and 203 goes to "202". csosn300 thus gives "102" here but "300" through
// CSOSNIcmsToStr.
constexpr CodePair<TCSOSNIcms> kCSOSNIcmsGrupo[] = {
    {"", TCSOSNIcms::csosnVazio},
    {"101", TCSOSNIcms::csosn101},
    {"102", TCSOSNIcms::csosn102},
    {"102", TCSOSNIcms::csosn103},
    {"201", TCSOSNIcms::csosn201},
    {"202", TCSOSNIcms::csosn202},
    {"202", TCSOSNIcms::csosn203},
    {"102", TCSOSNIcms::csosn300},
    {"102", TCSOSNIcms::csosn400},
    {"500", TCSOSNIcms::csosn500},
    {"900", TCSOSNIcms::csosn900},
};

// Returns a view, not a copy; it stays valid because the tables passed to it are constants with
// static lifetime.
std::span<const CodePair<TCSTIcms>> Basico(std::span<const CodePair<TCSTIcms>> table) {
  // first() requires at least 25 pairs and is undefined on a shorter span, so neither ICMS table
  // may shrink below kCSTIcmsBasico.
  return table.first(kCSTIcmsBasico);
}

}  // namespace

std::string OrigemMercadoriaToStr(TOrigemMercadoria value) { return EnumToCodeStr(value, kOrigemMercadoria); }

// Lenient reader: the result alone cannot show a failure, because the fallback oeNacional is also
// the valid meaning of "0". Check ok to tell them apart.
TOrigemMercadoria StrToOrig(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kOrigemMercadoria);
}

// Uses the same table as the lenient reader, but signals an unknown code through the bool result,
// with no exception and no default to rely on.
bool TryStrToOrigemMercadoria(std::string_view text, TOrigemMercadoria& value) {
  return TryCodeStrToEnumStrict(text, value, kOrigemMercadoria);
}

// The %s in the message marks the place of the rejected text, so a reworded message has to keep
// exactly that placeholder.
TOrigemMercadoria StrToOrigemMercadoria(std::string_view text) {
  return CodeStrToEnumStrict(text, kOrigemMercadoria, "Valor string inválido para TOrigemMercadoria: %s");
}

std::string CSOSNIcmsToStr(TCSOSNIcms value) { return EnumToCodeStr(value, kCSOSNIcms); }

TCSOSNIcms StrToCSOSN(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCSOSNIcms);
}

// Non-raising counterpart of StrToCSOSNIcms; both use the full CSOSN table and not the group
// table, so "103" stays distinct from "102".
bool TryStrToCSOSNIcms(std::string_view text, TCSOSNIcms& value) {
  return TryCodeStrToEnumStrict(text, value, kCSOSNIcms);
}

TCSOSNIcms StrToCSOSNIcms(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSOSNIcms, "Valor string inválido para TCSOSNIcms: %s");
}

std::string CSTPisToStr(TCSTPis value) { return EnumToCodeStr(value, kCSTPis); }

// Falls back to pis01 on an unknown code, whereas StrToCSTPis raises for the same text; the two
// are not interchangeable.
TCSTPis StrToPISCST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCSTPis);
}

bool TryStrToCSTPis(std::string_view text, TCSTPis& value) {
  return TryCodeStrToEnumStrict(text, value, kCSTPis);
}

TCSTPis StrToCSTPis(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSTPis, "Valor string inválido para TCSTPIS: %s");
}

std::string CSTCofinsToStr(TCSTCofins value) { return EnumToCodeStr(value, kCSTCofins); }

// Falls back to cof01, in step with the PIS reader.
TCSTCofins StrToCOFINSCST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCSTCofins);
}

bool TryStrToCSTCofins(std::string_view text, TCSTCofins& value) {
  return TryCodeStrToEnumStrict(text, value, kCSTCofins);
}

TCSTCofins StrToCSTCofins(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSTCofins, "Valor string inválido para TCSTCofins: %s");
}

std::string CstIpiToStr(TdocCstIpi value) { return EnumToCodeStr(value, kCstIpi); }

TdocCstIpi StrToCstIpi(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCstIpi);
}

std::string DeterminacaoBaseIcmsToStr(TdocDeterminacaoBaseIcms value) { return EnumToCodeStr(value, kDeterminacaoBaseIcms); }

TdocDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kDeterminacaoBaseIcms);
}

std::string DeterminacaoBaseIcmsSTToStr(TdocDeterminacaoBaseIcmsST value) { return EnumToCodeStr(value, kDeterminacaoBaseIcmsST); }

// The result can be the marker for a value not informed, which matches no enumerator; test for it
// before a switch.
TdocDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kDeterminacaoBaseIcmsST);
}

std::string MotivoDesoneracaoICMSToStr(TdocMotivoDesoneracaoICMS value) { return EnumToCodeStr(value, kMotivoDesoneracaoICMS); }

// Can also return the marker for a value not informed. An unknown code such as "13" is a different
// case: it falls back to mdiTaxi.
TdocMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kMotivoDesoneracaoICMS);
}

std::string motRedAdRemToStr(TmotRedAdRem value) { return EnumToCodeStr(value, kmotRedAdRem); }

TmotRedAdRem StrTomotRedAdRem(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kmotRedAdRem);
}

std::string IndSomaPISSTToStr(TIndSomaPISST value) { return EnumToCodeStr(value, kIndSomaPISST); }

TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndSomaPISST);
}

std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST value) { return EnumToCodeStr(value, kIndSomaCOFINSST); }

TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndSomaCOFINSST);
}

std::string IndicadorTotalToStr(TdocIndicadorTotal value) { return EnumToCodeStr(value, kIndicadorTotal); }

TdocIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndicadorTotal);
}

std::string CRTToStr(TdocCRT value) { return EnumToCodeStr(value, kCRT); }

TdocCRT StrToCRT(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kCRT);
}

std::string indIncentivoToStr(TindIncentivo value) { return EnumToCodeStr(value, kindIncentivo); }

TindIncentivo StrToISSQNIndIncentivo(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kindIncentivo);
}

std::string ISSQNcSitTribToStr(TdocISSQNcSitTrib value) { return EnumToCodeStr(value, kISSQNcSitTrib); }

TdocISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kISSQNcSitTrib);
}

std::string indISSToStr(TdocindISS value) { return EnumToCodeStr(value, kindISS); }

TdocindISS StrToindISS(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kindISS);
}

// Uses the writing table, which holds the same seven pairs as the reading one in another order. A
// value written here therefore reads back unchanged through StrToCRegTrib, as long as a new regime
// is added to both.
std::string RegTribISSQNToStr(TRegTribISSQN value) {
  return EnumToCodeStr(value, kRegTribISSQNEscrita);
}

TRegTribISSQN StrToCRegTrib(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kRegTribISSQN);
}

std::string CSTIcmsToStr(TCSTIcms value) { return EnumToCodeStr(value, kCSTIcmsEscrita); }

// For the eight enumerators past the slice the result is empty, while CSTIcmsToStr still writes
// them: cst72 gives "72" there and nothing here.
std::string ICMSCSTToStr(TCSTIcms value) {
  return EnumToCodeStr(value, Basico(kCSTIcmsEscrita));
}

// Sees only the slice of the reading table. "61" is the last code it knows; "72" is valid for
// StrToCSTIcms but here falls back to cstVazio.
TCSTIcms StrToICMSCST(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, Basico(kCSTIcmsLeitura));
}

// Searches all 33 pairs, so it accepts codes that StrToICMSCST does not know, such as "01" and
// "74".
bool TryStrToCSTIcms(std::string_view text, TCSTIcms& value) {
  return TryCodeStrToEnumStrict(text, value, kCSTIcmsLeitura);
}

// Other-state ICMS has to arrive as "91"; the "90" that CSTIcmsToStr writes for it is read as
// cst90.
TCSTIcms StrToCSTIcms(std::string_view text) {
  return CodeStrToEnumStrict(text, kCSTIcmsLeitura, "Valor string inválido para TCSTIcms: %s");
}

std::string CSOSNIcmsToGrupo(TCSOSNIcms value) { return EnumToCodeStr(value, kCSOSNIcmsGrupo); }

}  // namespace fiscal
