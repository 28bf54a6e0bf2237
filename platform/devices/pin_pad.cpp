#include "platform/devices/pin_pad.h"

#include <algorithm>
#include <fstream>

#include "platform/devices/device_error.h"

namespace platform {

void ValidarNomeMidiaPinPad(const std::string& nome) {
  const bool valido = !nome.empty() && nome.size() <= 64 && nome.front() != '.' &&
                      std::all_of(nome.begin(), nome.end(), [](char c) {
                        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
                      });
  if (!valido) throw EDispositivoException("Nome de mídia inválido para o pin pad: " + nome);
}

void TBalcAbecsPinPadIndisponivel::SetEnabled(bool ligado) {
  if (ligado) throw EDispositivoException(kPinPadIndisponivel);
}

TBalcAbecsPinPadCapabilities TBalcAbecsPinPadIndisponivel::GetPinPadCapabilities() {
  throw EDispositivoException(kPinPadIndisponivel);
}

std::vector<std::string> TBalcAbecsPinPadIndisponivel::LMF() {
  throw EDispositivoException(kPinPadIndisponivel);
}

void TBalcAbecsPinPadIndisponivel::LoadMedia(const std::string&, const std::string&,
                                             TPinPadTipoMidia) {
  throw EDispositivoException(kPinPadIndisponivel);
}

void TBalcAbecsPinPadIndisponivel::DSI(const std::string&) {
  throw EDispositivoException(kPinPadIndisponivel);
}

void TBalcAbecsPinPadIndisponivel::DEX(const std::string&) {
  throw EDispositivoException(kPinPadIndisponivel);
}

TBalcAbecsPinPadSimulado::TBalcAbecsPinPadSimulado(const std::filesystem::path& pasta,
                                                   const std::filesystem::path& arquivo_log)
    : pasta_(pasta), log_(arquivo_log) {}

void TBalcAbecsPinPadSimulado::ProgramarGrafico(int colunas, int linhas) {
  std::lock_guard<std::mutex> trava(mutex_);
  presente_ = true;
  colunas_ = colunas;
  linhas_ = linhas;
}

void TBalcAbecsPinPadSimulado::ProgramarTexto() {
  std::lock_guard<std::mutex> trava(mutex_);
  presente_ = true;
  colunas_ = 0;
  linhas_ = 0;
}

void TBalcAbecsPinPadSimulado::ProgramarAusente() {
  std::lock_guard<std::mutex> trava(mutex_);
  presente_ = false;
  ligado_ = false;
}

bool TBalcAbecsPinPadSimulado::IsEnabled() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return ligado_;
}

void TBalcAbecsPinPadSimulado::SetEnabled(bool ligado) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao(ligado ? "Ativar" : "Desativar", {{"Port", Port}});
  if (ligado && !presente_) throw EDispositivoException(kPinPadNaoResponde);
  ligado_ = ligado;
}

void TBalcAbecsPinPadSimulado::ExigirLigado() const {
  if (!presente_ || !ligado_) throw EDispositivoException(kPinPadNaoResponde);
}

TBalcAbecsPinPadCapabilities TBalcAbecsPinPadSimulado::GetPinPadCapabilities() {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("GetPinPadCapabilities");
  ExigirLigado();
  TBalcAbecsPinPadCapabilities c;
  c.DisplayGraphicPixels.Rows = linhas_;
  c.DisplayGraphicPixels.Cols = colunas_;
  return c;
}

std::vector<std::string> TBalcAbecsPinPadSimulado::LMF() {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("LMF");
  ExigirLigado();
  return midias_;
}

void TBalcAbecsPinPadSimulado::LoadMedia(const std::string& nome, const std::string& bytes,
                                         TPinPadTipoMidia tipo) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("LoadMedia", {{"Name", nome},
                              {"Type", tipo == TPinPadTipoMidia::mtPNG ? "PNG" : "JPG"},
                              {"Bytes", std::to_string(bytes.size())}});
  ExigirLigado();
  // A text-only display stores no pictures.
  if (linhas_ <= 0) throw EDispositivoException("O pin pad não tem visor gráfico !");
  ValidarNomeMidiaPinPad(nome);
  const std::filesystem::path arquivo = pasta_ / ("pinpad-" + nome);
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!saida) throw EDispositivoException("Não foi possível gravar " + arquivo.string());
  if (std::find(midias_.begin(), midias_.end(), nome) == midias_.end()) midias_.push_back(nome);
}

void TBalcAbecsPinPadSimulado::DSI(const std::string& nome) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("DSI", {{"Name", nome}});
  ExigirLigado();
  if (std::find(midias_.begin(), midias_.end(), nome) == midias_.end()) {
    throw EDispositivoException("Mídia não encontrada no pin pad: " + nome);
  }
  exibindo_ = "media " + nome;
}

void TBalcAbecsPinPadSimulado::DEX(const std::string& mensagem) {
  std::lock_guard<std::mutex> trava(mutex_);
  log_.Operacao("DEX", {{"Message", mensagem}});
  ExigirLigado();
  exibindo_ = "text " + mensagem;
}

std::string TBalcAbecsPinPadSimulado::Exibindo() const {
  std::lock_guard<std::mutex> trava(mutex_);
  return exibindo_;
}

}  // namespace platform
