// TDataCursor: loading a binary table stream (layout in
// table_stream_format.h) into the table: appended as new records (mode 0),
// appended keeping number, RecordID and RecordHash (mode 1), or applied
// as the inserts, changes and deletions of a cache table (mode 2).
//
// The stream is walked whole first, every count, length and conversion
// checked, so a damaged stream is refused before the first record is
// written. Only the writes themselves can then fail part-way.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/transfer/table_stream_format.h"
#include "engine/cursor/transfer/transfer_progress.h"
#include "engine/cursor/records/write_abort.h"

namespace rovida {

namespace {

// Answers of the cache error callback.
constexpr std::uint8_t kResponseFail = 0;
constexpr std::uint8_t kResponseAbort = 1;
constexpr std::uint8_t kResponseRetry = 2;
constexpr std::uint8_t kResponseNone = 3;

// Operation types handed to the cache error callback.
constexpr std::uint8_t kOperationInsert = 0;
constexpr std::uint8_t kOperationChange = 1;
constexpr std::uint8_t kOperationDelete = 2;

constexpr std::uint8_t kStatusDeleted = 1;

// One field entry of the stream and the table field it feeds.
struct TStreamField {
  std::uint8_t DataType = 0;
  std::uint16_t DataSize = 0;
  std::uint8_t DataDecimals = 0;
  const TFieldDefinition* Target = nullptr;
};

// The record information of modes 1 and 2 (zero in mode 0).
struct TStreamRecordInfo {
  std::int32_t RecordNumber = 0;
  std::int32_t RecordID = 0;
  TMD5Digest RecordHash{};
  bool HasHash = false;
  std::uint8_t Status = 0;
};

// Reads the stream with a bounds check before every item; a short or
// inconsistent stream raises 11312 with the message of what was missing.
class TStreamReader {
 public:
  TStreamReader(TDataCursor& Cursor, std::span<const std::uint8_t> Source)
      : FCursor(Cursor), FSource(Source) {}

  [[noreturn]] void Fail(const std::string& Message, const std::string& FieldName = {}) const {
    ErrorContext context;
    context.database = FCursor.ProperDataDirectoryName();
    context.table = FCursor.ProperTableName();
    context.field = FieldName;
    context.message = Message;
    RaiseError(ROVIDA_LOADSTREAMERROR, context);
  }

  std::size_t Position() const noexcept { return FPos; }
  void SetPosition(std::size_t Value) noexcept { FPos = Value; }
  std::size_t Left() const noexcept { return FSource.size() - FPos; }
  bool AtEnd() const noexcept { return FPos >= FSource.size(); }
  const std::uint8_t* Here() const noexcept { return FSource.data() + FPos; }

  // Count bytes, or the failure Message when fewer are left.
  const std::uint8_t* Take(std::size_t Count, const std::string& Message,
                           const std::string& FieldName = {}) {
    if (Left() < Count) Fail(Message, FieldName);
    const std::uint8_t* at = Here();
    FPos += Count;
    return at;
  }

  template <typename T>
  T Get(const std::string& Message, const std::string& FieldName = {}) {
    return GetLittleEndian<T>(Take(sizeof(T), Message, FieldName));
  }

 private:
  TDataCursor& FCursor;
  std::span<const std::uint8_t> FSource;
  std::size_t FPos = 0;
};

const std::string kInvalidSignature = "Invalid signature in stream data";
const std::string kInvalidVersion = "Invalid engine version number in stream data";
const std::string kInvalidFieldCount = "Invalid field count in stream data";
const std::string kInvalidFieldDefinitions = "Invalid field definitions in stream data";
const std::string kInvalidNullByte = "Invalid NULL byte in stream data";
const std::string kInvalidDataValue = "Invalid data value in stream data";
const std::string kInvalidBlobSize = "Invalid BLOB field size in stream data";
const std::string kInvalidBlobValue = "Invalid BLOB data value in stream data";

class TStreamLoader {
 public:
  TStreamLoader(TDataCursor& Cursor, std::span<const std::uint8_t> Source, std::uint8_t Mode)
      : FCursor(Cursor),
        FReader(Cursor, Source),
        FSize(Source.size()),
        FMode(Mode),
        FProgress(Cursor),
        FRecord(Cursor.RecordSize(), 0),
        FKept(Cursor.RecordSize(), 0),
        FOld(Cursor.RecordSize(), 0) {}

