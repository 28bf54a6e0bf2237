#include "engine/core/storage/index_page.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <vector>

#include "engine/core/storage/index_file.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

// No memory until the page holds something: a new page's first key sizes
// it for a whole page's entries, and a page read sizes it for its own.
TPage::TPage(TIndexFile& Owner) : TBuffer(Owner, 0), FIndexFile(Owner) {}

TPageKeyFormat TPage::Format() const {
  return TPageKeyFormat{FKeySize, FKeyUnique, FKeyCompressionType, FNoKeyStatistics,
                        FHeader.PageType};
}

void TPage::RaiseKeyCounterCorrupt() const { FIndexFile.RaiseBuffersCorrupt(); }

std::int32_t TPage::EntriesSize(std::int32_t Count) const {
  const std::int64_t bytes = static_cast<std::int64_t>(Count) * EntryStride(FKeySize);
  if (bytes > std::numeric_limits<std::int32_t>::max()) FIndexFile.RaiseBuffersCorrupt();
  return static_cast<std::int32_t>(bytes);
}

void TPage::RaiseCorrupt() {
  FHeader = TPageHeader{};
  FCompressedSize = 0;
  DropFront();
  SetSize(0);
  FIndexFile.TIndexFile::RaiseBuffersCorrupt();
}

// --- TBuffer operations ---------------------------------------------------------

void TPage::Copy(const TBuffer& BufferToCopy) {
  // A cursor copies the page it stands on at every positioning: the exact
  // type is told by one comparison before the search of the hierarchy.
  const auto* other = typeid(BufferToCopy) == typeid(TPage) ? static_cast<const TPage*>(&BufferToCopy)
                                                            : dynamic_cast<const TPage*>(&BufferToCopy);
  // The copy below writes every byte of the new size.
  if (other) SetSizeToOverwrite(other->Size());
  TBuffer::Copy(BufferToCopy);
  if (!other) return;
  FHeader = other->FHeader;
  FCompressedSize = other->FCompressedSize;
  FKeySize = other->FKeySize;
  FKeyUnique = other->FKeyUnique;
  FKeyCompressionType = other->FKeyCompressionType;
  FNoKeyStatistics = other->FNoKeyStatistics;
  FCopySource = other;
  FCopySourceChanges = other->Changes();
  FChangesAfterCopy = Changes();
  FFreedAtCopy = BuffersFreed();
}

void TPage::Initialize(std::int32_t DefinitionPos) {
  DropFront();
  TBuffer::Initialize(DefinitionPos);
  TakeDefinition(DefinitionPos);
}

void TPage::InitializeForRead(std::int32_t DefinitionPos) {
  DropFront();
  SetIsDirty(false);
  NoteChange();
  TakeDefinition(DefinitionPos);
}

void TPage::TakeDefinition(std::int32_t DefinitionPos) {
  FHeader = TPageHeader{};
  FCompressedSize = 0;
  FKeySize = 0;
  FKeyUnique = false;
  FKeyCompressionType = icNone;
  FNoKeyStatistics = false;
  if (DefinitionPos >= 0 && DefinitionPos < kIndexDefinitionSlots) {
    const TIndexDefinition& d = *FIndexFile.GetIndexDefinition(DefinitionPos);
    FKeySize = d.KeySize;
    FKeyUnique = d.KeyUnique;
    FKeyCompressionType = d.KeyCompressionType;
    FNoKeyStatistics = d.NoKeyStatistics;
  }
  SetSize(0);
}

void TPage::Read(const void* ReadBuffer) {
  const std::int32_t page_size = FIndexFile.IOBlockSize();
  const auto* bytes = static_cast<const std::uint8_t*>(ReadBuffer);
  std::vector<std::uint8_t> plain;
  if (FIndexFile.IndexOwner().Encrypted()) {
    plain.assign(bytes, bytes + page_size);
    FIndexFile.IndexOwner().Decrypt(plain.data(), page_size);
    bytes = plain.data();
  }
  FHeader = ReadPageHeader(TPageHeaderBytes(bytes, kPageHeaderSize));
  FCompressedSize = 0;
  // The whole body is read anew.
  DropFront();
  if (FHeader.PageType > kPageTypeData) RaiseCorrupt();
  UnpackKeys(bytes + kPageHeaderSize);
  SetIsDirty(false);
  NoteChange();
}

