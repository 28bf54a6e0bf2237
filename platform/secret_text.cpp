#include "platform/secret_text.h"

#include <openssl/crypto.h>

namespace platform {

void ApagarSegredo(std::string& texto) {
  // The whole buffer, so bytes left by an earlier, longer value go too.
  texto.resize(texto.capacity());
  if (!texto.empty()) OPENSSL_cleanse(texto.data(), texto.size());
  texto.clear();
}

}  // namespace platform
