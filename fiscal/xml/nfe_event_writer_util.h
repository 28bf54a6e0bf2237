// Small pieces the event writer's source files share.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/xml_node.h"
#include "platform/date_time.h"

namespace fiscal::eventos {

inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr std::string_view kMaximoOcorrencias =
    "Número de ocorrências maior que o máximo permitido - Máximo ";

inline void Append(TBalcXmlNode* parent, std::unique_ptr<TBalcXmlNode> node) {
  if (node) parent->AppendChild(std::move(node));
}

// "2024-05-31T14:05:09", without offset.
std::string DataHora(platform::TDateTime valor);

}  // namespace fiscal::eventos
