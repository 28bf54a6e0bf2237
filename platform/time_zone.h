// Time-zone setting of the date utilities and the UTC offsets of the
// Brazilian states, written as "-03:00" in fiscal date-times.
#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace platform {

// How the offset of a zoned date-time is chosen: the computer's own zone,
// the zone of the document's state, or a fixed configured text.
enum class TTimeZoneModoDeteccao { tzSistema, tzUF, tzManual };

class TTimeZoneConf {
 public:
  TTimeZoneModoDeteccao ModoDeteccao = TTimeZoneModoDeteccao::tzSistema;

  const std::string& TimeZoneStr() const { return time_zone_str_; }
  // Empty, or an offset "-03:00" / "+01:00"; anything else raises
  // EBalcException.
  void SetTimeZoneStr(std::string_view texto);

 private:
  std::string time_zone_str_;
};

// The shared setting that the fiscal writers and readers consult.
TTimeZoneConf& TimeZoneConfPadrao();

// Offset in minutes of a state abbreviation at a local date-time: -300 for
// AC, -240 for AM, RR, RO, MT and MS, -180 elsewhere, one hour more during
// the daylight-saving periods from October 2008 to February 2019. An empty
// or unknown abbreviation counts as DF.
int OffsetMinutosDaUF(std::string_view uf, TDateTime quando);

// Offset in minutes of the computer's zone at a local date-time.
int OffsetMinutosDoSistema(TDateTime quando);

// "-03:00" style text of an offset in minutes.
std::string TextoOffsetUTC(int minutos);

// Minutes of an offset text "-03:00" (also "-0300"); raises EBalcException
// on anything else.
int OffsetMinutosDoTexto(std::string_view texto);

// The offset text for a state and moment under the given setting.
std::string GetUTC(std::string_view uf, TDateTime quando,
                   const TTimeZoneConf& conf = TimeZoneConfPadrao());

// The same instant moved from one offset to another.
TDateTime ConverterFuso(TDateTime valor, int de_minutos, int para_minutos);

}  // namespace platform
