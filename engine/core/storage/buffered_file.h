// TBufferedFile: the common base of a table's data, index and BLOB files.
// A header area is followed by equal-sized blocks numbered from 1; block n
// lies at HeaderSize + (n - 1) x IOBlockSize. Blocks are cached as TBuffer
// objects: looked up among the most recent first, then by number;
// evicted least recently used first; read several at once ahead of a
// cursor whose walk uses them; written back in runs of consecutive dirty
// blocks, one seek and one write per run of up to a megabyte, and only
// when the owner allows it (never inside a transaction; for a journaled
// table, only through the table's flush). A file no other process can
// change (held alone, or a temporary table) is read through a view of it
// instead of read calls, and its runs less than a page apart go out as one
// write, the bytes between taken from the view. A file other processes
// share is read through a view as well, by copies that a cut of the file
// under the view turns back into read calls.
// Each kind supplies its sizes, its buffer class and its header protocol.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/storage/buffer.h"
#include "engine/core/storage/buffer_slots.h"
#include "engine/core/storage/buffered_file_owner.h"
#include "engine/core/storage/buffered_file_read_ahead.h"
#include "engine/core/storage/disk_images.h"
#include "engine/core/storage/prepared_blocks.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/core/os/file_view.h"
#include "engine/core/os/scattered_reads.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/engine_memory.h"

namespace rovida {

class TDataCursor;

// Directions of a read-ahead.
inline constexpr int kReadDirectionNone = 0;
inline constexpr int kReadDirectionForward = 1;
inline constexpr int kReadDirectionBackward = 2;

// Block numbers of a write-back, a million of them after a bulk append:
// engine bulk memory (engine_memory.h).
using TBlockNumbers = std::vector<std::int32_t, TEngineAllocator<std::int32_t>>;

// A write-back's list with its gaps filled, in memory the thread keeps from
// one list to the next: a large commit's list takes whole 2 MB pieces,
// which a fresh list faults in and zero-fills every time (twice a commit,
// for its journal and for its write). A second list alive at once takes
// memory of its own.
class TFilledBlockNumbers {
 public:
  TFilledBlockNumbers() noexcept;
  ~TFilledBlockNumbers();
  TFilledBlockNumbers(const TFilledBlockNumbers&) = delete;
  TFilledBlockNumbers& operator=(const TFilledBlockNumbers&) = delete;
  TBlockNumbers& Numbers() noexcept { return FNumbers; }

 private:
  TBlockNumbers FNumbers;
};

class TBufferedFile : public TEngineFile {
 public:
  explicit TBufferedFile(TBufferedFileOwner& Owner);
  ~TBufferedFile() override;

  TBufferedFileOwner& DataTable() const noexcept { return FDataTable; }
  std::string TableName() const { return FDataTable.TableName(); }
  std::string ProperDataDirectoryName() const { return FDataTable.ProperDataDirectoryName(); }
  // HeaderSize + IOBlocksUsed x IOBlockSize.
  std::int64_t FileSize() const;
  // Where block BufferNum starts in the file.
  std::int64_t BlockPosition(std::int32_t BufferNum) const;

  std::int32_t CacheHits() const noexcept { return FCacheHits; }
  std::int32_t CacheMisses() const noexcept { return FCacheMisses; }
  // Reads from the file and their bytes.
  std::int32_t Reads() const noexcept { return FReads; }
  std::int64_t TotalReads() const noexcept { return FTotalReads; }
  // Writes of runs of blocks.
  std::int32_t Writes() const noexcept { return FWrites; }
  // Seeks made for block reads and run writes.
  std::int32_t Seeks() const noexcept { return FSeeks; }
  // Cached blocks given up to hold another block.
  std::int32_t Evictions() const noexcept { return FEvictions; }
  std::int32_t ReadAheadBuffers() const noexcept { return FReadAheadBuffers; }
  // Block reads of a file held alone served by the view of the file
  // instead of a system call.
  std::int32_t ViewReads() const noexcept { return FViewReads; }
  // Block reads of a file other processes share served by a copy from its
  // view instead of a system call (see SharedViewOf).
  std::int32_t SharedViewReads() const noexcept { return FSharedViewReads; }
  // How often the cache was dropped whole (a rollback, another process's
  // commit found, a close): copies of blocks taken before may be stale.
  std::uint32_t CacheDrops() const noexcept { return FCacheDrops; }
  // No other process can change the file: it is held exclusively, or is
  // this process's temporary file.
  bool HeldAlone() const noexcept;

