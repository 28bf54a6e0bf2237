#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

bool TShellOpenSistema::Abrir(const std::string& Endereco) {
  std::string programa = "xdg-open";
  std::string argumento = Endereco;
  char* argv[] = {programa.data(), argumento.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, programa.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener hands the address to the browser and ends; it is not waited
  // for beyond that.
  int estado = 0;
  waitpid(pid, &estado, 0);
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace platform
