// Test helpers of the NF-e reader: wraps item lines (det elements) or a
// total group in the smallest document the reader accepts and reads it.
#pragma once

#include <memory>
#include <string>

#include "fiscal/model/document/nfe_root.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "platform/currency.h"

namespace fiscal::testing {

inline platform::Currency Cur(const char* text) { return platform::Currency::parse(text); }

// infNFe of the given layout version holding an ide with tpNF, then `corpo`.
inline std::string DocumentoNFe(const std::string& corpo, const std::string& versao = "4.00",
                                const std::string& tpNF = "1") {
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao +
         "\" Id=\"NFe35250511222333000181550010000000011123456780\"><ide><tpNF>" + tpNF +
         "</tpNF></ide>" + corpo + "</infNFe></NFe>";
}

// One det with nItem 1 holding `conteudo`.
inline std::string Det(const std::string& conteudo) {
  return "<det nItem=\"1\">" + conteudo + "</det>";
}

// Reads `xml` into a fresh document.
inline std::unique_ptr<TNFe> Ler(const std::string& xml) {
  auto nfe = std::make_unique<TNFe>();
  TNFeXmlReader reader(nfe.get());
  reader.Arquivo = xml;
  reader.LerXml();
  return nfe;
}

}  // namespace fiscal::testing
