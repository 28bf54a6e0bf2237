/*
 * Keeps a table's record file: its header in memory, its field definitions, and the byte locks
 * that stand for records, the whole table and semaphores. Opening reads and checks the header
 * before the definitions and buffers are set up, since both depend on it. Later changes to counts
 * and sequence numbers touch only the header in memory and mark it dirty, until WriteHeader stores
 * it under a higher stamp. CheckForChanges rereads the header and compares that stamp. Cache
 * limits, read-ahead and block decoding are answered for the buffered file beneath, partly by
 * asking the owning table.
 */
#include "engine/core/storage/data_file.h"

#include <algorithm>
#include <array>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_section.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/storage/hidden_fields.h"

namespace rovida {

TDataFile::TDataFile(TTableFileOwner& Owner)
    : TBufferedFile(Owner),
      FTable(Owner),
      FRecordIDField(std::make_unique<TFieldDefinition>(HiddenFieldDefinition(kRecordIDFieldPos))),
      FRecordHashField(std::make_unique<TFieldDefinition>(HiddenFieldDefinition(kRecordHashFieldPos))) {
  // A record read from the file is its block, zero-filled past it.
  SetReadSetsWholeBuffer(true);
}

TDataFile::~TDataFile() {
  // The cache holds TRecord buffers that call back into this object.
  FreeBuffersAtEnd();
}

std::string TDataFile::ProperFileName() const { return FTable.TableName(); }

void TDataFile::RaiseTableError(std::uint16_t Code) const {
  ErrorContext context;
  context.database = FTable.ProperDataDirectoryName();
  context.table = FTable.TableName();
  RaiseError(Code, context);
}

void TDataFile::RaiseBuffersCorrupt() { RaiseTableError(ROVIDA_FILECORRUPT); }

// A new stamp is taken on every call, even when the list is already empty, so definitions loaded
// afterwards never go under the stamp of those dropped here.
void TDataFile::ClearFieldDefinitions() noexcept {
  FFieldsStamp = NextDefinitionStamp();
  FFieldDefinitions.clear();
}

// --- open, create, close -------------------------------------------------------

void TDataFile::OpenFile() {
  // Stands outside the try block: when the base class fails to open the file, the exception leaves
  // without a call to CloseFile.
  TBufferedFile::OpenFile();
  try {
    FHeader = TDataHeader{};
    ClearFieldDefinitions();
    ReadHeader();
    // Checked before the rest of the header is relied on. A version below 7 is reported as old;
    // any other version that differs from kDataFileVersion is reported as a bad signature.
    if (FHeader.VersionNum != kDataFileVersion)
      RaiseTableError(FHeader.VersionNum < 7 ? ROVIDA_OLDVERSION : ROVIDA_BADSIGNATURE);
    if (!IsAcceptedFileSignature(FHeader.FileSignature)) RaiseTableError(ROVIDA_BADSIGNATURE);
    // The count must be bounded before ReadFieldDefinitions runs, and HeaderSize is computed from
    // it as well.
    if (FHeader.FieldCount > kMaxFieldCount) RaiseTableError(ROVIDA_HEADERCORRUPT);
    // For an encrypted table the digest is verified before any definition is read; a refusal
    // thrown here closes the file again through the catch below.
    if (FHeader.Encrypted) FTable.VerifyDigest(FHeader.Digest);
    ReadFieldDefinitions();
    InitializeBuffers();
  } catch (...) {
    // A refused file is not left open.
    CloseFile();
    throw;
  }
}

void TDataFile::CreateFile() {
  TBufferedFile::CreateFile();
  FHeader = TDataHeader{};
  ClearFieldDefinitions();
  FHeader.VersionNum = kDataFileVersion;
  FHeader.FileSignature = EngineSignatureBytes();
  FHeader.NextEndingRecord = 1;
  // Makes the next WriteHeader store the new header even when it is not forced.
  FHeader.IsDirty = true;
}

void TDataFile::CloseFile() {
  ClearFieldDefinitions();
  TBufferedFile::CloseFile();
}

// --- header --------------------------------------------------------------------

void TDataFile::ReadHeaderBytes() {
  std::array<std::uint8_t, kDataHeaderSize> bytes{};
  {
    // One section spans both Seek and Read, because the read depends on the position the seek has
    // set.
    TFileSectionLock section(*this);
    Seek(0, 0);
    Read(bytes.data(), kDataHeaderSize, false);
  }
  // Replaces the whole header in memory, so changes not yet written are lost. Memory then equals
  // the file, hence not dirty.
  FHeader = ReadDataHeader(bytes);
  FHeader.IsDirty = false;
}

void TDataFile::ReadHeader() { ReadHeaderBytes(); }

// Returns whether the header was written. A clean header is skipped unless forced, and its stamp
// then stays as it was, so other readers see no change.
bool TDataFile::WriteHeader(bool ForceHeader) {
  if (!ForceHeader && !FHeader.IsDirty) return false;
  FHeader.UpdateStamp += 1;
  FHeader.LastUpdated = Now() - kLastUpdatedBias;
  std::array<std::uint8_t, kDataHeaderSize> bytes{};
  WriteDataHeader(FHeader, bytes);
  {
    TFileSectionLock section(*this);
    Seek(0, 0);
    Write(bytes.data(), kDataHeaderSize);
  }
  FTable.SetWrittenTo();
  // Cleared only after the write: if Write throws, the header stays dirty and a later call tries
  // again.
  FHeader.IsDirty = false;
  return true;
}

void TDataFile::UpdateHeaderStamp() { RaiseHeaderStamp(1); }

// Raises the stamp in memory only. The write that follows adds one more: from 10, three steps give
// 13, and WriteHeader stores 14.
void TDataFile::RaiseHeaderStamp(std::int32_t Steps) {
  FHeader.UpdateStamp += Steps;
  FHeader.IsDirty = true;
  FTable.SetWrittenTo();
}

// Puts the header back to that of an empty table. The field count, encryption settings and
// LastBlobSignature are not reset here.
void TDataFile::ClearHeader() {
  TBufferedFile::ClearHeader();
  FHeader.UpdateStamp = 0;
  FHeader.NextFreeRecord = 0;
  FHeader.NextEndingRecord = 1;
  FHeader.LastRecordID = 0;
  FHeader.LastAutoIncID = 0;
  FHeader.RecordCount = 0;
  FHeader.IsDirty = true;
}

// The old stamp must be saved first, since the read overwrites it. Any difference counts, not just
// a higher value, so a stamp set back to 0 is noticed too. Counts and sequence numbers are
// refreshed by the same read.
bool TDataFile::CheckForChanges() {
  const std::int32_t stamp = FHeader.UpdateStamp;
  ReadHeaderBytes();
  return stamp != FHeader.UpdateStamp;
}

void TDataFile::UpdateHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                             std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                             const TDigestBytes& NewDigest, std::string_view NewDescription,
                             std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                             std::int32_t NewLastAutoIncID) {
  FHeader.LocaleID = NewLocaleID;
  FHeader.UserMajorVersion = NewUserMajorVersion;
  FHeader.UserMinorVersion = NewUserMinorVersion;
  FHeader.Encrypted = NewEncrypted;
  FHeader.Digest = NewDigest;
  // A longer description is cut to kMaxTableDescriptionLength without an error.
  FHeader.Description = std::string(NewDescription.substr(0, kMaxTableDescriptionLength));
  FHeader.IndexPageSize = NewIndexPageSize;
  FHeader.BlobBlockSize = NewBlobBlockSize;
  FHeader.LastAutoIncID = NewLastAutoIncID;
  MarkHeaderDirty();
}

