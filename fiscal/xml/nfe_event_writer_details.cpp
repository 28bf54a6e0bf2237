// detEvento of every event type: descEvento, then the fields of the type.
#include <cstdio>

#include "fiscal/model/codes/access_key.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "fiscal/xml/nfe_event_writer_util.h"
#include "platform/tax_number_validator.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace eventos {

// Gives 19 characters without an offset, such as 2024-05-10T08:30:00, which fit the buffer with
// room to spare. DataHoraUTC adds the offset.
std::string DataHora(platform::TDateTime valor) {
  const platform::DateTimeParts p = platform::DecodeDateTime(valor);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

}  // namespace eventos

namespace {

using E = TBalcTipoEvento;
using T = TBalcTipoCampo;
using eventos::Append;

// Types whose texts keep their accents.
bool MantemAcentos(E tipo) {
  // A type left out of this list does not touch the accent option, so a new type whose texts need
  // accents has to be added here.
  switch (tipo) {
    case E::teAtorInteressadoNFe:
    case E::teCancConcFinanceira:
    case E::tePagIntegLibCredPresAdq:
    case E::teImporALCZFM:
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
    case E::teFornecNaoRealizPagAntec:
    case E::teSolicApropCredPres:
    case E::teDestItemConsPessoal:
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teImobilizacaoItem:
    case E::teSolicApropCredCombustivel:
    case E::teSolicApropCredBensServicos:
    case E::teAtualizacaoDataPrevisaoEntrega: return true;
    default: return false;
  }
}

// Code of descEvento, or empty for types without detEvento.
std::string_view CodigoDescEvento(E tipo) {
  // This list decides whether a type gets a detEvento at all: GerarDetEvento stops on an empty
  // code, so a case added only to the later switches would never be reached.
  switch (tipo) {
    case E::teCCe:
    case E::teCancelamento:
    case E::teCancSubst:
    case E::teManifDestConfirmacao:
    case E::teManifDestCiencia:
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada:
    case E::teEPECNFe:
    case E::tePedProrrog1:
    case E::tePedProrrog2:
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
    case E::teComprEntregaNFe:
    case E::teCancComprEntregaNFe:
    case E::teAtorInteressadoNFe:
    case E::teInsucessoEntregaNFe:
    case E::teCancInsucessoEntregaNFe:
    case E::teCancGenerico: return "HP19";
    case E::teConcFinanceira:
    case E::teCancConcFinanceira:
    case E::tePagIntegLibCredPresAdq:
    case E::teImporALCZFM:
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
    case E::teFornecNaoRealizPagAntec:
    case E::teSolicApropCredPres:
    case E::teDestItemConsPessoal:
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teImobilizacaoItem:
    case E::teSolicApropCredCombustivel:
    case E::teSolicApropCredBensServicos:
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
    case E::teAtualizacaoDataPrevisaoEntrega: return "P19";
    default: return {};
  }
}

// Fixed wording, not event data. Its accents survive because teAtorInteressadoNFe is listed in
// MantemAcentos.
constexpr std::string_view kCondUsoAtor =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo "
    "CNPJ/CPF deste evento a autorizar os transportadores subcontratados ou redespachados a terem "
    "acesso ao download da NF-e";

}  // namespace

