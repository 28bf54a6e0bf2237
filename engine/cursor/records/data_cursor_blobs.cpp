// BLOB handles: a BLOB field opened on a record buffer holds the handle of
// a TBlobBuffer with the whole value; a record write stores dirty values
// back into their block chains.
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <limits>
#include <memory>
#include <unordered_set>

#include "engine/core/storage/blob_block.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/data_cursor_block_hold.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

// The names an error message of this cursor carries.
[[maybe_unused]] ErrorContext Names(std::string Database, std::string Table, std::string Field = {},
                                    std::string Message = {}) {
  ErrorContext Context;
  Context.database = std::move(Database);
  Context.table = std::move(Table);
  Context.field = std::move(Field);
  Context.message = std::move(Message);
  return Context;
}

std::int32_t LoadInt(const std::uint8_t* At) {
  std::int32_t Value = 0;
  std::memcpy(&Value, At, sizeof(Value));
  return Value;
}

void StoreInt(std::uint8_t* At, std::int32_t Value) { std::memcpy(At, &Value, sizeof(Value)); }

// One more open of a buffer already open: a caller's write open takes over
// an engine-allocated buffer. Answers the value's size.
std::int32_t OpenAgain(TBlobBuffer& Open, std::uint8_t OpenMode, bool EngineAllocated) {
  if (OpenMode == kBlobOpenWrite && Open.EngineAllocated() && !EngineAllocated)
    Open.SetEngineAllocated(false);
  else
    Open.IncUseCount();
  return Open.Size();
}

// A new buffer for the field's value Value (a first-block number) of the
// record in RecordBuffer.
TBlobBufferPtr NewBlobBuffer(TDataCursor& Cursor, const TFieldDefinition& Definition, const std::uint8_t* RecordBuffer,
                             std::uint8_t OpenMode, bool EngineAllocated) {
  TBlobBufferPtr Buffer(std::make_unique<TBlobBuffer>(Cursor).release());
  Buffer->SetFieldDefinition(Definition);
  Buffer->SetBlockNumber(LoadInt(RecordBuffer + Definition.Offset + 1));
  Buffer->SetRecordNumber(TDataCursor::GetRecordNo(RecordBuffer));
  Buffer->SetOpenMode(OpenMode);
  Buffer->SetEngineAllocated(EngineAllocated);
  Buffer->SetSignature(LoadInt(RecordBuffer + Definition.Offset + kBlobSignatureOffset));
  return Buffer;
}

}  // namespace

const TFieldDefinition& TDataCursor::BlobFieldDefinition(std::uint16_t FieldNum,
                                                         bool UsePhysicalFields) {
  const TFieldDefinition* Definition =
      UsePhysicalFields ? GetPhysicalFieldDefinition(FieldNum) : GetFieldDefinition(FieldNum);
  if (Definition == nullptr || Definition->DataType != kDataTypeBlob)
    RaiseError(ROVIDA_INVALIDBLOBHANDLE,
               Names(ProperDataDirectoryName(), ProperTableName()));
  return *Definition;
}

TBlobBuffer* TDataCursor::FindBlobBuffer(std::int32_t FieldValue, std::int32_t* Position) const {
  if (FieldValue >= 0) return nullptr;
  const auto Wanted = static_cast<TSafeObject::THandle>(-static_cast<std::int64_t>(FieldValue));
  for (std::size_t i = 0; i < FBlobBuffers.size(); ++i) {
    if (FBlobBuffers[i]->Handle() != Wanted) continue;
    if (Position != nullptr) *Position = static_cast<std::int32_t>(i);
    return FBlobBuffers[i].get();
  }
  return nullptr;
}

TBlobBuffer& TDataCursor::CheckBlobHandle(const TFieldDefinition& Definition,
                                          const std::uint8_t* RecordBuffer) {
  TBlobBuffer* Buffer = FindBlobBuffer(LoadInt(RecordBuffer + Definition.Offset + 1));
  if (Buffer == nullptr)
    RaiseError(ROVIDA_INVALIDBLOBHANDLE, Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName));
  return *Buffer;
}

