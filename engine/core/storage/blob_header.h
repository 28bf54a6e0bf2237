// The BLOB file's 512-byte header and the 18-byte header at the start of
// every BLOB block. Integers are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace rovida {

inline constexpr std::int32_t kBlobHeaderSize = 512;
inline constexpr std::uint8_t kBlobFileVersion = 6;
inline constexpr std::int32_t kBlockHeaderSize = 18;
// A block holds its header and at least one data byte.
inline constexpr std::int32_t kMinBlobBlockSize = kBlockHeaderSize + 1;
inline constexpr std::int32_t kMaxBlobBlockSize = 65535;

struct TBlobHeader {
  std::int32_t UpdateStamp = 0;
  std::uint8_t VersionNum = 0;
  std::array<std::uint8_t, 16> FileSignature{};
  std::int32_t NextFreeBlock = 0;    // 0 = free chain empty
  std::int32_t NextEndingBlock = 0;  // blocks in the file + 1
  bool IsDirty = false;
};

struct TBlockHeader {
  std::int32_t PrevNumber = 0;   // 0 in the first block of a chain
  std::int32_t NextNumber = 0;   // 0 at the end
  std::uint16_t Length = 0;      // data bytes used in this block
  std::int32_t Signature = 0;    // first block only
  std::int32_t TotalLength = 0;  // first block only: the stored value's length
};

using TBlobHeaderBytes = std::span<const std::uint8_t, kBlobHeaderSize>;
using TBlobHeaderBuffer = std::span<std::uint8_t, kBlobHeaderSize>;
using TBlockHeaderBytes = std::span<const std::uint8_t, kBlockHeaderSize>;
using TBlockHeaderBuffer = std::span<std::uint8_t, kBlockHeaderSize>;

TBlobHeader ReadBlobHeader(TBlobHeaderBytes Bytes);
// Reserved bytes are written as zeros.
void WriteBlobHeader(const TBlobHeader& Header, TBlobHeaderBuffer Bytes);
TBlockHeader ReadBlockHeader(TBlockHeaderBytes Bytes);
void WriteBlockHeader(const TBlockHeader& Header, TBlockHeaderBuffer Bytes);

}  // namespace rovida
