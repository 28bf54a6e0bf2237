// The distribution request, and the answer reader with its docZip
// unpacking and the readers of the four document kinds.
#include "fiscal/xml/nfe_distribution_messages.h"

#include <cstdio>
#include <exception>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/codes/event_code_registry.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/xml/message_fields.h"
#include "fiscal/xml/request_text.h"
#include "platform/base64.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using campos::Atributo;
using campos::Filho;
using campos::Inteiro;
using campos::Texto;

// Pads a sequence number to 15 digits: "123" becomes 000000000000123. The whole trimmed text must
// be a number. For "12a" the conversion uses 2 of 3 characters, so the result is fifteen zeros, as
// it is for an empty or too large text, where stoll raises.
std::string Quinze(const std::string& texto) {
  long long numero = 0;
  try {
    std::size_t usados = 0;
    numero = std::stoll(platform::Aparar(texto), &usados);
    if (usados != platform::Aparar(texto).size()) numero = 0;
  } catch (const std::exception&) {
    numero = 0;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%015lld", numero);
  return buf;
}

constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string ComDeclaracao(const std::string& xml) {
  // rfind with position 0 tests only the start of the text, so a document that already has a
  // declaration does not get a second one.
  return xml.rfind("<?xml", 0) == 0 ? xml : std::string(kDeclaracao) + xml;
}

}  // namespace

// The tag names and the namespace come from the caller, so the same request builder can write the
// key query with different element names.
TDistDFeInt::TDistDFeInt(std::string versao, std::string atributo_namespace, std::string grupo,
                         std::string tag_consulta_chave, std::string tag_chave,
                         bool gerar_cuf_autor)
    : versao_(std::move(versao)),
      atributo_namespace_(std::move(atributo_namespace)),
      grupo_(std::move(grupo)),
      tag_consulta_chave_(std::move(tag_consulta_chave)),
      tag_chave_(std::move(tag_chave)),
      gerar_cuf_autor_(gerar_cuf_autor) {}

// Writes exactly one kind of query, chosen in the order NSU, Chave, ultNSU. With both NSU and
// Chave filled the key is ignored; with neither, the request asks for what follows ultNSU, and an
// empty ultNSU goes out as fifteen zeros.
std::string TDistDFeInt::GerarXML() const {
  // The namespace is inserted as it stands, so it must be a complete attribute with its name and
  // quotes.
  std::string xml = "<distDFeInt " + atributo_namespace_ + " versao=\"" +
                    TextoXml("versao", versao_) + "\">";
  xml += "<tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  // Needs both the constructor flag and a positive code; otherwise the element is left out.
  if (gerar_cuf_autor_ && cUFAutor > 0) xml += "<cUFAutor>" + std::to_string(cUFAutor) + "</cUFAutor>";
  const std::string solicitante = platform::SomenteLetrasENumeros(CNPJCPF);
  // Punctuation is removed before counting, and letters count too: 14 characters left make a CNPJ.
  // Any other length is written as CPF with its digits only.
  if (solicitante.size() == 14) {
    xml += "<CNPJ>" + solicitante + "</CNPJ>";
  } else {
    xml += "<CPF>" + platform::SomenteNumeros(CNPJCPF) + "</CPF>";
  }
  if (!NSU.empty()) {
    xml += "<consNSU><NSU>" + Quinze(NSU) + "</NSU></consNSU>";
  } else if (!Chave.empty()) {
    xml += "<" + tag_consulta_chave_ + "><" + tag_chave_ + ">" + TextoXml(tag_chave_, Chave) +
           "</" + tag_chave_ + "></" + tag_consulta_chave_ + ">";
  } else {
    xml += "<distNSU><ultNSU>" + Quinze(ultNSU) + "</ultNSU></distNSU>";
  }
  xml += "</distDFeInt>";
  // The wrapper goes around the finished request; an empty group name leaves distDFeInt as the
  // root.
  if (!grupo_.empty()) xml = "<" + grupo_ + ">" + xml + "</" + grupo_ + ">";
  return xml;
}

// The name is the current time down to the second. Parts are padded with zeros, so minute 7 is
// written 07 and the names sort by time.
std::string TDistDFeInt::ObterNomeArquivo() const {
  const platform::DateTimeParts p = platform::DecodeDateTime(platform::Now());
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return std::string(buf) + "-con-dist-dfe.xml";
}