  // The cache as it stands: the buffers held, the limit, and the chain
  // from the most recently used (first) to the least (last).
  std::int32_t BufferCount() const noexcept { return static_cast<std::int32_t>(FBuffers.size()); }
  std::int32_t BufferCapacity() const noexcept { return FBufferCapacity; }
  TBuffer* FirstBuffer() const noexcept { return FFirstBuffer; }
  TBuffer* LastBuffer() const noexcept { return FLastBuffer; }

  void OpenFile() override;
  void CloseFile() override;
  void CreateFile() override;
  // Both keep a copy of what a small read or write leaves the file holding
  // (see TDiskImages), but of a long stretch of a viewed file (see
  // ViewedStretch); a write drops the copies it overlaps.
  std::int32_t Read(void* Buffer, std::int32_t NumBytes, bool IgnoreLessBytes) override;
  std::int32_t Write(const void* Buffer, std::int32_t NumBytes) override;
  void CopyFromFile(const std::string& FromName, std::int32_t ClientData,
                    pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent) override;
  void CopyFrom(TEngineFile& EngineFile, std::int64_t TotalBytes, std::int32_t ClientData,
                pCopyFileCallback CopyFileCallback, std::int16_t ProgressPercent) override;
  // The Count bytes the file holds at Offset, as a commit's journal keeps
  // them: from the copies of what this process last read or wrote there,
  // the rest read from the file. The caller holds the file's section.
  void ReadOnDisk(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target);
  // The same bytes through the view of a file no other process can change,
  // without a copy, or nullptr when the file is not viewed. They stay there
  // until the file is next written, cut or read past what the view holds.
  const std::uint8_t* ViewOnDisk(std::int64_t Offset, std::int32_t Count) { return ViewOf(Offset, Count); }
  // The bytes the next write-back sends for block Number, packed now and
  // taken by that write as they are (see TPreparedBlocks); nullptr when the
  // block is not cached, is held, or no more are kept. The block stays as
  // dirty as it was. The caller holds the file's section.
  const std::uint8_t* PrepareBlockImage(std::int32_t Number);
  // The commit that prepared images is over: they go.
  void DropPreparedImages() noexcept { FPrepared.Clear(); }
  // A commit's journal takes a stretch at least this long of a viewed file
  // from the view, never from the copies: no copy of one is kept.
  static constexpr std::int32_t kViewedStretchBytes = 2048;
  // The file's size as this process last saw or made it (asked of the
  // system only when not known since the cache was last dropped).
  std::int64_t SizeOnDisk();
  // Count bytes at Offset straight from the file, keeping no copy; false
  // when the file holds fewer. Bytes of the file's first page come through
  // a view of it, without a system call: no opener ever cuts a table's
  // file below its header.
  bool ReadFromDisk(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target);

  // --- supplied by each kind ----------------------------------------------

  virtual std::unique_ptr<TBuffer> CreateBuffer() = 0;
  [[noreturn]] virtual void RaiseBuffersCorrupt() = 0;
  // Before the file grows by one block; raises when the table is full.
  virtual void CheckFileLimits() = 0;
  // One more block in the header's ending number; the header turns dirty.
  virtual void IncEndingNumber() = 0;
  virtual std::int32_t GetMaxBufferCount() = 0;
  virtual std::int32_t GetReadAheadBufferCount() = 0;
  // Turns a block read from the file into the form held in memory, as the
  // kind's buffer does on reading (an encrypted table deciphers it).
  virtual void DecodeBlock(std::uint8_t* /*Block*/) {}
  // Bytes of a block on disk and in memory.
  virtual std::int32_t IOBlockSize() const = 0;
  virtual std::int32_t BufferSize() const = 0;
  // Whether runs remember where each block they wrote left zeros in the
  // write buffer, to clear a block written there again only up to that
  // place: for blocks that fill little of themselves (index pages), not
  // for small ones that fill themselves whole (records).
  virtual bool TracksWriteBufferZeros() const { return false; }
  virtual std::int32_t HeaderSize() const = 0;
  virtual std::int32_t IOBlocksUsed() const = 0;
  virtual std::int32_t LastUpdateStamp() const = 0;
  // Growth of the cache when every buffer is held.
  virtual std::int32_t BufferExpand() const = 0;
  // Blocks to read at once for a cursor moving in Direction.
  virtual std::int32_t GetReadAheadCount(TDataCursor* DataCursor, int Direction);
  // Of the blocks just counted, those worth a buffer (the others are read
  // past): nullptr for all of them.
  virtual const TRecordsBitmap* GetReadAheadSelection(TDataCursor* /*DataCursor*/) { return nullptr; }
  // The blocks a cursor walking in Direction reaches next after the one it
  // asks for, wherever they lie (the records of the rest of its index
  // leaf), at most Max into Numbers; how many were put.
  virtual std::int32_t GetUpcomingBlocks(TDataCursor* /*DataCursor*/, int /*Direction*/,
                                         std::int32_t* /*Numbers*/, std::int32_t /*Max*/) {
    return 0;
  }
  // Clears the statistics and sets the limits.
  virtual void InitializeBuffers();

