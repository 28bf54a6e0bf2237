// Downloads of files and pictures over HTTP(S) (the server's certificate
// verified). Every failure reads false.
#pragma once

#include <string>

#include "app/core/files/tls_trust.h"

namespace app {

struct TOpcoesDownload {
  // Further certificate authorities to trust (PEM), besides the system's.
  std::string ArquivoCA = ArquivoCADoAmbiente();
};

// Replaces the file with what the address answers; true when the answer
// was not empty. An empty answer leaves an empty file; an error status, a
// certificate that does not verify or a transport failure is false.
// Redirects are not followed.
bool BaixaArquivoHTTP(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes = {});
// The same download (the system's URL-to-file download).
bool DownloadURLParaArquivo(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes = {});
bool BaixaArquivo(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes = {});

// The bytes of a JPEG picture fetched into "imagem.tmp" of the current
// folder; empty when the address is empty, the download fails or the
// answer is no JPEG.
std::string BaixaImagemJPEG(const std::string& url);

}  // namespace app
