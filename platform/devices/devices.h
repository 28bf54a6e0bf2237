// TDispositivos: the stand-in devices of one devices folder, for tests and
// the scenario runner. It owns the checkout scale, the TEF API component
// and the pin pad, and starts the local payment agent and the PIX provider
// on their first use. Each device logs to "NAME.log" of the folder
// (scale, tef, pinpad, agent, pix). Executar takes the words of a
// `device ...` step after "device" and scripts the device they name.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/checkout_scale.h"
#include "platform/devices/device_clock.h"
#include "platform/devices/device_error.h"
#include "platform/devices/payment_agent_stand_in.h"
#include "platform/devices/pin_pad.h"
#include "platform/devices/pix_provider_stand_in.h"
#include "platform/devices/tef_api_stand_in.h"

namespace platform {

// A `device` step whose words do not make sense; the message says why.
class EPalavrasDispositivo : public EDispositivoException {
 public:
  explicit EPalavrasDispositivo(const std::string& message) : EDispositivoException(message) {}
};

struct TOpcoesDispositivos {
  int PortaAgente = 0;           // 0: a free port
  int PortaPix = 0;              // 0: a free port
  TRelogioDispositivos Relogio;  // empty: the system's clock
};

class TDispositivos {
 public:
  // Makes the folder when missing.
  explicit TDispositivos(std::filesystem::path pasta, TOpcoesDispositivos opcoes = {});
  ~TDispositivos();
  TDispositivos(const TDispositivos&) = delete;
  TDispositivos& operator=(const TDispositivos&) = delete;

  const std::filesystem::path& Pasta() const { return pasta_; }

  TBalancaCheckoutSimulada& Balanca() { return *balanca_; }
  TBalcTEFAPISimulada& TEF() { return *tef_; }
  TBalcAbecsPinPadSimulado& PinPad() { return *pinpad_; }
  // Started on first use.
  TAgentePagamentoSimulado& Agente();
  TProvedorPixSimulado& Pix();

  // The words after "device": scale W [W...] | tef approve [nsu=] [flag=]
  // [acquirer=] [auth=] | tef deny [reason=] | tef timeout | pinpad
  // graphic WxH | pinpad text | pinpad absent | agent approve
  // [member=value...] | agent deny [reason=] | agent pending N | agent down
  // | pix paid [e2e=] | pix expired | pix refund ok | pix refund fail.
  // Raises EPalavrasDispositivo on words that do not fit.
  void Executar(const std::vector<std::string>& palavras);

 private:
  void Balanca(const std::vector<std::string>& argumentos);
  void Tef(const std::vector<std::string>& argumentos);
  void PinPad(const std::vector<std::string>& argumentos);
  void Agente(const std::vector<std::string>& argumentos);
  void Pix(const std::vector<std::string>& argumentos);

  std::filesystem::path pasta_;
  TOpcoesDispositivos opcoes_;
  std::unique_ptr<TBalancaCheckoutSimulada> balanca_;
  std::unique_ptr<TBalcTEFAPISimulada> tef_;
  std::unique_ptr<TBalcAbecsPinPadSimulado> pinpad_;
  std::unique_ptr<TAgentePagamentoSimulado> agente_;
  std::unique_ptr<TProvedorPixSimulado> pix_;
};

}  // namespace platform
