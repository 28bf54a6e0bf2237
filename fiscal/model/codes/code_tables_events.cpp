// Event types with their codes and short names, the NF-e event-code parser,
// and the codes of event fields and process references.
#include "fiscal/model/codes/code_tables_events.h"

#include "fiscal/model/codes/enum_conversion.h"

namespace fiscal {

namespace {

// The rows follow the enumerator order of TdocTipoAutor, which is why "9" stands before "8". The
// code can't be computed from the ordinal: taFisco has ordinal 3 but is written "5", and "4" and
// "7" have no row. A new author type needs both an enumerator and a row here, because writing and
// parsing share this table.
constexpr CodePair<TdocTipoAutor> kTipoAutor[] = {
    {"1", TdocTipoAutor::taEmpresaEmitente},
    {"2", TdocTipoAutor::taEmpresaDestinataria},
    {"3", TdocTipoAutor::taEmpresa},
    {"5", TdocTipoAutor::taFisco},
    {"6", TdocTipoAutor::taRFB},
    {"9", TdocTipoAutor::taOutros},
    {"8", TdocTipoAutor::taEmpresaSucessora},
};

// taNaoInformar is a state of its own, kept apart from taNaoPermite so that an explicit refusal,
// written "0", is not confused with a permission that was left unstated. Code that tests for
// taPermite alone treats the other two alike.
constexpr CodePair<TAutorizacao> kAutorizacao[] = {
    {"0", TAutorizacao::taNaoPermite},
    {"1", TAutorizacao::taPermite},
    {"", TAutorizacao::taNaoInformar},
};

// Unlike the other small tables here, this one is read by the strict helpers, in both a bool form
// and a message form. It has no row for an absent value, so a caller with an optional field must
// decide on absence before parsing.
constexpr CodePair<TIndAceitacao> kIndAceitacao[] = {
    {"0", TIndAceitacao::iaNaoAceite},
    {"1", TIndAceitacao::iaAceite},
};

// Codes start at 1 while the enumerators start at 0, so a cast is off by one: tmRecusa has ordinal
// 1 and is written "2". Go through the table in both directions.
constexpr CodePair<TtpMotivo> ktpMotivo[] = {
    {"1", TtpMotivo::tmNaoEncontrado},
    {"2", TtpMotivo::tmRecusa},
    {"3", TtpMotivo::tmInexistente},
    {"4", TtpMotivo::tmOutro},
};

// The codes are the ordinals plus one, so ioRevogaCSC, ordinal 2, is written "3". A swapped row
// would still compile and would turn a query into a request that creates or revokes a CSC.
constexpr CodePair<TdocIndOperacao> kIndOperacao[] = {
    {"1", TdocIndOperacao::ioConsultaCSC},
    {"2", TdocIndOperacao::ioNovoCSC},
    {"3", TdocIndOperacao::ioRevogaCSC},
};

// The first five codes equal the enumerator ordinals, but the last does not: ipOutros has ordinal
// 5 and is written "9". A cast would therefore look right for "0" to "4" and fail only for the
// last one. The enumerators must stay matched with those in kDescricoesIndicadorProcesso, which
// gives the printable text for the same values.
constexpr CodePair<TdocIndicadorProcesso> kIndicadorProcesso[] = {
    {"0", TdocIndicadorProcesso::ipSEFAZ},
    {"1", TdocIndicadorProcesso::ipJusticaFederal},
    {"2", TdocIndicadorProcesso::ipJusticaEstadual},
    {"3", TdocIndicadorProcesso::ipSecexRFB},
    {"4", TdocIndicadorProcesso::ipCONFAZ},
    {"9", TdocIndicadorProcesso::ipOutros},
};

// These codes are two-character texts, not numbers: the zero in "08" is part of the code and would
// be lost by a trip through an integer. The sequence also has gaps, with no "09", "11" or "13", so
// taAjusteSNIEF, ordinal 4, can only reach "14" through its row.
constexpr CodePair<TtpAto> ktpAto[] = {
    {"", TtpAto::taNenhum},
    {"08", TtpAto::taTermoAcordo},
    {"10", TtpAto::taRegimeEspecial},
    {"12", TtpAto::taAutorizacaoEspecifica},
    {"14", TtpAto::taAjusteSNIEF},
    {"15", TtpAto::taConvenioICMS},
};

// In enumerator order, each once.
constexpr CodePair<TBalcTipoEvento> kTiposEvento[] = {
    {"-99999", TBalcTipoEvento::teNaoMapeado},
    {"110110", TBalcTipoEvento::teCCe},
    {"110111", TBalcTipoEvento::teCancelamento},
    {"210200", TBalcTipoEvento::teManifDestConfirmacao},
    {"210210", TBalcTipoEvento::teManifDestCiencia},
    {"210220", TBalcTipoEvento::teManifDestDesconhecimento},
    {"210240", TBalcTipoEvento::teManifDestOperNaoRealizada},
    {"110112", TBalcTipoEvento::teEncerramento},
    {"110113", TBalcTipoEvento::teEPEC},
    {"110114", TBalcTipoEvento::teInclusaoCondutor},
    {"110160", TBalcTipoEvento::teMultiModal},
    {"310620", TBalcTipoEvento::teRegistroPassagem},
    {"510620", TBalcTipoEvento::teRegistroPassagemBRId},
    {"110140", TBalcTipoEvento::teEPECNFe},
    {"610600", TBalcTipoEvento::teRegistroCTe},
    {"610501", TBalcTipoEvento::teRegistroPassagemNFeCancelado},
    {"610550", TBalcTipoEvento::teRegistroPassagemNFeRFID},
    {"610601", TBalcTipoEvento::teCTeCancelado},
    {"610611", TBalcTipoEvento::teMDFeCancelado},
    {"990900", TBalcTipoEvento::teVistoriaSuframa},
    {"111500", TBalcTipoEvento::tePedProrrog1},
    {"111501", TBalcTipoEvento::tePedProrrog2},
    {"111502", TBalcTipoEvento::teCanPedProrrog1},
    {"111503", TBalcTipoEvento::teCanPedProrrog2},
    {"411500", TBalcTipoEvento::teEventoFiscoPP1},
    {"411501", TBalcTipoEvento::teEventoFiscoPP2},
    {"411502", TBalcTipoEvento::teEventoFiscoCPP1},
    {"411503", TBalcTipoEvento::teEventoFiscoCPP2},
    {"610500", TBalcTipoEvento::teRegistroPassagemNFe},
    {"990910", TBalcTipoEvento::teConfInternalizacao},
    {"000000", TBalcTipoEvento::teCTeAutorizado},
    {"610610", TBalcTipoEvento::teMDFeAutorizado},
    {"610110", TBalcTipoEvento::tePrestDesacordo},
    {"110170", TBalcTipoEvento::teGTV},
    {"310610", TBalcTipoEvento::teMDFeAutorizado2},
    {"110115", TBalcTipoEvento::teNaoEmbarque},
    {"310611", TBalcTipoEvento::teMDFeCancelado2},
    {"610614", TBalcTipoEvento::teMDFeAutorizadoComCTe},
    {"610510", TBalcTipoEvento::teRegPasNfeProMDFe},
    {"610514", TBalcTipoEvento::teRegPasNfeProMDFeCte},
    {"610554", TBalcTipoEvento::teRegPasAutMDFeComCte},
    {"610615", TBalcTipoEvento::teCancelamentoMDFeAutComCTe},
    {"790700", TBalcTipoEvento::teAverbacaoExportacao},
    {"240130", TBalcTipoEvento::teAutCteComplementar},
    {"240131", TBalcTipoEvento::teCancCteComplementar},
    {"240140", TBalcTipoEvento::teCTeSubstituicao},
    {"240150", TBalcTipoEvento::teCTeAnulacao},
    {"240160", TBalcTipoEvento::teLiberacaoEPEC},
    {"240170", TBalcTipoEvento::teLiberacaoPrazoCanc},
    {"440130", TBalcTipoEvento::teAutorizadoRedespacho},
    {"440140", TBalcTipoEvento::teautorizadoRedespIntermed},
    {"440150", TBalcTipoEvento::teAutorizadoSubcontratacao},
    {"440160", TBalcTipoEvento::teautorizadoServMultimodal},
    {"110112", TBalcTipoEvento::teCancSubst},
    {"110116", TBalcTipoEvento::teAlteracaoPoltrona},
    {"110180", TBalcTipoEvento::teComprEntrega},
    {"110181", TBalcTipoEvento::teCancComprEntrega},
    {"110115", TBalcTipoEvento::teInclusaoDFe},
    {"240140", TBalcTipoEvento::teAutorizadoSubstituicao},
    {"240150", TBalcTipoEvento::teAutorizadoAjuste},
    {"240170", TBalcTipoEvento::teLiberacaoPrazoCancelado},
    {"110116", TBalcTipoEvento::tePagamentoOperacao},
    {"110117", TBalcTipoEvento::teExcessoBagagem},
    {"310112", TBalcTipoEvento::teEncerramentoFisco},
    {"110130", TBalcTipoEvento::teComprEntregaNFe},
    {"110131", TBalcTipoEvento::teCancComprEntregaNFe},
    {"110150", TBalcTipoEvento::teAtorInteressadoNFe},
    {"610130", TBalcTipoEvento::teComprEntregaCTe},
    {"610131", TBalcTipoEvento::teCancComprEntregaCTe},
    {"110117", TBalcTipoEvento::teConfirmaServMDFe},
    {"110118", TBalcTipoEvento::teAlteracaoPagtoServMDFe},
    {"610111", TBalcTipoEvento::teCancPrestDesacordo},
    {"110190", TBalcTipoEvento::teInsucessoEntregaCTe},
    {"110191", TBalcTipoEvento::teCancInsucessoEntregaCTe},
    {"110192", TBalcTipoEvento::teInsucessoEntregaNFe},
    {"110193", TBalcTipoEvento::teCancInsucessoEntregaNFe},
    {"110750", TBalcTipoEvento::teConcFinanceira},
    {"110751", TBalcTipoEvento::teCancConcFinanceira},
    {"510630", TBalcTipoEvento::teRegistroPassagemMDFe},
    {"110001", TBalcTipoEvento::teCancGenerico},
    {"112110", TBalcTipoEvento::tePagIntegLibCredPresAdq},
    {"112120", TBalcTipoEvento::teImporALCZFM},
    {"112130", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratFornec},
    {"112140", TBalcTipoEvento::teFornecNaoRealizPagAntec},
    {"211110", TBalcTipoEvento::teSolicApropCredPres},
    {"211120", TBalcTipoEvento::teDestItemConsPessoal},
    {"211124", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratAqu},
    {"211128", TBalcTipoEvento::teAceiteDebitoApuracaoNotaCredito},
    {"211130", TBalcTipoEvento::teImobilizacaoItem},
    {"211140", TBalcTipoEvento::teSolicApropCredCombustivel},
    {"211150", TBalcTipoEvento::teSolicApropCredBensServicos},
    {"212110", TBalcTipoEvento::teManifPedTransfCredIBSSucessao},
    {"212120", TBalcTipoEvento::teManifPedTransfCredCBSSucessao},
    {"112150", TBalcTipoEvento::teAtualizacaoDataPrevisaoEntrega},
};

// One row for each enumerator, in enumerator order, parallel to kTiposEvento; a new event type
// needs a row in both. The names can't be derived by cutting the "te" prefix: teCancSubst gives
// "CancelamentoPorSubstituicao", and teautorizadoRedespIntermed gives "AutorizadoRedespIntermed"
// with a capital A. As the names end up in folder names, rewording one changes where later files
// of that event are placed, while earlier ones stay under the old name.
constexpr CodePair<TBalcTipoEvento> kNomesEvento[] = {
    {"NaoMapeado", TBalcTipoEvento::teNaoMapeado},
    {"CCe", TBalcTipoEvento::teCCe},
    {"Cancelamento", TBalcTipoEvento::teCancelamento},
    {"ManifDestConfirmacao", TBalcTipoEvento::teManifDestConfirmacao},
    {"ManifDestCiencia", TBalcTipoEvento::teManifDestCiencia},
    {"ManifDestDesconhecimento", TBalcTipoEvento::teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", TBalcTipoEvento::teManifDestOperNaoRealizada},
    {"Encerramento", TBalcTipoEvento::teEncerramento},
    {"EPEC", TBalcTipoEvento::teEPEC},
    {"InclusaoCondutor", TBalcTipoEvento::teInclusaoCondutor},
    {"MultiModal", TBalcTipoEvento::teMultiModal},
    {"RegistroPassagem", TBalcTipoEvento::teRegistroPassagem},
    {"RegistroPassagemBRId", TBalcTipoEvento::teRegistroPassagemBRId},
    {"EPECNFe", TBalcTipoEvento::teEPECNFe},
    {"RegistroCTe", TBalcTipoEvento::teRegistroCTe},
    {"RegistroPassagemNFeCancelado", TBalcTipoEvento::teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", TBalcTipoEvento::teRegistroPassagemNFeRFID},
    {"CTeCancelado", TBalcTipoEvento::teCTeCancelado},
    {"MDFeCancelado", TBalcTipoEvento::teMDFeCancelado},
    {"VistoriaSuframa", TBalcTipoEvento::teVistoriaSuframa},
    {"PedProrrog1", TBalcTipoEvento::tePedProrrog1},
    {"PedProrrog2", TBalcTipoEvento::tePedProrrog2},
    {"CanPedProrrog1", TBalcTipoEvento::teCanPedProrrog1},
    {"CanPedProrrog2", TBalcTipoEvento::teCanPedProrrog2},
    {"EventoFiscoPP1", TBalcTipoEvento::teEventoFiscoPP1},
    {"EventoFiscoPP2", TBalcTipoEvento::teEventoFiscoPP2},
    {"EventoFiscoCPP1", TBalcTipoEvento::teEventoFiscoCPP1},
    {"EventoFiscoCPP2", TBalcTipoEvento::teEventoFiscoCPP2},
    {"RegistroPassagemNFe", TBalcTipoEvento::teRegistroPassagemNFe},
    {"ConfInternalizacao", TBalcTipoEvento::teConfInternalizacao},
    {"CTeAutorizado", TBalcTipoEvento::teCTeAutorizado},
    {"MDFeAutorizado", TBalcTipoEvento::teMDFeAutorizado},
    {"PrestDesacordo", TBalcTipoEvento::tePrestDesacordo},
    {"GTV", TBalcTipoEvento::teGTV},
    {"MDFeAutorizado2", TBalcTipoEvento::teMDFeAutorizado2},
    {"NaoEmbarque", TBalcTipoEvento::teNaoEmbarque},
    {"MDFeCancelado2", TBalcTipoEvento::teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", TBalcTipoEvento::teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", TBalcTipoEvento::teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", TBalcTipoEvento::teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", TBalcTipoEvento::teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", TBalcTipoEvento::teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", TBalcTipoEvento::teAverbacaoExportacao},
    {"AutCteComplementar", TBalcTipoEvento::teAutCteComplementar},
    {"CancCteComplementar", TBalcTipoEvento::teCancCteComplementar},
    {"CTeSubstituicao", TBalcTipoEvento::teCTeSubstituicao},
    {"CTeAnulacao", TBalcTipoEvento::teCTeAnulacao},
    {"LiberacaoEPEC", TBalcTipoEvento::teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", TBalcTipoEvento::teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", TBalcTipoEvento::teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", TBalcTipoEvento::teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", TBalcTipoEvento::teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", TBalcTipoEvento::teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", TBalcTipoEvento::teCancSubst},
    {"AlteracaoPoltrona", TBalcTipoEvento::teAlteracaoPoltrona},
    {"", TBalcTipoEvento::teComprEntrega},
    {"", TBalcTipoEvento::teCancComprEntrega},
    {"", TBalcTipoEvento::teInclusaoDFe},
    {"", TBalcTipoEvento::teAutorizadoSubstituicao},
    {"", TBalcTipoEvento::teAutorizadoAjuste},
    {"", TBalcTipoEvento::teLiberacaoPrazoCancelado},
    {"", TBalcTipoEvento::tePagamentoOperacao},
    {"ExcessoBagagem", TBalcTipoEvento::teExcessoBagagem},
    {"EncerramentoFisco", TBalcTipoEvento::teEncerramentoFisco},
    {"ComprEntregaNFe", TBalcTipoEvento::teComprEntregaNFe},
    {"CancComprEntregaNFe", TBalcTipoEvento::teCancComprEntregaNFe},
    {"AtorInteressadoNFe", TBalcTipoEvento::teAtorInteressadoNFe},
    {"ComprEntregaCTe", TBalcTipoEvento::teComprEntregaCTe},
    {"CancComprEntregaCTe", TBalcTipoEvento::teCancComprEntregaCTe},
    {"", TBalcTipoEvento::teConfirmaServMDFe},
    {"", TBalcTipoEvento::teAlteracaoPagtoServMDFe},
    {"CancPrestDesacordo", TBalcTipoEvento::teCancPrestDesacordo},
    {"InsucessoEntregaCTe", TBalcTipoEvento::teInsucessoEntregaCTe},
    {"CancInsucessoEntregaCTe", TBalcTipoEvento::teCancInsucessoEntregaCTe},
    {"", TBalcTipoEvento::teInsucessoEntregaNFe},
    {"", TBalcTipoEvento::teCancInsucessoEntregaNFe},
    {"ConcFinanceira", TBalcTipoEvento::teConcFinanceira},
    {"CancConcFinanceira", TBalcTipoEvento::teCancConcFinanceira},
    {"RegistroPassagemMDFe", TBalcTipoEvento::teRegistroPassagemMDFe},
    {"CancGenerico", TBalcTipoEvento::teCancGenerico},
    {"PagIntegLibCredPresAdq", TBalcTipoEvento::tePagIntegLibCredPresAdq},
    {"ImporALCZFM", TBalcTipoEvento::teImporALCZFM},
    {"PerecPerdaRouboFurtoTranspContratFornec", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratFornec},
    {"FornecNaoRealizPagAntec", TBalcTipoEvento::teFornecNaoRealizPagAntec},
    {"SolicApropCredPres", TBalcTipoEvento::teSolicApropCredPres},
    {"DestItemConsPessoal", TBalcTipoEvento::teDestItemConsPessoal},
    {"PerecPerdaRouboFurtoTranspContratAqu", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratAqu},
    {"AceiteDebitoApuracaoNotaCredito", TBalcTipoEvento::teAceiteDebitoApuracaoNotaCredito},
    {"ImobilizacaoItem", TBalcTipoEvento::teImobilizacaoItem},
    {"SolicApropCredCombustivel", TBalcTipoEvento::teSolicApropCredCombustivel},
    {"SolicApropCredBensServicos", TBalcTipoEvento::teSolicApropCredBensServicos},
    {"ManifPedTransfCredIBSSucessao", TBalcTipoEvento::teManifPedTransfCredIBSSucessao},
    {"ManifPedTransfCredCBSSucessao", TBalcTipoEvento::teManifPedTransfCredCBSSucessao},
    {"AtualizacaoDataPrevisaoEntrega", TBalcTipoEvento::teAtualizacaoDataPrevisaoEntrega},
};

// The subset of event types the NF-e parser accepts, used for reading only. It exists because
// kTiposEvento repeats seven codes across document kinds, among them "110112", "110115" and
// "240140", so a code alone doesn't identify an event there. Here each code occurs once, and
// "110112" is bound to teCancSubst, not teEncerramento. Keep codes unique when adding rows, and
// keep each pair equal to its row in kTiposEvento, or an event that was read would be written back
// with another code. Rows are not in enumerator order, so don't index this table by ordinal.
constexpr CodePair<TBalcTipoEvento> kEventosNFe[] = {
    {"-99999", TBalcTipoEvento::teNaoMapeado},
    {"110110", TBalcTipoEvento::teCCe},
    {"110111", TBalcTipoEvento::teCancelamento},
    {"110112", TBalcTipoEvento::teCancSubst},
    {"110140", TBalcTipoEvento::teEPECNFe},
    {"111500", TBalcTipoEvento::tePedProrrog1},
    {"111501", TBalcTipoEvento::tePedProrrog2},
    {"111502", TBalcTipoEvento::teCanPedProrrog1},
    {"111503", TBalcTipoEvento::teCanPedProrrog2},
    {"210200", TBalcTipoEvento::teManifDestConfirmacao},
    {"210210", TBalcTipoEvento::teManifDestCiencia},
    {"210220", TBalcTipoEvento::teManifDestDesconhecimento},
    {"210240", TBalcTipoEvento::teManifDestOperNaoRealizada},
    {"610600", TBalcTipoEvento::teRegistroCTe},
    {"610614", TBalcTipoEvento::teMDFeAutorizadoComCTe},
    {"790700", TBalcTipoEvento::teAverbacaoExportacao},
    {"990900", TBalcTipoEvento::teVistoriaSuframa},
    {"990910", TBalcTipoEvento::teConfInternalizacao},
    {"110180", TBalcTipoEvento::teComprEntrega},
    {"610554", TBalcTipoEvento::teRegPasAutMDFeComCte},
    {"610510", TBalcTipoEvento::teRegPasNfeProMDFe},
    {"610615", TBalcTipoEvento::teCancelamentoMDFeAutComCTe},
    {"610610", TBalcTipoEvento::teMDFeAutorizado},
    {"110130", TBalcTipoEvento::teComprEntregaNFe},
    {"110131", TBalcTipoEvento::teCancComprEntregaNFe},
    {"110150", TBalcTipoEvento::teAtorInteressadoNFe},
    {"610130", TBalcTipoEvento::teComprEntregaCTe},
    {"610131", TBalcTipoEvento::teCancComprEntregaCTe},
    {"610601", TBalcTipoEvento::teCTeCancelado},
    {"110192", TBalcTipoEvento::teInsucessoEntregaNFe},
    {"110193", TBalcTipoEvento::teCancInsucessoEntregaNFe},
    {"610514", TBalcTipoEvento::teRegPasNfeProMDFeCte},
    {"610500", TBalcTipoEvento::teRegistroPassagemNFe},
    {"110750", TBalcTipoEvento::teConcFinanceira},
    {"110751", TBalcTipoEvento::teCancConcFinanceira},
    {"510630", TBalcTipoEvento::teRegistroPassagemMDFe},
    {"110001", TBalcTipoEvento::teCancGenerico},
    {"112110", TBalcTipoEvento::tePagIntegLibCredPresAdq},
    {"112120", TBalcTipoEvento::teImporALCZFM},
    {"112130", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratFornec},
    {"112140", TBalcTipoEvento::teFornecNaoRealizPagAntec},
    {"211110", TBalcTipoEvento::teSolicApropCredPres},
    {"211120", TBalcTipoEvento::teDestItemConsPessoal},
    {"211124", TBalcTipoEvento::tePerecPerdaRouboFurtoTranspContratAqu},
    {"211128", TBalcTipoEvento::teAceiteDebitoApuracaoNotaCredito},
    {"211130", TBalcTipoEvento::teImobilizacaoItem},
    {"211140", TBalcTipoEvento::teSolicApropCredCombustivel},
    {"211150", TBalcTipoEvento::teSolicApropCredBensServicos},
    {"212110", TBalcTipoEvento::teManifPedTransfCredIBSSucessao},
    {"212120", TBalcTipoEvento::teManifPedTransfCredCBSSucessao},
    {"112150", TBalcTipoEvento::teAtualizacaoDataPrevisaoEntrega},
};

// Display texts keyed by the same enumerators as kIndicadorProcesso. Two of them contain Ç, which
// takes two bytes in UTF-8: "JUSTIÇA FEDERAL" is 15 characters but 16 bytes there. Code that pads
// or cuts a column by the string's size must allow for that.
constexpr CodePair<TdocIndicadorProcesso> kDescricoesIndicadorProcesso[] = {
    {"SEFAZ", TdocIndicadorProcesso::ipSEFAZ},
    {"JUSTIÇA FEDERAL", TdocIndicadorProcesso::ipJusticaFederal},
    {"JUSTIÇA ESTADUAL", TdocIndicadorProcesso::ipJusticaEstadual},
    {"SECEX / RFB", TdocIndicadorProcesso::ipSecexRFB},
    {"CONFAZ", TdocIndicadorProcesso::ipCONFAZ},
    {"OUTROS", TdocIndicadorProcesso::ipOutros},
};

}  // namespace

// Writes through the table that StrToTipoAutor reads, so a listed code survives a round trip: "5"
// is read as taFisco and written as "5" again.
std::string TipoAutorToStr(TdocTipoAutor value) { return EnumToCodeStr(value, kTipoAutor); }

// The result type has no enumerator for an unknown author, so the returned value alone can't
// reveal a failed parse. Test ok before using it.
TdocTipoAutor StrToTipoAutor(bool& ok, std::string_view text) {
  // The flag goes straight to the shared helper, which does the matching; nothing is checked or
  // adjusted here. The other parsers with an ok parameter work the same way and differ only in
  // their table, so a change in that helper reaches them all.
  return CodeStrToEnum(ok, text, kTipoAutor);
}

// Takes the text from the row of the value, so all three states, taNaoInformar included, pass
// through the table and need no special case in the caller.
std::string AutorizacaoToStr(TAutorizacao value) { return EnumToCodeStr(value, kAutorizacao); }

// Check ok first: taNaoPermite and taPermite are both meaningful answers, and treating a failed
// parse as either would record a decision the text did not contain.
TAutorizacao StrToAutorizacao(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kAutorizacao);
}

// Writing uses the same helper as the other tables; only the reading side of this type is strict.
std::string IndAceitacaoToStr(TIndAceitacao value) { return EnumToCodeStr(value, kIndAceitacao); }

// The form for callers that expect bad input and want to go on: the outcome is the returned bool
// and the parsed code goes to value. Use value only after a true result.
bool TryStrToIndAceitacao(std::string_view text, TIndAceitacao& value) {
  return TryCodeStrToEnumStrict(text, value, kIndAceitacao);
}

// The form for callers that treat an unknown code as an error. With neither a flag nor a bool in
// the signature, the failure has to be reported by the strict helper, using the message given
// here.
TIndAceitacao StrToIndAceitacao(std::string_view text) {
  // The message is a template with a single %s for the text being parsed. Keep that placeholder
  // when rewording it. It also names the enum type, so copy it to another parser only with the
  // name changed.
  return CodeStrToEnumStrict(text, kIndAceitacao, "Valor string inválido para TIndAceitacao: %s");
}

// Gives the one-digit code from the table, for example "4" for tmOutro, whose ordinal is 3.
std::string tpMotivoToStr(TtpMotivo value) { return EnumToCodeStr(value, ktpMotivo); }

// "4" is a listed code of its own, tmOutro. It is not a catch-all for unknown input, so a caller
// must not read a failed parse as that reason; ok tells the two apart.
TtpMotivo StrTotpMotivo(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, ktpMotivo);
}

// The value chosen here decides what a CSC request asks for: ioConsultaCSC gives "1", ioNovoCSC
// "2" and ioRevogaCSC "3".
std::string IndOperacaoToStr(TdocIndOperacao value) { return EnumToCodeStr(value, kIndOperacao); }

// Look at ok before acting on the result, since each of the three enumerators names a real
// operation and none stands for an unrecognised code.
TdocIndOperacao StrToIndOperacao(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndOperacao);
}

