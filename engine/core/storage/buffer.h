// TBuffer: one cached block of a buffered file (a record, an index page or
// a BLOB block), with its use count and its place in the cache's
// most-recently-used chain. The kinds override Read and Write to turn the
// stored form into the form held in memory and back.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/core/base/engine_memory.h"

namespace rovida {

class TBufferedFile;

class TBuffer {
 public:
  // Sized to the file's BufferSize, zero-filled.
  explicit TBuffer(TBufferedFile& Owner);
  virtual ~TBuffer();
  TBuffer(const TBuffer&) = delete;
  TBuffer& operator=(const TBuffer&) = delete;

  TBufferedFile& BufferedFile() const noexcept { return FBufferedFile; }
  std::uint8_t* Buffer() noexcept { return FBuffer.get(); }
  const std::uint8_t* Buffer() const noexcept { return FBuffer.get(); }
  // Asks for the first and last line of the bytes, to be written: a
  // record's bytes of a line or so mostly cross into a second one.
  [[gnu::always_inline]] void PrefetchBytes() const noexcept {
    __builtin_prefetch(FBuffer.get(), 1);
    if (FSize > 1) __builtin_prefetch(FBuffer.get() + FSize - 1, 1);
  }
  std::uint16_t UseCount() const noexcept { return FUseCount; }
  // Bytes of the buffer that are the block on disk.
  std::int32_t IOSize() const;
  bool IsDirty() const noexcept { return FIsDirty; }
  // A buffer turning dirty is listed with its file, so that a flush or a
  // commit finds the changed blocks without walking the whole cache.
  void SetIsDirty(bool Value) noexcept {
    if (!Value && FDirtyListed) ListedTurnsClean();
    FIsDirty = Value;
    if (Value) ++FChanges;
    if (Value && !FDirtyListed) ListAsDirty();
  }
  // Moves on at every change of the contents (every change marks the
  // buffer dirty, or replaces, resizes or renumbers it): a copy taken
  // when it read the same is still the same.
  std::uint32_t Changes() const noexcept { return FChanges; }
  void NoteChange() noexcept { ++FChanges; }
  // How many buffers this process has freed so far: a buffer made later at
  // the address of a freed one is not the one a copy was taken from. In
  // line: every step of a walk in index order asks.
  static std::uint64_t BuffersFreed() noexcept { return FFreedCount.load(std::memory_order_relaxed); }
  // Cleared by the file when it takes the buffer off its dirty list.
  void SetDirtyListed(bool Value) noexcept { FDirtyListed = Value; }
  bool DirtyListed() const noexcept { return FDirtyListed; }
  TBuffer* NextBuffer() const noexcept { return FNextBuffer; }
  void SetNextBuffer(TBuffer* Value) noexcept { FNextBuffer = Value; }
  TBuffer* PrevBuffer() const noexcept { return FPrevBuffer; }
  void SetPrevBuffer(TBuffer* Value) noexcept { FPrevBuffer = Value; }
  // On the file's chain of eviction candidates (a listed dirty block is
  // off it until a write-back finds it clean).
  bool Chained() const noexcept { return FChained; }
  void SetChained(bool Value) noexcept { FChained = Value; }
  // Block number, 1 = first block after the header.
  std::int32_t Number() const noexcept { return FNumber; }
  void SetNumber(std::int32_t Value) noexcept {
    FNumber = Value;
    ++FChanges;
  }
  std::int32_t Size() const noexcept { return FSize; }
  // Grows the memory zero-filled; never shrinks it. Every fetch of a
  // record sizes it again, mostly to the size it has room for already.
  // Contents that start past the front of their memory move back to it
  // when they outgrow the room after it.
  void SetSize(std::int32_t Value) {
    if (Value < 0 || Value > FBufferSize) {
      GrowSize(Value);
      return;
    }
    FSize = Value;
    ++FChanges;
  }

