// The digests of several buffers of one length side by side: one MD5 step
// waits on the step before, so a single digest leaves the processor idle
// between its steps, where eight digests in the lanes of 256-bit integer
// vectors take each step once for all eight, and sixteen in 512-bit ones
// where the processor has them (their rotate and three-way logic take a
// step in fewer and shorter instructions too).
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/md5_block.h"
#include "engine/core/crypto/md5_constants.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ROVIDA_MD5_LANES 1
#endif

namespace rovida {
namespace {

#if ROVIDA_MD5_LANES

constexpr std::size_t kLanes = 8;

constexpr const auto& kSine = kMD5Sine;
// Each step's shift and message word.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr int WordOf(int Step) {
  return Step < 16 ? Step : Step < 32 ? (5 * Step + 1) % 16 : Step < 48 ? (3 * Step + 5) % 16 : (7 * Step) % 16;
}

__attribute__((target("avx2"))) inline __m256i RotateLeft(__m256i V, int N) {
  return _mm256_or_si256(_mm256_sll_epi32(V, _mm_cvtsi32_si128(N)), _mm256_srl_epi32(V, _mm_cvtsi32_si128(32 - N)));
}

// Eight messages of Blocks blocks each, lane L's at Padded + L * Stride;
// the four state words of lane L into Digests[L].
__attribute__((target("avx2"))) void DigestEight(const std::uint8_t* Padded, std::size_t Stride, std::size_t Blocks,
                                                 TMD5Digest* Digests) {
  __m256i state[4] = {_mm256_set1_epi32(0x67452301), _mm256_set1_epi32(static_cast<int>(0xEFCDAB89)),
                      _mm256_set1_epi32(static_cast<int>(0x98BADCFE)), _mm256_set1_epi32(0x10325476)};
  const int stride_words = static_cast<int>(Stride / 4);
  const __m256i lanes = _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(stride_words));
  for (std::size_t block = 0; block < Blocks; ++block) {
    const auto* base = reinterpret_cast<const int*>(Padded + block * 64);
    __m256i x[16];
    for (int k = 0; k < 16; ++k) x[k] = _mm256_i32gather_epi32(base + k, lanes, 4);
    __m256i a = state[0], b = state[1], c = state[2], d = state[3];
    const __m256i ones = _mm256_set1_epi32(-1);
    // Unrolled, each step's function, constant, word and shift are fixed.
#pragma GCC unroll 64
    for (int step = 0; step < 64; ++step) {
      __m256i mix;
      if (step < 16)
        mix = _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
      else if (step < 32)
        mix = _mm256_or_si256(_mm256_and_si256(b, d), _mm256_andnot_si256(d, c));
      else if (step < 48)
        mix = _mm256_xor_si256(b, _mm256_xor_si256(c, d));
      else
        mix = _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, ones)));
      const __m256i sum = _mm256_add_epi32(
          _mm256_add_epi32(a, mix),
          _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(kSine[step])), x[WordOf(step)]));
      a = d;
      d = c;
      c = b;
      b = _mm256_add_epi32(b, RotateLeft(sum, kShift[step]));
    }
    state[0] = _mm256_add_epi32(state[0], a);
    state[1] = _mm256_add_epi32(state[1], b);
    state[2] = _mm256_add_epi32(state[2], c);
    state[3] = _mm256_add_epi32(state[3], d);
  }
  alignas(32) std::uint32_t words[4][kLanes];
  for (int w = 0; w < 4; ++w) _mm256_store_si256(reinterpret_cast<__m256i*>(words[w]), state[w]);
  for (std::size_t lane = 0; lane < kLanes; ++lane)
    Digests[lane] = TMD5Digest{words[0][lane], words[1][lane], words[2][lane], words[3][lane]};
}

bool HasLanes() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

constexpr std::size_t kWideLanes = 16;

// The compiler's own 512-bit forms start from an undefined vector, which
// it then takes for an uninitialised one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

