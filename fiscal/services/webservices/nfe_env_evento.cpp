/*
 * Sends a lot of events and brings each answer back to the event it belongs to. DefinirURL reads
 * the first event to choose layout, authoriser and environment for the whole lot. DefinirDadosMsg
 * then generates the lot, signs the events one at a time and validates the result. The signed
 * texts stay in assinados_ in the order of the lot, and TratarResposta pairs them by index with
 * the events to compose the processed XML. Adding, removing or reordering events between the two
 * steps would break that pairing.
 */
#include "fiscal/services/webservices/nfe_env_evento.h"

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/xml_utf8_text.h"
#include "fiscal/xml/processed_messages.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// The statuses of an event that was registered; with any other, no processed XML is composed.
bool Registrado(int cStat) { return cStat == 135 || cStat == 136 || cStat == 155; }

// A run of evento elements cut into one text per event, each up to its
// "</evento>".
std::vector<std::string> Recortar(std::string_view eventos) {
  std::vector<std::string> pecas;
  constexpr std::string_view kFim = "</evento>";
  std::size_t de = 0;
  for (auto fim = eventos.find(kFim); fim != std::string_view::npos;
       fim = eventos.find(kFim, de)) {
    pecas.emplace_back(eventos.substr(de, fim + kFim.size() - de));
    // The next piece starts right after this closing tag, so the loop's next search begins there.
    // Text after the last closing tag is dropped, and text before the first event would become
    // part of the first piece.
    de = fim + kFim.size();
  }
  return pecas;
}

// The content of an event's detEvento element.
std::string ConteudoDetEvento(std::string_view evento) {
  const std::string_view det = RecortarElemento(evento, "detEvento");
  if (det.empty()) return {};
  // Drops the opening tag, whatever its attributes, and the 12 characters of the closing one. With
  // 40 characters in all and '>' at 24, the content starts at 25 and is 40 - 25 - 12 = 3 long.
  const std::size_t inicio = det.find('>') + 1;
  return std::string(det.substr(inicio, det.size() - inicio - std::string_view("</detEvento>").size()));
}

}  // namespace

TNFeEnvEvento::TNFeEnvEvento(TBalcNFe* AOwner, TEventoNFe* AEvento)
    : TNFeWebService(AOwner), evento_(AEvento) {
  Clear();
}

// The signed texts are not emptied here but at the start of the signing in DefinirDadosMsg.
void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeEvento;
  FPLayout = TLayOut::LayNFeEvento;
  FPArqEnv = "ped-eve";
  FPArqResp = "eve";
  cStat_ = 0;
  xMotivo_.clear();
  cnpj_.clear();
  if (FPConfiguracoesNFe != nullptr) tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
  evento_retorno_ = std::make_unique<TRetEventoNFe>();
}

