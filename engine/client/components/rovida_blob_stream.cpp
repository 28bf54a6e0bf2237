/*
 * Presents one BLOB field as a stream by forwarding reads, writes and resizes to the engine
 * cursor, with the field number and the record buffer captured at construction. The constructor
 * opens the BLOB in that buffer unless an earlier change already left it there, and the destructor
 * frees it by the matching test. The position lives in this object and goes to the cursor as an
 * offset. Until FOpened is set, reads, writes and sizes come out as zero.
 */
#include "engine/client/components/rovida_blob_stream.h"

#include "engine/client/components/rovida_dataset.h"
#include "engine/client/params/component_messages.h"
#include "engine/cursor/records/blob_buffer.h"
#include "platform/dataset/data_set.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::TDataSetState;

namespace {

bool FilterOrOldValue(TDataSetState State) {
  return State == TDataSetState::dsFilter || State == TDataSetState::dsOldValue;
}

bool Editing(TDataSetState State) {
  return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert || State == TDataSetState::dsSetKey;
}

// Runs in the constructor's initializer list, so a field with no dataset, or one of another kind,
// raises before any BLOB is opened.
TROVIDABaseDataSet* DataSetOf(platform::TField& Field) {
  auto* data_set = dynamic_cast<TROVIDABaseDataSet*>(Field.DataSet());
  if (data_set == nullptr) throw platform::EConvertError(std::string(platform::db_text::kInvalidTypeCast));
  return data_set;
}

}  // namespace

TROVIDABlobStream::TROVIDABlobStream(platform::TField& Field, platform::TBlobStreamMode Mode)
    : FField(Field), FDataSet(DataSetOf(Field)), FFieldNo(static_cast<std::uint16_t>(Field.FieldNo())) {
  platform::TRecordBuffer buffer = nullptr;
  // With no record to show, FOpened stays false and the stream acts as an empty one.
  if (!FDataSet->ActiveRecordBuffer(buffer)) return;
  FBuffer = buffer;
  const TDataSetState state = FDataSet->State();
  // A modified field's BLOB is still open in the edit buffer, so opening it again would add a use.
  // Filter and old-value states look at other buffers and therefore open their own.
  if (FilterOrOldValue(state) || !FField.Modified()) {
    std::uint8_t open_mode = kBlobOpenRead;
    if (Mode != platform::TBlobStreamMode::bmRead) {
      if (FField.ReadOnly()) platform::DatabaseErrorFmt(component_text::kFieldReadOnly, {FField.DisplayName()});
      open_mode = kBlobOpenWrite;
      if (!Editing(state)) {
        // The single-record dataset reads quietly where a table refuses.
        if (dynamic_cast<TROVIDADataSet*>(FDataSet) != nullptr)
          platform::DatabaseError(std::string(component_text::kNotEditing));
        open_mode = kBlobOpenRead;
        // Falling back to bmRead also keeps the truncation at the end from running.
        Mode = platform::TBlobStreamMode::bmRead;
      }
    }
    std::int32_t size = 0;
    Cursor()->OpenBlob(FFieldNo, FBuffer, open_mode, PhysicalFields(), false, size);
  }
  FOpened = true;
  // Truncate sets FModified, so opening with bmWrite and writing nothing still counts as a change.
  if (Mode == platform::TBlobStreamMode::bmWrite) {
    FPosition = 0;
    Truncate();
  }
}

TROVIDABlobStream::~TROVIDABlobStream() {
  if (FOpened) {
    try {
      // Marking the field first makes the next test skip FreeBlob, which keeps the written BLOB in
      // the record being edited.
      if (FModified) FField.SetModified(true);
      if (FilterOrOldValue(FDataSet->State()) || !FField.Modified())
        Cursor()->FreeBlob(FFieldNo, FBuffer, PhysicalFields(), false);
    } catch (...) {
      FDataSet->HandleException();
    }
  }
  if (FModified) {
    try {
      // Sent after the release step, and in its own try block, so a failed release does not
      // suppress the notice.
      FDataSet->DataEvent(platform::TDataEvent::deFieldChange, reinterpret_cast<std::intptr_t>(&FField));
    } catch (...) {
      FDataSet->HandleException();
    }
  }
}

TDataCursor* TROVIDABlobStream::Cursor() const { return FDataSet->Handle(); }

bool TROVIDABlobStream::PhysicalFields() const { return FDataSet->UsesPhysicalFields(); }

std::int64_t TROVIDABlobStream::Read(void* Buffer, std::int64_t Count) {
  if (!FOpened || Count <= 0) return 0;
  std::int32_t read = 0;
  Cursor()->GetBlob(FFieldNo, FBuffer, PhysicalFields(), static_cast<std::int32_t>(FPosition), Buffer,
                    static_cast<std::int32_t>(Count), read);
  FPosition += read;
  return read;
}

std::int64_t TROVIDABlobStream::Write(const void* Buffer, std::int64_t Count) {
  if (!FOpened) return 0;
  Cursor()->PutBlob(FFieldNo, FBuffer, PhysicalFields(), static_cast<std::int32_t>(FPosition), Buffer,
                    static_cast<std::int32_t>(Count));
  FPosition += Count;
  FModified = true;
  return Count;
}

std::int64_t TROVIDABlobStream::Seek(std::int64_t Offset, platform::TSeekOrigin Origin) {
  switch (Origin) {
    case platform::TSeekOrigin::soBeginning: FPosition = Offset; break;
    case platform::TSeekOrigin::soCurrent: FPosition += Offset; break;
    case platform::TSeekOrigin::soEnd: FPosition = Size() + Offset; break;
  }
  return FPosition;
}

std::int64_t TROVIDABlobStream::Size() {
  if (!FOpened) return 0;
  return Cursor()->GetBlobSize(FFieldNo, FBuffer, PhysicalFields());
}

void TROVIDABlobStream::SetSize(std::int64_t NewSize) {
  if (!FOpened) return;
  const std::int64_t size = Size();
  if (NewSize > size) {
    // Growth is a put of no bytes at the new end: from 10 bytes to 25, zero bytes go to offset 25.
    // FPosition does not move.
    Cursor()->PutBlob(FFieldNo, FBuffer, PhysicalFields(), static_cast<std::int32_t>(NewSize), nullptr, 0);
    FModified = true;
  } else if (NewSize < size) {
    Cursor()->TruncateBlob(FFieldNo, FBuffer, PhysicalFields(), static_cast<std::int32_t>(NewSize));
    FModified = true;
  }
}

void TROVIDABlobStream::Truncate() {
  if (!FOpened) return;
  Cursor()->TruncateBlob(FFieldNo, FBuffer, PhysicalFields(), static_cast<std::int32_t>(FPosition));
  FModified = true;
}

}  // namespace rovida
