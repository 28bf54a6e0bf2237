// Stored event files read into new entries of the event batch.
#include <fstream>
#include <sstream>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/xml/nfe_event_answer.h"
#include "fiscal/xml/nfe_event_batch.h"

namespace fiscal {

namespace {

// What the reader found, moved into the batch's entry.
void MoverEvento(TInfEvento& de, TInfEvento& para) {
  para.CopiarIdentificacao(de);
  para.tpEvento = de.tpEvento;
  TDetEvento& o = de.detEvento;
  TDetEvento& d = para.detEvento;
  d.versao = o.versao;
  d.descEvento = o.descEvento;
  d.xCorrecao = o.xCorrecao;
  d.SetxCondUso(o.xCondUso());
  d.nProt = o.nProt;
  d.xJust = o.xJust;
  d.chNFeRef = o.chNFeRef;
  d.cOrgaoAutor = o.cOrgaoAutor;
  d.tpAutor = o.tpAutor;
  d.verAplic = o.verAplic;
  d.dhEmi = o.dhEmi;
  d.tpNF = o.tpNF;
  d.IE = o.IE;
  d.dest = o.dest;
  d.vNF = o.vNF;
  d.vICMS = o.vICMS;
  d.vST = o.vST;
  d.itemPedido = std::move(o.itemPedido);
  d.idPedidoCancelado = o.idPedidoCancelado;
  d.dhEntrega = o.dhEntrega;
  d.nDoc = o.nDoc;
  d.xNome = o.xNome;
  d.latGPS = o.latGPS;
  d.longGPS = o.longGPS;
  d.hashComprovante = o.hashComprovante;
  d.dhHashComprovante = o.dhHashComprovante;
  d.nProtEvento = o.nProtEvento;
  d.tpAutorizacao = o.tpAutorizacao;
  d.autXML = std::move(o.autXML);
  d.dhTentativaEntrega = o.dhTentativaEntrega;
  d.nTentativa = o.nTentativa;
  d.tpMotivo = o.tpMotivo;
  d.xJustMotivo = o.xJustMotivo;
  d.hashTentativaEntrega = o.hashTentativaEntrega;
  d.dhHashTentativaEntrega = o.dhHashTentativaEntrega;
  d.UF = o.UF;
  d.detPag = std::move(o.detPag);
}

void CopiarResposta(const TRetInfEvento& de, TRetInfEvento& para) {
  para.Id = de.Id;
  para.tpAmb = de.tpAmb;
  para.verAplic = de.verAplic;
  para.cOrgao = de.cOrgao;
  para.cStat = de.cStat;
  para.xMotivo = de.xMotivo;
  para.chNFe = de.chNFe;
  para.tpEvento = de.tpEvento;
  para.xEvento = de.xEvento;
  para.nSeqEvento = de.nSeqEvento;
  para.cOrgaoAutor = de.cOrgaoAutor;
  para.CNPJDest = de.CNPJDest;
  para.emailDest = de.emailDest;
  para.dhRegEvento = de.dhRegEvento;
  para.nProt = de.nProt;
  para.XML = de.XML;
}

}  // namespace

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo) {
  std::ifstream in(CaminhoArquivo, std::ios::binary);
  if (!in) throw EBalcDFeException("Arquivo: " + CaminhoArquivo + " não encontrado.");
  // Lines joined again with line breaks, as the text was stored.
  std::string texto;
  std::string linha;
  bool primeira = true;
  while (std::getline(in, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    if (!primeira) texto += "\r\n";
    texto += linha;
    primeira = false;
  }
  return LerXMLFromString(texto);
}

bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
  TRetEventoNFe leitor;
  leitor.XmlRetorno = AXML;
  const bool lido = leitor.LerXml();
  TInfEventoCollectionItem& item = Evento.New();
  item.XML = AXML;
  MoverEvento(leitor.InfEvento, item.InfEvento);
  item.signature.Assign(leitor.signature);
  if (leitor.retEvento.Count() > 0) {
    CopiarResposta(leitor.retEvento.Items(0).RetInfEvento, item.RetInfEvento);
  }
  return lido;
}

}  // namespace fiscal
