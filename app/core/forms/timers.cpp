#include "app/core/forms/timers.h"

#include <algorithm>

namespace app {

namespace {

std::vector<TTimer*>& Lista() {
  static std::vector<TTimer*> lista;
  return lista;
}

constexpr double kMsPorDia = 86400000.0;

}  // namespace

TTimer::TTimer() { Lista().push_back(this); }

TTimer::~TTimer() {
  auto& lista = Lista();
  lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
}

void TTimer::SetEnabled(bool Ligado) {
  FEnabled = Ligado;
  if (Ligado) FProximo = platform::Now() + Interval / kMsPorDia;
}

void TTimer::Disparar() {
  FProximo += std::max(1, Interval) / kMsPorDia;
  if (OnTimer) OnTimer();
}

const std::vector<TTimer*>& Temporizadores() { return Lista(); }

void DispararDevidos(platform::TDateTime Agora) {
  // Each timer fires once per call at most: a timer left behind by a busy
  // loop catches up from now instead of firing a burst.
  std::vector<TTimer*> devidos;
  for (TTimer* t : Lista())
    if (t->Enabled() && t->OnTimer && t->Proximo() <= Agora) devidos.push_back(t);
  std::stable_sort(devidos.begin(), devidos.end(),
                   [](const TTimer* a, const TTimer* b) { return a->Proximo() < b->Proximo(); });
  for (TTimer* t : devidos) {
    // An earlier handler may have switched it off or destroyed it.
    const auto& lista = Lista();
    if (std::find(lista.begin(), lista.end(), t) == lista.end() || !t->Enabled()) continue;
    t->Disparar();
    if (t->Proximo() <= Agora) t->SetEnabled(true);
  }
}

void AvancarRelogio(platform::TDateTime Ate,
                    const std::function<void(platform::TDateTime)>& Fixar) {
  // Bounded: a timer whose handler keeps it due can fire at most once per
  // millisecond of the wait.
  for (;;) {
    TTimer* devido = nullptr;
    for (TTimer* t : Lista())
      if (t->Enabled() && t->OnTimer && t->Proximo() <= Ate + 1e-9 &&
          (devido == nullptr || t->Proximo() < devido->Proximo()))
        devido = t;
    if (devido == nullptr) break;
    Fixar(devido->Proximo());
    devido->Disparar();
  }
  Fixar(Ate);
}

}  // namespace app
