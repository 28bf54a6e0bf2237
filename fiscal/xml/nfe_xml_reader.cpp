// The frame of the NF-e reader: root (NFe or nfeProc), protocol, infNFe
// attributes, the order of its groups, infNFeSupl and the signature; and
// the typed reads of a child that every group reader uses.
#include "fiscal/xml/nfe_xml_reader.h"

#include <charconv>
#include <cmath>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/balc_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// The layout versions the reader knows ("2.00", "3.00", "3.10", "4.00").
constexpr double kVersoesConhecidas[] = {2.0, 3.0, 3.1, 4.0};

// "4.00" or "4,00"; a text that is not a number is the standard conversion
// error, a number that is no known layout version is refused: the groups
// are read by the version, and an unknown one would read the document
// wrongly.
double VersaoDoAtributo(const std::string& text) {
  std::string number = platform::Aparar(text);
  for (char& c : number) {
    // std::from_chars takes only a point as the decimal separator, whatever the locale.
    if (c == ',') c = '.';
  }
  double value = 0;
  const char* first = number.data();
  const char* last = first + number.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // Each test stops a different text: end != last refuses "4.00x", whose start converts well, and
  // isfinite refuses "inf" and "nan", which from_chars accepts as numbers.
  if (number.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  }
  for (const double known : kVersoesConhecidas) {
    // Returns the table's constant rather than the parsed value, so infNFe.Versao ends up as
    // exactly one of the known doubles and can be compared with them.
    if (std::fabs(value - known) < 1e-9) return known;
  }
  throw platform::EBalcException("Versão do layout não suportada: " + text);
}

// Removes the first occurrence of `marker`, if any.
void RemoverPrimeiro(std::string& text, std::string_view marker) {
  // A text without the marker stays untouched; later occurrences are kept.
  const auto at = text.find(marker);
  if (at != std::string::npos) text.erase(at, marker.size());
}

}  // namespace

// A null document is accepted here and refused only when LerXml runs.
TNFeXmlReader::TNFeXmlReader(TNFe* AOwner) : NFe(AOwner) {}

// --- typed reads ---

const TBalcXmlNode* TNFeXmlReader::Filho(const TBalcXmlNode* APai, std::string_view ANome) {
  // Passing null through lets lookups be chained without checks: the typed reads below treat an
  // absent parent and an absent child alike, handing a null node to ObterConteudo.
  return APai == nullptr ? nullptr : APai->Childrens().Find(ANome);
}

const TBalcXmlNode* TNFeXmlReader::FilhoAnyNs(const TBalcXmlNode* APai, std::string_view ANome) {
  return APai == nullptr ? nullptr : APai->Childrens().FindAnyNs(ANome);
}

std::string TNFeXmlReader::LerStr(const TBalcXmlNode* APai, std::string_view ATag,
                                  TBalcTipoCampo ATipo) const {
  // ATipo selects the conversion in ObterConteudo; the variant it returns is then turned into the
  // type of the method.
  return VarToStr(ObterConteudo(Filho(APai, ATag), ATipo));
}

void TNFeXmlReader::RecusarCodigo(const TBalcXmlNode* APai, std::string_view ATag,
                                  std::string_view ATexto) {
  std::string nome(ATag);
  // Names the group so that equal tags can be told apart: a refused "9" in the protocol reads
  // "infProt/tpAmb: 9". Without a parent only the tag is named.
  if (APai != nullptr) nome = APai->LocalName() + "/" + nome;
  throw platform::EBalcException("Valor string inválido para " + nome + ": " + std::string(ATexto));
}

int TNFeXmlReader::LerInt(const TBalcXmlNode* APai, std::string_view ATag) const {
  return VarToInt(ObterConteudo(Filho(APai, ATag), TBalcTipoCampo::tcInt));
}

double TNFeXmlReader::LerDouble(const TBalcXmlNode* APai, std::string_view ATag,
                                TBalcTipoCampo ATipo) const {
  return VarToDouble(ObterConteudo(Filho(APai, ATag), ATipo));
}

platform::Currency TNFeXmlReader::LerCurrency(const TBalcXmlNode* APai, std::string_view ATag,
                                              TBalcTipoCampo ATipo) const {
  // The value passes through double first; ATipo governs how the text is read, not how the amount
  // is rounded to Currency.
  return platform::Currency::from_double(LerDouble(APai, ATag, ATipo));
}

platform::TDateTime TNFeXmlReader::LerData(const TBalcXmlNode* APai, std::string_view ATag,
                                           TBalcTipoCampo ATipo) const {
  return VarToDateTime(ObterConteudo(Filho(APai, ATag), ATipo));
}

// --- frame ---