void TPage::Write(void* WriteBuffer) {
  const std::int32_t page_size = FIndexFile.IOBlockSize();
  WriteBlock(WriteBuffer, page_size, page_size);
}

std::int32_t TPage::WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom) {
  const std::int32_t page_size = FIndexFile.IOBlockSize();
  auto* bytes = static_cast<std::uint8_t*>(Block);
  const bool encrypted = FIndexFile.IndexOwner().Encrypted();
  // Only what packing leaves is cleared, and of that only what is not
  // zeros already: a commit writes every page a change touched, into the
  // block its last write of the same place left, most of each page filled
  // by its keys. The cipher turns the whole page, zeros and all.
  const std::int32_t used = kPageHeaderSize + PackKeys(bytes + kPageHeaderSize);
  const std::int32_t clear_to = encrypted ? std::max(page_size, ZeroFrom) : ZeroFrom;
  if (used < clear_to) std::memset(bytes + used, 0, static_cast<std::size_t>(clear_to - used));
  TPageHeader stored = FHeader;
  stored.CompressedSize = static_cast<std::uint16_t>(FCompressedSize);
  WritePageHeader(stored, TPageHeaderBuffer(bytes, kPageHeaderSize));
  if (encrypted) FIndexFile.IndexOwner().Encrypt(bytes, page_size);
  SetIsDirty(false);
  // Packing worked the compressed size out again.
  NoteChange();
  return std::min(encrypted ? page_size : used, BlockSize);
}

std::int32_t TPage::WrittenSize() const { return FIndexFile.IOBlockSize(); }

void TPage::AllocateBuffer() {
  const std::int32_t body = FIndexFile.BufferSize();
  const std::int32_t old_size = FSize;
  SetSize(body);
  // What lay beyond the old size is left from another page.
  if (old_size < body)
    std::memset(FBuffer.get() + std::max(old_size, 0), 0, static_cast<std::size_t>(body - std::max(old_size, 0)));
}

// --- packing ------------------------------------------------------------------------

std::int32_t TPage::PackKeys(std::uint8_t* Dest) {
  const std::int32_t body = FIndexFile.BufferSize();
  if (!IsKeyPage()) {
    const std::int32_t count = std::min(FSize, body);
    if (count <= 0) return 0;
    std::memcpy(Dest, FBuffer.get(), static_cast<std::size_t>(count));
    return count;
  }
  const std::int32_t packed = PackPageKeys(Format(), FBuffer.get(), FHeader.NumberOfKeys,
                                           std::span<std::uint8_t>(Dest, static_cast<std::size_t>(body)));
  // Never cut keys off: a page that does not fit is not written.
  if (packed < 0) FIndexFile.RaiseBuffersCorrupt();
  FCompressedSize = IsCompressedLeaf(Format()) ? packed : 0;
  return packed;
}

void TPage::UnpackKeys(const std::uint8_t* Src) {
  const std::int32_t body = FIndexFile.BufferSize();
  if (!IsKeyPage()) {
    SetSize(body);
    std::memcpy(FBuffer.get(), Src, static_cast<std::size_t>(body));
    FCompressedSize = 0;
    return;
  }
  const TPageKeyFormat format = Format();
  const std::int32_t count = FHeader.NumberOfKeys;
  // The count must be possible before any memory is sized for it.
  if (IsCompressedLeaf(format) && !IsKnownCompression(format.KeyCompressionType)) RaiseCorrupt();
  if (static_cast<std::int64_t>(count) * MinimumPackedEntrySize(format) > body) RaiseCorrupt();
  SetSize(EntriesSize(count));
  std::int32_t consumed = 0;
  if (!UnpackPageKeys(format, std::span<const std::uint8_t>(Src, static_cast<std::size_t>(body)), count,
                      FBuffer.get(), consumed))
    RaiseCorrupt();
  FCompressedSize = IsCompressedLeaf(format) ? consumed : 0;
}

// --- header properties ----------------------------------------------------------------

