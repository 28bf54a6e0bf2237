// The event request writer: envEvento with idLote and one evento per event,
// infEvento with the author rule, and the request file names.
#include <algorithm>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "fiscal/xml/nfe_event_writer_util.h"
#include "fiscal/xml/request_text.h"
#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

// Picks out the recipient's own events. GerarInfEvento uses it to keep them out of the series rule
// that shortens a 14-digit author number to a CPF.
bool EhManifestacao(TBalcTipoEvento tipo) {
  using E = TBalcTipoEvento;
  return tipo == E::teManifDestConfirmacao || tipo == E::teManifDestCiencia ||
         tipo == E::teManifDestDesconhecimento || tipo == E::teManifDestOperNaoRealizada;
}

}  // namespace

std::unique_ptr<TBalcXmlWriterOptions> TEventoNFe::CreateOptions() const {
  return std::make_unique<TBalcXmlWriterOptions>();
}

// Shadows the base writer so that a value held as std::string goes through ExigirTextoXml, with
// its tag, before the node is built. Numbers and dates skip that step, and so does text set with
// SetAttribute.
std::unique_ptr<TBalcXmlNode> TEventoNFe::AddNode(TBalcTipoCampo Tipo, std::string_view ID,
                                                  std::string_view TAG, int min, int max,
                                                  int ocorrencias, const TBalcXmlValue& valor,
                                                  std::string_view Descricao, bool ParseTextoXML,
                                                  std::string_view Atributo) {
  if (const auto* texto = std::get_if<std::string>(&valor)) ExigirTextoXml(TAG, *texto);
  return TBalcXmlWriter::AddNode(Tipo, ID, TAG, min, max, ocorrencias, valor, Descricao,
                                 ParseTextoXML, Atributo);
}

// Joins "ID", the event type, the digits of the key and the sequence. With a six-digit type, a
// 44-digit key and sequence 1 the length is 2 + 6 + 44 + 2 = 54.
std::string TEventoNFe::IdDoEvento(const TInfEvento& evento) {
  std::string seq = std::to_string(evento.nSeqEvento);
  // Pads a one-digit sequence so that it takes two characters in the id, just as 12 does.
  if (seq.size() < 2) seq = platform::PreencherEsquerda(seq, 2);
  return "ID" + evento.TipoEvento() + platform::SomenteNumeros(evento.chNFe) + seq;
}

std::string TEventoNFe::DataHoraUTC(platform::TDateTime valor, int cUF) const {
  return DataHoraUTC(valor, CUFtoUF(cUF));
}

// Local date and time followed by the offset of the state at that moment. A 19-character time plus
// an offset such as -03:00 gives the 25 characters that some delivery fields demand. A zero date
// gives empty text instead of a made-up day.
std::string TEventoNFe::DataHoraUTC(platform::TDateTime valor, std::string_view uf) const {
  if (valor == 0) return {};
  return eventos::DataHora(valor) + platform::GetUTC(uf, valor);
}

// Only raises an alert and removes nothing: with a maximum of 20, a count of 20 passes silently
// and 21 is reported while all 21 nodes stay in the XML.
void TEventoNFe::AlertaOcorrencias(int quantos, int maximo, std::string_view id,
                                   std::string_view tag) {
  if (quantos > maximo) {
    wAlerta(id, tag, "", std::string(eventos::kMaximoOcorrencias) + std::to_string(maximo));
  }
}

// Builds the whole request from Evento and leaves the text in XmlEnvio. The result is true
// whatever alerts were raised, so a caller has to look at the alerts to learn about bad fields.
bool TEventoNFe::GerarXml() {
  using T = TBalcTipoCampo;
  // Clearing both first keeps the alerts and nodes of an earlier run out of this one.
  ListaDeAlertas.clear();
  Document().Clear();

  TNode raiz = Document().CreateElement("envEvento", eventos::kNamespaceNFe);
  raiz->SetAttribute("versao", Versao);
  // Taken before the move below: the document owns the node from then on, and env stays usable
  // while the document keeps it.
  TBalcXmlNode* env = raiz.get();
  Document().SetRoot(std::move(raiz));
  eventos::Append(env, AddNode(T::tcInt64, "#1", "idLote", 1, 15, 1, idLote, "Numero do Lote"));

  for (int i = 0; i < Evento.Count(); ++i) {
    // Not const, because GerarInfEvento stores the computed id back into the event.
    TInfEventoCollectionItem& item = Evento.Items(i);
    TNode evento = Document().CreateElement("evento", eventos::kNamespaceNFe);
    evento->SetAttribute("versao", Versao);
    eventos::Append(evento.get(), GerarInfEvento(item.InfEvento));
    // An event whose signature has no URI is written without a signature node.
    if (!item.signature.URI.empty()) evento->AppendChild(GerarSignature(item.signature));
    env->AppendChild(std::move(evento));
  }
  AlertaOcorrencias(Evento.Count(), 20, "HP04", "evento");

  std::string xml = Document().Xml();
  // Puts the request on one line. This runs over the finished text, so raw line breaks inside
  // field values go as well.
  xml.erase(std::remove_if(xml.begin(), xml.end(), [](char c) { return c == '\r' || c == '\n'; }),
            xml.end());
  XmlEnvio = std::move(xml);
  return true;
}