void TDataFile::SetRecordCount(std::int32_t Value) {
  // Setting the same value leaves the header clean, which spares a write and a new stamp. The
  // other setters below do the same.
  if (Value == FHeader.RecordCount) return;
  FHeader.RecordCount = Value;
  MarkHeaderDirty();
}

void TDataFile::IncRecordCount() {
  ++FHeader.RecordCount;
  MarkHeaderDirty();
}

void TDataFile::DecRecordCount() {
  --FHeader.RecordCount;
  MarkHeaderDirty();
}

// --- sequence numbers ----------------------------------------------------------

void TDataFile::SetLastRecordID(std::int32_t Value) {
  if (Value == FHeader.LastRecordID) return;
  FHeader.LastRecordID = Value;
  MarkHeaderDirty();
}

// The number handed out is stored as the last one used, so the next call continues from it; it
// reaches the file only with the next header write.
std::int32_t TDataFile::GetNextRecordID() {
  FHeader.LastRecordID = IncSequenceNumber(FHeader.LastRecordID);
  MarkHeaderDirty();
  return FHeader.LastRecordID;
}

void TDataFile::SetLastAutoIncID(std::int32_t Value) {
  if (Value == FHeader.LastAutoIncID) return;
  FHeader.LastAutoIncID = Value;
  MarkHeaderDirty();
}

void TDataFile::SetLastBlobSignature(std::int32_t Value) {
  if (Value == FHeader.LastBlobSignature) return;
  FHeader.LastBlobSignature = Value;
  MarkHeaderDirty();
}

