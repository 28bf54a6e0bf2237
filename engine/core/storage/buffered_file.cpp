#include "engine/core/storage/buffered_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <span>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/os/os_files.h"
#include "engine/core/os/scattered_reads.h"
#include "engine/core/os/view_copy.h"

namespace rovida {

namespace {

// The spare buffers FreeBuffers keeps take at most this many bytes of
// blocks (and kMostSpares buffers at most).
constexpr std::int64_t kMostSpareBytes = 4 << 20;

// Holds the engine file's section so a seek and its read or write are one
// step for every opener of the shared file.
class TFileStep {
 public:
  explicit TFileStep(TEngineFile& File) : FFile(File) { FFile.LockFile(); }
  ~TFileStep() { FFile.UnlockFile(); }
  TFileStep(const TFileStep&) = delete;
  TFileStep& operator=(const TFileStep&) = delete;

 private:
  TEngineFile& FFile;
};

// Buffers the blocks of a run read on a miss push out raise the count of
// buffers that left a cache once for the run (see
// TBufferSlots::DeferLeaving).
class TDeferredLeaving {
 public:
  explicit TDeferredLeaving(TBufferSlots& Slots) noexcept : FSlots(Slots) { FSlots.DeferLeaving(); }
  ~TDeferredLeaving() { FSlots.EndDeferredLeaving(); }
  TDeferredLeaving(const TDeferredLeaving&) = delete;
  TDeferredLeaving& operator=(const TDeferredLeaving&) = delete;