TEventoNFe::TNode TEventoNFe::GerarInfEvento(TInfEvento& evento) {
  using T = TBalcTipoCampo;
  // Overwrites any id set earlier, so type, key and sequence must be final before this call.
  evento.id = IdDoEvento(evento);
  // A shorter id means that the type or the key lacks digits. The event is still written.
  if (evento.id.size() < 54) wAlerta("HP07", "ID", "", "ID de Evento inválido");

  TNode inf = CreateElement("infEvento");
  inf->SetAttribute("Id", evento.id);
  TBalcXmlNode* node = inf.get();
  eventos::Append(node, AddNode(T::tcInt, "HP08", "cOrgao", 1, 2, 1, evento.cOrgao()));
  eventos::Append(node, AddNode(T::tcStr, "HP09", "tpAmb", 1, 1, 1, TpAmbToStr(evento.tpAmb)));

  std::string autor = platform::SomenteNumeros(evento.CNPJ);
  // With no author given, the number held in the key, that of the issuer, stands in.
  if (autor.empty()) autor = ExtrairCNPJCPFChaveAcesso(evento.chNFe);
  const int serie = ExtrairSerieChaveAcesso(evento.chNFe);
  // Series 910 to 969 belong to issuers identified by CPF, whose number fills the 14 positions of
  // the key with three leading zeros: 00011122233344 becomes 11122233344. Recipient events are
  // exempt because their author is not the issuer.
  if (autor.size() == 14 && serie >= 910 && serie <= 969 && !EhManifestacao(evento.tpEvento)) {
    autor = autor.substr(3, 11);
  }
  // The length alone decides the tag. Anything but 14 digits, even an empty number, is written and
  // checked as a CPF.
  if (autor.size() == 14) {
    eventos::Append(node, AddNode(T::tcStr, "HP10", "CNPJ", 14, 14, 1, autor));
    if (!platform::ErroCNPJ(autor).empty()) wAlerta("HP10", "CNPJ", "CNPJ(MF)", "Conteúdo inválido");
  } else {
    eventos::Append(node, AddNode(T::tcStr, "HP11", "CPF", 11, 11, 1, autor));
    if (!platform::ErroCPF(autor).empty()) wAlerta("HP11", "CPF", "CPF", "Conteúdo inválido");
  }

  // Written as held, whereas the id uses only the digits, so chNFe should already be the bare
  // 44-digit key.
  eventos::Append(node, AddNode(T::tcStr, "HP12", "chNFe", 44, 44, 1, evento.chNFe));
  if (!ValidarChave(evento.chNFe)) wAlerta("HP12", "chNFe", "", "Chave de NF-e inválida");
  eventos::Append(node, AddNode(T::tcStr, "HP13", "dhEvento", 1, 50, 1,
                                DataHoraUTC(evento.dhEvento, evento.cOrgao())));
  eventos::Append(node, AddNode(T::tcInt, "HP14", "tpEvento", 6, 6, 1,
                                static_cast<std::int64_t>(std::atoll(evento.TipoEvento().c_str()))));
  eventos::Append(node, AddNode(T::tcInt, "HP15", "nSeqEvento", 1, 2, 1, evento.nSeqEvento));
  eventos::Append(node, AddNode(T::tcStr, "HP16", "verEvento", 1, 4, 1, Versao));
  // Comes last in the group. GerarDetEvento gives null for a type that CodigoDescEvento does not
  // list.
  eventos::Append(node, GerarDetEvento(evento));
  return inf;
}

// The name follows the type passed in, not the types of the stored events. Batch-style events are
// named by idLote, as in 7-cce.xml for batch 7, the others by access key.
std::string TEventoNFe::ObterNomeArquivo(TBalcTipoEvento tipo) const {
  using E = TBalcTipoEvento;
  const std::string lote = std::to_string(idLote);
  // Only the first event lends its key; with no events the name starts at the hyphen.
  const std::string chave = Evento.Count() > 0 ? Evento.Items(0).InfEvento.chNFe : std::string();
  switch (tipo) {
    case E::teCCe: return lote + "-cce.xml";
    case E::teCancelamento:
    case E::teCancSubst: return lote + "-can-eve.xml";
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    case E::teEPECNFe: return chave + "-ped-epec.xml";
    case E::tePedProrrog1:
    case E::tePedProrrog2: return chave + "-ped-prorr.xml";
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2: return chave + "-can-prorr.xml";
    case E::teComprEntregaNFe: return chave + "-comp-entr.xml";
    case E::teCancComprEntregaNFe: return chave + "-can-entr.xml";
    case E::teAtorInteressadoNFe: return chave + "-ator-inter.xml";
    // Types without a case, the tax-reform ones among them, end in this exception, so a new type
    // needs a name here.
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace fiscal
