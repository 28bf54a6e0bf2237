// The pin pad used directly (not through the card-payment library): its
// display's capabilities, pictures stored on it by name and shown, and
// text messages. Operations on a pin pad that is off, absent or not
// answering raise EDispositivoException.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/devices/device_log.h"

namespace platform {

enum class TPinPadTipoMidia { mtPNG, mtJPG };
enum class TPinPadAlinhamento { alLeft, alCenter, alRight };

struct TPinPadDisplayGraphicPixels {
  int Rows = 0;  // 0: a text-only display
  int Cols = 0;
};

struct TBalcAbecsPinPadCapabilities {
  TPinPadDisplayGraphicPixels DisplayGraphicPixels;
};

inline constexpr const char* kPinPadNaoResponde = "O pin pad não está respondendo !";
inline constexpr const char* kPinPadIndisponivel = "O pin pad não está disponível nesta estação !";

class TBalcAbecsPinPad {
 public:
  virtual ~TBalcAbecsPinPad() = default;

  std::string Port;
  std::string LogFile;
  int LogLevel = 0;
  TPinPadAlinhamento MsgAlign = TPinPadAlinhamento::alLeft;
  bool MsgWordWrap = false;

  virtual bool IsEnabled() const = 0;
  // Opens (true) or closes (false) the port.
  virtual void SetEnabled(bool ligado) = 0;
  virtual TBalcAbecsPinPadCapabilities GetPinPadCapabilities() = 0;
  // The names of the media stored on the device.
  virtual std::vector<std::string> LMF() = 0;
  virtual void LoadMedia(const std::string& nome, const std::string& bytes,
                         TPinPadTipoMidia tipo) = 0;
  // Shows the stored media of that name.
  virtual void DSI(const std::string& nome) = 0;
  // Shows a text message (lines separated by line breaks).
  virtual void DEX(const std::string& mensagem) = 0;
  // The machine's serial ports a pin pad may be on (none where no serial
  // driver exists).
  virtual std::vector<std::string> SerialPorts() { return {}; }
};

// A media name as the device stores it: letters, digits, '.', '_' and
// '-', 1 to 64 of them, not starting with '.'. Raises otherwise.
void ValidarNomeMidiaPinPad(const std::string& nome);

// The program's pin pad on this platform: no serial driver exists here.
class TBalcAbecsPinPadIndisponivel : public TBalcAbecsPinPad {
 public:
  bool IsEnabled() const override { return false; }
  void SetEnabled(bool ligado) override;
  TBalcAbecsPinPadCapabilities GetPinPadCapabilities() override;
  std::vector<std::string> LMF() override;
  void LoadMedia(const std::string&, const std::string&, TPinPadTipoMidia) override;
  void DSI(const std::string&) override;
  void DEX(const std::string&) override;
};

// The scripted pin pad: a graphic display of a given size (320 by 240 at
// first), a text-only display, or no pin pad at all. The media it is given
// are kept as files "pinpad-NAME" of the devices folder.
class TBalcAbecsPinPadSimulado : public TBalcAbecsPinPad {
 public:
  TBalcAbecsPinPadSimulado(const std::filesystem::path& pasta,
                           const std::filesystem::path& arquivo_log);

  void ProgramarGrafico(int colunas, int linhas);
  void ProgramarTexto();
  void ProgramarAusente();

  bool IsEnabled() const override;
  void SetEnabled(bool ligado) override;
  TBalcAbecsPinPadCapabilities GetPinPadCapabilities() override;
  std::vector<std::string> LMF() override;
  void LoadMedia(const std::string& nome, const std::string& bytes, TPinPadTipoMidia tipo) override;
  void DSI(const std::string& nome) override;
  void DEX(const std::string& mensagem) override;

  // Two serial ports; the pin pad answers on either while it is present.
  std::vector<std::string> SerialPorts() override { return {"/dev/ttyS0", "/dev/ttyUSB0"}; }

  // What the display shows now: "media NAME", "text MESSAGE" or "".
  std::string Exibindo() const;

 private:
  void ExigirLigado() const;

  mutable std::mutex mutex_;
  std::filesystem::path pasta_;
  TDeviceLog log_;
  bool presente_ = true;
  bool ligado_ = false;
  int colunas_ = 320;
  int linhas_ = 240;
  std::vector<std::string> midias_;
  std::string exibindo_;
};

}  // namespace platform
