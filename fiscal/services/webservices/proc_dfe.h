// The batch receipt reader (TretEnvDFe: status, receipt number, average
// time of an authorisation batch sent for asynchronous processing) and
// the protocol of one document with the composition of its processed form
// (TProcDFe: for NF-e the nfeProc holding the NFe and its protNFe).
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "platform/date_time.h"

namespace fiscal {

class TInfRec {
 public:
  std::string nRec;
  platform::TDateTime dhRecbto = 0;
  // Seconds.
  int tMed = 0;
};

class TretEnvDFe {
 public:
  std::string versao;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TInfRec infRec;
  std::string XmlRetorno;

  // True when read (also without a root or infRec); false for an empty
  // text or any failure (what was read stays).
  bool LerXml();
};

class TProcDFe {
 public:
  // AVersao: the layout version; ATag: the document tag ("NFe");
  // AGrupo: the group tag ("nfeProc"); ANameSpace: the namespace attribute
  // text ("xmlns=\"http://www.portalfiscal.inf.br/nfe\"").
  TProcDFe(std::string AVersao, std::string ATag, std::string AGrupo, std::string ANameSpace);

  std::string PathDFe;
  std::string PathRetConsReciDFe;
  std::string PathRetConsSitDFe;
  std::string Id;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  std::string chDFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  std::string XML_DFe;
  std::string XML_prot;

  // Copies everything but the construction values.
  void Assign(const TProcDFe& Source);
  // The processed document; empty when it cannot be composed. Raises for a
  // missing document file, a document without the tag's Id and a protocol
  // without number.
  std::string GerarXML();

  const std::string& Versao() const { return versao_; }

 private:
  void ReunirTextos();
  std::string ProtocoloDosCampos() const;

  std::string versao_;
  std::string tag_;
  std::string grupo_;
  std::string name_space_;
};

}  // namespace fiscal
