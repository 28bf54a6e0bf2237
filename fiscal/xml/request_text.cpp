// Checking and escaping of the values of requests assembled as text.
#include "fiscal/xml/request_text.h"

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/xmlkit/xml_entities.h"

namespace fiscal {

std::string ProblemaTextoXml(std::string_view texto) {
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      return "caractere de controle #" + std::to_string(c) + " na posição " +
             std::to_string(i + 1);
    }
    // U+FFFE and U+FFFF are no XML characters either.
    if (c == 0xEF && i + 2 < texto.size() && static_cast<unsigned char>(texto[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(texto[i + 2]) & 0xFE) == 0xBE) {
      return "caractere não permitido em XML na posição " + std::to_string(i + 1);
    }
  }
  // The DOM reads this marker as a CDATA section and would keep only its body.
  if (texto.find("<![CDATA[") != std::string_view::npos) return "seção CDATA";
  return {};
}

void ExigirTextoXml(std::string_view campo, std::string_view texto) {
  const std::string problema = ProblemaTextoXml(texto);
  if (!problema.empty()) {
    throw EBalcDFeException("O campo " + std::string(campo) +
                            " contém texto que não pode ser enviado em XML: " + problema);
  }
}

std::string TextoXml(std::string_view campo, std::string_view texto) {
  ExigirTextoXml(campo, texto);
  return EscaparXML(texto);
}

}  // namespace fiscal