 private:
  TBufferSlots& FSlots;
};

// The most one write of a write-back carries (in calls of at most
// kMostBytesAWrite): the write buffer stays small and warm instead of
// growing to a whole table written in one transaction.
constexpr std::int64_t kMaxRunBytes = 1 << 20;

// Sizes a buffer whose every use fills the bytes it uses first (a read's
// blocks, a run on its way to the file): growing keeps and clears none of
// them, and a large one is engine bulk memory, in whole 2 MB pieces (a
// scan's read-ahead grows its buffer to megabytes).
void SizeFilledBuffer(std::int32_t Size, TEngineBuffer& Buffer, std::int32_t& Allocated) {
  if (Buffer && Size <= Allocated) return;
  Buffer.reset();
  Allocated = 0;
  const std::size_t bytes =
      std::min<std::size_t>(BulkMemSize(static_cast<std::size_t>(std::max(Size, 1))), std::numeric_limits<std::int32_t>::max());
  Buffer = AdoptEngineBuffer(EngineGetBulkMem(bytes));
  Allocated = static_cast<std::int32_t>(bytes);
}

}  // namespace

TBufferedFile::TBufferedFile(TBufferedFileOwner& Owner) : FDataTable(Owner) {}

TBufferedFile::~TBufferedFile() {
  FreeBuffersAtEnd();
  if (IsOpen()) TEngineFile::CloseFile();
}

std::int64_t TBufferedFile::BlockPosition(std::int32_t BufferNum) const {
  return static_cast<std::int64_t>(HeaderSize()) +
         static_cast<std::int64_t>(BufferNum - 1) * IOBlockSize();
}

std::int64_t TBufferedFile::FileSize() const {
  return static_cast<std::int64_t>(HeaderSize()) +
         static_cast<std::int64_t>(IOBlocksUsed()) * IOBlockSize();
}

void TBufferedFile::OpenFile() {
  DropViewLength();
  // A file opened or made anew may be another file under the same name.
  if (!IsOpen()) {
    FView.Close();
    FFirstPageView.Close();
  }
  FBlocksOnDisk = -1;
  FSizeOnDisk = -1;
  FDiskImages.Clear();
  if (!IsOpen()) TEngineFile::OpenFile();
}

void TBufferedFile::CreateFile() {
  DropViewLength();
  FView.Close();
  FFirstPageView.Close();
  FBlocksOnDisk = -1;
  FSizeOnDisk = -1;
  FDiskImages.Clear();
  TEngineFile::CreateFile();
}

std::int32_t TBufferedFile::Read(void* Buffer, std::int32_t NumBytes, bool IgnoreLessBytes) {
  const std::int64_t position = InMemory() ? 0 : GetPos();
  if (const std::uint8_t* view = ViewOf(position, NumBytes)) {
    std::memcpy(Buffer, view, static_cast<std::size_t>(NumBytes));
    ++FViewReads;
    // The file's position ends where a read would have left it.
    if (Seek(position + NumBytes, 0) != position + NumBytes) RaiseFileError(ROVIDA_READERR);
    // No copy: the view shows these bytes to the journal as long as a
    // copy would stay good (a record read on every miss of a large
    // transaction cost a copy and a slot search).
    return NumBytes;
  }
  const std::int32_t got = TEngineFile::Read(Buffer, NumBytes, IgnoreLessBytes);
  if (got == NumBytes) KeepReadImage(position, Buffer, got);
  return got;
}

void TBufferedFile::KeepReadImage(std::int64_t Position, const void* Buffer, std::int32_t Bytes) {
  // Outside a transaction only the header: a table that is only read
  // keeps no copies of its blocks. Nor is a long stretch of a viewed file
  // copied (an index page read on every miss of a large transaction): what
  // the file held there before stays as good as it was.
  if (!InMemory() && Bytes <= TDiskImages::kMaxImageBytes &&
      (Position == 0 || FDataTable.InTransaction()) && !ViewedStretch(Bytes))
    FDiskImages.Keep(Position, Buffer, Bytes);
}

bool TBufferedFile::ViewedStretch(std::int32_t Bytes) const noexcept {
  return Bytes >= kViewedStretchBytes && HeldAlone() && !FViewRefused;
}

const std::uint8_t* TBufferedFile::ViewOf(std::int64_t Position, std::int32_t Bytes) {
  // As the system holds the file: a file just created is held alone too.
  if (FBaseFile == nullptr || (!FBaseFile->Exclusive() && !FBaseFile->Temporary())) return nullptr;
  return MappedBytes(Position, Bytes);
}

const std::uint8_t* TBufferedFile::SharedViewOf(std::int64_t Position, std::int32_t Bytes) {
  return ReadsSlicesAtOnce() ? MappedBytes(Position, Bytes) : nullptr;
}

const std::uint8_t* TBufferedFile::MappedBytes(std::int64_t Position, std::int32_t Bytes) {
  if (Position < 0 || Bytes <= 0 || InMemory() || !IsOpen() || FBaseFile == nullptr) return nullptr;
  const std::int64_t end = Position + Bytes;
  if (end > FViewLength) {
    if (FViewRefused) return nullptr;
    // Only what this process wrote or found there: the view never
    // touches a page past the file's end.
    const std::int64_t size = SizeOnDisk();
    if (end > size) return nullptr;
    if (size > FView.Length()) {
      // With room to grow, so that a growing file is mapped again only
      // now and then.
      constexpr std::int64_t kViewRoom = 16 << 20;
      if (!FView.Open(FBaseFile->SystemHandle(), size + std::max(size / 2, kViewRoom))) {
        FViewRefused = true;
        FViewLength = 0;
        return nullptr;
      }
    }
    FViewLength = size;
  }
  return FView.Bytes() + Position;
}

bool TBufferedFile::HeldAlone() const noexcept {
  return IsOpen() && !InMemory() && FBaseFile != nullptr && (FBaseFile->Exclusive() || FBaseFile->Temporary());
}

bool TBufferedFile::HoldsHeaderAlone() {
  // No other process can change the file: the size it was last cut to or
  // written up to is known.
  if (HeldAlone()) return FSizeOnDisk == HeaderSize();
  // An in-memory file of this table alone tells its size without a cut.
  return IsOpen() && InMemory() && FBaseFile != nullptr && (FBaseFile->Exclusive() || FBaseFile->Temporary()) &&
         FBaseFile->FileSize() == HeaderSize();
}

std::int32_t TBufferedFile::Write(const void* Buffer, std::int32_t NumBytes) {
  // Cutting the file leaves fewer blocks than last seen, and less to view.
  if (NumBytes == 0) {
    FBlocksOnDisk = -1;
    DropViewLength();
  }
  const std::int64_t size = FSizeOnDisk;
  FSizeOnDisk = -1;
  if (InMemory())
    return FZeroCount > 0 ? TEngineFile::WriteAroundZeros(Buffer, NumBytes, FZeroFrom, FZeroCount)
                          : TEngineFile::Write(Buffer, NumBytes);
  const std::int64_t position = GetPos();
  std::int32_t written = 0;
  try {
    written = TEngineFile::Write(Buffer, NumBytes);
  } catch (...) {
    // A failed write leaves those bytes, and the size, unknown.
    DropViewLength();
    FDiskImages.Forget(position, NumBytes == 0 ? -1 : NumBytes);
    throw;
  }
  if (NumBytes == 0) FDiskImages.Forget(position, -1);
  if (ViewedStretch(written))
    FDiskImages.Forget(position, written);
  else
    FDiskImages.Keep(position, Buffer, written);
  if (NumBytes == 0) {
    FSizeOnDisk = position;
  } else if (size >= 0) {
    FSizeOnDisk = std::max(size, position + written);
  }
  return written;
}

std::int32_t TBufferedFile::WriteAroundZeros(const void* Buffer, std::int32_t NumBytes, std::int32_t ZeroFrom,
                                             std::int32_t ZeroCount) {
  struct TZerosOfWrite {
    TBufferedFile& File;
    TZerosOfWrite(TBufferedFile& F, std::int32_t From, std::int32_t Count) : File(F) {
      File.FZeroFrom = From;
      File.FZeroCount = Count;
    }
    ~TZerosOfWrite() { File.FZeroFrom = File.FZeroCount = 0; }
    TZerosOfWrite(const TZerosOfWrite&) = delete;
    TZerosOfWrite& operator=(const TZerosOfWrite&) = delete;
  } zeros(*this, ZeroFrom, ZeroCount);
  return Write(Buffer, NumBytes);
}

std::int64_t TBufferedFile::SizeOnDisk() {
  if (FSizeOnDisk < 0) FSizeOnDisk = GetSize();
  return FSizeOnDisk;
}

bool TBufferedFile::ReadFromDisk(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target) {
  constexpr std::int64_t kFirstPage = 4096;
  if (Offset >= 0 && Count > 0 && Offset + Count <= std::min<std::int64_t>(HeaderSize(), kFirstPage) &&
      !InMemory() && IsOpen() && FBaseFile != nullptr) {
    // A file the system will not map is asked by reads until it is closed.
    if (FFirstPageView.Bytes() == nullptr && !FViewRefused &&
        !FFirstPageView.Open(FBaseFile->SystemHandle(), kFirstPage))
      FViewRefused = true;
    if (const std::uint8_t* view = FFirstPageView.Bytes()) {
      // Read after whatever the caller asked the system before (the lock
      // check of a read that missed the cache), as a read call would be.
      std::atomic_thread_fence(std::memory_order_seq_cst);
      std::memcpy(Target, view + Offset, static_cast<std::size_t>(Count));
      return true;
    }
  }
  TFileStep step(*this);
  if (Seek(Offset, 0) != Offset) return false;
  return TEngineFile::Read(Target, Count, true) == Count;
}

void TBufferedFile::CopyFromFile(const std::string& FromName, std::int32_t ClientData,
                                 pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent) {
  FDiskImages.Clear();
  FSizeOnDisk = -1;
  DropViewLength();
  TEngineFile::CopyFromFile(FromName, ClientData, CopyFileCallback, ProgressPercent);
}

void TBufferedFile::CopyFrom(TEngineFile& EngineFile, std::int64_t TotalBytes, std::int32_t ClientData,
                             pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent) {
  FDiskImages.Clear();
  FSizeOnDisk = -1;
  DropViewLength();
  TEngineFile::CopyFrom(EngineFile, TotalBytes, ClientData, CopyFileCallback, ProgressPercent);
}

void TBufferedFile::ReadOnDisk(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target) {
  FDiskImages.Copy(Offset, Count, Target, [&](std::int64_t At, std::int32_t Bytes, std::uint8_t* Into) {
    if (const std::uint8_t* view = ViewOf(At, Bytes)) {
      std::memcpy(Into, view, static_cast<std::size_t>(Bytes));
      ++FViewReads;
      return;
    }
    if (Seek(At, 0) != At) RaiseFileError(ROVIDA_READERR);
    TEngineFile::Read(Into, Bytes, false);
  });
}

const std::uint8_t* TBufferedFile::PrepareBlockImage(std::int32_t Number) {
  TBuffer* buffer = FindBuffer(Number);
  if (buffer == nullptr || buffer->UseCount() > 0 || InMemory()) return nullptr;
  const std::int32_t block_size = IOBlockSize();
  std::int32_t zeros_from = block_size;
  std::uint8_t* image = FPrepared.Add(*buffer, Number, block_size, zeros_from);
  if (image == nullptr) return nullptr;
  // Packing leaves the buffer clean, but it reaches the file only with the
  // commit's write-back.
  const bool dirty = buffer->IsDirty();
  std::int32_t used = 0;
  try {
    used = std::clamp(buffer->WriteBlock(image, block_size, zeros_from), 0, block_size);
  } catch (...) {
    FPrepared.Clear();
    if (dirty) buffer->SetIsDirty(true);
    throw;
  }
  if (dirty) buffer->SetIsDirty(true);
  FPrepared.Seal(*buffer, used);
  return image;
}

void TBufferedFile::CloseFile() {
  // Dirty buffers are dropped: the table flushes before it closes.
  if (IsOpen()) FreeBuffers();
  FView.Close();
  FFirstPageView.Close();
  FViewRefused = false;
  TEngineFile::CloseFile();
}

std::int32_t TBufferedFile::GetReadAheadCount(TDataCursor*, int) { return 1; }

void TBufferedFile::InitializeBuffers() {
  FCacheHits = 0;
  FCacheMisses = 0;
  FReads = 0;
  FWrites = 0;
  FSeeks = 0;
  FEvictions = 0;
  FViewReads = 0;
  FSharedViewReads = 0;
  FBufferCapacity = std::max(1, GetMaxBufferCount());
  FReadAheadBuffers = GetReadAheadBufferCount();
}

void TBufferedFile::ClearHeader() {
  {
    TFileStep step(*this);
    if (Seek(HeaderSize(), 0) != HeaderSize()) RaiseFileError(ROVIDA_WRITEERR);
    // A file that holds its header alone (a query's result emptied again
    // before anything of it was written) is cut there already: the cut
    // would change nothing.
    if (!HoldsHeaderAlone()) Write(nullptr, 0);
  }
  if (FDataTable.ForceBufferFlush()) Flush();
  FDataTable.SetWrittenTo();
}

std::int32_t TBufferedFile::ComputeMaxBufferCount(std::int32_t MaxBufferSize,
                                                  std::int32_t MaxBufferCount,
                                                  std::int32_t BufferSize,
                                                  std::int32_t InstanceSize) {
  std::int64_t count = MaxBufferCount;
  if (BufferSize != 0) {
    const std::int64_t each = static_cast<std::int64_t>(BufferSize) + InstanceSize;
    count = each > 0 ? MaxBufferSize / each : MaxBufferCount;
  }
  count = std::min<std::int64_t>(count, MaxBufferCount);
  return static_cast<std::int32_t>(std::max<std::int64_t>(count, 1));
}

// --- the chain ---------------------------------------------------------------

void TBufferedFile::LinkAtHead(TBuffer* Buffer) noexcept {
  Buffer->SetChained(true);
  Buffer->SetPrevBuffer(nullptr);
  Buffer->SetNextBuffer(FFirstBuffer);
  if (FFirstBuffer) FFirstBuffer->SetPrevBuffer(Buffer);
  FFirstBuffer = Buffer;
  if (!FLastBuffer) FLastBuffer = Buffer;
}

void TBufferedFile::Unlink(TBuffer* Buffer) noexcept {
  if (!Buffer->Chained()) return;
  Buffer->SetChained(false);
  TBuffer* prev = Buffer->PrevBuffer();
  TBuffer* next = Buffer->NextBuffer();
  if (prev) {
    prev->SetNextBuffer(next);
  } else {
    FFirstBuffer = next;
  }
  if (next) {
    next->SetPrevBuffer(prev);
  } else {
    FLastBuffer = prev;
  }
  Buffer->SetPrevBuffer(nullptr);
  Buffer->SetNextBuffer(nullptr);
}

void TBufferedFile::TailToHead() noexcept {
  TBuffer* tail = FLastBuffer;
  TBuffer* prev = tail->PrevBuffer();
  prev->SetNextBuffer(nullptr);
  FLastBuffer = prev;
  tail->SetPrevBuffer(nullptr);
  tail->SetNextBuffer(FFirstBuffer);
  FFirstBuffer->SetPrevBuffer(tail);
  FFirstBuffer = tail;
}

void TBufferedFile::MoveToHead(TBuffer* Buffer) noexcept {
  if (FFirstBuffer == Buffer || !Buffer->Chained()) return;
  Unlink(Buffer);
  LinkAtHead(Buffer);
}

// --- lookups -------------------------------------------------------------------

std::int32_t TBufferedFile::DenseSlotLimit() const {
  // A little past the end, for the blocks a writer is adding.
  const std::int32_t used = IOBlocksUsed();
  return used > std::numeric_limits<std::int32_t>::max() - 4096 ? used : used + 4096;
}

TBuffer* TBufferedFile::FindReplaceable() const {
  for (TBuffer* buffer = FLastBuffer; buffer; buffer = buffer->PrevBuffer())
    if (!buffer->IsDirty() && buffer->UseCount() == 0) return buffer;
  return nullptr;
}

namespace {
// How many victims apart the stages of ObtainBuffer's asking ahead are.
constexpr std::int32_t kVictimsAhead = 8;
}  // namespace

std::unique_ptr<TBuffer> TBufferedFile::ObtainBuffer(std::int32_t DefinitionPos,
                                                     std::int32_t BufferNum, bool ReadNext) {
  TBuffer* victim = nullptr;
  if (BufferCount() >= FBufferCapacity) {
    victim = FNoVictim ? nullptr : FindReplaceable();
    // When the owner keeps its dirty blocks to itself (inside a
    // transaction, or a journaled table) nothing reaches the file: the
    // cache grows until the owner flushes.
    if (!victim && FDataTable.EvictionMayWrite() && FlushBuffers(true)) victim = FindReplaceable();
    FNoVictim = victim == nullptr;
    if (!victim) FBufferCapacity += std::max(1, BufferExpand());
  }
  std::unique_ptr<TBuffer> buffer;
  if (victim) {
    buffer = TakeFromList(victim);
    ++FEvictions;
    if (victim == FLastBuffer && victim != FFirstBuffer)
      TailToHead();
    else
      MoveToHead(victim);
    // A run read on a miss takes its buffers one after another from the
    // tail of the chain, where nothing is in the processor's cache: what
    // the next victim's eviction touches is asked for now.
    if (const TBuffer* next = FLastBuffer; next != nullptr && next != victim) {
      __builtin_prefetch(next->PrevBuffer());
      next->PrefetchBytes();
      // A scan leaves the tail in block order (this victim and the next
      // are neighbours): the victims further on are then found by number,
      // their slots, buffers and bytes asked for in stages, where the
      // chain reaches each one miss after the other.
      const std::int32_t number = next->Number();
      // In no block order (a read by another index left the chain so), the
      // victims further on are reached only along the chain, one miss after
      // the other: a walk ahead to ask for them waits on those same misses,
      // and was no faster.
      if (number - 1 == victim->Number() && number < std::numeric_limits<std::int32_t>::max() - 3 * kVictimsAhead)
        FBuffers.PrefetchStages(number, kVictimsAhead);
      else
        FBuffers.Prefetch(number);
    }
  } else if (!FSpares.empty()) {
    // As a new buffer: of the file's buffer size, out of every chain.
    buffer = std::move(FSpares.back());
    FSpares.pop_back();
    buffer->SetSize(BufferSize());
    buffer->SetChained(false);
    LinkAtHead(buffer.get());
  } else {
    buffer = CreateBuffer();
    LinkAtHead(buffer.get());
  }
  // The read sets every byte the zero-filling would; the flag goes as it
  // would have gone.
  if (ReadNext && FReadSetsWholeBuffer)
    buffer->SetIsDirty(false);
  else if (ReadNext)
    buffer->InitializeForRead(DefinitionPos);
  else
    buffer->Initialize(DefinitionPos);
  buffer->SetDirtyListed(false);
  buffer->SetNumber(BufferNum);
  return buffer;
}

// --- getting and putting ------------------------------------------------------

bool TBufferedFile::GetBuffer(TDataCursor* DataCursor, std::int32_t DefinitionPos,
                              std::int32_t BufferNum, bool ReadAhead, int Direction,
                              TBuffer*& BufferToGet) {
  BufferToGet = nullptr;
  if (BufferNum <= 0) RaiseBuffersCorrupt();
  if (BufferNum == IOBlocksUsed() + 1) {
    BufferToGet = AddBlock(DefinitionPos, BufferNum);
    return true;
  }
  // The slots answer a hit in two loads: no walk of the chain first.
  if (TBuffer* found = FindBuffer(BufferNum)) {
    TakeHit(found, BufferNum);
    BufferToGet = found;
    return true;
  }
  return ReadMissed(DataCursor, DefinitionPos, BufferNum, ReadAhead, Direction, BufferToGet);
}

TBuffer* TBufferedFile::AddBlock(std::int32_t DefinitionPos, std::int32_t BufferNum, bool Overwritten) {
  CheckFileLimits();
  // A block left cached beyond an emptied file is not the new one.
  if (TBuffer* stale = FindBuffer(BufferNum)) {
    if (stale->UseCount() > 0) RaiseBuffersCorrupt();
    Unlink(stale);
    FBuffers.Take(BufferNum);
    FDirtyListExact = false;
  }
  // Taken as for a read that sets the whole buffer: the caller's write does.
  std::unique_ptr<TBuffer> buffer = ObtainBuffer(DefinitionPos, BufferNum, Overwritten && FReadSetsWholeBuffer);
  TBuffer* added = buffer.get();
  FBuffers.Put(BufferNum, std::move(buffer), DenseSlotLimit());
  ++FCacheHits;
  IncEndingNumber();
  added->IncUseCount();
  return added;
}

bool TBufferedFile::ReadMissed(TDataCursor* DataCursor, std::int32_t DefinitionPos, std::int32_t BufferNum,
                               bool ReadAhead, int Direction, TBuffer*& BufferToGet) {
  // Other processes' commits are looked for before the read, under the
  // table's read lock, or, where the owner can tell without a lock that
  // nobody is writing, after it: a read that raced a commit is then
  // dropped and made again the locked way.
  const bool strict = FDataTable.StrictChangeDetection();
  const bool check_after = !strict && FDataTable.ChecksMissesAfterReading();
  if (!strict && !check_after && FDataTable.ChangedOnCacheMiss(DataCursor)) return false;

  std::int32_t count = 1;
  std::int32_t first = BufferNum;
  const TRecordsBitmap* selection = nullptr;
  if (ReadAhead && Direction != kReadDirectionNone) {
    const bool backward = Direction == kReadDirectionBackward;
    const std::int32_t near = std::max(1, kReadAheadNearBytes / std::max(1, IOBlockSize()));
    if (FReadAheadStreams.WorthReadingAhead(BufferNum, backward, near)) {
      const std::int32_t first_run = std::max(1, kFirstReadAheadBytes / std::max(1, IOBlockSize()));
      count = std::min({GetReadAheadCount(DataCursor, Direction), IOBlocksUsed() - BufferNum + 1,
                        FReadAheadStreams.RunLimit(BufferNum, backward, near, first_run)});
      // A backward read never reaches before block 1.
      if (backward) count = std::min(count, BufferNum);
      count = std::max(count, 1);
      if (count > 1) selection = GetReadAheadSelection(DataCursor);
    }
    first = backward ? BufferNum - count + 1 : BufferNum;
    FReadAheadStreams.Note(first, first + count - 1, BufferNum, backward, near);
  }
  // A cursor put on a record by a key steps back to the record before it
  // to find where its range begins, then on past it to find where it
  // ends: that backward step's miss, next to the small block the last miss
  // read alone to put the cursor there, brings in both of that block's
  // neighbours with one read and one check. Walks read only what they did.
  const std::int32_t alone = FLastReadAlone;
  FLastReadAlone = count == 1 && Direction == kReadDirectionNone ? BufferNum : 0;
  if (count == 1 && alone > 0 && Direction == kReadDirectionBackward && BufferNum == alone - 1 &&
      3 * static_cast<std::int64_t>(IOBlockSize()) <= kNeighbourBytes && alone <= IOBlocksUsed() &&
      BufferNum <= IOBlocksUsed() &&
      GetReadAheadSelection(DataCursor) == nullptr) {
    first = std::max(1, alone - 1);
    count = std::min(IOBlocksUsed(), alone + 1) - first + 1;
    FLastReadAlone = 0;
  }
  // A miss continues a walk when the walk's last miss saw its block coming
  // (the cursor listed it among the next records of its leaf), or saw its
  // leaf end and the walk has since reached the leaf's last record; misses
  // of walks a few steps long, one look-up apart, rarely follow one
  // another so.
  const bool walk = ReadAhead && Direction != kReadDirectionNone;
  // Filled only for a miss that asks the cursor: most misses never do.
  std::array<std::int32_t, kMaxUpcoming> coming;
  std::int32_t listed = 0;
  if (walk && count == 1 && selection == nullptr && IOBlockSize() > 0 && IOBlockSize() <= kUpcomingBlockBytes) {
    coming.fill(0);
    listed = std::clamp(GetUpcomingBlocks(DataCursor, Direction, coming.data(), kMaxUpcoming), 0, kMaxUpcoming);
  }
  const auto leaf_ended = [&] {
    return !FUpcoming.empty() && FUpcoming.size() < static_cast<std::size_t>(kMaxUpcoming) &&
           FindBuffer(FUpcoming.back()) != nullptr;
  };
  const bool continues =
      walk && Direction == FWalkDirection &&
      (std::find(FUpcoming.begin(), FUpcoming.end(), BufferNum) != FUpcoming.end() || leaf_ended());
  FWalkMisses = !walk ? 0 : continues ? std::min(FWalkMisses + 1, 64) : 1;
  FWalkDirection = walk ? Direction : kReadDirectionNone;
  FUpcoming.assign(coming.begin(), coming.begin() + listed);
  const bool along = listed > 0 && UpcomingToRead(DataCursor, Direction, BufferNum) > 0;
  ++FCacheMisses;
  if (along) {
    if (!ReadScattered(DefinitionPos, BufferNum, BufferToGet, DataCursor, check_after)) {
      // Raced a commit: the block alone, the locked way.
      if (FDataTable.ChangedOnCacheMiss(DataCursor)) return false;
      ReadBlocks(DefinitionPos, BufferNum, BufferNum, 1, nullptr, BufferToGet, DataCursor, false);
    }
  } else if (!check_after ||
             !ReadBlocks(DefinitionPos, BufferNum, first, count, selection, BufferToGet, DataCursor, true)) {
    if (check_after && FDataTable.ChangedOnCacheMiss(DataCursor)) return false;
    ReadBlocks(DefinitionPos, BufferNum, first, count, selection, BufferToGet, DataCursor, false);
  }
  // What this miss saw coming, for the next one.
  FUpcoming.assign(coming.begin(), coming.begin() + listed);
  if (!BufferToGet || BufferToGet->Number() != BufferNum) RaiseBuffersCorrupt();
  BufferToGet->IncUseCount();
  return true;
}

bool TBufferedFile::ReleaseDetached(TBuffer* Buffer) noexcept {
  const auto it =
      std::find_if(FDetached.begin(), FDetached.end(), [&](const auto& Held) { return Held.get() == Buffer; });
  if (it == FDetached.end()) return false;
  FDetached.erase(it);
  return true;
}

bool TBufferedFile::ReadBlocksPast(TDataCursor* DataCursor, std::int32_t First, std::int32_t Count,
                                   std::uint8_t* Target) {
  const std::int32_t block_size = IOBlockSize();
  if (First <= 0 || Count <= 0 || Count > IOBlocksUsed() - First + 1 || block_size <= 0 ||
      static_cast<std::int64_t>(Count) * block_size > std::numeric_limits<std::int32_t>::max())
    RaiseBuffersCorrupt();
  const auto slice = [&](std::int32_t Number) {
    return Target + static_cast<std::size_t>(Number - First) * static_cast<std::size_t>(block_size);
  };
  bool all_cached = true;
  for (std::int32_t number = First; number < First + Count && all_cached; ++number)
    all_cached = FindBuffer(number) != nullptr;
  if (!all_cached) {
    // As GetBuffer looks for other processes' commits.
    const bool strict = FDataTable.StrictChangeDetection();
    const bool check_after = !strict && FDataTable.ChecksMissesAfterReading();
    if (!strict && !check_after && FDataTable.ChangedOnCacheMiss(DataCursor)) return false;
    const std::int32_t bytes = Count * block_size;
    const std::int32_t mark = check_after ? FDataTable.MissReadMark() : 0;
    const std::int32_t got = ReadRun(BlockPosition(First), bytes, Target, check_after);
    if (check_after &&
        ((got < bytes && !ShortReadIsNormal()) || !FDataTable.MissReadIsCurrent(DataCursor, mark))) {
      if (FDataTable.ChangedOnCacheMiss(DataCursor)) return false;
      ReadRun(BlockPosition(First), bytes, Target, false);
    }
  }
  for (std::int32_t number = First; number < First + Count; ++number) {
    if (const TBuffer* cached = FindBuffer(number)) {
      const std::int32_t size = std::min(cached->Size(), block_size);
      std::memcpy(slice(number), cached->Buffer(), static_cast<std::size_t>(std::max(size, 0)));
      if (size < block_size) std::memset(slice(number) + size, 0, static_cast<std::size_t>(block_size - size));
    } else {
      DecodeBlock(slice(number));
    }
  }
  return true;
}

bool TBufferedFile::ShortReadIsNormal() const {
  // Past the end of the file is only normal for blocks this process added
  // and has not written yet.
  return (Exclusive() || FDataTable.InTransaction()) && FDataTable.WrittenTo();
}

std::int32_t TBufferedFile::ReadRun(std::int64_t Position, std::int32_t Bytes, std::uint8_t* Target,
                                    bool AnyLength) {
  const std::int32_t got = ReadRunPart(Position, Bytes, Target, AnyLength || ShortReadIsNormal());
  ++FSeeks;
  ++FReads;
  FTotalReads += got;
  return got;
}

std::int32_t TBufferedFile::ReadRunPart(std::int64_t Position, std::int32_t Bytes, std::uint8_t* Target,
                                        bool AllowShort) {
  std::int32_t got = 0;
  if (ReadsSlicesAtOnce()) {
    // A copy from the view, or one positional read, where a seek and a
    // read would each take the file's lock and look for a view.
    TFileStep step(*this);
    TReadSlice slice{Position, Target, Bytes, 0};
    if (!CopySharedSlices(&slice, 1))
      slice.Got = ReadPhysicalFileAt(FBaseFile->SystemHandle(), Position, Target, Bytes);
    got = slice.Got;
    if (got < 0 || (got < Bytes && !AllowShort)) RaiseFileError(ROVIDA_READERR);
    // The file's position ends where the read would have left it.
    if (Seek(Position + got, 0) != Position + got) RaiseFileError(ROVIDA_READERR);
    if (got == Bytes) KeepReadImage(Position, Target, got);
  } else {
    TFileStep step(*this);
    if (const std::uint8_t* view = ViewOf(Position, Bytes)) {
      // Read's copy from the view without the seek before it: the file's
      // position ends where the read would have left it all the same.
      std::memcpy(Target, view, static_cast<std::size_t>(Bytes));
      ++FViewReads;
      got = Bytes;
      if (Seek(Position + got, 0) != Position + got) RaiseFileError(ROVIDA_READERR);
    } else {
      if (Seek(Position, 0) != Position) RaiseFileError(ROVIDA_READERR);
      got = Read(Target, Bytes, AllowShort);
    }
  }
  if (got < Bytes) std::memset(Target + got, 0, static_cast<std::size_t>(Bytes - got));
  return got;
}

bool TBufferedFile::ReadBlocks(std::int32_t DefinitionPos, std::int32_t BufferNum, std::int32_t First,
                               std::int32_t Count, const TRecordsBitmap* Selection,
                               TBuffer*& BufferToGet, TDataCursor* DataCursor, bool CheckAfter) {
  const std::int32_t block_size = IOBlockSize();
  const std::int32_t first = First;
  if (BufferNum < First || BufferNum >= First + Count) RaiseBuffersCorrupt();
  const std::int64_t read_size = static_cast<std::int64_t>(Count) * block_size;
  if (block_size <= 0 || read_size > std::numeric_limits<std::int32_t>::max())
    RaiseBuffersCorrupt();

  // The read in progress: a flush made room for it skips these blocks.
  struct TReadInProgress {
    TBufferedFile& File;
    ~TReadInProgress() {
      File.FReadSize = 0;
      File.FReadFilePos = 0;
    }
  } in_progress{*this};
  FReadSize = static_cast<std::int32_t>(read_size);
  FReadFilePos = BlockPosition(first);
  // Nothing to check once read: the run comes through a small buffer a
  // piece at a time instead of megabytes of fresh memory.
  if (!CheckAfter && read_size > kReadPieceBytes && block_size <= kReadPieceBytes) {
    ReadBlocksInPieces(DefinitionPos, BufferNum, First, Count, Selection, BufferToGet);
    return true;
  }
  SizeFilledBuffer(FReadSize, FReadBuffer, FReadBufferSize);

  // A read made before the check may find the file cut by a commit it
  // raced: that is for the check made the locked way to tell.
  const std::int32_t mark = CheckAfter ? FDataTable.MissReadMark() : 0;
  const std::int32_t got = ReadRun(FReadFilePos, FReadSize, FReadBuffer.get(), CheckAfter);
  if (CheckAfter &&
      ((got < FReadSize && !ShortReadIsNormal()) || !FDataTable.MissReadIsCurrent(DataCursor, mark)))
    return false;

  // The block asked for is entered last, so it ends at the head: first
  // the blocks above it from the top down, then those below it upwards.
  const std::int32_t above = first + Count - 1 - BufferNum;
  const TDeferredLeaving leaving(FBuffers);
  for (std::int32_t i = 0; i < Count; ++i) {
    const std::int32_t number = i == Count - 1 ? BufferNum
                                : i < above   ? first + Count - 1 - i
                                              : first + (i - above);
    const std::uint8_t* slice =
        FReadBuffer.get() + static_cast<std::size_t>(number - first) * static_cast<std::size_t>(block_size);
    // Blocks not selected were only read past on the way to those wanted.
    if (number != BufferNum && Selection != nullptr &&
        (number > Selection->NumOfBits() || !Selection->IsBitSet(number)))
      continue;
    BufferToGet = TakeInBlock(DefinitionPos, number, slice);
  }
  return true;
}

void TBufferedFile::ReadBlocksInPieces(std::int32_t DefinitionPos, std::int32_t BufferNum, std::int32_t First,
                                       std::int32_t Count, const TRecordsBitmap* Selection,
                                       TBuffer*& BufferToGet) {
  const std::int32_t block_size = IOBlockSize();
  const std::int32_t last = First + Count - 1;
  const std::int32_t piece = kReadPieceBytes / block_size;
  // Room for one piece and the block asked for, read with the last piece
  // (whichever side that piece lies on, it ends beside the block).
  SizeFilledBuffer((piece + 1) * block_size, FReadBuffer, FReadBufferSize);
  const bool allow_short = ShortReadIsNormal();
  std::int32_t held_first = 0;
  std::int32_t held_last = -1;
  const auto load = [&](std::int32_t From, std::int32_t To) {
    held_first = From;
    held_last = To;
    const std::int32_t bytes = (To - From + 1) * block_size;
    FTotalReads += ReadRunPart(BlockPosition(From), bytes, FReadBuffer.get(), allow_short);
  };
  // The same order as a whole run is entered in: the blocks above the one
  // asked for from the top down, then those below it upwards, and the
  // block asked for last, so that it ends at the head.
  const std::int32_t above = last - BufferNum;
  const TDeferredLeaving leaving(FBuffers);
  for (std::int32_t i = 0; i < Count; ++i) {
    const std::int32_t number = i == Count - 1 ? BufferNum : i < above ? last - i : First + (i - above);
    if (number < held_first || number > held_last) {
      if (number > BufferNum) {
        std::int32_t from = std::max(BufferNum + 1, number - piece + 1);
        if (from == BufferNum + 1 && First == BufferNum) from = BufferNum;
        load(from, number);
      } else if (number < BufferNum) {
        std::int32_t to = std::min(BufferNum - 1, number + piece - 1);
        if (to == BufferNum - 1) to = BufferNum;
        load(number, to);
      } else {
        load(number, number);
      }
    }
    if (number != BufferNum && Selection != nullptr &&
        (number > Selection->NumOfBits() || !Selection->IsBitSet(number)))
      continue;
    const std::uint8_t* slice =
        FReadBuffer.get() + static_cast<std::size_t>(number - held_first) * static_cast<std::size_t>(block_size);
    BufferToGet = TakeInBlock(DefinitionPos, number, slice);
  }
  ++FSeeks;
  ++FReads;
}

TBuffer* TBufferedFile::TakeInBlock(std::int32_t DefinitionPos, std::int32_t Number, const std::uint8_t* Bytes) {
  // The block's slot is found once, to look for the block and to enter it:
  // neither the eviction nor the read below grows the slots.
  std::unique_ptr<TBuffer>* slot = FBuffers.CoveredSlot(Number);
  if (TBuffer* buffer = slot != nullptr ? slot->get() : FBuffers.Find(Number)) {
    if (!buffer->IsDirty() && buffer->UseCount() == 0) buffer->Read(Bytes);
    return buffer;
  }
  std::unique_ptr<TBuffer> fresh = ObtainBuffer(DefinitionPos, Number, true);
  try {
    fresh->Read(Bytes);
  } catch (...) {
    // A damaged block is refused: the buffer must leave the MRU chain
    // before it is freed, or later look-ups would walk into it.
    Unlink(fresh.get());
    throw;
  }
  TBuffer* buffer = fresh.get();
  if (slot != nullptr)
    FBuffers.PutInSlot(*slot, std::move(fresh));
  else
    FBuffers.Put(Number, std::move(fresh), DenseSlotLimit());
  FNoVictim = false;
  return buffer;
}

std::int32_t TBufferedFile::UpcomingToRead(TDataCursor* DataCursor, int Direction, std::int32_t BufferNum) {
  // FUpcoming holds what the cursor listed; it keeps what is read along.
  if (FWalkMisses < 3 || Direction != FWalkDirection || GetReadAheadSelection(DataCursor) != nullptr) {
    FUpcoming.clear();
    return 0;
  }
  // Half the list at most: the walk's next miss then lies among the rest,
  // where the list this miss leaves behind shows it continuing.
  const std::int32_t most = std::min(kMaxUpcoming / 2, kFirstUpcoming << std::min(FWalkMisses - 3, 2));
  const std::int32_t got = std::min(most, static_cast<std::int32_t>(FUpcoming.size()));
  const std::int32_t used = IOBlocksUsed();
  std::size_t kept = 0;
  for (std::int32_t i = 0; i < got; ++i) {
    const std::int32_t number = FUpcoming[static_cast<std::size_t>(i)];
    if (number < 1 || number > used || number == BufferNum || FindBuffer(number) != nullptr ||
        std::find(FUpcoming.begin(), FUpcoming.begin() + static_cast<std::ptrdiff_t>(kept), number) !=
            FUpcoming.begin() + static_cast<std::ptrdiff_t>(kept))
      continue;
    FUpcoming[kept++] = number;
  }
  FUpcoming.resize(kept);
  return static_cast<std::int32_t>(kept);
}

bool TBufferedFile::ReadScattered(std::int32_t DefinitionPos, std::int32_t BufferNum, TBuffer*& BufferToGet,
                                  TDataCursor* DataCursor, bool CheckAfter) {
  const std::int32_t block_size = IOBlockSize();
  const auto count = static_cast<std::int32_t>(FUpcoming.size()) + 1;
  SizeFilledBuffer(count * block_size, FReadBuffer, FReadBufferSize);
  const auto number_at = [&](std::int32_t I) {
    return I == 0 ? BufferNum : FUpcoming[static_cast<std::size_t>(I - 1)];
  };
  const auto slice = [&](std::int32_t I) {
    return FReadBuffer.get() + static_cast<std::size_t>(I) * static_cast<std::size_t>(block_size);
  };
  // Each block is read as a miss of its own would read it; the check
  // after the last one covers them all, as it covers a run.
  const std::int32_t mark = CheckAfter ? FDataTable.MissReadMark() : 0;
  bool whole = true;
  if (ReadsSlicesAtOnce()) {
    std::array<TReadSlice, kMaxUpcoming + 1> slices{};
    for (std::int32_t i = 0; i < count; ++i)
      slices[static_cast<std::size_t>(i)] = {BlockPosition(number_at(i)), slice(i), block_size, 0};
    whole = ReadSlices(slices.data(), count, CheckAfter);
  } else {
    for (std::int32_t i = 0; i < count; ++i)
      whole = ReadRun(BlockPosition(number_at(i)), block_size, slice(i), CheckAfter) == block_size && whole;
  }
  if (CheckAfter && ((!whole && !ShortReadIsNormal()) || !FDataTable.MissReadIsCurrent(DataCursor, mark)))
    return false;
  // The block asked for is entered last, so it ends at the head.
  for (std::int32_t i = count - 1; i >= 0; --i) BufferToGet = TakeInBlock(DefinitionPos, number_at(i), slice(i));
  return true;
}

std::int32_t TBufferedFile::ReadBlocksAlong(TDataCursor* DataCursor, std::int32_t DefinitionPos,
                                            std::span<const std::int32_t> Numbers) {
  const std::int32_t block_size = IOBlockSize();
  if (Numbers.empty() || block_size <= 0 || block_size > kUpcomingBlockBytes ||
      !ReadsSlicesAtOnce() || FDataTable.StrictChangeDetection() ||
      !FDataTable.ChecksMissesAfterReading())
    return 0;
  std::array<std::int32_t, kMaxAlongBlocks> wanted;
  std::size_t count = 0;
  const auto most = static_cast<std::size_t>(MostBlocksAlong());
  const std::int32_t used = IOBlocksUsed();
  // The numbers mostly rise (a join's seeks in key order): one above all
  // those wanted so far is none of them, and is not looked for among them.
  std::int32_t highest = 0;
  for (const std::int32_t number : Numbers) {
    if (count == most) break;
    if (number < 1 || number > used || FindBuffer(number) != nullptr ||
        (number <= highest &&
         std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(count), number) !=
             wanted.begin() + static_cast<std::ptrdiff_t>(count)))
      continue;
    wanted[count++] = number;
    highest = std::max(highest, number);
  }
  if (count == 0) return 0;
  SizeFilledBuffer(static_cast<std::int32_t>(count) * block_size, FReadBuffer, FReadBufferSize);
  // Neighbours listed one after the other (a key's records, appended
  // together) go in one piece, as a run of a miss would read them.
  std::array<TReadSlice, kMaxAlongBlocks> slices{};
  std::int32_t pieces = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (pieces > 0 && wanted[i] == wanted[i - 1] + 1) {
      slices[static_cast<std::size_t>(pieces - 1)].Count += block_size;
      continue;
    }
    slices[static_cast<std::size_t>(pieces++)] = {
        BlockPosition(wanted[i]), FReadBuffer.get() + i * static_cast<std::size_t>(block_size),
        block_size, 0};
  }
  // One check after the last read covers them all, as it covers a run: a
  // commit that raced any of them leaves nothing entered, and the cursor's
  // own reads then go the usual way.
  const std::int32_t mark = FDataTable.MissReadMark();
  const bool whole = ReadSlices(slices.data(), pieces, true);
  if (!whole || !FDataTable.MissReadIsCurrent(DataCursor, mark)) return 0;
  for (std::size_t i = 0; i < count; ++i)
    TakeInBlock(DefinitionPos, wanted[i],
                FReadBuffer.get() + i * static_cast<std::size_t>(block_size));
  FReadAheadBuffers += static_cast<std::int32_t>(count);
  return static_cast<std::int32_t>(count);
}

