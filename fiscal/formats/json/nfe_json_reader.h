// TNFeJSONReader: fills a document model from the JSON text of
// TNFeJSONWriter (or of another program using the same keys). The model is
// not cleared first: groups the text does not hold keep what they had.
// Every failure raises EBalcDFeException naming the key; what was read
// before it stays in the model.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/document/nfe_root.h"

namespace fiscal {

class TNFeJSONReader {
 public:
  // The document is not owned and must outlive the reader.
  explicit TNFeJSONReader(TNFe& AOwner) : NFe(&AOwner) {}

  // The text itself, or the name of a file holding it. True when read.
  bool LerJSON(std::string_view AJSONString);

  TNFe* NFe;
};

}  // namespace fiscal
