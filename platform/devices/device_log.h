// TDeviceLog: the log of one stand-in device ("NAME.log" of the devices
// folder), one line per request. A device operation is written as the
// operation followed by its arguments as name=value; an HTTP request as
// "METHOD PATH BODY" ("METHOD PATH" without a body). Values holding blanks, quotes or nothing are
// quoted
// ("..." with \" and \\ inside); line breaks never reach the file, so one
// request stays one line.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using TArgumentosLog = std::vector<std::pair<std::string, std::string>>;

class TDeviceLog {
 public:
  explicit TDeviceLog(std::filesystem::path arquivo);

  // "Operacao name=value name=value".
  void Operacao(const std::string& operacao, const TArgumentosLog& argumentos = {});
  // "METHOD PATH BODY" (the body on one line: CR and LF become blanks).
  void Http(const std::string& metodo, const std::string& caminho, const std::string& corpo);

  const std::filesystem::path& Arquivo() const { return arquivo_; }

  // A value as it goes into a log line (quoted when it must be).
  static std::string Valor(const std::string& valor);

 private:
  void Linha(const std::string& linha);

  std::filesystem::path arquivo_;
  std::mutex mutex_;
};

}  // namespace platform