  // Header protocol: read at 0 and clean; write when forced or dirty after
  // raising the update stamp (true when written); raise the stamp in memory
  // only (inside transactions); cut the file after the header; validate
  // after reading; check and mend (true when nothing was wrong); re-read
  // and answer whether the stamp on disk moved.
  virtual void ReadHeader() = 0;
  virtual bool WriteHeader(bool ForceHeader) = 0;
  virtual void UpdateHeaderStamp() = 0;
  virtual void ClearHeader();
  virtual void CheckHeader() = 0;
  virtual bool RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) = 0;
  virtual bool CheckForChanges() = 0;

  // --- the cache ----------------------------------------------------------

  // The block with its use count raised; pair with PutBuffer. False (and
  // nullptr) only when the check on a cache miss found the table changed
  // by another process: the caller starts again from fresh headers.
  bool GetBuffer(TDataCursor* DataCursor, std::int32_t DefinitionPos, std::int32_t BufferNum,
                 bool ReadAhead, int Direction, TBuffer*& BufferToGet);
  // GetBuffer's hit alone, for a block of the file's BlocksUsed: the
  // cached block with its use count raised, or nullptr (GetBuffer then
  // answers). Inline: a walk's record read and the write of the record it
  // read otherwise pass four calls on the way to the hit.
  TBuffer* GetCachedBuffer(std::int32_t BufferNum, std::int32_t BlocksUsed) noexcept {
    if (BufferNum <= 0 || BufferNum > BlocksUsed) return nullptr;
    TBuffer* found = FBuffers.Find(BufferNum);
    if (found == nullptr) return nullptr;
    TakeHit(found, BufferNum);
    return found;
  }
  // GetBuffer's answer for the block just past the file's end, without the
  // checks a fetch of any block makes first. Overwritten: the caller writes
  // every byte of it next, so a buffer of a kind whose read sets it whole
  // is not zero-filled first (a query's result adds every row so).
  TBuffer* AddEndBlock(std::int32_t DefinitionPos, bool Overwritten = false) {
    return AddBlock(DefinitionPos, IOBlocksUsed() + 1, Overwritten);
  }
  // What a hit on the cached block BufferNum will touch, asked for ahead
  // in two steps some work apart: the buffer its slot holds, then, once
  // that came in, the buffer's bytes and its neighbours in the chain,
  // which the hit relinks. Several blocks' waits then overlap instead of
  // coming one after another. Only hints: nothing changes.
  [[gnu::always_inline]] void PrefetchCachedBuffer(std::int32_t BufferNum) const noexcept {
    FBuffers.PrefetchHeld(BufferNum);
  }
  [[gnu::always_inline]] void PrefetchCachedBytes(std::int32_t BufferNum) const noexcept {
    const TBuffer* held = FBuffers.Find(BufferNum);
    if (held == nullptr) return;
    held->PrefetchBytes();
    if (const TBuffer* prev = held->PrevBuffer()) __builtin_prefetch(prev, 1);
    if (const TBuffer* next = held->NextBuffer()) __builtin_prefetch(next, 1);
  }
  // The cached block BufferNum, or nullptr, without taking it: not held,
  // so good only until the cache next changes.
  const TBuffer* PeekCachedBuffer(std::int32_t BufferNum) const noexcept {
    return FBuffers.Find(BufferNum);
  }
  // Reads the small blocks among Numbers that are not cached in one batch
  // of the system and, when one check after it finds them current, enters
  // them into the cache; blocks the cursor will ask for soon (the records
  // of a join's next seeks). Nothing is read where a miss of the file
  // would not be checked after reading (the table is read-locked instead,
  // or the file makes no system calls). How many blocks were entered.
  std::int32_t ReadBlocksAlong(TDataCursor* DataCursor, std::int32_t DefinitionPos,
                               std::span<const std::int32_t> Numbers);
  // The most blocks one ReadBlocksAlong reads: a quarter of the cache at
  // most, so that blocks read along never push out those read along
  // before them, which the cursor reads first.
  std::int32_t MostBlocksAlong() const noexcept {
    return std::min(static_cast<std::int32_t>(kMaxAlongBlocks), FBufferCapacity / 4);
  }
  // Whether Buffer is the cached block BufferNum, without taking it.
  bool IsCachedAs(std::int32_t BufferNum, const TBuffer& Buffer) const noexcept {
    return IsCachedAt(BufferNum, &Buffer);
  }
  // The same for an address that may no longer hold a buffer: it is only
  // compared, never read.
  bool IsCachedAt(std::int32_t BufferNum, const TBuffer* Buffer) const noexcept {
    return Buffer != nullptr && FBuffers.Find(BufferNum) == Buffer;
  }
  // How often a buffer left a cache of this process (evicted, dropped,
  // freed or put out of the way): a buffer seen cached as a block is that
  // cached block still while the count stands.
  static std::uint64_t BuffersLeftCaches() noexcept { return TBufferSlots::LeftCount(); }
  // Count blocks from First on, as this process sees them, into Target
  // (Count x IOBlockSize bytes, in the form held in memory): a cached block
  // wins over the file, and the others come in one read without entering
  // the cache, so that a scan of a table larger than the cache neither
  // pays for a buffer per block nor pushes out what others use. False
  // (as GetBuffer) when the table changed under the cache.
  bool ReadBlocksPast(TDataCursor* DataCursor, std::int32_t First, std::int32_t Count,
                      std::uint8_t* Target);
  // Inline: nearly every release is of a cached buffer (none detached),
  // its count and the victim search's flag all there is to do.
  void PutBuffer(TBuffer* BufferToRelease) noexcept {
    if (!BufferToRelease) return;
    BufferToRelease->DecUseCount();
    if (BufferToRelease->UseCount() != 0) return;
    if (!FDetached.empty() && ReleaseDetached(BufferToRelease)) return;
    if (!BufferToRelease->IsDirty()) FNoVictim = false;
  }
  // The numbers of the cached dirty blocks, ascending; the work is in
  // proportion to the blocks changed since the last write-back.
  const TBlockNumbers& DirtyBlockNumbers();
  bool HasDirtyBuffers();
  // What a write-back sends to the file, ascending: the dirty blocks, and
  // between two of them fewer than kGapBlocks apart the clean cached blocks
  // that let both go out in one write (the file's own bytes again).
  // Given Before, the list ends at the first block at or past that
  // position (a journal needs no image of the blocks past the file's end).
  static constexpr std::int32_t kGapBlocks = 4;
  std::vector<std::int32_t> WriteBackBlockNumbers(std::int64_t Before = std::numeric_limits<std::int64_t>::max());
  // The same list without a copy: the dirty list itself, or Filled when
  // gaps are filled; good until the cache changes.
  std::span<const std::int32_t> WriteBackBlocks(std::int64_t Before, TBlockNumbers& Filled);
  // Called by a buffer turning dirty: it is listed, and leaves the chain of
  // eviction candidates until a write-back finds it clean.
  void NoteDirty(TBuffer& Buffer) noexcept;
  // Called by a listed buffer turning clean.
  void NoteListedClean() noexcept { FDirtyListExact = false; }
  // Writes the dirty buffers nobody holds; true when anything was written.
  // A held dirty buffer is skipped when Internal, else the file is corrupt.
  bool FlushBuffers(bool Internal);
  // Drops every cached buffer unwritten. With KeepSpares the buffers
  // nobody holds (a few thousand at most) wait, out of the cache, for the
  // blocks of a file that fills again, instead of going back to memory.
  void FreeBuffers(bool KeepSpares = false) noexcept;
  // FreeBuffers of a file just cut after its header (an emptied table):
  // where no other process can change the file, the size it was cut to
  // stays known, and emptying it again makes no system call.
  void FreeBuffersOfEmptied(bool KeepSpares) noexcept {
    const std::int64_t size = HeldAlone() ? FSizeOnDisk : -1;
    FreeBuffers(KeepSpares);
    FSizeOnDisk = size;
  }
  // FreeBuffers for a file object going away: a cache its close emptied
  // already has nothing left to drop.
  void FreeBuffersAtEnd() noexcept {
    if (FBuffers.size() > 0 || !FSpares.empty()) FreeBuffers();
  }
  // Shrinks the cache back to its limit after it grew.
  void AdjustBuffers();

