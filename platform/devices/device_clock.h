// The clock the stand-in devices date their answers by: the system's by
// default, the scenario runner's fixed clock when it gives one.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace platform {

using TRelogioDispositivos = std::function<std::chrono::system_clock::time_point()>;

// `instante` by a strftime pattern ("%d/%m/%Y %H:%M:%S"), in local time
// or, with `utc`, in UTC.
std::string FormatarInstante(std::chrono::system_clock::time_point instante, const char* formato,
                             bool utc = false);

}  // namespace platform
