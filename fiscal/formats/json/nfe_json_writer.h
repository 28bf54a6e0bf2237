// TNFeJSONWriter: the JSON text of one document model. Keys are the layout
// tags, groups nested objects, repeated groups arrays, codes the layout's
// texts; the signature and the authorisation protocol are not part of it.
#pragma once

#include <string>

#include "fiscal/model/document/nfe_root.h"

namespace fiscal {

class TNFeJSONWriter {
 public:
  // The document is not owned and must outlive the writer.
  explicit TNFeJSONWriter(const TNFe& AOwner) : NFe(AOwner) {}

  // The whole document as compact JSON text; the model is only read.
  std::string GerarJSON() const;

  const TNFe& NFe;
};

}  // namespace fiscal