  // A buffer for a holder outside the cache (a cursor's record), taken
  // from the spares as a new one of the file's buffer size; none when
  // there is no spare.
  std::unique_ptr<TBuffer> TakeSpareBuffer();
  // A buffer of this file such a holder is done with waits among the
  // spares, a few at most; else it is freed.
  void KeepSpareBuffer(std::unique_ptr<TBuffer> Buffer) noexcept;

  // Limit of buffers from a byte budget: Budget / (BufferSize + the buffer
  // object's size), or MaxCount when BufferSize is 0; 1 .. MaxCount.
  static std::int32_t ComputeMaxBufferCount(std::int32_t MaxBufferSize,
                                            std::int32_t MaxBufferCount,
                                            std::int32_t BufferSize, std::int32_t InstanceSize);

 protected:
  // Write (through an override's hook as any write) of Buffer whose
  // ZeroCount bytes from ZeroFrom on are zeros, which a file in memory
  // leaves uncopied where they land past its end.
  std::int32_t WriteAroundZeros(const void* Buffer, std::int32_t NumBytes, std::int32_t ZeroFrom,
                                std::int32_t ZeroCount);

  // For a kind whose buffers a read from the file sets whole (its Read
  // writes every byte Initialize zero-fills and leaves the buffer clean): a
  // block read into the cache then skips the zero-filling before the read,
  // once per record of a run read ahead.
  void SetReadSetsWholeBuffer(bool Value) noexcept { FReadSetsWholeBuffer = Value; }

