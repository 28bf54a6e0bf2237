// Tests whose documents carry times: the zone of each time is taken from
// the document's state, whatever the machine's zone, for their length.
#pragma once

#include <gtest/gtest.h>

#include "platform/time_zone.h"

namespace fiscal {

class ZonaPorUF : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::TimeZoneConfPadrao().ModoDeteccao;
    platform::TimeZoneConfPadrao().ModoDeteccao = platform::TTimeZoneModoDeteccao::tzUF;
  }
  void TearDown() override { platform::TimeZoneConfPadrao().ModoDeteccao = saved_; }

 private:
  platform::TTimeZoneModoDeteccao saved_{};
};

}  // namespace fiscal
