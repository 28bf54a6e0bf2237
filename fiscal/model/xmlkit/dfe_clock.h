// Current date-time in the fiscal component's time zone.
#pragma once

#include <string_view>

#include "platform/date_time.h"
#include "platform/time_zone.h"

namespace fiscal {

// The computer's current date and time, moved from the computer's offset to
// the one the setting selects (the issuer state's zone, or a fixed offset
// text); unchanged under the system mode.
platform::TDateTime DataHoraAtualComFuso(const platform::TTimeZoneConf& conf,
                                         std::string_view uf_emitente);

}  // namespace fiscal
