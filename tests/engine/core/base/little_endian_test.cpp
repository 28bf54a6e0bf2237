// Integers and floats as the table files store them: least significant
// byte first, whatever the width and sign, at any byte position.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/core/base/little_endian.h"

namespace rovida {
namespace {

TEST(LittleEndian, ValuesReadAndWriteTheirBytesLowestFirstAtAnyPosition) {
  // One byte of padding in front: the values start off their alignment.
  std::array<std::uint8_t, 9> bytes{};
  PutLittleEndian<std::uint16_t>(bytes.data() + 1, 0xA1B2);
  EXPECT_EQ(bytes[1], 0xB2);
  EXPECT_EQ(bytes[2], 0xA1);
  EXPECT_EQ(GetLittleEndian<std::uint16_t>(bytes.data() + 1), 0xA1B2);

  bytes.fill(0);
  PutLittleEndian<std::int32_t>(bytes.data() + 1, -2);
  EXPECT_EQ((std::array<std::uint8_t, 4>{bytes[1], bytes[2], bytes[3], bytes[4]}),
            (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(GetLittleEndian<std::int32_t>(bytes.data() + 1), -2);
  EXPECT_EQ(bytes[5], 0) << "the write stays within its four bytes";

  const std::array<std::uint8_t, 9> stored{0x55, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81};
  EXPECT_EQ(GetLittleEndian<std::uint64_t>(stored.data() + 1), 0x8102030405060708ULL);
  EXPECT_EQ(GetLittleEndian<std::int64_t>(stored.data() + 1), static_cast<std::int64_t>(0x8102030405060708ULL));
  EXPECT_EQ(GetLittleEndian<std::int32_t>(stored.data() + 1), 0x05060708);
  EXPECT_EQ(GetLittleEndian<std::int16_t>(stored.data() + 7), static_cast<std::int16_t>(0x8102));

  bytes.fill(0);
  PutLittleEndianDouble(bytes.data() + 1, 1.0);
  EXPECT_EQ((std::array<std::uint8_t, 8>{bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                                         bytes[8]}),
            (std::array<std::uint8_t, 8>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(GetLittleEndianDouble(bytes.data() + 1), 1.0);
  EXPECT_EQ(bytes[0], 0);
}

}  // namespace
}  // namespace rovida