bool TDataCursor::ValidBlobHandle(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                  bool UsePhysicalFields) {
  const TFieldDefinition& Definition = BlobFieldDefinition(FieldNum, UsePhysicalFields);
  return FindBlobBuffer(LoadInt(RecordBuffer + Definition.Offset + 1)) != nullptr;
}

bool TDataCursor::ValidBlobBufferHandle(const TBlobBuffer* Buffer, std::int32_t& Position) const {
  for (std::size_t i = 0; i < FBlobBuffers.size(); ++i) {
    if (FBlobBuffers[i].get() != Buffer) continue;
    Position = static_cast<std::int32_t>(i);
    return true;
  }
  Position = -1;
  return false;
}

void TDataCursor::RemoveBlobBuffer(TBlobBuffer& Buffer) {
  const auto Found = std::find_if(FBlobBuffers.begin(), FBlobBuffers.end(),
                                  [&](const TBlobBufferPtr& B) { return B.get() == &Buffer; });
  if (Found != FBlobBuffers.end()) FBlobBuffers.erase(Found);
}

std::int32_t TDataCursor::CalcBlobBlockCount(std::int32_t Total, std::int32_t Done) const {
  if (Total <= 0 || Done >= Total) return 1;
  const std::int32_t Area = FDataTable->BlobBlockSize() - kBlockHeaderSize;
  return (Total - Done + Area - 1) / Area;
}

void TDataCursor::OpenBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                           std::uint8_t OpenMode, bool UsePhysicalFields, bool EngineAllocated,
                           std::int32_t& BlobSize, bool /*NoRemoteCall*/) {
  // A remote cursor always asks the server, which holds the value.
  if (IsRemote()) {
    OpenRemoteBlob(BlobFieldDefinition(FieldNum, UsePhysicalFields), FieldNum, RecordBuffer, OpenMode,
                   UsePhysicalFields, EngineAllocated, BlobSize);
    return;
  }
  BlobSize = 0;
  CheckForChangesOrReadLock();
  try {
    const TFieldDefinition& Definition = BlobFieldDefinition(FieldNum, UsePhysicalFields);
    std::uint8_t* Slot = RecordBuffer + Definition.Offset;
    const std::int32_t Value = LoadInt(Slot + 1);
    if (TBlobBuffer* Open = FindBlobBuffer(Value)) {
      BlobSize = OpenAgain(*Open, OpenMode, EngineAllocated);
      ReadUnlockTable();
      return;
    }
    const ErrorContext Context = Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName);
    if (Value < 0) RaiseError(ROVIDA_INVALIDBLOBOFFSET, Context);
    if (FBlobBuffers.size() >= kMaxOpenBlobs) RaiseError(ROVIDA_OPENBLOBLIMIT, Context);

    TBlobBufferPtr Buffer = NewBlobBuffer(*this, Definition, RecordBuffer, OpenMode, EngineAllocated);
    if (!ReadBlobBlocks(*Buffer)) {
      // Another process rewrote the value: follow the stored record.
      TRecord* Stored = nullptr;
      if (!GetRecordCaughtUp(Buffer->RecordNumber(), false, 1, Stored, false))
        RaiseError(ROVIDA_KEYORRECDELETED, Context);
      const std::uint8_t* Image = Stored->Buffer();
      const bool Gone = Stored->Status() == kRecordFree || Stored->ID() != GetRecordID(RecordBuffer);
      const std::int32_t Block = LoadInt(Image + Definition.Offset + 1);
      const std::int32_t Signature = LoadInt(Image + Definition.Offset + kBlobSignatureOffset);
      PutRecordForCursor(Stored);
      if (Gone) RaiseError(ROVIDA_KEYORRECDELETED, Context);
      StoreInt(Slot + 1, Block);
      StoreInt(Slot + kBlobSignatureOffset, Signature);
      Buffer->SetBlockNumber(Block);
      Buffer->SetSignature(Signature);
      if (!ReadBlobBlocks(*Buffer)) RaiseError(ROVIDA_MEMOCORRUPT, Context);
    }
    // Full-text upkeep takes the words of the value as loaded out again.
    const std::int16_t Physical = UsePhysicalFields || Definition.OriginFieldNum <= 0
                                      ? Definition.FieldNum
                                      : Definition.OriginFieldNum;
    if (!IsRemote() && !FResultSet && Physical > 0 &&
        IsTextIndexField(static_cast<std::uint16_t>(Physical)))
      Buffer->SaveBuffer();
    const std::int32_t Handle = Buffer->FieldHandle();
    Buffer->IncUseCount();
    BlobSize = Buffer->Size();
    FBlobBuffers.push_back(std::move(Buffer));
    StoreInt(Slot + 1, Handle);
    Slot[0] = BlobSize != 0 ? 1 : 0;
  } catch (...) {
    ReadUnlockTable();
    throw;
  }
  ReadUnlockTable();
}

