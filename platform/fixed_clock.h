// A clock and a computer name fixed by whoever replays a scenario (the
// scenario runner): while set, Now() gives that moment and the computer's
// name is that name, so that a run leaves the same rows every time.
#pragma once

#include <optional>
#include <string>

#include "platform/date_time.h"

namespace platform {

// Now() gives the moment while one is set; nullopt gives the system clock back.
void FixarRelogio(std::optional<TDateTime> Momento);
std::optional<TDateTime> RelogioFixo();
// NomeDesteComputador() gives the name while one is set.
void FixarNomeComputador(std::optional<std::string> Nome);

}  // namespace platform
