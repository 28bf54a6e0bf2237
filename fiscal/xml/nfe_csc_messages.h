// The CSC administration messages: TAdmCSCNFCe writes admCscNFCe and
// TRetAdmCSCNFCe reads retAdmCscNFCe with the codes it lists.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_events.h"
#include "platform/balc_object_list.h"

namespace fiscal {

class TAdmCSCNFCe {
 public:
  std::string Versao;
  TBalcTipoAmbiente tpAmb{};
  TdocIndOperacao indOP{};
  std::string raizCNPJ;
  int idCsc = 0;
  std::string codigoCsc;

  // No declaration; dadosCsc only for a revocation. Values are escaped.
  std::string GerarXML() const;
};

class TRetdadosCscCollectionItem {
 public:
  int idCsc = 0;
  std::string codigoCsc;
};

class TRetdadosCscCollection : public platform::TBalcObjectList<TRetdadosCscCollectionItem> {};

class TRetAdmCSCNFCe {
 public:
  std::string versao;
  TBalcTipoAmbiente tpAmb{};
  TdocIndOperacao indOP{};
  int cStat = 0;
  std::string xMotivo;
  TRetdadosCscCollection dadosCsc;
  std::string XmlRetorno;

  bool LerXml();
};

}  // namespace fiscal
