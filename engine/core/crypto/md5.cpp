#include "engine/core/crypto/md5.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "engine/core/crypto/md5_block.h"
#include "engine/core/crypto/md5_constants.h"

namespace rovida {
namespace {

constexpr const auto& kSine = kMD5Sine;

constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// The block's words, each read from the block where a step takes it: the
// last block of a record's hash was written just before, in pieces, and a
// copy of it made first read it in wider loads that waited for those
// stores to land.
struct TWords {
  const std::uint8_t* Block;
  std::uint32_t operator[](int I) const { return ReadLE32(Block + 4 * I); }
};

// One step per round: w = p + ((w + mix(p, q, r) + constant + word) <<< s).
// p is the word the step before made, w the oldest: the constant, the
// message word and every part of the mix that does not wait on p are added
// to w first, so that only the rest of the mix, one add, the rotation and
// the last add stand between one step and the next.
template <int Shift>
inline __attribute__((always_inline)) void Finish(std::uint32_t& w, std::uint32_t p,
                                                  std::uint32_t Sum) {
  w = p + RotateLeft(Sum, Shift);
}

template <int K, int Shift, int I>
inline __attribute__((always_inline)) void StepF(const TWords& x, std::uint32_t& w,
                                                 std::uint32_t p, std::uint32_t q,
                                                 std::uint32_t r) {
  const std::uint32_t early = w + (kSine[I] + x[K]);
  Finish<Shift>(w, p, early + (r ^ (p & (q ^ r))));
}

// (p & r) | (q & ~r): the two halves share no bit, so the second is added
// ahead of p.
template <int K, int Shift, int I>
inline __attribute__((always_inline)) void StepG(const TWords& x, std::uint32_t& w,
                                                 std::uint32_t p, std::uint32_t q,
                                                 std::uint32_t r) {
  const std::uint32_t early = w + (kSine[I] + x[K]) + (q & ~r);
  Finish<Shift>(w, p, early + (p & r));
}

// u holds q ^ r. The next step's q ^ r is this step's p ^ q, which is its
// mix with r taken out again: u is carried from step to step, one xor on
// each side of the mix, with no copy of a word to make it.
template <int K, int Shift, int I>
inline __attribute__((always_inline)) void StepH(const TWords& x, std::uint32_t& w,
                                                 std::uint32_t p, std::uint32_t r, std::uint32_t& u) {
  const std::uint32_t early = w + (kSine[I] + x[K]);
  const std::uint32_t mix = p ^ u;
  Finish<Shift>(w, p, early + mix);
  u = mix ^ r;
}

// With an and-not at hand, q ^ (p | ~r) is taken as the complement of
// q ^ (r & ~p), the complement's -1 folded into the constant (~v = -v - 1):
// the not and its copy go.
template <int K, int Shift, int I, bool AndNot>
inline __attribute__((always_inline)) void StepI(const TWords& x, std::uint32_t& w,
                                                 std::uint32_t p, std::uint32_t q,
                                                 std::uint32_t r) {
  if constexpr (AndNot) {
    const std::uint32_t early = w + (kSine[I] - 1u + x[K]);
    Finish<Shift>(w, p, early - (q ^ (r & ~p)));
  } else {
    const std::uint32_t early = w + (kSine[I] + x[K]);
    Finish<Shift>(w, p, early + (q ^ (p | ~r)));
  }
}

void WriteLE32(std::uint32_t v, std::uint8_t* p) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// Written out step by step: a record's hash is taken on every write, and a
// loop choosing each step's function and shift took half as long again.
template <bool AndNot>
inline __attribute__((always_inline)) void Rounds(std::uint32_t* State, const std::uint8_t* Block) {
  const TWords x{Block};
  std::uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
  StepF<0, 7, 0>(x, a, b, c, d);
  StepF<1, 12, 1>(x, d, a, b, c);
  StepF<2, 17, 2>(x, c, d, a, b);
  StepF<3, 22, 3>(x, b, c, d, a);
  StepF<4, 7, 4>(x, a, b, c, d);
  StepF<5, 12, 5>(x, d, a, b, c);
  StepF<6, 17, 6>(x, c, d, a, b);
  StepF<7, 22, 7>(x, b, c, d, a);
  StepF<8, 7, 8>(x, a, b, c, d);
  StepF<9, 12, 9>(x, d, a, b, c);
  StepF<10, 17, 10>(x, c, d, a, b);
  StepF<11, 22, 11>(x, b, c, d, a);
  StepF<12, 7, 12>(x, a, b, c, d);
  StepF<13, 12, 13>(x, d, a, b, c);
  StepF<14, 17, 14>(x, c, d, a, b);
  StepF<15, 22, 15>(x, b, c, d, a);
  StepG<1, 5, 16>(x, a, b, c, d);
  StepG<6, 9, 17>(x, d, a, b, c);
  StepG<11, 14, 18>(x, c, d, a, b);
  StepG<0, 20, 19>(x, b, c, d, a);
  StepG<5, 5, 20>(x, a, b, c, d);
  StepG<10, 9, 21>(x, d, a, b, c);
  StepG<15, 14, 22>(x, c, d, a, b);
  StepG<4, 20, 23>(x, b, c, d, a);
  StepG<9, 5, 24>(x, a, b, c, d);
  StepG<14, 9, 25>(x, d, a, b, c);
  StepG<3, 14, 26>(x, c, d, a, b);
  StepG<8, 20, 27>(x, b, c, d, a);
  StepG<13, 5, 28>(x, a, b, c, d);
  StepG<2, 9, 29>(x, d, a, b, c);
  StepG<7, 14, 30>(x, c, d, a, b);
  StepG<12, 20, 31>(x, b, c, d, a);
  std::uint32_t u = c ^ d;
  StepH<5, 4, 32>(x, a, b, d, u);
  StepH<8, 11, 33>(x, d, a, c, u);
  StepH<11, 16, 34>(x, c, d, b, u);
  StepH<14, 23, 35>(x, b, c, a, u);
  StepH<1, 4, 36>(x, a, b, d, u);
  StepH<4, 11, 37>(x, d, a, c, u);
  StepH<7, 16, 38>(x, c, d, b, u);
  StepH<10, 23, 39>(x, b, c, a, u);
  StepH<13, 4, 40>(x, a, b, d, u);
  StepH<0, 11, 41>(x, d, a, c, u);
  StepH<3, 16, 42>(x, c, d, b, u);
  StepH<6, 23, 43>(x, b, c, a, u);
  StepH<9, 4, 44>(x, a, b, d, u);
  StepH<12, 11, 45>(x, d, a, c, u);
  StepH<15, 16, 46>(x, c, d, b, u);
  StepH<2, 23, 47>(x, b, c, a, u);
  StepI<0, 6, 48, AndNot>(x, a, b, c, d);
  StepI<7, 10, 49, AndNot>(x, d, a, b, c);
  StepI<14, 15, 50, AndNot>(x, c, d, a, b);
  StepI<5, 21, 51, AndNot>(x, b, c, d, a);
  StepI<12, 6, 52, AndNot>(x, a, b, c, d);
  StepI<3, 10, 53, AndNot>(x, d, a, b, c);
  StepI<10, 15, 54, AndNot>(x, c, d, a, b);
  StepI<1, 21, 55, AndNot>(x, b, c, d, a);
  StepI<8, 6, 56, AndNot>(x, a, b, c, d);
  StepI<15, 10, 57, AndNot>(x, d, a, b, c);
  StepI<6, 15, 58, AndNot>(x, c, d, a, b);
  StepI<13, 21, 59, AndNot>(x, b, c, d, a);
  StepI<4, 6, 60, AndNot>(x, a, b, c, d);
  StepI<11, 10, 61, AndNot>(x, d, a, b, c);
  StepI<2, 15, 62, AndNot>(x, c, d, a, b);
  StepI<9, 21, 63, AndNot>(x, b, c, d, a);
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
}

using TBlockTransform = void (*)(std::uint32_t*, const std::uint8_t*);

// Chosen once: the processor does not change.
TBlockTransform BlockTransform() {
#if ROVIDA_MD5_BMI
  static const TBlockTransform transform = MD5HasBmi() ? MD5TransformBmi : MD5TransformPlain;
  return transform;
#else
  return MD5TransformPlain;
#endif
}

}  // namespace

void MD5TransformPlain(std::uint32_t* State, const std::uint8_t* Block) { Rounds<false>(State, Block); }

#if ROVIDA_MD5_BMI
// The compiler takes the and-not for the second round's q & ~r by itself.
__attribute__((target("bmi"))) void MD5TransformBmi(std::uint32_t* State, const std::uint8_t* Block) {
  Rounds<true>(State, Block);
}

bool MD5HasBmi() {
  static const bool has = __builtin_cpu_supports("bmi");
  return has;
}
#endif

void TMD5Context::Init() {
  FState[0] = 0x67452301;
  FState[1] = 0xEFCDAB89;
  FState[2] = 0x98BADCFE;
  FState[3] = 0x10325476;
  FByteCount = 0;
}

void TMD5Context::Transform(const std::uint8_t* Block) { BlockTransform()(FState, Block); }

void TMD5Context::Update(const void* Data, std::size_t Count) {
  if (Count == 0) return;
  auto* p = static_cast<const std::uint8_t*>(Data);
  std::size_t filled = static_cast<std::size_t>(FByteCount % 64);
  FByteCount += Count;
  if (filled != 0) {
    const std::size_t take = Count < 64 - filled ? Count : 64 - filled;
    std::memcpy(FPending + filled, p, take);
    p += take;
    Count -= take;
    filled += take;
    if (filled < 64) return;
    Transform(FPending);
  }
  for (; Count >= 64; p += 64, Count -= 64) Transform(p);
  if (Count != 0) std::memcpy(FPending, p, Count);
}

TMD5Digest TMD5Context::Final() {
  const std::uint64_t bits = FByteCount * 8;
  static const std::uint8_t kPadding[64] = {0x80};
  const std::size_t filled = static_cast<std::size_t>(FByteCount % 64);
  Update(kPadding, filled < 56 ? 56 - filled : 120 - filled);
  std::uint8_t length[8];
  WriteLE32(static_cast<std::uint32_t>(bits), length);
  WriteLE32(static_cast<std::uint32_t>(bits >> 32), length + 4);
  Update(length, 8);
  return TMD5Digest{FState[0], FState[1], FState[2], FState[3]};
}

namespace {

// The last bytes of a message, fewer than a block's, in two copies of one
// fixed size that overlap where the count falls between sizes: a record's
// tail is copied without a call, as a copy of any length would make it.
inline void CopyTail(std::uint8_t* Target, const std::uint8_t* Source, std::size_t Count) {
  const auto pair = [&](auto Size) {
    std::memcpy(Target, Source, Size);
    std::memcpy(Target + Count - Size, Source + Count - Size, Size);
  };
  if (Count >= 32)
    pair(std::integral_constant<std::size_t, 32>());
  else if (Count >= 16)
    pair(std::integral_constant<std::size_t, 16>());
  else if (Count >= 8)
    pair(std::integral_constant<std::size_t, 8>());
  else if (Count >= 4)
    pair(std::integral_constant<std::size_t, 4>());
  else
    for (std::size_t i = 0; i < Count; ++i) Target[i] = Source[i];
}

}  // namespace

// Whole blocks straight from the bytes, then the tail, its padding and the
// length in one or two blocks on the stack: a record's hash is one or two
// blocks, where the running digest's copies and calls cost a third again.
TMD5Digest MD5DigestOfBuffer(const void* Data, std::size_t Count) {
  std::uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
  const auto* p = static_cast<const std::uint8_t*>(Data);
  const TBlockTransform transform = BlockTransform();
  const std::size_t whole = Count / 64 * 64;
  for (std::size_t at = 0; at < whole; at += 64) transform(state, p + at);
  const std::size_t tail = Count - whole;
  const std::size_t blocks = tail < 56 ? 1 : 2;
  // Only the blocks digested are cleared, each size fixed so that the
  // clearing is a few stores.
  alignas(16) std::uint8_t last[128];
  if (blocks == 1)
    std::memset(last, 0, 64);
  else
    std::memset(last, 0, 128);
  CopyTail(last, p + whole, tail);
  last[tail] = 0x80;
  const std::uint64_t bits = static_cast<std::uint64_t>(Count) * 8;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(last + 64 * blocks - 8, &bits, sizeof bits);
  } else {
    WriteLE32(static_cast<std::uint32_t>(bits), last + 64 * blocks - 8);
    WriteLE32(static_cast<std::uint32_t>(bits >> 32), last + 64 * blocks - 4);
  }
  transform(state, last);
  if (blocks == 2) transform(state, last + 64);
  return TMD5Digest{state[0], state[1], state[2], state[3]};
}

TMD5Digest MD5DigestOfString(std::string_view Text) {
  return MD5DigestOfBuffer(Text.data(), Text.size());
}

bool MD5DigestsEqual(const TMD5Digest& A, const TMD5Digest& B) {
  return A.A == B.A && A.B == B.B && A.C == B.C && A.D == B.D;
}

std::string MD5DigestToHex(const TMD5Digest& Digest) {
  static const char kHex[] = "0123456789ABCDEF";
  std::uint8_t bytes[16];
  MD5DigestToBytes(Digest, bytes);
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[2 * i] = kHex[bytes[i] >> 4];
    text[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return text;
}

void MD5DigestToBytes(const TMD5Digest& Digest, std::uint8_t* Bytes) {
  WriteLE32(Digest.A, Bytes);
  WriteLE32(Digest.B, Bytes + 4);
  WriteLE32(Digest.C, Bytes + 8);
  WriteLE32(Digest.D, Bytes + 12);
}

TMD5Digest MD5DigestFromBytes(const std::uint8_t* Bytes) {
  return TMD5Digest{ReadLE32(Bytes), ReadLE32(Bytes + 4), ReadLE32(Bytes + 8),
                    ReadLE32(Bytes + 12)};
}

}  // namespace rovida
