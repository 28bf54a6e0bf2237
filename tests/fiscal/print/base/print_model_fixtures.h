// Documents for the renderer tests: fixtures read from XML and small
// models built in code.
#pragma once

#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/currency.h"

namespace fiscal::teste {

inline void LerFixture(TNFe& nfe, const std::string& relativo) {
  TNFeXmlReader reader(&nfe);
  reader.CarregarArquivo(std::string(BALCORA_FIXTURES_DIR) + "/" + relativo);
  reader.LerXml();
}

inline platform::Currency V(const char* texto) { return platform::Currency::parse(texto); }

// An item with a product value.
inline TDetCollectionItem& NovoItem(TNFe& nfe, const char* xProd, const char* vProd) {
  auto& det = nfe.Det.New();
  det.Prod.nItem = nfe.Det.Count();
  det.Prod.cProd = "P" + std::to_string(det.Prod.nItem);
  det.Prod.xProd = xProd;
  det.Prod.vProd = V(vProd);
  det.Prod.qCom = V("1");
  det.Prod.vUnCom = det.Prod.vProd.to_double();
  det.Prod.uCom = "UN";
  return det;
}

}  // namespace fiscal::teste
