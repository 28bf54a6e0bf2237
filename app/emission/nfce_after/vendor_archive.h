// The authorised XML archived with the maker's archive service: a JSON
// body with the Base64 forms of the vendor key and of the file, posted as
// "application/octet-stream" to the base address + "/upload".
#pragma once

#include <string>

namespace app {

class TPrincipal;

// The vendor services' key: BALCORA_VENDOR_KEY, else the built-in one.
std::string Chave_Servicos_Fornecedor();
// False when BALCORA_VENDOR_ARCHIVE is "0" (the upload is switched off).
bool Arquivo_Nuvem_Ligado();
// "http://" + the look-up host (127.0.0.1 when the start-up's services
// list gave none) + ":19016".
std::string Endereco_Arquivo_Nuvem(const TPrincipal& principal);

// The request body: {"chave":"…","dados":"…"}, no blanks.
std::string Corpo_Arquivo_Nuvem(const std::string& chave, const std::string& conteudo);

// Posts the file; true only when the service answered HTTP 200. Nothing is
// sent unless the address, the key and the path are given and the file
// exists. Never raises, never retries.
bool Enviar_XML_Nuvem(const std::string& endereco, const std::string& chave,
                      const std::string& arquivo);

}  // namespace app
