// TDataCursor: saving the table's field list and records as one binary
// stream (layout in table_stream_format.h). Small items are staged in a
// 64 KB buffer; BLOB contents are read straight into the destination.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/little_endian.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/transfer/table_stream_format.h"
#include "engine/cursor/transfer/transfer_progress.h"

namespace rovida {

namespace {

class TStreamWriter {
 public:
  explicit TStreamWriter(std::vector<std::uint8_t>& Dest) : FDest(Dest) {
    FStaged.reserve(kStreamStagingSize);
  }

  void Put(const void* Bytes, std::size_t Count) {
    if (FStaged.size() + Count > kStreamStagingSize) Flush();
    const auto* bytes = static_cast<const std::uint8_t*>(Bytes);
    FStaged.insert(FStaged.end(), bytes, bytes + Count);
  }

  template <typename T>
  void PutInt(T Value) {
    std::array<std::uint8_t, sizeof(T)> bytes{};
    PutLittleEndian<T>(bytes.data(), Value);
    Put(bytes.data(), bytes.size());
  }

  void Flush() {
    FDest.insert(FDest.end(), FStaged.begin(), FStaged.end());
    FStaged.clear();
  }

  // Room for Count bytes at the end of the destination, after what is
  // staged.
  std::uint8_t* Reserve(std::size_t Count) {
    Flush();
    const std::size_t at = FDest.size();
    FDest.resize(at + Count);
    return FDest.data() + at;
  }

  std::vector<std::uint8_t>& Dest() noexcept { return FDest; }

 private:
  std::vector<std::uint8_t>& FDest;
  std::vector<std::uint8_t> FStaged;
};

// A BLOB opened for reading is given back however the read ends.
class TBlobReadHold {
 public:
  TBlobReadHold(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                std::int32_t& Size)
      : FCursor(Cursor), FFieldNum(FieldNum), FRecordBuffer(RecordBuffer) {
    Cursor.OpenBlob(FieldNum, RecordBuffer, kBlobOpenRead, false, false, Size);
  }
  ~TBlobReadHold() {
    try {
      FCursor.FreeBlob(FFieldNum, FRecordBuffer, false, false);
    } catch (...) {
    }
  }
  TBlobReadHold(const TBlobReadHold&) = delete;
  TBlobReadHold& operator=(const TBlobReadHold&) = delete;

 private:
  TDataCursor& FCursor;
  std::uint16_t FFieldNum;
  std::uint8_t* FRecordBuffer;
};

// A mode 2 save reads in physical order; the active index and the range
// come back however it ends.
class TPhysicalOrderHold {
 public:
  TPhysicalOrderHold(TDataCursor& Cursor, bool Active)
      : FCursor(Cursor),
        FActive(Active),
        FIndexPos(Cursor.IndexPos()),
        FRangeInEffect(Cursor.RangeInEffect()) {
    if (!FActive) return;
    Cursor.SelectIndex(kIndexPosPhysical);
    Cursor.SetRangeInEffect(false);
  }
  ~TPhysicalOrderHold() {
    if (!FActive) return;
    try {
      FCursor.SelectIndex(FIndexPos);
      FCursor.SetRangeInEffect(FRangeInEffect);
      FCursor.UpdateFiltersInEffect();
    } catch (...) {
    }
  }
  TPhysicalOrderHold(const TPhysicalOrderHold&) = delete;
  TPhysicalOrderHold& operator=(const TPhysicalOrderHold&) = delete;

