#include "engine/core/storage/blob_file.h"

#include <algorithm>
#include <array>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_section.h"

namespace rovida {

TBlobFile::TBlobFile(TTableFileOwner& Owner) : TBufferedFile(Owner), FTable(Owner) {}

TBlobFile::~TBlobFile() {
  // The cache holds TBlock buffers that call back into this object.
  FreeBuffersAtEnd();
}

std::string TBlobFile::ProperFileName() const { return FTable.TableName(); }

void TBlobFile::RaiseTableError(std::uint16_t Code) const {
  ErrorContext context;
  context.database = FTable.ProperDataDirectoryName();
  context.table = FTable.TableName();
  RaiseError(Code, context);
}

void TBlobFile::RaiseBuffersCorrupt() { RaiseTableError(ROVIDA_MEMOCORRUPT); }

void TBlobFile::CheckBlockSize() const {
  const std::int32_t size = BlobBlockSize();
  if (size < kMinBlobBlockSize || size > kMaxBlobBlockSize) RaiseTableError(ROVIDA_HEADERCORRUPT);
}

std::int32_t TBlobFile::BufferSize() const { return std::max(0, BlobBlockSize() - kBlockHeaderSize); }

void TBlobFile::OpenFile() {
  TBufferedFile::OpenFile();
  try {
    CheckBlockSize();
    FHeader = TBlobHeader{};
    ReadHeader();
    if (FHeader.VersionNum != kBlobFileVersion)
      RaiseTableError(FHeader.VersionNum < 7 ? ROVIDA_OLDVERSION : ROVIDA_BADSIGNATURE);
    if (!IsAcceptedFileSignature(FHeader.FileSignature)) RaiseTableError(ROVIDA_BADSIGNATURE);
    InitializeBuffers();
  } catch (...) {
    // A refused file is not left open.
    CloseFile();
    throw;
  }
}

void TBlobFile::CreateFile() {
  CheckBlockSize();
  TBufferedFile::CreateFile();
  FHeader = TBlobHeader{};
  FHeader.VersionNum = kBlobFileVersion;
  FHeader.FileSignature = EngineSignatureBytes();
  FHeader.NextEndingBlock = 1;
  FHeader.IsDirty = true;
}

void TBlobFile::ReadHeaderBytes() {
  std::array<std::uint8_t, kBlobHeaderSize> bytes{};
  {
    TFileSectionLock section(*this);
    Seek(0, 0);
    Read(bytes.data(), kBlobHeaderSize, false);
  }
  if (FTable.Encrypted()) FTable.Decrypt(bytes.data(), kBlobHeaderSize);
  FHeader = ReadBlobHeader(bytes);
  FHeader.IsDirty = false;
}

void TBlobFile::ReadHeader() { ReadHeaderBytes(); }

bool TBlobFile::WriteHeader(bool ForceHeader) {
  if (!ForceHeader && !FHeader.IsDirty) return false;
  FHeader.UpdateStamp += 1;
  std::array<std::uint8_t, kBlobHeaderSize> bytes{};
  WriteBlobHeader(FHeader, bytes);
  if (FTable.Encrypted()) FTable.Encrypt(bytes.data(), kBlobHeaderSize);
  {
    TFileSectionLock section(*this);
    Seek(0, 0);
    Write(bytes.data(), kBlobHeaderSize);
  }
  FTable.SetWrittenTo();
  FHeader.IsDirty = false;
  return true;
}

void TBlobFile::UpdateHeaderStamp() { RaiseHeaderStamp(1); }

void TBlobFile::RaiseHeaderStamp(std::int32_t Steps) {
  FHeader.UpdateStamp += Steps;
  FHeader.IsDirty = true;
  FTable.SetWrittenTo();
}

void TBlobFile::ClearHeader() {
  TBufferedFile::ClearHeader();
  FHeader.VersionNum = kBlobFileVersion;
  FHeader.UpdateStamp = 0;
  FHeader.NextEndingBlock = 1;
  FHeader.NextFreeBlock = 0;
  FHeader.IsDirty = true;
}

bool TBlobFile::CheckForChanges() {
  const std::int32_t stamp = FHeader.UpdateStamp;
  ReadHeaderBytes();
  return stamp != FHeader.UpdateStamp;
}

bool TBlobFile::FreeBlockPointerValid() const noexcept {
  if (FHeader.NextEndingBlock == 1) return FHeader.NextFreeBlock == 0;
  return FHeader.NextFreeBlock == 0 ||
         (FHeader.NextFreeBlock >= 1 && FHeader.NextFreeBlock <= FHeader.NextEndingBlock - 1);
}

void TBlobFile::CheckHeader() {
  if (!FreeBlockPointerValid()) RaiseTableError(ROVIDA_HEADERCORRUPT);
}

bool TBlobFile::RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) {
  bool sound = true;
  const std::string fixed = VerifyOnly ? "" : ", error fixed";
  const auto log = [&](const std::string& Text) {
    sound = false;
    FTable.DoLog(DataCursor, Text + fixed);
  };
  CheckBlockSize();
  const std::int64_t blockSize = BlobBlockSize();
  const std::int64_t data = std::max<std::int64_t>(0, GetSize() - kBlobHeaderSize);
  const std::int64_t remainder = data % blockSize;
  if (remainder != 0) {
    log("BLOB blocks not aligned on even block size boundaries");
    if (!VerifyOnly) {
      {
        TFileSectionLock section(*this);
        Seek(-remainder, 2);
        Write(nullptr, 0);
      }
      if (FTable.ForceBufferFlush()) Flush();
    }
  }
  const std::int64_t ending = data / blockSize + 1;
  if (FHeader.NextEndingBlock != ending) {
    log("Physical BLOB block count not correct");
    if (!VerifyOnly) FHeader.NextEndingBlock = static_cast<std::int32_t>(ending);
  }
  if (!FreeBlockPointerValid()) {
    log("Invalid free BLOB block pointer in header");
    if (!VerifyOnly) FHeader.NextFreeBlock = 0;
  }
  if (!VerifyOnly) {
    FHeader.VersionNum = kBlobFileVersion;
    FHeader.IsDirty = true;
  }
  return sound;
}

