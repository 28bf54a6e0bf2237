// Shared set-up of the fiscal component for the harness commands: the
// model, the services table (a replacement file when given) and the schema
// folder, and the reading of environment arguments.
#pragma once

#include <optional>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/balc_nfe.h"

namespace nfe_tool {

// "1", "P" or "producao" for production; "2", "H" or "homologacao" for
// homologation (any case); nothing otherwise.
std::optional<fiscal::TBalcTipoAmbiente> LerAmbiente(std::string_view texto);

// Model 55 or 65; `servicos` names a replacement services table (empty:
// the file next to the program, else the built-in table). Schemas come from
// a "Schemas" folder next to the program, else from the source tree's
// published package.
void ConfigurarComponente(fiscal::TBalcNFe& nfe, int modelo, std::string_view servicos);

}  // namespace nfe_tool