bool TBufferedFile::ReadsSlicesAtOnce() const {
  // A file held alone is read through ViewOf instead, a block at a time:
  // no batch saves it a call.
  return !InMemory() && IsOpen() && FBaseFile != nullptr && FBaseFile->SystemHandle() >= 0 &&
         !FBaseFile->Exclusive() && !FBaseFile->Temporary();
}

bool TBufferedFile::CopySharedSlices(TReadSlice* Slices, std::size_t Count) {
  std::array<TViewCopy, kMaxAlongBlocks> copies;
  if (Count > copies.size()) return false;
  for (std::size_t i = 0; i < Count; ++i) {
    const std::uint8_t* view = SharedViewOf(Slices[i].Offset, Slices[i].Count);
    if (view == nullptr) return false;
    copies[i] = {Slices[i].Bytes, view, static_cast<std::size_t>(Slices[i].Count)};
  }
  // Copied after whatever the caller asked the system before (the lock
  // check of a read that missed the cache), as a read call would be.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // Past a cut by another process the view faults, or shows zeros up to
  // the end of the cut's page where a read call would come back short: the
  // file's size after the copies tells. Then read calls tell how far.
  const bool copied = CopyFromView(copies.data(), Count);
  const std::int64_t size = copied ? PhysicalFileSize(FBaseFile->SystemHandle()) : -1;
  if (!copied || std::any_of(Slices, Slices + Count, [&](const TReadSlice& Slice) {
        return Slice.Offset + Slice.Count > size;
      })) {
    FSizeOnDisk = -1;
    DropViewLength();
    return false;
  }
  for (std::size_t i = 0; i < Count; ++i) Slices[i].Got = Slices[i].Count;
  FSharedViewReads += static_cast<std::int32_t>(Count);
  return true;
}

