// The event batch read from its JSON text: envEvento with idLote and the
// array evento, each element with versao and infEvento, whose detEvento
// carries the keys of its type under the XML element names.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "fiscal/formats/event_readers.h"
#include "fiscal/formats/ini/nfe_ini_values.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using E = TBalcTipoEvento;
using nlohmann::json;

// Fills a TEventoNFe from a JSON text, or from a file that holds one. LerEventoFromJSON gets the
// text through TextoJson, checks the outer structure, and for each element sets the common fields
// before LerDetalhe reads the rest according to the event type. The small readers at the top turn
// a missing or unusable field into a default, so most gaps pass silently; structural errors and an
// unknown author type raise EBalcDFeException. This shared empty object stands in for absent
// groups and must outlive the references Objeto hands out.
const json kVazio = json::object();

// Returns a reference, not a copy: either the child inside o or kVazio. Callers can therefore read
// through nested groups without testing each one, since every lookup in the empty object falls
// back to its default. The source JSON must stay alive while the result is used.
const json& Objeto(const json& o, const char* chave) {
  const auto it = o.find(chave);
  return it != o.end() && it->is_object() ? *it : kVazio;
}

// Null counts as missing. A value that is not a string is returned as its JSON text, so 55 becomes
// "55" and true becomes "true". A code with leading zeros has to be given as a string, because
// JSON numbers cannot carry them, and the number 1.00 comes out as "1.0".
std::string Texto(const json& o, const char* chave, std::string_view padrao = {}) {
  const auto it = o.find(chave);
  if (it == o.end() || it->is_null()) return std::string(padrao);
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// Accepts a JSON number or a string holding one. Missing, empty, malformed and out-of-range texts
// all end in padrao, because stoll reports them by exceptions that are caught here.
long long Inteiro(const json& o, const char* chave, long long padrao = 0) {
  const auto it = o.find(chave);
  // A fractional number is cut, not rounded: 3.9 gives 3.
  if (it != o.end() && it->is_number()) return it->get<long long>();
  const std::string t = platform::Aparar(Texto(o, chave));
  try {
    std::size_t usados = 0;
    const long long v = std::stoll(t, &usados);
    // stoll stops at the first character it cannot use, so the count shows whether the whole text
    // was a number. For "12x" it is 2 against a size of 3, and padrao is returned.
    return usados == t.size() ? v : padrao;
  } catch (const std::exception&) {
    return padrao;
  }
}

// Reads a decimal from a number or a string, with 0 for anything that does not start as a number.
// A caller cannot tell a missing field from a real zero.
double Numero(const json& o, const char* chave) {
  const auto it = o.find(chave);
  if (it != o.end() && it->is_number()) return it->get<double>();
  std::string t = platform::Aparar(Texto(o, chave));
  for (char& c : t) {
    // Strings may use the decimal comma: "12,50" becomes "12.50" and is read as 12.5.
    if (c == ',') c = '.';
  }
  try {
    return std::stod(t);
  } catch (const std::exception&) {
    return 0;
  }
}

// Money passes through double on its way to Currency, so it accepts the same forms as Numero and
// is likewise zero when the field is missing.
platform::Currency Fixo(const json& o, const char* chave) {
  return platform::Currency::from_double(Numero(o, chave));
}

platform::TDateTime Data(const json& o, const char* chave) {
  platform::TDateTime valor = 0;
  // A text that cannot be read gives 0, whatever the attempt left in valor.
  return ini_nfe::LerDataTexto(Texto(o, chave), valor) ? valor : 0;
}

TdocTipoAutor TipoAutor(const json& o) {
  bool ok = false;
  const std::string texto = Texto(o, "tpAutor");
  const TdocTipoAutor valor = StrToTipoAutor(ok, texto);
  // An absent or empty tpAutor is let through with the value the conversion gives. Only a text
  // that is present and unknown stops the reading, for example a misspelt code.
  if (!ok && !texto.empty()) {
    throw EBalcDFeException("Valor string inválido para TdocTipoAutor: " + texto);
  }
  return valor;
}

// Reads the three author fields that many event types share. Types that carry no tpAutor read the
// other two directly, and so do not pass the check in TipoAutor.
void Autor(const json& det, TDetEvento& d) {
  d.cOrgaoAutor = static_cast<int>(Inteiro(det, "cOrgaoAutor"));
  d.tpAutor = TipoAutor(det);
  d.verAplic = Texto(det, "verAplic");
}

// Common reader for the item groups of the reform events. It fills nItem itself and leaves the
// rest to preencher, which receives the new entry, its JSON and its gControleEstoque, an empty
// object if that is absent. The callbacks are generic lambdas because each list has its own entry
// type.
template <typename Lista, typename Preencher>
void Itens(const json& det, const char* grupo, Lista& lista, Preencher preencher) {
  // Clearing comes before the check, so a missing group, or one that is not an array, leaves an
  // empty list rather than entries from an earlier reading.
  lista.Clear();
  const auto it = det.find(grupo);
  if (it == det.end() || !it->is_array()) return;
  for (const json& g : *it) {
    auto& novo = lista.New();
    novo.nItem = static_cast<int>(Inteiro(g, "nItem"));
    preencher(novo, g, Objeto(g, "gControleEstoque"));
  }
}

// Reads the detail for one event. e.tpEvento must already be set, since the switch reads only the
// keys of that type. Types without a case of their own take just versao and descEvento.
void LerDetalhe(const json& det, TInfEvento& e) {
  TDetEvento& d = e.detEvento;
  bool ok = false;
  d.versao = Texto(det, "versao");
  d.descEvento = Texto(det, "descEvento");
  switch (e.tpEvento) {
    case E::teCCe:
      d.xCorrecao = Texto(det, "xCorrecao");
      d.SetxCondUso(Texto(det, "xCondUso"));
      break;
    case E::teCancelamento:
      d.nProt = Texto(det, "nProt");
      d.xJust = Texto(det, "xJust");
      break;
    case E::teManifDestDesconhecimento:
    case E::teManifDestOperNaoRealizada: d.xJust = Texto(det, "xJust"); break;
    case E::teEPECNFe: {
      Autor(det, d);
      d.dhEmi = Data(det, "dhEmi");
      d.tpNF = StrToTpNF(ok, Texto(det, "tpNF"));
      d.IE = Texto(det, "IE");
      d.vNF = Fixo(det, "vNF");
      d.vICMS = Fixo(det, "vICMS");
      const json& dest = Objeto(det, "dest");
      d.dest.UF = Texto(dest, "UF");
      d.dest.CNPJCPF = Texto(dest, "CNPJCPF");
      d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
      d.dest.IE = Texto(dest, "IE");
      // The amounts may stand beside dest or inside it. Fixo gives zero for a missing key, so two
      // zeros mean they were not found outside: with only dest.vNF as "150,00", vNF becomes 150
      // here. One nonzero amount outside is enough to leave dest unread.
      if (d.vNF == platform::Currency() && d.vICMS == platform::Currency()) {
        d.vNF = Fixo(dest, "vNF");
        d.vICMS = Fixo(dest, "vICMS");
        d.vST = Fixo(dest, "vST");
      }
      break;
    }
    case E::tePedProrrog1:
    case E::tePedProrrog2:
      d.nProt = Texto(det, "nProt");
      d.itemPedido.Clear();
      if (const auto it = det.find("itemPedido"); it != det.end() && it->is_array()) {
        for (const json& i : *it) {
          TitemPedidoCollectionItem& item = d.itemPedido.New();
          item.numItem = static_cast<int>(Inteiro(i, "numItem"));
          item.qtdeItem = Fixo(i, "qtdeItem");
        }
      }
      break;
    case E::teCanPedProrrog1:
    case E::teCanPedProrrog2:
      d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
      d.nProt = Texto(det, "nProt");
      break;
    case E::teCancSubst:
      Autor(det, d);
      d.nProt = Texto(det, "nProt");
      d.xJust = Texto(det, "xJust");
      d.chNFeRef = Texto(det, "chNFeRef");
      break;
    case E::teComprEntregaNFe:
      Autor(det, d);
      d.dhEntrega = Data(det, "dhEntrega");
      d.nDoc = Texto(det, "nDoc");
      d.xNome = Texto(det, "xNome");
      d.latGPS = Numero(det, "latGPS");
      d.longGPS = Numero(det, "longGPS");
      d.hashComprovante = Texto(det, "hashComprovante");
      d.dhHashComprovante = Data(det, "dhHashComprovante");
      break;
    case E::teCancComprEntregaNFe:
      Autor(det, d);
      d.nProtEvento = Texto(det, "nProtEvento");
      break;
    case E::teAtorInteressadoNFe:
      Autor(det, d);
      d.tpAutorizacao = StrToAutorizacao(ok, Texto(det, "tpAutorizacao"));
      d.SetxCondUso(Texto(det, "xCondUso"));
      d.autXML.Clear();
      // The model keeps a list, but the JSON has a single object, so at most one entry is added.
      // The test for the key prevents an empty entry when autXML is absent.
      if (det.contains("autXML")) d.autXML.New().CNPJCPF = Texto(Objeto(det, "autXML"), "CNPJCPF");
      break;
    case E::teInsucessoEntregaNFe:
      d.cOrgaoAutor = static_cast<int>(Inteiro(det, "cOrgaoAutor"));
      d.verAplic = Texto(det, "verAplic");
      d.dhTentativaEntrega = Data(det, "dhTentativaEntrega");
      d.nTentativa = static_cast<int>(Inteiro(det, "nTentativa"));
      d.tpMotivo = StrTotpMotivo(ok, Texto(det, "tpMotivo"));
      d.xJustMotivo = Texto(det, "xJustMotivo");
      d.latGPS = Numero(det, "latGPS");
      d.longGPS = Numero(det, "longGPS");
      d.hashTentativaEntrega = Texto(det, "hashTentativaEntrega");
      d.dhHashTentativaEntrega = Data(det, "dhHashTentativaEntrega");
      break;
    case E::teCancInsucessoEntregaNFe:
      d.cOrgaoAutor = static_cast<int>(Inteiro(det, "cOrgaoAutor"));
      d.verAplic = Texto(det, "verAplic");
      d.nProtEvento = Texto(det, "nProtEvento");
      break;
    case E::teConcFinanceira:
      // verAplic is a required field of this event's request; without it a
      // reconciliation given as JSON could never be valid.
      d.verAplic = Texto(det, "verAplic");
      d.detPag.Clear();
      // An absent detPag, or one that is not an array, leaves the list just cleared; it raises no
      // error.
      if (const auto it = det.find("detPag"); it != det.end() && it->is_array()) {
        for (const json& p : *it) {
          TdetPagCollectionItem& pag = d.detPag.New();
          pag.indPag = StrToIndPag(ok, Texto(p, "indPag"));
          pag.tPag = StrToFormaPagamento(ok, Texto(p, "tPag"));
          pag.xPag = Texto(p, "xPag");
          pag.vPag = Fixo(p, "vPag");
          pag.dPag = Data(p, "dPag");
          pag.CNPJPag = Texto(p, "CNPJPag");
          pag.UFPag = Texto(p, "UFPag");
          pag.CNPJIF = Texto(p, "CNPJIF");
          pag.tBand = StrToBandeiraCartao(ok, Texto(p, "tBand"));
          pag.cAut = Texto(p, "cAut");
          pag.CNPJReceb = Texto(p, "CNPJReceb");
          pag.UFReceb = Texto(p, "UFReceb");
        }
      }
      break;
    case E::teCancConcFinanceira:
      d.verAplic = Texto(det, "verAplic");
      d.nProtEvento = Texto(det, "nProtEvento");
      break;
    case E::teCancGenerico:
      d.cOrgaoAutor = static_cast<int>(Inteiro(det, "cOrgaoAutor"));
      d.verAplic = Texto(det, "verAplic");
      d.nProtEvento = Texto(det, "nProtEvento");
      d.tpEventoAut = Texto(det, "tpEventoAut");
      break;
    case E::tePagIntegLibCredPresAdq: Autor(det, d); break;
    case E::teImporALCZFM:
      Autor(det, d);
      // The JSON key gConsumo is shared with teDestItemConsPessoal, but this type fills the list
      // gConsumoZFM(). In these lambdas e is the stock control object, not the event that the
      // function received.
      Itens(det, "gConsumo", d.gConsumoZFM(), [](auto& x, const json& g, const json& e) {
        x.vIBS = Numero(g, "vIBS");
        x.vCBS = Numero(g, "vCBS");
        x.gControleEstoque().qtde = Numero(e, "qtde");
        x.gControleEstoque().unidade = Texto(e, "unidade");
      });
      break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
      Autor(det, d);
      // gPerecimento also serves two event types. The supplier's form goes to gPerecimentoForn()
      // and additionally reads vIBS and vCBS inside the stock control, which the buyer's form
      // further down does not.
      Itens(det, "gPerecimento", d.gPerecimentoForn(), [](auto& x, const json& g, const json& e) {
        x.vIBS = Numero(g, "vIBS");
        x.vCBS = Numero(g, "vCBS");
        x.gControleEstoque().qPerecimento = Numero(e, "qPerecimento");
        x.gControleEstoque().uPerecimento = Texto(e, "uPerecimento");
        x.gControleEstoque().vIBS = Numero(e, "vIBS");
        x.gControleEstoque().vCBS = Numero(e, "vCBS");
      });
      break;
    case E::teFornecNaoRealizPagAntec:
      Autor(det, d);
      Itens(det, "gItemNaoFornecido", d.gItemNaoFornecido(),
            [](auto& x, const json& g, const json& e) {
              x.vIBS = Numero(g, "vIBS");
              x.vCBS = Numero(g, "vCBS");
              x.gControleEstoque().qNaoFornecida = Numero(e, "qNaoFornecida");
              x.gControleEstoque().uNaoFornecida = Texto(e, "uNaoFornecida");
            });
      break;
    case E::teSolicApropCredPres:
      Autor(det, d);
      // These items have no use for the stock control, so the third parameter stays unnamed; it is
      // still needed because Itens passes three arguments.
      Itens(det, "gCredPres", d.gCredPres, [](auto& x, const json& g, const json&) {
        x.vBC = Numero(g, "vBC");
        const auto credito = [&](const char* grupo, TgIBSgCBS& v) {
          // Leaving early keeps the values New gave to an absent group, instead of converting an
          // empty code and writing zeros over them.
          if (!g.contains(grupo)) return;
          const json& c = Objeto(g, grupo);
          v.cCredPres = StrTocCredPres(Texto(c, "cCredPres"));
          v.pCredPres = Numero(c, "pCredPres");
          v.vCredPres = Numero(c, "vCredPres");
        };
        credito("gIBS", x.gIBS);
        credito("gCBS", x.gCBS);
      });
      break;
    case E::teDestItemConsPessoal:
      Autor(det, d);
      Itens(det, "gConsumo", d.gConsumo, [](auto& x, const json& g, const json& e) {
        x.vIBS = Numero(g, "vIBS");
        x.vCBS = Numero(g, "vCBS");
        x.gControleEstoque.qConsumo = Numero(e, "qConsumo");
        x.gControleEstoque.uConsumo = Texto(e, "uConsumo");
        // A missing reference reads as the empty object, which gives nItem 0 and an empty key.
        const json& ref = Objeto(g, "DFeReferenciado");
        x.DFeReferenciado.nItem = static_cast<int>(Inteiro(ref, "nItem"));
        x.DFeReferenciado.chaveAcesso = Texto(ref, "chaveAcesso");
      });
      break;
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
      Autor(det, d);
      Itens(det, "gPerecimento", d.gPerecimento, [](auto& x, const json& g, const json& e) {
        x.vIBS = Numero(g, "vIBS");
        x.vCBS = Numero(g, "vCBS");
        x.gControleEstoque.qPerecimento = Numero(e, "qPerecimento");
        x.gControleEstoque.uPerecimento = Texto(e, "uPerecimento");
      });
      break;
    // Three event types answer a request with the same single field, so they share one case.
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
      Autor(det, d);
      d.indAceitacao = StrToIndAceitacao(Texto(det, "indAceitacao"));
      break;
    case E::teAtualizacaoDataPrevisaoEntrega:
      Autor(det, d);
      d.dPrevEntrega = Data(det, "dPrevEntrega");
      break;
    default: break;
  }
}

// Takes either the JSON itself or the path of a file with it, and tells them apart by the first
// character after trimming. Whatever fits neither, an unreadable file included, ends in the one
// exception below.
std::string TextoJson(std::string_view argumento) {
  const std::string texto = platform::Aparar(argumento);
  if (!texto.empty() && (texto.front() == '{' || texto.front() == '[')) return texto;
  // A path holds no line break or brace here, so a broken JSON text with braces is not tried as a
  // file name.
  if (!texto.empty() && texto.find_first_of("\r\n{}") == std::string::npos) {
    std::ifstream in(texto, std::ios::binary);
    if (in) {
      std::ostringstream out;
      out << in.rdbuf();
      const std::string lido = platform::Aparar(out.str());
      // The file's content must pass the same test as a direct argument; it is not taken as a
      // further path.
      if (!lido.empty() && (lido.front() == '{' || lido.front() == '[')) return lido;
    }
  }
  throw EBalcDFeException("String JSON informada não é válida");
}

}  // namespace