  // Takes the other buffer's dirty flag, number and as much content as fits.
  virtual void Copy(const TBuffer& ToCopy);
  // Size bytes in (the buffer becomes dirty) or out.
  virtual void CopyBuffer(const void* BufferToCopy);
  virtual void CopyToBuffer(void* BufferToCopyTo) const;
  // Zero-fills the contents and clears the dirty flag; DefinitionPos is
  // for the kinds (the index of a page).
  virtual void Initialize(std::int32_t DefinitionPos);
  // Initialize for a buffer whose Read follows at once: a kind whose Read
  // writes every byte it keeps need not zero-fill them first.
  virtual void InitializeForRead(std::int32_t DefinitionPos) { Initialize(DefinitionPos); }
  // From the stored form (IOBlockSize bytes) and back; both leave the
  // buffer clean, as on disk.
  virtual void Read(const void* ReadBuffer);
  virtual void Write(void* WriteBuffer);
  // How many leading bytes of the stored form Write fills; the file zeroes
  // the rest of the block.
  virtual std::int32_t WrittenSize() const { return IOSize(); }
  // Write into a block of BlockSize bytes of which those from ZeroFrom on
  // are zeros already, clearing the rest of it only up to there: the
  // block's bytes are Write's followed by zeros. Answers where the zeros
  // now start.
  virtual std::int32_t WriteBlock(void* Block, std::int32_t BlockSize, std::int32_t ZeroFrom);
  virtual bool IsEqualTo(const TBuffer& ToCompare) const;
  virtual bool IsEqualToBuffer(const void* BufferToCompare) const;

  // Back to the state of a buffer just made for its file but for its size:
  // of no block, clean, unheld and out of every chain.
  void ForgetPlace() noexcept;
  // A buffer ForgetPlace left, made ready as a new one of Size bytes: all
  // its memory zero-filled, as a new buffer's is.
  void RenewAs(std::int32_t Size);

  void IncUseCount() noexcept { ++FUseCount; }
  void DecUseCount() noexcept {
    if (FUseCount > 0) --FUseCount;
  }
  void ClearUseCount() noexcept { FUseCount = 0; }

 protected:
  // Sized to InitialSize bytes (none: no memory until the kind sizes it).
  TBuffer(TBufferedFile& Owner, std::int32_t InitialSize);

  // The contents start Bytes later in their memory (earlier, into room
  // left before them, when negative); none of them move.
  void AdvanceFront(std::int32_t Bytes) noexcept {
    std::uint8_t* start = FBuffer.release();
    FBuffer.reset(start + Bytes);
    FFront = static_cast<std::uint16_t>(FFront + Bytes);
    FBufferSize -= Bytes;
  }
  // Moves the contents back to the start of their memory.
  void SettleFront() noexcept;
  // The contents start at the start of their memory again, not moved:
  // for a buffer whose contents are about to be replaced or freed.
  void DropFront() noexcept {
    if (FFront > 0) AdvanceFront(-static_cast<std::int32_t>(FFront));
  }
  // Read of the first Size bytes of the stored form (IOSize, which the
  // caller may know without asking), the rest zero-filled. In line: every
  // record read into the cache comes through here.
  void ReadStored(const void* ReadBuffer, std::int32_t Size) noexcept {
    if (Size > 0) std::memcpy(FBuffer.get(), ReadBuffer, static_cast<std::size_t>(Size));
    if (FSize > Size) std::memset(FBuffer.get() + Size, 0, static_cast<std::size_t>(FSize - Size));
    SetIsDirty(false);
    ++FChanges;
  }
  // SetSize for contents the caller writes next, all Value bytes from the
  // start: memory the buffer grows by is not zero-filled under them.
  void SetSizeToOverwrite(std::int32_t Value);

  TBufferedFile& FBufferedFile;

 private:
  // SetSize past the memory held (or below nothing); the first Overwritten
  // bytes are written by the caller next.
  void GrowSize(std::int32_t Value, std::int32_t Overwritten = 0);
  void ListAsDirty() noexcept;
  // A listed buffer turning clean: its file's list is checked again.
  void ListedTurnsClean() noexcept;

  // Counted by the destructor (see BuffersFreed); asked inline by every
  // check of an index page copy (TPage::IsUnchangedCopyOf).
  static inline std::atomic<std::uint64_t> FFreedCount{0};

  bool FIsDirty = false;
  bool FDirtyListed = false;
  bool FChained = false;

 protected:
  std::uint16_t FUseCount = 0;
  // How far into its memory FBuffer points, FBufferSize being the room
  // from there: 0 but for an index page that dropped entries at its
  // front without moving the others. Reads of the contents never add it;
  // only what frees or resizes the memory looks at it. Held in the room
  // the fields around it leave, so that a cached buffer is no larger.
  std::uint16_t FFront = 0;
  std::int32_t FNumber = 0;
  std::uint32_t FChanges = 0;
  TEngineBuffer FBuffer;
  std::int32_t FBufferSize = 0;
  std::int32_t FSize = 0;
  TBuffer* FNextBuffer = nullptr;
  TBuffer* FPrevBuffer = nullptr;
};

}  // namespace rovida
