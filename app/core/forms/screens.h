// How one screen's logic shows another modally, and the screens a
// driver can open by their form class name. The program shows a modal
// screen through its Qt view; the scenario runner makes it the active
// screen and runs the script's steps on it until it closes. Without a
// service installed a modal screen closes at once, unchanged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/forms/form.h"

namespace app {

class TServicoTelas {
 public:
  virtual ~TServicoTelas() = default;
  // Returns when the screen has closed.
  virtual void MostrarModal(TFormulario& Tela) = 0;
};

TServicoTelas& Telas();

// Installs a service for its lifetime and puts the previous one back.
class TServicoTelasScope {
 public:
  explicit TServicoTelasScope(TServicoTelas& Servico);
  ~TServicoTelasScope();
  TServicoTelasScope(const TServicoTelasScope&) = delete;
  TServicoTelasScope& operator=(const TServicoTelasScope&) = delete;

 private:
  TServicoTelas* FAnterior;
};

// Shows the screen modally (its Reabrir first) and gives how it closed.
TModalResult MostrarModal(TFormulario& Tela);

// The screens that can be opened by name, each made by its factory.
class TRegistroTelas {
 public:
  using TFabrica = std::function<std::unique_ptr<TFormulario>()>;
  void Registrar(const std::string& Classe, TFabrica Fabrica) {
    FFabricas[Classe] = std::move(Fabrica);
  }
  // Null for a name nothing registered.
  std::unique_ptr<TFormulario> Criar(const std::string& Classe) const;
  bool Tem(const std::string& Classe) const { return FFabricas.count(Classe) != 0; }

 private:
  std::map<std::string, TFabrica> FFabricas;
};

}  // namespace app
