#include "engine/core/crypto/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ROVIDA_CRC32_FOLDING 1
#endif

namespace rovida {

namespace {

std::uint32_t Crc32Table(std::uint32_t Crc, const std::uint8_t* Bytes, std::size_t Count) {
  uLong crc = Crc;
  // zlib takes the length as uInt: longer buffers go in pieces.
  while (Count > 0) {
    const std::size_t piece = std::min<std::size_t>(Count, std::numeric_limits<uInt>::max());
    crc = ::crc32(crc, Bytes, static_cast<uInt>(piece));
    Bytes += piece;
    Count -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

#ifdef ROVIDA_CRC32_FOLDING

// One lane moved 128 bits on by the constants K and joined with Next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i Lane, __m128i K, __m128i Next) {
  const __m128i low = _mm_clmulepi64_si128(Lane, K, 0x00);
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(Lane, K, 0x11), Next), low);
}

// The CRC of whole 16-byte groups (Count a multiple of 16, at least 64) by
// carry-less multiplication: four lanes fold 64 bytes a step, then into
// one, then a Barrett reduction to 32 bits. Crc is the register as it
// stands (inverted), and so is the answer. A journal's check runs over
// every byte it keeps, where the table-driven CRC took a twentieth of a
// small commit.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t Crc32Folded(std::uint32_t Crc,
                                                                     const std::uint8_t* Bytes,
                                                                     std::size_t Count) {
  alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
  alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
  alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
  alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};
  const auto load = [](const std::uint8_t* At) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(At)); };

  __m128i x1 = load(Bytes);
  __m128i x2 = load(Bytes + 16);
  __m128i x3 = load(Bytes + 32);
  __m128i x4 = load(Bytes + 48);
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(Crc)));
  __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
  Bytes += 64;
  Count -= 64;
  for (; Count >= 64; Bytes += 64, Count -= 64) {
    x1 = Fold(x1, x0, load(Bytes));
    x2 = Fold(x2, x0, load(Bytes + 16));
    x3 = Fold(x3, x0, load(Bytes + 32));
    x4 = Fold(x4, x0, load(Bytes + 48));
  }

  // Four lanes into one, then the remaining groups of 16.
  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
  x1 = Fold(x1, x0, x2);
  x1 = Fold(x1, x0, x3);
  x1 = Fold(x1, x0, x4);
  for (; Count >= 16; Bytes += 16, Count -= 16) x1 = Fold(x1, x0, load(Bytes));

  // 128 bits to 64, then to 32.
  x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
  x3 = _mm_setr_epi32(~0, 0, ~0, 0);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, x3);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x00), x2);

  x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
  x2 = _mm_and_si128(x1, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
  x2 = _mm_and_si128(x2, x3);
  x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return can;
}

#endif

}  // namespace

std::uint32_t Crc32OfBuffer(const void* Data, std::size_t Count) { return Crc32Continue(0, Data, Count); }

std::uint32_t Crc32Continue(std::uint32_t Crc, const void* Data, std::size_t Count) {
  const auto* bytes = static_cast<const std::uint8_t*>(Data);
  std::uint32_t crc = Crc;
#ifdef ROVIDA_CRC32_FOLDING
  if (Count >= 64 && CanFold()) {
    const std::size_t groups = Count & ~static_cast<std::size_t>(15);
    crc = ~Crc32Folded(~crc, bytes, groups);
    bytes += groups;
    Count -= groups;
  }
#endif
  return Crc32Table(crc, bytes, Count);
}

}  // namespace rovida
