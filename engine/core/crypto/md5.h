// MD5 digests (RFC 1321): the engine signature, passwords, record hashes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rovida {

// A digest as files store it: the 16 bytes in RFC order.
using TDigestBytes = std::array<std::uint8_t, 16>;

// The 16 digest bytes in RFC order, read little-endian into four words.
struct TMD5Digest {
  std::uint32_t A = 0;
  std::uint32_t B = 0;
  std::uint32_t C = 0;
  std::uint32_t D = 0;
};

// Running digest: initialise, update with any number of pieces, finalise.
class TMD5Context {
 public:
  TMD5Context() { Init(); }
  void Init();
  void Update(const void* Data, std::size_t Count);
  // The digest of everything given since Init; the context is spent.
  TMD5Digest Final();

 private:
  void Transform(const std::uint8_t* Block);

  std::uint32_t FState[4];
  std::uint64_t FByteCount;
  std::uint8_t FPending[64];
};

TMD5Digest MD5DigestOfBuffer(const void* Data, std::size_t Count);
TMD5Digest MD5DigestOfString(std::string_view Text);
// The digests of Count buffers of Length bytes each (Digests[i] that of
// Buffers[i]), as MD5DigestOfBuffer gives them, several side by side where
// the processor can.
void MD5DigestsOfBuffers(const std::uint8_t* const* Buffers, std::size_t Count, std::size_t Length,
                         TMD5Digest* Digests);
bool MD5DigestsEqual(const TMD5Digest& A, const TMD5Digest& B);
// 32 upper-case hexadecimal characters, two per digest byte in byte order.
std::string MD5DigestToHex(const TMD5Digest& Digest);

// The 16 digest bytes as stored in headers and packets.
void MD5DigestToBytes(const TMD5Digest& Digest, std::uint8_t* Bytes);
TMD5Digest MD5DigestFromBytes(const std::uint8_t* Bytes);

}  // namespace rovida
