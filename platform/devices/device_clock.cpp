#include "platform/devices/device_clock.h"

#include <ctime>

namespace platform {

std::string FormatarInstante(std::chrono::system_clock::time_point instante, const char* formato,
                             bool utc) {
  const std::time_t segundos = std::chrono::system_clock::to_time_t(instante);
  std::tm local{};
  if (utc) {
    gmtime_r(&segundos, &local);
  } else {
    localtime_r(&segundos, &local);
  }
  char texto[64];
  const std::size_t n = std::strftime(texto, sizeof texto, formato, &local);
  return std::string(texto, n);
}

}  // namespace platform