// One block's 64 steps for sixteen messages, X the block's words (word k
// of lane L in lane L of X[k]), into State. Each function in one
// instruction: F picks c or d by b, G b or c by d, H is the parity, I is
// c ^ (b | ~d).
__attribute__((target("avx512f"))) inline void StepsSixteen(__m512i* State, const __m512i* X) {
  __m512i a = State[0], b = State[1], c = State[2], d = State[3];
#pragma GCC unroll 64
  for (int step = 0; step < 64; ++step) {
    __m512i mix;
    if (step < 16)
      mix = _mm512_ternarylogic_epi32(b, c, d, 0xCA);
    else if (step < 32)
      mix = _mm512_ternarylogic_epi32(d, b, c, 0xCA);
    else if (step < 48)
      mix = _mm512_ternarylogic_epi32(b, c, d, 0x96);
    else
      mix = _mm512_ternarylogic_epi32(b, c, d, 0x39);
    const __m512i sum =
        _mm512_add_epi32(_mm512_add_epi32(a, mix),
                         _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(kSine[step])), X[WordOf(step)]));
    a = d;
    d = c;
    c = b;
    // The masked form, every lane set: the plain one starts from an
    // undefined vector, which the compiler takes for an uninitialised one.
    b = _mm512_add_epi32(b, _mm512_mask_rolv_epi32(sum, 0xFFFF, sum, _mm512_set1_epi32(kShift[step])));
  }
  State[0] = _mm512_add_epi32(State[0], a);
  State[1] = _mm512_add_epi32(State[1], b);
  State[2] = _mm512_add_epi32(State[2], c);
  State[3] = _mm512_add_epi32(State[3], d);
}

__attribute__((target("avx512f"))) inline void StartSixteen(__m512i* State) {
  State[0] = _mm512_set1_epi32(0x67452301);
  State[1] = _mm512_set1_epi32(static_cast<int>(0xEFCDAB89));
  State[2] = _mm512_set1_epi32(static_cast<int>(0x98BADCFE));
  State[3] = _mm512_set1_epi32(0x10325476);
}

__attribute__((target("avx512f"))) inline void EndSixteen(const __m512i* State, TMD5Digest* Digests) {
  alignas(64) std::uint32_t words[4][kWideLanes];
  for (int w = 0; w < 4; ++w) _mm512_store_si512(words[w], State[w]);
  for (std::size_t lane = 0; lane < kWideLanes; ++lane)
    Digests[lane] = TMD5Digest{words[0][lane], words[1][lane], words[2][lane], words[3][lane]};
}

// DigestEight for sixteen messages.
__attribute__((target("avx512f"))) void DigestSixteen(const std::uint8_t* Padded, std::size_t Stride,
                                                      std::size_t Blocks, TMD5Digest* Digests) {
  __m512i state[4];
  StartSixteen(state);
  const int stride_words = static_cast<int>(Stride / 4);
  const __m512i lanes = _mm512_mullo_epi32(
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(stride_words));
  const __m512i none = _mm512_setzero_si512();
  for (std::size_t block = 0; block < Blocks; ++block) {
    const auto* base = reinterpret_cast<const int*>(Padded + block * 64);
    __m512i x[16];
    for (int k = 0; k < 16; ++k) x[k] = _mm512_mask_i32gather_epi32(none, 0xFFFF, lanes, base + k, 4);
    StepsSixteen(state, x);
  }
  EndSixteen(state, Digests);
}

// Sixteen messages of Length bytes each, short enough for one block
// (Length below 56), straight from Buffers: each block is loaded whole,
// its bytes past the message masked off and the padding laid over them,
// then the sixteen blocks turned into their words (a transpose of sixteen
// by sixteen words), where gathering each word of each lane costs four
// times as much. Lanes past Count digest the padding alone, unread.
__attribute__((target("avx512f,avx512bw"))) void DigestSixteenShort(const std::uint8_t* const* Buffers,
                                                                   std::size_t Count, std::size_t Length,
                                                                   TMD5Digest* Digests) {
  alignas(64) std::uint8_t tail[64] = {};
  tail[Length] = 0x80;
  PutLittleEndian<std::uint64_t>(tail + 56, static_cast<std::uint64_t>(Length) * 8);
  const __m512i padding = _mm512_load_si512(tail);
  const __mmask64 bytes = Length == 0 ? 0 : ~std::uint64_t{0} >> (64 - Length);
  __m512i r[16];
  for (std::size_t lane = 0; lane < kWideLanes; ++lane)
    r[lane] = lane < Count ? _mm512_or_si512(_mm512_maskz_loadu_epi8(bytes, Buffers[lane]), padding) : padding;
  // Pairs of lanes, then fours, within each 128-bit quarter: quarter Q of
  // u[4 * G + W] holds word 4 * Q + W of lanes 4 * G .. 4 * G + 3.
  __m512i t[16];
  for (int g = 0; g < 8; ++g) {
    t[2 * g] = _mm512_unpacklo_epi32(r[2 * g], r[2 * g + 1]);
    t[2 * g + 1] = _mm512_unpackhi_epi32(r[2 * g], r[2 * g + 1]);
  }
  __m512i u[16];
  for (int g = 0; g < 4; ++g) {
    u[4 * g] = _mm512_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
    u[4 * g + 1] = _mm512_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
    u[4 * g + 2] = _mm512_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
    u[4 * g + 3] = _mm512_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
  }
  // The same quarter of the four groups side by side: word 4 * Q + W.
  __m512i x[16];
  for (int w = 0; w < 4; ++w) {
    const __m512i low01 = _mm512_shuffle_i32x4(u[w], u[4 + w], _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i high01 = _mm512_shuffle_i32x4(u[w], u[4 + w], _MM_SHUFFLE(3, 2, 3, 2));
    const __m512i low23 = _mm512_shuffle_i32x4(u[8 + w], u[12 + w], _MM_SHUFFLE(1, 0, 1, 0));
    const __m512i high23 = _mm512_shuffle_i32x4(u[8 + w], u[12 + w], _MM_SHUFFLE(3, 2, 3, 2));
    x[w] = _mm512_shuffle_i32x4(low01, low23, _MM_SHUFFLE(2, 0, 2, 0));
    x[4 + w] = _mm512_shuffle_i32x4(low01, low23, _MM_SHUFFLE(3, 1, 3, 1));
    x[8 + w] = _mm512_shuffle_i32x4(high01, high23, _MM_SHUFFLE(2, 0, 2, 0));
    x[12 + w] = _mm512_shuffle_i32x4(high01, high23, _MM_SHUFFLE(3, 1, 3, 1));
  }
  __m512i state[4];
  StartSixteen(state);
  StepsSixteen(state, x);
  EndSixteen(state, Digests);
}

#pragma GCC diagnostic pop

bool HasWideByteLoads() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has;
}

