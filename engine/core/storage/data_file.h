// TDataFile: a table's data file (".dat"): the 512-byte header, one 768-byte
// definition per field, then fixed-length records numbered from 1. Records
// are cached as TRecord buffers. For a table on a remote server the object
// holds the header and definitions the server sent and no file is open.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/storage/definition_stamp.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/table_file_owner.h"

namespace rovida {

// Field positions of the two hidden definitions.
inline constexpr std::int32_t kRecordIDFieldPos = -1;
inline constexpr std::int32_t kRecordHashFieldPos = -2;
// Longest record.
inline constexpr std::int32_t kMaxRecordLength = 65534;
inline constexpr std::int32_t kDefinitionBytes = static_cast<std::int32_t>(kFieldDefinitionSize);

class TDataFile : public TBufferedFile {
 public:
  explicit TDataFile(TTableFileOwner& Owner);
  ~TDataFile() override;

  TTableFileOwner& Table() const noexcept { return FTable; }

  // --- header values -----------------------------------------------------

  const std::string& Description() const noexcept { return FHeader.Description; }
  // The stored value plus 693594: a TDateTime.
  double LastUpdated() const noexcept { return FHeader.LastUpdated + kLastUpdatedBias; }
  bool Encrypted() const noexcept { return FHeader.Encrypted; }
  std::int32_t RecordCount() const noexcept { return FHeader.RecordCount; }
  void SetRecordCount(std::int32_t Value);
  std::int32_t FieldCount() const noexcept { return FHeader.FieldCount; }
  std::int32_t BlobFieldCount() const noexcept { return FHeader.BlobFieldCount; }
  std::int32_t BlobBlockSize() const noexcept { return FHeader.BlobBlockSize; }
  std::int32_t IndexPageSize() const noexcept { return FHeader.IndexPageSize; }
  std::int32_t LocaleID() const noexcept { return FHeader.LocaleID; }
  std::uint16_t UserMajorVersion() const noexcept { return FHeader.UserMajorVersion; }
  std::uint16_t UserMinorVersion() const noexcept { return FHeader.UserMinorVersion; }
  std::uint8_t VersionNum() const noexcept { return FHeader.VersionNum; }
  std::int32_t RecordLength() const noexcept { return FHeader.RecordLength; }
  bool HeaderIsDirty() const noexcept { return FHeader.IsDirty; }
  bool FieldsAreDirty() const noexcept { return FFieldsAreDirty; }

  // A copy of the header.
  TDataHeader GetHeader() const { return FHeader; }

  // --- the file ----------------------------------------------------------

  std::string ProperFileName() const override;
  void OpenFile() override;
  void CloseFile() override;
  void CreateFile() override;

  void ReadHeader() override;
  bool WriteHeader(bool ForceHeader) override;
  void UpdateHeaderStamp() override;
  // As many raises of the stamp as Steps, at once.
  void RaiseHeaderStamp(std::int32_t Steps);
  void ClearHeader() override;
  void CheckHeader() override;
  bool RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) override;
  // The index page size, checked against the index file format's limits;
  // one outside them becomes Implied (a size the index file's length
  // points to, or any valid size: the index check then finds the pages
  // wrong), in the header only for a repair.
  bool RepairIndexPageSize(TDataCursor* DataCursor, bool VerifyOnly, std::int32_t Implied);
  // The locale, which must be one the system has; an unknown one becomes
  // the engine's default ordering (0), in the header only for a repair.
  bool RepairLocale(TDataCursor* DataCursor, bool VerifyOnly);
  bool CheckForChanges() override;

