#include "app/core/files/tls_trust.h"

#include <cstdlib>

namespace app {

std::string ArquivoCADoAmbiente() {
  const char* arquivo = std::getenv("BALCORA_CA_FILE");
  return arquivo != nullptr ? arquivo : "";
}

bool VerificarCertificadoDoEmail() {
  const char* valor = std::getenv("BALCORA_MAIL_VERIFY_CERTIFICATE");
  if (valor == nullptr) return true;
  const std::string texto(valor);
  return texto != "0" && texto != "false" && texto != "no";
}

}  // namespace app
