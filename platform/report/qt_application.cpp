#include <QCoreApplication>
#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/report/qt_report_engine.h"

namespace platform::report {

void GarantirAplicacaoGrafica() {
  if (QCoreApplication::instance() != nullptr) return;
  // Printing needs no screen: without a display, the offscreen platform.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Qt wants a private runtime folder; a service without a session has none.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    const std::string pasta = "/tmp/runtime-" + std::to_string(getuid());
    mkdir(pasta.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", pasta.c_str(), 1);
  }
  static int argc = 1;
  static char nome[] = "balcora";
  static char* argv[] = {nome, nullptr};
  static QGuiApplication* aplicacao = new QGuiApplication(argc, argv);
  (void)aplicacao;
}

}  // namespace platform::report
