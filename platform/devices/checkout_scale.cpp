#include "platform/devices/checkout_scale.h"

#include <array>

#include "platform/devices/device_error.h"

namespace platform {

std::string NomeModeloBalanca(int modelo) {
  static const std::array<const char*, 18> kNomes = {
      "Nenhuma",  "Filizola", "Toledo",   "Toledo 2090", "Toledo 2180", "Urano",
      "LucasTec", "Magna",    "Digitron", "Magellan",    "Urano POP",   "Lider",
      "Rinnert",  "Muller",   "Saturno",  "AFTS",        "Genérica",    "Libratek"};
  if (modelo < 0 || modelo >= static_cast<int>(kNomes.size())) return "";
  return kNomes[static_cast<std::size_t>(modelo)];
}

void TBalancaCheckoutIndisponivel::Ativar(const TConfigBalanca&) {
  throw EDispositivoException(kBalancaNaoResponde);
}

TLeituraBalanca TBalancaCheckoutIndisponivel::LePeso(int) {
  throw EDispositivoException(kBalancaNaoResponde);
}

TBalancaCheckoutSimulada::TBalancaCheckoutSimulada(const std::filesystem::path& arquivo_log)
    : log_(arquivo_log) {}

void TBalancaCheckoutSimulada::Programar(const std::vector<double>& pesos) {
  std::lock_guard<std::mutex> trava(mutex_);
  pesos_.assign(pesos.begin(), pesos.end());
}

void TBalancaCheckoutSimulada::Ativar(const TConfigBalanca& config) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("Ativar", {{"Modelo", std::to_string(config.Modelo)},
                           {"Porta", config.Porta},
                           {"Baud", std::to_string(config.Baud)},
                           {"Intervalo", std::to_string(config.Intervalo)}});
  // A scale with nothing to give is a scale that is not answering.
  if (pesos_.empty()) throw EDispositivoException(kBalancaNaoResponde);
  ativo_ = true;
}

void TBalancaCheckoutSimulada::Desativar() {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("Desativar");
  ativo_ = false;
}

bool TBalancaCheckoutSimulada::Ativo() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return ativo_;
}

TLeituraBalanca TBalancaCheckoutSimulada::LePeso(int timeout_ms) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("LePeso", {{"TimeOut", std::to_string(timeout_ms)}});
  if (!ativo_ || pesos_.empty()) throw EDispositivoException(kBalancaNaoResponde);
  const double peso = pesos_.front();
  if (pesos_.size() > 1) pesos_.pop_front();
  TLeituraBalanca leitura;
  leitura.Estavel = peso >= 0.0;
  leitura.Peso = leitura.Estavel ? peso : 0.0;
  return leitura;
}

}  // namespace platform
