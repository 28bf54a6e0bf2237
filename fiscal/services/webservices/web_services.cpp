/*
 * Builds the service steps once, around one owner, and runs the sending of a batch on top of them.
 * Envia settles any noted batch through ResolverEnvioPendente, sends, and then queries the receipt
 * when there is one to query. pendente_ links one call to the next: an uncertain end writes the
 * keys and receipt there, and the next Envia reads them before it may send. The step objects are
 * shared by all these paths, so their state must be cleared or set again before each use.
 */
#include "fiscal/services/webservices/web_services.h"

#include <algorithm>

#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/text_utils.h"

namespace fiscal {

// --- raw message -----------------------------------------------------------

TNFeEnvioWebService::TNFeEnvioWebService(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

void TNFeEnvioWebService::Clear() {
  // The base is cleared first, so that the status set below is the one that remains.
  TNFeWebService::Clear();
  // The component shows this step while the message goes out.
  FPStatus = TStatusBalcNFe::stEnvioWebService;
  versao_.clear();
}

void TNFeEnvioWebService::DefinirURL() { FPURL = URLEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction() {
  FPSoapAction = SoapActionEnvio;
  FPServico = FPSoapAction;
}

// Takes the version from the first "versao=" in the message, and the message itself goes out
// unchanged. Without that text, or without a closing quote, the version stays empty.
void TNFeEnvioWebService::DefinirDadosMsg() {
  versao_.clear();
  if (const auto p = XMLEnvio.find("versao="); p != std::string::npos) {
    // Skips the 7 characters of "versao=" to reach the quote. That same character must close the
    // value, so single and double quotes both work: from versao="4.00" the text between them is
    // 4.00.
    const auto abre = p + 7;
    if (abre < XMLEnvio.size()) {
      const char aspa = XMLEnvio[abre];
      const auto fecha = XMLEnvio.find(aspa, abre + 1);
      if (fecha != std::string::npos) versao_ = XMLEnvio.substr(abre + 1, fecha - abre - 1);
    }
  }
  FPDadosMsg = XMLEnvio;
}

std::string TNFeEnvioWebService::GerarVersaoDadosSoap() {
  return "<versaoDados>" + versao_ + "</versaoDados>";
}

// Keeps the content of Body as the result and does not judge it: once VerificarSemResposta
// returns, the answer counts as handled.
bool TNFeEnvioWebService::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"Body"}, false);
  VerificarSemResposta();
  return true;
}

std::string TNFeEnvioWebService::GerarMsgErro(const std::exception&) {
  return "WebService: " + FPServico + "\r\n- Inativo ou Inoperante tente novamente.";
}

// --- holder --------------------------------------------------------------

TWebServices::TWebServices(TBalcNFe* AOwner) : owner_(AOwner) {
  // Four steps receive this list and the event step receives EventoNFe, so the owner must be able
  // to hand out both while this constructor runs.
  TNotasFiscais& notas = AOwner->NotasFiscais();
  status_servico_ = std::make_unique<TNFeStatusServico>(AOwner);
  enviar_ = std::make_unique<TNFeRecepcao>(AOwner, notas);
  retorno_ = std::make_unique<TNFeRetRecepcao>(AOwner, notas);
  recibo_ = std::make_unique<TNFeRecibo>(AOwner, notas);
  consulta_ = std::make_unique<TNFeConsulta>(AOwner, notas);
  envio_web_service_ = std::make_unique<TNFeEnvioWebService>(AOwner);
  inutilizacao_ = std::make_unique<TNFeInutilizacao>(AOwner);
  consulta_cadastro_ = std::make_unique<TNFeConsultaCadastro>(AOwner);
  env_evento_ = std::make_unique<TNFeEnvEvento>(AOwner, AOwner->EventoNFe());
  administrar_csc_ = std::make_unique<TAdministrarCSCNFCe>(AOwner);
  distribuicao_dfe_ = std::make_unique<TDistribuicaoDFe>(AOwner);
}

TWebServices::~TWebServices() = default;

bool TWebServices::Envia(std::int64_t ALote, bool ASincrono, bool AZipado) {
  return Envia(std::to_string(ALote), ASincrono, AZipado);
}

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  // A value means the earlier batch decided the outcome and nothing is sent; an empty optional
  // lets the sending go on.
  if (const std::optional<bool> desfecho = ResolverEnvioPendente()) return *desfecho;

  TNFeRecepcao& enviar = Enviar();
  TNFeRetRecepcao& retorno = Retorno();
  // Both objects still hold the previous call's state, so they are cleared before the new
  // parameters are set.
  enviar.Clear();
  retorno.Clear();
  enviar.SetLote(ALote);
  enviar.SetSincrono(ASincrono);
  enviar.SetZipado(AZipado);

  bool ok = false;
  try {
    ok = enviar.Executar();
  } catch (...) {
    // No receipt is passed on here, so the next Envia can ask only by the document keys.
    AnotarPendencia({});
    throw;
  }
  if (!ok) {
    // An answer that could not be read, or a batch still in process, leaves
    // the outcome unknown: it is asked for before the batch goes again.
    if (enviar.cStat() == 0 || enviar.cStat() == 105) AnotarPendencia(enviar.Recibo());
    enviar.GerarException(enviar.Msg());
    return false;
  }
  // An NFC-e batch went synchronously whatever was asked.
  if (enviar.Sincrono() && (enviar.Recibo().empty() || enviar.cStat() != 103)) return true;

  // Reached by an asynchronous batch, and also by a synchronous one that was answered with 103 and
  // a receipt.
  const std::string recibo = enviar.Recibo();
  retorno.SetRecibo(recibo);
  try {
    ok = retorno.Executar();
  } catch (...) {
    AnotarPendencia(recibo);
    throw;
  }
  // Any status but 104 leaves the outcome open, so the batch is noted before an error can be
  // raised below.
  if (retorno.cStat() != 104) AnotarPendencia(recibo);
  if (!ok) {
    retorno.GerarException(retorno.Msg());
    return false;
  }
  return true;
}

