#include "engine/core/text/key_bytes.h"

#include <bit>
#include <cstring>
#include <limits>

namespace rovida {
namespace {

void PutBigEndian(std::uint64_t value, int bytes, std::uint8_t* dest) {
  for (int i = bytes - 1; i >= 0; --i) {
    dest[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

constexpr std::int32_t kMaxCompressedRun = 254;

}  // namespace

void IntegerToKeyBytes(std::int32_t Value, std::uint8_t* Dest) {
  PutBigEndian(static_cast<std::uint32_t>(Value) ^ 0x80000000u, 4, Dest);
}

void SmallIntToKeyBytes(std::int16_t Value, std::uint8_t* Dest) {
  PutBigEndian(static_cast<std::uint16_t>(Value) ^ 0x8000u, 2, Dest);
}

void WordToKeyBytes(std::uint16_t Value, std::uint8_t* Dest) { PutBigEndian(Value, 2, Dest); }

void LargeIntToKeyBytes(std::int64_t Value, std::uint8_t* Dest) {
  PutBigEndian(static_cast<std::uint64_t>(Value) ^ 0x8000000000000000ull, 8, Dest);
}

void CurrencyToKeyBytes(TCurrency Value, std::uint8_t* Dest) { LargeIntToKeyBytes(Value, Dest); }

void FloatToKeyBytes(double Value, std::uint8_t* Dest) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(Value);
  if (Value >= 0)
    bits |= 0x8000000000000000ull;  // -0.0 >= 0 too: its sign bit is already set
  else
    bits = ~bits;
  PutBigEndian(bits, 8, Dest);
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

std::int32_t CommonPrefixLength(const void* A, const void* B, std::int32_t n) {
  const auto* a = static_cast<const std::uint8_t*>(A);
  const auto* b = static_cast<const std::uint8_t*>(B);
  const std::int32_t limit = n < kMaxCompressedRun ? n : kMaxCompressedRun;
  std::int32_t i = 0;
  while (i < limit && a[i] == b[i]) ++i;
  return i;
}

std::int32_t CountTrailingZeroBytes(const void* P, std::int32_t n) {
  const auto* p = static_cast<const std::uint8_t*>(P);
  const std::int32_t limit = n < kMaxCompressedRun ? n : kMaxCompressedRun;
  std::int32_t i = 0;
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
