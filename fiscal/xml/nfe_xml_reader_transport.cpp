// Reader of the transport group: carrier, ICMS withheld on freight,
// vehicle, trailers and volumes with their seals.
#include "fiscal/model/codes/code_tables_transport.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

// Single groups are read only if present and otherwise keep their earlier values, while the
// trailer and volume lists are rebuilt. With a null node the method returns before the two Clear
// calls, so existing lists survive.
void TNFeXmlReader::LerTransp(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TTransp& transp = NFe->Transp;
  transp.modFrete = LerCodigo(ANode, "modFrete", StrToModalidadeFrete);
  transp.vagao = LerStr(ANode, "vagao");
  transp.balsa = LerStr(ANode, "balsa");

  if (const TBalcXmlNode* transporta = Filho(ANode, "transporta")) {
    TTransporta& t = transp.Transporta;
    // One model field holds the carrier's identification, so the helper gets the whole node and
    // not a single tag name.
    t.CNPJCPF = ObterCNPJCPF(transporta);
    t.xNome = LerStr(transporta, "xNome");
    t.IE = LerStr(transporta, "IE");
    t.xEnder = LerStr(transporta, "xEnder");
    t.xMun = LerStr(transporta, "xMun");
    t.UF = LerStr(transporta, "UF");
  }

  if (const TBalcXmlNode* ret = Filho(ANode, "retTransp")) {
    TretTransp& t = transp.retTransp;
    t.vServ = LerCurrency(ret, "vServ");
    t.vBCRet = LerCurrency(ret, "vBCRet");
    t.pICMSRet = LerCurrency(ret, "pICMSRet");
    t.vICMSRet = LerCurrency(ret, "vICMSRet");
    t.CFOP = LerStr(ret, "CFOP", TBalcTipoCampo::tcEsp);
    t.cMunFG = LerInt(ret, "cMunFG");
  }

  if (const TBalcXmlNode* veic = Filho(ANode, "veicTransp")) {
    transp.veicTransp.placa = LerStr(veic, "placa");
    transp.veicTransp.UF = LerStr(veic, "UF");
    transp.veicTransp.RNTC = LerStr(veic, "RNTC");
  }

  // Items are only ever appended below, so without this a second reading into the same model would
  // double the trailers.
  transp.Reboque.Clear();
  for (const TBalcXmlNode* reboque : ANode->Childrens().FindAll("reboque")) {
    TReboqueCollectionItem& item = transp.Reboque.New();
    item.placa = LerStr(reboque, "placa");
    item.UF = LerStr(reboque, "UF");
    item.RNTC = LerStr(reboque, "RNTC");
  }

  // Must come before the loop: LerVol adds one item per call and never clears the list.
  transp.Vol.Clear();
  for (const TBalcXmlNode* vol : ANode->Childrens().FindAll("vol")) LerVol(vol);
}

// ANode must not be null, as it is dereferenced for the seals; LerTransp passes only elements it
// has found. Two vol elements give two items, in the order FindAll returns them.
void TNFeXmlReader::LerVol(const TBalcXmlNode* ANode) {
  TVolCollectionItem& vol = NFe->Transp.Vol.New();
  vol.qVol = LerInt(ANode, "qVol");
  vol.esp = LerStr(ANode, "esp");
  vol.marca = LerStr(ANode, "marca");
  vol.nVol = LerStr(ANode, "nVol");
  // Weights are read with three decimals.
  vol.pesoL = LerCurrency(ANode, "pesoL", TBalcTipoCampo::tcDe3);
  vol.pesoB = LerCurrency(ANode, "pesoB", TBalcTipoCampo::tcDe3);
  // Each lacres element stands for one seal and gives one entry. The volume was just created, so
  // its list needs no clearing.
  for (const TBalcXmlNode* lacre : ANode->Childrens().FindAll("lacres")) {
    vol.Lacres.New().nLacre = LerStr(lacre, "nLacre");
  }
}

}  // namespace fiscal
