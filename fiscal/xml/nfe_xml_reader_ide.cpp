// Reader of the identification group: ide with its referenced documents,
// government purchase and advance payments.
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/codes/code_tables_reform.h"
#include "fiscal/xml/nfe_xml_reader.h"

namespace fiscal {

// Fills NFe->Ide in place. A null node leaves it untouched, and the nested groups are handed to
// LerNFref and LerGCompraGov after the plain tags.
void TNFeXmlReader::LerIde(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  using T = TBalcTipoCampo;
  TIde& ide = NFe->Ide;
  // infNFe.Versao must be set before this call, because it decides which tags are looked up below.
  // A version still at zero would take the oldest layout's branch.
  const double versao = NFe->infNFe.Versao;

  ide.cUF = LerInt(ANode, "cUF");
  ide.cNF = LerInt(ANode, "cNF");
  // The key's code 0 is kept apart from a real one.
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = LerStr(ANode, "natOp");
  ide.indPag = StrToIndicadorPagamento(LerStr(ANode, "indPag"));
  ide.modelo = LerInt(ANode, "mod");
  ide.serie = LerInt(ANode, "serie");
  ide.nNF = LerInt(ANode, "nNF");
  // From 3.00 on, date and time travel together in one tag. A 2.00 document fills dSaiEnt and
  // hSaiEnt from separate tags, whereas a 3.10 document puts both parts into dSaiEnt and leaves
  // hSaiEnt untouched.
  if (versao >= 3.00) {
    ide.dEmi = LerData(ANode, "dhEmi", T::tcDatHor);
    ide.dSaiEnt = LerData(ANode, "dhSaiEnt", T::tcDatHor);
  } else {
    ide.dEmi = LerData(ANode, "dEmi", T::tcDat);
    ide.dSaiEnt = LerData(ANode, "dSaiEnt", T::tcDat);
    ide.hSaiEnt = LerData(ANode, "hSaiEnt", T::tcHor);
  }
  ide.dPrevEntrega = LerData(ANode, "dPrevEntrega", T::tcDat);
  ide.tpNF = LerCodigo(ANode, "tpNF", StrToTpNF);
  if (versao >= 3.00) ide.idDest = LerCodigo(ANode, "idDest", StrToDestinoOperacao);
  ide.cMunFG = LerInt(ANode, "cMunFG");
  ide.cMunFGIBS = LerInt(ANode, "cMunFGIBS");
  ide.tpImp = LerCodigo(ANode, "tpImp", StrToTpImp);
  ide.tpEmis = LerCodigo(ANode, "tpEmis", StrToTpEmis);
  ide.cDV = LerInt(ANode, "cDV");
  ide.tpAmb = LerCodigo(ANode, "tpAmb", StrToTpAmb);
  ide.finNFe = LerCodigo(ANode, "finNFe", StrToFinalidadeNFe);
  // Tags newer than the document's layout are not looked up, so their fields keep the values they
  // had. A 3.10 document, for example, gets indFinal and indPres but neither the debit and credit
  // note types nor indIntermed.
  if (versao >= 4.00) {
    ide.tpNFDebito = StrTotpNFDebito(LerStr(ANode, "tpNFDebito"));
    ide.tpNFCredito = StrTotpNFCredito(LerStr(ANode, "tpNFCredito"));
  }
  if (versao >= 3.00) {
    ide.indFinal = LerCodigo(ANode, "indFinal", StrToConsumidorFinal);
    ide.indPres = LerCodigo(ANode, "indPres", StrToPresencaComprador);
  }
  if (versao >= 4.00) ide.indIntermed = LerCodigo(ANode, "indIntermed", StrToIndIntermed);
  ide.procEmi = LerCodigo(ANode, "procEmi", StrToProcEmi);
  ide.verProc = LerStr(ANode, "verProc");
  ide.dhCont = LerData(ANode, "dhCont", T::tcDatHor);
  ide.xJust = LerStr(ANode, "xJust");

  for (const TBalcXmlNode* ref : ANode->Childrens().FindAll("NFref")) LerNFref(ref);
  // Filho gives null when the group is absent, and LerGCompraGov returns on null, so no test is
  // needed here.
  LerGCompraGov(Filho(ANode, "gCompraGov"));
  if (const TBalcXmlNode* antecipado = Filho(ANode, "gPagAntecipado")) {
    // Each refNFe child becomes its own entry, in document order. The text is taken straight from
    // the node, without a type conversion.
    for (const TBalcXmlNode* chave : antecipado->Childrens().FindAll("refNFe")) {
      ide.gPagAntecipado.New().refNFe = chave->Content();
    }
  }
}

// Adds one entry per call and fills the parts whose tags are present. There is no null check: the
// caller passes elements found by FindAll.
void TNFeXmlReader::LerNFref(const TBalcXmlNode* ANode) {
  using T = TBalcTipoCampo;
  TNFrefCollectionItem& item = NFe->Ide.NFref.New();
  item.refNFe = LerStr(ANode, "refNFe", T::tcEsp);
  item.refNFeSig = LerStr(ANode, "refNFeSig", T::tcEsp);

  if (const TBalcXmlNode* ref = Filho(ANode, "refNF")) {
    item.RefNF.cUF = LerInt(ref, "cUF");
    item.RefNF.AAMM = LerStr(ref, "AAMM", T::tcEsp);
    item.RefNF.CNPJ = LerStr(ref, "CNPJ", T::tcEsp);
    item.RefNF.modelo = LerInt(ref, "mod");
    item.RefNF.serie = LerInt(ref, "serie");
    item.RefNF.nNF = LerInt(ref, "nNF");
  }

  // The producer's reference has its own structure. It differs from refNF in accepting either a
  // CNPJ or a CPF and in carrying the state registration.
  if (const TBalcXmlNode* ref = Filho(ANode, "refNFP")) {
    item.RefNFP.cUF = LerInt(ref, "cUF");
    item.RefNFP.AAMM = LerStr(ref, "AAMM", T::tcEsp);
    item.RefNFP.CNPJCPF = ObterCNPJCPF(ref);
    item.RefNFP.IE = LerStr(ref, "IE", T::tcEsp);
    // This modelo is text, unlike the integer in RefNF. Going through an integer drops leading
    // zeros, so "04" is stored as "4".
    item.RefNFP.modelo = std::to_string(LerInt(ref, "mod"));
    item.RefNFP.serie = LerInt(ref, "serie");
    item.RefNFP.nNF = LerInt(ref, "nNF");
  }

  item.refCTe = LerStr(ANode, "refCTe", T::tcEsp);

  if (const TBalcXmlNode* ref = Filho(ANode, "refECF")) {
    item.RefECF.modelo = LerCodigo(ref, "mod", StrToECFModRef);
    item.RefECF.nECF = LerStr(ref, "nECF");
    item.RefECF.nCOO = LerStr(ref, "nCOO");
  }
}

void TNFeXmlReader::LerGCompraGov(const TBalcXmlNode* ANode) {
  if (ANode == nullptr) return;
  TgCompraGov& compra = NFe->Ide.gCompraGov;
  compra.tpEnteGov = StrTotpEnteGov(LerStr(ANode, "tpEnteGov"));
  compra.pRedutor = LerDouble(ANode, "pRedutor", TBalcTipoCampo::tcDe4);
  compra.tpOperGov = StrTotpOperGov(LerStr(ANode, "tpOperGov"));
}

}  // namespace fiscal
