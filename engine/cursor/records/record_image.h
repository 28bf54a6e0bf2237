// A zero-filled record image held for the length of one write: on the
// stack up to a size most tables' records fit in, on the heap past it, so
// that a write of a short record allocates nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rovida {

class TRecordImage {
 public:
  explicit TRecordImage(std::size_t Size) {
    if (Size > kOnStack) {
      FLarge.assign(Size, 0);
      FData = FLarge.data();
    } else {
      std::memset(FSmall.data(), 0, Size);
      FData = FSmall.data();
    }
  }
  TRecordImage(const TRecordImage&) = delete;
  TRecordImage& operator=(const TRecordImage&) = delete;

  std::uint8_t* data() noexcept { return FData; }
  const std::uint8_t* data() const noexcept { return FData; }

 private:
  static constexpr std::size_t kOnStack = 1024;
  std::array<std::uint8_t, kOnStack> FSmall;
  std::vector<std::uint8_t> FLarge;
  std::uint8_t* FData = nullptr;
};

}  // namespace rovida
