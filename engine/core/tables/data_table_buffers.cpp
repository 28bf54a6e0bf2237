#include <algorithm>

#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/tables/table_journal.h"
#include "engine/core/os/base_file.h"
#include "engine/core/os/os_files.h"
#include "engine/core/storage/index_header.h"

namespace rovida {

namespace {

bool HasDirtyBuffer(TBufferedFile& File) { return File.HasDirtyBuffers(); }

// The cache holds more blocks than its limit: it grew because none could
// be given up without writing.
bool CacheOverLimit(TBufferedFile& File) {
  return File.IsOpen() && File.BufferCount() > std::max(1, File.GetMaxBufferCount());
}

}  // namespace

bool TDataTable::HasPendingWrites(bool ForceDataHeader, bool ForceIndexHeader,
                                  bool ForceBlobHeader) {
  if (FDataFile->IsOpen() && (ForceDataHeader || FDataFile->HeaderIsDirty() ||
                              FDataFile->FieldsAreDirty() || HasDirtyBuffer(*FDataFile)))
    return true;
  if (FIndexFile->IsOpen() && (ForceIndexHeader || FIndexFile->HeaderIsDirty() ||
                               FIndexFile->IndexesAreDirty() || HasDirtyBuffer(*FIndexFile)))
    return true;
  return HasBlobFields() && FBlobFile->IsOpen() &&
         (ForceBlobHeader || FBlobFile->GetHeader().IsDirty || HasDirtyBuffer(*FBlobFile));
}

void TDataTable::WriteBuffers(bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                              bool ForceBlobHeader, bool OSFlush) {
  const bool os_flush = OSFlush;
  bool data_header_written = false;
  bool other_header_written = false;

  if (FDataFile->IsOpen()) {
    const bool blocks = FDataFile->FlushBuffers(false);
    data_header_written = FDataFile->WriteHeader(ForceDataHeader || blocks);
    const bool fields = FDataFile->FieldsAreDirty() && FDataFile->WriteFieldDefinitions();
    if ((blocks || data_header_written || fields) && os_flush) FDataFile->Sync();
    if (AdjustBuffers) FDataFile->AdjustBuffers();
  }
  if (FIndexFile->IsOpen()) {
    const bool pages = FIndexFile->FlushBuffers(false);
    const bool header = FIndexFile->WriteHeader(ForceIndexHeader || pages);
    const bool definitions = FIndexFile->WriteIndexDefinitions(false);
    other_header_written = other_header_written || header;
    if ((pages || header || definitions) && os_flush) FIndexFile->Sync();
    if (AdjustBuffers) FIndexFile->AdjustBuffers();
  }
  if (HasBlobFields() && FBlobFile->IsOpen()) {
    const bool blocks = FBlobFile->FlushBuffers(false);
    const bool header = FBlobFile->WriteHeader(ForceBlobHeader || blocks);
    other_header_written = other_header_written || header;
    if ((blocks || header) && os_flush) FBlobFile->Sync();
    if (AdjustBuffers) FBlobFile->AdjustBuffers();
  }
  // The data header's stamp stands for the whole table: it moves whenever
  // any of the three files changed.
  if (!data_header_written && other_header_written && FDataFile->IsOpen()) {
    FDataFile->WriteHeader(true);
    if (os_flush) FDataFile->Sync();
  }
}

void TDataTable::FlushBuffers(bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                              bool ForceBlobHeader, bool ForceOSFlush) {
  if (FReadOnly) return;
  if (InTransaction()) {
    UpdateHeaderStamps(ForceDataHeader, ForceIndexHeader, ForceBlobHeader);
    return;
  }
  // A temporary table goes with the process that made it (see
  // ForceBufferFlush).
  const bool os_flush = (ForceOSFlush || ForceBufferFlush()) && !FTemporary;
  // Inside a directory's commit its journal covers this table already, and
  // the directory syncs the tables when the commit asks for it.
  if (FCommitJournal != nullptr) {
    WriteBuffers(AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader, false);
    return;
  }
  // In-memory and temporary tables do not outlive the process that writes
  // them; kept copies stand in for a journal.
  if (FCopiesKept || FDataDirectory.InMemory() || FTemporary ||
      !HasPendingWrites(ForceDataHeader, ForceIndexHeader, ForceBlobHeader)) {
    WriteBuffers(AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader, os_flush);
    return;
  }
  // The three files change as one: with the old bytes in a journal, a
  // writer stopped between two of the writes is rolled back by the next
  // opener.
  TTableJournal journal(FDataDirectory.Path(), &FDataDirectory.SpareJournal());
  try {
    journal.AddTable(*this);
    journal.Seal(os_flush);
  } catch (...) {
    // Nothing reached the table's files: the changes held in the caches go
    // too, so that the table stays as its files are.
    try {
      FreeBuffers(true, true, true);
    } catch (...) {
    }
    throw;
  }
  try {
    WriteBuffers(AdjustBuffers, ForceDataHeader, ForceIndexHeader, ForceBlobHeader, false);
    if (os_flush) SyncFiles();
  } catch (...) {
    try {
      journal.RollBack();
      FreeBuffers(true, true, true);
    } catch (...) {
    }
    throw;
  }
  journal.Remove();
}

void TDataTable::SyncFiles(bool SkipUnwritten) {
  // The system is set writing every file's changed bytes first, so that
  // the flushes wait for the disk together instead of one file after the
  // other.
  const auto start = [](TBufferedFile& File) {
    if (File.IsOpen() && File.BaseFile() != nullptr) StartFlushingPhysicalFile(File.BaseFile()->SystemHandle());
  };
  start(*FDataFile);
  start(*FIndexFile);
  if (HasBlobFields()) start(*FBlobFile);
  // A file nobody wrote since its last sync has nothing of a commit's to
  // wait for (an UPDATE of no key leaves the index file so).
  const auto sync = [&](TBufferedFile& File) {
    if (!File.IsOpen()) return;
    if (SkipUnwritten)
      File.SyncIfWritten();
    else
      File.Sync();
  };
  sync(*FDataFile);
  sync(*FIndexFile);
  if (HasBlobFields()) sync(*FBlobFile);
}

void TDataTable::UpdateHeaderStamps(bool UpdateDataHeader, bool UpdateIndexHeader,
                                    bool UpdateBlobHeader, bool CheckCache) {
  RaiseHeaderStamps(UpdateDataHeader ? 1 : 0, UpdateIndexHeader ? 1 : 0, UpdateBlobHeader ? 1 : 0);
  // The write is whole here, so its blocks may go out as one journaled step.
  if (CheckCache && !FReadOnly && !InTransaction() &&
      (CacheOverLimit(*FDataFile) || CacheOverLimit(*FIndexFile) ||
       (HasBlobFields() && CacheOverLimit(*FBlobFile))))
    FlushBuffers(true, false, false, false, false);
}

void TDataTable::RaiseHeaderStamps(std::int32_t DataSteps, std::int32_t IndexSteps,
                                   std::int32_t BlobSteps) {
  if (DataSteps > 0 && FDataFile->IsOpen()) FDataFile->RaiseHeaderStamp(DataSteps);
  if (IndexSteps > 0 && FIndexFile->IsOpen()) FIndexFile->RaiseHeaderStamp(IndexSteps);
  if (BlobSteps > 0 && HasBlobFields() && FBlobFile->IsOpen())
    FBlobFile->RaiseHeaderStamp(BlobSteps);
}

bool TDataTable::EvictionMayWrite() const {
  return !InTransaction() && FDataDirectory.InMemory();
}

void TDataTable::FreeBuffers(bool AdjustBuffers, bool ReadHeaders, bool ReadIndexes) {
  auto free = [&](TBufferedFile& File) {
    if (!File.IsOpen()) return;
    File.FreeBuffers();
    if (AdjustBuffers) File.AdjustBuffers();
    if (ReadHeaders) File.ReadHeader();
  };
  free(*FDataFile);
  free(*FIndexFile);
  if (ReadIndexes && FIndexFile->IsOpen()) FIndexFile->ReadIndexDefinitions();
  if (HasBlobFields()) free(*FBlobFile);
}

void TDataTable::FlushOSBuffers() {
  // With forced flushes every write reached the system already.
  if (FReadOnly || ForceBufferFlush()) return;
  // Asked for outright: every open file goes to the disk.
  SyncFiles(false);
}

bool TDataTable::PerformChangeDetection() {
  if (!FDataFile->CheckForChanges()) return false;
  FDataFile->FreeBuffers();
  FIndexFile->ReadHeader();
  FIndexFile->FreeBuffers();
  if (HasBlobFields() && FBlobFile->IsOpen()) {
    FBlobFile->ReadHeader();
    FBlobFile->FreeBuffers();
  }
  return true;
}

// --- headers -----------------------------------------------------------------------

void TDataTable::ReadHeaders() {
  FDataFile->ReadHeader();
  FIndexFile->ReadHeader();
  if (HasBlobFields()) FBlobFile->ReadHeader();
}

void TDataTable::CheckHeaders() {
  FDataFile->CheckHeader();
  if (!FMissingIndex) FIndexFile->CheckHeader();
  if (HasBlobFields()) FBlobFile->CheckHeader();
}

void TDataTable::RepairHeaders(TDataCursor* DataCursor, bool VerifyOnly, bool& DataValid,
                               bool& IndexValid, bool& BlobValid) {
  DataValid = FDataFile->RepairHeader(DataCursor, VerifyOnly);
  if (!FDataFile->RepairIndexPageSize(DataCursor, VerifyOnly, ImpliedIndexPageSize())) {
    DataValid = false;
    // No page has been read yet: the cache is sized for the new pages.
    FIndexFile->InitializeBuffers();
  }
  IndexValid = FIndexFile->RepairHeader(DataCursor, VerifyOnly);
  // Keys and text words were ordered by the locale: the indexes are
  // rebuilt under the default one.
  if (!FDataFile->RepairLocale(DataCursor, VerifyOnly)) DataValid = IndexValid = false;
  BlobValid = !HasBlobFields() || FBlobFile->RepairHeader(DataCursor, VerifyOnly);
}

std::int32_t TDataTable::ImpliedIndexPageSize() const {
  const std::int64_t pages = FIndexFile->IOBlocksUsed();
  const std::int64_t body = FIndexFile->GetSize() - FIndexFile->HeaderSize();
  if (pages > 0 && body > 0 && body % pages == 0 && body / pages <= kMaxIndexPageSize &&
      IsValidIndexPageSize(static_cast<std::int32_t>(body / pages)))
    return static_cast<std::int32_t>(body / pages);
  // Big enough for any key: the index rebuild lays the pages out anew.
  return kMaxIndexPageSize;
}

void TDataTable::ClearHeaders() {
  if (FDataFile->IsOpen()) FDataFile->ClearHeader();
  if (FIndexFile->IsOpen()) FIndexFile->ClearHeader();
  if (HasBlobFields() && FBlobFile->IsOpen()) FBlobFile->ClearHeader();
}

void TDataTable::ClearIndexHeader() { FIndexFile->ClearHeader(); }

void TDataTable::GetBlobHeader(TBlobHeader& Header) const {
  if (HasBlobFields()) Header = FBlobFile->GetHeader();
}

std::int32_t TDataTable::LastBlobUpdateStamp() const {
  return HasBlobFields() ? FBlobFile->LastUpdateStamp() : 0;
}

std::int64_t TDataTable::BlobFileSize() const {
  return HasBlobFields() ? FBlobFile->FileSize() : 0;
}

// --- pass-through --------------------------------------------------------------------

bool TDataTable::GetRecord(TDataCursor* DataCursor, std::int32_t RecordNum, bool ReadAhead,
                           int Direction, TBuffer*& RecordToGet) {
  return FDataFile->GetBuffer(DataCursor, 0, RecordNum, ReadAhead, Direction, RecordToGet);
}

std::int32_t TDataTable::ReadRecordsAlong(TDataCursor* DataCursor,
                                          std::span<const std::int32_t> Numbers) {
  return FDataFile->ReadBlocksAlong(DataCursor, 0, Numbers);
}

bool TDataTable::GetPage(TDataCursor* DataCursor, std::int32_t DefinitionPos,
                         std::int32_t PageNum, TBuffer*& PageToGet) {
  return FIndexFile->GetBuffer(DataCursor, DefinitionPos, PageNum, false, kReadDirectionNone,
                               PageToGet);
}

bool TDataTable::GetBlock(TDataCursor* DataCursor, std::int32_t BlockNum, bool ReadAhead,
                          int Direction, TBuffer*& BlockToGet) {
  return FBlobFile->GetBuffer(DataCursor, 0, BlockNum, ReadAhead, Direction, BlockToGet);
}

std::unique_ptr<TBuffer> TDataTable::CreateRecord() {
  std::unique_ptr<TBuffer> record = FDataFile->TakeSpareBuffer();
  if (!record) record = FDataFile->CreateBuffer();
  record->Initialize(0);
  return record;
}

void TDataTable::FreeRecord(std::unique_ptr<TBuffer>& ExistingRecord) noexcept {
  FDataFile->KeepSpareBuffer(std::move(ExistingRecord));
  ExistingRecord.reset();
}

std::unique_ptr<TBuffer> TDataTable::CreatePage(std::int32_t IndexPos) {
  std::unique_ptr<TBuffer> page = FIndexFile->CreateBuffer();
  page->Initialize(IndexPos);
  return page;
}

}  // namespace rovida