bool TBufferedFile::ReadSlices(TReadSlice* Slices, std::int32_t Count, bool AnyLength) {
  const bool allow_short = AnyLength || ShortReadIsNormal();
  const auto pieces = static_cast<std::size_t>(Count);
  {
    TFileStep step(*this);
    if (!CopySharedSlices(Slices, pieces)) ReadPhysicalFileSlices(FBaseFile->SystemHandle(), Slices, pieces);
    // The file's position ends where the last read would have left it.
    const TReadSlice& last = Slices[pieces - 1];
    if (last.Got >= 0 && Seek(last.Offset + last.Got, 0) != last.Offset + last.Got) RaiseFileError(ROVIDA_READERR);
  }
  bool whole = true;
  for (std::size_t i = 0; i < pieces; ++i) {
    const TReadSlice& slice = Slices[i];
    auto* bytes = static_cast<std::uint8_t*>(slice.Bytes);
    ++FSeeks;
    ++FReads;
    // As a read of its own: a failure, or a short read where none is
    // normal, raises.
    if (slice.Got < 0 || (slice.Got < slice.Count && !allow_short)) RaiseFileError(ROVIDA_READERR);
    if (slice.Got < slice.Count) {
      std::memset(bytes + slice.Got, 0, static_cast<std::size_t>(slice.Count - slice.Got));
      whole = false;
    } else {
      KeepReadImage(slice.Offset, bytes, slice.Got);
    }
    FTotalReads += slice.Got;
  }
  return whole;
}

