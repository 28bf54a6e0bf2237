// TNFeIniReader: fills a document model from the INI exchange text. It
// accepts the older key names other programs write, fills defaults for
// missing keys and ends each list at the first missing occurrence. Lists
// are appended to, so it is meant for a fresh document. Every failure
// raises EBalcDFeException naming the section and the key; what was read
// before it stays in the model.
#pragma once

#include <string_view>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/document/nfe_root.h"

namespace fiscal {

class TNFeIniReader {
 public:
  // The document is not owned and must outlive the reader.
  explicit TNFeIniReader(TNFe& AOwner) : NFe(&AOwner) {}

  // INI text (holding "[", "]" and "="), or the name of an INI file. True
  // when read.
  bool LerIni(std::string_view AIniString);

  TNFe* NFe;
  // Defaults of the layout version, the environment (1 production, 2
  // homologation) and the issue type, for texts that do not give them.
  TdocVersaoDF VersaoDF = TdocVersaoDF::ve400;
  int Ambiente = 2;
  int tpEmis = 1;
};

}  // namespace fiscal
