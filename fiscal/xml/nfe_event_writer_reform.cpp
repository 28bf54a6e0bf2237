// detEvento of the tax-reform events: the author fields, the item groups
// with their values and stock-control groups, and the single-value events.
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/xml/nfe_event_batch.h"
#include "fiscal/xml/nfe_event_writer_util.h"

namespace fiscal {

namespace {

using E = TBalcTipoEvento;
using T = TBalcTipoCampo;
using eventos::Append;

// The codes of one item group: vIBS, vCBS, quantity and unit.
struct TCodigosGrupo {
  // The call sites fill this struct by position, so the order of the fields must not change:
  // {"P25", "P26", "P28", "P29"} gives vIBS the code P25 and unidade the code P29.
  const char* vIBS;
  const char* vCBS;
  const char* quantidade;
  const char* unidade;
};

}  // namespace

// Reached from the default branch of GerarDetEvento, after descEvento has been written. Most cases
// follow one pattern: author fields, one group per list entry, then an alert if the list is longer
// than 990. The call order sets the element order.
void TEventoNFe::GerarReforma(TBalcXmlNode* det, const TInfEvento& evento) {
  const TDetEvento& d = evento.detEvento;
  const std::string tp_autor = TipoAutorToStr(d.tpAutor);

  // One item group: <tag nItem=".."> vIBS vCBS <gControleEstoque> q u ...
  const auto item = [&](std::string_view tag, int nItem, double vIBS, double vCBS,
                        const TCodigosGrupo& c, std::string_view tag_q, double q,
                        std::string_view tag_u, const std::string& u, int max_q = 15) {
    // The group is attached to det at once, so the tree owns it and the pointers handed back stay
    // usable for more fields.
    TBalcXmlNode* g = det->AppendChild(CreateElement(tag));
    g->SetAttribute("nItem", std::to_string(nItem));
    Append(g, AddNode(T::tcDe2, c.vIBS, "vIBS", 1, 15, 1, vIBS));
    Append(g, AddNode(T::tcDe2, c.vCBS, "vCBS", 1, 15, 1, vCBS));
    TBalcXmlNode* estoque = g->AppendChild(CreateElement("gControleEstoque"));
    // Quantities have four decimals and the values above two. The size limit is a parameter
    // because one event allows only 14 characters.
    Append(estoque, AddNode(T::tcDe4, c.quantidade, tag_q, 1, max_q, 1, q));
    Append(estoque, AddNode(T::tcStr, c.unidade, tag_u, 1, 6, 1, u));
    // Hands back both nodes because some events add fields to the item group and others to the
    // stock group.
    return std::pair{g, estoque};
  };

  switch (evento.tpEvento) {
    case E::tePagIntegLibCredPresAdq:
      GerarAutor(det, d, "HP/P", tp_autor);
      // A constant: this event says "1" whatever detEvento holds.
      Append(det, AddNode(T::tcStr, "P23", "indQuitacao", 1, 1, 1, std::string("1")));
      break;
    case E::teImporALCZFM: {
      GerarAutor(det, d, "P", tp_autor);
      // A list of its own, apart from d.gConsumo, although both events write the tag gConsumo.
      // Filling the wrong one leaves this event without items.
      const auto& lista = d.gConsumoZFM();
      for (int i = 0; i < lista.Count(); ++i) {
        const auto& x = lista.Items(i);
        item("gConsumo", x.nItem, x.vIBS, x.vCBS, {"P25", "P26", "P28", "P29"}, "qtde",
             x.gControleEstoque().qtde, "unidade", x.gControleEstoque().unidade);
      }
      AlertaOcorrencias(lista.Count(), 990, "P24", "gConsumo");
      break;
    }
    case E::tePerecPerdaRouboFurtoTranspContratFornec: {
      GerarAutor(det, d, "P", tp_autor);
      const auto& lista = d.gPerecimentoForn();
      for (int i = 0; i < lista.Count(); ++i) {
        const auto& x = lista.Items(i);
        const auto& e = x.gControleEstoque();
        // Only the stock node is used afterwards. This event has a second vIBS and vCBS pair
        // inside gControleEstoque, read from e, while the pair passed to item comes from x and
        // sits in the group itself.
        auto [g, estoque] = item("gPerecimento", x.nItem, x.vIBS, x.vCBS,
                                 {"P25", "P26", "P28", "P29"}, "qPerecimento", e.qPerecimento,
                                 "uPerecimento", e.uPerecimento);
        Append(estoque, AddNode(T::tcDe2, "P31", "vIBS", 1, 15, 1, e.vIBS));
        Append(estoque, AddNode(T::tcDe2, "P32", "vCBS", 1, 15, 1, e.vCBS));
      }
      AlertaOcorrencias(lista.Count(), 990, "P24", "gPerecimento");
      break;
    }
    case E::teFornecNaoRealizPagAntec: {
      GerarAutor(det, d, "P", tp_autor);
      const auto& lista = d.gItemNaoFornecido();
      for (int i = 0; i < lista.Count(); ++i) {
        const auto& x = lista.Items(i);
        // The values take P24 and P25 here, one lower than in the other "P" events, and the last
        // argument lowers the quantity limit to 14.
        item("gItemNaoFornecido", x.nItem, x.vIBS, x.vCBS, {"P24", "P25", "P28", "P29"},
             "qNaoFornecida", x.gControleEstoque().qNaoFornecida, "uNaoFornecida",
             x.gControleEstoque().uNaoFornecida, 14);
      }
      AlertaOcorrencias(lista.Count(), 990, "P23", "gItemNaoFornecido");
      break;
    }
    case E::teSolicApropCredPres: {
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gCredPres.Count(); ++i) {
        const auto& x = d.gCredPres.Items(i);
        // Built by hand because this group has a base value and credit groups instead of the vIBS,
        // vCBS and stock fields that item always writes.
        TBalcXmlNode* g = det->AppendChild(CreateElement("gCredPres"));
        g->SetAttribute("nItem", std::to_string(x.nItem));
        Append(g, AddNode(T::tcDe2, "HP22", "vBC", 1, 15, 1, x.vBC));
        const auto credito = [&](std::string_view tag, const TgIBSgCBS& v) {
          // With cpNenhum the whole credit group is skipped, so an entry may have gIBS, gCBS,
          // both, or just vBC.
          if (v.cCredPres == TcCredPres::cpNenhum) return;
          TBalcXmlNode* c = g->AppendChild(CreateElement(tag));
          Append(c, AddNode(T::tcStr, "HP27", "cCredPres", 2, 2, 1, cCredPresToStr(v.cCredPres),
                            "Código de Classificação do Crédito Presumido"));
          Append(c, AddNode(T::tcDe2, "HP28", "pCredPres", 1, 7, 1, v.pCredPres));
          Append(c, AddNode(T::tcDe2, "HP29", "vCredPres", 1, 15, 1, v.vCredPres));
        };
        credito("gIBS", x.gIBS);
        credito("gCBS", x.gCBS);
      }
      AlertaOcorrencias(d.gCredPres.Count(), 990, "HP21", "gCredPres");
      break;
    }
    case E::teDestItemConsPessoal:
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gConsumo.Count(); ++i) {
        const auto& x = d.gConsumo.Items(i);
        // Takes the item group, the first of the pair, so that DFeReferenciado becomes a sibling
        // of gControleEstoque and follows it instead of landing inside.
        TBalcXmlNode* g = item("gConsumo", x.nItem, x.vIBS, x.vCBS,
                               {"HP25", "HP26", "HP28", "HP29"}, "qConsumo",
                               x.gControleEstoque.qConsumo, "uConsumo",
                               x.gControleEstoque.uConsumo)
                              .first;
        TBalcXmlNode* ref = g->AppendChild(CreateElement("DFeReferenciado"));
        Append(ref, AddNode(T::tcStr, "HP31", "chaveAcesso", 1, 44, 1,
                            x.DFeReferenciado.chaveAcesso));
        // The item number within the referenced document; the nItem attribute of gConsumo holds
        // the entry's own number.
        Append(ref, AddNode(T::tcInt, "HP32", "nItem", 1, 3, 1, x.DFeReferenciado.nItem));
      }
      AlertaOcorrencias(d.gConsumo.Count(), 990, "HP24", "gConsumo");
      break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gPerecimento.Count(); ++i) {
        const auto& x = d.gPerecimento.Items(i);
        // Uses the buyer's list d.gPerecimento. The supplier's event above has the same tag but
        // reads d.gPerecimentoForn() and adds values to the stock group.
        item("gPerecimento", x.nItem, x.vIBS, x.vCBS, {"HP25", "HP26", "HP28", "HP29"},
             "qPerecimento", x.gControleEstoque.qPerecimento, "uPerecimento",
             x.gControleEstoque.uPerecimento);
      }
      AlertaOcorrencias(d.gPerecimento.Count(), 990, "HP24", "gPerecimento");
      break;
    case E::teAceiteDebitoApuracaoNotaCredito:
      GerarAutor(det, d, "HP/P", tp_autor);
      // Written as a number: iaAceite gives 1 and any other value gives 0, so an unset answer is
      // not told apart from a refusal.
      Append(det, AddNode(T::tcInt, "P23", "indAceitacao", 1, 2, 1,
                          d.indAceitacao == TIndAceitacao::iaAceite ? 1 : 0));
      break;
    case E::teImobilizacaoItem:
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gImobilizacao.Count(); ++i) {
        const auto& x = d.gImobilizacao.Items(i);
        // Keeps the default limit of 15 characters for the quantity, as the fuel event below does.
        item("gImobilizacao", x.nItem, x.vIBS, x.vCBS, {"HP25", "HP26", "HP28", "HP29"},
             "qImobilizado", x.gControleEstoque.qImobilizado, "uImobilizado",
             x.gControleEstoque.uImobilizado);
      }
      AlertaOcorrencias(d.gImobilizacao.Count(), 990, "HP24", "gImobilizacao");
      break;
    case E::teSolicApropCredCombustivel:
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gConsumoComb.Count(); ++i) {
        const auto& x = d.gConsumoComb.Items(i);
        item("gConsumoComb", x.nItem, x.vIBS, x.vCBS, {"HP25", "HP26", "HP28", "HP29"}, "qComb",
             x.gControleEstoque.qComb, "uComb", x.gControleEstoque.uComb);
      }
      AlertaOcorrencias(d.gConsumoComb.Count(), 990, "HP24", "gConsumoComb");
      break;
    case E::teSolicApropCredBensServicos:
      GerarAutor(det, d, "HP/P", tp_autor);
      for (int i = 0; i < d.gCredito.Count(); ++i) {
        const auto& x = d.gCredito.Items(i);
        // This group has two credit values and no gControleEstoque, which item would add, so it is
        // put together here.
        TBalcXmlNode* g = det->AppendChild(CreateElement("gCredito"));
        g->SetAttribute("nItem", std::to_string(x.nItem));
        Append(g, AddNode(T::tcDe2, "HP25", "vCredIBS", 1, 15, 1, x.vCredIBS));
        Append(g, AddNode(T::tcDe2, "HP26", "vCredCBS", 1, 15, 1, x.vCredCBS));
      }
      AlertaOcorrencias(d.gCredito.Count(), 990, "HP24", "gCredito");
      break;
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
      GerarAutor(det, d, "P", tp_autor);
      // The two succession events share this layout and differ only in type and description. The
      // answer goes out as text from IndAceitacaoToStr, not as the number used for
      // teAceiteDebitoApuracaoNotaCredito.
      Append(det, AddNode(T::tcStr, "P23", "indAceitacao", 1, 1, 1,
                          IndAceitacaoToStr(d.indAceitacao)));
      break;
    case E::teAtualizacaoDataPrevisaoEntrega:
      GerarAutor(det, d, "P", tp_autor);
      // A plain day of 10 characters such as 2025-03-31, so no state or offset is involved.
      Append(det, AddNode(T::tcDat, "P23", "dPrevEntrega", 10, 10, 1,
                          TXmlDateTime{d.dPrevEntrega}));
      break;
    // An unknown type adds nothing and raises no alert, which leaves detEvento with descEvento
    // only.
    default: break;
  }
}

}  // namespace fiscal