void TPage::SetPageType(std::uint8_t Value) {
  if (FHeader.PageType == Value) return;
  FHeader.PageType = Value;
  SetIsDirty(true);
}

void TPage::SetNumberOfKeys(std::uint16_t Value) {
  if (FHeader.NumberOfKeys != Value) {
    FHeader.NumberOfKeys = Value;
    SetIsDirty(true);
  }
  if (IsKeyPage()) SetSize(EntriesSize(Value));
}

void TPage::SetLeftNumber(std::int32_t Value) {
  if (FHeader.LeftNumber == Value) return;
  FHeader.LeftNumber = Value;
  SetIsDirty(true);
}

void TPage::SetRightNumber(std::int32_t Value) {
  if (FHeader.RightNumber == Value) return;
  FHeader.RightNumber = Value;
  SetIsDirty(true);
}

std::int32_t TPage::MaximumKeys() const {
  const bool counted = IsBranchPageType(FHeader.PageType) && !FNoKeyStatistics;
  return FIndexFile.BufferSize() / (FKeySize + (counted ? 8 : 4));
}

bool TPage::PageDataOverflowed() const {
  if (IsCompressedLeaf(Format())) return FCompressedSize > FIndexFile.BufferSize();
  return FHeader.NumberOfKeys > MaximumKeys();
}

// --- entries -----------------------------------------------------------------------------

void TPage::InsertKey(const void* NewBuffer, std::int32_t& KeyCounter) {
  const std::int32_t count = FHeader.NumberOfKeys;
  if (!IsKeyPage() || KeyCounter < 0 || KeyCounter > count || count >= 0xFFFF)
    FIndexFile.RaiseBuffersCorrupt();
  const std::int32_t stride = EntryStride(FKeySize);
  const std::int32_t needed = EntriesSize(count + 1);
  std::uint8_t* at = nullptr;
  if (FFront >= stride && KeyCounter < count - KeyCounter) {
    // Removals that moved the entries before them left room before the
    // page's first entry: the entries before the new one are fewer, and
    // move down into that room instead of those after it moving up.
    AdvanceFront(-stride);
    SetSize(needed);
    if (KeyCounter > 0)
      std::memmove(FBuffer.get(), FBuffer.get() + stride, static_cast<std::size_t>(KeyCounter) * stride);
    at = FBuffer.get() + static_cast<std::size_t>(KeyCounter) * stride;
  } else {
    // A page fills key by key: its memory grows at once to what a full page
    // holds, instead of a reallocation every few dozen keys. A compressed
    // leaf holds more keys than that: past it, the room grows by half again,
    // not by one key (a copy of every entry at each key).
    if (needed > FBufferSize) {
      // Entries that start past the front of their memory (removals took
      // entries off its front) move back to it before the page grows.
      SettleFront();
      if (needed > FBufferSize) {
        const std::int32_t full = MaximumKeys() + 1;
        const std::int32_t more = std::max(count + 1, std::min(count + 1 + count / 2, 0xFFFF));
        GrowRoom(EntriesSize(count + 1 <= full ? full : more));
      }
    }
    SetSize(needed);
    at = FBuffer.get() + static_cast<std::size_t>(KeyCounter) * stride;
    // Keys mostly come in order, at the end: nothing follows to be moved.
    if (KeyCounter < count) std::memmove(at + stride, at, static_cast<std::size_t>(count - KeyCounter) * stride);
  }
  if (FKeySize > 0) std::memcpy(at, NewBuffer, FKeySize);
  std::memset(at + FKeySize, 0, kPageEntryExtra);
  FHeader.NumberOfKeys = static_cast<std::uint16_t>(count + 1);
  ++KeyCounter;
  SetIsDirty(true);
}

