#include "platform/devices/device_log.h"

#include <fstream>

#include "platform/devices/device_error.h"

namespace platform {

namespace {

std::string UmaLinha(std::string texto) {
  for (char& c : texto) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return texto;
}

}  // namespace

TDeviceLog::TDeviceLog(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}

std::string TDeviceLog::Valor(const std::string& valor) {
  const bool simples = !valor.empty() && valor.find_first_of(" \t\"\\\r\n") == std::string::npos;
  if (simples) return valor;
  std::string texto = "\"";
  for (char c : valor) {
    if (c == '"' || c == '\\') texto += '\\';
    texto += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return texto + "\"";
}

void TDeviceLog::Operacao(const std::string& operacao, const TArgumentosLog& argumentos) {
  std::string linha = operacao;
  for (const auto& [nome, valor] : argumentos) linha += " " + nome + "=" + Valor(valor);
  Linha(linha);
}

void TDeviceLog::Http(const std::string& metodo, const std::string& caminho,
                      const std::string& corpo) {
  std::string linha = metodo + " " + UmaLinha(caminho);
  if (!corpo.empty()) linha += " " + UmaLinha(corpo);
  Linha(linha);
}

void TDeviceLog::Linha(const std::string& linha) {
  std::lock_guard<std::mutex> trava(mutex_);
  std::ofstream arquivo(arquivo_, std::ios::app | std::ios::binary);
  if (!arquivo) throw EDispositivoException("Não foi possível gravar o log " + arquivo_.string());
  arquivo << linha << '\n';
}

}  // namespace platform