// Gives the schema for the detail of an event type. A type without a case gets schErro, which
// makes ValidarLote refuse the whole lot, so a new type needs a line here as well as a route in
// DefinirURL.
TSchemaNFe TNFeEnvEvento::SchemaDoEvento(TBalcTipoEvento tipo) {
  using E = TBalcTipoEvento;
  using S = TSchemaNFe;
  switch (tipo) {
    case E::teCCe: return S::schEnvCCe;
    case E::teCancelamento: return S::schcancNFe;
    case E::teManifDestConfirmacao: return S::schManifDestConfirmacao;
    case E::teManifDestCiencia: return S::schManifDestCiencia;
    case E::teManifDestDesconhecimento: return S::schManifDestDesconhecimento;
    case E::teManifDestOperNaoRealizada: return S::schManifDestOperNaoRealizada;
    case E::teEPECNFe: return S::schEnvEPEC;
    case E::tePedProrrog1: return S::schPedProrrog1;
    case E::tePedProrrog2: return S::schPedProrrog2;
    case E::teCanPedProrrog1: return S::schCanPedProrrog1;
    case E::teCanPedProrrog2: return S::schCanPedProrrog2;
    case E::teCancSubst: return S::schCancSubst;
    case E::teComprEntregaNFe: return S::schCompEntrega;
    case E::teCancComprEntregaNFe: return S::schCancCompEntrega;
    case E::teAtorInteressadoNFe: return S::schAtorInteressadoNFe;
    case E::teInsucessoEntregaNFe: return S::schInsucessoEntregaNFe;
    case E::teCancInsucessoEntregaNFe: return S::schCancInsucessoEntregaNFe;
    case E::teConcFinanceira: return S::schConcFinanceira;
    case E::teCancConcFinanceira: return S::schCancConcFinanceira;
    case E::teCancGenerico: return S::schCancGenerico;
    case E::tePagIntegLibCredPresAdq: return S::schPagIntegLibCredPresAdq;
    case E::teImporALCZFM: return S::schImporALCZFM;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
      return S::schPerecPerdaRouboFurtoTranspContratFornec;
    case E::teFornecNaoRealizPagAntec: return S::schFornecNaoRealizPagAntec;
    case E::teSolicApropCredPres: return S::schSolicApropCredPres;
    case E::teDestItemConsPessoal: return S::schDestItemConsPessoal;
    case E::tePerecPerdaRouboFurtoTranspContratAqu: return S::schPerecPerdaRouboFurtoTranspContratAqu;
    case E::teAceiteDebitoApuracaoNotaCredito: return S::schAceiteDebitoApuracaoNotaCredito;
    case E::teImobilizacaoItem: return S::schImobilizacaoItem;
    case E::teSolicApropCredCombustivel: return S::schSolicApropCredCombustivel;
    case E::teSolicApropCredBensServicos: return S::schSolicApropCredBensServicos;
    case E::teManifPedTransfCredIBSSucessao: return S::schManifPedTransfCredIBSSucessao;
    case E::teManifPedTransfCredCBSSucessao: return S::schManifPedTransfCredCBSSucessao;
    case E::teAtualizacaoDataPrevisaoEntrega: return S::schAtualizacaoDataPrevisaoEntrega;
    default: return S::schErro;
  }
}

std::string TNFeEnvEvento::CaminhoEvento(const std::string& ACNPJ, const std::string& AIE) const {
  // The first event gives the type for the folder, whichever event is being saved. An empty lot
  // falls back to teNaoMapeado.
  const TBalcTipoEvento tipo = evento_->Evento.Count() > 0
                                   ? evento_->Evento.Items(0).InfEvento.tpEvento
                                   : TBalcTipoEvento::teNaoMapeado;
  return FPConfiguracoesNFe->Arquivos().GetPathEvento(tipo, ACNPJ, AIE);
}

