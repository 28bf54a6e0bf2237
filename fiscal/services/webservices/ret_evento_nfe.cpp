/*
 * Turns the answer text in XmlRetorno into event fields. LerXml parses it and picks a route by the
 * root's local name: LerEvento reads the request part of an event, LerCabecalho the answer header
 * and its list of results, and some roots need both. The two write into members of the same
 * object, so what one route does not touch keeps its former value. The helpers hand a null node
 * on, which lets a missing element end as an empty value instead of stopping the read.
 */
#include "fiscal/services/webservices/ret_evento_nfe.h"

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_values.h"
#include "fiscal/services/webservices/ws_xml_read.h"
#include "platform/currency.h"

namespace fiscal {

namespace {

using ws::DataHora;
using ws::Filho;
using ws::Inteiro;
using ws::Texto;

// The success flag is dropped here, so a missing or unknown code gives whatever StrToTpEventoNFe
// returns in that case.
TBalcTipoEvento TipoEvento(const TBalcXmlNode* no) {
  bool ok = false;
  return StrToTpEventoNFe(ok, Texto(no, "tpEvento"));
}

// The first tag wins when it has text, and the second is read only when the first is missing or
// empty. The caller gets one text and cannot tell from it which tag it came from.
std::string CNPJouCPF(const TBalcXmlNode* no, std::string_view cnpj, std::string_view cpf) {
  std::string valor = Texto(no, cnpj);
  return valor.empty() ? Texto(no, cpf) : valor;
}

double Decimal(const TBalcXmlNode* no, std::string_view nome, TBalcTipoCampo tipo) {
  return VarToDouble(ObterConteudoTag(Filho(no, nome), tipo));
}

// Reads the amount as a field with two decimals and passes through double on the way to Currency.
// Quantities with four decimals need Decimal with tcDe4 instead.
platform::Currency Moeda(const TBalcXmlNode* no, std::string_view nome) {
  return platform::Currency::from_double(Decimal(no, nome, TBalcTipoCampo::tcDe2));
}

// By default destino changes only when the tag has text and the conversion accepts it, so the
// default of the structure survives a missing or unknown code. With so_com_valor false the result
// is stored in every case, which means an empty tag replaces the old value with the fallback of
// the conversion.
template <typename E>
void Converter(const TBalcXmlNode* no, std::string_view nome, E& destino,
               E (*conversao)(bool&, std::string_view), bool so_com_valor = true) {
  const std::string texto = Texto(no, nome);
  if (so_com_valor && texto.empty()) return;
  bool ok = false;
  const E valor = conversao(ok, texto);
  if (ok || !so_com_valor) destino = valor;
}

}  // namespace

void TRetEventoNFe::LerCabecalho(const TBalcXmlNode* raiz) {
  versao = ws::Atributo(raiz, "versao");
  idLote = ws::Inteiro64(raiz, "idLote");
  // A missing tpAmb leaves the member alone, and Ambiente does the same for a text it cannot
  // convert.
  if (!Texto(raiz, "tpAmb").empty()) tpAmb = ws::Ambiente(raiz, "tpAmb", tpAmb);
  verAplic = Texto(raiz, "verAplic");
  cOrgao = Inteiro(raiz, "cOrgao");
  cStat = Inteiro(raiz, "cStat");
  xMotivo = Texto(raiz, "xMotivo");
  for (const TBalcXmlNode* ret : raiz->Childrens().FindAllAnyNs("retEvento")) {
    const TBalcXmlNode* inf = Filho(ret, "infEvento");
    // The entry is created before infEvento is checked, so the list gains one entry for each
    // retEvento, in the same order. One without infEvento stays with its default values.
    TRetInfEvento& r = retEvento.New().RetInfEvento;
    if (inf == nullptr) continue;
    r.XML = inf->OuterXml();
    r.Id = ws::Atributo(inf, "Id");
    r.tpAmb = ws::Ambiente(inf, "tpAmb", r.tpAmb);
    r.verAplic = Texto(inf, "verAplic");
    r.cOrgao = Inteiro(inf, "cOrgao");
    r.cStat = Inteiro(inf, "cStat");
    r.xMotivo = Texto(inf, "xMotivo");
    r.chNFe = Texto(inf, "chNFe");
    r.tpEvento = TipoEvento(inf);
    r.xEvento = Texto(inf, "xEvento");
    r.nSeqEvento = Inteiro(inf, "nSeqEvento");
    r.CNPJDest = CNPJouCPF(inf, "CNPJDest", "CPFDest");
    r.emailDest = Texto(inf, "emailDest");
    r.cOrgaoAutor = Inteiro(inf, "cOrgaoAutor");
    r.dhRegEvento = DataHora(inf, "dhRegEvento");
    r.nProt = Texto(inf, "nProt");
    // The key is the content of chNFePend itself, so the node is read directly and not through
    // Texto, which would look for a child.
    for (const TBalcXmlNode* pend : inf->Childrens().FindAllAnyNs("chNFePend"))
      r.chNFePend.New().ChavePend = VarToStr(ObterConteudoTag(pend, TBalcTipoCampo::tcStr));
  }
}

void TRetEventoNFe::LerEvento(const TBalcXmlNode* inf) {
  // Callers pass the end of a Filho chain, which is null when a link is missing; InfEvento then
  // stays untouched.
  if (inf == nullptr) return;
  InfEvento.id = ws::Atributo(inf, "Id");
  InfEvento.SetcOrgao(Inteiro(inf, "cOrgao"));
  InfEvento.tpAmb = ws::Ambiente(inf, "tpAmb", InfEvento.tpAmb);
  InfEvento.CNPJ = CNPJouCPF(inf, "CNPJ", "CPF");
  InfEvento.chNFe = Texto(inf, "chNFe");
  InfEvento.dhEvento = DataHora(inf, "dhEvento");
  InfEvento.tpEvento = TipoEvento(inf);
  InfEvento.nSeqEvento = Inteiro(inf, "nSeqEvento");
  InfEvento.versaoEvento = Texto(inf, "verEvento");

  const TBalcXmlNode* det = Filho(inf, "detEvento");
  // Without detEvento the general fields read above stay filled and only the details are skipped.
  if (det == nullptr) return;
  TDetEvento& d = InfEvento.detEvento;
  d.versao = ws::Atributo(det, "versao");
  d.descEvento = Texto(det, "descEvento");
  d.xCorrecao = Texto(det, "xCorrecao");
  d.SetxCondUso(Texto(det, "xCondUso"));
  d.nProt = Texto(det, "nProt");
  d.xJust = Texto(det, "xJust");
  d.cOrgaoAutor = Inteiro(det, "cOrgaoAutor");
  Converter(det, "tpAutor", d.tpAutor, &StrToTipoAutor);
  d.verAplic = Texto(det, "verAplic");
  d.dhEmi = DataHora(det, "dhEmi");
  Converter(det, "tpNF", d.tpNF, &StrToTpNF);
  d.IE = Texto(det, "IE");
  d.dhEntrega = DataHora(det, "dhEntrega");
  d.nDoc = Texto(det, "nDoc");
  d.xNome = Texto(det, "xNome");
  d.latGPS = Decimal(det, "latGPS", TBalcTipoCampo::tcDe6);
  d.longGPS = Decimal(det, "longGPS", TBalcTipoCampo::tcDe6);
  d.hashComprovante = Texto(det, "hashComprovante");
  d.dhHashComprovante = DataHora(det, "dhHashComprovante");
  d.nProtEvento = Texto(det, "nProtEvento");
  d.idPedidoCancelado = Texto(det, "idPedidoCancelado");
  Converter(det, "tpAutorizacao", d.tpAutorizacao, &StrToAutorizacao);
  d.dhTentativaEntrega = DataHora(det, "dhTentativaEntrega");
  d.nTentativa = Inteiro(det, "nTentativa");
  // Unlike tpAutor and tpNF, this code is stored even when the tag is empty or unknown.
  Converter(det, "tpMotivo", d.tpMotivo, &StrTotpMotivo, false);
  d.xJustMotivo = Texto(det, "xJustMotivo");
  d.hashTentativaEntrega = Texto(det, "hashTentativaEntrega");
  d.dhHashTentativaEntrega = DataHora(det, "dhHashTentativaEntrega");

  // The three totals sit inside dest in the XML but are kept on the detail object, so they are
  // read only when dest exists.
  if (const TBalcXmlNode* dest = Filho(det, "dest")) {
    d.dest.UF = Texto(dest, "UF");
    d.dest.CNPJCPF = CNPJouCPF(dest, "CNPJ", "CPF");
    d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
    d.dest.IE = Texto(dest, "IE");
    d.vNF = Moeda(dest, "vNF");
    d.vICMS = Moeda(dest, "vICMS");
    d.vST = Moeda(dest, "vST");
  }
  if (const TBalcXmlNode* aut = Filho(det, "autXML"))
    d.autXML.New().CNPJCPF = CNPJouCPF(aut, "CNPJ", "CPF");
  for (const TBalcXmlNode* item : det->Childrens().FindAllAnyNs("itemPedido")) {
    auto& novo = d.itemPedido.New();
    novo.numItem = Inteiro(item, "numItem");
    novo.qtdeItem =
        platform::Currency::from_double(Decimal(item, "qtdeItem", TBalcTipoCampo::tcDe4));
  }
  for (const TBalcXmlNode* pag : det->Childrens().FindAllAnyNs("detPag")) {
    auto& p = d.detPag.New();
    // indPag takes the converted value even for an empty tag, while tPag and tBand keep their
    // defaults without a recognised code.
    Converter(pag, "indPag", p.indPag, &StrToIndPag, false);
    Converter(pag, "tPag", p.tPag, &StrToFormaPagamento);
    Converter(pag, "tBand", p.tBand, &StrToBandeiraCartao);
    p.xPag = Texto(pag, "xPag");
    p.vPag = Moeda(pag, "vPag");
    // dPag is read as a plain date, so it uses tcDat and not DataHora.
    p.dPag = VarToDateTime(ObterConteudoTag(Filho(pag, "dPag"), TBalcTipoCampo::tcDat));
    p.CNPJPag = Texto(pag, "CNPJPag");
    p.UFPag = Texto(pag, "UFPag");
    p.CNPJIF = Texto(pag, "CNPJIF");
    p.cAut = Texto(pag, "cAut");
    p.CNPJReceb = Texto(pag, "CNPJReceb");
    p.UFReceb = Texto(pag, "UFReceb");
  }
}

// Gives false for an empty text, a text without root, an envEvento without evento, or an exception
// while reading; fields read before an exception keep their new values. A root with another name
// still gives true, with no event or header read.
bool TRetEventoNFe::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    const std::string nome = raiz->LocalName();
    if (nome == "procEventoNFe" || nome == "envEvento") {
      versao = ws::Atributo(raiz, "versao");
      const TBalcXmlNode* evento = Filho(raiz, "evento");
      // Only envEvento must hold an evento. A procEventoNFe without one goes on, since LerEvento
      // ignores null, and its header is still read.
      if (evento == nullptr && nome == "envEvento") return false;
      LerEvento(Filho(evento, "infEvento"));
      LerCabecalho(raiz);
    } else if (nome == "NFeDFe") {
      // Here the event lies two levels down, in a procEventoNFe inside another of the same name.
      const TBalcXmlNode* externo = Filho(raiz, "procEventoNFe");
      const TBalcXmlNode* interno = Filho(externo, "procEventoNFe");
      versao = ws::Atributo(interno, "versao");
      LerEvento(Filho(Filho(interno, "evento"), "infEvento"));
      LerCabecalho(raiz);
    } else if (nome == "retEnvEvento") {
      LerCabecalho(raiz);
    } else if (nome == "evento") {
      // A bare evento carries only the request, so the status fields and retEvento are not
      // touched.
      LerEvento(Filho(raiz, "infEvento"));
    }
    if (const TBalcXmlNode* assinatura = raiz->Childrens().Find("Signature"))
      LerSignature(assinatura, signature);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
