#include "engine/core/storage/data_header.h"

#include <algorithm>
#include <cstring>

#include "engine/core/text/fixed_text_bytes.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

constexpr std::size_t kUpdateStampAt = 0;
constexpr std::size_t kVersionNumAt = 8;
constexpr std::size_t kFileSignatureAt = 9;
constexpr std::size_t kNextFreeRecordAt = 25;
constexpr std::size_t kNextEndingRecordAt = 29;
constexpr std::size_t kLastRecordIDAt = 33;
constexpr std::size_t kLastAutoIncIDAt = 37;
constexpr std::size_t kRecordCountAt = 41;
constexpr std::size_t kRecordLengthAt = 45;
constexpr std::size_t kFieldCountAt = 47;
constexpr std::size_t kBlobFieldCountAt = 49;
constexpr std::size_t kBlobBlockSizeAt = 51;
constexpr std::size_t kLastBlobSignatureAt = 55;
constexpr std::size_t kIndexPageSizeAt = 59;
constexpr std::size_t kLastUpdatedAt = 63;
constexpr std::size_t kDescriptionAt = 71;
constexpr std::size_t kEncryptedAt = 172;
constexpr std::size_t kDigestAt = 173;
constexpr std::size_t kLocaleIDAt = 189;
constexpr std::size_t kUserMajorVersionAt = 193;
constexpr std::size_t kUserMinorVersionAt = 195;
constexpr std::size_t kIsDirtyAt = 197;

}  // namespace

std::int32_t ReadDataHeaderStamp(std::span<const std::uint8_t, kDataHeaderStampBytes> Bytes) {
  static_assert(kUpdateStampAt == 0);
  return GetLittleEndian<std::int32_t>(Bytes.data() + kUpdateStampAt);
}

TDataHeader ReadDataHeader(TDataHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TDataHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(p + kUpdateStampAt);
  h.VersionNum = p[kVersionNumAt];
  std::copy_n(p + kFileSignatureAt, h.FileSignature.size(), h.FileSignature.begin());
  h.NextFreeRecord = GetLittleEndian<std::int32_t>(p + kNextFreeRecordAt);
  h.NextEndingRecord = GetLittleEndian<std::int32_t>(p + kNextEndingRecordAt);
  h.LastRecordID = GetLittleEndian<std::int32_t>(p + kLastRecordIDAt);
  h.LastAutoIncID = GetLittleEndian<std::int32_t>(p + kLastAutoIncIDAt);
  h.RecordCount = GetLittleEndian<std::int32_t>(p + kRecordCountAt);
  h.RecordLength = GetLittleEndian<std::uint16_t>(p + kRecordLengthAt);
  h.FieldCount = GetLittleEndian<std::uint16_t>(p + kFieldCountAt);
  h.BlobFieldCount = GetLittleEndian<std::uint16_t>(p + kBlobFieldCountAt);
  h.BlobBlockSize = GetLittleEndian<std::int32_t>(p + kBlobBlockSizeAt);
  h.LastBlobSignature = GetLittleEndian<std::int32_t>(p + kLastBlobSignatureAt);
  h.IndexPageSize = GetLittleEndian<std::int32_t>(p + kIndexPageSizeAt);
  h.LastUpdated = GetLittleEndianDouble(p + kLastUpdatedAt);
  h.Description = GetFixedText(Bytes, kDescriptionAt, kMaxTableDescriptionLength);
  h.Encrypted = p[kEncryptedAt] != 0;
  std::copy_n(p + kDigestAt, h.Digest.size(), h.Digest.begin());
  h.LocaleID = GetLittleEndian<std::int32_t>(p + kLocaleIDAt);
  h.UserMajorVersion = GetLittleEndian<std::uint16_t>(p + kUserMajorVersionAt);
  h.UserMinorVersion = GetLittleEndian<std::uint16_t>(p + kUserMinorVersionAt);
  h.IsDirty = p[kIsDirtyAt] != 0;
  return h;
}

void WriteDataHeader(const TDataHeader& h, TDataHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  std::memset(p, 0, Bytes.size());
  PutLittleEndian<std::int32_t>(p + kUpdateStampAt, h.UpdateStamp);
  p[kVersionNumAt] = h.VersionNum;
  std::copy(h.FileSignature.begin(), h.FileSignature.end(), p + kFileSignatureAt);
  PutLittleEndian<std::int32_t>(p + kNextFreeRecordAt, h.NextFreeRecord);
  PutLittleEndian<std::int32_t>(p + kNextEndingRecordAt, h.NextEndingRecord);
  PutLittleEndian<std::int32_t>(p + kLastRecordIDAt, h.LastRecordID);
  PutLittleEndian<std::int32_t>(p + kLastAutoIncIDAt, h.LastAutoIncID);
  PutLittleEndian<std::int32_t>(p + kRecordCountAt, h.RecordCount);
  PutLittleEndian<std::uint16_t>(p + kRecordLengthAt, h.RecordLength);
  PutLittleEndian<std::uint16_t>(p + kFieldCountAt, h.FieldCount);
  PutLittleEndian<std::uint16_t>(p + kBlobFieldCountAt, h.BlobFieldCount);
  PutLittleEndian<std::int32_t>(p + kBlobBlockSizeAt, h.BlobBlockSize);
  PutLittleEndian<std::int32_t>(p + kLastBlobSignatureAt, h.LastBlobSignature);
  PutLittleEndian<std::int32_t>(p + kIndexPageSizeAt, h.IndexPageSize);
  PutLittleEndianDouble(p + kLastUpdatedAt, h.LastUpdated);
  PutFixedText(Bytes, kDescriptionAt, kMaxTableDescriptionLength, h.Description);
  p[kEncryptedAt] = h.Encrypted ? 1 : 0;
  std::copy(h.Digest.begin(), h.Digest.end(), p + kDigestAt);
  PutLittleEndian<std::int32_t>(p + kLocaleIDAt, h.LocaleID);
  PutLittleEndian<std::uint16_t>(p + kUserMajorVersionAt, h.UserMajorVersion);
  PutLittleEndian<std::uint16_t>(p + kUserMinorVersionAt, h.UserMinorVersion);
  p[kIsDirtyAt] = h.IsDirty ? 1 : 0;
}

}  // namespace rovida