// The owner may be null: the answer is still read, but LerXMLFromFile saves nothing and the items
// get no folder.
TRetDistDFeInt::TRetDistDFeInt(TDistribuicaoDono* dono, std::string tipo_dfe)
    : dono_(dono), tipo_(std::move(tipo_dfe)) {}

void TRetDistDFeInt::CarregarArquivo(const std::string& CaminhoArquivo) {
  XmlRetorno = campos::LerArquivo(CaminhoArquivo);
}

bool TRetDistDFeInt::LerXMLFromFile(const std::string& CaminhoArquivo,
                                    const std::string& tipo_dfe) {
  // The type is set before reading because LerXml builds tag names from it, and it stays set for
  // later reads.
  tipo_ = tipo_dfe;
  // Runs outside the try of LerXml, so a missing file raises to the caller instead of giving
  // false.
  CarregarArquivo(CaminhoArquivo);
  const bool lido = LerXml();
  if (dono_ != nullptr && dono_->SalvarArquivos()) {
    // Saving does not depend on lido, so items finished before a failure are still written.
    for (int i = 0; i < docZip.Count(); ++i) {
      const TdocZipCollectionItem& item = docZip.Items(i);
      // XML is empty for an item whose root was not recognised, and such an item is not written.
      if (!item.XML.empty()) dono_->Gravar(item.NomeArq, item.XML);
    }
  }
  return lido;
}