bool TDataCursor::ReadBlobBlocks(TBlobBuffer& Buffer) {
  if (Buffer.BlockNumber() == 0) {
    Buffer.Assign(nullptr, 0);
    Buffer.SetIsDirty(false);
    return true;
  }
  const ErrorContext Context = Names(ProperDataDirectoryName(), ProperTableName(), Buffer.FieldDefinition().FieldName);
  if (Buffer.BlockNumber() > PhysicalBlocksUsed()) RaiseError(ROVIDA_MEMOCORRUPT, Context);
  TBlockHold Block(*this);
  if (!GetBlockForCursor(Buffer.BlockNumber(), true, Block.Ref(), 1)) return false;
  if (Block->Signature() != Buffer.Signature()) {
    Block.Reset(nullptr);
    if (!FExclusive && !FMarkedReadOnly) ReadLockTable();
    return false;
  }
  const std::int32_t Total = Block->TotalLength();
  if (Total < 0) RaiseError(ROVIDA_MEMOCORRUPT, Context);
  const std::int32_t Area = FDataTable->BlobBlockSize() - kBlockHeaderSize;
  std::vector<std::uint8_t> Data(static_cast<std::size_t>(Total));
  std::unordered_set<std::int32_t> Visited{Buffer.BlockNumber()};
  std::int32_t Done = 0;
  while (Done < Total) {
    const std::int32_t Wanted = std::min(Area, Total - Done);
    const std::int32_t Got = Block->GetBlockData(0, static_cast<std::uint16_t>(Wanted),
                                                 Data.data() + Done);
    Done += Got;
    if (Got < Wanted || Done >= Total) break;
    const std::int32_t Next = Block->NextNumber();
    if (Next < 1 || Next > PhysicalBlocksUsed() || !Visited.insert(Next).second)
      RaiseError(ROVIDA_MEMOCORRUPT, Context);
    TBlock* NextBlock = nullptr;
    if (!GetBlockForCursor(Next, true, NextBlock, CalcBlobBlockCount(Total, Done))) break;
    Block.Reset(NextBlock);
  }
  Block.Reset(nullptr);
  if (Done < Total) RaiseError(ROVIDA_ENDOFBLOB, Context);
  Buffer.Assign(Data.data(), Total);
  Buffer.SetIsDirty(false);
  Buffer.DecompressBuffer();
  return true;
}

