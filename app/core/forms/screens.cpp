/*
 * Keeps the current screen service in one global pointer and shows modal screens through it. Each
 * scope restores the pointer it found, so nested scopes must end in reverse order.
 */
#include "app/core/forms/screens.h"

namespace app {

namespace {

// Nothing to show a screen on: it closes at once as cancelled.
class TSemTelas : public TServicoTelas {
 public:
  void MostrarModal(TFormulario& Tela) override { Tela.Close(mrCancel); }
};

TSemTelas gSemTelas;
TServicoTelas* gAtual = nullptr;

}  // namespace

TServicoTelas& Telas() { return gAtual != nullptr ? *gAtual : gSemTelas; }

TServicoTelasScope::TServicoTelasScope(TServicoTelas& Servico) : FAnterior(gAtual) {
  gAtual = &Servico;
}

TServicoTelasScope::~TServicoTelasScope() { gAtual = FAnterior; }

TModalResult MostrarModal(TFormulario& Tela) {
  // Clears the closed flag and the result of an earlier showing, since Close does nothing on a
  // screen already closed.
  Tela.Reabrir();
  Telas().MostrarModal(Tela);
  if (!Tela.Fechado()) Tela.Close(mrCancel);
  return Tela.ModalResult;
}

std::unique_ptr<TFormulario> TRegistroTelas::Criar(const std::string& Classe) const {
  const auto achada = FFabricas.find(Classe);
  return achada == FFabricas.end() ? nullptr : achada->second();
}

}  // namespace app
