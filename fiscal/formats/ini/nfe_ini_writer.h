// TNFeIniWriter: the INI exchange text of one document model, for other
// programs: one section per group of the layout and one per occurrence of
// a repeated group, keys named after the layout's tags.
#pragma once

#include <string>

#include "fiscal/model/document/nfe_root.h"

namespace fiscal {

class TNFeIniWriter {
 public:
  // The document is not owned and must outlive the writer.
  explicit TNFeIniWriter(const TNFe& AOwner) : NFe(AOwner) {}

  // The whole document, lines ended by CR LF. Raises EBalcDFeException
  // when infNFe.ID is no valid access key, or when a list holds more
  // occurrences than its section numbers can count.
  std::string GravarIni() const;

  const TNFe& NFe;
};

}  // namespace fiscal