  void Run() {
    if (FMode > TDataCursor::kStreamModeApply) FReader.Fail("Invalid stream mode");
    ReadHeader();
    const std::size_t records = FReader.Position();
    // First the whole stream is checked, writing nothing; where each
    // record ends is kept for the load.
    std::vector<std::size_t> ends;
    while (!FReader.AtEnd()) {
      const TStreamRecordInfo info = ReadRecordInfo();
      ReadValues(info, false);
      ends.push_back(FReader.Position());
    }
    FReader.SetPosition(records);
    TLoadState state(FCursor, FMode);
    for (const std::size_t end : ends) {
      LoadRecord();
      // A write that failed half-way through reading must not leave the
      // reader inside the record.
      FReader.SetPosition(end);
      FProgress.Report(static_cast<std::int64_t>(end), static_cast<std::int64_t>(FSize));
    }
    FProgress.Finish();
  }

 private:
  // Index, range and RecordID handling of the load, put back however it
  // ends; the cursor then sees the new records (mode 1: its caller
  // refreshes).
  class TLoadState {
   public:
    TLoadState(TDataCursor& Cursor, std::uint8_t Mode)
        : FCursor(Cursor),
          FMode(Mode),
          FIndexPos(Cursor.IndexPos()),
          FRangeInEffect(Cursor.RangeInEffect()) {
      if (Mode == TDataCursor::kStreamModeApply) {
        Cursor.SelectIndex(kIndexPosPhysical);
        Cursor.SetRangeInEffect(false);
        try {
          // Physical order counts its records in the bitmap; a stale count
          // of 0 would leave the writes without a current record.
          Cursor.RefreshRangeAndFilters();
        } catch (...) {
          Restore();
          throw;
        }
      }
      Cursor.SetSuppressRecordIDs(Mode == TDataCursor::kStreamModeCache);
    }
    ~TLoadState() { Restore(); }
    TLoadState(const TLoadState&) = delete;
    TLoadState& operator=(const TLoadState&) = delete;

   private:
    void Restore() noexcept {
      FCursor.SetSuppressRecordIDs(false);
      try {
        if (FMode == TDataCursor::kStreamModeApply) {
          FCursor.SelectIndex(FIndexPos);
          FCursor.SetRangeInEffect(FRangeInEffect);
          FCursor.UpdateFiltersInEffect();
        }
        if (FMode != TDataCursor::kStreamModeCache) FCursor.ForceRefresh();
      } catch (...) {
        // The error that ends the load is the one to report.
      }
    }

    TDataCursor& FCursor;
    std::uint8_t FMode;
    std::uint8_t FIndexPos;
    bool FRangeInEffect;
  };