std::int32_t TDataFile::GetNextBlobSignature() {
  FHeader.LastBlobSignature = IncSequenceNumber(FHeader.LastBlobSignature);
  MarkHeaderDirty();
  return FHeader.LastBlobSignature;
}

// Zero means that no freed record is waiting. With NextFreeRecord 17 and NextEndingRecord 101 the
// answer is 17; with 0 and 101 it is 101. Nothing is claimed here: the caller moves the numbers on
// with SetNextFreeRecordNumber or IncEndingNumber.
std::int32_t TDataFile::GetNextFreeRecordNumber() const noexcept {
  return FHeader.NextFreeRecord != 0 ? FHeader.NextFreeRecord : FHeader.NextEndingRecord;
}

void TDataFile::SetNextFreeRecordNumber(std::int32_t Value) {
  if (Value == FHeader.NextFreeRecord) return;
  FHeader.NextFreeRecord = Value;
  MarkHeaderDirty();
}

// --- locks ---------------------------------------------------------------------

bool TDataFile::LockRecord(std::int32_t RecordToLock) {
  return LockRegion(GetDataEngine().RecordLockByte() - RecordToLock, 1, true);
}

bool TDataFile::UnlockRecord(std::int32_t RecordToUnlock) {
  return LockRegion(GetDataEngine().RecordLockByte() - RecordToUnlock, 1, false);
}

// With lock byte L, records 10 to 14 take five bytes from L - 14 up to L - 10. The count is
// widened to 64 bits before the subtraction.
bool TDataFile::LockRecords(std::int32_t First, std::int32_t Last) {
  return LockBytes(GetDataEngine().RecordLockByte() - Last, static_cast<std::int64_t>(Last) - First + 1);
}

bool TDataFile::UnlockRecords(std::int32_t First, std::int32_t Last) {
  // Record n's byte lies n bytes below the lock byte: the run ascends from
  // Last's byte.
  return UnlockBytes(GetDataEngine().RecordLockByte() - Last, static_cast<std::int64_t>(Last) - First + 1);
}

// Covers the bytes L - range to L - 1, which are those of records 1 to range, so the table lock
// overlaps every record lock in that span.
bool TDataFile::LockTable() {
  const TDataEngine& engine = GetDataEngine();
  return LockRegion(engine.RecordLockByte() - engine.RecordLockRange(), engine.RecordLockRange(),
                    true);
}

bool TDataFile::UnlockTable() {
  const TDataEngine& engine = GetDataEngine();
  return LockRegion(engine.RecordLockByte() - engine.RecordLockRange(), engine.RecordLockRange(),
                    false);
}

bool TDataFile::MergeRecordLocks(std::int64_t OwnRecords) {
  const TDataEngine& engine = GetDataEngine();
  return MergeBytes(engine.RecordLockByte() - engine.RecordLockRange(), engine.RecordLockRange(),
                    OwnRecords);
}

bool TDataFile::SplitRecordLocks(const std::vector<std::int32_t>& Keep) {
  const TDataEngine& engine = GetDataEngine();
  // Record n's byte lies n bytes below the lock byte: ascending records
  // give descending bytes.
  std::vector<std::int64_t> bytes;
  bytes.reserve(Keep.size());
  for (const std::int32_t record : Keep) bytes.push_back(engine.RecordLockByte() - record);
  // Sorting, rather than reversing, lets Keep arrive in any order.
  std::sort(bytes.begin(), bytes.end());
  return SplitLock(engine.RecordLockByte() - engine.RecordLockRange(), engine.RecordLockRange(),
                   bytes);
}

bool TDataFile::LockSemaphore(std::int32_t SemaphoreToLock) {
  return LockRegion(GetDataEngine().SemaphoreLockByte() - SemaphoreToLock, 1, true);
}

bool TDataFile::UnlockSemaphore(std::int32_t SemaphoreToUnlock) {
  return LockRegion(GetDataEngine().SemaphoreLockByte() - SemaphoreToUnlock, 1, false);
}

// --- remote tables -------------------------------------------------------------

