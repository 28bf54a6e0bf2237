#include "engine/core/runtime/data_session.h"

#include <filesystem>
#include <system_error>

namespace rovida {

namespace {

std::string TrimBlanks(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

std::int16_t TDataSession::ProgressPercent() const noexcept {
  if (FProgress == 0) return 100;
  // More steps than percents would give a step of 0: report every percent.
  return static_cast<std::int16_t>(FProgress >= 100 ? 1 : 100 / FProgress);
}

std::string TDataSession::PrivateDirectory() const {
  if (!FPrivateDirectory.empty()) return FPrivateDirectory;
  std::error_code ec;
  std::string dir = TrimBlanks(std::filesystem::current_path(ec).string());
  return dir + '/';
}

}  // namespace rovida
