/*
 * Keeps an index file's header and definitions in memory and moves them to and from the start of
 * the file, ahead of the B-tree pages. Opening reads the header first, because its index count
 * tells which definition slots to read. Changes set one of two dirty flags, one for the header and
 * one for the definitions, and the two write calls save and clear them separately. The header also
 * carries the page bookkeeping: the root pages, the head of the free chain and the ending page
 * from which valid page numbers are worked out. Encryption works on local byte copies, so the
 * header and definitions in memory stay plain.
 */
#include "engine/core/storage/index_file.h"

#include <algorithm>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/storage/index_page.h"

namespace rovida {

namespace {

// Holds the engine file's section so a seek and its read or write are one
// step for every opener of the shared file.
class TFileStep {
 public:
  // The section is taken here and given back by the destructor, so it is also released when an
  // exception leaves the block.
  explicit TFileStep(TEngineFile& File) : FFile(File) { FFile.LockFile(); }
  ~TFileStep() { FFile.UnlockFile(); }
  TFileStep(const TFileStep&) = delete;
  TFileStep& operator=(const TFileStep&) = delete;

 private:
  TEngineFile& FFile;
};

// The definition area as written: zeros but for the slots in use. Each
// thread keeps one, zeroed again after every write, so that a table made
// for one look-up does not clear 24 KB first.
class TDefinitionArea {
 public:
  // LastSlot must cover the highest secondary slot filled. Without a cipher only slots 0 to
  // LastSlot and slot 31 are zeroed again, and bytes left in another slot would turn up in this
  // thread's next write.
  explicit TDefinitionArea(std::int32_t LastSlot) : FLastSlot(LastSlot) {}
  ~TDefinitionArea() {
    if (FEnciphered) {
      std::fill(Bytes().begin(), Bytes().end(), 0);
      return;
    }
    for (std::int32_t s = 0; s <= FLastSlot; ++s) std::ranges::fill(Slot(s), 0);
    std::ranges::fill(Slot(kTextIndexPos), 0);
  }
  TDefinitionArea(const TDefinitionArea&) = delete;
  TDefinitionArea& operator=(const TDefinitionArea&) = delete;

  // All areas on a thread share these bytes, so two must not be in use there at the same time.
  std::vector<std::uint8_t>& Bytes() {
    thread_local std::vector<std::uint8_t> area(kIndexDefinitionAreaSize, 0);
    return area;
  }
  TIndexDefinitionBuffer Slot(std::int32_t Number) {
    return TIndexDefinitionBuffer(Bytes().data() + static_cast<std::size_t>(Number) * kIndexDefinitionSize,
                                  kIndexDefinitionSize);
  }
  // A cipher went over every byte: all of them are zeroed afterwards.
  void SetEnciphered() { FEnciphered = true; }

