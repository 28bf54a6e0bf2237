// TPage: one cached page of an index file. The packed, optionally
// compressed body is held as fixed-size entries (key, number, lower-key
// count, duplicate count, trailing count) so that in-page searches and
// moves work on equal steps; the compression costs are paid once per read
// and write. Positions of entries (KeyCounter) are 1-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/buffer.h"
#include "engine/core/storage/index_page_format.h"

namespace rovida {

class TIndexFile;

// Initialize positions that describe no index: the page keeps no keys.
inline constexpr std::int32_t kNoIndexDefinitionPos = 0x80;
inline constexpr std::int32_t kPhysicalOrderPos = 0xFF;

// Every cursor opened holds a page of its own: a statement prepared for
// each look-up opens two and frees them each time.
class TPage : public TBuffer, public TThreadSpareAllocated<TPage, 4> {
 public:
  explicit TPage(TIndexFile& Owner);

  void Copy(const TBuffer& BufferToCopy) override;
  // This page was copied from Source (Copy) and neither has changed since:
  // it holds what a copy taken now would.
  bool IsUnchangedCopyOf(const TPage& Source) const noexcept {
    // No buffer freed since the copy first: only then is Source, which
    // may be a pointer the copy kept, known to be alive to read.
    return FCopySource == &Source && FFreedAtCopy == BuffersFreed() && FCopySourceChanges == Source.Changes() &&
           FChangesAfterCopy == Changes();
  }
  // The page the last Copy came from (nullptr before any): only to be
  // compared, or read once IsUnchangedCopyOf holds for it.
  const TPage* CopySource() const noexcept { return FCopySource; }
  void Initialize(std::int32_t DefinitionPos) override;
  // Read unpacks every byte of the entries it keeps: nothing is cleared.
  void InitializeForRead(std::int32_t DefinitionPos) override;
  // PageSize bytes in the stored form; a damaged page raises 8965.
  void Read(const void* ReadBuffer) override;
  void Write(void* WriteBuffer) override;
  std::int32_t WrittenSize() const override;
  std::int32_t WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom) override;
  // Data pages: the body is BufferSize raw bytes.
  void AllocateBuffer();

  std::uint8_t PageType() const noexcept { return FHeader.PageType; }
  void SetPageType(std::uint8_t Value);
  std::uint16_t NumberOfKeys() const noexcept { return FHeader.NumberOfKeys; }
  // Also sizes the entries of a key page.
  void SetNumberOfKeys(std::uint16_t Value);
  std::int32_t LeftNumber() const noexcept { return FHeader.LeftNumber; }
  void SetLeftNumber(std::int32_t Value);
  std::int32_t RightNumber() const noexcept { return FHeader.RightNumber; }
  void SetRightNumber(std::int32_t Value);
  std::int32_t CompressedSize() const noexcept { return FCompressedSize; }
  std::int32_t MaximumKeys() const;
  std::int32_t TotalLowerKeyCount() const;

  std::uint16_t KeySize() const noexcept { return FKeySize; }
  bool KeyUnique() const noexcept { return FKeyUnique; }
  std::uint8_t KeyCompressionType() const noexcept { return FKeyCompressionType; }
  bool NoKeyStatistics() const noexcept { return FNoKeyStatistics; }

  // Positions outside 1 .. NumberOfKeys raise 8965. Every search step
  // asks: the look-up is made where it is called.
  std::uint8_t* GetKey(std::int32_t KeyCounter) {
    CheckKeyCounter(KeyCounter);
    return Entry(KeyCounter);
  }
  // A new entry after KeyCounter (0 = before the first) holding the
  // KeySize bytes of NewBuffer; KeyCounter moves to it.
  void InsertKey(const void* NewBuffer, std::int32_t& KeyCounter);
  // A leaf's new last entry, Key and record Number, with its counts and
  // the page's compressed size as an insert there leaves them; false, with
  // nothing changed, when the page would then be too full (an insert would
  // split it). The caller knows the key lies above the leaf's keys.
  bool AppendLeafKey(const void* Key, std::int32_t Number);
  void UpdateKey(const void* NewBuffer, std::int32_t KeyCounter);
  // Count whole in-memory entries (key, number, counts) after the last
  // one, as many InsertKey calls at the end would leave them, each entry
  // then written whole; copied at once instead of one by one.
  void AppendEntries(const void* Entries, std::int32_t Count);
  // KeyCounter stays, or becomes the new last entry.
  void DeleteKey(std::int32_t& KeyCounter);
  // Whether removing entry KeyCounter moves the entries before it (fewer
  // than those after it) rather than those after it; never past the
  // furthest start its entries can be given.
  bool RemovalMovesFront(std::int32_t KeyCounter) const noexcept {
    return KeyCounter - 1 < FHeader.NumberOfKeys - KeyCounter &&
           FFront + EntryStride(FKeySize) <= std::numeric_limits<std::uint16_t>::max();
  }
  // Gives back the memory past the page's entries. A page fills to its
  // whole room; once split, the left half of keys written in order is
  // seldom added to again, and a million of them would keep half their
  // memory unused.
  void ReleaseSpareRoom();
  // Memory for Count entries at least, the entries kept: the half of a
  // split page that keys written in order go on filling takes the room the
  // whole page had grown to, instead of growing by halves again.
  void ReserveEntries(std::int32_t Count);

