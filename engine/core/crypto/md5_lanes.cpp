// The digests of several buffers of one length side by side: one MD5 step
// waits on the step before, so a single digest leaves the processor idle
// between its steps, where eight digests in the lanes of 256-bit integer
// vectors take each step once for all eight, and sixteen in those of
// 512-bit vectors where the processor has them (each step's mix is then
// one instruction, its rotation another).
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/base/little_endian.h"
#include "engine/core/crypto/md5.h"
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

// The masked forms with every lane set: the plain ones leave their unused
// source undefined, which this compiler takes for uninitialized.
constexpr __mmask16 kAllWords = 0xFFFF;
constexpr __mmask8 kAllPairs = 0xFF;
__attribute__((target("avx512f"))) inline __m512i RotateLeft(__m512i V, int N) {
  return _mm512_mask_rolv_epi32(V, kAllWords, V, _mm512_set1_epi32(N));
}
__attribute__((target("avx512f"))) inline __m512i UnpackLow32(__m512i A, __m512i B) {
  return _mm512_mask_unpacklo_epi32(A, kAllWords, A, B);
}
__attribute__((target("avx512f"))) inline __m512i UnpackHigh32(__m512i A, __m512i B) {
  return _mm512_mask_unpackhi_epi32(A, kAllWords, A, B);
}
__attribute__((target("avx512f"))) inline __m512i UnpackLow64(__m512i A, __m512i B) {
  return _mm512_mask_unpacklo_epi64(A, kAllPairs, A, B);
}
__attribute__((target("avx512f"))) inline __m512i UnpackHigh64(__m512i A, __m512i B) {
  return _mm512_mask_unpackhi_epi64(A, kAllPairs, A, B);
}
// The even (Odd false) or odd quarters of A then of B.
template <bool Odd>
__attribute__((target("avx512f"))) inline __m512i Quarters(__m512i A, __m512i B) {
  return _mm512_mask_shuffle_i32x4(A, kAllWords, A, B, Odd ? 0xDD : 0x88);
}

// Sixteen messages of Blocks blocks each, their words side by side: word K
// of block B of lane L at Words[(B * 16 + K) * 16 + L], so that each word
// of the sixteen comes in one load.
__attribute__((target("avx512f"))) void DigestSixteen(const std::uint32_t* Words, std::size_t Blocks,
                                                      TMD5Digest* Digests) {
  __m512i state[4] = {_mm512_set1_epi32(0x67452301), _mm512_set1_epi32(static_cast<int>(0xEFCDAB89)),
                      _mm512_set1_epi32(static_cast<int>(0x98BADCFE)), _mm512_set1_epi32(0x10325476)};
  for (std::size_t block = 0; block < Blocks; ++block) {
    const std::uint32_t* base = Words + block * 16 * kWideLanes;
    __m512i x[16];
    for (int k = 0; k < 16; ++k) x[k] = _mm512_loadu_si512(base + k * kWideLanes);
    __m512i a = state[0], b = state[1], c = state[2], d = state[3];
#pragma GCC unroll 64
    for (int step = 0; step < 64; ++step) {
      // The four functions of b, c and d as truth tables.
      __m512i mix;
      if (step < 16)
        mix = _mm512_ternarylogic_epi32(b, c, d, 0xCA);
      else if (step < 32)
        mix = _mm512_ternarylogic_epi32(b, c, d, 0xE4);
      else if (step < 48)
        mix = _mm512_ternarylogic_epi32(b, c, d, 0x96);
      else
        mix = _mm512_ternarylogic_epi32(b, c, d, 0x39);
      const __m512i sum = _mm512_add_epi32(
          _mm512_add_epi32(a, mix),
          _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(kSine[step])), x[WordOf(step)]));
      a = d;
      d = c;
      c = b;
      b = _mm512_add_epi32(b, RotateLeft(sum, kShift[step]));
    }
    state[0] = _mm512_add_epi32(state[0], a);
    state[1] = _mm512_add_epi32(state[1], b);
    state[2] = _mm512_add_epi32(state[2], c);
    state[3] = _mm512_add_epi32(state[3], d);
  }
  alignas(64) std::uint32_t words[4][kWideLanes];
  for (int w = 0; w < 4; ++w) _mm512_store_si512(words[w], state[w]);
  for (std::size_t lane = 0; lane < kWideLanes; ++lane)
    Digests[lane] = TMD5Digest{words[0][lane], words[1][lane], words[2][lane], words[3][lane]};
}

bool HasWideLanes() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

// Sixteen rows of sixteen words turned into sixteen columns: word K of
// every row into Rows[K].
__attribute__((target("avx512f"))) void TransposeSixteen(__m512i* Rows) {
  __m512i t[16];
  __m512i u[16];
  for (int i = 0; i < 16; i += 2) {
    t[i] = UnpackLow32(Rows[i], Rows[i + 1]);
    t[i + 1] = UnpackHigh32(Rows[i], Rows[i + 1]);
  }
  for (int i = 0; i < 16; i += 4) {
    u[i] = UnpackLow64(t[i], t[i + 2]);
    u[i + 1] = UnpackHigh64(t[i], t[i + 2]);
    u[i + 2] = UnpackLow64(t[i + 1], t[i + 3]);
    u[i + 3] = UnpackHigh64(t[i + 1], t[i + 3]);
  }
  for (int i = 0; i < 16; i += 8) {
    for (int j = 0; j < 4; ++j) {
      t[i + j] = Quarters<false>(u[i + j], u[i + j + 4]);
      t[i + j + 4] = Quarters<true>(u[i + j], u[i + j + 4]);
    }
  }
  for (int j = 0; j < 8; ++j) {
    Rows[j] = Quarters<false>(t[j], t[j + 8]);
    Rows[j + 8] = Quarters<true>(t[j], t[j + 8]);
  }
}