 private:
  TDataCursor& FCursor;
  bool FActive;
  std::uint8_t FIndexPos;
  bool FRangeInEffect;
};

}  // namespace

void TDataCursor::SaveToStream(std::vector<std::uint8_t>& DestBuffer, std::uint8_t Mode,
                               bool /*SendProgress*/) {
  DestBuffer.clear();
  if (Mode > kStreamModeApply) {
    ErrorContext context;
    context.database = ProperDataDirectoryName();
    context.table = ProperTableName();
    context.message = "Invalid stream mode";
    RaiseError(ROVIDA_SAVESTREAMERROR, context);
  }
  if (IsRemote()) {
    // The server's cursor writes the stream of its records.
    DestBuffer = RemoteCursor().SaveToStream(FRemoteID, Mode);
    TakeRemoteState();
    return;
  }
  TPhysicalOrderHold order(*this, Mode == kStreamModeApply);
  TStreamWriter out(DestBuffer);
  TTransferProgress progress(*this);

  const std::array<std::uint8_t, 16> signature = EngineSignatureBytes();
  out.Put(signature.data(), signature.size());
  out.PutInt<std::int64_t>(kStreamVersion);
  out.PutInt<std::uint16_t>(FFieldCount);
  for (std::int32_t pos = 1; pos <= FFieldCount; ++pos) {
    const TFieldDefinition& definition = *GetFieldDefinitionByPos(pos);
    out.PutInt<std::uint8_t>(definition.DataType);
    out.PutInt<std::uint16_t>(definition.DataSize);
    out.PutInt<std::uint8_t>(definition.DataDecimals);
    const std::string name = definition.FieldName.substr(0, 255);
    out.PutInt<std::uint8_t>(static_cast<std::uint8_t>(name.size()));
    out.Put(name.data(), name.size());
  }

  std::int32_t total = 0;
  if (Mode == kStreamModeApply) {
    total = PhysicalRecordsUsed();
  } else {
    total = RecordCount();
    SetToBegin();
  }
  std::vector<std::uint8_t> record(FRecordSize, 0);
  std::array<std::uint8_t, kMaxStreamValueSize + 1> value{};
  for (std::int32_t k = 1;; ++k) {
    if (Mode == kStreamModeApply) {
      if (k > total) break;
      SetCurrentRecord(k);
      std::memcpy(record.data(), CurrentRecordBuffer(), FRecordSize);
    } else {
      if (GetNextRecord(record.data()) != 0) break;
      PutRecordNo(record.data(), PhysicalRecordNumber());
    }
    if (Mode == kStreamModeApply && GetRecordStatus(record.data()) == 0) {
      progress.Report(k, total);
      continue;
    }
    if (Mode != kStreamModeCopy) {
      out.PutInt<std::int32_t>(GetRecordNo(record.data()));
      out.PutInt<std::int32_t>(GetRecordID(record.data()));
      std::array<std::uint8_t, 16> hash{};
      MD5DigestToBytes(GetRecordHash(record.data()), hash.data());
      out.Put(hash.data(), hash.size());
      out.PutInt<std::uint8_t>(GetRecordStatus(record.data()));
    }
    for (std::int32_t pos = 1; pos <= FFieldCount; ++pos) {
      const TFieldDefinition& definition = *GetFieldDefinitionByPos(pos);
      bool blank = true;
      value.fill(0);
      ReadFieldValue(definition, record.data(), blank, value.data());
      out.PutInt<std::uint8_t>(blank ? kStreamValueNull : kStreamValuePresent);
      if (blank) continue;
      if (definition.DataType != kDataTypeBlob) {
        out.Put(value.data(), definition.DataSize);
        continue;
      }
      const auto field = static_cast<std::uint16_t>(definition.FieldNum);
      std::int32_t size = 0;
      TBlobReadHold blob(*this, field, record.data(), size);
      out.PutInt<std::int32_t>(size);
      std::uint8_t* content = out.Reserve(static_cast<std::size_t>(size));
      std::int32_t read = 0;
      GetBlob(field, record.data(), false, 0, content, size, read);
      if (read != size) {
        // Keep the stream readable: the length says what is there.
        std::vector<std::uint8_t>& dest = out.Dest();
        dest.resize(dest.size() - static_cast<std::size_t>(size - read));
        PutLittleEndian<std::int32_t>(dest.data() + dest.size() - read - 4, read);
      }
    }
    progress.Report(k, total);
  }
  out.Flush();
  progress.Finish();
}

}  // namespace rovida
