#include "engine/core/runtime/engine_file.h"

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace rovida {

TEngineFile::~TEngineFile() {
  if (FIsOpen) TEngineFile::CloseFile();
}

void TEngineFile::RaiseFileError(std::int32_t Code) const {
  ErrorContext context;
  context.table = ProperFileName();
  RaiseError(static_cast<std::uint16_t>(Code), context);
}

std::string TEngineFile::ProperFileName() const { return FFileName; }

void TEngineFile::OpenFile() {
  if (!Exists()) RaiseFileError(ROVIDA_OSENOENT);
  FMarkedReadOnly = false;
  const std::int32_t result =
      GetFileRegistry().OpenFile(FFileName, FInMemory, FBaseFile, FMarkedReadOnly, FReadOnly,
                                 FExclusive, FTemporary, FHidden);
  if (result < 0) RaiseFileError(-result);
  FHandle = result;
  FIsOpen = true;
}

void TEngineFile::CloseFile() {
  if (FHandle > 0 && FBaseFile) GetFileRegistry().CloseFile(FBaseFile, FInMemory, FHandle);
  FBaseFile = nullptr;
  FHandle = 0;
  FIsOpen = false;
}

void TEngineFile::CreateFile() {
  const std::int32_t result =
      GetFileRegistry().CreateFile(FFileName, FInMemory, FBaseFile, FTemporary, FHidden);
  if (result < 0) RaiseFileError(-result);
  FHandle = result;
  FIsOpen = true;
  // A new file is open for writing whatever an earlier open obtained.
  FReadOnly = false;
  FMarkedReadOnly = false;
}

void TEngineFile::DeleteFile() {
  const std::int32_t result = GetFileRegistry().DeleteFile(FFileName, FInMemory);
  if (result < 0) RaiseFileError(-result);
}

void TEngineFile::RenameFile(const std::string& NewName) {
  const std::int32_t result = GetFileRegistry().RenameFile(FFileName, FInMemory, NewName);
  if (result < 0) RaiseFileError(-result);
  FFileName = NewName;
}

void TEngineFile::RenameOpenFile(const std::string& NewName) {
  if (!FIsOpen || !FInMemory || FBaseFile == nullptr) RaiseFileError(ROVIDA_OSEACCES);
  const std::int32_t result = GetFileRegistry().RenameOpenMemoryFile(*FBaseFile, NewName);
  if (result < 0) RaiseFileError(-result);
  FFileName = NewName;
}

void TEngineFile::CopyToFile(const std::string& NewName, std::uint8_t Compression,
                             std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                             std::int16_t ProgressPercent) {
  if (!FBaseFile) RaiseFileError(ROVIDA_READERR);
  const std::int32_t result =
      GetFileRegistry().CopyToFile(*FBaseFile, FHandle, FInMemory, NewName, Compression,
                                   ClientData, CopyFileCallback, ProgressPercent);
  if (result < 0) RaiseFileError(-result);
}

void TEngineFile::CopyFromFile(const std::string& FromName, std::int32_t ClientData,
                               pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent) {
  if (!FBaseFile) RaiseFileError(ROVIDA_WRITEERR);
  const std::int32_t result =
      GetFileRegistry().CopyFromFile(*FBaseFile, FHandle, FInMemory, FromName, ClientData,
                                     CopyFileCallback, ProgressPercent);
  if (result < 0) {
    ErrorContext context;
    context.table = FFileName;
    RaiseError(static_cast<std::uint16_t>(-result), context);
  }
}

void TEngineFile::CopyTo(TEngineFile& EngineFile, std::uint8_t Compression,
                         std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                         std::int16_t ProgressPercent) {
  if (!FBaseFile) RaiseFileError(ROVIDA_READERR);
  if (!EngineFile.FBaseFile) EngineFile.RaiseFileError(ROVIDA_WRITEERR);
  const std::int32_t result = GetFileRegistry().CopyToHandle(
      *FBaseFile, FHandle, *EngineFile.FBaseFile, EngineFile.FHandle, Compression, ClientData,
      CopyFileCallback, ProgressPercent);
  if (result < 0) RaiseFileError(-result);
}

void TEngineFile::CopyFrom(TEngineFile& EngineFile, std::int64_t TotalBytes,
                           std::int32_t ClientData, pCopyFileCallback CopyFileCallback,
                           std::int16_t ProgressPercent) {
  if (!FBaseFile) RaiseFileError(ROVIDA_WRITEERR);
  if (!EngineFile.FBaseFile) EngineFile.RaiseFileError(ROVIDA_READERR);
  const std::int32_t result = GetFileRegistry().CopyFromHandle(
      *FBaseFile, FHandle, *EngineFile.FBaseFile, EngineFile.FHandle, TotalBytes, ClientData,
      CopyFileCallback, ProgressPercent);
  if (result < 0) RaiseFileError(-result);
}

void TEngineFile::SkipFrom(TEngineFile& EngineFile, std::int64_t TotalBytes) {
  if (!EngineFile.FBaseFile) EngineFile.RaiseFileError(ROVIDA_READERR);
  const std::int32_t result =
      GetFileRegistry().SkipFromHandle(*EngineFile.FBaseFile, EngineFile.FHandle, TotalBytes);
  if (result < 0) RaiseFileError(-result);
}

std::int32_t TEngineFile::Read(void* Buffer, std::int32_t NumBytes, bool IgnoreLessBytes) {
  if (!FBaseFile) RaiseFileError(ROVIDA_READERR);
  const std::int32_t result = FBaseFile->Read(FHandle, Buffer, NumBytes);
  if (result == NumBytes) return result;
  // A failed read is never a short one.
  if (IgnoreLessBytes && result >= 0 && result < NumBytes) return result;
  RaiseFileError(ROVIDA_READERR);
}

std::int32_t TEngineFile::Write(const void* Buffer, std::int32_t NumBytes) {
  if (!FBaseFile) RaiseFileError(ROVIDA_WRITEERR);
  const std::int32_t result = FBaseFile->Write(FHandle, Buffer, NumBytes);
  if (result != NumBytes) RaiseFileError(ROVIDA_WRITEERR);
  return result;
}

std::int32_t TEngineFile::WriteAroundZeros(const void* Buffer, std::int32_t NumBytes, std::int32_t ZeroFrom,
                                           std::int32_t ZeroCount) {
  if (!FBaseFile) RaiseFileError(ROVIDA_WRITEERR);
  const std::int32_t result = FBaseFile->WriteAroundZeros(FHandle, Buffer, NumBytes, ZeroFrom, ZeroCount);
  if (result != NumBytes) RaiseFileError(ROVIDA_WRITEERR);
  return result;
}

void TEngineFile::Flush() {
  if (FBaseFile) FBaseFile->Flush(FHandle);
}

void TEngineFile::Sync() {
  if (FBaseFile && !FBaseFile->Flush(FHandle)) RaiseFileError(ROVIDA_WRITEERR);
}

void TEngineFile::SyncIfWritten() {
  if (FBaseFile && !FBaseFile->FlushIfWritten(FHandle)) RaiseFileError(ROVIDA_WRITEERR);
}

std::int64_t TEngineFile::Seek(std::int64_t Position, int From) {
  if (!FIsOpen || !FBaseFile) return 0;
  return FBaseFile->Seek(FHandle, Position, From);
}

std::int64_t TEngineFile::GetPos() { return Seek(0, 1); }

std::int64_t TEngineFile::GetSize() {
  if (!FIsOpen || !FBaseFile) return 0;
  LockFile();
  const std::int64_t position = Seek(0, 1);
  const std::int64_t size = Seek(0, 2);
  Seek(position, 0);
  UnlockFile();
  return size;
}

bool TEngineFile::LockRegion(std::int64_t Offset, std::int64_t LockLength, bool LockIt) {
  if (!FIsOpen || !FBaseFile) return false;
  return LockIt ? FBaseFile->Lock(Offset, LockLength) : FBaseFile->Unlock(Offset, LockLength);
}

bool TEngineFile::LockBytes(std::int64_t Offset, std::int64_t Count) {
  return FIsOpen && FBaseFile && FBaseFile->LockBytes(Offset, Count);
}

bool TEngineFile::UnlockBytes(std::int64_t Offset, std::int64_t Count) {
  return FIsOpen && FBaseFile && FBaseFile->UnlockBytes(Offset, Count);
}

bool TEngineFile::MergeBytes(std::int64_t Offset, std::int64_t Length, std::int64_t OwnBytes) {
  return FIsOpen && FBaseFile && FBaseFile->MergeBytes(Offset, Length, OwnBytes);
}

bool TEngineFile::SplitLock(std::int64_t Offset, std::int64_t Length,
                            const std::vector<std::int64_t>& Keep) {
  return FIsOpen && FBaseFile && FBaseFile->SplitLock(Offset, Length, Keep);
}

bool TEngineFile::Exists() { return GetFileRegistry().FileExists(FFileName, FInMemory, FHidden); }

void TEngineFile::LockFile() {
  if (FIsOpen && FBaseFile) FBaseFile->LockFileSection();
}

void TEngineFile::UnlockFile() {
  if (FIsOpen && FBaseFile) FBaseFile->UnlockFileSection();
}

}  // namespace rovida
