// Readers of the parties: issuer, tax-office issuer, recipient, pick-up and
// delivery places.
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_tax.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

namespace {

// The address tags shared by the issuer's and the recipient's groups.
template <class TEndereco, class FStr, class FInt>
void LerEndereco(TEndereco& ender, FStr str, FInt num) {
  // str and num fetch a tag as text or as an integer from a node the caller has bound into them.
  // The template never sees the node, so it serves any address type with these field names.
  ender.xLgr = str("xLgr");
  ender.nro = str("nro");
  ender.xCpl = str("xCpl");
  ender.xBairro = str("xBairro");
  ender.cMun = num("cMun");
  ender.xMun = str("xMun");
  ender.UF = str("UF");
  ender.CEP = num("CEP");
  ender.cPais = num("cPais");
  // Code and name are defaulted by separate tests. A missing or zero cPais becomes 1058 and an
  // empty xPais becomes BRASIL, so an address giving neither reads as a complete Brazilian one.
  if (ender.cPais == 0) ender.cPais = 1058;
  ender.xPais = str("xPais");
  if (ender.xPais.empty()) ender.xPais = "BRASIL";
  ender.fone = str("fone");
}

// Pick-up and delivery places: no country default.
template <class TLocal, class FStr, class FInt>
void LerLocal(TLocal& local, std::string cnpjcpf, FStr str, FInt num) {
  // The number arrives by value and is moved into place, so the parameter must not be used after
  // this line.
  local.CNPJCPF = std::move(cnpjcpf);
  local.xNome = str("xNome");
  local.xLgr = str("xLgr");
  local.nro = str("nro");
  local.xCpl = str("xCpl");
  local.xBairro = str("xBairro");
  local.cMun = num("cMun");
  local.xMun = str("xMun");
  local.UF = str("UF");
  local.CEP = num("CEP");
  local.cPais = num("cPais");
  local.xPais = str("xPais");
  local.fone = str("fone");
  // The tag is lower case while the field has a capital. XML names are case sensitive, so the
  // literal must stay as it is.
  local.Email = str("email");
  local.IE = str("IE");
}

}  // namespace

void TNFeXmlReader::LerEmit(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TEmit& emit = NFe->Emit;
  emit.CNPJCPF = ObterCNPJCPF(ANode);
  emit.xNome = LerStr(ANode, "xNome");
  emit.xFant = LerStr(ANode, "xFant");
  emit.IE = LerStr(ANode, "IE");
  emit.IEST = LerStr(ANode, "IEST");
  emit.IM = LerStr(ANode, "IM");
  emit.CNAE = LerStr(ANode, "CNAE");
  emit.CRT = LerCodigo(ANode, "CRT", StrToCRT);
  LerEnderEmit(Filho(ANode, "enderEmit"));
}

// Without enderEmit the method returns before LerEndereco runs, so the country defaults are not
// applied either.
void TNFeXmlReader::LerEnderEmit(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  // The lambdas hold ANode by reference. That works because LerEndereco calls them before it
  // returns and does not store them.
  LerEndereco(
      NFe->Emit.EnderEmit, [&](std::string_view tag) { return LerStr(ANode, tag); },
      [&](std::string_view tag) { return LerInt(ANode, tag); });
}

void TNFeXmlReader::LerAvulsa(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TAvulsa& avulsa = NFe->Avulsa;
  avulsa.CNPJ = LerStr(ANode, "CNPJ");
  avulsa.xOrgao = LerStr(ANode, "xOrgao");
  avulsa.matr = LerStr(ANode, "matr");
  avulsa.xAgente = LerStr(ANode, "xAgente");
  avulsa.fone = LerStr(ANode, "fone");
  avulsa.UF = LerStr(ANode, "UF");
  avulsa.nDAR = LerStr(ANode, "nDAR");
  avulsa.dEmi = LerData(ANode, "dEmi");
  avulsa.vDAR = LerCurrency(ANode, "vDAR");
  avulsa.repEmi = LerStr(ANode, "repEmi");
  avulsa.dPag = LerData(ANode, "dPag");
}

// Call this for a missing recipient as well, passing null. Unlike the other party readers it has
// work to do in that case, and skipping the call would leave indIEDest unset.
void TNFeXmlReader::LerDest(const TBalcXmlNode* ANode) {
  TDest& dest = NFe->Dest;
  // A document without a recipient is one to an unnamed consumer.
  if (ANode == nullptr) {
    dest.indIEDest = TindIEDest::inNaoContribuinte;
    return;
  }
  // Guards the tags read from 3.00 on. In an older document idEstrangeiro, indIEDest and IM keep
  // their previous values.
  const bool versao3 = NFe->infNFe.Versao >= 3.00;
  dest.CNPJCPF = ObterCNPJCPF(ANode);
  if (versao3) dest.idEstrangeiro = LerStr(ANode, "idEstrangeiro");
  dest.xNome = LerStr(ANode, "xNome");
  if (versao3) dest.indIEDest = LerCodigo(ANode, "indIEDest", StrToDestIndIEDest);
  // The check that follows is exact. "ISENTO" and "123456" pass, and an empty value is not
  // checked, but "isento" or "12.345" is handed to RecusarCodigo. Removing punctuation would have
  // to happen before it.
  dest.IE = LerStr(ANode, "IE");
  // The layout takes digits or ISENTO: anything else would be written back
  // as an empty element and lost on the next read.
  if (!dest.IE.empty() && dest.IE != "ISENTO" &&
      dest.IE.find_first_not_of("0123456789") != std::string::npos)
    RecusarCodigo(ANode, "IE", dest.IE);
  dest.ISUF = LerStr(ANode, "ISUF");
  if (versao3) dest.IM = LerStr(ANode, "IM");
  dest.Email = LerStr(ANode, "email");
  LerEnderDest(Filho(ANode, "enderDest"));
}

void TNFeXmlReader::LerEnderDest(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  LerEndereco(
      NFe->Dest.EnderDest, [&](std::string_view tag) { return LerStr(ANode, tag); },
      [&](std::string_view tag) { return LerInt(ANode, tag); });
}

// Shares LerLocal with LerEntrega; the two differ in the destination. A country code of zero stays
// zero here, which tells a reader that none was given.
void TNFeXmlReader::LerRetirada(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  LerLocal(
      NFe->Retirada, ObterCNPJCPF(ANode), [&](std::string_view tag) { return LerStr(ANode, tag); },
      [&](std::string_view tag) { return LerInt(ANode, tag); });
}

void TNFeXmlReader::LerEntrega(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  LerLocal(
      NFe->Entrega, ObterCNPJCPF(ANode), [&](std::string_view tag) { return LerStr(ANode, tag); },
      [&](std::string_view tag) { return LerInt(ANode, tag); });
}

}  // namespace fiscal
