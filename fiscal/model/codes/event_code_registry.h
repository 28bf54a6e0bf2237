// The process-wide registry through which readers that serve every
// document kind turn an event code into an event type: one parser per
// document-kind name. The NF-e parser is registered under "NFe" at start-up.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_events.h"

namespace fiscal {

using TStrToTpEventoMethod = TBalcTipoEvento (*)(bool& ok, std::string_view text);

struct TStrToTpEventoDFe {
  TStrToTpEventoMethod StrToTpEventoMethod;
  std::string NomeDFe;  // upper case
};

// Adds parser for the kind; a kind already registered (in any letter case)
// keeps its first parser.
void RegistrarStrToTpEventoDFe(TStrToTpEventoMethod parser, std::string_view nomeDFe);

// Converts text with the parser registered for the kind (any letter case).
// With no parser for the kind: teNaoMapeado, and ok is left untouched.
TBalcTipoEvento StrToTpEventoDFe(bool& ok, std::string_view text, std::string_view nomeDFe);

}  // namespace fiscal