  void ReadHeader() {
    const std::uint8_t* signature = FReader.Take(kStreamSignatureSize, kInvalidSignature);
    std::array<std::uint8_t, kStreamSignatureSize> stored{};
    std::memcpy(stored.data(), signature, stored.size());
    if (!IsAcceptedFileSignature(stored)) FReader.Fail(kInvalidSignature);
    FVersion = FReader.Get<std::int64_t>(kInvalidVersion);
    const auto count = FReader.Get<std::uint16_t>(kInvalidFieldCount);
    if (count > kMaxStreamFields) FReader.Fail(kInvalidFieldCount);
    FFields.resize(count);
    for (TStreamField& field : FFields) {
      field.DataType = FReader.Get<std::uint8_t>(kInvalidFieldDefinitions);
      field.DataSize = FVersion >= kStreamWideSizeVersion
                           ? FReader.Get<std::uint16_t>(kInvalidFieldDefinitions)
                           : FReader.Get<std::uint8_t>(kInvalidFieldDefinitions);
      field.DataDecimals = FReader.Get<std::uint8_t>(kInvalidFieldDefinitions);
      const auto length = FReader.Get<std::uint8_t>(kInvalidFieldDefinitions);
      const auto* name =
          reinterpret_cast<const char*>(FReader.Take(length, kInvalidFieldDefinitions));
      field.Target = FCursor.GetFieldDefinitionByName(std::string(name, length));
      // A value longer than any field could hold is no field of a table.
      if (field.DataType != kDataTypeBlob && field.DataSize > kMaxStreamValueSize)
        FReader.Fail(kInvalidFieldDefinitions, field.Target->FieldName);
      FProgress.Report(static_cast<std::int64_t>(FReader.Position()),
                       static_cast<std::int64_t>(FSize));
    }
    // Records without values would consume nothing.
    if (FFields.empty() && !FReader.AtEnd()) FReader.Fail(kInvalidFieldCount);
  }

  TStreamRecordInfo ReadRecordInfo() {
    TStreamRecordInfo info;
    if (FMode == TDataCursor::kStreamModeCopy) return info;
    info.RecordNumber = FReader.Get<std::int32_t>(kInvalidDataValue);
    info.RecordID = FReader.Get<std::int32_t>(kInvalidDataValue);
    if (FVersion >= kStreamRecordHashVersion) {
      info.RecordHash = MD5DigestFromBytes(FReader.Take(16, kInvalidDataValue));
      info.HasHash = true;
    }
    info.Status = FReader.Get<std::uint8_t>(kInvalidDataValue);
    // A record number names a physical record: never one before the first.
    if (FMode == TDataCursor::kStreamModeApply && info.RecordNumber < 0)
      FReader.Fail(kInvalidDataValue);
    return info;
  }

  // The values of one record in entry order; Apply stores them into the
  // record buffer, otherwise they are only checked. A deleted record's
  // values are passed over.
  void ReadValues(const TStreamRecordInfo& Info, bool Apply) {
    const bool store = Info.Status != kStatusDeleted;
    for (const TStreamField& entry : FFields) {
      const TFieldDefinition& target = *entry.Target;
      const auto field = static_cast<std::uint16_t>(target.FieldNum);
      const auto flag = FReader.Get<std::uint8_t>(kInvalidNullByte, target.FieldName);
      if (flag != kStreamValuePresent) {
        if (Apply && store) FCursor.PutField(field, FRecord.data(), nullptr);
        continue;
      }
      if (target.DataType == kDataTypeBlob) {
        if (entry.DataType != kDataTypeBlob) FReader.Fail(kInvalidDataValue, target.FieldName);
        const auto length = FReader.Get<std::int32_t>(kInvalidBlobSize, target.FieldName);
        if (length < 0) FReader.Fail(kInvalidBlobSize, target.FieldName);
        const std::uint8_t* content =
            FReader.Take(static_cast<std::size_t>(length), kInvalidBlobValue, target.FieldName);
        if (Apply && store) {
          std::int32_t size = 0;
          FCursor.OpenBlob(field, FRecord.data(), kBlobOpenWrite, false, true, size);
          if (size != 0) FCursor.TruncateBlob(field, FRecord.data(), false, 0);
          FCursor.PutBlob(field, FRecord.data(), false, 0, content, length);
        }
        continue;
      }
      // A BLOB entry's length and content do not fit a fixed-size value.
      if (entry.DataType == kDataTypeBlob) FReader.Fail(kInvalidDataValue, target.FieldName);
      const std::uint8_t* stored = FReader.Take(entry.DataSize, kInvalidDataValue, target.FieldName);
      if (!store) continue;
      FValue.fill(0);
      std::memcpy(FValue.data(), stored, entry.DataSize);
      if ((entry.DataType != target.DataType || entry.DataSize != target.DataSize) &&
          !ConvertFieldValue(entry.DataType, entry.DataSize, entry.DataDecimals, target.DataType,
                             target.DataSize, target.DataDecimals, FValue))
        FReader.Fail(kInvalidDataValue, target.FieldName);
      if (Apply) FCursor.PutField(field, FRecord.data(), FValue.data());
    }
  }