bool TPage::AppendLeafKey(const void* Key, std::int32_t Number) {
  const std::int32_t count = FHeader.NumberOfKeys;
  if (!IsLeaf() || !IsKeyPage() || count == 0) return false;
  // The size the page would have is known before anything moves.
  const TPageKeyFormat format = Format();
  const bool compressed = IsCompressedLeaf(format);
  std::int32_t duplicates = 0;
  std::int32_t trailing = 0;
  std::int32_t size = 0;
  if (compressed) {
    CalcEntryCounts(format, static_cast<const std::uint8_t*>(Key), Entry(count), duplicates, trailing);
    size = FCompressedSize + CompressedEntrySize(FKeyCompressionType, FKeySize, duplicates, trailing);
    if (size > FIndexFile.BufferSize()) return false;
  } else if (count + 1 > MaximumKeys()) {
    return false;
  }
  std::uint8_t* e = nullptr;
  const std::int32_t needed = EntriesSize(count + 1);
  if (needed <= FBufferSize && count < 0xFFFF) {
    // The room holds it already: the entry is written whole, in place.
    SetSize(needed);
    e = Entry(count + 1);
    if (FKeySize > 0) std::memcpy(e, Key, FKeySize);
    PutLittleEndian<std::int32_t>(e + EntryLowerKeyCountAt(FKeySize), 0);
    FHeader.NumberOfKeys = static_cast<std::uint16_t>(count + 1);
    SetIsDirty(true);
  } else {
    std::int32_t k = count;
    InsertKey(Key, k);
    e = Entry(k);
  }
  PutLittleEndian<std::int32_t>(e + EntryNumberAt(FKeySize), Number);
  e[EntryDuplicateCountAt(FKeySize)] = static_cast<std::uint8_t>(duplicates);
  e[EntryTrailingCountAt(FKeySize)] = static_cast<std::uint8_t>(trailing);
  FCompressedSize = size;
  NoteChange();
  return true;
}

void TPage::AppendEntries(const void* Entries, std::int32_t Count) {
  const auto* from = static_cast<const std::uint8_t*>(Entries);
  const std::int32_t stride = EntryStride(FKeySize);
  while (Count > 0) {
    const std::int32_t count = FHeader.NumberOfKeys;
    if (!IsKeyPage() || count >= 0xFFFF) FIndexFile.RaiseBuffersCorrupt();
    // The room grows where InsertKey's would, by as much.
    if (EntriesSize(count + 1) > FBufferSize) {
      SettleFront();
      if (EntriesSize(count + 1) > FBufferSize) {
        const std::int32_t full = MaximumKeys() + 1;
        const std::int32_t more = std::max(count + 1, std::min(count + 1 + count / 2, 0xFFFF));
        GrowRoom(EntriesSize(count + 1 <= full ? full : more));
      }
    }
    // The entries the room holds now, at least the one it was grown for.
    const std::int32_t fit = std::max(1, std::min({Count, FBufferSize / stride - count, 0xFFFF - count}));
    SetSize(EntriesSize(count + fit));
    std::memcpy(FBuffer.get() + static_cast<std::size_t>(count) * stride, from, static_cast<std::size_t>(fit) * stride);
    FHeader.NumberOfKeys = static_cast<std::uint16_t>(count + fit);
    from += static_cast<std::size_t>(fit) * stride;
    Count -= fit;
    SetIsDirty(true);
  }
}

void TPage::UpdateKey(const void* NewBuffer, std::int32_t KeyCounter) {
  CheckKeyCounter(KeyCounter);
  if (FKeySize > 0) std::memcpy(Entry(KeyCounter), NewBuffer, FKeySize);
  SetIsDirty(true);
}

void TPage::DeleteKey(std::int32_t& KeyCounter) {
  CheckKeyCounter(KeyCounter);
  const std::int32_t count = FHeader.NumberOfKeys;
  const std::int32_t stride = EntryStride(FKeySize);
  if (RemovalMovesFront(KeyCounter)) {
    // The entries before it are fewer: they move up over it, and the
    // page's entries start one entry later in its memory. Keys removed in
    // order, each the first of its leaf, move nothing at all.
    if (KeyCounter > 1)
      std::memmove(FBuffer.get() + stride, FBuffer.get(), static_cast<std::size_t>(KeyCounter - 1) * stride);
    AdvanceFront(stride);
  } else {
    std::uint8_t* at = Entry(KeyCounter);
    std::memmove(at, at + stride, static_cast<std::size_t>(count - KeyCounter) * stride);
  }
  FHeader.NumberOfKeys = static_cast<std::uint16_t>(count - 1);
  SetSize(EntriesSize(count - 1));
  if (KeyCounter > FHeader.NumberOfKeys) KeyCounter = FHeader.NumberOfKeys;
  SetIsDirty(true);
}

