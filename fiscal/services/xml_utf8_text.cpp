/*
 * Recognises a UTF-8 declaration near the start of a text and puts one in front of any text that
 * lacks it.
 */
#include "fiscal/services/xml_utf8_text.h"

#include "fiscal/model/xmlkit/xml_text.h"
#include "platform/text_utils.h"

namespace fiscal {

bool XmlEhUTF8(std::string_view xml) {
  const std::string inicio = platform::MinusculasASCII(xml.substr(0, 50));
  const auto encoding = inicio.find("encoding");
  // The search starts at "encoding", so an earlier "utf-8" does not count.
  return encoding != std::string::npos && inicio.find("utf-8", encoding) != std::string::npos;
}

std::string ConverteXMLtoUTF8(std::string_view xml) {
  if (XmlEhUTF8(xml)) return std::string(xml);
  std::string texto(xml);
  const auto abre = texto.find("<?");
  if (abre != std::string::npos) {
    const auto fecha = texto.find("?>", abre);
    if (fecha != std::string::npos) texto.erase(abre, fecha + 2 - abre);
  }
  // Plain ASCII is valid UTF-8 and is therefore left unconverted.
  if (!IsValidUtf8(texto)) texto = Cp1252ToUtf8(texto);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + texto;
}

}  // namespace fiscal
