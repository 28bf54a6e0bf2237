// A write's record image: zero wherever the caller does not copy bytes in,
// on the stack and on the heap alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/cursor/records/record_image.h"

namespace rovida {
namespace {

// Leaves the bytes of an image at this depth of the stack set to 0xAB, so
// that an image made there next starts over bytes that are not zero.
[[gnu::noinline]] void SpoilStack(std::size_t Size) {
  TRecordImage image(Size);
  std::fill_n(image.data(), Size, std::uint8_t{0xAB});
  asm volatile("" : : "r"(image.data()) : "memory");
}

// How many of the bytes past Filled are not zero.
[[gnu::noinline]] std::size_t DirtyTail(std::size_t Size, std::size_t Filled) {
  TRecordImage image(Size, Filled);
  asm volatile("" : : "r"(image.data()) : "memory");
  return static_cast<std::size_t>(
      std::count_if(image.data() + std::min(Filled, Size), image.data() + Size, [](std::uint8_t b) { return b != 0; }));
}

TEST(RecordImage, BytesPastTheFilledOnesAreZeroOnTheStackAndOnTheHeap) {
  struct TCase {
    std::size_t Size;
    std::size_t Filled;
  };
  // Within the stack buffer, at its very size, on the heap past it, and a
  // filled count beyond the image.
  for (const TCase c : {TCase{72, 0}, TCase{72, 56}, TCase{72, 72}, TCase{1024, 1000}, TCase{1500, 1024},
                        TCase{40, 100}}) {
    SpoilStack(c.Size);
    EXPECT_EQ(DirtyTail(c.Size, c.Filled), 0u) << "size " << c.Size << ", filled " << c.Filled;
  }
}

}  // namespace
}  // namespace rovida
