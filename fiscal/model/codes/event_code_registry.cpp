// Event-code parser registry. Written only during start-up on the main
// thread and read afterwards, so no lock.
#include "fiscal/model/codes/event_code_registry.h"

#include <vector>

namespace fiscal {

namespace {

// Constructed on first use so that registration during static start-up
// never sees an unconstructed registry; destroyed (emptied) at exit.
std::vector<TStrToTpEventoDFe>& Registry() {
  static std::vector<TStrToTpEventoDFe> registry;
  return registry;
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (auto& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Lives in this file so that any program that looks event codes up also
// links the registration.
const bool kNFeRegistrado = [] {
  RegistrarStrToTpEventoDFe(StrToTpEventoNFe, "NFe");
  return true;
}();

}  // namespace

void RegistrarStrToTpEventoDFe(TStrToTpEventoMethod parser, std::string_view nomeDFe) {
  auto nome = AsciiUpper(nomeDFe);
  for (const auto& entry : Registry()) {
    if (entry.NomeDFe == nome) return;
  }
  Registry().push_back({parser, std::move(nome)});
}

TBalcTipoEvento StrToTpEventoDFe(bool& ok, std::string_view text, std::string_view nomeDFe) {
  const auto nome = AsciiUpper(nomeDFe);
  auto result = TBalcTipoEvento::teNaoMapeado;
  for (const auto& entry : Registry()) {
    if (entry.NomeDFe == nome && entry.StrToTpEventoMethod != nullptr) {
      result = entry.StrToTpEventoMethod(ok, text);
    }
  }
  return result;
}

}  // namespace fiscal
