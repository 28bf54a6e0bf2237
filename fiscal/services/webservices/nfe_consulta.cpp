/*
 * Asks for the situation of the document whose key is in chave_ and spreads the answer over the
 * members, the matching document in notas_ and the saved files. DefinirURL settles tpAmb_ and the
 * service version, which DefinirDadosMsg then puts in the request, so it has to run first.
 * TratarResposta does the rest in a fixed order: read the reply, choose the protocol that counts,
 * check the status, update the document, then save. The helpers at the top work on plain XML text,
 * without a parser.
 */
#include "fiscal/services/webservices/nfe_consulta.h"

#include <cstdio>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Removes the first "<?...?>" so that the text can be placed inside another element, since XML
// allows a declaration only at the very start. A text with no such mark, or with an unclosed one,
// comes back unchanged.
std::string SemDeclaracao(std::string texto) {
  if (const auto abre = texto.find("<?"); abre != std::string::npos)
    if (const auto fecha = texto.find("?>", abre); fecha != std::string::npos)
      texto.erase(abre, fecha + 2 - abre);
  return texto;
}

// The content of the first element `nome` (with any attributes).
std::string ConteudoDe(std::string_view texto, std::string_view nome) {
  const std::string abre = "<" + std::string(nome);
  for (auto p = texto.find(abre); p != std::string_view::npos; p = texto.find(abre, p + 1)) {
    const auto depois = p + abre.size();
    // The character after the name must end it, so that searching for nfeProc passes over a longer
    // name such as nfeProcX.
    if (depois >= texto.size() || (texto[depois] != '>' && texto[depois] != ' ')) continue;
    const auto maior = texto.find('>', depois);
    // Searches from the end, so the content runs to the last closing tag of that name in the text.
    // A missing or misplaced closing tag gives an empty result.
    const auto fim = texto.rfind("</" + std::string(nome) + ">");
    if (maior == std::string_view::npos || fim == std::string_view::npos || fim < maior) return {};
    return std::string(texto.substr(maior + 1, fim - maior - 1));
  }
  return {};
}

// Fourteen digits without separators, fit for a file name: 5 March 2024, 07:08:09 becomes
// 20240305070809.
std::string Agora() {
  const platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d%02d%02d%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return texto;
}

}  // namespace

