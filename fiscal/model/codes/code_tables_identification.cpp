// NF-e/NFC-e identification codes, layout and QR-code versions, web-service
// layouts and schema kinds.
#include "fiscal/model/codes/code_tables_identification.h"

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

constexpr CodePair<TdocModeloDF> kModeloDF[] = {
    {"55", TdocModeloDF::moNFe},
    {"65", TdocModeloDF::moNFCe},
};

constexpr CodePair<TdocFinalidadeNFe> kFinalidadeNFe[] = {
    {"1", TdocFinalidadeNFe::fnNormal},
    {"2", TdocFinalidadeNFe::fnComplementar},
    {"3", TdocFinalidadeNFe::fnAjuste},
    {"4", TdocFinalidadeNFe::fnDevolucao},
    {"5", TdocFinalidadeNFe::fnCredito},
    {"6", TdocFinalidadeNFe::fnDebito},
};

constexpr CodePair<TdocDestinoOperacao> kDestinoOperacao[] = {
    {"1", TdocDestinoOperacao::doInterna},
    {"2", TdocDestinoOperacao::doInterestadual},
    {"3", TdocDestinoOperacao::doExterior},
};

constexpr CodePair<TdocConsumidorFinal> kConsumidorFinal[] = {
    {"0", TdocConsumidorFinal::cfNao},
    {"1", TdocConsumidorFinal::cfConsumidorFinal},
};

constexpr CodePair<TdocPresencaComprador> kPresencaComprador[] = {
    {"0", TdocPresencaComprador::pcNao},
    {"1", TdocPresencaComprador::pcPresencial},
    {"2", TdocPresencaComprador::pcInternet},
    {"3", TdocPresencaComprador::pcTeleatendimento},
    {"4", TdocPresencaComprador::pcEntregaDomicilio},
    {"5", TdocPresencaComprador::pcPresencialForaEstabelecimento},
    {"9", TdocPresencaComprador::pcOutros},
};

constexpr CodePair<TindIntermed> kindIntermed[] = {
    {"", TindIntermed::iiSemOperacao},
    {"0", TindIntermed::iiOperacaoSemIntermediador},
    {"1", TindIntermed::iiOperacaoComIntermediador},
};

constexpr CodePair<TdocIndicadorPagamento> kIndicadorPagamento[] = {
    {"0", TdocIndicadorPagamento::ipVista},
    {"1", TdocIndicadorPagamento::ipPrazo},
    {"2", TdocIndicadorPagamento::ipOutras},
    {"", TdocIndicadorPagamento::ipNenhum},
};

constexpr CodePair<TdocECFModRef> kECFModRef[] = {
    {"", TdocECFModRef::ECFModRefVazio},
    {"2B", TdocECFModRef::ECFModRef2B},
    {"2C", TdocECFModRef::ECFModRef2C},
    {"2D", TdocECFModRef::ECFModRef2D},
};

constexpr CodePair<TdocVersaoQrCode> kVersaoQrCode[] = {
    {"0", TdocVersaoQrCode::veqr000},
    {"1", TdocVersaoQrCode::veqr100},
    {"2", TdocVersaoQrCode::veqr200},
    {"3", TdocVersaoQrCode::veqr300},
};

constexpr CodePair<TdocVersaoDF> kVersaoDF[] = {
    {"2.00", TdocVersaoDF::ve200},
    {"3.00", TdocVersaoDF::ve300},
    {"3.10", TdocVersaoDF::ve310},
    {"4.00", TdocVersaoDF::ve400},
};

constexpr CodePair<TLayOut> kServicos[] = {
    {"NfeRecepcao", TLayOut::LayNfeRecepcao},
    {"NfeRetRecepcao", TLayOut::LayNfeRetRecepcao},
    {"NfeCancelamento", TLayOut::LayNfeCancelamento},
    {"NfeInutilizacao", TLayOut::LayNfeInutilizacao},
    {"NfeConsultaProtocolo", TLayOut::LayNfeConsulta},
    {"NfeStatusServico", TLayOut::LayNfeStatusServico},
    {"NfeConsultaCadastro", TLayOut::LayNfeCadastro},
    {"RecepcaoEvento", TLayOut::LayNFeCCe},
    {"RecepcaoEvento", TLayOut::LayNFeEvento},
    {"RecepcaoEvento", TLayOut::LayNFeEventoAN},
    {"NfeConsultaDest", TLayOut::LayNFeConsNFeDest},
    {"NfeDownloadNF", TLayOut::LayNFeDownloadNFe},
    {"NfeAutorizacao", TLayOut::LayNfeAutorizacao},
    {"NfeRetAutorizacao", TLayOut::LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", TLayOut::LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", TLayOut::LayDistDFeInt},
    {"EventoEPEC", TLayOut::LayNFCeEPEC},
};

struct LayOutSchema {
  TLayOut layout;
  TSchemaNFe schema;
};