// Replaces the events in AEvento by those of the JSON. Failure is reported by EBalcDFeException,
// so the result is true whenever the function returns, even for an empty evento array.
bool LerEventoFromJSON(TEventoNFe& AEvento, std::string_view AJSONString) {
  const std::string texto = TextoJson(AJSONString);
  json raiz;
  try {
    raiz = json::parse(texto);
  } catch (const json::exception&) {
    throw EBalcDFeException("Objeto JSON incorreto ou inválido");
  }
  // TextoJson also lets an array through, but the root has to be an object: a text starting with [
  // parses and is then refused here.
  const auto env = raiz.is_object() ? raiz.find("envEvento") : raiz.end();
  if (!raiz.is_object() || env == raiz.end() || !env->is_object()) {
    throw EBalcDFeException("Objeto JSON incorreto. Chave \"envEvento\" não encontrada");
  }
  const auto eventos = env->find("evento");
  if (eventos == env->end() || !eventos->is_array()) {
    throw EBalcDFeException("Objeto JSON incorreto. Chave \"evento\" não encontrada");
  }

  // The checks above come first, so a text with a wrong structure leaves AEvento as it was. An
  // exception from LerDetalhe comes later and leaves the events read up to then.
  AEvento.Evento.Clear();
  AEvento.idLote = Inteiro(*env, "idLote");
  for (const json& item : *eventos) {
    // The batch has one Versao while each element brings its own, so the last element's value is
    // the one that remains.
    AEvento.Versao = Texto(item, "versao");
    const json& inf = Objeto(item, "infEvento");
    // The reference points at the entry just added and is used only within this pass, before New
    // is called again.
    TInfEvento& e = AEvento.Evento.New().InfEvento;
    bool ok = false;
    e.SetcOrgao(static_cast<int>(Inteiro(inf, "cOrgao")));
    e.CNPJ = Texto(inf, "CNPJ");
    e.chNFe = Texto(inf, "chNFe");
    e.dhEvento = Data(inf, "dhEvento");
    e.tpEvento = StrToTpEventoNFe(ok, Texto(inf, "tpEvento"));
    // A missing or unreadable sequence counts as 1, the first event of its type for the document,
    // not as 0.
    e.nSeqEvento = static_cast<int>(Inteiro(inf, "nSeqEvento", 1));
    e.versaoEvento = platform::Aparar(Texto(inf, "versaoEvento"));
    // The default applies only to an empty text. A version given as the JSON number 1.00 arrives
    // as "1.0" and is kept that way.
    if (e.versaoEvento.empty()) e.versaoEvento = "1.00";
    // This has to follow the assignment of tpEvento, which selects the keys to read.
    LerDetalhe(Objeto(inf, "detEvento"), e);
  }
  return true;
}

}  // namespace fiscal