// Writes the three author fields that open many event types. The type of author comes in as text
// because some events fix it at "1" and others take it from detEvento.
void TEventoNFe::GerarAutor(TBalcXmlNode* det, const TDetEvento& d, std::string_view codigos,
                            std::string_view tpAutor) {
  // "HP", "P" or "HP/P": the codes of cOrgaoAutor, tpAutor and verAplic.
  const std::string c1 = codigos == "P" ? "P20" : "HP20";
  // The mixed form "HP/P" yields HP20, HP21 and then P22, while "HP" and "P" keep one prefix for
  // all three.
  const std::string c2 = codigos == "P" ? "P21" : "HP21";
  const std::string c3 = codigos == "HP" ? "HP22" : "P22";
  Append(det, AddNode(T::tcInt, c1, "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
  // The explicit std::string makes the value the text alternative that the AddNode override looks
  // for.
  Append(det, AddNode(T::tcStr, c2, "tpAutor", 1, 1, 1, std::string(tpAutor)));
  Append(det, AddNode(T::tcStr, c3, "verAplic", 1, 20, 1, d.verAplic));
}

// Writes descEvento, which all listed types share, then the fields of the type in the order of the
// calls below. That order is the order of the elements in the XML, so moving a call changes the
// layout. Alerts raised on the way do not stop the build.
TEventoNFe::TNode TEventoNFe::GerarDetEvento(const TInfEvento& evento) {
  const E tipo = evento.tpEvento;
  // Set ahead of the first AddNode so that descEvento is covered too.
  if (MantemAcentos(tipo)) Opcoes().RetirarAcentos = false;
  const std::string_view codigo = CodigoDescEvento(tipo);
  // Returns before any node exists, so infEvento has no detEvento to attach.
  if (codigo.empty()) return nullptr;

  const TDetEvento& d = evento.detEvento;
  TNode det_node = CreateElement("detEvento");
  det_node->SetAttribute("versao", Versao);
  // Borrowed pointer for the helpers; det_node keeps ownership until it is returned.
  TBalcXmlNode* det = det_node.get();
  Append(det, AddNode(T::tcStr, codigo, "descEvento", 4, 60, 1, evento.DescEvento()));
  const std::string autor_modelo = TipoAutorToStr(d.tpAutor);

  switch (tipo) {
    case E::teCCe:
      Append(det, AddNode(T::tcStr, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao));
      Append(det, AddNode(T::tcStr, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso()));
      break;
    case E::teCancelamento:
      Append(det, AddNode(T::tcStr, "HP20", "nProt", 15, 15, 1, d.nProt));
      Append(det, AddNode(T::tcStr, "HP21", "xJust", 15, 255, 1, d.xJust));
      break;
    case E::teCancSubst:
      // The author type is fixed at "1" here, so d.tpAutor has no effect on this event.
      GerarAutor(det, d, "HP", "1");
      Append(det, AddNode(T::tcStr, "HP23", "nProt", 15, 15, 1, d.nProt));
      Append(det, AddNode(T::tcStr, "HP24", "xJust", 15, 255, 1, d.xJust));
      Append(det, AddNode(T::tcStr, "HP25", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe"));
      // Tests the key of the substitute document, which is separate from evento.chNFe; that one is
      // tested in GerarInfEvento.
      if (!ValidarChave(d.chNFeRef)) {
        wAlerta("HP31", "chNFeRef", "", "Chave de NF-e Refenciada inválida");
      }
      break;
    case E::teManifDestConfirmacao:
    // These two carry nothing beyond descEvento.
    case E::teManifDestCiencia: break;
    case E::teManifDestDesconhecimento:
      // Minimum occurrence 0 makes the reason optional here, while the next case asks for it with
      // 1.
      Append(det, AddNode(T::tcStr, "HP20", "xJust", 15, 255, 0, d.xJust));
      break;
    case E::teManifDestOperNaoRealizada:
      Append(det, AddNode(T::tcStr, "HP20", "xJust", 15, 255, 1, d.xJust));
      break;
    case E::teEPECNFe: GerarEPEC(det, evento); break;
    case E::tePedProrrog1:
    case E::tePedProrrog2:
      Append(det, AddNode(T::tcStr, "HP20", "nProt", 15, 15, 1, d.nProt));
      for (int i = 0; i < d.itemPedido.Count(); ++i) {
        const TitemPedidoCollectionItem& item = d.itemPedido.Items(i);
        TBalcXmlNode* node = det->AppendChild(CreateElement("itemPedido"));
        // The item number is an attribute, so it does not pass through the AddNode checks.
        node->SetAttribute("numItem", std::to_string(item.numItem));
        Append(node, AddNode(T::tcDe2, "HP22", "qtdeItem", 1, 15, 1, item.qtdeItem.to_double()));
      }
      // Counted after the loop: item 991 and later are written and also reported.
      AlertaOcorrencias(d.itemPedido.Count(), 990, "HP21", "itemPedido");
      break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
      // Has the 54 characters of an id as IdDoEvento builds it, so it takes the whole id with its
      // prefix, not just a key or a protocol.
      Append(det, AddNode(T::tcStr, "HP20", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado));
      Append(det, AddNode(T::tcStr, "HP21", "nProt", 15, 15, 1, d.nProt));
      break;
    case E::teComprEntregaNFe:
    case E::teCancComprEntregaNFe:
    case E::teInsucessoEntregaNFe:
    case E::teCancInsucessoEntregaNFe: GerarDetalhesEntrega(det, evento); break;
    case E::teAtorInteressadoNFe: {
      GerarAutor(det, d, "HP", autor_modelo);
      for (int i = 0; i < d.autXML.Count(); ++i) {
        TBalcXmlNode* aut = det->AppendChild(CreateElement("autXML"));
        // Picks the CNPJ or the CPF code and tag from the one number held in the entry.
        Append(aut, AddNodeCNPJCPF("HP24", "HP25", d.autXML.Items(i).CNPJCPF));
      }
      // The loop writes all entries, but more than one raises an alert.
      AlertaOcorrencias(d.autXML.Count(), 1, "HP23", "autXML");
      Append(det, AddNode(T::tcStr, "HP27", "tpAutorizacao", 1, 1, 0,
                          AutorizacaoToStr(d.tpAutorizacao)));
      // The condition text only goes with a permission; for other values tpAutorizacao stands
      // alone.
      if (d.tpAutorizacao == TAutorizacao::taPermite) {
        Append(det, AddNode(T::tcStr, "HP28", "xCondUso", 1, 255, 1, std::string(kCondUsoAtor)));
      }
      break;
    }
    case E::teConcFinanceira:
    case E::teCancConcFinanceira: GerarConcFinanceira(det, evento); break;
    case E::teCancGenerico:
      // Written field by field because this event has no tpAutor, which GerarAutor would add.
      Append(det, AddNode(T::tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Append(det, AddNode(T::tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
      Append(det, AddNode(T::tcStr, "HP22", "tpEventoAut", 6, 6, 1, d.tpEventoAut));
      Append(det, AddNode(T::tcStr, "HP23", "nProtEvento", 15, 255, 1, d.nProtEvento));
      break;
    // Takes the listed types that have no case above. A type added only to CodigoDescEvento lands
    // here and ends up with descEvento alone, since GerarReforma ignores what it does not know.
    default: GerarReforma(det, evento); break;
  }
  return det_node;
}

// Two layouts, chosen by the model in the access key. Model 55 always gets a dest group with the
// totals inside it; other models get dest only when it is filled in, with the totals directly
// under detEvento and no vST.
void TEventoNFe::GerarEPEC(TBalcXmlNode* det, const TInfEvento& evento) {
  const TDetEvento& d = evento.detEvento;
  GerarAutor(det, d, "HP", "1");
  // The offset is that of the authoring body's state, so cOrgaoAutor must be set for the time to
  // be right.
  Append(det, AddNode(T::tcStr, "HP23", "dhEmi", 1, 50, 1, DataHoraUTC(d.dhEmi, d.cOrgaoAutor)));
  Append(det, AddNode(T::tcStr, "HP24", "tpNF", 1, 1, 1, TpNFToStr(d.tpNF)));
  Append(det, AddNode(T::tcStr, "HP25", "IE", 2, 14, 1, d.IE));

  const auto identificacao = [&](TBalcXmlNode* dest) {
    // A foreign id wins over CNPJCPF, and UF "EX" forces the foreign tag even when the id is
    // empty.
    if (!d.dest.idEstrangeiro.empty() || d.dest.UF == "EX") {
      Append(dest, AddNode(T::tcStr, "HP30", "idEstrangeiro", 5, 20, 1, d.dest.idEstrangeiro));
      return;
    }
    const std::string numero = platform::SomenteNumeros(d.dest.CNPJCPF);
    // Same length rule as for the event author: 14 digits make a CNPJ, everything else is treated
    // as a CPF.
    if (numero.size() == 14) {
      Append(dest, AddNode(T::tcStr, "HP28", "CNPJ", 14, 14, 1, numero));
      if (!platform::ErroCNPJ(numero).empty()) wAlerta("HP28", "CNPJ", "CNPJ", "Conteúdo inválido");
    } else {
      Append(dest, AddNode(T::tcStr, "HP29", "CPF", 11, 11, 1, numero));
      if (!platform::ErroCPF(numero).empty()) wAlerta("HP29", "CPF", "CPF", "Conteúdo inválido");
    }
  };
  // The target node is a parameter because the same totals go into dest for one layout and into
  // detEvento for the other.
  const auto valores = [&](TBalcXmlNode* onde, bool com_st) {
    Append(onde, AddNode(T::tcDe2, "HP32", "vNF", 1, 15, 1, d.vNF.to_double(),
                         "Valor Total do DF-e"));
    Append(onde, AddNode(T::tcDe2, "HP33", "vICMS", 1, 15, 1, d.vICMS.to_double(),
                         "Valor do ICMS"));
    if (com_st) {
      Append(onde, AddNode(T::tcDe2, "HP34", "vST", 1, 15, 1, d.vST.to_double(),
                           "Valor TOTAL Icms substituição Tributária"));
    }
  };

  // Here dest is written unconditionally, so missing recipient data shows up as fields to be
  // checked rather than as an absent group.
  if (ExtrairModeloChaveAcesso(evento.chNFe) == "55") {
    TBalcXmlNode* dest = det->AppendChild(CreateElement("dest"));
    Append(dest, AddNode(T::tcStr, "HP27", "UF", 2, 2, 1, d.dest.UF));
    identificacao(dest);
    Append(dest, AddNode(T::tcStr, "HP31", "IE", 2, 14, 0, d.dest.IE));
    valores(dest, true);
    return;
  }
  // Needs the state and some identification together. With only one of them the group is left out
  // and no alert is raised here.
  if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty())) {
    TBalcXmlNode* dest = det->AppendChild(CreateElement("dest"));
    Append(dest, AddNode(T::tcStr, "HP27", "UF", 2, 2, 1, d.dest.UF));
    identificacao(dest);
  }
  valores(det, false);
}

// Handles the proof of delivery, the failed delivery and the cancellation of each. The proof
// events open with GerarAutor; the failed-delivery ones have no tpAutor and write their two author
// fields directly.
void TEventoNFe::GerarDetalhesEntrega(TBalcXmlNode* det, const TInfEvento& evento) {
  const TDetEvento& d = evento.detEvento;
  switch (evento.tpEvento) {
    case E::teComprEntregaNFe:
      GerarAutor(det, d, "HP", "1");
      // Exactly 25 characters, the length of a time with its offset. A zero date gives empty text,
      // which cannot meet that length.
      Append(det, AddNode(T::tcStr, "HP23", "dhEntrega", 25, 25, 1,
                          DataHoraUTC(d.dhEntrega, d.cOrgaoAutor)));
      Append(det, AddNode(T::tcStr, "HP24", "nDoc", 2, 20, 1, d.nDoc));
      Append(det, AddNode(T::tcStr, "HP25", "xNome", 2, 60, 1, d.xNome));
      // Six decimals and a sign explain the sizes: -23.550520 takes 10 characters, while a
      // longitude such as -100.123456 takes 11. Both coordinates are optional.
      Append(det, AddNode(T::tcDe6, "HP26", "latGPS", 1, 10, 0, d.latGPS));
      Append(det, AddNode(T::tcDe6, "HP27", "longGPS", 1, 11, 0, d.longGPS));
      Append(det, AddNode(T::tcStr, "HP28", "hashComprovante", 28, 28, 1, d.hashComprovante));
      Append(det, AddNode(T::tcStr, "HP29", "dhHashComprovante", 25, 25, 1,
                          DataHoraUTC(d.dhHashComprovante, d.cOrgaoAutor)));
      break;
    case E::teCancComprEntregaNFe:
      GerarAutor(det, d, "HP", "1");
      Append(det, AddNode(T::tcStr, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
      break;
    case E::teInsucessoEntregaNFe:
      Append(det, AddNode(T::tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Append(det, AddNode(T::tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
      // Uses the state in d.UF for the offset, unlike the proof of delivery, which derives it from
      // cOrgaoAutor. Callers must fill UF for this event.
      Append(det, AddNode(T::tcStr, "P30", "dhTentativaEntrega", 1, 50, 1,
                          DataHoraUTC(d.dhTentativaEntrega, d.UF)));
      Append(det, AddNode(T::tcInt, "P31", "nTentativa", 3, 3, 0, d.nTentativa));
      Append(det, AddNode(T::tcStr, "P32", "tpMotivo", 1, 1, 1, tpMotivoToStr(d.tpMotivo)));
      // The free text belongs to the "other" reason only; a text set with another reason is not
      // written.
      if (d.tpMotivo == TtpMotivo::tmOutro) {
        Append(det, AddNode(T::tcStr, "P33", "xJustMotivo", 25, 250, 0, d.xJustMotivo));
      }
      Append(det, AddNode(T::tcDe6, "P34", "latGPS", 1, 10, 0, d.latGPS));
      Append(det, AddNode(T::tcDe6, "P35", "longGPS", 1, 11, 0, d.longGPS));
      Append(det, AddNode(T::tcStr, "P36", "hashTentativaEntrega", 20, 20, 1,
                          d.hashTentativaEntrega));
      // Optional, so a zero date, which DataHoraUTC turns into empty text, is acceptable here.
      Append(det, AddNode(T::tcStr, "P37", "dhHashTentativaEntrega", 25, 25, 0,
                          DataHoraUTC(d.dhHashTentativaEntrega, d.UF)));
      break;
    // Holds only because GerarDetEvento sends just four types here; a fifth one would be written
    // as this cancellation.
    default:  // teCancInsucessoEntregaNFe
      Append(det, AddNode(T::tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Append(det, AddNode(T::tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
      Append(det, AddNode(T::tcStr, "HP23", "nProtEvento", 15, 15, 1, d.nProtEvento));
      break;
  }
}

// Covers the payment event and its cancellation. Neither writes cOrgaoAutor or tpAutor, so
// GerarAutor is not used.
void TEventoNFe::GerarConcFinanceira(TBalcXmlNode* det, const TInfEvento& evento) {
  const TDetEvento& d = evento.detEvento;
  if (evento.tpEvento == E::teCancConcFinanceira) {
    Append(det, AddNode(T::tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic));
    Append(det, AddNode(T::tcStr, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento));
    // The cancellation needs just the protocol of the event it cancels, and any entries in detPag
    // are ignored.
    return;
  }
  Append(det, AddNode(T::tcStr, "P20", "verAplic", 1, 20, 1, d.verAplic));
  for (int i = 0; i < d.detPag.Count(); ++i) {
    const TdetPagCollectionItem& pag = d.detPag.Items(i);
    TBalcXmlNode* node = det->AppendChild(CreateElement("detPag"));
    Append(node, AddNode(T::tcStr, "P22", "indPag", 1, 1, 0, IndPagToStr(pag.indPag)));
    Append(node, AddNode(T::tcStr, "P23", "tPag", 2, 2, 1, FormaPagamentoToStr(pag.tPag)));
    Append(node, AddNode(T::tcStr, "P24", "xPag", 2, 60, 0, pag.xPag));
    Append(node, AddNode(T::tcDe2, "P25", "vPag", 1, 15, 1, pag.vPag.to_double()));
    // The wrapper marks the value as a date for the writer; the field takes the 10 characters of a
    // day, without time or offset.
    Append(node, AddNode(T::tcDat, "P26", "dPag", 10, 10, 1, TXmlDateTime{pag.dPag}));
    // Either field opens the group, and then both are required, so a half-filled pair is put to
    // the writer's checks instead of being dropped. CNPJIF, tBand and cAut are written only inside
    // this group.
    if (!pag.CNPJPag.empty() || !pag.UFPag.empty()) {
      Append(node, AddNode(T::tcStr, "P28", "CNPJPag", 14, 14, 1, pag.CNPJPag));
      Append(node, AddNode(T::tcStr, "P29", "UFPag", 2, 2, 1, pag.UFPag));
      Append(node, AddNode(T::tcStr, "P30", "CNPJIF", 14, 14, 0, pag.CNPJIF));
      Append(node, AddNode(T::tcStr, "P31", "tBand", 2, 2, 0, BandeiraCartaoToStr(pag.tBand)));
      Append(node, AddNode(T::tcStr, "P32", "cAut", 1, 128, 0, pag.cAut));
    }
    // Same either-or rule for the receiver, independent of the payer group above.
    if (!pag.CNPJReceb.empty() || !pag.UFReceb.empty()) {
      Append(node, AddNode(T::tcStr, "P28", "CNPJReceb", 14, 14, 1, pag.CNPJReceb));
      Append(node, AddNode(T::tcStr, "P29", "UFReceb", 2, 2, 1, pag.UFReceb));
    }
  }
  AlertaOcorrencias(d.detPag.Count(), 100, "P21", "detPag");
}

}  // namespace fiscal
