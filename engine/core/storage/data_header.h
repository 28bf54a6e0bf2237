// TDataHeader: the 512-byte header at the start of a data file, always
// stored plain. Integers are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/crypto/md5.h"

namespace rovida {

inline constexpr std::int32_t kDataHeaderSize = 512;
// Format version of the data file; older ones are upgraded first.
inline constexpr std::uint8_t kDataFileVersion = 6;
inline constexpr std::int32_t kMaxFieldCount = 1024;
inline constexpr std::int32_t kMaxBlobFieldCount = 128;
inline constexpr std::int32_t kMaxTableDescriptionLength = 100;
// LastUpdated is stored as the date-time minus this many days.
inline constexpr double kLastUpdatedBias = 693594.0;

struct TDataHeader {
  std::int32_t UpdateStamp = 0;
  std::uint8_t VersionNum = 0;
  TDigestBytes FileSignature{};
  std::int32_t NextFreeRecord = 0;    // 0 = no free record
  std::int32_t NextEndingRecord = 0;  // records in the file + 1
  std::int32_t LastRecordID = 0;
  std::int32_t LastAutoIncID = 0;
  std::int32_t RecordCount = 0;
  std::uint16_t RecordLength = 0;
  std::uint16_t FieldCount = 0;
  std::uint16_t BlobFieldCount = 0;
  std::int32_t BlobBlockSize = 0;
  std::int32_t LastBlobSignature = 0;
  std::int32_t IndexPageSize = 0;
  double LastUpdated = 0;             // as stored, minus 693594
  std::string Description;            // up to 100 characters
  bool Encrypted = false;
  TDigestBytes Digest{};              // password digest, itself encrypted
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  bool IsDirty = false;
};

using TDataHeaderBytes = std::span<const std::uint8_t, kDataHeaderSize>;
using TDataHeaderBuffer = std::span<std::uint8_t, kDataHeaderSize>;

TDataHeader ReadDataHeader(TDataHeaderBytes Bytes);
// The update stamp alone, from the header's first bytes: a cache miss
// checks it against the stamp it read under, and needs nothing else.
inline constexpr std::int32_t kDataHeaderStampBytes = 4;
std::int32_t ReadDataHeaderStamp(std::span<const std::uint8_t, kDataHeaderStampBytes> Bytes);
// Reserved bytes are written as zeros.
void WriteDataHeader(const TDataHeader& Header, TDataHeaderBuffer Bytes);

}  // namespace rovida