void TPage::GrowRoom(std::int32_t Bytes) {
  // Only the entries move: the room past them is written entry by entry
  // as keys come, so it is neither copied nor cleared.
  TEngineBuffer grown = AdoptEngineBuffer(EngineGetMem(static_cast<std::size_t>(Bytes)));
  if (FSize > 0) std::memcpy(grown.get(), FBuffer.get(), static_cast<std::size_t>(FSize));
  DropFront();
  FBuffer = std::move(grown);
  FBufferSize = Bytes;
}

void TPage::ReserveEntries(std::int32_t Count) {
  if (!IsKeyPage() || Count <= 0) return;
  const std::int32_t bytes = EntriesSize(Count);
  if (bytes <= FBufferSize) return;
  SettleFront();
  if (bytes > FBufferSize) GrowRoom(bytes);
}

void TPage::ReleaseSpareRoom() {
  if (!IsKeyPage()) return;
  const std::int32_t used = EntriesSize(FHeader.NumberOfKeys);
  if (used <= 0 || FSize > used) return;
  SettleFront();
  if (used >= FBufferSize) return;
  void* kept = EngineShrinkMem(FBuffer.get(), static_cast<std::size_t>(used));
  if (kept == FBuffer.get()) return;
  (void)FBuffer.release();
  FBuffer = AdoptEngineBuffer(kept);
  FBufferSize = used;
}

void TPage::SetRecordNumber(std::int32_t KeyCounter, std::int32_t Value) {
  if (FHeader.NumberOfKeys == 0) return;
  CheckKeyCounter(KeyCounter);
  PutLittleEndian<std::int32_t>(Entry(KeyCounter) + EntryNumberAt(FKeySize), Value);
  SetIsDirty(true);
}

std::int32_t TPage::GetLowerKeyCount(std::int32_t KeyCounter) const {
  if (IsLeaf()) return 1;
  if (FHeader.NumberOfKeys == 0) return 0;
  CheckKeyCounter(KeyCounter);
  return GetLittleEndian<std::int32_t>(Entry(KeyCounter) + EntryLowerKeyCountAt(FKeySize));
}

void TPage::SetLowerKeyCount(std::int32_t KeyCounter, std::int32_t Value) {
  if (IsLeaf() || FNoKeyStatistics || FHeader.NumberOfKeys == 0) return;
  CheckKeyCounter(KeyCounter);
  PutLittleEndian<std::int32_t>(Entry(KeyCounter) + EntryLowerKeyCountAt(FKeySize), Value);
  SetIsDirty(true);
}

namespace {

// The lower-key counts of Count entries from the one at At, four entries
// a step: every counted descent sums up to half of a branch page's counts
// on its way down, where one entry a step spends more on the loop than on
// the sum.
std::int64_t SumLowerKeyCounts(const std::uint8_t* At, std::int32_t Count, std::size_t Stride) {
  std::int64_t sum = 0;
  for (; Count >= 4; Count -= 4, At += 4 * Stride)
    sum += static_cast<std::int64_t>(GetLittleEndian<std::int32_t>(At)) + GetLittleEndian<std::int32_t>(At + Stride) +
           GetLittleEndian<std::int32_t>(At + 2 * Stride) + GetLittleEndian<std::int32_t>(At + 3 * Stride);
  for (; Count > 0; --Count, At += Stride) sum += GetLittleEndian<std::int32_t>(At);
  return sum;
}

}  // namespace

std::int32_t TPage::TotalLowerKeyCount() const {
  if (IsLeaf()) return FHeader.NumberOfKeys;
  if (FHeader.NumberOfKeys == 0) return 0;
  return static_cast<std::int32_t>(SumLowerKeyCounts(Entry(1) + EntryLowerKeyCountAt(FKeySize),
                                                     FHeader.NumberOfKeys, EntryStride(FKeySize)));
}

