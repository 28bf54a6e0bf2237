#include "engine/core/crypto/md5.h"

#include <cstring>

namespace rovida {
namespace {

// floor(abs(sin(i + 1)) * 2^32).
constexpr std::uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE,
    0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE,
    0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA,
    0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED,
    0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C,
    0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05,
    0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039,
    0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1,
    0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

// The four mixing functions of the rounds.
struct MixF {
  static std::uint32_t Of(std::uint32_t p, std::uint32_t q, std::uint32_t r) { return r ^ (p & (q ^ r)); }
};
struct MixG {
  static std::uint32_t Of(std::uint32_t p, std::uint32_t q, std::uint32_t r) { return q ^ (r & (p ^ q)); }
};
struct MixH {
  static std::uint32_t Of(std::uint32_t p, std::uint32_t q, std::uint32_t r) { return p ^ q ^ r; }
};
struct MixI {
  static std::uint32_t Of(std::uint32_t p, std::uint32_t q, std::uint32_t r) { return q ^ (p | ~r); }
};

template <class Mix>
inline __attribute__((always_inline)) void Step(const std::uint32_t* x, std::uint32_t& w,
                                                std::uint32_t p, std::uint32_t q, std::uint32_t r,
                                                int k, int s, int i) {
  w = p + RotateLeft(w + Mix::Of(p, q, r) + kSine[i] + x[k], s);
}

std::uint32_t ReadLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void WriteLE32(std::uint32_t v, std::uint8_t* p) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

}  // namespace

void TMD5Context::Init() {
  FState[0] = 0x67452301;
  FState[1] = 0xEFCDAB89;
  FState[2] = 0x98BADCFE;
  FState[3] = 0x10325476;
  FByteCount = 0;
}

// Written out step by step: a record's hash is taken on every write, and a
// loop choosing each step's function and shift took half as long again.
void TMD5Context::Transform(const std::uint8_t* Block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = ReadLE32(Block + 4 * i);
  std::uint32_t a = FState[0], b = FState[1], c = FState[2], d = FState[3];
  Step<MixF>(x, a, b, c, d, 0, 7, 0);
  Step<MixF>(x, d, a, b, c, 1, 12, 1);
  Step<MixF>(x, c, d, a, b, 2, 17, 2);
  Step<MixF>(x, b, c, d, a, 3, 22, 3);
  Step<MixF>(x, a, b, c, d, 4, 7, 4);
  Step<MixF>(x, d, a, b, c, 5, 12, 5);
  Step<MixF>(x, c, d, a, b, 6, 17, 6);
  Step<MixF>(x, b, c, d, a, 7, 22, 7);
  Step<MixF>(x, a, b, c, d, 8, 7, 8);
  Step<MixF>(x, d, a, b, c, 9, 12, 9);
  Step<MixF>(x, c, d, a, b, 10, 17, 10);
  Step<MixF>(x, b, c, d, a, 11, 22, 11);
  Step<MixF>(x, a, b, c, d, 12, 7, 12);
  Step<MixF>(x, d, a, b, c, 13, 12, 13);
  Step<MixF>(x, c, d, a, b, 14, 17, 14);
  Step<MixF>(x, b, c, d, a, 15, 22, 15);
  Step<MixG>(x, a, b, c, d, 1, 5, 16);
  Step<MixG>(x, d, a, b, c, 6, 9, 17);
  Step<MixG>(x, c, d, a, b, 11, 14, 18);
  Step<MixG>(x, b, c, d, a, 0, 20, 19);
  Step<MixG>(x, a, b, c, d, 5, 5, 20);
  Step<MixG>(x, d, a, b, c, 10, 9, 21);
  Step<MixG>(x, c, d, a, b, 15, 14, 22);
  Step<MixG>(x, b, c, d, a, 4, 20, 23);
  Step<MixG>(x, a, b, c, d, 9, 5, 24);
  Step<MixG>(x, d, a, b, c, 14, 9, 25);
  Step<MixG>(x, c, d, a, b, 3, 14, 26);
  Step<MixG>(x, b, c, d, a, 8, 20, 27);
  Step<MixG>(x, a, b, c, d, 13, 5, 28);
  Step<MixG>(x, d, a, b, c, 2, 9, 29);
  Step<MixG>(x, c, d, a, b, 7, 14, 30);
  Step<MixG>(x, b, c, d, a, 12, 20, 31);
  Step<MixH>(x, a, b, c, d, 5, 4, 32);
  Step<MixH>(x, d, a, b, c, 8, 11, 33);
  Step<MixH>(x, c, d, a, b, 11, 16, 34);
  Step<MixH>(x, b, c, d, a, 14, 23, 35);
  Step<MixH>(x, a, b, c, d, 1, 4, 36);
  Step<MixH>(x, d, a, b, c, 4, 11, 37);
  Step<MixH>(x, c, d, a, b, 7, 16, 38);
  Step<MixH>(x, b, c, d, a, 10, 23, 39);
  Step<MixH>(x, a, b, c, d, 13, 4, 40);
  Step<MixH>(x, d, a, b, c, 0, 11, 41);
  Step<MixH>(x, c, d, a, b, 3, 16, 42);
  Step<MixH>(x, b, c, d, a, 6, 23, 43);
  Step<MixH>(x, a, b, c, d, 9, 4, 44);
  Step<MixH>(x, d, a, b, c, 12, 11, 45);
  Step<MixH>(x, c, d, a, b, 15, 16, 46);
  Step<MixH>(x, b, c, d, a, 2, 23, 47);
  Step<MixI>(x, a, b, c, d, 0, 6, 48);
  Step<MixI>(x, d, a, b, c, 7, 10, 49);
  Step<MixI>(x, c, d, a, b, 14, 15, 50);
  Step<MixI>(x, b, c, d, a, 5, 21, 51);
  Step<MixI>(x, a, b, c, d, 12, 6, 52);
  Step<MixI>(x, d, a, b, c, 3, 10, 53);
  Step<MixI>(x, c, d, a, b, 10, 15, 54);
  Step<MixI>(x, b, c, d, a, 1, 21, 55);
  Step<MixI>(x, a, b, c, d, 8, 6, 56);
  Step<MixI>(x, d, a, b, c, 15, 10, 57);
  Step<MixI>(x, c, d, a, b, 6, 15, 58);
  Step<MixI>(x, b, c, d, a, 13, 21, 59);
  Step<MixI>(x, a, b, c, d, 4, 6, 60);
  Step<MixI>(x, d, a, b, c, 11, 10, 61);
  Step<MixI>(x, c, d, a, b, 2, 15, 62);
  Step<MixI>(x, b, c, d, a, 9, 21, 63);
  FState[0] += a;
  FState[1] += b;
  FState[2] += c;
  FState[3] += d;
}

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

TMD5Digest MD5DigestOfBuffer(const void* Data, std::size_t Count) {
  TMD5Context context;
  context.Update(Data, Count);
  return context.Final();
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