void TDataCursor::WriteBlobBlocks(TBlobBuffer& Buffer) {
  if (Buffer.Size() == 0) return;
  const ErrorContext Context = Names(ProperDataDirectoryName(), ProperTableName(), Buffer.FieldDefinition().FieldName);
  // The stored form is compressed; the buffer keeps the plain value, since
  // a caller may go on reading it after the record write.
  TBlobBuffer Stored(*this);
  Stored.SetFieldDefinition(Buffer.FieldDefinition());
  Stored.Assign(Buffer.Buffer(), Buffer.Size());
  Stored.CompressBuffer();
  const std::int32_t Size = Stored.Size();

  TBlockHold Block(*this);
  std::int32_t OldTotal = 0;
  if (Buffer.BlockNumber() != 0) {
    if (Buffer.BlockNumber() > PhysicalBlocksUsed() ||
        !GetBlockForCursor(Buffer.BlockNumber(), false, Block.Ref(), 1))
      RaiseError(ROVIDA_MEMOCORRUPT, Context);
    OldTotal = Block->TotalLength();
  } else {
    AllocateBlock(Block.Ref());
    Buffer.SetBlockNumber(Block->Number());
  }
  Block->SetSignature(Buffer.Signature());
  Block->SetTotalLength(Size);
  const std::int32_t Area = FDataTable->BlobBlockSize() - kBlockHeaderSize;
  std::unordered_set<std::int32_t> Visited{Buffer.BlockNumber()};
  std::int32_t Done = 0;
  while (true) {
    const std::int32_t Wanted = std::min(Area, Size - Done);
    const std::int32_t Put = Block->PutBlockData(0, static_cast<std::uint16_t>(Wanted),
                                                 Stored.Buffer() + Done);
    Done += Put;
    if (Done >= Size || Put < Wanted) break;
    TBlock* NextBlock = nullptr;
    const std::int32_t Next = Block->NextNumber();
    if (Next != 0) {
      if (Next < 1 || Next > PhysicalBlocksUsed() || !Visited.insert(Next).second)
        RaiseError(ROVIDA_MEMOCORRUPT, Context);
      if (!GetBlockForCursor(Next, true, NextBlock, CalcBlobBlockCount(OldTotal, Done)))
        RaiseError(ROVIDA_MEMOCORRUPT, Context);
    } else {
      AllocateBlock(NextBlock);
      Visited.insert(NextBlock->Number());
    }
    Block->SetNextNumber(NextBlock->Number());
    NextBlock->SetPrevNumber(Block->Number());
    NextBlock->SetSignature(0);
    NextBlock->SetTotalLength(0);
    Block.Reset(NextBlock);
  }
  Block.Reset(nullptr);
  if (Done < Size) RaiseError(ROVIDA_ENDOFBLOB, Context);
  Buffer.SetIsDirty(false);
}

void TDataCursor::ClearBlobBlocks(TBlobBuffer& Buffer) {
  if (Buffer.BlockNumber() != 0) {
    TBlockHold Block(*this);
    if (Buffer.BlockNumber() > PhysicalBlocksUsed() ||
        !GetBlockForCursor(Buffer.BlockNumber(), false, Block.Ref(), 1))
      RaiseError(ROVIDA_MEMOCORRUPT, Names(ProperDataDirectoryName(), ProperTableName()));
    Block->SetTotalLength(0);
    Block->SetSignature(Buffer.Signature());
  }
  Buffer.SetIsDirty(false);
}

bool TDataCursor::WriteDirtyBlobs() {
  // All checks come before the first block is touched.
  const TBlobBuffer* First = nullptr;
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (!Buffer->IsDirty() || Buffer->OpenMode() == kBlobOpenCopy) continue;
    if (First == nullptr) First = Buffer.get();
    if (Buffer->RecordNumber() != First->RecordNumber())
      RaiseError(ROVIDA_MEMOCORRUPT, Names(ProperDataDirectoryName(), ProperTableName()));
  }
  bool Written = false;
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (!Buffer->IsDirty() || Buffer->OpenMode() == kBlobOpenCopy) continue;
    if (Buffer->Size() <= 0)
      ClearBlobBlocks(*Buffer);
    else
      WriteBlobBlocks(*Buffer);
    Written = true;
  }
  return Written;
}

