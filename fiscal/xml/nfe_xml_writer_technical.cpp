// infRespTec (technical responsible) and protNFe (authorisation protocol).
#include <cstdio>
#include <string>

#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/xml/nfe_xml_writer.h"

namespace fiscal {

namespace {

using T = TBalcTipoCampo;

void Append(TBalcXmlNode* parent, TNFeXmlWriter::TNode node) {
  if (node) parent->AppendChild(std::move(node));
}

}  // namespace

TNFeXmlWriter::TNode TNFeXmlWriter::GerarInfRespTec() {
  const TinfRespTec& resp = NFe.infRespTec;
  if (resp.CNPJ.empty()) return nullptr;
  TNode node = CreateElement("infRespTec");
  TBalcXmlNode* n = node.get();
  Append(n, AddNodeCNPJ("#82", resp.CNPJ, 1058, true));
  Append(n, AddNode(T::tcStr, "#083", "xContato", 2, 60, 1, resp.xContato,
                    "Nome da pessoa a ser contatada"));
  Append(n, AddNode(T::tcStr, "#084", "email", 6, 60, 1, resp.email, "Endereço de E-mail"));
  Append(n, AddNode(T::tcStr, "#085", "fone", 7, 12, 1, resp.fone, "Telefone"));
  // The CSRT itself stays confidential: only its hash with the key is written.
  if (IdCSRT != 0 && !CSRT.empty()) {
    Append(n, AddNode(T::tcInt, "#086", "idCSRT", 2, 2, 1, IdCSRT,
                      "Identificador do código de segurança do responsável técnico"));
    Append(n, AddNode(T::tcStr, "#087", "hashCSRT", 28, 28, 1, CalcularHashCSRT(CSRT, FpChaveNFe),
                      "Hash do token do código de segurança do responsável técnico"));
  }
  return node;
}

TNFeXmlWriter::TNode TNFeXmlWriter::GerarProtNFe() {
  const TProcNFe& prot = NFe.procNFe;
  const double versao = NFe.infNFe.Versao;
  TNode node = CreateElement("protNFe");
  node->SetAttribute("versao", FormatarDecimal(versao, 2));
  TBalcXmlNode* inf = node->AddChild("infProt");

  std::string recebimento;
  if (versao >= 3.10) {
    recebimento = FormatarDataHoraUF(prot.dhRecbto);
  } else {
    const platform::DateTimeParts p = platform::DecodeDateTime(prot.dhRecbto);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", p.year, p.month, p.day,
                  p.hour, p.minute, p.second);
    recebimento = buf;
  }
  // Protocol values are the authority's own: written unchanged.
  inf->AddChild("tpAmb")->SetContent(TpAmbToStr(prot.tpAmb));
  inf->AddChild("verAplic")->SetContent(prot.verAplic);
  inf->AddChild("chNFe")->SetContent(prot.chNFe);
  inf->AddChild("dhRecbto")->SetContent(recebimento);
  inf->AddChild("nProt")->SetContent(prot.nProt);
  inf->AddChild("digVal")->SetContent(prot.digVal);
  inf->AddChild("cStat")->SetContent(std::to_string(prot.cStat));
  inf->AddChild("xMotivo")->SetContent(prot.xMotivo);
  return node;
}

}  // namespace fiscal
