/*
 * Checks that DataHoraAtualComFuso moves the current time to a manually chosen offset, here
 * +00:00.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fiscal/model/xmlkit/dfe_clock.h"

namespace fiscal {
namespace {

TEST(DfeClock, ConvertsTheCurrentTimeToTheChosenOffset) {
  platform::TTimeZoneConf conf;
  conf.ModoDeteccao = platform::TTimeZoneModoDeteccao::tzManual;
  conf.SetTimeZoneStr("+00:00");
  const platform::TDateTime antes = platform::Now();
  const platform::TDateTime utc = DataHoraAtualComFuso(conf, "SP");
  const double esperado = antes - platform::OffsetMinutosDoSistema(antes) / 1440.0;
  // The clock is read twice, so the results may differ slightly; five seconds are allowed.
  EXPECT_LT(std::fabs(utc - esperado), 5.0 / 86400.0);
}

}  // namespace
}  // namespace fiscal