// --- writing back ----------------------------------------------------------------

void TBufferedFile::Unlist(TBuffer* Buffer) noexcept {
  Buffer->SetDirtyListed(false);
  // Clean again: a candidate for eviction once more.
  if (!Buffer->Chained()) LinkAtHead(Buffer);
}

const TBlockNumbers& TBufferedFile::DirtyBlockNumbers() {
  if (FDirtyListExact) return FDirtyNumbers;
  // The list is pruned to the blocks still dirty, so that it never grows
  // beyond the dirty blocks and the blocks changed since the last look.
  // Blocks changed in rising order (a walk in physical order, appends)
  // leave it ascending already: sorted only when one came out of order.
  if (!FDirtyAscending) {
    std::sort(FDirtyNumbers.begin(), FDirtyNumbers.end());
    FDirtyNumbers.erase(std::unique(FDirtyNumbers.begin(), FDirtyNumbers.end()), FDirtyNumbers.end());
    FDirtyAscending = true;
  }
  std::size_t kept = 0;
  for (const std::int32_t number : FDirtyNumbers) {
    TBuffer* buffer = FindBuffer(number);
    if (buffer == nullptr) continue;
    if (!buffer->IsDirty()) {
      Unlist(buffer);
      continue;
    }
    buffer->SetDirtyListed(true);
    FDirtyNumbers[kept++] = number;
  }
  FDirtyNumbers.resize(kept);
  FDirtyListExact = true;
  return FDirtyNumbers;
}

