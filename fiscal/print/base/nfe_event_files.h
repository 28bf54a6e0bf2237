// The event batch and the voiding answer read from their XML: an
// procEventoNFe, envEvento, evento, retEnvEvento or retEvento (events are
// paired with their answers in order), and a procInutNFe, inutNFe or
// retInutNFe (the answer's values win over the request's).
#pragma once

#include <string_view>

#include "fiscal/print/base/nfe_component_link.h"

namespace fiscal {

// Appends every event of the XML to the batch; raises on malformed XML or
// when it holds no event.
void CarregarEventosXML(TEventoNFe& lote, std::string_view xml);
// Fills the voiding; raises on malformed XML or when it holds none.
void CarregarInutilizacaoXML(TinutNFe& inut, std::string_view xml);

}  // namespace fiscal
