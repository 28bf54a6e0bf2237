// Identifiers and file names the stock movements outside a sale stamp
// their rows and scripts with, all taken from one moment of the clock.
#pragma once

#include <string>

#include "platform/date_time.h"

namespace app {

// The last five figures of "yyddz" (two-figure year, day of the month,
// the milliseconds without leading zeros), zero-padded.
std::string PrefixoCinco(platform::TDateTime Quando);
// A write-off row's `id`: the five figures and "yyyymmddhhmmsszzz" (22).
std::string IdPerda(platform::TDateTime Quando);
// A count's `lote`: the five figures and "yymmddhhmmsszzz" (20).
std::string LoteInventario(platform::TDateTime Quando);
// "perda_yyyy-mm-dd-hh-mm-ss-zzz.txt".
std::string ScriptPerda(platform::TDateTime Quando);
// "inventa_adit_" + movement + "yyyymmddhhmmsszzz" + ".txt".
std::string ScriptInventarioAditivo(long long Movimento, platform::TDateTime Quando);
// 'yyyy-mm-dd' and 'hh:mm:ss' literals of a moment the program made (never
// of typed text).
std::string DataLiteral(platform::TDateTime Quando);
std::string HoraLiteral(platform::TDateTime Quando);

}  // namespace app
