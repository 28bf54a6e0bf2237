// TIndexFile: the index file of a table (".idx"). A 512-byte header and 32
// index definition slots of 768 bytes are held in memory (a slot made when
// first used); the B-tree pages of every index of the table follow them and
// are cached as TPage objects, one cache for all indexes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/index_definition_slots.h"
#include "engine/core/storage/index_file_owner.h"
#include "engine/core/storage/index_header.h"

namespace rovida {

class TIndexFile : public TBufferedFile {
 public:
  TIndexFile(TBufferedFileOwner& Owner, TIndexFileOwner& IndexOwner);
  ~TIndexFile() override;
  // An index file's memory (over 1 KB) is kept by the thread that frees it
  // for its next one: a statement prepared for each look-up makes and drops
  // a result table each time.
  static void* operator new(std::size_t Size);
  static void operator delete(void* Memory, std::size_t Size) noexcept;

  TIndexFileOwner& IndexOwner() const noexcept { return FIndexOwner; }

  std::string ProperFileName() const override;
  void OpenFile() override;
  void CloseFile() override;
  void CreateFile() override;

  std::unique_ptr<TBuffer> CreateBuffer() override;
  [[noreturn]] void RaiseBuffersCorrupt() override;
  void CheckFileLimits() override;
  void IncEndingNumber() override;
  std::int32_t GetMaxBufferCount() override;
  std::int32_t GetReadAheadBufferCount() override;
  std::int32_t IOBlockSize() const override;
  std::int32_t BufferSize() const override;
  bool TracksWriteBufferZeros() const override { return true; }
  std::int32_t HeaderSize() const override;
  std::int32_t IOBlocksUsed() const override;
  // IOBlocksUsed without the virtual call: a descent looks up a page per
  // level, and a hit is otherwise a few calls deep.
  std::int32_t PagesUsed() const noexcept { return FHeader.NextEndingPage - 1; }
  // GetBuffer's hit alone for a page of the file (GetCachedBuffer).
  TBuffer* GetCachedPage(std::int32_t PageNum) noexcept { return GetCachedBuffer(PageNum, PagesUsed()); }
  std::int32_t LastUpdateStamp() const override;
  std::int32_t BufferExpand() const override;

  void ReadHeader() override;
  bool WriteHeader(bool ForceHeader) override;
  void UpdateHeaderStamp() override;
  // As many raises of the stamp as Steps, at once.
  void RaiseHeaderStamp(std::int32_t Steps);
  void ClearHeader() override;
  void CheckHeader() override;
  bool RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) override;
  bool CheckForChanges() override;

  void GetHeader(TIndexHeader& Header) const { Header = FHeader; }
  bool HeaderIsDirty() const noexcept { return FHeader.IsDirty; }
  bool IndexesAreDirty() const noexcept { return FIndexesAreDirty; }
  std::uint8_t IndexCount() const noexcept { return FHeader.IndexCount; }
  void SetIndexCount(std::uint8_t Value);
  bool AutoPrimaryIndex() const { return IsAutoPrimaryIndex(FIndexDefinitions[0]); }

  void ReadIndexDefinitions();
  bool WriteIndexDefinitions(bool Force);
  // A remote table's header and definitions from the session's reply, one
  // item each: the header, slots 0 .. IndexCount, then slot 31.
  using TUnpackItem = std::function<void(void* Buffer, std::int32_t Size)>;
  void UnpackStaticTableInfo(const TUnpackItem& Unpack);

  // IndexPos outside 0 .. 31 raises 8965.
  std::int32_t GetRootPageNumber(std::int32_t IndexPos) const;
  void SetRootPageNumber(std::int32_t IndexPos, std::int32_t Value);
  std::int32_t GetDataRootPageNumber(std::int32_t IndexPos) const;
  void SetDataRootPageNumber(std::int32_t IndexPos, std::int32_t Value);
  // The page the next allocation takes: the head of the free chain, else
  // the next page at the end.
  std::int32_t GetNextFreePageNumber() const;
  void SetNextFreePageNumber(std::int32_t Value);

  // For reading: the slots are written through the calls below only.
  pIndexDefinition GetIndexDefinition(std::int32_t IndexPos);
  // Changes whenever a definition may have (see definition_stamp.h).
  std::uint64_t DefinitionsStamp() const noexcept { return FIndexDefinitions.Stamp(); }
  void SetIndexDefinition(std::int32_t IndexPos, const TIndexDefinition& Buffer);
  void UpdateIndexDefinition(std::int32_t IndexPos, const TIndexDefinition& Buffer);
  void AddPrimaryIndex(const TIndexDefinition& NewIndexDefinition);
  void AddSecondaryIndex(const TIndexDefinition& NewIndexDefinition);
  void DeleteIndex(std::int32_t IndexPos, bool AdjustIndexDefinitions);
  bool IndexExists(const std::string& NewName) const;
  bool PageNumberValid(std::int32_t Page) const;
  void ClearIndexDefinitions();

 private:
  [[noreturn]] void RaiseIndexError(std::uint16_t Code, const std::string& IndexName = {},
                                    const std::string& FieldName = {}) const;
  void CheckSlot(std::int32_t IndexPos) const;
  // Bytes of a key field in a key (flag byte included), or 0 when the
  // field cannot be a key field of slots 0 .. 30.
  std::int32_t KeyFieldLength(std::uint16_t FieldNumber) const;
  bool IsTextKeyField(std::uint16_t FieldNumber) const;
  // A BLOB field among the key fields: its name, else false.
  bool FindBlobKeyField(const TIndexDefinition& Definition, std::string& FieldName) const;
  void SetAutoPrimaryIndex();

  TIndexFileOwner& FIndexOwner;
  TIndexHeader FHeader;
  bool FIndexesAreDirty = false;
  TIndexDefinitionSlots FIndexDefinitions;
};

}  // namespace rovida