std::int32_t TPage::GetPageKeyCount(std::int32_t KeyCounter, std::int32_t Total) const {
  if (IsLeaf()) return KeyCounter - 1;
  const std::int32_t count = FHeader.NumberOfKeys;
  const std::int32_t last = std::min<std::int32_t>(KeyCounter - 1, count);
  const auto sum = [&](std::int32_t First, std::int32_t Last) -> std::int64_t {
    if (Last < First) return 0;
    return SumLowerKeyCounts(Entry(First) + EntryLowerKeyCountAt(FKeySize), Last - First + 1,
                             EntryStride(FKeySize));
  };
  if (Total >= 0 && !FNoKeyStatistics && last > count / 2)
    return static_cast<std::int32_t>(Total - sum(last + 1, count));
  return static_cast<std::int32_t>(sum(1, last));
}

// --- compression ----------------------------------------------------------------------------

std::int32_t TPage::StoredEntrySize(const TPageKeyFormat& PageFormat, std::int32_t KeyCounter) const {
  const std::uint8_t* e = Entry(KeyCounter);
  return PackedEntrySize(PageFormat, e[EntryDuplicateCountAt(FKeySize)], e[EntryTrailingCountAt(FKeySize)]);
}

inline std::int32_t TPage::SetEntryCounts(const TPageKeyFormat& PageFormat, std::int32_t KeyCounter,
                                   std::int32_t PreviousCounter) {
  // Only a compressed leaf's entries are counted: its compression kind
  // alone says which counts are kept, read once into locals.
  const std::int32_t size = PageFormat.KeySize;
  const std::uint8_t kind = PageFormat.KeyCompressionType;
  const bool duplicates = HasDuplicateByte(kind);
  const bool trailing = HasTrailingByte(kind);
  std::uint8_t* e = Entry(KeyCounter);
  const std::int32_t d =
      duplicates && PreviousCounter > 0 && size > 0 ? CommonPrefixLength(e, Entry(PreviousCounter), size) : 0;
  const std::int32_t t = trailing ? CalcTrailingCount(e, size, PageFormat.KeyUnique, d) : 0;
  e[EntryDuplicateCountAt(size)] = static_cast<std::uint8_t>(d);
  e[EntryTrailingCountAt(size)] = static_cast<std::uint8_t>(t);
  return CompressedEntrySize(kind, size, d, t);
}

void TPage::UpdateKeyCompression(std::int32_t KeyCounter, bool Inserted) {
  NoteChange();
  // Every key written to a leaf comes here: the format is taken once and
  // the counts and the size of an entry are worked out together.
  const TPageKeyFormat format = Format();
  if (!IsCompressedLeaf(format)) {
    FCompressedSize = 0;
    return;
  }
  CheckKeyCounter(KeyCounter);
  const std::int32_t k = KeyCounter;
  // The next entry's duplicate count leans on its predecessor; a key at
  // the end of the leaf has none.
  const bool neighbour = FKeyCompressionType != icTrailingByte && k < FHeader.NumberOfKeys;
  if (Inserted) {
    FCompressedSize += SetEntryCounts(format, k, k - 1);
    if (neighbour) {
      FCompressedSize -= StoredEntrySize(format, k + 1);
      FCompressedSize += SetEntryCounts(format, k + 1, k);
    }
  } else {
    FCompressedSize -= StoredEntrySize(format, k);
    if (neighbour) {
      FCompressedSize -= StoredEntrySize(format, k + 1);
      FCompressedSize += SetEntryCounts(format, k + 1, k - 1);
    }
  }
  FCompressedSize = std::max(FCompressedSize, 0);
}

void TPage::CalculateCompressedSize() {
  NoteChange();
  FCompressedSize = 0;
  const TPageKeyFormat format = Format();
  if (!IsCompressedLeaf(format)) return;
  // Every split sums both halves: the page's kind is read once.
  const std::uint8_t kind = format.KeyCompressionType;
  std::int32_t total = 0;
  for (std::int32_t k = 1; k <= FHeader.NumberOfKeys; ++k) {
    const std::uint8_t* e = Entry(k);
    total += CompressedEntrySize(kind, FKeySize, e[EntryDuplicateCountAt(FKeySize)], e[EntryTrailingCountAt(FKeySize)]);
  }
  FCompressedSize = total;
}

}  // namespace rovida