bool TNFeXmlReader::LerXml() {
  if (NFe == nullptr) {
    throw platform::EBalcException("Destino não informado, informe a classe [TNFe] de destino.");
  }
  if (Arquivo.empty()) throw platform::EBalcException("Arquivo xml da Nfe não carregado.");
  // Tested before parsing, so an oversized text never becomes a tree. The limit counts bytes, and
  // a text of exactly that size is accepted.
  if (Arquivo.size() > kTamanhoMaximoXml) {
    throw platform::EBalcException("Arquivo xml da Nfe muito grande.");
  }

  // Drops the tree of an earlier call; the model itself is not emptied.
  Document().Clear();
  Document().LoadFromXml(Arquivo);

  const TBalcXmlNode* root = Document().Root();
  const TBalcXmlNode* documento = root;
  if (root->Name() == "nfeProc") {
    // The protocol is read before the document is checked, so procNFe may already be filled when
    // the reading is refused below.
    LerProtNFe(Filho(root, "protNFe"));
    documento = Filho(root, "NFe");
  }
  // An nfeProc without its NFe (or with it nested deeper) holds no
  // document: refused like an NFe without infNFe.
  if (documento == nullptr) throw platform::EBalcException("Arquivo xml incorreto.");

  const TBalcXmlNode* inf = Filho(documento, "infNFe");
  if (inf == nullptr) throw platform::EBalcException("Arquivo xml incorreto.");

  // Id and versao are the two attributes the reading cannot do without: their absence raises,
  // while a missing group is simply skipped.
  const TBalcXmlAttribute* id = inf->Attributes().Find("Id");
  if (id == nullptr) throw platform::EBalcException("Não encontrei o atributo: Id");
  NFe->infNFe.ID = id->Content();

  const TBalcXmlAttribute* versao = inf->Attributes().Find("versao");
  if (versao == nullptr) throw platform::EBalcException("Não encontrei o atributo: versao");
  // Has to stay ahead of the group readers, which go by this version. An unsupported one stops
  // here, before any group of infNFe is read.
  NFe->infNFe.Versao = VersaoDoAtributo(versao->Content());

  LerIde(Filho(inf, "ide"));
  LerEmit(Filho(inf, "emit"));
  LerAvulsa(Filho(inf, "avulsa"));
  LerDest(Filho(inf, "dest"));
  LerRetirada(Filho(inf, "retirada"));
  LerEntrega(Filho(inf, "entrega"));
  for (const TBalcXmlNode* aut : inf->Childrens().FindAll("autXML")) {
    // One entry per autXML, in document order, added after those the model already holds.
    NFe->autXML.New().CNPJCPF = ObterCNPJCPF(aut);
  }
  for (const TBalcXmlNode* det : inf->Childrens().FindAll("det")) LerDet(det);
  LerTotal(Filho(inf, "total"));
  LerTransp(Filho(inf, "transp"));
  // Takes infNFe itself instead of one child, because billing and payment are separate groups
  // under it.
  LerCobrPag(inf);
  LerInfIntermed(Filho(inf, "infIntermed"));
  LerInfAdic(Filho(inf, "infAdic"));
  LerExporta(Filho(inf, "exporta"));
  LerCompra(Filho(inf, "compra"));
  LerCana(Filho(inf, "cana"));
  LerInfRespTec(Filho(inf, "infRespTec"));
  LerAgropecuario(Filho(inf, "agropecuario"));

  // infNFeSupl and Signature are siblings of infNFe, so they are looked up from the NFe element;
  // searching inf would not find them.
  LerInfNFeSupl(Filho(documento, "infNFeSupl"));
  LerSignature(Filho(documento, "Signature"), NFe->signature);
  // There is no false result: every refusal in this method raises instead.
  return true;
}

void TNFeXmlReader::LerProtNFe(const TBalcXmlNode* ANode) {
  const TBalcXmlNode* inf = FilhoAnyNs(ANode, "infProt");
  // Covers both a missing protNFe, since FilhoAnyNs accepts null, and a protNFe without infProt;
  // procNFe then keeps its content.
  if (inf == nullptr) return;
  TProcNFe& proc = NFe->procNFe;
  proc.tpAmb = LerCodigo(inf, "tpAmb", StrToTpAmb);
  proc.verAplic = LerStr(inf, "verAplic");
  proc.chNFe = LerStr(inf, "chNFe");
  // Asks for tcDatHor because LerData defaults to tcDat, the date-only kind.
  proc.dhRecbto = LerData(inf, "dhRecbto", TBalcTipoCampo::tcDatHor);
  proc.nProt = LerStr(inf, "nProt");
  proc.digVal = LerStr(inf, "digVal");
  proc.cStat = LerInt(inf, "cStat");
  proc.xMotivo = LerStr(inf, "xMotivo");
  proc.cMsg = LerInt(inf, "cMsg");
  proc.xMsg = LerStr(inf, "xMsg");
}

void TNFeXmlReader::LerInfNFeSupl(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  std::string qr_code = LerStr(ANode, "qrCode");
  // The content may still carry the CDATA wrapper as plain text: "<![CDATA[X]]>" is stored as "X".
  // A code without the markers passes unchanged.
  RemoverPrimeiro(qr_code, "<![CDATA[");
  RemoverPrimeiro(qr_code, "]]>");
  NFe->infNFeSupl.qrCode = std::move(qr_code);
  NFe->infNFeSupl.urlChave = LerStr(ANode, "urlChave");
}

}  // namespace fiscal