  void PutRecordIdentity(const TStreamRecordInfo& Info) {
    std::uint8_t* record = FRecord.data();
    TDataCursor::PutRecordID(record, Info.RecordID);
    if (Info.HasHash) {
      TDataCursor::PutRecordHash(record, Info.RecordHash);
    } else {
      TMD5Digest digest{};
      FCursor.CalcRecordHash(record, digest);
      TDataCursor::PutRecordHash(record, digest);
    }
  }

  // A mode 2 change or deletion names a record that must still be there;
  // anything else would act on whatever record the cursor stood on.
  void SetToStreamRecord(std::int32_t RecordNumber) {
    if (RecordNumber > FCursor.PhysicalRecordsUsed()) {
      ErrorContext context;
      context.database = FCursor.ProperDataDirectoryName();
      context.table = FCursor.ProperTableName();
      RaiseError(ROVIDA_KEYORRECDELETED, context);
    }
    FCursor.SetCurrentRecord(RecordNumber);
  }

  void LoadRecord() {
    const TStreamRecordInfo info = ReadRecordInfo();
    std::uint8_t* record = FRecord.data();
    std::uint8_t response = kResponseRetry;
    bool retrying = false;
    bool read_for_change = false;
    // The record's open BLOB values stay across a retry, so that a retried
    // write still has them; they go when the record is done.
    struct TBlobRelease {
      TDataCursor& Cursor;
      ~TBlobRelease() {
        try {
          Cursor.FreeAllBlobs(true, false);
        } catch (...) {
        }
      }
    } release{FCursor};
    while (response == kResponseRetry) {
      response = kResponseNone;
      try {
        switch (FMode) {
          case TDataCursor::kStreamModeCopy:
            if (!retrying) {
              FCursor.InitRecord(record);
              ReadValues(info, true);
            }
            FCursor.AppendRecord(record, false, true, false, false, false);
            break;
          case TDataCursor::kStreamModeCache:
            if (!retrying) {
              FCursor.InitRecord(record);
              // Numbered first: the BLOBs opened on it belong to that number.
              TDataCursor::PutRecordNo(record, info.RecordNumber);
              ReadValues(info, true);
              PutRecordIdentity(info);
            }
            FCursor.AppendRecord(record, false, false, false, false, true);
            break;
          default:
            ApplyRecord(info, retrying, read_for_change);
            break;
        }
      } catch (const EROVIDAAbort&) {
        throw;
      } catch (const std::exception& E) {
        if (FMode != TDataCursor::kStreamModeApply) throw;
        const std::uint8_t operation = info.RecordNumber == 0 ? kOperationInsert
                                       : info.Status == kStatusDeleted ? kOperationDelete
                                                                       : kOperationChange;
        response = kResponseFail;
        // An insert's old record is a copy of the new one: it gets its own
        // reference to each open BLOB, which the callback's side releases.
        if (operation == kOperationInsert) ShareBlobHandles(FOld.data());
        FCursor.CacheError(info.RecordNumber, record, FOld.data(), E, operation, retrying,
                           response);
        if (response != kResponseRetry && read_for_change) {
          // The change is given up, and with it the lock its read took.
          read_for_change = false;
          try {
            FCursor.UnlockRecord(info.RecordNumber);
          } catch (...) {
          }
        }
        if (response == kResponseFail) throw;
        if (response == kResponseAbort) throw EROVIDAAbort();
        if (response == kResponseRetry) retrying = true;
      }
    }
  }