std::int32_t TBlobFile::GetNextFreeBlockNumber() const noexcept {
  return FHeader.NextFreeBlock != 0 ? FHeader.NextFreeBlock : FHeader.NextEndingBlock;
}

void TBlobFile::SetNextFreeBlockNumber(std::int32_t Value) {
  if (Value == FHeader.NextFreeBlock) return;
  FHeader.NextFreeBlock = Value;
  FHeader.IsDirty = true;
}

void TBlobFile::UnpackStaticTableInfo(std::span<const std::uint8_t> HeaderItem) {
  if (HeaderItem.size() != static_cast<std::size_t>(kBlobHeaderSize))
    RaiseTableError(ROVIDA_HEADERCORRUPT);
  FHeader = ReadBlobHeader(HeaderItem.first<kBlobHeaderSize>());
}

std::unique_ptr<TBuffer> TBlobFile::CreateBuffer() { return std::make_unique<TBlock>(*this); }

void TBlobFile::CheckFileLimits() {
  if (FileSize() > GetDataEngine().MaximumFileSize()) RaiseTableError(ROVIDA_TABLEFULL);
}

void TBlobFile::IncEndingNumber() {
  ++FHeader.NextEndingBlock;
  FHeader.IsDirty = true;
}

std::int32_t TBlobFile::GetMaxBufferCount() {
  const TDataEngine& engine = GetDataEngine();
  return ComputeMaxBufferCount(engine.MaxBlobBufferSize(), engine.MaxBlobBufferCount(),
                               BufferSize(), kBlockBufferOverhead);
}

std::int32_t TBlobFile::GetReadAheadCount(TDataCursor* DataCursor, int) {
  return FTable.LimitReadAhead(DataCursor, ReadAheadBuffers());
}

}  // namespace rovida