bool HasWideLanes() {
  static const bool has = __builtin_cpu_supports("avx512f");
  return has;
}

#endif

}  // namespace

std::size_t MD5WidestLanes() {
#if ROVIDA_MD5_LANES
  if (HasWideLanes()) return kWideLanes;
  if (HasLanes()) return kLanes;
#endif
  return 1;
}

void MD5DigestsInLanes(std::size_t Width, const std::uint8_t* const* Buffers, std::size_t Count,
                       std::size_t Length, TMD5Digest* Digests) {
  std::size_t done = 0;
#if ROVIDA_MD5_LANES
  // The lanes pay for their copies from two buffers on.
  const bool wide = Width == kWideLanes && HasWideLanes();
  if (Count >= 2 && Length <= (1u << 20) && (wide || (Width == kLanes && HasLanes()))) {
    // Each message with its padding and bit length, as the single digest
    // pads it; lanes past the last buffer digest zeros, unread.
    const std::size_t blocks = (Length + 8) / 64 + 1;
    const std::size_t stride = blocks * 64;
    TMD5Digest digests[kWideLanes];
    if (wide && blocks == 1 && HasWideByteLoads()) {
      for (; done < Count; done += Width) {
        const std::size_t lanes = std::min(Width, Count - done);
        DigestSixteenShort(Buffers + done, lanes, Length, digests);
        for (std::size_t lane = 0; lane < lanes; ++lane) Digests[done + lane] = digests[lane];
      }
      return;
    }
    // Rows of a few hundred bytes are padded on the stack.
    alignas(64) std::uint8_t local[kWideLanes * 256];
    std::vector<std::uint8_t> heap(stride * Width > sizeof local ? stride * Width : 0);
    const std::span<std::uint8_t> padded = heap.empty()
                                               ? std::span<std::uint8_t>(local, stride * Width)
                                               : std::span<std::uint8_t>(heap);
    const std::uint64_t bits = static_cast<std::uint64_t>(Length) * 8;
    for (; done < Count; done += Width) {
      const std::size_t lanes = std::min(Width, Count - done);
      std::memset(padded.data(), 0, padded.size());
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        std::uint8_t* message = padded.data() + lane * stride;
        if (Length != 0) std::memcpy(message, Buffers[done + lane], Length);
        message[Length] = 0x80;
        // One store: the byte loop was not merged (some 56 instructions a buffer).
        PutLittleEndian<std::uint64_t>(message + stride - 8, bits);
      }
      if (wide)
        DigestSixteen(padded.data(), stride, blocks, digests);
      else
        DigestEight(padded.data(), stride, blocks, digests);
      for (std::size_t lane = 0; lane < lanes; ++lane) Digests[done + lane] = digests[lane];
    }
    return;
  }
#endif
  for (; done < Count; ++done) Digests[done] = MD5DigestOfBuffer(Buffers[done], Length);
}

void MD5DigestsOfBuffers(const std::uint8_t* const* Buffers, std::size_t Count, std::size_t Length,
                         TMD5Digest* Digests) {
  static const std::size_t widest = MD5WidestLanes();
  MD5DigestsInLanes(widest, Buffers, Count, Length, Digests);
}

}  // namespace rovida
