#include "engine/core/storage/blob_header.h"

#include <algorithm>
#include <cstring>

#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

constexpr std::size_t kUpdateStampAt = 0;
constexpr std::size_t kVersionNumAt = 8;
constexpr std::size_t kFileSignatureAt = 9;
constexpr std::size_t kNextFreeBlockAt = 25;
constexpr std::size_t kNextEndingBlockAt = 29;
constexpr std::size_t kIsDirtyAt = 33;

constexpr std::size_t kPrevNumberAt = 0;
constexpr std::size_t kNextNumberAt = 4;
constexpr std::size_t kLengthAt = 8;
constexpr std::size_t kSignatureAt = 10;
constexpr std::size_t kTotalLengthAt = 14;

}  // namespace

TBlobHeader ReadBlobHeader(TBlobHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TBlobHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(p + kUpdateStampAt);
  h.VersionNum = p[kVersionNumAt];
  std::copy_n(p + kFileSignatureAt, h.FileSignature.size(), h.FileSignature.begin());
  h.NextFreeBlock = GetLittleEndian<std::int32_t>(p + kNextFreeBlockAt);
  h.NextEndingBlock = GetLittleEndian<std::int32_t>(p + kNextEndingBlockAt);
  h.IsDirty = p[kIsDirtyAt] != 0;
  return h;
}

void WriteBlobHeader(const TBlobHeader& h, TBlobHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  std::memset(p, 0, Bytes.size());
  PutLittleEndian<std::int32_t>(p + kUpdateStampAt, h.UpdateStamp);
  p[kVersionNumAt] = h.VersionNum;
  std::copy(h.FileSignature.begin(), h.FileSignature.end(), p + kFileSignatureAt);
  PutLittleEndian<std::int32_t>(p + kNextFreeBlockAt, h.NextFreeBlock);
  PutLittleEndian<std::int32_t>(p + kNextEndingBlockAt, h.NextEndingBlock);
  p[kIsDirtyAt] = h.IsDirty ? 1 : 0;
}

TBlockHeader ReadBlockHeader(TBlockHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TBlockHeader h;
  h.PrevNumber = GetLittleEndian<std::int32_t>(p + kPrevNumberAt);
  h.NextNumber = GetLittleEndian<std::int32_t>(p + kNextNumberAt);
  h.Length = GetLittleEndian<std::uint16_t>(p + kLengthAt);
  h.Signature = GetLittleEndian<std::int32_t>(p + kSignatureAt);
  h.TotalLength = GetLittleEndian<std::int32_t>(p + kTotalLengthAt);
  return h;
}

void WriteBlockHeader(const TBlockHeader& h, TBlockHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  PutLittleEndian<std::int32_t>(p + kPrevNumberAt, h.PrevNumber);
  PutLittleEndian<std::int32_t>(p + kNextNumberAt, h.NextNumber);
  PutLittleEndian<std::uint16_t>(p + kLengthAt, h.Length);
  PutLittleEndian<std::int32_t>(p + kSignatureAt, h.Signature);
  PutLittleEndian<std::int32_t>(p + kTotalLengthAt, h.TotalLength);
}

}  // namespace rovida