// Layouts without a row (the URL layouts) have no schema: schErro.
constexpr LayOutSchema kLayOutSchemas[] = {
    {TLayOut::LayNfeRecepcao, TSchemaNFe::schNfe},
    {TLayOut::LayNfeRetRecepcao, TSchemaNFe::schconsReciNFe},
    {TLayOut::LayNfeCancelamento, TSchemaNFe::schcancNFe},
    {TLayOut::LayNfeInutilizacao, TSchemaNFe::schInutNFe},
    {TLayOut::LayNfeConsulta, TSchemaNFe::schconsSitNFe},
    {TLayOut::LayNfeStatusServico, TSchemaNFe::schconsStatServ},
    {TLayOut::LayNfeCadastro, TSchemaNFe::schconsCad},
    {TLayOut::LayNFeCCe, TSchemaNFe::schenvEvento},
    {TLayOut::LayNFeEvento, TSchemaNFe::schenvEvento},
    {TLayOut::LayNFeEventoAN, TSchemaNFe::schenvEvento},
    {TLayOut::LayNFeConsNFeDest, TSchemaNFe::schconsNFeDest},
    {TLayOut::LayNFeDownloadNFe, TSchemaNFe::schdownloadNFe},
    {TLayOut::LayNfeAutorizacao, TSchemaNFe::schNfe},
    {TLayOut::LayNfeRetAutorizacao, TSchemaNFe::schretEnviNFe},
    {TLayOut::LayAdministrarCSCNFCe, TSchemaNFe::schadmCscNFCe},
    {TLayOut::LayDistDFeInt, TSchemaNFe::schdistDFeInt},
    {TLayOut::LayNFCeEPEC, TSchemaNFe::scheventoEPEC},
};

// Each kind's name, in enumerator order; the file stem drops "sch".
constexpr std::string_view kSchemaNFeNames[] = {
    "schErro",
    "schNfe",
    "schcancNFe",
    "schInutNFe",
    "schEnvCCe",
    "schEnvEventoCancNFe",
    "schEnvConfRecebto",
    "schEnvEPEC",
    "schconsReciNFe",
    "schconsSitNFe",
    "schconsStatServ",
    "schconsCad",
    "schenvEvento",
    "schconsNFeDest",
    "schdownloadNFe",
    "schretEnviNFe",
    "schadmCscNFCe",
    "schdistDFeInt",
    "scheventoEPEC",
    "schCancSubst",
    "schPedProrrog1",
    "schPedProrrog2",
    "schCanPedProrrog1",
    "schCanPedProrrog2",
    "schManifDestConfirmacao",
    "schManifDestCiencia",
    "schManifDestDesconhecimento",
    "schManifDestOperNaoRealizada",
    "schCompEntrega",
    "schCancCompEntrega",
    "schAtorInteressadoNFe",
    "schInsucessoEntregaNFe",
    "schCancInsucessoEntregaNFe",
    "schConcFinanceira",
    "schCancConcFinanceira",
    "schCancGenerico",
    "schPagIntegLibCredPresAdq",
    "schImporALCZFM",
    "schPerecPerdaRouboFurtoTranspContratFornec",
    "schFornecNaoRealizPagAntec",
    "schSolicApropCredPres",
    "schDestItemConsPessoal",
    "schPerecPerdaRouboFurtoTranspContratAqu",
    "schAceiteDebitoApuracaoNotaCredito",
    "schImobilizacaoItem",
    "schSolicApropCredCombustivel",
    "schSolicApropCredBensServicos",
    "schManifPedTransfCredIBSSucessao",
    "schManifPedTransfCredCBSSucessao",
    "schAtualizacaoDataPrevisaoEntrega",
};

constexpr CodePair<TSchemaNFe> kSchemasEvento[] = {
    {"e110001", TSchemaNFe::schCancGenerico},
    {"e110110", TSchemaNFe::schEnvCCe},
    {"e110111", TSchemaNFe::schcancNFe},
    {"e110112", TSchemaNFe::schCancSubst},
    {"e110140", TSchemaNFe::schEnvEPEC},
    {"e111500", TSchemaNFe::schPedProrrog1},
    {"e111501", TSchemaNFe::schPedProrrog2},
    {"e111502", TSchemaNFe::schCanPedProrrog1},
    {"e111503", TSchemaNFe::schCanPedProrrog2},
    {"e210200", TSchemaNFe::schManifDestConfirmacao},
    {"e210210", TSchemaNFe::schManifDestCiencia},
    {"e210220", TSchemaNFe::schManifDestDesconhecimento},
    {"e210240", TSchemaNFe::schManifDestOperNaoRealizada},
    {"e110130", TSchemaNFe::schCompEntrega},
    {"e110131", TSchemaNFe::schCancCompEntrega},
    {"e110150", TSchemaNFe::schAtorInteressadoNFe},
    {"e110192", TSchemaNFe::schInsucessoEntregaNFe},
    {"e110193", TSchemaNFe::schCancInsucessoEntregaNFe},
    {"e110750", TSchemaNFe::schConcFinanceira},
    {"e110751", TSchemaNFe::schCancConcFinanceira},
    {"e112110", TSchemaNFe::schPagIntegLibCredPresAdq},
    {"e112120", TSchemaNFe::schImporALCZFM},
    {"e112130", TSchemaNFe::schPerecPerdaRouboFurtoTranspContratFornec},
    {"e112140", TSchemaNFe::schFornecNaoRealizPagAntec},
    {"e211110", TSchemaNFe::schSolicApropCredPres},
    {"e211120", TSchemaNFe::schDestItemConsPessoal},
    {"e211124", TSchemaNFe::schPerecPerdaRouboFurtoTranspContratAqu},
    {"e211128", TSchemaNFe::schAceiteDebitoApuracaoNotaCredito},
    {"e211130", TSchemaNFe::schImobilizacaoItem},
    {"e211140", TSchemaNFe::schSolicApropCredCombustivel},
    {"e211150", TSchemaNFe::schSolicApropCredBensServicos},
    {"e212110", TSchemaNFe::schManifPedTransfCredIBSSucessao},
    {"e212120", TSchemaNFe::schManifPedTransfCredCBSSucessao},
    {"e112150", TSchemaNFe::schAtualizacaoDataPrevisaoEntrega},
};

}  // namespace