namespace {

// A full list doubles into all of the memory its block takes: from a
// quarter megabyte on, blocks are whole 2 MB pieces, and a list grown by
// the vector's own doubling would leave most of each one unused and
// fault a fresh one in at every step of a bulk append. Out of line: the
// listing of every changed block then saves no registers.
[[gnu::noinline]] void AppendGrowing(TBlockNumbers& Numbers, std::int32_t Number) {
  const std::size_t wanted = std::max<std::size_t>(2 * Numbers.capacity(), 64);
  Numbers.reserve(BulkMemSize(wanted * sizeof(std::int32_t)) / sizeof(std::int32_t));
  Numbers.push_back(Number);
}

}  // namespace

void TBufferedFile::NoteDirty(TBuffer& Buffer) noexcept {
  const std::int32_t number = Buffer.Number();
  // A block listed past the last keeps an exact list exact: it is dirty
  // and listed once (an UPDATE in physical order lists every row so, and
  // the commit's looks then find the list as it stands).
  if (!FDirtyNumbers.empty() && number <= FDirtyNumbers.back()) {
    FDirtyAscending = false;
    FDirtyListExact = false;
  }
  if (FDirtyNumbers.size() == FDirtyNumbers.capacity())
    AppendGrowing(FDirtyNumbers, number);
  else
    FDirtyNumbers.push_back(number);
  // Only a buffer of this cache is on the chain (a scratch copy never is).
  Unlink(&Buffer);
}

bool TBufferedFile::HasDirtyBuffers() { return !DirtyBlockNumbers().empty(); }

