/*
 * Converts a record header between its packed bytes and TRecordHeader, field by field at fixed
 * offsets, so struct padding never reaches the stored form.
 */
#include "engine/core/storage/record_header.h"

#include <algorithm>

#include "engine/core/base/little_endian.h"

namespace rovida {

TRecordHeader ReadRecordHeader(TRecordHeaderBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TRecordHeader h;
  h.Status = p[kRecordStatusAt];
  h.Number = GetLittleEndian<std::int32_t>(p + kRecordNumberAt);
  h.RecordID = GetLittleEndian<std::int32_t>(p + kRecordIDAt);
  // The hash ends at 9 + 16 = 25, exactly the span's fixed size.
  std::copy_n(p + kRecordHashAt, kRecordHashSize, h.Hash.begin());
  return h;
}

void WriteRecordHeader(const TRecordHeader& h, TRecordHeaderBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  p[kRecordStatusAt] = h.Status;
  PutLittleEndian<std::int32_t>(p + kRecordNumberAt, h.Number);
  PutLittleEndian<std::int32_t>(p + kRecordIDAt, h.RecordID);
  std::copy(h.Hash.begin(), h.Hash.end(), p + kRecordHashAt);
}

// Adding 7 before the truncating division rounds up: 25 gives 32 / 8 * 8 = 32, and 32 stays 32.
std::int64_t RoundUpRecordLength(std::int64_t Length) { return (Length + 7) / 8 * 8; }

}  // namespace rovida