void TDataCursor::UpdateBlobBlocks(std::uint8_t* RecordBuffer, bool ReuseBlockNumbers,
                                   bool /*UsePhysicalFields*/) {
  const std::int32_t Number = GetRecordNo(RecordBuffer);
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (Buffer->OpenMode() == kBlobOpenCopy) continue;
    // Values still open on another record's image are not this record's.
    if (Buffer->RecordNumber() != Number) continue;
    // The buffer keeps the definition of the numbering it was opened with.
    const TFieldDefinition& Definition = Buffer->FieldDefinition();
    std::uint8_t* Value = RecordBuffer + Definition.Offset + 1;
    if (!ReuseBlockNumbers || Buffer->BlockNumber() != 0) {
      StoreInt(Value, Buffer->BlockNumber());
    } else {
      const std::int32_t Current = LoadInt(Value);
      if (Current > 0) Buffer->SetBlockNumber(Current);
    }
  }
}

void TDataCursor::UpdateBlobSignatures(std::uint8_t* RecordBuffer, bool /*UsePhysicalFields*/) {
  const std::int32_t Number = GetRecordNo(RecordBuffer);
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (!Buffer->IsDirty() || Buffer->OpenMode() == kBlobOpenCopy) continue;
    if (Buffer->RecordNumber() != Number) continue;
    // The buffer keeps the definition of the numbering it was opened with.
    const TFieldDefinition& Definition = Buffer->FieldDefinition();
    const std::int32_t Signature = FDataTable->GetNextBlobSignature();
    Buffer->SetSignature(Signature);
    StoreInt(RecordBuffer + Definition.Offset + kBlobSignatureOffset, Signature);
  }
}

void TDataCursor::CopyBlobBlocks(const std::uint8_t* SourceBuffer, std::uint8_t* DestBuffer,
                                 bool UsePhysicalFields) {
  const std::int32_t Count = UsePhysicalFields ? PhysicalFieldCount() : FFieldCount;
  for (std::int32_t Pos = 1; Pos <= Count; ++Pos) {
    const TFieldDefinition* Definition = UsePhysicalFields ? GetPhysicalFieldDefinitionByPos(Pos)
                                                           : GetFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
    const std::uint16_t At = Definition->Offset;
    const std::int32_t Value = LoadInt(SourceBuffer + At + 1);
    StoreInt(DestBuffer + At + 1, Value);
    if (Value < 0) DestBuffer[At] = SourceBuffer[At];
    StoreInt(DestBuffer + At + kBlobSignatureOffset, LoadInt(SourceBuffer + At + kBlobSignatureOffset));
  }
}

void TDataCursor::GetBlob(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                          bool UsePhysicalFields, std::int32_t Offset, void* Destination,
                          std::int32_t Length, std::int32_t& BytesRead) {
  BytesRead = 0;
  const TBlobBuffer& Buffer =
      CheckBlobHandle(BlobFieldDefinition(FieldNum, UsePhysicalFields), RecordBuffer);
  if (Offset < 0 || Length <= 0 || Offset >= Buffer.Size()) return;
  BytesRead = std::min(Length, Buffer.Size() - Offset);
  std::memcpy(Destination, Buffer.Buffer() + Offset, static_cast<std::size_t>(BytesRead));
}

void TDataCursor::PutBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                          bool UsePhysicalFields, std::int32_t Offset, const void* Source,
                          std::int32_t Length) {
  const TFieldDefinition& Definition = BlobFieldDefinition(FieldNum, UsePhysicalFields);
  TBlobBuffer& Buffer = CheckBlobHandle(Definition, RecordBuffer);
  if (Buffer.OpenMode() != kBlobOpenWrite) return;
  if (Offset < 0 || Length < 0 ||
      static_cast<std::int64_t>(Offset) + Length > std::numeric_limits<std::int32_t>::max())
    RaiseError(ROVIDA_INVALIDBLOBOFFSET, Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName));
  Buffer.SetIsDirty(true);
  if (Offset + Length > Buffer.Size()) Buffer.SetSize(Offset + Length);
  if (Length > 0) std::memcpy(Buffer.Buffer() + Offset, Source, static_cast<std::size_t>(Length));
  std::uint8_t* Slot = RecordBuffer + Definition.Offset;
  StoreInt(Slot + 1, Buffer.FieldHandle());
  Slot[0] = Buffer.Size() != 0 ? 1 : 0;
}