std::string ModeloDFToStr(TdocModeloDF value) { return EnumToCodeStr(value, kModeloDF); }

TdocModeloDF StrToModeloDF(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kModeloDF);
}

std::string FinalidadeNFeToStr(TdocFinalidadeNFe value) { return EnumToCodeStr(value, kFinalidadeNFe); }

TdocFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kFinalidadeNFe);
}

std::string DestinoOperacaoToStr(TdocDestinoOperacao value) { return EnumToCodeStr(value, kDestinoOperacao); }

TdocDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kDestinoOperacao);
}

std::string ConsumidorFinalToStr(TdocConsumidorFinal value) { return EnumToCodeStr(value, kConsumidorFinal); }

TdocConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kConsumidorFinal);
}

std::string PresencaCompradorToStr(TdocPresencaComprador value) { return EnumToCodeStr(value, kPresencaComprador); }

TdocPresencaComprador StrToPresencaComprador(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kPresencaComprador);
}

std::string IndIntermedToStr(TindIntermed value) { return EnumToCodeStr(value, kindIntermed); }

TindIntermed StrToIndIntermed(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kindIntermed);
}

std::string IndicadorPagamentoToStr(TdocIndicadorPagamento value) { return EnumToCodeStr(value, kIndicadorPagamento); }

TdocIndicadorPagamento StrToIndPag(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndicadorPagamento);
}

TdocIndicadorPagamento StrToIndicadorPagamento(std::string_view text) {
  return CodeStrToEnumStrict(text, kIndicadorPagamento, "Valor string inválido para TdocIndicadorPagamento: %s");
}

std::string ECFModRefToStr(TdocECFModRef value) { return EnumToCodeStr(value, kECFModRef); }

TdocECFModRef StrToECFModRef(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kECFModRef);
}

std::string VersaoQrCodeToStr(TdocVersaoQrCode value) { return EnumToCodeStr(value, kVersaoQrCode); }

std::string VersaoDFToStr(TdocVersaoDF value) { return EnumToCodeStr(value, kVersaoDF); }

std::string ModeloDFToPrefixo(TdocModeloDF value) {
  return value == TdocModeloDF::moNFCe ? "NFCe" : "NFe";
}

double VersaoQrCodeToDbl(TdocVersaoQrCode value) {
  switch (value) {
    case TdocVersaoQrCode::veqr100: return 1;
    case TdocVersaoQrCode::veqr200: return 2;
    case TdocVersaoQrCode::veqr300: return 3;
    default: return 0;
  }
}

double VersaoDFToDbl(TdocVersaoDF value) {
  switch (value) {
    case TdocVersaoDF::ve200: return 2;
    case TdocVersaoDF::ve300: return 3;
    case TdocVersaoDF::ve310: return 3.1;
    case TdocVersaoDF::ve400: return 4;
    default: return 0;
  }
}

TdocVersaoDF DblToVersaoDF(bool& ok, double value) {
  ok = true;
  if (value < 3.00) return TdocVersaoDF::ve200;
  if (value < 3.10) return TdocVersaoDF::ve300;
  if (value < 4.00) return TdocVersaoDF::ve310;
  return TdocVersaoDF::ve400;
}

std::string LayOutToServico(TLayOut value) { return EnumToCodeStr(value, kServicos); }

TLayOut ServicoToLayOut(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kServicos);
}

TSchemaNFe LayOutToSchema(TLayOut value) {
  for (const auto& row : kLayOutSchemas) {
    if (row.layout == value) return row.schema;
  }
  return TSchemaNFe::schErro;
}

std::string SchemaNFeToStr(TSchemaNFe value) {
  const auto index = static_cast<std::size_t>(value);
  if (index >= std::size(kSchemaNFeNames)) return {};
  return std::string(kSchemaNFeNames[index].substr(3));
}

std::string SchemaEventoToStr(TSchemaNFe value) { return EnumToCodeStr(value, kSchemasEvento); }

}  // namespace fiscal
