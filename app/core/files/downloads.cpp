#include "app/core/files/downloads.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace app {

namespace {

std::size_t Gravar(char* dados, std::size_t tamanho, std::size_t itens, void* arquivo) {
  return std::fwrite(dados, tamanho, itens, static_cast<std::FILE*>(arquivo)) * tamanho;
}

}  // namespace

bool BaixaArquivoHTTP(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes) {
  std::error_code erro;
  std::filesystem::remove(arquivo, erro);
  std::unique_ptr<std::FILE, decltype(&std::fclose)> saida(std::fopen(arquivo.c_str(), "wb"), std::fclose);
  if (!saida) return false;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return false;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/4.0, Indy Library (Windows; en-US)");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 120000L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!opcoes.ArquivoCA.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, opcoes.ArquivoCA.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Gravar);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, saida.get());
  const CURLcode resultado = curl_easy_perform(c);
  curl_off_t recebidos = 0;
  curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &recebidos);
  const bool fechou = std::fclose(saida.release()) == 0;
  return resultado == CURLE_OK && fechou && recebidos > 0;
}

bool DownloadURLParaArquivo(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes) {
  try {
    return BaixaArquivoHTTP(url, arquivo, opcoes);
  } catch (...) {
    return false;
  }
}

bool BaixaArquivo(const std::string& url, const std::string& arquivo, const TOpcoesDownload& opcoes) {
  return DownloadURLParaArquivo(url, arquivo, opcoes);
}

std::string BaixaImagemJPEG(const std::string& url) {
  if (url.empty() || !BaixaArquivoHTTP(url, "imagem.tmp")) return {};
  std::ifstream entrada("imagem.tmp", std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
  // A JPEG starts with the SOI marker and ends with EOI.
  const bool jpeg = bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                    static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
  return jpeg ? bytes : std::string();
}

}  // namespace app