void TDataCursor::TruncateBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                               bool UsePhysicalFields, std::int32_t NewLength) {
  const TFieldDefinition& Definition = BlobFieldDefinition(FieldNum, UsePhysicalFields);
  TBlobBuffer& Buffer = CheckBlobHandle(Definition, RecordBuffer);
  if (Buffer.OpenMode() != kBlobOpenWrite) return;
  if (NewLength < 0)
    RaiseError(ROVIDA_INVALIDBLOBOFFSET, Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName));
  Buffer.SetSize(NewLength);
  Buffer.SetIsDirty(true);
  std::uint8_t* Slot = RecordBuffer + Definition.Offset;
  StoreInt(Slot + 1, Buffer.FieldHandle());
  Slot[0] = Buffer.Size() != 0 ? 1 : 0;
}

std::int32_t TDataCursor::GetBlobSize(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                      bool UsePhysicalFields) {
  return CheckBlobHandle(BlobFieldDefinition(FieldNum, UsePhysicalFields), RecordBuffer).Size();
}

void TDataCursor::FreeBlob(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                           bool UsePhysicalFields, bool EngineAllocated) {
  const TFieldDefinition& Definition = BlobFieldDefinition(FieldNum, UsePhysicalFields);
  TBlobBuffer& Buffer = CheckBlobHandle(Definition, RecordBuffer);
  Buffer.DecUseCount();
  if (Buffer.UseCount() > 0) return;
  if (IsRemote()) {
    FreeRemoteBlob(Buffer, FieldNum, RecordBuffer, UsePhysicalFields, EngineAllocated);
    return;
  }
  StoreInt(RecordBuffer + Definition.Offset + 1, Buffer.BlockNumber());
  RemoveBlobBuffer(Buffer);
}

void TDataCursor::ReleaseRecordBlobs(std::uint8_t* RecordBuffer, bool UsePhysicalFields) {
  const std::int32_t Count = UsePhysicalFields ? PhysicalFieldCount() : FFieldCount;
  for (std::int32_t Pos = 1; Pos <= Count; ++Pos) {
    const TFieldDefinition* Definition = UsePhysicalFields ? GetPhysicalFieldDefinitionByPos(Pos)
                                                           : GetFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
    TBlobBuffer* Buffer = FindBlobBuffer(LoadInt(RecordBuffer + Definition->Offset + 1));
    if (Buffer == nullptr) continue;
    Buffer->DecUseCount();
    if (Buffer->UseCount() > 0) continue;
    StoreInt(RecordBuffer + Definition->Offset + 1, Buffer->BlockNumber());
    RemoveBlobBuffer(*Buffer);
  }
}

void TDataCursor::DeleteAllBlobs(std::uint8_t* RecordBuffer) {
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
    const auto Number = static_cast<std::uint16_t>(Definition->FieldNum);
    std::int32_t Size = 0;
    OpenBlob(Number, RecordBuffer, kBlobOpenWrite, true, true, Size);
    TruncateBlob(Number, RecordBuffer, true, 0);
  }
}

void TDataCursor::CancelAllBlobs(std::uint8_t* RecordBuffer) {
  for (std::int32_t Pos = 1; Pos <= FFieldCount; ++Pos) {
    const TFieldDefinition* Definition = GetFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
    const TBlobBuffer* Buffer = FindBlobBuffer(LoadInt(RecordBuffer + Definition->Offset + 1));
    if (Buffer != nullptr && (!Buffer->IsDirty() || Buffer->EngineAllocated()))
      FreeBlob(static_cast<std::uint16_t>(Pos), RecordBuffer, false, true);
  }
}