 private:
  std::int32_t FLastSlot;
  bool FEnciphered = false;
};

using TSpareIndexFiles = TThreadSpareBlocks<TIndexFile, 1>;

}  // namespace

// The operator new below receives no alignment, so a type that needs more than the default could
// be given a misplaced block.
static_assert(alignof(TIndexFile) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void* TIndexFile::operator new(std::size_t Size) { return TSpareIndexFiles::Take(Size); }

// Through the virtual destructor, Size is that of the object's real class, matching the size
// operator new was asked for.
void TIndexFile::operator delete(void* Memory, std::size_t Size) noexcept { TSpareIndexFiles::Give(Memory, Size); }

TIndexFile::TIndexFile(TBufferedFileOwner& Owner, TIndexFileOwner& IndexOwner)
    : TBufferedFile(Owner), FIndexOwner(IndexOwner) {}

// Pages refer back to this file: they go before the rest of it.
TIndexFile::~TIndexFile() { FreeBuffersAtEnd(); }

void TIndexFile::RaiseIndexError(std::uint16_t Code, const std::string& IndexName,
                                 const std::string& FieldName) const {
  ErrorContext context;
  context.field = FieldName;
  context.table = TableName();
  context.database = ProperDataDirectoryName();
  context.index = IndexName;
  RaiseError(Code, context);
}

void TIndexFile::CheckSlot(std::int32_t IndexPos) const {
  if (IndexPos < 0 || IndexPos >= kIndexDefinitionSlots) RaiseIndexError(ROVIDA_INDEXCORRUPT);
}

std::string TIndexFile::ProperFileName() const { return TableName(); }

// --- open, create, close ----------------------------------------------------------

void TIndexFile::OpenFile() {
  TBufferedFile::OpenFile();
  FHeader = TIndexHeader{};
  ClearIndexDefinitions();
  ReadHeader();
  // A version known to the engine but not the current one is reported as old; a number it does not
  // know means this is not an index file it can name.
  if (FHeader.VersionNum != kIndexVersionNum)
    RaiseIndexError(TEngineCrypto::ValidVersion(FHeader.VersionNum) ? ROVIDA_OLDVERSION
                                                                    : ROVIDA_BADSIGNATURE);
  // Either of two signatures is accepted: the digest set in the engine now, or the digest of the
  // built-in signature string. Only a file that matches neither is refused.
  if (!MD5DigestsEqual(FHeader.FileSignature, GetDataEngine().SignatureDigest()) &&
      !MD5DigestsEqual(FHeader.FileSignature, MD5DigestOfString(kObjectSignature)))
    RaiseIndexError(ROVIDA_BADSIGNATURE);
  // Page numbers are worked out from the ending page: it must be sane.
  if (FHeader.IndexCount > kMaxSecondaryIndexes || FHeader.NextEndingPage < 1)
    RaiseIndexError(ROVIDA_HEADERCORRUPT);
  // This comes after the count check because IndexCount picks the slots to be read.
  ReadIndexDefinitions();
  InitializeBuffers();
}

void TIndexFile::CloseFile() {
  ClearIndexDefinitions();
  TBufferedFile::CloseFile();
}

void TIndexFile::CreateFile() {
  TBufferedFile::CreateFile();
  FHeader = TIndexHeader{};
  ClearIndexDefinitions();
  FHeader.VersionNum = kIndexVersionNum;
  FHeader.FileSignature = GetDataEngine().SignatureDigest();
  // An ending page of 1 means no pages yet: PagesUsed gives 0, and the first allocation takes page
  // 1.
  FHeader.NextEndingPage = 1;
  FHeader.IsDirty = true;
  // The definition area must reach the file even when no index is added.
  FIndexesAreDirty = true;
}

// --- buffered file kind -------------------------------------------------------------

std::unique_ptr<TBuffer> TIndexFile::CreateBuffer() { return std::make_unique<TPage>(*this); }

void TIndexFile::RaiseBuffersCorrupt() { RaiseIndexError(ROVIDA_INDEXCORRUPT); }

void TIndexFile::CheckFileLimits() {
  // The check allows for one more page: a file that would exactly reach the maximum still passes.
  if (FileSize() + IOBlockSize() > GetDataEngine().MaximumFileSize())
    RaiseIndexError(ROVIDA_TABLEFULL);
}

void TIndexFile::IncEndingNumber() {
  // This makes the former ending page valid. Going from 1 to 2, page 1 now passes PageNumberValid
  // and the next page at the end is 2.
  ++FHeader.NextEndingPage;
  FHeader.IsDirty = true;
}

std::int32_t TIndexFile::GetMaxBufferCount() {
  const TDataEngine& engine = GetDataEngine();
  return ComputeMaxBufferCount(engine.MaxIndexBufferSize(), engine.MaxIndexBufferCount(),
                               BufferSize(), static_cast<std::int32_t>(sizeof(TPage)));
}

std::int32_t TIndexFile::GetReadAheadBufferCount() { return 1; }
std::int32_t TIndexFile::IOBlockSize() const { return FIndexOwner.IndexPageSize(); }
std::int32_t TIndexFile::BufferSize() const { return IOBlockSize() - kPageHeaderSize; }
std::int32_t TIndexFile::HeaderSize() const { return kIndexFileHeaderSize; }
std::int32_t TIndexFile::IOBlocksUsed() const { return PagesUsed(); }
std::int32_t TIndexFile::LastUpdateStamp() const { return FHeader.UpdateStamp; }
std::int32_t TIndexFile::BufferExpand() const { return 4; }

// --- header -------------------------------------------------------------------------------

void TIndexFile::ReadHeader() {
  std::array<std::uint8_t, kIndexHeaderSize> bytes{};
  std::int32_t got = 0;
  {
    // The section covers only the seek and the read; checking and deciphering work on local bytes
    // after it is released.
    TFileStep step(*this);
    if (Seek(0, 0) != 0) RaiseIndexError(ROVIDA_READERR);
    got = Read(bytes.data(), kIndexHeaderSize, true);
  }
  // A file cut inside its header is damaged, not unreadable.
  if (got < kIndexHeaderSize) RaiseIndexError(ROVIDA_HEADERCORRUPT);
  if (FIndexOwner.Encrypted()) FIndexOwner.Decrypt(bytes.data(), kIndexHeaderSize);
  // The header in memory is replaced whole, so changes to it must be written before it is read
  // again.
  FHeader = ReadIndexHeader(bytes);
  FHeader.IsDirty = false;
}

bool TIndexFile::WriteHeader(bool ForceHeader) {
  if (!ForceHeader && !FHeader.IsDirty) return false;
  // The stamp goes up before the header is turned into bytes, so the file receives the new value
  // and CheckForChanges in another opener sees a difference.
  ++FHeader.UpdateStamp;
  std::array<std::uint8_t, kIndexHeaderSize> bytes{};
  WriteIndexHeader(FHeader, bytes);
  if (FIndexOwner.Encrypted()) FIndexOwner.Encrypt(bytes.data(), kIndexHeaderSize);
  {
    TFileStep step(*this);
    if (Seek(0, 0) != 0) RaiseIndexError(ROVIDA_WRITEERR);
    Write(bytes.data(), kIndexHeaderSize);
  }
  DataTable().SetWrittenTo();
  // Cleared only after the write, so an error raised on the way leaves the header dirty for a
  // later call.
  FHeader.IsDirty = false;
  return true;
}

void TIndexFile::UpdateHeaderStamp() { RaiseHeaderStamp(1); }

// The raise is in memory until WriteHeader, which adds one of its own: a stamp of 10 raised by 3
// is stored as 14.
void TIndexFile::RaiseHeaderStamp(std::int32_t Steps) {
  FHeader.UpdateStamp += Steps;
  FHeader.IsDirty = true;
  DataTable().SetWrittenTo();
}

// Forgets the pages and trees but leaves IndexCount, the signature and the definitions alone, so
// the same indexes remain with root page 0.
void TIndexFile::ClearHeader() {
  TBufferedFile::ClearHeader();
  FHeader.VersionNum = kIndexVersionNum;
  FHeader.UpdateStamp = 0;
  FHeader.NextEndingPage = 1;
  FHeader.NextFreePage = 0;
  FHeader.RootPages.fill(0);
  FHeader.DataRootPages.fill(0);
  FHeader.IsDirty = true;
}

// Only the header is read again; definitions and cached pages stay as they are, and acting on a
// true result is up to the caller.
bool TIndexFile::CheckForChanges() {
  const std::int32_t before = FHeader.UpdateStamp;
  ReadHeader();
  return FHeader.UpdateStamp != before;
}

// Value must not exceed 30, or the next OpenFile refuses the header. The count also sets which
// slots WriteIndexDefinitions stores, so it must cover the definitions in use.
void TIndexFile::SetIndexCount(std::uint8_t Value) {
  FHeader.IndexCount = Value;
  FHeader.IsDirty = true;
}

// --- definition area ---------------------------------------------------------------------

void TIndexFile::ReadIndexDefinitions() {
  std::vector<std::uint8_t> bytes(kIndexDefinitionAreaSize);
  std::int32_t got = 0;
  {
    TFileStep step(*this);
    if (Seek(kIndexHeaderSize, 0) != kIndexHeaderSize) RaiseIndexError(ROVIDA_READERR);
    got = Read(bytes.data(), kIndexDefinitionAreaSize, true);
  }
  if (got < kIndexDefinitionAreaSize) RaiseIndexError(ROVIDA_HEADERCORRUPT);
  // The area was enciphered as one block, so it is deciphered whole before any slot is taken from
  // it.
  if (FIndexOwner.Encrypted()) FIndexOwner.Decrypt(bytes.data(), kIndexDefinitionAreaSize);
  ClearIndexDefinitions();
  const auto slot_bytes = [&bytes](std::int32_t Slot) {
    return TIndexDefinitionBytes(bytes.data() + static_cast<std::size_t>(Slot) * kIndexDefinitionSize,
                                 kIndexDefinitionSize);
  };
  // The bound is inclusive because slot 0 is the primary index: an IndexCount of 2 reads slots 0,
  // 1 and 2, and then slot 31. Slots in between keep the empty state just given them.
  const std::int32_t last = std::min<std::int32_t>(FHeader.IndexCount, kMaxSecondaryIndexes);
  for (std::int32_t s = 0; s <= last; ++s) FIndexDefinitions[s] = ReadIndexDefinition(slot_bytes(s));
  FIndexDefinitions[kTextIndexPos] = ReadIndexDefinition(slot_bytes(kTextIndexPos));
  FIndexesAreDirty = false;
}

bool TIndexFile::WriteIndexDefinitions(bool Force) {
  if (!Force && !FIndexesAreDirty) return false;
  const std::int32_t last = std::min<std::int32_t>(FHeader.IndexCount, kMaxSecondaryIndexes);
  TDefinitionArea area(last);
  std::vector<std::uint8_t>& bytes = area.Bytes();
  // The const reference picks the operator that neither makes a missing slot nor takes a new
  // stamp, so writing does not look like a change of definitions.
  const TIndexDefinitionSlots& written = FIndexDefinitions;
  for (std::int32_t s = 0; s <= last; ++s) WriteIndexDefinition(written[s], area.Slot(s));
  WriteIndexDefinition(written[kTextIndexPos], area.Slot(kTextIndexPos));
  if (FIndexOwner.Encrypted()) {
    // Set before the cipher runs, so the shared area is zeroed whole even if Encrypt leaves by an
    // exception.
    area.SetEnciphered();
    FIndexOwner.Encrypt(bytes.data(), kIndexDefinitionAreaSize);
  }
  // The slots between the last index and the text index's are zeros: a
  // fresh table in memory (a one-row result per look-up) need not copy them.
  const std::int32_t zeros_from = FIndexOwner.Encrypted() ? 0 : (last + 1) * kIndexDefinitionSize;
  // With IndexCount 2 the zeros start at 3 * 768 = 2304 and run for 28 * 768 = 21504 bytes, up to
  // slot 31. With 30 the run is empty. Enciphered bytes are no longer zeros, so no run is claimed
  // for them.
  const std::int32_t zeros = FIndexOwner.Encrypted() ? 0 : (kTextIndexPos - last - 1) * kIndexDefinitionSize;
  {
    TFileStep step(*this);
    if (Seek(kIndexHeaderSize, 0) != kIndexHeaderSize) RaiseIndexError(ROVIDA_WRITEERR);
    WriteAroundZeros(bytes.data(), kIndexDefinitionAreaSize, zeros_from, zeros);
  }
  if (DataTable().ForceBufferFlush()) Flush();
  FIndexesAreDirty = false;
  return true;
}

// The Unpack calls must keep the order in which the reply was packed. With IndexCount 2 there are
// five items: the header, slots 0 to 2 and slot 31.
void TIndexFile::UnpackStaticTableInfo(const TUnpackItem& Unpack) {
  std::array<std::uint8_t, kIndexHeaderSize> header{};
  Unpack(header.data(), kIndexHeaderSize);
  TIndexHeader read = ReadIndexHeader(header);
  // Checked before FHeader is replaced, so a refused reply leaves the old header in place. The
  // limit also keeps the loop below off slot 31.
  if (read.IndexCount > kMaxSecondaryIndexes) RaiseIndexError(ROVIDA_HEADERCORRUPT);
  FHeader = read;
  ClearIndexDefinitions();
  std::array<std::uint8_t, kIndexDefinitionSize> slot{};
  for (std::int32_t s = 0; s <= FHeader.IndexCount; ++s) {
    // The buffer is reused, and zeroing it keeps the previous slot's bytes from showing through if
    // an item fills less than the whole.
    slot.fill(0);
    Unpack(slot.data(), kIndexDefinitionSize);
    FIndexDefinitions[s] = ReadIndexDefinition(slot);
  }
  slot.fill(0);
  Unpack(slot.data(), kIndexDefinitionSize);
  FIndexDefinitions[kTextIndexPos] = ReadIndexDefinition(slot);
}

// Slots already made are emptied in place, so pointers to them stay good but now show empty
// definitions. The dirty flag is left to the caller.
void TIndexFile::ClearIndexDefinitions() { FIndexDefinitions.Clear(); }

// --- root pages and the free chain ---------------------------------------------------------

std::int32_t TIndexFile::GetRootPageNumber(std::int32_t IndexPos) const {
  CheckSlot(IndexPos);
  return FHeader.RootPages[IndexPos];
}

void TIndexFile::SetRootPageNumber(std::int32_t IndexPos, std::int32_t Value) {
  CheckSlot(IndexPos);
  // Setting the same value leaves the header clean and so saves a write.
  if (FHeader.RootPages[IndexPos] == Value) return;
  FHeader.RootPages[IndexPos] = Value;
  FHeader.IsDirty = true;
}

std::int32_t TIndexFile::GetDataRootPageNumber(std::int32_t IndexPos) const {
  CheckSlot(IndexPos);
  return FHeader.DataRootPages[IndexPos];
}

void TIndexFile::SetDataRootPageNumber(std::int32_t IndexPos, std::int32_t Value) {
  CheckSlot(IndexPos);
  if (FHeader.DataRootPages[IndexPos] == Value) return;
  FHeader.DataRootPages[IndexPos] = Value;
  FHeader.IsDirty = true;
}

// This only names the page and takes nothing. With a free chain starting at 3 it gives 3; with no
// chain and an ending page of 6 it gives 6, which is not valid until IncEndingNumber.
std::int32_t TIndexFile::GetNextFreePageNumber() const {
  return FHeader.NextFreePage != 0 ? FHeader.NextFreePage : FHeader.NextEndingPage;
}

void TIndexFile::SetNextFreePageNumber(std::int32_t Value) {
  if (FHeader.NextFreePage == Value) return;
  FHeader.NextFreePage = Value;
  FHeader.IsDirty = true;
}

// Zero passes because it stands for no page. With an ending page of 6, pages 1 to 5 pass, while 6
// and negative numbers do not.
bool TIndexFile::PageNumberValid(std::int32_t Page) const {
  return Page == 0 || (Page >= 1 && Page < FHeader.NextEndingPage);
}

}  // namespace rovida