// Gives the code for the document field, such as "3" for ipSecexRFB. IndicadorProcessoToDescricao
// gives the text for people. Both tables have the same element type, so passing the wrong one
// would compile without complaint.
std::string IndicadorProcessoToStr(TdocIndicadorProcesso value) { return EnumToCodeStr(value, kIndicadorProcesso); }

// Reads codes only. A printed name such as "CONFAZ" is not in the table used here, so text from
// IndicadorProcessoToDescricao can't be parsed back.
TdocIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, kIndicadorProcesso);
}

// Returns the code with its leading zero, so taTermoAcordo gives "08". Keep the result as text.
std::string tpAtoToStr(TtpAto value) { return EnumToCodeStr(value, ktpAto); }

// Pass the code as it stands in the field, with both digits; the table lists "08" and has no row
// "8".
TtpAto StrTotpAto(bool& ok, std::string_view text) {
  return CodeStrToEnum(ok, text, ktpAto);
}

// Every enumerator has a code, but several share one: teNaoEmbarque and teInclusaoDFe both give
// "110115". The result is therefore no unique key for an event type; use the enumerator for maps
// and comparisons.
std::string TpEventoToStr(TBalcTipoEvento value) { return EnumToCodeStr(value, kTiposEvento); }

// Tells apart some events that share a code: teEncerramento and teCancSubst are both "110112" but
// give "Encerramento" and "CancelamentoPorSubstituicao". There is no parser for these names, so
// the event type can't be recovered from a folder name through this module.
std::string TpEventoToNome(TBalcTipoEvento value) { return EnumToCodeStr(value, kNomesEvento); }

// Use this only for NF-e events, because the kind of document is what settles a shared code.
// "110112" gives teCancSubst, which TpEventoToStr writes as "110112" again; teEncerramento written
// and then read here also comes back as teCancSubst. A code that only other kinds use, such as
// "110115", counts as unlisted although kTiposEvento has it.
TBalcTipoEvento StrToTpEventoNFe(bool& ok, std::string_view text) {
  // Must stay on kEventosNFe. kTiposEvento has the same element type and would compile in its
  // place, but its repeated codes would make the result depend on which matching row is found.
  return CodeStrToEnum(ok, text, kEventosNFe);
}

// For printed or displayed text only. The value written to the document comes from
// IndicadorProcessoToStr: for ipOutros this gives "OUTROS", while the field takes "9".
std::string IndicadorProcessoToDescricao(TdocIndicadorProcesso value) {
  return EnumToCodeStr(value, kDescricoesIndicadorProcesso);
}

}  // namespace fiscal
