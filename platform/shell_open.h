// The shell's "open" verb: shows a web address in the default browser.
// The program's hands the address to the desktop's opener (as one
// argument, never through a shell); the stand-in of tests and of the
// scenario runner only keeps the addresses it was given.
#pragma once

#include <string>
#include <vector>

namespace platform {

class TShellOpen {
 public:
  virtual ~TShellOpen() = default;
  // False when nothing could be started.
  virtual bool Abrir(const std::string& Endereco) = 0;
};

// xdg-open with the address as its only argument.
class TShellOpenSistema : public TShellOpen {
 public:
  bool Abrir(const std::string& Endereco) override;
};

class TShellOpenRegistro : public TShellOpen {
 public:
  bool Abrir(const std::string& Endereco) override {
    Abertos.push_back(Endereco);
    return true;
  }
  std::vector<std::string> Abertos;
};

}  // namespace platform
