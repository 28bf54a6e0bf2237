// A zero-filled record image held for the length of one write: on the
// stack up to a size most tables' records fit in, on the heap past it, so
// that a write of a short record allocates nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rovida {

class TRecordImage {
 public:
  explicit TRecordImage(std::size_t Size) : TRecordImage(Size, 0) {}
  // The first Filled bytes are left for the caller to copy in before
  // anything reads them: only the rest is cleared (a modify copies the
  // stored record over nearly all of its image on every row).
  TRecordImage(std::size_t Size, std::size_t Filled) {
    if (Size > kOnStack) {
      FLarge.assign(Size, 0);
      FData = FLarge.data();
    } else {
      const std::size_t kept = std::min(Filled, Size);
      // Mostly the whole image is copied in: no call for nothing.
      if (kept < Size) std::memset(FSmall.data() + kept, 0, Size - kept);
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
