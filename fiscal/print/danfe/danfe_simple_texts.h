// Texts shared by the simplified and the label DANFE.
#pragma once

#include <string>

#include "fiscal/print/danfe/danfe_rl.h"

namespace fiscal {

// "Protocolo de Autorização", "Protocolo de Homologação de Cancelamento",
// "Protocolo de Denegação de Uso" or the designed "Protocolo de
// Autorização:".
std::string DescricaoProtocoloSimplificado(const TNFe& nfe);
// The renderer's Protocolo, or nProt and the receipt's date-time.
std::string ProtocoloSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe);
// Name, address and "CNPJ: ... IE: ..." of the issuer.
std::string EmitenteSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe);
std::string DestinatarioSimplificado(const TNFe& nfe);
// "CONTINGENCIA FS-DA" or "EMISSÃO NORMAL".
std::string TipoEmissaoSimplificado(const TNFe& nfe);
// "Número: " + number + " - Série: " + series.
std::string LinhaNumeroSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe);
// The last message that applies: homologation, cancelled, denied, the
// authority's reason, contingency.
std::string MensagemSimplificado(const TBalcNFeDANFeRL& danfe, const TNFe& nfe);
// "Valor aprox. dos tributos: ...".
std::string TributosSimplificado(const TNFe& nfe);

}  // namespace fiscal