void TNFeEnvEvento::DefinirURL() {
  // Checked first because everything below reads event 0.
  if (evento_->Evento.Count() == 0) throw EBalcNFeException("Nenhum Evento adicionado ao Lote");
  const TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  // One lot goes to one address, so its first event speaks for all the others: CNPJ, environment,
  // model and authoriser come from it.
  const TInfEvento& primeiro = evento_->Evento.Items(0).InfEvento;
  FPLayout = TLayOut::LayNFeEvento;
  double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  cnpj_ = primeiro.CNPJ;
  tpAmb_ = primeiro.tpAmb;
  const TdocModeloDF modelo = ModeloDaChave(primeiro.chNFe);
  ie_ = primeiro.detEvento.IE;

  const std::string chave = platform::SomenteNumeros(primeiro.chNFe);
  // The first two digits of the key are the state's code: 35 gives SP. A key with fewer than two
  // digits passes 0 instead of failing in stoi.
  std::string autorizador = CUFtoUF(chave.size() >= 2 ? std::stoi(chave.substr(0, 2)) : 0);
  // This choice lasts only for the types that keep the state's authoriser; the routes below assign
  // their own over it.
  if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCAN) autorizador = "SVC-AN";
  else if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCRS) autorizador = "SVC-RS";

  using E = TBalcTipoEvento;
  const E tipo = primeiro.tpEvento;
  // State code 35 is São Paulo. Its NFC-e EPEC has a layout of its own and keeps the authoriser
  // found above, so none of the routing in the other branch applies.
  if (tipo == E::teEPECNFe && conf.WebServices().UFCodigo() == 35 &&
      conf.Geral().ModeloDF() == TdocModeloDF::moNFCe) {
    FPLayout = TLayOut::LayNFCeEPEC;
  } else {
    // The listed types stay with the authoriser already chosen and the others go to the national
    // environment. The conditions after the switch correct that default for some types, so they
    // have to come after it.
    switch (tipo) {
      case E::teCancelamento:
      case E::teCCe:
      case E::tePedProrrog1:
      case E::tePedProrrog2:
      case E::teCanPedProrrog1:
      case E::teCanPedProrrog2:
      case E::teCancSubst:
        break;
      default:
        FPLayout = TLayOut::LayNFeEventoAN;
        autorizador = "AN";
    }
    if (tipo == E::teInsucessoEntregaNFe || tipo == E::teCancInsucessoEntregaNFe) {
      FPLayout = TLayOut::LayNFeEvento;
      autorizador = "SVRS";
    }
    if (tipo == E::teConcFinanceira || tipo == E::teCancConcFinanceira) {
      FPLayout = TLayOut::LayNFeEvento;
      // With model moNFe configured the event goes to SVRS. Otherwise the state of the key is
      // worked out again, because the switch has already replaced it with AN.
      autorizador = conf.Geral().ModeloDF() == TdocModeloDF::moNFe
                        ? "SVRS"
                        : CUFtoUF(chave.size() >= 2 ? std::stoi(chave.substr(0, 2)) : 0);
    }
    // The generic cancellation and the tax-reform events.
    if (tipo >= E::teCancGenerico && tipo <= E::teAtualizacaoDataPrevisaoEntrega) {
      // The range test depends on the order in which the enumerators are declared: a type inserted
      // between the two limits is routed here too.
      FPLayout = TLayOut::LayNFeEvento;
      autorizador = "SVRS";
    }
  }

  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  // Called after the routing, since both the layout and the authoriser are now final.
  NFeOwner().TBalcDFe::LerServicoDeParams(ModeloDFToPrefixo(modelo), autorizador, tpAmb_,
                                          LayOutToServico(FPLayout), versao, FPURL, FPServico,
                                          FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

void TNFeEnvEvento::DefinirServicoEAction() {
  if (FPConfiguracoesNFe->Geral().VersaoDF() >= TdocVersaoDF::ve400) {
    ServicoEActionPadrao("NFeRecepcaoEvento4", "nfeRecepcaoEvento");
    return;
  }
  FPServico = GetUrlWsd() + "RecepcaoEvento";
  FPSoapAction = FPServico;
}

std::string TNFeEnvEvento::GerarLote() {
  // Puts the lot's environments, version and writer options back when the function ends, by return
  // or by exception, so the caller's data does not keep the values of this call.
  struct TRestaurar {
    TEventoNFe& lote;
    std::vector<TBalcTipoAmbiente> ambientes;
    std::string versao;
    TBalcXmlWriterOptions opcoes;
    ~TRestaurar() {
      // Bounded by the values saved so far, because an exception may come before every event was
      // recorded.
      for (int i = 0; i < lote.Evento.Count() && i < static_cast<int>(ambientes.size()); ++i)
        lote.Evento.Items(i).InfEvento.tpAmb = ambientes[static_cast<std::size_t>(i)];
      lote.Versao = versao;
      lote.Opcoes() = opcoes;
    }
  } restaurar{*evento_, {}, evento_->Versao, evento_->Opcoes()};

  // Every event goes with the environment of this call; the writer gives
  // each its identifier.
  for (int i = 0; i < evento_->Evento.Count(); ++i) {
    TInfEvento& inf = evento_->Evento.Items(i).InfEvento;
    // Saved before it is overwritten; the position in the list is what ties the value to its
    // event.
    restaurar.ambientes.push_back(inf.tpAmb);
    inf.tpAmb = tpAmb_;
  }
  // The lot number is not among the restored values and stays in the lot.
  evento_->idLote = idLote;
  evento_->Versao = FPVersaoServico;
  CopiarOpcoes(evento_->Opcoes());
  evento_->GerarXml();
  return evento_->XmlEnvio;
}

void TNFeEnvEvento::DefinirDadosMsg() {
  // One entry per event in lot order, so that index i means the same event here and in the pieces
  // cut later.
  std::vector<TSchemaNFe> schemas;
  for (int i = 0; i < evento_->Evento.Count(); ++i)
    schemas.push_back(SchemaDoEvento(evento_->Evento.Items(i).InfEvento.tpEvento));

  const std::string gerado = GerarLote();
  const std::size_t primeiro = gerado.find("<evento ");
  const std::size_t fim = gerado.rfind("</envEvento>");
  // Without an event or a closing tag the cuts below would have no valid limits.
  if (primeiro == std::string::npos || fim == std::string::npos || fim < primeiro)
    throw EBalcNFeException("Nenhum Evento adicionado ao Lote");
  const std::string cabecalho = gerado.substr(0, primeiro);
  // Converted before the signing, so that the text signed is the text sent.
  const std::string eventos =
      std::string(SemDeclaracao(ConverteXMLtoUTF8(gerado.substr(primeiro, fim - primeiro))));

  // Each event is signed on its own; the message goes inside the
  // envelope's body, so no event keeps a declaration.
  assinados_.clear();
  std::string juntos;
  for (const std::string& peca : Recortar(eventos)) {
    // AssinarXML leaves its result in FPDadosMsg, which serves as a work area during the loop and
    // receives the complete message only afterwards.
    AssinarXML(peca, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
    assinados_.emplace_back(SemDeclaracao(FPDadosMsg));
    juntos += assinados_.back();
  }
  // The generated header is joined again with the signed events, and the closing tag left out of
  // the cut is added back.
  FPDadosMsg = cabecalho + juntos + "</envEvento>";

  ValidarLote(gerado, schemas);
}

// Validates in two passes: the signed message against the schema of the layout, then the detail of
// each event, taken from the unsigned lot, against the schema of its type. Either failure throws,
// with the reason left in FPMsg.
void TNFeEnvEvento::ValidarLote(const std::string& lote_gerado,
                                const std::vector<TSchemaNFe>& schemas) {
  TBalcNFe& nfe = NFeOwner();
  const double versao = nfe.VersaoSchemaStrToDouble(FPVersaoServico);
  FPMsg.clear();
  bool sem_schema = false;
  // One event of an unmapped type is enough to refuse the lot, even if the message itself is
  // valid.
  for (const TSchemaNFe s : schemas) sem_schema = sem_schema || s == TSchemaNFe::schErro;
  std::string erro;
  const bool valido = nfe.SSL().Validar(FPDadosMsg, nfe.GerarNomeArqSchema(FPLayout, versao), erro);
  if (!valido || sem_schema) {
    FPMsg = erro;
    // An error from the validation takes precedence; this text appears only when there was none.
    if (FPMsg.empty() && sem_schema) FPMsg = "Schema do Evento não foi definido";
    throw EBalcNFeException("Falha na validação da Mensagem do Evento: " + FPMsg);
  }

  // Each event's detail against the schema of its own type.
  const auto pecas = Recortar(lote_gerado.substr(lote_gerado.find("<evento ")));
  for (std::size_t i = 0; i < pecas.size() && i < schemas.size(); ++i) {
    // Cut out of the lot, the detail would lose the namespace declared on an outer element, so it
    // is wrapped again with version and namespace before being validated as a document of its own.
    const std::string det = "<detEvento versao=\"" + FPVersaoServico + "\" xmlns=\"" +
                            std::string(kNamespaceNFe) + "\">" + ConteudoDetEvento(pecas[i]) +
                            "</detEvento>";
    if (!nfe.SSL().Validar(det, nfe.GerarNomeArqSchemaEvento(schemas[i], versao), erro)) {
      FPMsg = erro;
      throw EBalcNFeException("Falha na validação dos dados do Evento: " + erro);
    }
  }
}

// Returns true when the lot was processed, which does not mean that its events were accepted: the
// status of each one is in its own RetInfEvento.
bool TNFeEnvEvento::TratarResposta() {
  evento_->idLote = idLote;
  FPRetWS = ExtrairResultado(FPRetornoWS, {"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult",
                                           "nfeResultMsg"});
  VerificarSemResposta();

  evento_retorno_->XmlRetorno = FPRetWS;
  evento_retorno_->LerXml();
  cStat_ = evento_retorno_->cStat;
  xMotivo_ = evento_retorno_->xMotivo;
  tpAmb_ = evento_retorno_->tpAmb;
  FPMsg = xMotivo_;
  // With any status but 128 the events of the lot are left untouched.
  if (cStat_ != 128) return false;

  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe->Arquivos();
  for (int i = 0; i < evento_->Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = evento_->Evento.Items(i);
    // The first entry of the event's key; an entry that tells its type
    // and sequence must also be this event's, so two events of one
    // document never share an answer.
    TRetInfEvento* entrada = nullptr;
    for (int j = 0; j < evento_retorno_->retEvento.Count() && entrada == nullptr; ++j) {
      TRetInfEvento& r = evento_retorno_->retEvento.Items(j).RetInfEvento;
      // Sequence 0 stands for an entry that does not tell its sequence, and the key alone then
      // decides. If one document has correction letters 1 and 2 in the lot, an entry with sequence
      // 2 matches just the second.
      const bool mesmo_evento = r.nSeqEvento == 0 || (r.tpEvento == item.InfEvento.tpEvento &&
                                                      r.nSeqEvento == item.InfEvento.nSeqEvento);
      if (r.chNFe == item.InfEvento.chNFe && mesmo_evento) entrada = &r;
    }
    // An event without an answer keeps its earlier RetInfEvento, and the others are still handled.
    if (entrada == nullptr) continue;

    TRetInfEvento& ret = item.RetInfEvento;
    ret.tpAmb = entrada->tpAmb;
    ret.nProt = entrada->nProt;
    ret.dhRegEvento = entrada->dhRegEvento;
    ret.cStat = entrada->cStat;
    ret.xMotivo = entrada->xMotivo;
    // A refused event already has its status and reason by now, but gets no processed XML and no
    // file. The size test protects the index into the signed texts.
    if (!Registrado(entrada->cStat) || static_cast<std::size_t>(i) >= assinados_.size()) continue;

    const std::string versao = NFeOwner().LerVersaoDeParams(TLayOut::LayNFeEvento);
    // Joins the signed event with the answer's own XML, so it must run before entrada->XML is
    // replaced below.
    const std::string processado =
        ComporProcEventoNFe(versao, assinados_[static_cast<std::size_t>(i)], entrada->XML);
    if (arquivos.SalvarEvento) {
      const std::string pasta = CaminhoEvento(item.InfEvento.CNPJ, item.InfEvento.detEvento.IE);
      const std::string arquivo =
          platform::SomenteNumeros(item.InfEvento.id) + "-procEventoNFe.xml";
      FPDFeOwner->Gravar(arquivo, processado, pasta, true);
      // The full path goes to both the reply and the lot, so either can be used to find the file.
      entrada->NomeArquivo = platform::IncluirBarraFinal(pasta) + arquivo;
      ret.NomeArquivo = entrada->NomeArquivo;
    }
    // From here on both sides hold the complete processed event, whether or not it was saved to
    // disk.
    entrada->XML = processado;
    ret.XML = processado;
  }
  return true;
}

std::string TNFeEnvEvento::GerarMsgLog() {
  const TRetEventoNFe& r = *evento_retorno_;
  std::string texto = "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
                      " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " +
                      std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo + " \r\n";
  // The date is that of the first entry, and the line is left out when the reply has no entries.
  if (r.retEvento.Count() > 0)
    texto += "Recebimento: " + FormatarDataHora(r.retEvento.Items(0).RetInfEvento.dhRegEvento) +
             " \r\n";
  return texto;
}

std::string TNFeEnvEvento::GerarPrefixoArquivo() { return std::to_string(idLote); }

}  // namespace fiscal