void TDataCursor::FreeAllBlobs(bool NoRemoteCall, bool Force) {
  if (IsRemote() && !NoRemoteCall && FRemoteID != 0) RemoteCursor().FreeAllBlobs(FRemoteID, Force);
  for (std::size_t i = FBlobBuffers.size(); i-- > 0;)
    if (Force || FBlobBuffers[i]->EngineAllocated())
      FBlobBuffers.erase(FBlobBuffers.begin() + static_cast<std::ptrdiff_t>(i));
}

void TDataCursor::CreateBlobCopies(std::uint8_t* RecordBuffer, bool UsePhysicalFields) {
  for (std::int32_t Pos = 1; Pos <= FFieldCount; ++Pos) {
    const TFieldDefinition* Definition = GetFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType != kDataTypeBlob) continue;
    std::int32_t Size = 0;
    OpenBlob(static_cast<std::uint16_t>(UsePhysicalFields ? Definition->FieldNum : Pos),
             RecordBuffer, kBlobOpenCopy, UsePhysicalFields, false, Size, true);
  }
}

// --- remote cursors -----------------------------------------------------------

void TDataCursor::OpenRemoteBlob(const TFieldDefinition& Definition, std::uint16_t FieldNum,
                                 std::uint8_t* RecordBuffer, std::uint8_t OpenMode, bool UsePhysicalFields,
                                 bool EngineAllocated, std::int32_t& BlobSize) {
  BlobSize = 0;
  std::uint8_t* Slot = RecordBuffer + Definition.Offset;
  const std::int32_t Value = LoadInt(Slot + 1);
  if (TBlobBuffer* Open = FindBlobBuffer(Value)) {
    BlobSize = OpenAgain(*Open, OpenMode, EngineAllocated);
    return;
  }
  const ErrorContext Context = Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName);
  if (Value < 0) RaiseError(ROVIDA_INVALIDBLOBOFFSET, Context);
  if (FBlobBuffers.size() >= kMaxOpenBlobs) RaiseError(ROVIDA_OPENBLOBLIMIT, Context);
  // The server's image comes back with its own handle in the field.
  std::vector<std::uint8_t> Image(RecordBuffer, RecordBuffer + FRecordSize);
  const std::vector<std::uint8_t> Contents =
      RemoteCursor().OpenBlob(FRemoteID, FieldNum, Image.data(), OpenMode, UsePhysicalFields, EngineAllocated);
  TBlobBufferPtr Buffer = NewBlobBuffer(*this, Definition, RecordBuffer, OpenMode, EngineAllocated);
  Buffer->SetRemoteID(-LoadInt(Image.data() + Definition.Offset + 1));
  Buffer->Assign(Contents.data(), static_cast<std::int32_t>(Contents.size()));
  Buffer->SetIsDirty(false);
  Buffer->IncUseCount();
  BlobSize = Buffer->Size();
  const std::int32_t Handle = Buffer->FieldHandle();
  FBlobBuffers.push_back(std::move(Buffer));
  StoreInt(Slot + 1, Handle);
  Slot[0] = BlobSize != 0 ? 1 : 0;
}

void TDataCursor::FreeRemoteBlob(TBlobBuffer& Buffer, std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                                 bool UsePhysicalFields, bool EngineAllocated) {
  const std::uint16_t Offset = Buffer.FieldDefinition().Offset;
  std::vector<std::uint8_t> Image(RecordBuffer, RecordBuffer + FRecordSize);
  StoreInt(Image.data() + Offset + 1, -Buffer.RemoteID());
  // The buffer goes here whatever the server answers.
  std::exception_ptr Failure;
  try {
    RemoteCursor().FreeBlob(FRemoteID, FieldNum, Image.data(), UsePhysicalFields, EngineAllocated);
  } catch (...) {
    Failure = std::current_exception();
  }
  StoreInt(RecordBuffer + Offset + 1, Buffer.BlockNumber());
  RemoveBlobBuffer(Buffer);
  if (Failure) std::rethrow_exception(Failure);
}