 private:
  // The cached blocks by number: a hit, an insertion and an eviction each
  // cost one step, whatever the size of the cache.
  using TBufferList = TBufferSlots;
  // Block numbers up to this one are kept densely.
  std::int32_t DenseSlotLimit() const;
  // The file is known to end with its header, with no call to ask.
  bool HoldsHeaderAlone();

  // The cached buffer of a block, or nullptr. In line: a commit's
  // write-back looks up each block it writes.
  TBuffer* FindBuffer(std::int32_t BufferNum) const noexcept { return FBuffers.Find(BufferNum); }
  // Frees Buffer at its last release when the dropped cache left it
  // detached; false when it is not one of those.
  bool ReleaseDetached(TBuffer* Buffer) noexcept;
  // GetBuffer's block just past the file's end, and its miss: kept out of
  // the hit's path, which then saves and restores few registers.
  [[gnu::noinline]] TBuffer* AddBlock(std::int32_t DefinitionPos, std::int32_t BufferNum, bool Overwritten = false);
  [[gnu::noinline]] bool ReadMissed(TDataCursor* DataCursor, std::int32_t DefinitionPos, std::int32_t BufferNum,
                                    bool ReadAhead, int Direction, TBuffer*& BufferToGet);
  // A buffer at the head of the chain, initialised and numbered, not yet in
  // FBuffers; a victim leaves FBuffers. ReadNext: the caller reads the
  // block into it at once (see SetReadSetsWholeBuffer).
  std::unique_ptr<TBuffer> ObtainBuffer(std::int32_t DefinitionPos, std::int32_t BufferNum,
                                        bool ReadNext = false);
  // The least recently used buffer that is clean and unheld, or nullptr.
  TBuffer* FindReplaceable() const;
  // In line: every block a run read on a miss brings in evicts one.
  std::unique_ptr<TBuffer> TakeFromList(TBuffer* Buffer) {
    std::unique_ptr<TBuffer> taken = FBuffers.TakeIf(Buffer->Number(), Buffer);
    if (!taken) RaiseBuffersCorrupt();
    // An exact list names no clean buffer (one turning clean made it
    // inexact): the eviction of an unlisted one leaves it exact.
    if (Buffer->DirtyListed()) FDirtyListExact = false;
    return taken;
  }
  // Blocks outside Selection (when given) other than BufferNum are read
  // past without a buffer. With CheckAfter, the owner is asked whether the
  // blocks read are current before any enters the cache: false (nothing
  // entered) when they are not.
  // Blocks First .. First + Count - 1 are read; BufferNum lies among them.
  bool ReadBlocks(std::int32_t DefinitionPos, std::int32_t BufferNum, std::int32_t First,
                  std::int32_t Count, const TRecordsBitmap* Selection, TBuffer*& BufferToGet,
                  TDataCursor* DataCursor, bool CheckAfter);
  // A block just read (Bytes, as stored) into the cache: a new buffer, or
  // a clean unheld one refreshed (unsaved or held contents win).
  TBuffer* TakeInBlock(std::int32_t DefinitionPos, std::int32_t Number, const std::uint8_t* Bytes);
  // BufferNum and the uncached blocks among FUpcoming, each read on its
  // own and all checked at once (as ReadBlocks with CheckAfter), entered
  // with BufferNum last. False (nothing entered) when they are not current.
  bool ReadScattered(std::int32_t DefinitionPos, std::int32_t BufferNum, TBuffer*& BufferToGet,
                     TDataCursor* DataCursor, bool CheckAfter);
  // Whether ReadScattered reads its blocks at once, copied from the view
  // or asked of the system in one batch: a file other processes share (a
  // file held alone is read through its view, without system calls).
  bool ReadsSlicesAtOnce() const;
  // The slices' blocks as ReadRun reads each, in one batch where the
  // system takes one; true when every block was whole.
  bool ReadSlices(TReadSlice* Slices, std::int32_t Count, bool AnyLength);
  // How many of the walk's next blocks a miss of BufferNum reads along
  // (into FUpcoming), or 0: only a walk's third miss and later in one
  // direction, more with each miss, never past the file's blocks.
  std::int32_t UpcomingToRead(TDataCursor* DataCursor, int Direction, std::int32_t BufferNum);
  // Bytes from Position into Target, zero-filled past the file's end;
  // answers the bytes the file held. Fewer than asked raise unless
  // AnyLength or ShortReadIsNormal.
  std::int32_t ReadRun(std::int64_t Position, std::int32_t Bytes, std::uint8_t* Target, bool AnyLength);
  // ReadRun's read alone, uncounted.
  std::int32_t ReadRunPart(std::int64_t Position, std::int32_t Bytes, std::uint8_t* Target, bool AllowShort);
  // ReadBlocks without the check after reading, for a run longer than
  // kReadPieceBytes: read and entered a piece at a time through a buffer
  // of one piece, counted as one read.
  void ReadBlocksInPieces(std::int32_t DefinitionPos, std::int32_t BufferNum, std::int32_t First,
                          std::int32_t Count, const TRecordsBitmap* Selection, TBuffer*& BufferToGet);
  bool ShortReadIsNormal() const;
  // The file's bytes [Position, Position + Bytes) through the view of the
  // file, or nullptr when the read must be a system call: only a file no
  // other process can change (opened exclusively, or a temporary table of
  // this process) is viewed, and only as far as this process knows it
  // holds bytes.
  const std::uint8_t* ViewOf(std::int64_t Position, std::int32_t Bytes);
  // The same bytes of a file other processes share (see ReadsSlicesAtOnce),
  // as far as this process last knew the file to hold them: only to copy
  // with CopyFromView, as another process may cut the file under the view.
  const std::uint8_t* SharedViewOf(std::int64_t Position, std::int32_t Bytes);
  // What both give once the file's kind allows a view: the view, mapped
  // anew when the file outgrew it, up to the size last known.
  const std::uint8_t* MappedBytes(std::int64_t Position, std::int32_t Bytes);
  // The slices of a shared file copied from its view, each whole (a
  // slice's Got is its Count); false, with nothing promised of them, when
  // the view cannot give them all: past the size known, or cut under it.
  bool CopySharedSlices(TReadSlice* Slices, std::size_t Count);
  // Forgets how far the view may be read, after the file was cut or
  // changed behind this object's back (its cache dropped).
  void DropViewLength() noexcept { FViewLength = 0; }
  // A copy of what a read left the file holding (see TDiskImages).
  void KeepReadImage(std::int64_t Position, const void* Buffer, std::int32_t Bytes);
  // Bytes of this file a journal would take from the view (see
  // kViewedStretchBytes).
  bool ViewedStretch(std::int32_t Bytes) const noexcept;
  // Writes the cached blocks Numbers (ascending) in one call; a gap
  // between two of them comes from the view of the file (GapFromView).
  // The listed blocks leave the dirty list as the look over it after a
  // write-back takes them off (back on the chain, in the same order), each
  // once packed into the run; a failed write lists them again: how many
  // left it.
  std::size_t WriteRun(std::span<const std::int32_t> Numbers);
  // Fills Block (the room of Buffer's block in a run; ZerosFrom, when
  // tracked, where its zeros start) from the image packed for the journal,
  // or points Direct at the image when the block goes out Alone; false
  // when none was packed.
  bool TakePreparedImage(TBuffer& Buffer, std::uint8_t* Block, bool Alone, std::int32_t* ZerosFrom,
                         const std::uint8_t*& Direct);
  // Whether the blocks GapFirst .. GapEnd - 1 may join a run that starts
  // at RunFirst to the block at GapEnd: a gap shorter than a page, in a
  // file the view shows (no other process can change those bytes), the
  // run kept to a megabyte.
  bool GapFromView(std::int32_t RunFirst, std::int32_t GapFirst, std::int32_t GapEnd);
  // The blocks of a write-back lie anywhere in memory, the buffer of each
  // and its bytes a wait of their own: the buffer of the block a few places
  // after At in Numbers is asked for, and with Bytes the bytes of one
  // nearer, whose buffer was asked for before, so that the waits overlap.
  // Far and Near (for the bytes, when given) find the buffers of those
  // places as they move along the list.
  // Always in line: a call of a function that only hints counts to the
  // compiler as one without effects, and is dropped.
  [[gnu::always_inline]] static void PrefetchAhead(std::span<const std::int32_t> Numbers, std::size_t At,
                                                   TBufferSlots::TWalk& Far, TBufferSlots::TWalk* Near) noexcept {
    constexpr std::size_t kBufferAhead = 32;
    constexpr std::size_t kBytesAhead = 16;
    if (At + kBufferAhead < Numbers.size())
      if (const TBuffer* far = Far.Find(Numbers[At + kBufferAhead])) __builtin_prefetch(far);
    if (Near == nullptr || At + kBytesAhead >= Numbers.size()) return;
    if (const TBuffer* near = Near->Find(Numbers[At + kBytesAhead]);
        near != nullptr && near->Buffer() != nullptr) {
      // A record spans two cache lines at most; of a page, its first and
      // last lines are asked for all the same.
      __builtin_prefetch(near->Buffer());
      __builtin_prefetch(near->Buffer() + std::max(near->Size(), 1) - 1);
    }
  }
  // Numbers (ascending) with the clean blocks that close the short gaps
  // between them added.
  // Numbers itself when no gap is filled, else Filled.
  std::span<const std::int32_t> WithGapBlocks(std::span<const std::int32_t> Numbers, TBlockNumbers& Filled);

