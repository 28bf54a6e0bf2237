// A fixed clock and computer name stand until they are given back.
#include "platform/fixed_clock.h"

#include <gtest/gtest.h>

#include "platform/host_network.h"

namespace {

TEST(FixedClock, NowAndTheComputersNameStandUntilGivenBack) {
  const platform::TDateTime momento = platform::EncodeDateTime(2026, 3, 2, 10, 0, 0);
  platform::FixarRelogio(momento);
  platform::FixarNomeComputador("CAIXA01");
  EXPECT_EQ(platform::Now(), momento);
  EXPECT_EQ(platform::NomeDesteComputador(), "CAIXA01");
  platform::FixarRelogio(std::nullopt);
  platform::FixarNomeComputador(std::nullopt);
  EXPECT_GT(platform::Now(), platform::EncodeDate(2024, 1, 1));
  EXPECT_NE(platform::NomeDesteComputador(), "CAIXA01");
}

}  // namespace