// Sixteen messages of one block (Length below 56): each loaded with its
// padding and bit length into one vector, the sixteen then turned so that
// each word of them comes in one vector, as DigestSixteen takes them.
__attribute__((target("avx512f,avx512bw"))) void LayOutOneBlock(const std::uint8_t* const* Buffers,
                                                                std::size_t Length, std::uint32_t* Words) {
  alignas(64) std::uint8_t tail[64] = {};
  tail[Length] = 0x80;
  PutLittleEndian<std::uint64_t>(tail + 56, static_cast<std::uint64_t>(Length) * 8);
  const __m512i end = _mm512_load_si512(tail);
  const __mmask64 bytes = Length == 0 ? 0 : (~std::uint64_t{0} >> (64 - Length));
  __m512i rows[16];
  for (std::size_t lane = 0; lane < kWideLanes; ++lane)
    rows[lane] = _mm512_or_si512(_mm512_maskz_loadu_epi8(bytes, Buffers[lane]), end);
  TransposeSixteen(rows);
  for (int k = 0; k < 16; ++k) _mm512_storeu_si512(Words + k * kWideLanes, rows[k]);
}

// The buffers sixteen at a time, as many as fill whole groups; how many.
std::size_t DigestsInSixteens(const std::uint8_t* const* Buffers, std::size_t Count, std::size_t Length,
                              TMD5Digest* Digests) {
  if (Count < kWideLanes || Length > (1u << 20) || !HasWideLanes()) return 0;
  // Each message with its padding and bit length, as the single digest
  // pads it, then its words put in their lane.
  const std::size_t blocks = (Length + 8) / 64 + 1;
  const std::size_t message_bytes = blocks * 64;
  const std::size_t words_per_lane = blocks * 16;
  // Rows of a few hundred bytes are laid out on the stack.
  constexpr std::size_t kLocalBlocks = 4;
  std::uint32_t local_words[kLocalBlocks * 16 * kWideLanes];
  std::uint8_t local_message[kLocalBlocks * 64];
  const bool small = blocks <= kLocalBlocks;
  std::vector<std::uint32_t> heap_words(small ? 0 : words_per_lane * kWideLanes);
  std::vector<std::uint8_t> heap_message(small ? 0 : message_bytes);
  std::uint32_t* words = small ? local_words : heap_words.data();
  std::uint8_t* message = small ? local_message : heap_message.data();
  const std::uint64_t bits = static_cast<std::uint64_t>(Length) * 8;
  std::size_t done = 0;
  for (; done + kWideLanes <= Count; done += kWideLanes) {
    if (blocks == 1) {
      LayOutOneBlock(Buffers + done, Length, words);
      DigestSixteen(words, blocks, Digests + done);
      continue;
    }
    for (std::size_t lane = 0; lane < kWideLanes; ++lane) {
      std::memset(message, 0, message_bytes);
      if (Length != 0) std::memcpy(message, Buffers[done + lane], Length);
      message[Length] = 0x80;
      PutLittleEndian<std::uint64_t>(message + message_bytes - 8, bits);
      for (std::size_t w = 0; w < words_per_lane; ++w)
        words[w * kWideLanes + lane] = GetLittleEndian<std::uint32_t>(message + w * 4);
    }
    DigestSixteen(words, blocks, Digests + done);
  }
  return done;
}

#endif

}  // namespace

void MD5DigestsOfBuffers(const std::uint8_t* const* Buffers, std::size_t Count, std::size_t Length,
                         TMD5Digest* Digests) {
  std::size_t done = 0;
#if ROVIDA_MD5_LANES
  done = DigestsInSixteens(Buffers, Count, Length, Digests);
  // The lanes pay for their copies from two buffers on.
  if (Count - done >= 2 && Length <= (1u << 20) && HasLanes()) {
    // Each message with its padding and bit length, as the single digest
    // pads it; lanes past the last buffer digest zeros, unread.
    const std::size_t blocks = (Length + 8) / 64 + 1;
    const std::size_t stride = blocks * 64;
    // Rows of a few hundred bytes are padded on the stack.
    alignas(32) std::uint8_t local[kLanes * 256];
    std::vector<std::uint8_t> heap(stride * kLanes > sizeof local ? stride * kLanes : 0);
    const std::span<std::uint8_t> padded = heap.empty() ? std::span<std::uint8_t>(local, stride * kLanes)
                                                        : std::span<std::uint8_t>(heap);
    const std::uint64_t bits = static_cast<std::uint64_t>(Length) * 8;
    TMD5Digest digests[kLanes];
    for (; done < Count; done += kLanes) {
      const std::size_t lanes = std::min(kLanes, Count - done);
      std::memset(padded.data(), 0, padded.size());
      for (std::size_t lane = 0; lane < lanes; ++lane) {
        std::uint8_t* message = padded.data() + lane * stride;
        if (Length != 0) std::memcpy(message, Buffers[done + lane], Length);
        message[Length] = 0x80;
        // One store: the byte loop was not merged (some 56 instructions a buffer).
        PutLittleEndian<std::uint64_t>(message + stride - 8, bits);
      }
      DigestEight(padded.data(), stride, blocks, digests);
      for (std::size_t lane = 0; lane < lanes; ++lane) Digests[done + lane] = digests[lane];
    }
    return;
  }
#endif
  for (; done < Count; ++done) Digests[done] = MD5DigestOfBuffer(Buffers[done], Length);
}

}  // namespace rovida
