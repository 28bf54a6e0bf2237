// The event answer reader: root dispatch, the answer header with its
// entries, and the event with its details.
#include "fiscal/xml/nfe_event_answer.h"

#include <exception>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_payment.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/xml/message_fields.h"

namespace fiscal {

namespace {

using campos::Atributo;
using campos::Filho;
using campos::Texto;

TBalcTipoEvento TipoEvento(const std::string& codigo) {
  bool ok = false;
  return StrToTpEventoNFe(ok, codigo);
}

void LerDetalhe(const TBalcXmlNode* det, TDetEvento& d) {
  bool ok = false;
  d.versao = Atributo(det, "versao");
  d.descEvento = Texto(det, "descEvento");
  d.xCorrecao = Texto(det, "xCorrecao");
  d.SetxCondUso(Texto(det, "xCondUso"));
  d.nProt = Texto(det, "nProt");
  d.xJust = Texto(det, "xJust");
  d.cOrgaoAutor = campos::Inteiro(det, "cOrgaoAutor");
  if (const std::string t = Texto(det, "tpAutor"); !t.empty()) d.tpAutor = StrToTipoAutor(ok, t);
  d.verAplic = Texto(det, "verAplic");
  d.dhEmi = campos::DataHora(det, "dhEmi");
  if (const std::string t = Texto(det, "tpNF"); !t.empty()) d.tpNF = StrToTpNF(ok, t);
  d.IE = Texto(det, "IE");
  d.dhEntrega = campos::DataHora(det, "dhEntrega");
  d.nDoc = Texto(det, "nDoc");
  d.xNome = Texto(det, "xNome");
  d.latGPS = campos::Decimal(det, "latGPS", TBalcTipoCampo::tcDe6);
  d.longGPS = campos::Decimal(det, "longGPS", TBalcTipoCampo::tcDe6);
  d.hashComprovante = Texto(det, "hashComprovante");
  d.dhHashComprovante = campos::DataHora(det, "dhHashComprovante");
  d.nProtEvento = Texto(det, "nProtEvento");
  d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
  if (const std::string t = Texto(det, "tpAutorizacao"); !t.empty()) {
    d.tpAutorizacao = StrToAutorizacao(ok, t);
  }
  d.dhTentativaEntrega = campos::DataHora(det, "dhTentativaEntrega");
  d.nTentativa = campos::Inteiro(det, "nTentativa");
  d.tpMotivo = StrTotpMotivo(ok, Texto(det, "tpMotivo"));
  d.xJustMotivo = Texto(det, "xJustMotivo");
  d.hashTentativaEntrega = Texto(det, "hashTentativaEntrega");
  d.dhHashTentativaEntrega = campos::DataHora(det, "dhHashTentativaEntrega");

  if (const TBalcXmlNode* dest = Filho(det, "dest")) {
    d.dest.UF = Texto(dest, "UF");
    d.dest.CNPJCPF = ObterCNPJCPFDoNo(dest);
    d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
    d.dest.IE = Texto(dest, "IE");
    d.vNF = platform::Currency::from_double(campos::Decimal(dest, "vNF"));
    d.vICMS = platform::Currency::from_double(campos::Decimal(dest, "vICMS"));
    d.vST = platform::Currency::from_double(campos::Decimal(dest, "vST"));
  }
  if (const TBalcXmlNode* aut = Filho(det, "autXML")) {
    d.autXML.Clear();
    d.autXML.New().CNPJCPF = ObterCNPJCPFDoNo(aut);
  }
  d.itemPedido.Clear();
  for (const TBalcXmlNode* item : det->Childrens().FindAllAnyNs("itemPedido")) {
    TitemPedidoCollectionItem& novo = d.itemPedido.New();
    novo.numItem = std::atoi(Atributo(item, "numItem").c_str());
    novo.qtdeItem = platform::Currency::from_double(
        campos::Decimal(item, "qtdeItem", TBalcTipoCampo::tcDe4));
  }
  d.detPag.Clear();
  for (const TBalcXmlNode* pag : det->Childrens().FindAllAnyNs("detPag")) {
    TdetPagCollectionItem& p = d.detPag.New();
    p.indPag = StrToIndPag(ok, Texto(pag, "indPag"));
    if (const std::string t = Texto(pag, "tPag"); !t.empty()) p.tPag = StrToFormaPagamento(ok, t);
    if (const std::string t = Texto(pag, "tBand"); !t.empty()) {
      p.tBand = StrToBandeiraCartao(ok, t);
    }
    p.xPag = Texto(pag, "xPag");
    p.vPag = platform::Currency::from_double(campos::Decimal(pag, "vPag"));
    p.dPag = campos::Data(pag, "dPag");
    p.CNPJPag = Texto(pag, "CNPJPag");
    p.UFPag = Texto(pag, "UFPag");
    p.CNPJIF = Texto(pag, "CNPJIF");
    p.cAut = Texto(pag, "cAut");
    p.CNPJReceb = Texto(pag, "CNPJReceb");
    p.UFReceb = Texto(pag, "UFReceb");
  }
}

}  // namespace

void TRetEventoNFe::LerEvento(const TBalcXmlNode* inf) {
  bool ok = false;
  InfEvento.id = Atributo(inf, "Id");
  InfEvento.SetcOrgao(campos::Inteiro(inf, "cOrgao"));
  if (const std::string t = Texto(inf, "tpAmb"); !t.empty()) InfEvento.tpAmb = StrToTpAmb(ok, t);
  InfEvento.CNPJ = ObterCNPJCPFDoNo(inf);
  InfEvento.chNFe = Texto(inf, "chNFe");
  InfEvento.dhEvento = campos::DataHora(inf, "dhEvento");
  InfEvento.tpEvento = TipoEvento(Texto(inf, "tpEvento"));
  InfEvento.nSeqEvento = campos::Inteiro(inf, "nSeqEvento");
  InfEvento.versaoEvento = Texto(inf, "verEvento");
  if (const TBalcXmlNode* det = Filho(inf, "detEvento")) LerDetalhe(det, InfEvento.detEvento);
}

void TRetEventoNFe::LerCabecalho(const TBalcXmlNode* raiz) {
  bool ok = false;
  versao = Atributo(raiz, "versao");
  idLote = campos::Inteiro64(raiz, "idLote");
  if (const std::string t = Texto(raiz, "tpAmb"); !t.empty()) tpAmb = StrToTpAmb(ok, t);
  verAplic = Texto(raiz, "verAplic");
  cOrgao = campos::Inteiro(raiz, "cOrgao");
  cStat = campos::Inteiro(raiz, "cStat");
  xMotivo = Texto(raiz, "xMotivo");
  for (const TBalcXmlNode* ret : raiz->Childrens().FindAllAnyNs("retEvento")) {
    const TBalcXmlNode* inf = Filho(ret, "infEvento");
    TRetInfEvento& r = retEvento.New().RetInfEvento;
    if (inf == nullptr) continue;
    r.XML = inf->OuterXml();
    r.Id = Atributo(inf, "Id");
    if (const std::string t = Texto(inf, "tpAmb"); !t.empty()) r.tpAmb = StrToTpAmb(ok, t);
    r.verAplic = Texto(inf, "verAplic");
    r.cOrgao = campos::Inteiro(inf, "cOrgao");
    r.cStat = campos::Inteiro(inf, "cStat");
    r.xMotivo = Texto(inf, "xMotivo");
    r.chNFe = Texto(inf, "chNFe");
    r.tpEvento = TipoEvento(Texto(inf, "tpEvento"));
    r.xEvento = Texto(inf, "xEvento");
    r.nSeqEvento = campos::Inteiro(inf, "nSeqEvento");
    r.CNPJDest = Texto(inf, "CNPJDest");
    if (r.CNPJDest.empty()) r.CNPJDest = Texto(inf, "CPFDest");
    r.emailDest = Texto(inf, "emailDest");
    r.cOrgaoAutor = campos::Inteiro(inf, "cOrgaoAutor");
    r.dhRegEvento = campos::DataHora(inf, "dhRegEvento");
    r.nProt = Texto(inf, "nProt");
    for (const TBalcXmlNode* pend : inf->Childrens().FindAllAnyNs("chNFePend")) {
      r.chNFePend.New().ChavePend = pend->Content();
    }
  }
}

bool TRetEventoNFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    const std::string nome = raiz->LocalName();
    if (nome == "procEventoNFe" || nome == "envEvento") {
      versao = Atributo(raiz, "versao");
      const TBalcXmlNode* evento = Filho(raiz, "evento");
      if (evento == nullptr) return false;
      LerEvento(Filho(evento, "infEvento"));
      LerCabecalho(raiz);
    } else if (nome == "NFeDFe") {
      const TBalcXmlNode* interno = Filho(Filho(raiz, "procEventoNFe"), "procEventoNFe");
      versao = Atributo(interno, "versao");
      LerEvento(Filho(Filho(interno, "evento"), "infEvento"));
      // The bundle's own root has no version: the event's stays.
      const std::string versao_evento = versao;
      LerCabecalho(raiz);
      versao = versao_evento;
    } else if (nome == "retEnvEvento") {
      LerCabecalho(raiz);
    } else if (nome == "evento") {
      LerEvento(Filho(raiz, "infEvento"));
    }
    LerSignature(raiz->Childrens().Find("Signature"), signature);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