// Documents without a key are left out, as they could not be queried later. When none has a key
// nothing is stored and an earlier entry stays as it was; otherwise the new entry replaces it.
void TWebServices::AnotarPendencia(const std::string& recibo) {
  TEnvioPendente pendente;
  TNotasFiscais& notas = owner_->NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i)
    if (!notas.Items(i).NumID().empty()) pendente.chaves.push_back(notas.Items(i).NumID());
  pendente.recibo = recibo;
  if (!pendente.chaves.empty()) pendente_ = std::move(pendente);
}

std::vector<std::string> TWebServices::ChavesPendentes() const {
  return pendente_ ? pendente_->chaves : std::vector<std::string>();
}

const std::string& TWebServices::ReciboPendente() const {
  // The function returns a reference, so the empty text must outlive the call.
  static const std::string kVazio;
  return pendente_ ? pendente_->recibo : kVazio;
}

bool TWebServices::ConsultarDesfecho(NotaFiscal& ANota) {
  TNFeConsulta& consulta = Consulta();
  consulta.SetNFeChave(ANota.NumID());
  consulta.ExtrairEventos = false;
  if (consulta.Executar()) return true;
  // Denied: known, with no processed form to keep.
  const int cstat = consulta.cStat();
  // The query step reports these codes as a failure, yet they are a final outcome, so it is copied
  // into the document here and counted as known.
  if (cstat == 110 || cstat == 205 || cstat == 301 || cstat == 302 || cstat == 303) {
    TProcNFe& proc = ANota.NFe().procNFe;
    proc.cStat = cstat;
    proc.xMotivo = consulta.XMotivo();
    proc.nProt = consulta.Protocolo();
    proc.chNFe = ANota.NumID();
    return true;
  }
  return false;
}

bool TWebServices::AlgumaConhecida(TNotasFiscais& ANotasFiscais) {
  bool alguma = false;
  // Does not stop at the first known document, because each query also fills in that document's
  // outcome.
  for (int i = 0; i < ANotasFiscais.Count(); ++i)
    if (ConsultarDesfecho(ANotasFiscais.Items(i))) alguma = true;
  return alguma;
}

std::optional<bool> TWebServices::ResolverEnvioPendente() {
  if (!pendente_) return std::nullopt;
  TNotasFiscais& notas = owner_->NotasFiscais();
  bool mesmo_lote = false;
  // One shared key is enough to treat the list as the pending batch.
  for (int i = 0; i < notas.Count() && !mesmo_lote; ++i)
    mesmo_lote = std::find(pendente_->chaves.begin(), pendente_->chaves.end(),
                           notas.Items(i).NumID()) != pendente_->chaves.end();
  if (!mesmo_lote) {
    pendente_.reset();
    return std::nullopt;
  }

  if (!pendente_->recibo.empty()) {
    TNFeRetRecepcao& retorno = Retorno();
    retorno.Clear();
    retorno.SetRecibo(pendente_->recibo);
    // If this raises, pendente_ is still set and the next Envia asks again.
    const bool ok = retorno.Executar();
    if (retorno.cStat() == 104) {
      // Dropped before the possible exception below, so a batch with a final answer is not asked
      // for again.
      pendente_.reset();
      if (!ok) retorno.GerarException(retorno.Msg());
      return ok;
    }
    // Still in process: the entry is kept and the batch is not sent. Other codes fall through to
    // the query by key.
    if (retorno.cStat() == 105) {
      retorno.GerarException(retorno.Msg());
      return false;
    }
  }

  std::string conhecidas;
  int quantas = 0;
  for (int i = 0; i < notas.Count(); ++i) {
    if (!ConsultarDesfecho(notas.Items(i))) continue;
    ++quantas;
    conhecidas += notas.Items(i).NumID() + "\r\n";
  }
  // Cleared only after all the queries, so an exception in the loop keeps the entry for another
  // try.
  pendente_.reset();
  if (quantas == 0) return std::nullopt;
  // With 3 documents and 1 known, nothing is sent and the message lists that one key. With none
  // known the whole batch may go; with all 3 known the code below judges them without sending.
  if (quantas < notas.Count()) {
    owner_->GerarException(
        "Lote não reenviado: o envio anterior não teve resposta e estas NF-e já constam na "
        "SEFAZ; retire-as do lote antes de enviar as demais:\r\n" +
        conhecidas);
    return false;
  }
  // Each line is number, status and message: document 15 with status 110 starts as "15->110-".
  std::string nao_confirmadas;
  for (int i = 0; i < notas.Count(); ++i) {
    const NotaFiscal& nota = notas.Items(i);
    if (!nota.Confirmada())
      nao_confirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) +
                         "-" + nota.Msg() + "\r\n";
  }
  if (!nao_confirmadas.empty()) {
    owner_->GerarException("Nota(s) não confirmadas:\r\n" + nao_confirmadas);
    return false;
  }
  return true;
}

}  // namespace fiscal