namespace {

// The memory of the thread's last filled list; a list of more numbers than
// this gives its memory back.
constexpr std::size_t kMostSpareFilledNumbers = std::size_t{4} << 20;
thread_local TBlockNumbers SpareFilledNumbers;

}  // namespace

TFilledBlockNumbers::TFilledBlockNumbers() noexcept : FNumbers(std::move(SpareFilledNumbers)) {}

TFilledBlockNumbers::~TFilledBlockNumbers() {
  FNumbers.clear();
  if (FNumbers.capacity() <= kMostSpareFilledNumbers && FNumbers.capacity() > SpareFilledNumbers.capacity())
    SpareFilledNumbers = std::move(FNumbers);
}

std::span<const std::int32_t> TBufferedFile::WithGapBlocks(std::span<const std::int32_t> Numbers,
                                                           TBlockNumbers& Filled) {
  // Only blocks the file holds already: their bytes go back unchanged. The
  // count last seen only grows until the file is cut or the cache dropped,
  // so the file is asked again only for a block beyond it.
  const auto fills_gap = [&](std::int32_t Number) {
    const TBuffer* buffer = FindBuffer(Number);
    if (buffer == nullptr || buffer->IsDirty() || buffer->UseCount() > 0) return false;
    if (Number > FBlocksOnDisk) {
      const std::int32_t block_size = IOBlockSize();
      FBlocksOnDisk = block_size <= 0 ? 0 : std::max<std::int64_t>(SizeOnDisk() - HeaderSize(), 0) / block_size;
    }
    return Number <= FBlocksOnDisk;
  };
  // The gap after Numbers[I], if it is to be filled.
  const auto gap_filled = [&](std::size_t I) {
    const std::int32_t from = Numbers[I] + 1;
    const std::int32_t to = Numbers[I + 1];
    if (to <= from || to - from >= kGapBlocks) return false;
    for (std::int32_t number = from; number < to; ++number)
      if (!fills_gap(number)) return false;
    return true;
  };
  // Appended blocks follow one another: a list with no gap to fill is
  // answered as it is, not copied.
  std::size_t first_gap = 0;
  while (first_gap + 1 < Numbers.size() && !gap_filled(first_gap)) ++first_gap;
  if (first_gap + 1 >= Numbers.size()) return Numbers;
  // Room for every gap that may be filled, taken at once: a list that
  // doubles as it grows copies itself into fresh memory.
  std::size_t most = Numbers.size();
  for (std::size_t i = first_gap; i + 1 < Numbers.size(); ++i) {
    const std::int64_t gap = static_cast<std::int64_t>(Numbers[i + 1]) - Numbers[i] - 1;
    if (gap > 0 && gap < kGapBlocks) most += static_cast<std::size_t>(gap);
  }
  Filled.clear();
  Filled.reserve(most);
  Filled.assign(Numbers.begin(), Numbers.begin() + static_cast<std::ptrdiff_t>(first_gap));
  for (std::size_t i = first_gap; i < Numbers.size(); ++i) {
    Filled.push_back(Numbers[i]);
    if (i + 1 == Numbers.size()) break;
    if (!gap_filled(i)) continue;
    for (std::int32_t number = Numbers[i] + 1; number < Numbers[i + 1]; ++number) Filled.push_back(number);
  }
  return Filled;
}

std::span<const std::int32_t> TBufferedFile::WriteBackBlocks(std::int64_t Before, TBlockNumbers& Filled) {
  const TBlockNumbers& dirty = DirtyBlockNumbers();
  // Positions rise with the numbers; blocks past Before are left out but
  // the first, so that the blocks up to it come as in the whole list. The
  // dirty list itself is answered where no gap is filled: a commit of a
  // hundred thousand changed records copies no list of them.
  auto end = std::partition_point(dirty.begin(), dirty.end(),
                                  [&](std::int32_t Number) { return BlockPosition(Number) < Before; });
  if (end != dirty.end()) ++end;
  return WithGapBlocks(std::span<const std::int32_t>(dirty.data(), static_cast<std::size_t>(end - dirty.begin())),
                       Filled);
}

std::vector<std::int32_t> TBufferedFile::WriteBackBlockNumbers(std::int64_t Before) {
  TFilledBlockNumbers filled;
  const std::span<const std::int32_t> listed = WriteBackBlocks(Before, filled.Numbers());
  return std::vector<std::int32_t>(listed.begin(), listed.end());
}

bool TBufferedFile::FlushBuffers(bool Internal) {
  const TBlockNumbers& dirty = DirtyBlockNumbers();
  // A bulk commit lists every block it appended: a list is copied only
  // when blocks are left out or gaps filled, and then sized once, instead
  // of growing through copies into fresh memory.
  TBlockNumbers kept;
  bool left_out = false;
  TBufferSlots::TWalk here(FBuffers);
  TBufferSlots::TWalk far(FBuffers);
  for (std::size_t i = 0; i < dirty.size(); ++i) {
    const std::int32_t number = dirty[i];
    PrefetchAhead(dirty, i, far, nullptr);
    TBuffer* buffer = here.Find(number);
    bool skip = false;
    if (buffer->UseCount() > 0) {
      if (!Internal) RaiseBuffersCorrupt();
      skip = true;
    } else if (FReadSize > 0) {
      // Blocks a read in progress is filling wait (the flush makes room for it).
      const std::int64_t position = BlockPosition(buffer->Number());
      skip = position >= FReadFilePos && position < FReadFilePos + FReadSize;
    }
    if (skip && !left_out) {
      left_out = true;
      kept.reserve(dirty.size());
      kept.assign(dirty.begin(), dirty.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (!skip && left_out) {
      kept.push_back(number);
    }
  }
  const TBlockNumbers& writable = left_out ? kept : dirty;
  if (writable.empty()) return false;
  TFilledBlockNumbers filled;
  const std::span<const std::int32_t> listed_numbers = WithGapBlocks(writable, filled.Numbers());
  // Runs of neighbouring blocks go out as one write each, up to a
  // megabyte (the list is in block order, short gaps closed), handed to
  // the system in calls of kMostBytesAWrite; so do runs whose gap the view
  // of the file can fill.
  const auto listed = static_cast<std::int32_t>(listed_numbers.size());
  const auto number_at = [&](std::int32_t I) { return listed_numbers[static_cast<std::size_t>(I)]; };
  const std::int64_t block_size = IOBlockSize();
  std::size_t unlisted = 0;
  for (std::int32_t start = 0; start < listed;) {
    std::int32_t end = start;
    while (end + 1 < listed &&
           (number_at(end + 1) == number_at(end) + 1
                ? static_cast<std::int64_t>(number_at(end + 1) - number_at(start) + 1) * block_size <= kMaxRunBytes
                : GapFromView(number_at(start), number_at(end) + 1, number_at(end + 1))))
      ++end;
    unlisted +=
        WriteRun(listed_numbers.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1)));
    start = end + 1;
  }
  // Every listed block written and taken off already: the list is empty,
  // with no second look-up of each block to find that out.
  if (!left_out && unlisted == dirty.size()) {
    FDirtyNumbers.clear();
    FDirtyAscending = true;
    FDirtyListExact = true;
  } else {
    DirtyBlockNumbers();
  }
  FNoVictim = false;
  FDataTable.SetWrittenTo();
  return true;
}

bool TBufferedFile::TakePreparedImage(TBuffer& Buffer, std::uint8_t* Block, bool Alone, std::int32_t* ZerosFrom,
                                      const std::uint8_t*& Direct) {
  const TPreparedBlocks::TEntry* prepared = FPrepared.Find(Buffer.Number());
  if (prepared == nullptr) return false;
  // The journal kept only what this image changes: a buffer changed since
  // would write bytes it cannot put back.
  if (prepared->Buffer != &Buffer || prepared->Changes != Buffer.Changes()) RaiseBuffersCorrupt();
  Buffer.SetIsDirty(false);
  if (Alone) {
    Direct = FPrepared.Image(*prepared);
    return true;
  }
  // The image is its bytes up to Used, zeros after.
  const std::int32_t block_size = IOBlockSize();
  const std::int32_t used = prepared->Used;
  const std::int32_t clear_to = ZerosFrom != nullptr ? *ZerosFrom : block_size;
  std::memcpy(Block, FPrepared.Image(*prepared), static_cast<std::size_t>(used));
  if (used < clear_to) std::memset(Block + used, 0, static_cast<std::size_t>(clear_to - used));
  if (ZerosFrom != nullptr) *ZerosFrom = used;
  return true;
}

