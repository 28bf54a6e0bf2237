// The NF-e component (model 55) and its A4 DANFE renderer set up from the
// same settings as the NFC-e, and the printing of the NF-e it holds with
// the workstation's DANFE options.
#pragma once

#include <string>

namespace fiscal {
class TBalcNFe;
}

namespace app {

class Tdm;
class Tdmbalc;

// Configures `nfe` and the DANFE renderer linked to it (when one is);
// raises the component's error when the certificate cannot be loaded.
void Configurar_NFe(Tdm& dm, Tdmbalc& dmbalc, fiscal::TBalcNFe& nfe,
                    const std::string& pasta_schemas = {});

// Applies the workstation's print options to the linked DANFE renderer
// and prints the NF-e loaded in `nfe`; raises "Componente DANFE não
// associado." without a renderer.
void Configurar_DANFE(Tdm& dm, fiscal::TBalcNFe& nfe);

}  // namespace app
