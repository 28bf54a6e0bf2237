#include "tools/flow/flow_devices.h"

#include <filesystem>

namespace flow {

bool PassoDeDispositivo(const std::string& Nome, const std::vector<std::string>& Argumentos,
                        std::string& Motivo) {
  // No device of the program has a stand-in the script can work yet.
  (void)Argumentos;
  Motivo = "device " + Nome + " not available";
  return false;
}

void InstalarImpressaoEmPasta(const std::string& Pasta) {
  // The folder exists from the start, so that a job finds it; the spool
  // sink of the printer-tag layer is installed on it once the program has
  // one.
  std::error_code erro;
  std::filesystem::create_directories(Pasta, erro);
}

}  // namespace flow