void TDataCursor::WriteRemoteRecord(bool Modify, std::uint8_t* RecordBuffer, bool Unlock, bool RefreshFilters) {
  // The image sent names the server's handles; the dirty values travel
  // whole with it.
  std::vector<std::uint8_t> Image(RecordBuffer, RecordBuffer + FRecordSize);
  TRemoteBlobValues Blobs;
  const TBlobBuffer* First = nullptr;
  // A value still open on another image (an edit cancelled before) is not
  // this record's: the server could not place it.
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (Buffer->OpenMode() == kBlobOpenCopy) continue;
    std::uint8_t* Value = Image.data() + Buffer->FieldDefinition().Offset + 1;
    if (LoadInt(Value) != Buffer->FieldHandle()) continue;
    StoreInt(Value, -Buffer->RemoteID());
    if (!Buffer->IsDirty()) continue;
    if (First == nullptr) First = Buffer.get();
    if (Buffer->RecordNumber() != First->RecordNumber())
      RaiseError(ROVIDA_MEMOCORRUPT, Names(ProperDataDirectoryName(), ProperTableName()));
    Blobs.push_back({-Buffer->RemoteID(), Buffer->EngineAllocated(), Buffer->Buffer(), Buffer->Size()});
  }
  if (Modify)
    RemoteCursor().ModifyRecord(FRemoteID, Image.data(), Unlock, RefreshFilters, Blobs);
  else
    RemoteCursor().AppendRecord(FRemoteID, Image.data(), RefreshFilters, Blobs);
  for (const TBlobBufferPtr& Buffer : FBlobBuffers)
    if (Buffer->OpenMode() != kBlobOpenCopy && LoadInt(RecordBuffer + Buffer->FieldDefinition().Offset + 1) ==
                                                   Buffer->FieldHandle())
      Buffer->SetIsDirty(false);
  // The server opens every BLOB as a caller's, so the ones the engine
  // opened for itself, freed here after the write, are freed there one by
  // one; a free that fails leaves the BLOB to the cursor's close.
  for (const TBlobBufferPtr& Buffer : FBlobBuffers) {
    if (!Buffer->EngineAllocated() || Buffer->OpenMode() == kBlobOpenCopy || Buffer->FieldDefinition().FieldNum < 1)
      continue;
    std::vector<std::uint8_t> Held(FRecordSize, 0);
    StoreInt(Held.data() + Buffer->FieldDefinition().Offset + 1, -Buffer->RemoteID());
    try {
      RemoteCursor().FreeBlob(FRemoteID, static_cast<std::uint16_t>(Buffer->FieldDefinition().FieldNum), Held.data(),
                              true, true);
    } catch (const EROVIDAEngineError&) {
    }
  }
  if (!FBlobBuffers.empty()) FreeAllBlobs(true, false);
  TakeRemoteState();
}

// --- table information ------------------------------------------------------

std::int32_t TDataCursor::PhysicalRecordsUsed() const {
  return FDataTable != nullptr ? FDataTable->PhysicalRecordsUsed() : 0;
}

std::int32_t TDataCursor::PhysicalPagesUsed() const {
  return FDataTable != nullptr ? FDataTable->PhysicalPagesUsed() : 0;
}

std::int32_t TDataCursor::PhysicalBlocksUsed() const {
  return FDataTable != nullptr ? FDataTable->PhysicalBlocksUsed() : 0;
}

// A closed cursor answers from the data file's header.
std::string TDataCursor::Description() {
  if (FDataTable != nullptr) return FDataTable->Description();
  return ReadClosedDataHeader().Description;
}

double TDataCursor::LastUpdated() {
  if (FDataTable != nullptr) return FDataTable->LastUpdated();
  return ReadClosedDataHeader().LastUpdated + kLastUpdatedBias;
}

bool TDataCursor::Encrypted() {
  if (FDataTable != nullptr) return FDataTable->Encrypted();
  return ReadClosedDataHeader().Encrypted;
}

std::string TDataCursor::Password() {
  if (FDataTable != nullptr) return FDataTable->Password();
  TDataHeader header;
  std::string password;
  GetDataHeader(header, password);
  return password;
}

}  // namespace rovida
