/*
 * Converts the index file header between its stored bytes and TIndexHeader. Reading and writing go
 * through the same offset table, so a field must be moved or resized there and in both functions
 * at once. Numbers are stored in little-endian order whatever the machine uses, and the struct's
 * own memory layout plays no part. No value is checked here: a damaged count or page number comes
 * through as stored, and TIndexFile::CheckHeader judges it.
 */
#include "engine/core/storage/index_header.h"

#include <cstring>

#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

// Byte offsets of the stored header.
constexpr std::size_t kUpdateStampAt = 0;
constexpr std::size_t kEmptySpace1At = 4;
constexpr std::size_t kVersionNumAt = 8;
constexpr std::size_t kFileSignatureAt = 9;
constexpr std::size_t kNextFreePageAt = 25;
constexpr std::size_t kNextEndingPageAt = 29;
constexpr std::size_t kIndexCountAt = 33;
constexpr std::size_t kRootPagesAt = 34;
// Each root array takes 32 slots of 4 bytes: 34 + 128 = 162, and 162 + 128 = 290.
constexpr std::size_t kDataRootPagesAt = 162;
constexpr std::size_t kIsDirtyAt = 290;
// The remaining 221 bytes end exactly at 512.
constexpr std::size_t kEmptySpace2At = 291;

}  // namespace

TIndexHeader ReadIndexHeader(TIndexHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TIndexHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(p + kUpdateStampAt);
  std::memcpy(h.EmptySpace1.data(), p + kEmptySpace1At, h.EmptySpace1.size());
  h.VersionNum = p[kVersionNumAt];
  h.FileSignature = MD5DigestFromBytes(p + kFileSignatureAt);
  h.NextFreePage = GetLittleEndian<std::int32_t>(p + kNextFreePageAt);
  h.NextEndingPage = GetLittleEndian<std::int32_t>(p + kNextEndingPageAt);
  h.IndexCount = p[kIndexCountAt];
  for (std::size_t i = 0; i < kIndexDefinitionSlots; ++i) {
    h.RootPages[i] = GetLittleEndian<std::int32_t>(p + kRootPagesAt + 4 * i);
    h.DataRootPages[i] = GetLittleEndian<std::int32_t>(p + kDataRootPagesAt + 4 * i);
  }
  // Any nonzero byte reads as true and is written back as 1.
  h.IsDirty = p[kIsDirtyAt] != 0;
  std::memcpy(h.EmptySpace2.data(), p + kEmptySpace2At, h.EmptySpace2.size());
  return h;
}

void WriteIndexHeader(const TIndexHeader& h, TIndexHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  PutLittleEndian<std::int32_t>(p + kUpdateStampAt, h.UpdateStamp);
  std::memcpy(p + kEmptySpace1At, h.EmptySpace1.data(), h.EmptySpace1.size());
  p[kVersionNumAt] = h.VersionNum;
  MD5DigestToBytes(h.FileSignature, p + kFileSignatureAt);
  PutLittleEndian<std::int32_t>(p + kNextFreePageAt, h.NextFreePage);
  PutLittleEndian<std::int32_t>(p + kNextEndingPageAt, h.NextEndingPage);
  p[kIndexCountAt] = h.IndexCount;
  for (std::size_t i = 0; i < kIndexDefinitionSlots; ++i) {
    PutLittleEndian<std::int32_t>(p + kRootPagesAt + 4 * i, h.RootPages[i]);
    PutLittleEndian<std::int32_t>(p + kDataRootPagesAt + 4 * i, h.DataRootPages[i]);
  }
  p[kIsDirtyAt] = h.IsDirty ? 1 : 0;
  // The empty areas are carried over too, so whatever they hold survives a read and write.
  std::memcpy(p + kEmptySpace2At, h.EmptySpace2.data(), h.EmptySpace2.size());
}

}  // namespace rovida