  void LinkAtHead(TBuffer* Buffer) noexcept;
  void Unlink(TBuffer* Buffer) noexcept;
  // A listed buffer found clean leaves the dirty list for the chain.
  void Unlist(TBuffer* Buffer) noexcept;
  void MoveToHead(TBuffer* Buffer) noexcept;
  // MoveToHead of the tail, which is not the head: the victim an eviction
  // nearly always takes, relinked in line.
  [[gnu::always_inline]] inline void TailToHead() noexcept;
  // A hit's bookkeeping: the block heads the chain, is counted and held.
  void TakeHit(TBuffer* Found, std::int32_t BufferNum) noexcept {
    // The caller reads the block next: its bytes are asked for before the
    // chain's neighbours are relinked, so that the misses overlap.
    __builtin_prefetch(Found->Buffer());
    if (Found != FFirstBuffer) MoveToHead(Found);
    FReadAheadStreams.NoteHit(BufferNum);
    ++FCacheHits;
    Found->IncUseCount();
  }

  TBufferedFileOwner& FDataTable;
  TEngineBuffer FReadBuffer;
  std::int32_t FReadBufferSize = 0;
  std::int32_t FReadSize = 0;
  std::int64_t FReadFilePos = 0;
  TEngineBuffer FWriteBuffer;
  std::int32_t FWriteBufferSize = 0;
  // Per block place of the write buffer, where the zeros its last write
  // left there start: a block written again is cleared only up to there.
  std::vector<std::int32_t> FWriteZerosFrom;
  std::int32_t FWriteZerosBlockSize = 0;
  // Most recently used first; only buffers that may be evicted (clean, or
  // dirty but not yet listed): a search for a victim inside a transaction
  // that dirtied most of the cache does not walk past every dirty block.
  TBuffer* FFirstBuffer = nullptr;
  TBuffer* FLastBuffer = nullptr;
  TBufferList FBuffers;
  // Buffers a caller still held when the cache was dropped (another
  // session's commit seen on a cache miss, in the middle of a cursor's
  // step): out of the cache, freed at their last release.
  std::vector<std::unique_ptr<TBuffer>> FDetached;
  // Buffers kept by FreeBuffers for the next ones the cache makes.
  std::vector<std::unique_ptr<TBuffer>> FSpares;
  // Dropped with the cache: they are only as current as it is.
  TDiskImages FDiskImages;
  TPreparedBlocks FPrepared;
  std::int64_t FSizeOnDisk = -1;
  // The zeros of the write under way (see WriteAroundZeros); count 0: none.
  std::int32_t FZeroFrom = 0;
  std::int32_t FZeroCount = 0;
  TFileView FView;
  TFileView FFirstPageView;
  // Bytes of the view known to lie inside the file.
  std::int64_t FViewLength = 0;
  bool FViewRefused = false;
  // Buffers FreeBuffers keeps at most for the file's next ones.
  static constexpr std::size_t kMostSpares = 8192;
  // Spares KeepSpareBuffer adds to at most: a cursor's records, for the
  // next cursor opened on the table (a statement prepared for each look-up
  // opens one on its table and one on its result every time).
  static constexpr std::size_t kMostKeptSpares = 8;
  // Which misses read ahead (see TReadAheadStreams); a miss up to this
  // many bytes past a run continues it.
  static constexpr std::int32_t kReadAheadNearBytes = 4096;
  // The most a run that starts a walk reads ahead.
  static constexpr std::int32_t kFirstReadAheadBytes = 64 << 10;
  // A long run is read this much at a time: its buffer stays small and
  // warm (a scan's runs grow to megabytes, and a buffer of megabytes is
  // fresh memory the kernel must find and clear).
  static constexpr std::int32_t kReadPieceBytes = 128 << 10;
  TReadAheadStreams FReadAheadStreams;
  // The block the last miss read alone to put a cursor on it (0: none, or
  // its neighbours were read since); blocks whose three fit in kNeighbourBytes
  // are small enough to bring its neighbours along (records, not pages).
  std::int32_t FLastReadAlone = 0;
  static constexpr std::int32_t kNeighbourBytes = 1024;
  // A cursor walking an index reads records scattered over the file, one
  // miss each, and each miss pays a read and a check that no commit of
  // another process raced it. Misses that follow one another in a walk
  // read the walk's next records along, each still one read but all
  // under one check: the first batch small, each next twice as large. A
  // walk of a few steps (the lines of one order after a look-up) never
  // gets there.
  // The walk's misses in a row so far, and their direction.
  std::int32_t FWalkMisses = 0;
  int FWalkDirection = kReadDirectionNone;
  static constexpr std::int32_t kFirstUpcoming = 8;
  static constexpr std::int32_t kMaxUpcoming = 64;
  // Only blocks this small (records) are read along, one call each.
  static constexpr std::int32_t kUpcomingBlockBytes = 1024;
  std::vector<std::int32_t> FUpcoming;
  // The most blocks one ReadBlocksAlong reads.
  static constexpr std::size_t kMaxAlongBlocks = 128;
  // Set when a search for a victim found none; until a buffer can have
  // become clean and unheld again (a write-back, a release, a fresh read)
  // the next search is skipped. Inside a long transaction every buffer is
  // dirty, and each new block would otherwise walk the whole chain.
  bool FNoVictim = false;
  bool FReadSetsWholeBuffer = false;
  std::int32_t FBufferCapacity = 1;
  // Numbers of blocks that turned dirty since they were last written: a
  // superset of the dirty blocks (an entry may have been written, dropped
  // or given to another block since), checked against the cache when read.
  TBlockNumbers FDirtyNumbers;
  // Whether FDirtyNumbers rises strictly (no number listed twice).
  bool FDirtyAscending = true;
  // Set when a look pruned the list to exactly the dirty cached blocks;
  // cleared when a block is listed out of order, a listed one turns clean
  // or a listed block leaves the cache. A commit looks at the list several times before it
  // writes (pending writes, the journal, the write-back): while nothing
  // changed, the list is answered as it stands, not checked block by block
  // again.
  bool FDirtyListExact = false;
  // Whole blocks the file held when last asked (-1: not asked since it was
  // opened, cut or its cache dropped).
  std::int64_t FBlocksOnDisk = -1;
  std::int32_t FCacheHits = 0;
  std::int32_t FCacheMisses = 0;
  std::int32_t FReads = 0;
  std::int64_t FTotalReads = 0;
  std::int32_t FWrites = 0;
  std::int32_t FSeeks = 0;
  std::int32_t FEvictions = 0;
  std::int32_t FReadAheadBuffers = 0;
  std::int32_t FViewReads = 0;
  std::int32_t FSharedViewReads = 0;
  std::uint32_t FCacheDrops = 0;
};

}  // namespace rovida
