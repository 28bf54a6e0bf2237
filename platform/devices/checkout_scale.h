// The checkout scale: switched on with its port and model, then asked for
// one reading at a time. A reading that cannot be made (scale off, not
// there, not answering within the time-out) raises EDispositivoException
// with kBalancaNaoResponde.
#pragma once

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devices/device_log.h"

namespace platform {

inline constexpr const char* kBalancaNaoResponde = "A balança de checkout não está respondendo !";

// Serial settings and model of the scale, as the workstation keeps them.
struct TConfigBalanca {
  int Modelo = 0;  // 0 none, 1 Filizola ... 17 Libratek
  std::string Porta;
  int Baud = 9600;
  int DataBits = 3;     // 0..3: 5..8 data bits
  int Paridade = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
  int StopBits = 0;     // 0 one, 1 one and a half, 2 two
  int HandShake = 0;    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
  int Intervalo = 200;  // milliseconds between readings
  bool MonitorarBalanca = true;
};

// One reading. `Estavel` false: the scale has no stable weight yet (the
// screens show "reading"); `Peso` is then 0.
struct TLeituraBalanca {
  double Peso = 0.0;  // kg
  bool Estavel = false;
  // The weight as the scale component's reading event gives it: negative
  // while no stable reading is available.
  double PesoDoEvento() const { return Estavel ? Peso : -1.0; }
};

// The scale models' names, in the component's order (0 to 17).
std::string NomeModeloBalanca(int modelo);

class TBalancaCheckout {
 public:
  virtual ~TBalancaCheckout() = default;

  // Opens the port and starts talking to the scale; raises when it does
  // not answer.
  virtual void Ativar(const TConfigBalanca& config) = 0;
  virtual void Desativar() = 0;
  virtual bool Ativo() const = 0;
  virtual TLeituraBalanca LePeso(int timeout_ms) = 0;
};

// The program's scale on this platform: there is no serial scale driver,
// so switching it on reports that it does not answer.
class TBalancaCheckoutIndisponivel : public TBalancaCheckout {
 public:
  void Ativar(const TConfigBalanca& config) override;
  void Desativar() override {}
  bool Ativo() const override { return false; }
  TLeituraBalanca LePeso(int timeout_ms) override;
};

// The scripted scale: gives the readings it was told, one per LePeso, the
// last repeating. Before any script it does not answer.
class TBalancaCheckoutSimulada : public TBalancaCheckout {
 public:
  explicit TBalancaCheckoutSimulada(const std::filesystem::path& arquivo_log);

  // The next readings in kg; a negative value is an unstable reading.
  void Programar(const std::vector<double>& pesos);

  void Ativar(const TConfigBalanca& config) override;
  void Desativar() override;
  bool Ativo() const override;
  TLeituraBalanca LePeso(int timeout_ms) override;

 private:
  mutable std::mutex mutex_;
  TDeviceLog log_;
  std::deque<double> pesos_;
  bool ativo_ = false;
};

}  // namespace platform
