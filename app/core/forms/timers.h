// The screens' timers. A timer fires every Interval milliseconds of the
// clock while it is enabled. The program drives them from its event loop;
// the scenario runner fires the due ones in order when its clock moves.
#pragma once

#include <functional>
#include <vector>

#include "platform/date_time.h"

namespace app {

class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval = 1000;
  std::function<void()> OnTimer;

  bool Enabled() const noexcept { return FEnabled; }
  // Switching it on counts its interval from now.
  void SetEnabled(bool Ligado);
  // When it fires next (meaningful while enabled).
  platform::TDateTime Proximo() const noexcept { return FProximo; }
  // Fires it and counts the next interval from the moment it was due.
  void Disparar();

 private:
  bool FEnabled = false;
  platform::TDateTime FProximo = 0;
};

// The timers that exist, in the order they were made.
const std::vector<TTimer*>& Temporizadores();

// Fires, in the order they fell due, the timers due by Agora (the
// program's event loop calls it with the clock's time).
void DispararDevidos(platform::TDateTime Agora);

// Moves the fixed clock to Ate, firing each timer due on the way in the
// order they fall due (the clock stands at each one's moment as it fires).
// Fixar sets the clock.
void AvancarRelogio(platform::TDateTime Ate, const std::function<void(platform::TDateTime)>& Fixar);

}  // namespace app