bool TBufferedFile::GapFromView(std::int32_t RunFirst, std::int32_t GapFirst, std::int32_t GapEnd) {
  // A gap shorter than a page dirties no page the blocks around it do not
  // dirty already, so the joined write costs the system no more flushing.
  constexpr std::int64_t kPageBytes = 4096;
  const std::int64_t block_size = IOBlockSize();
  const std::int64_t gap = static_cast<std::int64_t>(GapEnd - GapFirst) * block_size;
  if (block_size <= 0 || gap <= 0 || gap >= kPageBytes ||
      static_cast<std::int64_t>(GapEnd - RunFirst + 1) * block_size > kMaxRunBytes)
    return false;
  return ViewOf(BlockPosition(GapFirst), static_cast<std::int32_t>(gap)) != nullptr;
}

std::size_t TBufferedFile::WriteRun(std::span<const std::int32_t> Numbers) {
  const std::int32_t block_size = IOBlockSize();
  const auto count = static_cast<std::int32_t>(Numbers.size());
  const std::int32_t first_number = Numbers.front();
  const std::int32_t last_number = Numbers.back();
  const std::int64_t run_size = static_cast<std::int64_t>(last_number - first_number + 1) * block_size;
  if (block_size <= 0 || last_number < first_number || run_size > std::numeric_limits<std::int32_t>::max())
    RaiseBuffersCorrupt();
  const auto bytes = static_cast<std::int32_t>(run_size);
  // What a new buffer holds is not known, nor what blocks of another size
  // left.
  const bool tracked = TracksWriteBufferZeros();
  if (!tracked || !FWriteBuffer || bytes > FWriteBufferSize || FWriteZerosBlockSize != block_size) {
    FWriteZerosFrom.clear();
    FWriteZerosBlockSize = block_size;
  }
  SizeFilledBuffer(bytes, FWriteBuffer, FWriteBufferSize);
  const auto slots = static_cast<std::size_t>(last_number - first_number + 1);
  if (tracked && FWriteZerosFrom.size() < slots) FWriteZerosFrom.resize(slots, block_size);
  const auto zeros_from = [&](std::int32_t Number) -> std::int32_t& {
    return FWriteZerosFrom[static_cast<std::size_t>(Number - first_number)];
  };
  const auto block_at = [&](std::int32_t Number) {
    return FWriteBuffer.get() + static_cast<std::size_t>(Number - first_number) * static_cast<std::size_t>(block_size);
  };
  const std::int64_t position = BlockPosition(first_number);
  std::size_t unlisted = 0;
  try {
    // Each block fills its own bytes; only what it leaves is zeroed. The
    // blocks between two that are not neighbours are the file's own bytes,
    // written back unchanged.
    const std::uint8_t* direct = nullptr;
    const bool prepared_any = !FPrepared.Empty();
    // Nothing below grows the slots.
    TBufferSlots::TWalk here(FBuffers);
    TBufferSlots::TWalk far(FBuffers);
    TBufferSlots::TWalk near(FBuffers);
    for (std::int32_t i = 0; i < count; ++i) {
      PrefetchAhead(Numbers, static_cast<std::size_t>(i), far, &near);
      TBuffer* listed = here.Find(Numbers[static_cast<std::size_t>(i)]);
      if (listed == nullptr) RaiseBuffersCorrupt();
      TBuffer& buffer = *listed;
      std::uint8_t* block = block_at(buffer.Number());
      if (prepared_any && TakePreparedImage(buffer, block, count == 1, tracked ? &zeros_from(buffer.Number()) : nullptr,
                                            direct)) {
        // Packed for the journal already.
      } else if (tracked) {
        std::int32_t& zeros = zeros_from(buffer.Number());
        const std::int32_t known = zeros;
        // Not known should the write stop half way.
        zeros = block_size;
        zeros = std::clamp(buffer.WriteBlock(block, block_size, known), 0, block_size);
      } else {
        buffer.WriteBlock(block, block_size, block_size);
      }
      // Packed, the block leaves the dirty list while it is at hand: a
      // run of a megabyte would push it out of the processor's caches on
      // its way to the file, and a look at it afterwards waits for it
      // again. A failed write lists it dirty once more (below).
      if (buffer.DirtyListed() && !buffer.IsDirty()) {
        Unlist(&buffer);
        ++unlisted;
      }
      // A block alone goes out straight from its image.
      if (direct != nullptr) break;
      if (i + 1 == count) break;
      const std::int32_t next = Numbers[static_cast<std::size_t>(i + 1)];
      if (next == buffer.Number() + 1) continue;
      const auto gap = static_cast<std::int32_t>(static_cast<std::int64_t>(next - buffer.Number() - 1) * block_size);
      const std::uint8_t* view = ViewOf(BlockPosition(buffer.Number() + 1), gap);
      if (view == nullptr) RaiseFileError(ROVIDA_WRITEERR);
      std::memcpy(block + block_size, view, static_cast<std::size_t>(gap));
      if (tracked)
        for (std::int32_t n = buffer.Number() + 1; n < next; ++n) zeros_from(n) = block_size;
    }
    TFileStep step(*this);
    ++FSeeks;
    if (Seek(position, 0) != position) RaiseFileError(ROVIDA_WRITEERR);
    // A table grows by its runs, into new file pages: the run goes out in
    // whole blocks of at most kMostBytesAWrite a call.
    const std::uint8_t* from = direct != nullptr ? direct : FWriteBuffer.get();
    const std::int32_t piece =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(kMostBytesAWrite) / block_size) * block_size;
    for (std::int32_t done = 0; done < bytes; done += piece) Write(from + done, std::min(piece, bytes - done));
  } catch (...) {
    // Not on disk: the blocks stay dirty so nothing is lost by an eviction,
    // those taken off the list listed again. They are found first: a clean
    // gap block turning dirty is listed, and the numbers may be that very
    // list.
    std::vector<TBuffer*> run;
    run.reserve(Numbers.size());
    for (const std::int32_t number : Numbers)
      if (TBuffer* buffer = FindBuffer(number)) run.push_back(buffer);
    for (TBuffer* buffer : run) buffer->SetIsDirty(true);
    throw;
  }
  ++FWrites;
  return unlisted;
}

std::unique_ptr<TBuffer> TBufferedFile::TakeSpareBuffer() {
  if (FSpares.empty()) return nullptr;
  std::unique_ptr<TBuffer> buffer = std::move(FSpares.back());
  FSpares.pop_back();
  buffer->ForgetPlace();
  buffer->RenewAs(BufferSize());
  return buffer;
}

void TBufferedFile::KeepSpareBuffer(std::unique_ptr<TBuffer> Buffer) noexcept {
  if (!Buffer || &Buffer->BufferedFile() != this || FSpares.size() >= kMostKeptSpares) return;
  Buffer->ForgetPlace();
  try {
    FSpares.push_back(std::move(Buffer));
  } catch (...) {
    // Freed with the argument instead.
  }
}

void TBufferedFile::FreeBuffers(bool KeepSpares) noexcept {
  ++FCacheDrops;
  DropViewLength();
  FBlocksOnDisk = -1;
  FSizeOnDisk = -1;
  FDiskImages.Clear();
  FPrepared.Clear();
  FFirstBuffer = nullptr;
  FLastBuffer = nullptr;
  if (!KeepSpares) FSpares.clear();
  // Asked only when keeping: a closing file frees its buffers from its
  // destructor, where the block size is no longer there to ask.
  const auto most = !KeepSpares ? std::size_t{0}
                                : static_cast<std::size_t>(std::min<std::int64_t>(
                                      kMostSpares, kMostSpareBytes / std::max<std::int64_t>(BufferSize(), 1)));
  // Room for every spare first: keeping one then never allocates.
  if (KeepSpares && FSpares.capacity() < most) {
    try {
      FSpares.reserve(most);
    } catch (...) {
      KeepSpares = false;
    }
  }
  FBuffers.clear(FDetached, KeepSpares ? &FSpares : nullptr, most);
  FDirtyNumbers.clear();
  FDirtyAscending = true;
  FDirtyListExact = false;
  FNoVictim = false;
  FLastReadAlone = 0;
  FWalkMisses = 0;
  FWalkDirection = kReadDirectionNone;
  FUpcoming.clear();
}

void TBufferedFile::AdjustBuffers() {
  const std::int32_t limit = std::max(1, GetMaxBufferCount());
  while (BufferCount() > limit) {
    TBuffer* victim = FindReplaceable();
    if (!victim && FDataTable.EvictionMayWrite() && FlushBuffers(true)) victim = FindReplaceable();
    if (!victim) break;
    Unlink(victim);
    TakeFromList(victim);
  }
  FBufferCapacity = std::max(BufferCount(), limit);
}

}  // namespace rovida
