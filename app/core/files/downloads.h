// Downloads of files and pictures over HTTP(S) (the server's certificate
// verified). Every failure reads false.
#pragma once

#include <string>

namespace app {

// Replaces the file with what the address answers; true when the answer
// was not empty. An empty answer leaves an empty file; an error status or
// a transport failure is false. Redirects are not followed.
bool BaixaArquivoHTTP(const std::string& url, const std::string& arquivo);
// The same download (the system's URL-to-file download).
bool DownloadURLParaArquivo(const std::string& url, const std::string& arquivo);
bool BaixaArquivo(const std::string& url, const std::string& arquivo);

// The bytes of a JPEG picture fetched into "imagem.tmp" of the current
// folder; empty when the address is empty, the download fails or the
// answer is no JPEG.
std::string BaixaImagemJPEG(const std::string& url);

}  // namespace app
