// TProcNFe: the authorisation protocol of one document (protNFe/infProt)
// and the builder of the processed document, the nfeProc envelope that
// joins the signed NFe and its protocol.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/xmlkit/tag_writer.h"
#include "platform/date_time.h"

namespace fiscal {

class TProcNFe {
 public:
  TProcNFe() = default;
  TProcNFe(const TProcNFe&) = delete;
  TProcNFe& operator=(const TProcNFe&) = delete;
  ~TProcNFe() = default;

  // The tag writer the envelope is written into; its alert list holds the
  // problems of the last GerarXML.
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  // File of the signed document, read when no XML text is given.
  std::string PathNFe;
  // File of a batch-receipt answer that holds the protocol.
  std::string PathRetConsReciNFe;
  // File of a consultation answer that holds the protocol.
  std::string PathRetConsSitNFe;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  std::string chNFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  // Layout version written in the envelope, such as "4.00".
  std::string Versao;
  int cMsg = 0;
  std::string xMsg;
  // The signed document's XML.
  std::string XML_NFe;
  // The protocol's XML (a protNFe element).
  std::string XML_prot;

  // Copies every value; the tag writer stays.
  void Assign(const TProcNFe& Source);

  // Builds the envelope into Gerador; true when there was no alert. When
  // both XML texts are empty they are first gathered from the files (or,
  // for the protocol, composed from the values). Missing files and values
  // become alerts; nothing is raised for them.
  bool GerarXML();

 private:
  void ReunirTextos();
  std::string ProtocoloDasPropriedades() const;
  std::string ProtocoloDoRecibo(const std::string& resposta);
  std::string ProtocoloDaConsulta(const std::string& resposta) const;

  TGerador gerador_;
};

}  // namespace fiscal
