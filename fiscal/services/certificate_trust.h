// Whether the certificate of a signature chains to the authorities the shop
// trusts: the CA bundle of the fiscal settings and the PEM file
// BALCORA_CA_FILE (the ICP-Brasil roots, once the shop installs them in
// either). A signature whose mathematics hold under an untrusted
// certificate proves nothing about who signed it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fiscal {

struct TConfiancaCertificado {
  bool confiavel = false;
  std::string motivo;  // why not, in the library's words
};

// The PEM files of trusted authorities: ArquivoCA (when set) and
// BALCORA_CA_FILE (when set).
std::vector<std::string> ArquivosAutoridades(const std::string& ArquivoCA);

// Verifies the Base64 DER certificate against the authorities of the files
// (chain, validity period now); untrusted when no file holds any.
TConfiancaCertificado VerificarConfianca(std::string_view DERBase64,
                                         const std::vector<std::string>& Arquivos);

}  // namespace fiscal
