// TRetEventoNFe: reads the texts of the event family back into the event
// model: the authority's answer retEnvEvento, a stored request envEvento, a
// processed event procEventoNFe, a single signed evento and the NFeDFe
// bundle of the consultation. The reader never raises: it answers false
// and keeps what it read.
#pragma once

#include <cstdint>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/document/event_model.h"
#include "fiscal/model/xmlkit/xml_signature.h"
#include "platform/balc_object_list.h"

namespace fiscal {

class TBalcXmlNode;

class TRetInfEventoCollectionItem {
 public:
  TRetInfEvento RetInfEvento;
};

class TRetInfEventoCollection : public platform::TBalcObjectList<TRetInfEventoCollectionItem> {};

class TRetEventoNFe {
 public:
  // The text to read.
  std::string XmlRetorno;

  std::string versao;
  std::int64_t idLote = 0;
  TBalcTipoAmbiente tpAmb{};
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  TRetInfEventoCollection retEvento;
  // The event found in the text, with its details.
  TInfEvento InfEvento;
  // From a Signature element directly under the root.
  TSignature signature;
  // Not filled by the reader.
  std::string XML;

  // True when the text was parsed and read; false for an empty text or a
  // failure (what was read up to it stays).
  bool LerXml();

 private:
  void LerCabecalho(const TBalcXmlNode* raiz);
  void LerEvento(const TBalcXmlNode* inf);
};

}  // namespace fiscal