void TDataFile::UnpackStaticTableInfo(std::span<const std::uint8_t> HeaderItem,
                                      std::span<const std::uint8_t> DefinitionItems) {
  if (HeaderItem.size() != static_cast<std::size_t>(kDataHeaderSize))
    RaiseTableError(ROVIDA_HEADERCORRUPT);
  // Decoded into a local header, so that data refused by the checks leaves the present header and
  // definitions untouched.
  TDataHeader header = ReadDataHeader(HeaderItem.first<kDataHeaderSize>());
  if (header.FieldCount > kMaxFieldCount ||
      DefinitionItems.size() != static_cast<std::size_t>(header.FieldCount) * kFieldDefinitionSize)
    RaiseTableError(ROVIDA_HEADERCORRUPT);
  FHeader = std::move(header);
  ClearFieldDefinitions();
  for (std::int32_t i = 0; i < FHeader.FieldCount; ++i)
    FFieldDefinitions.push_back(std::make_unique<TFieldDefinition>(ReadFieldDefinition(
        DefinitionItems.subspan(static_cast<std::size_t>(i) * kFieldDefinitionSize)
            .first<kFieldDefinitionSize>())));
  FFieldsAreDirty = false;
}

void TDataFile::UnpackVariableTableInfo(std::int32_t RecordsInFile, std::int32_t LastAutoIncID,
                                        double LastUpdated, std::int32_t RecordCount) {
  // The header holds the number after the last record: 100 records in the file give 101. The
  // header is not marked dirty, as these values were received and not changed here.
  FHeader.NextEndingRecord = RecordsInFile + 1;
  FHeader.LastAutoIncID = LastAutoIncID;
  FHeader.LastUpdated = LastUpdated - kLastUpdatedBias;
  FHeader.RecordCount = RecordCount;
}

// --- the buffered file's operations --------------------------------------------

std::unique_ptr<TBuffer> TDataFile::CreateBuffer() { return std::make_unique<TRecord>(*this); }

// Decrypts one whole block in place; blocks of an unencrypted table are left as read.
void TDataFile::DecodeBlock(std::uint8_t* Block) {
  if (Encrypted() && IOBlockSize() > 0) FTable.Decrypt(Block, IOBlockSize());
}

void TDataFile::CheckFileLimits() {
  const TDataEngine& engine = GetDataEngine();
  // Run for every new record: the file's own sizes are read without the
  // virtual calls FileSize makes.
  const std::int32_t used = TDataFile::IOBlocksUsed();
  // Widened before multiplying, so the product of blocks and block size cannot overflow 32 bits.
  const std::int64_t size = static_cast<std::int64_t>(TDataFile::HeaderSize()) +
                            static_cast<std::int64_t>(used) * TDataFile::IOBlockSize();
  // The record limit refuses as soon as it is reached: with a maximum of 1000, 999 blocks in use
  // pass and 1000 raise the error.
  if (used >= engine.MaximumNumRecords() || size > engine.MaximumFileSize())
    RaiseTableError(ROVIDA_TABLEFULL);
}

void TDataFile::IncEndingNumber() {
  ++FHeader.NextEndingRecord;
  MarkHeaderDirty();
}

// Each buffer is charged for its TRecord object as well as its block bytes, which matters when
// records are short.
std::int32_t TDataFile::GetMaxBufferCount() {
  const TDataEngine& engine = GetDataEngine();
  return ComputeMaxBufferCount(engine.MaxDataBufferSize(), engine.MaxDataBufferCount(),
                               BufferSize(), static_cast<std::int32_t>(sizeof(TRecord)));
}

// Half the cache at most, but at least one buffer: a maximum of 1 would otherwise halve to 0.
std::int32_t TDataFile::GetReadAheadBufferCount() { return std::max(1, GetMaxBufferCount() / 2); }

std::int32_t TDataFile::HeaderSize() const {
  return kDataHeaderSize + kDefinitionBytes * static_cast<std::int32_t>(FHeader.FieldCount);
}

std::int32_t TDataFile::GetReadAheadCount(TDataCursor* DataCursor, int Direction) {
  // A walk reaches the records of a run only once all of them entered the
  // cache; those of a run of megabytes (a walk's runs double with every
  // miss) have left the processor's caches by then, and so have the
  // buffers they took over. A run of 128 KB at most stays there.
  constexpr std::int32_t kMostAheadBytes = 128 << 10;
  // Records of 200 bytes allow 131072 / 200 = 655 ahead; one longer than 128 KB still allows 1.
  // The inner max prevents a division by zero when RecordLength is 0.
  return std::min(FTable.ReadAheadRecords(DataCursor, Direction),
                  std::max(1, kMostAheadBytes / std::max<std::int32_t>(1, FHeader.RecordLength)));
}

const TRecordsBitmap* TDataFile::GetReadAheadSelection(TDataCursor* DataCursor) {
  return FTable.ReadAheadSelection(DataCursor);
}

std::int32_t TDataFile::GetUpcomingBlocks(TDataCursor* DataCursor, int Direction, std::int32_t* Numbers,
                                          std::int32_t Max) {
  return FTable.UpcomingRecords(DataCursor, Direction, Numbers, Max);
}

}  // namespace rovida
