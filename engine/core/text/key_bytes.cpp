#include "engine/core/text/key_bytes.h"

#include <bit>
#include <cstring>
#include <limits>

namespace rovida {
namespace {

// Value's bytes, most significant first, in one store (every key of a
// number field is made through here).
template <class T>
void StoreBigEndian(T Value, std::uint8_t* Dest) {
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof(T) == 2) Value = __builtin_bswap16(Value);
    if constexpr (sizeof(T) == 4) Value = __builtin_bswap32(Value);
    if constexpr (sizeof(T) == 8) Value = __builtin_bswap64(Value);
  }
  std::memcpy(Dest, &Value, sizeof(T));
}

constexpr std::int32_t kMaxCompressedRun = 254;

}  // namespace

void IntegerToKeyBytes(std::int32_t Value, std::uint8_t* Dest) {
  StoreBigEndian<std::uint32_t>(static_cast<std::uint32_t>(Value) ^ 0x80000000u, Dest);
}

void SmallIntToKeyBytes(std::int16_t Value, std::uint8_t* Dest) {
  StoreBigEndian<std::uint16_t>(static_cast<std::uint16_t>(Value) ^ 0x8000u, Dest);
}

void WordToKeyBytes(std::uint16_t Value, std::uint8_t* Dest) { StoreBigEndian<std::uint16_t>(Value, Dest); }

void LargeIntToKeyBytes(std::int64_t Value, std::uint8_t* Dest) {
  StoreBigEndian<std::uint64_t>(static_cast<std::uint64_t>(Value) ^ 0x8000000000000000ull, Dest);
}

void CurrencyToKeyBytes(TCurrency Value, std::uint8_t* Dest) { LargeIntToKeyBytes(Value, Dest); }

void FloatToKeyBytes(double Value, std::uint8_t* Dest) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(Value);
  if (Value >= 0)
    bits |= 0x8000000000000000ull;  // -0.0 >= 0 too: its sign bit is already set
  else
    bits = ~bits;
  StoreBigEndian<std::uint64_t>(bits, Dest);
}

int CompareBytes(const void* A, const void* B, std::int32_t n, bool Descending) {
  if (!A) return 1;
  if (!B) return -1;
  int result = 0;
  if (n > 0) {
    const int c = std::memcmp(A, B, static_cast<std::size_t>(n));
    result = (c > 0) - (c < 0);
  }
  return Descending ? -result : result;
}

namespace {

// Eight bytes at a time, then byte by byte: every page entry written
// compresses against its neighbour, every file name is compared past its
// shared path. In line in both callers below.
inline std::size_t SameRun(const void* A, const void* B, std::size_t n) noexcept {
  const auto* a = static_cast<const std::uint8_t*>(A);
  const auto* b = static_cast<const std::uint8_t*>(B);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x == y) continue;
    // The first byte that differs is the lowest of the difference.
    if constexpr (std::endian::native == std::endian::little)
      return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
    break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

}  // namespace

std::size_t SharedLeadingBytes(const void* A, const void* B, std::size_t n) noexcept { return SameRun(A, B, n); }

std::int32_t CommonPrefixLength(const void* A, const void* B, std::int32_t n) {
  const std::int32_t limit = n < kMaxCompressedRun ? n : kMaxCompressedRun;
  if (limit <= 0) return 0;
  return static_cast<std::int32_t>(SameRun(A, B, static_cast<std::size_t>(limit)));
}

// Also eight bytes at a time, going down.
std::int32_t CountTrailingZeroBytes(const void* P, std::int32_t n) {
  const auto* p = static_cast<const std::uint8_t*>(P);
  const std::int32_t limit = n < kMaxCompressedRun ? n : kMaxCompressedRun;
  std::int32_t i = 0;
  for (; i + 8 <= limit; i += 8) {
    // The eight bytes p - i - 7 .. p - i.
    std::uint64_t x = 0;
    std::memcpy(&x, p - i - 7, 8);
    if (x == 0) continue;
    // The zeros before the first nonzero byte, going down from p - i, are
    // the highest bytes of the word.
    if constexpr (std::endian::native == std::endian::little) return i + std::countl_zero(x) / 8;
    break;
  }
  while (i < limit && *(p - i) == 0) ++i;
  return i;
}

void ZeroBytes(void* P, std::int32_t n) {
  if (n <= 0) return;
  std::memset(P, 0, static_cast<std::size_t>(n < 255 ? n : 255));
}

std::int64_t BlobHandleToBuffer(std::int64_t Value) {
  return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(Value));
}

std::int32_t IncSequenceNumber(std::int32_t n) {
  return n == std::numeric_limits<std::int32_t>::max() ? 1 : n + 1;
}

}  // namespace rovida
