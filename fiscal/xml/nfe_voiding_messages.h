// The number-voiding messages: TinutNFe, the request inutNFe (which also
// reads a stored voiding back), and TRetInutNFe, the reader of the answer
// retInutNFe or of a processed ProcInutNFe.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "platform/date_time.h"

namespace fiscal {

class TRetInutNFe {
 public:
  std::string versao;
  std::string Id;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string xJust;
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  // The text to read.
  std::string XmlRetorno;

  // False for an empty text or any failure; never raises.
  bool LerXml();
};

class TinutNFe {
 public:
  TBalcTipoAmbiente tpAmb{};
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int modelo = 0;
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string xJust;
  // Filled by GerarXML.
  std::string ID;
  std::string Versao;
  TRetInutNFe RetInutNFe;
  TSignature signature;
  // The text last read.
  std::string XML;

  // The request text. A four-digit year is reduced to two digits. Values
  // are escaped; a justification XML cannot carry raises EBalcDFeException.
  std::string GerarXML();
  // The identifier's digits + "-ped-inu.xml".
  std::string ObterNomeArquivo() const;
  // Reads a stored request or processed voiding; raises when the file is
  // missing.
  bool LerXML(const std::string& CaminhoArquivo);
  bool LerXMLFromString(const std::string& AXML);
};

}  // namespace fiscal