TNFeConsulta::TNFeConsulta(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notas_(ANotasFiscais) {
  Clear();
}

TNFeConsulta::~TNFeConsulta() = default;

// The key and ExtrairEventos are left as they are; the results of the last answer go.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeConsulta;
  FPLayout = TLayOut::LayNfeConsulta;
  FPArqEnv = "ped-sit";
  FPArqResp = "sit";
  verAplic_.clear();
  cStat_ = 0;
  x_motivo_.clear();
  protocolo_.clear();
  dh_recbto_ = 0;
  versao_.clear();
  ret_nfe_dfe_.clear();
  // Without a configuration the environment and state keep the values they had.
  if (FPConfiguracoesNFe != nullptr) {
    tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  // New objects replace the old ones, so references obtained earlier from protNFe, retCancNFe or
  // procEventoNFe end here.
  prot_nfe_ = std::make_unique<TProcNFe>();
  ret_canc_nfe_ = std::make_unique<TRetCancNFe>();
  proc_evento_nfe_ = std::make_unique<TRetEventoNFeCollection>();
}

void TNFeConsulta::SetNFeChave(std::string_view AValue) {
  // Compares the raw value with the stored digits, so the same key written with spaces is checked
  // again, while an empty value on a new object returns without an error.
  if (AValue == chave_) return;
  const std::string digitos = platform::SomenteNumeros(AValue);
  if (!ValidarChave(digitos))
    throw EBalcNFeException("Chave \"" + std::string(AValue) + "\" inválida.");
  // Reached only after the check, so a refused value leaves the earlier key in place.
  chave_ = digitos;
}

std::string TNFeConsulta::GerarPrefixoArquivo() { return platform::Aparar(chave_); }

void TNFeConsulta::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  // Model and state come from the key and not from the configuration, so a document of another
  // state is asked for at its own authoriser.
  const TdocModeloDF modelo = ModeloDaChave(chave_);
  const int cuf = ExtrairUFChaveAcesso(chave_);
  double versao = VersaoDFToDbl(FPConfiguracoesNFe->Geral().VersaoDF());
  // The first listed document decides the environment; the configured one serves when the list is
  // empty.
  tpAmb_ = notas_.Count() > 0 ? notas_.Items(0).NFe().Ide.tpAmb
                              : FPConfiguracoesNFe->WebServices().Ambiente;
  std::string autorizador = CUFtoUF(cuf);
  const TBalcTipoEmissao forma = FPConfiguracoesNFe->Geral().FormaEmissao();
  // The contingency forms replace the authoriser found from the key. A key starting with 35 gives
  // SP in normal emission, but SVC-AN under teSVCAN.
  if (forma == TBalcTipoEmissao::teSVCAN) autorizador = "SVC-AN";
  if (forma == TBalcTipoEmissao::teSVCRS) autorizador = "SVC-RS";
  FPServico.clear();
  FPSoapAction.clear();
  NFeOwner().TBalcDFe::LerServicoDeParams(ModeloDFToPrefixo(modelo), autorizador, tpAmb_,
                                          LayOutToServico(TLayOut::LayNfeConsulta), versao, FPURL,
                                          FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

std::string TNFeConsulta::GerarUFSoap() {
  return "<cUF>" + std::to_string(ExtrairUFChaveAcesso(chave_)) + "</cUF>";
}

void TNFeConsulta::DefinirServicoEAction() {
  if (FPConfiguracoesNFe->Geral().VersaoDF() < TdocVersaoDF::ve400) {
    // Before layout 4.00 the action is the same text as the service; from 4.00 on
    // ServicoEActionPadrao sets both.
    FPServico = GetUrlWsd() + (ServicoBA310() ? "NfeConsulta" : "NfeConsulta2");
    FPSoapAction = FPServico;
    return;
  }
  ServicoEActionPadrao("NFeConsultaProtocolo4", "nfeConsultaNF");
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe cons;
  cons.tpAmb = tpAmb_;
  cons.chNFe = chave_;
  cons.Versao = FPVersaoServico;
  FPDadosMsg = cons.GerarXML();
}

// Returns true when the status is a processed or a cancelled one. The members are filled before
// that test, so they describe a refused query too. The protocol is chosen by precedence: a
// cancellation event, then the cancellation block, then the authorisation.
bool TNFeConsulta::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS,
                             {"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
  VerificarSemResposta();

  TRetConsSitNFe ret(FPVersaoServico);
  ret.XmlRetorno = FPRetWS;
  ret.LerXml();
  versao_ = ret.versao;
  tpAmb_ = ret.tpAmb;
  verAplic_ = ret.verAplic;
  cStat_ = ret.cStat;
  x_motivo_ = ret.xMotivo;
  cUF_ = ret.cUF;
  FPMsg = x_motivo_;

  bool achou = false;
  if (ret.retCancNFe().cStat > 0) {
    *ret_canc_nfe_ = ret.retCancNFe();
    protocolo_ = ret_canc_nfe_->nProt;
    dh_recbto_ = ret_canc_nfe_->dhRecbto;
    FPMsg = ret.xMotivo;
    achou = true;
  }

  // The reply holds the general protocol type and prot_nfe_ the NF-e one, hence the copy field by
  // field, with chDFe going to chNFe. Versao is the version of the whole answer.
  const TProcDFe& p = ret.protNFe();
  TProcNFe& prot = *prot_nfe_;
  prot.PathNFe = p.PathDFe;
  prot.PathRetConsReciNFe = p.PathRetConsReciDFe;
  prot.PathRetConsSitNFe = p.PathRetConsSitDFe;
  prot.tpAmb = p.tpAmb;
  prot.verAplic = p.verAplic;
  prot.chNFe = p.chDFe;
  prot.dhRecbto = p.dhRecbto;
  prot.nProt = p.nProt;
  prot.digVal = p.digVal;
  prot.cStat = p.cStat;
  prot.xMotivo = p.xMotivo;
  prot.Versao = versao_;
  prot.cMsg = p.cMsg;
  prot.xMsg = p.xMsg;

  const bool com_eventos = ret.procEventoNFe().Count() > 0;
  if (com_eventos) {
    proc_evento_nfe_ = std::make_unique<TRetEventoNFeCollection>();
    for (int i = 0; i < ret.procEventoNFe().Count(); ++i) {
      const TRetEventoNFe& lido = ret.procEventoNFe().Items(i).RetEventoNFe;
      TRetEventoNFe& copia = proc_evento_nfe_->New().RetEventoNFe;
      // The event is parsed again from its own text; XML is assigned after LerXml so that the
      // value already read is the one that stays.
      copia.XmlRetorno = lido.XmlRetorno;
      copia.LerXml();
      copia.XML = lido.XML;
      for (int j = 0; j < copia.retEvento.Count(); ++j) {
        const TRetInfEvento& r = copia.retEvento.Items(j).RetInfEvento;
        // The loop does not stop at a match, so with several cancellation events the last one
        // gives the protocol, date and message.
        if (r.tpEvento == TBalcTipoEvento::teCancelamento ||
            r.tpEvento == TBalcTipoEvento::teCancSubst) {
          achou = true;
          protocolo_ = r.nProt;
          dh_recbto_ = r.dhRegEvento;
          FPMsg = r.xMotivo;
        }
      }
    }
  }
  // The authorisation protocol counts only when no cancellation was found; otherwise it would hide
  // the cancellation's number and date.
  if (!achou && !p.nProt.empty()) {
    protocolo_ = p.nProt;
    dh_recbto_ = p.dhRecbto;
    FPMsg = p.xMotivo;
  }

  const bool cancelada = TBalcNFe::CstatCancelada(cStat_);
  const bool resultado = TBalcNFe::CstatProcessado(cStat_) || cancelada;
  // Below this point documents and files are changed, which a status outside both groups must not
  // cause.
  if (!resultado) return false;

  // The events of the answer and their version.
  std::string eventos;
  std::string versao_eventos;
  if (com_eventos) {
    // Takes the run of events as raw text, from the first opening tag to the end of the answer
    // element, or to the end of the text when that closing tag is absent.
    const auto inicio = FPRetWS.find("<procEventoNFe");
    const auto fim = FPRetWS.find("</retConsSitNFe");
    if (inicio != std::string::npos)
      eventos = FPRetWS.substr(inicio, fim == std::string::npos ? fim : fim - inicio);
    if (const auto v = eventos.find("versao="); v != std::string::npos) {
      // Takes what stands between the double quotes after the first versao=. With the quotes at
      // positions 22 and 27, four characters from 23 are copied, such as 1.00.
      const auto abre = eventos.find('"', v);
      const auto fecha = abre == std::string::npos ? abre : eventos.find('"', abre + 1);
      if (fecha != std::string::npos) versao_eventos = eventos.substr(abre + 1, fecha - abre - 1);
    }
  }
  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe->Arquivos();

  // With no documents listed there is nothing to update, but the events can still be saved on
  // request.
  if (notas_.Count() == 0) {
    if (ExtrairEventos && arquivos.SalvarEvento && !eventos.empty())
      SalvarEventosRetorno(eventos, versao_eventos);
    return true;
  }
  NotaFiscal* nota = DocumentoDaChave(notas_, chave_);
  // A key that is not in the list is still an answered query, so the result is true and nothing is
  // written.
  if (nota == nullptr) return true;

  // An update needs the protocol's XML and, for a cancelled document, the AtualizarXMLCancelado
  // option. A processed status in the protocol itself then forces the update, even with that
  // option off.
  bool atualizar = !ret.XMLprotNFe.empty() &&
                   !(cancelada && !FPConfiguracoesNFe->Geral().AtualizarXMLCancelado);
  if (TBalcNFe::CstatProcessado(p.cStat)) atualizar = true;

  // Compared only when both sides have a digest. The exception comes before the listed document is
  // touched, so a mismatch leaves its protocol and XML as they were.
  const std::string& digest = nota->NFe().signature.DigestValue;
  if (FPConfiguracoesNFe->Geral().ValidarDigest && !p.digVal.empty() && !digest.empty() &&
      platform::MaiusculasASCII(p.digVal) != platform::MaiusculasASCII(digest))
    throw EBalcNFeException("DigestValue do documento " + nota->NumID() + " não confere.");

  TProcNFe& proc = nota->NFe().procNFe;
  // The document takes the queried status even when the rest is not updated.
  proc.cStat = cStat_;
  if (atualizar) {
    // A cancelled document gets the protocol and date chosen above, and its XML is generated
    // again. In the other branch the authorisation protocol is joined to the XML the document
    // already has.
    if (cancelada && FPConfiguracoesNFe->Geral().AtualizarXMLCancelado) {
      proc.tpAmb = tpAmb_;
      proc.verAplic = verAplic_;
      proc.chNFe = ret.chNfe;
      proc.dhRecbto = dh_recbto_;
      proc.nProt = protocolo_;
      proc.digVal = p.digVal;
      proc.cStat = cStat_;
      proc.xMotivo = x_motivo_;
      proc.Versao = versao_;
      nota->GerarXML();
    } else {
      proc.tpAmb = p.tpAmb;
      proc.verAplic = p.verAplic;
      proc.chNFe = p.chDFe;
      proc.dhRecbto = p.dhRecbto;
      proc.nProt = p.nProt;
      proc.digVal = p.digVal;
      proc.cStat = p.cStat;
      proc.xMotivo = p.xMotivo;
      proc.cMsg = p.cMsg;
      proc.xMsg = p.xMsg;
      proc.Versao = versao_;
      std::string protocolo = ret.XMLprotNFe;
      // The protocol is joined with double quotes only; the change reaches every apostrophe in it,
      // text content included.
      for (char& c : protocolo)
        if (c == '\'') c = '"';
      TProcNFe processado;
      // The document becomes a child of the new root, where a declaration would make the XML
      // malformed.
      processado.XML_NFe = SemDeclaracao(nota->XMLOriginal());
      processado.XML_prot = protocolo;
      processado.Versao = versao_.empty() ? FPVersaoServico : versao_;
      CopiarOpcoes(processado.Gerador().Opcoes);
      processado.GerarXML();
      nota->SetXMLOriginal(processado.Gerador().ArquivoFormatoXML);
    }
  }

  ret_nfe_dfe_.clear();
  if (!eventos.empty()) {
    // Must follow the merge above, because the content is cut from the nfeProc then stored in
    // XMLOriginal. A document without that element leaves procNFe empty.
    ret_nfe_dfe_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"" +
                   versao_ + "\">" + ConteudoDe(nota->XMLOriginal(), "nfeProc") +
                   "</procNFe><procEventoNFe versao=\"" + versao_eventos + "\">" + eventos +
                   "</procEventoNFe></NFeDFe>";
  }

  // Saving needs the option and an update in this call. The folder follows the emission date or
  // today's date, according to EmissaoPathNFe.
  if (arquivos.Salvar && atualizar) {
    const TNFe& nfe = nota->NFe();
    const std::string pasta = FPConfiguracoesNFe->Arquivos().GetPathNFe(
        arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : platform::Now(), nfe.Emit.CNPJCPF, nfe.Emit.IE,
        nfe.Ide.modelo);
    if (!ret_nfe_dfe_.empty())
      FPDFeOwner->Gravar(chave_ + "-NFeDFe.xml", ret_nfe_dfe_, pasta, true);
    SalvarDocumento(*nota);
    if (ExtrairEventos && !eventos.empty()) SalvarEventosRetorno(eventos, versao_eventos);
  }
  return true;
}

// Works on its own copy of the text, cutting one event off the front per turn, and stops at the
// first event that is not complete.
void TNFeConsulta::SalvarEventosRetorno(std::string eventos, const std::string& versao) {
  constexpr std::string_view kFim = "</procEventoNFe>";
  while (!eventos.empty()) {
    const auto inicio = eventos.find("<procEventoNFe");
    const auto fim = inicio == std::string::npos ? inicio : eventos.find(kFim, inicio);
    if (fim == std::string::npos) break;
    const std::string evento = eventos.substr(inicio, fim + kFim.size() - inicio);
    eventos.erase(0, fim + kFim.size());

    const auto maior = evento.find('>');
    // Leaves out the opening tag and the 16 characters of the closing one. With '>' at 28 and 145
    // characters in all, 145 - 16 - 28 - 1 gives 100 characters of content.
    const std::string conteudo = evento.substr(maior + 1, evento.size() - kFim.size() - maior - 1);
    // The wrapper is rebuilt to state the namespace itself, since the event is to stand as a
    // document of its own. The version passed in is used for every event of the text.
    const std::string envelope = "<procEventoNFe versao=\"" + versao + "\" xmlns=\"" +
                                 NFeOwner().GetNameSpaceURI() + "\">" + conteudo + kFim.data();
    std::string nome;
    // Skips the six characters of Id="ID and takes up to 52 after them as the name. Without a
    // usable Id the current time names the file.
    if (const auto id = envelope.find("Id="); id != std::string::npos && id + 6 < envelope.size())
      nome = envelope.substr(id + 6, 52);
    else
      nome = Agora();
    nome += "-procEventoNFe.xml";

    // Parsed just to learn the type, CNPJ and date that select the folder.
    TRetEventoNFe lido;
    lido.XmlRetorno = envelope;
    lido.LerXml();
    const std::string pasta = FPConfiguracoesNFe->Arquivos().GetPathEvento(
        lido.InfEvento.tpEvento, lido.InfEvento.CNPJ, {}, lido.InfEvento.dhEvento);
    if (FPConfiguracoesNFe->Arquivos().SalvarEvento)
      FPDFeOwner->Gravar(nome, envelope, pasta, true);
  }
}

// Reads the members, because the parsed reply lives only inside TratarResposta.
std::string TNFeConsulta::GerarMsgLog() {
  return "Versão Layout: " + versao_ + " \r\nIdentificador: " + chave_ + " \r\nAmbiente: " +
         TpAmbToStr(tpAmb_) + " \r\nVersão Aplicativo: " + verAplic_ +
         " \r\nStatus Código: " + std::to_string(cStat_) + " \r\nStatus Descrição: " + x_motivo_ +
         " \r\nUF: " + CUFtoUF(cUF_) + " \r\nChave Acesso: " + chave_ +
         " \r\nRecebimento: " + FormatarDataHora(dh_recbto_) + " \r\nProtocolo: " + protocolo_ +
         " \r\nDigest Value: " + prot_nfe_->digVal + " \r\n";
}

}  // namespace fiscal