  void ShareBlobHandles(std::uint8_t* RecordBuffer) {
    for (std::int32_t pos = 1; pos <= FCursor.FieldCount(); ++pos) {
      const TFieldDefinition& definition = *FCursor.GetFieldDefinitionByPos(pos);
      if (definition.DataType != kDataTypeBlob) continue;
      if (GetLittleEndian<std::int32_t>(RecordBuffer + definition.Offset + 1) >= 0) continue;
      std::int32_t size = 0;
      FCursor.OpenBlob(static_cast<std::uint16_t>(definition.FieldNum), RecordBuffer,
                       kBlobOpenRead, false, true, size);
    }
  }

  void ApplyRecord(const TStreamRecordInfo& Info, bool Retrying, bool& ReadForChange) {
    std::uint8_t* record = FRecord.data();
    const bool deletion = Info.Status == kStatusDeleted;
    if (Info.RecordNumber != 0 && deletion) {
      if (!Retrying) {
        ReadValues(Info, true);
        PutRecordIdentity(Info);
      }
      SetToStreamRecord(Info.RecordNumber);
      try {
        FCursor.DeleteRecord(record, false);
      } catch (...) {
        std::memcpy(FOld.data(), FCursor.CurrentRecordBuffer(), FRecord.size());
        throw;
      }
    } else if (Info.RecordNumber != 0) {
      if (!Retrying) {
        FCursor.InitRecord(record);
        // Numbered first: the BLOBs opened on it belong to the changed record.
        TDataCursor::PutRecordNo(record, Info.RecordNumber);
        ReadValues(Info, true);
        PutRecordIdentity(Info);
        std::memcpy(FKept.data(), record, FRecord.size());
      }
      SetToStreamRecord(Info.RecordNumber);
      if (!ReadForChange) {
        // The old record goes to the error callback; the new one back into
        // the buffer, whether the locking read succeeded or not.
        const auto restore = [&] {
          std::memcpy(FOld.data(), FCursor.CurrentRecordBuffer(), FRecord.size());
          std::memcpy(record, FKept.data(), FKept.size());
        };
        try {
          FCursor.GetCurrentRecord(record, true);
        } catch (...) {
          // No lock was taken: a retry has to take it first.
          restore();
          throw;
        }
        restore();
        // The lock is held until the change is written, also across a
        // retry after a failed write.
        ReadForChange = true;
      }
      FCursor.ModifyRecord(record, true, false, false);
      ReadForChange = false;
    } else if (deletion) {
      // Inserted and deleted again in the cache: nothing to apply.
      ReadValues(Info, true);
    } else {
      if (!Retrying) {
        FCursor.InitRecord(record);
        ReadValues(Info, true);
        TDataCursor::PutRecordID(record, Info.RecordID);
        PutRecordIdentity(Info);
        std::memcpy(FOld.data(), record, FRecord.size());
      }
      FCursor.AppendRecord(record, false, false, false, false, false);
    }
  }

  TDataCursor& FCursor;
  TStreamReader FReader;
  std::size_t FSize;
  std::uint8_t FMode;
  TTransferProgress FProgress;
  std::int64_t FVersion = 0;
  std::vector<TStreamField> FFields;
  std::vector<std::uint8_t> FRecord;
  std::vector<std::uint8_t> FKept;
  std::vector<std::uint8_t> FOld;
  std::array<std::uint8_t, 1024> FValue{};
};

}  // namespace

void TDataCursor::LoadFromStream(std::span<const std::uint8_t> SourceBuffer, std::uint8_t Mode,
                                 bool /*SendProgress*/, bool /*SendErrors*/) {
  if (SourceBuffer.empty()) {
    DoProgress(100);
    return;
  }
  if (IsRemote()) {
    // The server's cursor loads it, with its checks; an applied change
    // that fails there fails the whole load.
    RemoteCursor().LoadFromStream(FRemoteID, {SourceBuffer.begin(), SourceBuffer.end()}, Mode);
    TakeRemoteState();
    return;
  }
  TStreamLoader(*this, SourceBuffer, Mode).Run();
}

}  // namespace rovida