  void UpdateHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                    std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                    const TDigestBytes& NewDigest, std::string_view NewDescription,
                    std::int32_t NewIndexPageSize, std::int32_t NewBlobBlockSize,
                    std::int32_t NewLastAutoIncID);
  void IncRecordCount();
  void DecRecordCount();

  // --- sequence numbers (setters mark the header dirty on a change) -------

  std::int32_t GetLastRecordID() const noexcept { return FHeader.LastRecordID; }
  void SetLastRecordID(std::int32_t Value);
  std::int32_t GetNextRecordID();
  std::int32_t GetLastAutoIncID() const noexcept { return FHeader.LastAutoIncID; }
  void SetLastAutoIncID(std::int32_t Value);
  std::int32_t GetLastBlobSignature() const noexcept { return FHeader.LastBlobSignature; }
  void SetLastBlobSignature(std::int32_t Value);
  std::int32_t GetNextBlobSignature();

  // --- free-record chain ---------------------------------------------------

  // The head of the free chain, or the number the next appended record gets.
  std::int32_t GetNextFreeRecordNumber() const noexcept;
  void SetNextFreeRecordNumber(std::int32_t Value);

  // --- field definitions ---------------------------------------------------

  // Takes copies of the definitions (their Offset and DataSize already set)
  // and derives the record length and BLOB field count.
  void SetFieldDefinitions(std::span<const TFieldDefinition> Definitions);
  void ReadFieldDefinitions();
  bool WriteFieldDefinitions();
  // 1 .. FieldCount, or the hidden -1 and -2; nullptr outside.
  TFieldDefinition* GetFieldDefinitionByPos(std::int32_t FieldIndex) const;
  TFieldDefinition* GetFieldDefinitionByNumber(std::int16_t FieldNum) const;
  TFieldDefinition* GetFieldDefinitionByName(std::string_view NameOfField) const;
  // -1, -2, the 1-based position, or 0 when no field has the name.
  std::int32_t GetFieldNumber(std::string_view NameOfField) const;
  // Copies the number, name, subtype, description, required flag and value
  // texts only: type, length and offset never change this way.
  void UpdateFieldDefinitionByPos(std::int32_t FieldIndex, const TFieldDefinition& Buffer);
  // Changes whenever a field definition may have (see definition_stamp.h).
  std::uint64_t FieldsStamp() const noexcept { return FFieldsStamp; }

  // --- lock bytes beyond the end of the file -------------------------------

  bool LockRecord(std::int32_t RecordToLock);
  bool UnlockRecord(std::int32_t RecordToUnlock);
  // Locks records First..Last, none of them held, in one step: all or none.
  bool LockRecords(std::int32_t First, std::int32_t Last);
  // Releases the locks of records First..Last, all held, in one step.
  bool UnlockRecords(std::int32_t First, std::int32_t Last);
  bool LockTable();
  bool UnlockTable();
  // The table lock in place of the OwnRecords record locks held, in one
  // step (a transaction that locks many records); false, nothing changed,
  // when another holds a record or the table.
  bool MergeRecordLocks(std::int64_t OwnRecords);
  // Back from MergeRecordLocks: the records of Keep stay locked, every
  // other record is released.
  bool SplitRecordLocks(const std::vector<std::int32_t>& Keep);
  bool LockSemaphore(std::int32_t SemaphoreToLock);
  bool UnlockSemaphore(std::int32_t SemaphoreToUnlock);

  // --- remote tables -------------------------------------------------------

  // The 512-byte header and the FieldCount definitions of 768 bytes each
  // that a server sends when the table is opened.
  void UnpackStaticTableInfo(std::span<const std::uint8_t> HeaderItem,
                             std::span<const std::uint8_t> DefinitionItems);
  // The values a server sends with every reply that may change them.
  void UnpackVariableTableInfo(std::int32_t RecordsInFile, std::int32_t LastAutoIncID,
                               double LastUpdated, std::int32_t RecordCount);

  // --- the buffered file's operations --------------------------------------

  std::unique_ptr<TBuffer> CreateBuffer() override;
  [[noreturn]] void RaiseBuffersCorrupt() override;
  void CheckFileLimits() override;
  void IncEndingNumber() override;
  std::int32_t GetMaxBufferCount() override;
  std::int32_t GetReadAheadBufferCount() override;
  void DecodeBlock(std::uint8_t* Block) override;
  std::int32_t IOBlockSize() const final { return FHeader.RecordLength; }
  std::int32_t BufferSize() const final { return FHeader.RecordLength; }
  std::int32_t HeaderSize() const override;
  std::int32_t IOBlocksUsed() const final { return FHeader.NextEndingRecord - 1; }
  // A cached record as GetBuffer's hit gives it, or nullptr (see
  // GetCachedBuffer).
  TBuffer* GetCachedRecord(std::int32_t RecordNum) noexcept {
    return GetCachedBuffer(RecordNum, FHeader.NextEndingRecord - 1);
  }
  std::int32_t LastUpdateStamp() const final { return FHeader.UpdateStamp; }
  std::int32_t BufferExpand() const override { return 64; }
  std::int32_t GetReadAheadCount(TDataCursor* DataCursor, int Direction) override;
  const TRecordsBitmap* GetReadAheadSelection(TDataCursor* DataCursor) override;
  std::int32_t GetUpcomingBlocks(TDataCursor* DataCursor, int Direction, std::int32_t* Numbers,
                                 std::int32_t Max) override;

 private:
  [[noreturn]] void RaiseTableError(std::uint16_t Code) const;
  void ReadHeaderBytes();
  void ClearFieldDefinitions() noexcept;
  void MarkHeaderDirty() noexcept { FHeader.IsDirty = true; }

  TTableFileOwner& FTable;
  TDataHeader FHeader;
  bool FFieldsAreDirty = false;
  std::vector<std::unique_ptr<TFieldDefinition>> FFieldDefinitions;  // positions 1 .. FieldCount
  std::unique_ptr<TFieldDefinition> FRecordIDField;
  std::unique_ptr<TFieldDefinition> FRecordHashField;
  std::uint64_t FFieldsStamp = NextDefinitionStamp();
};

}  // namespace rovida
