// Small helpers shared by the item group writers of TNFeXmlWriter.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/currency.h"

namespace fiscal::item_xml {

// The model's fixed-point amounts go to AddNode as doubles.
inline double Valor(platform::Currency value) { return value.to_double(); }

// Appends a node when there is one.
inline void Append(TBalcXmlNode& parent, TNFeXmlWriter::TNode node) {
  if (node) parent.AppendChild(std::move(node));
}

inline void AppendAll(TBalcXmlNode& parent, TNFeXmlWriter::TNodeList nodes) {
  for (auto& node : nodes) Append(parent, std::move(node));
}

// A collection over its limit is written whole; only this alert is added.
inline void AlertaOcorrencias(TNFeXmlWriter& writer, std::string_view id, std::string_view tag,
                              int maximo, std::string_view descricao = "Numero do item") {
  writer.wAlerta(
      id, tag, descricao,
      "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

}  // namespace fiscal::item_xml