  // Always in line: left to itself the compiler splits off all but the
  // first test into a call, which every look-up and step pays.
  [[gnu::always_inline]] std::int32_t GetRecordNumber(std::int32_t KeyCounter) const {
    if (FHeader.NumberOfKeys == 0) return 0;
    CheckKeyCounter(KeyCounter);
    return GetLittleEndian<std::int32_t>(Entry(KeyCounter) + EntryNumberAt(FKeySize));
  }
  void SetRecordNumber(std::int32_t KeyCounter, std::int32_t Value);
  std::int32_t GetLowerKeyCount(std::int32_t KeyCounter) const;
  void SetLowerKeyCount(std::int32_t KeyCounter, std::int32_t Value);
  // In line: every write's way down changes one count a level.
  void IncLowerKeyCount(std::int32_t KeyCounter) { AddLowerKeyCount(KeyCounter, 1); }
  void DecLowerKeyCount(std::int32_t KeyCounter) { AddLowerKeyCount(KeyCounter, -1); }
  // Leaf keys before the entry within this page's subtree. Given the
  // subtree's whole count (Total, negative when not known), the shorter
  // side of the entry is summed: a descent towards the end of an index
  // reads a few counts instead of a whole page of them.
  std::int32_t GetPageKeyCount(std::int32_t KeyCounter, std::int32_t Total = -1) const;

  // True when the page must be split before it can be written.
  bool PageDataOverflowed() const;
  // Keeps CompressedSize current after entry KeyCounter was inserted or
  // changed (Inserted) or before it is removed (not Inserted).
  void UpdateKeyCompression(std::int32_t KeyCounter, bool Inserted);
  // CompressedSize from the stored counts, after a split or a merge.
  void CalculateCompressedSize();

  // The body from and to its packed form (BufferSize bytes). Packing
  // returns the bytes it wrote, from Dest on; it leaves the rest as it was.
  std::int32_t PackKeys(std::uint8_t* Dest);
  void UnpackKeys(const std::uint8_t* Src);

 private:
  // An empty page of the index at DefinitionPos (its key's size and form).
  void TakeDefinition(std::int32_t DefinitionPos);
  TPageKeyFormat Format() const;
  bool IsLeaf() const noexcept { return FHeader.PageType >= kPageTypeLeaf; }
  bool IsKeyPage() const noexcept { return FHeader.PageType != kPageTypeData; }
  std::uint8_t* Entry(std::int32_t KeyCounter) {
    return Buffer() + static_cast<std::size_t>(KeyCounter - 1) * EntryStride(FKeySize);
  }
  const std::uint8_t* Entry(std::int32_t KeyCounter) const {
    return Buffer() + static_cast<std::size_t>(KeyCounter - 1) * EntryStride(FKeySize);
  }
  void CheckKeyCounter(std::int32_t KeyCounter) const {
    if (KeyCounter < 1 || KeyCounter > FHeader.NumberOfKeys) RaiseKeyCounterCorrupt();
  }
  void RaiseKeyCounterCorrupt() const;  // raises 8965
  void AddLowerKeyCount(std::int32_t KeyCounter, std::int32_t Delta) {
    if (IsLeaf() || FNoKeyStatistics || FHeader.NumberOfKeys == 0) return;
    // Read and written in place.
    CheckKeyCounter(KeyCounter);
    std::uint8_t* count = Entry(KeyCounter) + EntryLowerKeyCountAt(FKeySize);
    PutLittleEndian<std::int32_t>(count, GetLittleEndian<std::int32_t>(count) + Delta);
    SetIsDirty(true);
  }
  // Bytes of Count entries in memory; raises 8965 beyond 2 GB.
  std::int32_t EntriesSize(std::int32_t Count) const;
  std::int32_t StoredEntrySize(const TPageKeyFormat& PageFormat, std::int32_t KeyCounter) const;
  // Works out and stores the counts of a compressed leaf's entry against
  // another (0: none); answers the entry's packed size. In line: every key
  // written to a leaf comes here.
  [[gnu::always_inline]] std::int32_t SetEntryCounts(const TPageKeyFormat& PageFormat, std::int32_t KeyCounter,
                              std::int32_t PreviousCounter);
  // Memory for Bytes of entries (above what it has), the entries kept.
  void GrowRoom(std::int32_t Bytes);
  // Empties the page and raises 8965.
  [[noreturn]] void RaiseCorrupt();

  TIndexFile& FIndexFile;
  TPageHeader FHeader;
  std::int32_t FCompressedSize = 0;
  std::uint16_t FKeySize = 0;
  bool FKeyUnique = false;
  std::uint8_t FKeyCompressionType = 0;
  bool FNoKeyStatistics = false;
  // Where the last Copy came from, and how far each side had changed.
  const TPage* FCopySource = nullptr;
  std::uint32_t FCopySourceChanges = 0;
  std::uint32_t FChangesAfterCopy = 0;
  std::uint64_t FFreedAtCopy = 0;
};

}  // namespace rovida
