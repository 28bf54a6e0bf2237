/*
 * Finds the running program's folder through Linux's /proc/self/exe link and gives folder names
 * the trailing slash that joining file names needs.
 */
#include "platform/program_folder.h"

#include <filesystem>

namespace platform {

std::string PastaDoPrograma() {
  std::error_code erro;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  if (erro) return std::filesystem::current_path(erro).string();
  return exe.parent_path().string();
}

std::string IncluirBarraFinal(std::string pasta) {
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  return pasta;
}

}  // namespace platform
