// The consultation request (consSitNFe) and the reader of its answer
// (retConsSitNFe: the document's situation, its protocol, an old-style
// cancellation and the processed events registered for it). The
// synchronous authorisation reads its answer with the same reader.
#pragma once

#include <memory>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/proc_dfe.h"
#include "fiscal/xml/nfe_event_answer.h"
#include "platform/balc_object_list.h"
#include "platform/date_time.h"

namespace fiscal {

class TConsSitNFe {
 public:
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string chNFe;
  std::string Versao;

  // One line, no declaration.
  std::string GerarXML() const;
  // The key's digits + "-ped-sit.xml".
  std::string ObterNomeArquivo() const;
};

// The old-style cancellation answer.
class TRetCancNFe {
 public:
  std::string versao;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  platform::TDateTime dhRecbto = 0;
  int cStat = 0;
  int cUF = 0;
  std::string chNFE;
  std::string verAplic;
  std::string nProt;
  std::string xMotivo;
};

class TRetEventoNFeCollectionItem {
 public:
  TRetEventoNFe RetEventoNFe;
};

class TRetEventoNFeCollection : public platform::TBalcObjectList<TRetEventoNFeCollectionItem> {};

class TRetConsSitNFe {
 public:
  explicit TRetConsSitNFe(const std::string& Versao);

  std::string versao;
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  platform::TDateTime dhRecbto = 0;
  std::string chNfe;
  std::string nRec;
  // The protNFe element as received, tags included.
  std::string XMLprotNFe;
  std::string XmlRetorno;

  TProcDFe& protNFe() { return *protNFe_; }
  TRetCancNFe& retCancNFe() { return *retCancNFe_; }
  TRetEventoNFeCollection& procEventoNFe() { return *procEventoNFe_; }

  // False for an empty text, a missing root or a failure (what was read
  // stays).
  bool LerXml();

 private:
  std::unique_ptr<TProcDFe> protNFe_;
  std::unique_ptr<TRetCancNFe> retCancNFe_;
  std::unique_ptr<TRetEventoNFeCollection> procEventoNFe_;
};

}  // namespace fiscal