// Reads the header and then unpacks each docZip in turn: Base64, decompression, parsing, and last
// the file name. One bad item ends the whole read with false, while the header and the items
// before it stay filled.
bool TRetDistDFeInt::LerXml() {
  if (XmlRetorno.empty()) return false;
  try {
    XML = XmlRetorno;
    TBalcXmlDocument doc;
    doc.LoadFromXml(XmlRetorno);
    const TBalcXmlNode* raiz = doc.Root();
    if (raiz == nullptr) return false;
    bool ok = false;
    versao = Atributo(raiz, "versao");
    if (const std::string t = Texto(raiz, "tpAmb"); !t.empty()) tpAmb = StrToTpAmb(ok, t);
    verAplic = Texto(raiz, "verAplic");
    cStat = Inteiro(raiz, "cStat");
    xMotivo = Texto(raiz, "xMotivo");
    dhResp = campos::DataHora(raiz, "dhResp");
    ultNSU = Texto(raiz, "ultNSU");
    maxNSU = Texto(raiz, "maxNSU");

    const TBalcXmlNode* lote = Filho(raiz, "loteDistDFeInt");
    // An answer without a batch, such as one that only carries a status, still counts as read.
    if (lote == nullptr) return true;
    docZip.Clear();
    for (const TBalcXmlNode* zip : lote->Childrens().FindAllAnyNs("docZip")) {
      TdocZipCollectionItem& item = docZip.New();
      // The readers receive this position and fetch the item from docZip themselves.
      const int indice = docZip.Count() - 1;
      item.NSU = Atributo(zip, "NSU");
      item.schema = StrToSchemaDFe(Atributo(zip, "schema"));
      item.InfZip = platform::Aparar(zip->Content());
      std::string compactado;
      if (!platform::TryDecodeBase64(item.InfZip, compactado)) {
        // Caught by the handler of this same method, so the caller sees false and not the
        // exception.
        throw EBalcDFeException("docZip com Base64 inválido");
      }
      // The limit is handed to the decompression because a small compressed text can grow to a
      // very large one.
      LerDocumentoDecodificado(platform::DescompactarDados(compactado, LimiteDescompactado),
                               indice);
      // Composed only now, since the name uses the key, event code or Id that the reader has just
      // filled in.
      item.NomeArq = GerarPathDistribuicao(item) + "/" + GerarNomeArquivo(item);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Picks the reader by the root's local name, built from tipo_. With "NFe" the names are resNFe,
// nfeProc and procEventoNFe; with "CTe" the lower-cased form also gives cteOSProc and cteSimpProc.
void TRetDistDFeInt::LerDocumentoDecodificado(const std::string& texto, int indice) {
  TBalcXmlDocument doc;
  doc.LoadFromXml(texto);
  const TBalcXmlNode* raiz = doc.Root();
  if (raiz == nullptr) return;
  const std::string nome = raiz->LocalName();
  const std::string k = platform::MinusculasASCII(tipo_);
  if (nome == "res" + tipo_) {
    LerResumo(raiz, indice);
  } else if (nome == "resEvento") {
    LerResumoEvento(raiz, indice);
  } else if (nome == k + "Proc" || nome == k + "OSProc" || nome == k + "SimpProc" ||
             nome == "GTVeProc") {
    LerDocumento(raiz, indice);
  } else if (nome == "procEvento" + tipo_) {
    LerEvento(raiz, indice);
  } else {
    // An unknown root is no error: the item keeps its NSU, schema and packed text, and its XML
    // stays empty.
    return;
  }
  // Set after the reader has returned, so an exception in it leaves XML empty and the item out of
  // the saving.
  docZip.Items(indice).XML = ComDeclaracao(texto);
}

void TRetDistDFeInt::LerResumo(const TBalcXmlNode* no, int indice) {
  TresDFe& r = docZip.Items(indice).resDFe;
  bool ok = false;
  // The tag follows the type: chNFe for "NFe", chCTe for "CTe".
  r.chDFe = Texto(no, "ch" + tipo_);
  r.CNPJCPF = ObterCNPJCPFDoNo(no);
  r.xNome = Texto(no, "xNome");
  r.IE = Texto(no, "IE");
  r.dhEmi = campos::DataHora(no, "dhEmi");
  const TTipoNFe tipo = StrToTpNF(ok, Texto(no, "tpNF"));
  // An unknown or missing code keeps the default; cSitDFe below is treated alike.
  if (ok) r.tpNF = tipo;
  r.vNF = platform::Currency::from_double(campos::Decimal(no, "vNF"));
  r.digVal = Texto(no, "digVal");
  r.dhRecbto = campos::DataHora(no, "dhRecbto");
  r.nProt = Texto(no, "nProt");
  const TSituacaoDFe situacao = StrToSituacaoDFe(ok, Texto(no, "cSitNFe"));
  if (ok) r.cSitDFe = situacao;
}

void TRetDistDFeInt::LerResumoEvento(const TBalcXmlNode* no, int indice) {
  TresEvento& r = docZip.Items(indice).resEvento;
  bool ok = false;
  r.chDFe = Texto(no, "ch" + tipo_);
  r.CNPJCPF = ObterCNPJCPFDoNo(no);
  r.cOrgao = Inteiro(no, "cOrgao");
  r.dhEvento = campos::DataHora(no, "dhEvento");
  // The type goes along with the code because the event is looked up for that kind of document.
  r.tpEvento = StrToTpEventoDFe(ok, Texto(no, "tpEvento"), tipo_);
  r.nSeqEvento = Inteiro(no, "nSeqEvento");
  r.xEvento = Texto(no, "xEvento");
  r.dhRecbto = campos::DataHora(no, "dhRecbto");
  r.nProt = Texto(no, "nProt");
}

// Fills the same resDFe as a summary does, so a user of the list finds key, issuer, value and
// status in one place for both forms.
void TRetDistDFeInt::LerDocumento(const TBalcXmlNode* no, int indice) {
  TresDFe& r = docZip.Items(indice).resDFe;
  const TBalcXmlNode* documento = Filho(no, tipo_);
  // For CTe the element is spelled infCte, which joining "inf" and the type would not give; for
  // "NFe" the join yields infNFe.
  const TBalcXmlNode* inf = Filho(documento, tipo_ == "CTe" ? "infCte" : "inf" + tipo_);
  const std::string id = Atributo(inf, "Id");
  // The key is the last 44 characters, so a prefix drops off: an Id of 47 characters is cut from
  // position 3. A shorter Id is taken whole.
  r.chDFe = id.size() > 44 ? id.substr(id.size() - 44) : id;
  bool ok = false;
  if (const TBalcXmlNode* ide = Filho(inf, "ide")) {
    r.dhEmi = campos::DataHora(ide, "dhEmi");
    // A missing dhEmi reads as 0, and then dEmi, a date without time, is tried.
    if (r.dhEmi == 0) r.dhEmi = campos::Data(ide, "dEmi");
    const TTipoNFe tipo = StrToTpNF(ok, Texto(ide, "tpNF"));
    if (ok) r.tpNF = tipo;
  }
  if (const TBalcXmlNode* emit = Filho(inf, "emit")) {
    r.CNPJCPF = ObterCNPJCPFDoNo(emit);
    r.xNome = Texto(emit, "xNome");
    r.IE = Texto(emit, "IE");
  }
  if (const TBalcXmlNode* total = Filho(inf, "total")) {
    r.vNF = platform::Currency::from_double(campos::Decimal(Filho(total, "ICMSTot"), "vNF"));
  }
  // The total comes from ICMSTot or, for a document that has vPrest, from vTPrest, which replaces
  // the other if both exist.
  if (const TBalcXmlNode* prest = Filho(inf, "vPrest")) {
    r.vNF = platform::Currency::from_double(campos::Decimal(prest, "vTPrest"));
  }
  // Without a protocol the digest, receipt date, number and status keep their defaults.
  if (const TBalcXmlNode* prot = Filho(Filho(no, "prot" + tipo_), "infProt")) {
    r.digVal = Texto(prot, "digVal");
    r.dhRecbto = campos::DataHora(prot, "dhRecbto");
    r.nProt = Texto(prot, "nProt");
    switch (Inteiro(prot, "cStat")) {
      case 100: r.cSitDFe = TSituacaoDFe::snAutorizado; break;
      case 101: r.cSitDFe = TSituacaoDFe::snCancelado; break;
      case 110: r.cSitDFe = TSituacaoDFe::snDenegado; break;
      case 132: r.cSitDFe = TSituacaoDFe::snEncerrado; break;
      // Any other status leaves cSitDFe unchanged.
      default: break;
    }
  }
}

// Reads an event together with its answer. A missing element gives a null node, from which the
// text and number fields are read as empty or 0.
void TRetDistDFeInt::LerEvento(const TBalcXmlNode* no, int indice) {
  TprocEvento& p = docZip.Items(indice).procEvento;
  bool ok = false;
  const TBalcXmlNode* evento = Filho(no, "evento");
  // The event element may carry the type in its name, as in eventoCTe; when both forms are present
  // the longer name wins. The answer further down follows the same rule.
  if (const TBalcXmlNode* outro = Filho(no, "evento" + tipo_)) evento = outro;
  const TBalcXmlNode* inf = Filho(evento, "infEvento");
  p.Id = Atributo(inf, "Id");
  if (const std::string t = Texto(inf, "tpAmb"); !t.empty()) p.tpAmb = StrToTpAmb(ok, t);
  p.CNPJ = ObterCNPJCPFDoNo(inf);
  p.chDFe = Texto(inf, "ch" + tipo_);
  p.dhEvento = campos::DataHora(inf, "dhEvento");
  p.tpEvento = StrToTpEventoDFe(ok, Texto(inf, "tpEvento"), tipo_);
  p.nSeqEvento = Inteiro(inf, "nSeqEvento");
  p.verEvento = Texto(inf, "verEvento");
  if (const TBalcXmlNode* det = Filho(inf, "detEvento")) {
    TprocEvento_DetEvento& d = p.detEvento;
    d.versao = Atributo(det, "versao");
    d.nProt = Texto(det, "nProt");
    d.xJust = Texto(det, "xJust");
    d.xCorrecao = Texto(det, "xCorrecao");
    d.descEvento = Texto(det, "descEvento");
    d.tpAutor = Inteiro(det, "tpAutor");
    d.verAplic = Texto(det, "verAplic");
    if (const TBalcXmlNode* cte = Filho(det, "CTe")) {
      d.CTe.chCTe = Texto(cte, "chCTe");
      const TModal modal = StrToModal(ok, Texto(cte, "modal"));
      if (ok) d.CTe.modal = modal;
      d.CTe.dhEmi = campos::DataHora(cte, "dhEmi");
      d.CTe.nProt = Texto(cte, "nProt");
      d.CTe.dhRecbto = campos::DataHora(cte, "dhRecbto");
    }
    if (const TBalcXmlNode* emit = Filho(det, "emit")) {
      d.emit.CNPJ = Texto(emit, "CNPJ");
      d.emit.IE = Texto(emit, "IE");
      d.emit.xNome = Texto(emit, "xNome");
    }
    // Emptied first, so that only the items of this event remain in the list.
    d.itensAverbados.Clear();
    for (const TBalcXmlNode* item : det->Childrens().FindAllAnyNs("itensAverbados")) {
      TitensAverbadosCollectionItem& a = d.itensAverbados.New();
      a.dhEmbarque = campos::DataHora(item, "dhEmbarque");
      a.dhAverbacao = campos::DataHora(item, "dhAverbacao");
      a.nDue = Texto(item, "nDue");
      a.nItem = Inteiro(item, "nItem");
      a.nItemDue = Inteiro(item, "nItemDue");
      // Quantities are read with four decimals, not the default two of Decimal.
      a.qItem = campos::Decimal(item, "qItem", TBalcTipoCampo::tcDe4);
      a.motAlteracao = Inteiro(item, "motAlteracao");
    }
  }
  const TBalcXmlNode* ret = Filho(no, "retEvento");
  if (const TBalcXmlNode* outro = Filho(no, "retEvento" + tipo_)) ret = outro;
  // This is the answer's own infEvento, which has the same name as the one in the request, so it
  // must be looked up under ret.
  const TBalcXmlNode* rinf = Filho(ret, "infEvento");
  TprocEvento_RetInfEvento& r = p.RetinfEvento;
  r.Id = Atributo(rinf, "Id");
  if (const std::string t = Texto(rinf, "tpAmb"); !t.empty()) r.tpAmb = StrToTpAmb(ok, t);
  r.verAplic = Texto(rinf, "verAplic");
  r.cOrgao = Inteiro(rinf, "cOrgao");
  r.cStat = Inteiro(rinf, "cStat");
  r.xMotivo = Texto(rinf, "xMotivo");
  r.chDFe = Texto(rinf, "ch" + tipo_);
  r.tpEvento = StrToTpEventoDFe(ok, Texto(rinf, "tpEvento"), tipo_);
  r.xEvento = Texto(rinf, "xEvento");
  r.nSeqEvento = Inteiro(rinf, "nSeqEvento");
  r.CNPJDest = Texto(rinf, "CNPJDest");
  r.emailDest = Texto(rinf, "emailDest");
  r.cOrgaoAutor = Inteiro(rinf, "cOrgaoAutor");
  r.dhRegEvento = campos::DataHora(rinf, "dhRegEvento");
  r.nProt = Texto(rinf, "nProt");
}

std::string TRetDistDFeInt::GerarPathDistribuicao(const TdocZipCollectionItem& item) const {
  return dono_ == nullptr ? std::string() : dono_->GerarPathDistribuicao(item);
}

// The name follows the schema attribute of the docZip, not the root that was read, so both must
// describe the same kind of document for the key or Id to be filled.
std::string TRetDistDFeInt::GerarNomeArquivo(const TdocZipCollectionItem& item) {
  char seq[8];
  switch (item.schema) {
    case TSchemaDFe::schresNFe: return item.resDFe.chDFe + "-resNFe.xml";
    case TSchemaDFe::schresEvento:
      // The sequence takes at least two digits, so 1 becomes 01. The name is then event code, key
      // and sequence joined, with only the digits kept.
      std::snprintf(seq, sizeof seq, "%02d", item.resEvento.nSeqEvento);
      return platform::SomenteNumeros(TpEventoToStr(item.resEvento.tpEvento) +
                                      item.resEvento.chDFe + seq) +
             "-resEventoNFe.xml";
    case TSchemaDFe::schprocNFe: return item.resDFe.chDFe + "-nfe.xml";
    case TSchemaDFe::schprocEventoNFe:
      // The Id begins with letters, which are dropped here, leaving its digits as the name.
      return platform::SomenteNumeros(item.procEvento.Id) + "-procEventoNFe.xml";
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    // The three CT-e forms share one suffix and differ only by key.
    case TSchemaDFe::schprocGTVe: return item.resDFe.chDFe + "-cte.xml";
    case TSchemaDFe::schprocEventoCTe:
      return platform::SomenteNumeros(item.procEvento.Id) + "-procEventoCTe.xml";
    case TSchemaDFe::schprocMDFe: return item.resDFe.chDFe + "-mdfe.xml";
    case TSchemaDFe::schprocEventoMDFe:
      return platform::SomenteNumeros(item.procEvento.Id) + "-procEventoMDFe.xml";
    // A schema without a case gives an empty name.
    default: return {};
  }
}

}  // namespace fiscal
