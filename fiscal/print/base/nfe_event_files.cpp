/*
 * Turns event and voiding XML into the objects the renderers print. Both loaders parse the text
 * into a local document, find the request and answer elements by local name, and copy the fields
 * through small readers that turn a missing tag into an empty text or a zero. Events are paired
 * with answers by position, not by key. The node pointers belong to the parsed document, so they
 * are valid only while the loader runs, and what is kept must be copied out.
 */
#include "fiscal/print/base/nfe_event_files.h"

#include <cstdlib>
#include <vector>

#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_node.h"
#include "fiscal/model/xmlkit/xml_values.h"
#include "platform/balc_exception.h"
#include "platform/currency.h"

namespace fiscal {

namespace {


// Every element named `nome` (any prefix) under `no`, in document order.
void Todos(const TBalcXmlNode* no, std::string_view nome, std::vector<const TBalcXmlNode*>& r) {
  // Only descendants are tested, not `no` itself, so a caller that may start on the wanted element
  // has to look at it separately. The null check lets callers pass on a failed search.
  if (no == nullptr) return;
  for (const auto& filho : no->Childrens()) {
    if (filho->NodeType() != TBalcXmlNodeType::ntElement) continue;
    if (filho->LocalName() == nome) r.push_back(filho.get());
    // The search goes on inside a match as well, so nested elements of the same name are found
    // after their parent.
    Todos(filho.get(), nome, r);
  }
}

const TBalcXmlNode* Primeiro(const TBalcXmlNode* no, std::string_view nome) {
  // The start node counts here, which lets a request or answer that is itself the root be found.
  if (no != nullptr && no->LocalName() == nome) return no;
  std::vector<const TBalcXmlNode*> r;
  Todos(no, nome, r);
  return r.empty() ? nullptr : r.front();
}

const TBalcXmlNode* Filho(const TBalcXmlNode* no, std::string_view nome) {
  return no == nullptr ? nullptr : no->Childrens().FindAnyNs(nome);
}

std::string Texto(const TBalcXmlNode* no, std::string_view nome) {
  const TBalcXmlNode* f = Filho(no, nome);
  return f == nullptr ? std::string() : f->Content();
}

int Inteiro(const TBalcXmlNode* no, std::string_view nome) {
  const std::string t = Texto(no, nome);
  // A missing tag and text that does not start with a number both give 0. Callers that must tell
  // "absent" from 0 test Texto first.
  return t.empty() ? 0 : std::atoi(t.c_str());
}

platform::TDateTime DataHora(const TBalcXmlNode* no, std::string_view nome) {
  const TBalcXmlNode* f = Filho(no, nome);
  // Zero stands for "no date"; FormatarData and FormatarDataHora print it as an empty text.
  if (f == nullptr) return 0;
  return VarToDateTime(ObterConteudoTag(f, TBalcTipoCampo::tcDatHor));
}

platform::Currency Valor(const TBalcXmlNode* no, std::string_view nome) {
  const std::string t = Texto(no, nome);
  return t.empty() ? platform::Currency() : platform::Currency::parse(t);
}

TBalcTipoAmbiente Ambiente(const TBalcXmlNode* no) {
  // Anything but exactly "1", a missing tag included, is read as the test environment.
  return Texto(no, "tpAmb") == "1" ? TBalcTipoAmbiente::taProducao
                                   : TBalcTipoAmbiente::taHomologacao;
}

TBalcTipoEvento TipoEvento(const TBalcXmlNode* no) {
  bool ok = false;
  // The success flag is not looked at; the event type is whatever the converter returns for the
  // code.
  return StrToTpEventoNFe(ok, Texto(no, "tpEvento"));
}

std::string CNPJouCPF(const TBalcXmlNode* no) {
  const std::string cnpj = Texto(no, "CNPJ");
  // The CNPJ wins when both tags are filled; the CPF is read only when the CNPJ is missing or
  // empty.
  return cnpj.empty() ? Texto(no, "CPF") : cnpj;
}

void LerInfEvento(const TBalcXmlNode* inf, TInfEvento& ev) {
  if (const auto* id = inf->Attributes().Find("Id")) ev.id = id->Content();
  ev.SetcOrgao(Inteiro(inf, "cOrgao"));
  ev.tpAmb = Ambiente(inf);
  ev.CNPJ = CNPJouCPF(inf);
  ev.chNFe = Texto(inf, "chNFe");
  ev.dhEvento = DataHora(inf, "dhEvento");
  ev.tpEvento = TipoEvento(inf);
  ev.nSeqEvento = Inteiro(inf, "nSeqEvento");
  ev.versaoEvento = Texto(inf, "verEvento");
  const TBalcXmlNode* det = Filho(inf, "detEvento");
  // Without a detail group the general fields read so far are kept and the details stay as they
  // were.
  if (det == nullptr) return;
  TDetEvento& d = ev.detEvento;
  if (const auto* v = det->Attributes().Find("versao")) d.versao = v->Content();
  d.descEvento = Texto(det, "descEvento");
  d.xCorrecao = Texto(det, "xCorrecao");
  // Set only when the tag is present, so that a missing one does not overwrite the text the object
  // already has with an empty one.
  if (Filho(det, "xCondUso") != nullptr) d.SetxCondUso(Texto(det, "xCondUso"));
  d.nProt = Texto(det, "nProt");
  d.xJust = Texto(det, "xJust");
  d.chNFeRef = Texto(det, "chNFeRef");
  d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
  d.dhEntrega = DataHora(det, "dhEntrega");
  d.nDoc = Texto(det, "nDoc");
  d.xNome = Texto(det, "xNome");
  d.xJustMotivo = Texto(det, "xJustMotivo");
  d.vNF = Valor(det, "vNF");
  d.vICMS = Valor(det, "vICMS");
  d.vST = Valor(det, "vST");
  if (const TBalcXmlNode* dest = Filho(det, "dest")) {
    d.dest.UF = Texto(dest, "UF");
    d.dest.CNPJCPF = CNPJouCPF(dest);
    d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
    d.dest.IE = Texto(dest, "IE");
  }
  std::vector<const TBalcXmlNode*> aut;
  // Collected at any depth below the detail group, with one entry added for each element in
  // document order.
  Todos(det, "autXML", aut);
  for (const auto* a : aut) d.autXML.New().CNPJCPF = CNPJouCPF(a);
}

void LerRetEvento(const TBalcXmlNode* inf, TRetInfEvento& ret) {
  ret.tpAmb = Ambiente(inf);
  ret.verAplic = Texto(inf, "verAplic");
  ret.cOrgao = Inteiro(inf, "cOrgao");
  ret.cStat = Inteiro(inf, "cStat");
  ret.xMotivo = Texto(inf, "xMotivo");
  ret.chNFe = Texto(inf, "chNFe");
  ret.tpEvento = TipoEvento(inf);
  ret.xEvento = Texto(inf, "xEvento");
  ret.nSeqEvento = Inteiro(inf, "nSeqEvento");
  ret.dhRegEvento = DataHora(inf, "dhRegEvento");
  ret.nProt = Texto(inf, "nProt");
}

// The caller supplies the document because the nodes it goes on to read live inside it.
void Carregar(TBalcXmlDocument& doc, std::string_view xml) {
  doc.LoadFromXml(xml);
  if (doc.Root() == nullptr) throw platform::EBalcException("XML vazio");
}

}  // namespace

void CarregarEventosXML(TEventoNFe& lote, std::string_view xml) {
  TBalcXmlDocument doc;
  Carregar(doc, xml);
  std::vector<const TBalcXmlNode*> eventos, respostas;
  Todos(doc.Root(), "evento", eventos);
  Todos(doc.Root(), "retEvento", respostas);
  if (doc.Root()->LocalName() == "retEvento") respostas.insert(respostas.begin(), doc.Root());
  if (eventos.empty() && respostas.empty())
    throw platform::EBalcException("Nenhum evento no XML");
  // The longer list sets the number of items: two events with one answer give two items, the
  // second with its answer fields untouched. The batch is not cleared, so loading several files
  // adds up their events.
  const std::size_t n = std::max(eventos.size(), respostas.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto& item = lote.Evento.New();
    const TBalcXmlNode* ret = i < respostas.size() ? Filho(respostas[i], "infEvento") : nullptr;
    if (i < eventos.size()) {
      if (const TBalcXmlNode* inf = Filho(eventos[i], "infEvento")) LerInfEvento(inf, item.InfEvento);
    } else if (ret != nullptr) {
      item.InfEvento.chNFe = Texto(ret, "chNFe");
      item.InfEvento.tpEvento = TipoEvento(ret);
      item.InfEvento.nSeqEvento = Inteiro(ret, "nSeqEvento");
      item.InfEvento.tpAmb = Ambiente(ret);
    }
    if (ret != nullptr) LerRetEvento(ret, item.RetInfEvento);
  }
}

void CarregarInutilizacaoXML(TinutNFe& inut, std::string_view xml) {
  TBalcXmlDocument doc;
  Carregar(doc, xml);
  const TBalcXmlNode* pedido = Primeiro(doc.Root(), "inutNFe");
  const TBalcXmlNode* resposta = Primeiro(doc.Root(), "retInutNFe");
  if (pedido == nullptr && resposta == nullptr)
    throw platform::EBalcException("Nenhuma inutilização no XML");
  auto& r = inut.RetInutNFe;
  // The request is read first and the answer second, so the answer's values overwrite the
  // request's. Filho gives null for the side that is absent, and that pass is skipped.
  for (const TBalcXmlNode* raiz : {pedido, resposta}) {
    const TBalcXmlNode* inf = Filho(raiz, "infInut");
    if (inf == nullptr) continue;
    // The Id is taken from the request alone; the answer's own Id never replaces it.
    if (const auto* id = inf->Attributes().Find("Id"); id != nullptr && raiz == pedido)
      inut.ID = id->Content();
    r.tpAmb = Ambiente(inf);
    // Empty fields are passed over, so an answer that leaves out the series keeps the one from the
    // request, where a plain Inteiro would reset it to 0.
    if (!Texto(inf, "cUF").empty()) r.cUF = Inteiro(inf, "cUF");
    if (!Texto(inf, "ano").empty()) r.ano = Inteiro(inf, "ano");
    if (!CNPJouCPF(inf).empty()) r.CNPJ = CNPJouCPF(inf);
    if (!Texto(inf, "mod").empty()) r.Modelo = Inteiro(inf, "mod");
    if (!Texto(inf, "serie").empty()) r.Serie = Inteiro(inf, "serie");
    if (!Texto(inf, "nNFIni").empty()) r.nNFIni = Inteiro(inf, "nNFIni");
    if (!Texto(inf, "nNFFin").empty()) r.nNFFin = Inteiro(inf, "nNFFin");
    if (!Texto(inf, "xJust").empty()) r.xJust = Texto(inf, "xJust");
    if (raiz == resposta) {
      r.verAplic = Texto(inf, "verAplic");
      r.cStat = Inteiro(inf, "cStat");
      r.xMotivo = Texto(inf, "xMotivo");
      r.dhRecbto = DataHora(inf, "dhRecbto");
      r.nProt = Texto(inf, "nProt");
    }
  }
}

}  // namespace fiscal
