// A small libcurl client for the stand-in servers' tests: one request, the
// status and body of the answer; HTTPS verified against the given CA file.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace devices_test {

struct TRespostaCurl {
  CURLcode resultado = CURLE_OK;
  long codigo = 0;
  std::string corpo;
  std::string tipo;
};

inline std::size_t GuardarCorpo(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(dados, tamanho * n);
  return tamanho * n;
}

inline TRespostaCurl Pedir(const std::string& metodo, const std::string& url,
                           const std::string& corpo = "",
                           const std::vector<std::string>& cabecalhos = {},
                           const std::string& arquivo_ca = "") {
  TRespostaCurl r;
  CURL* curl = curl_easy_init();
  curl_slist* lista = nullptr;
  for (const auto& c : cabecalhos) lista = curl_slist_append(lista, c.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo.c_str());
  if (!corpo.empty() || metodo == "POST" || metodo == "PUT" || metodo == "PATCH") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(corpo.size()));
  }
  if (lista != nullptr) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lista);
  if (!arquivo_ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, arquivo_ca.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, GuardarCorpo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.corpo);
  r.resultado = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.codigo);
  char* tipo = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &tipo);
  if (tipo != nullptr) r.tipo = tipo;
  curl_slist_free_all(lista);
  curl_easy_cleanup(curl);
  return r;
}

inline std::vector<std::string> LinhasDoArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(arquivo, linha)) linhas.push_back(linha);
  return linhas;
}

// A moment of the local clock, for the stand-ins' fixed clocks.
inline std::chrono::system_clock::time_point InstanteLocal(int ano, int mes, int dia, int hora,
                                                           int minuto, int segundo) {
  std::tm local{};
  local.tm_year = ano - 1900;
  local.tm_mon = mes - 1;
  local.tm_mday = dia;
  local.tm_hour = hora;
  local.tm_min = minuto;
  local.tm_sec = segundo;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

}  // namespace devices_test
