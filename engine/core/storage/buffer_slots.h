// TBufferSlots: the cached blocks of a file by block number. Blocks are
// numbered densely from 1, so those up to the file's size sit in slots
// indexed by number and a hit costs two loads instead of a hash probe that
// misses the processor cache on a large table; a number far past the file
// (a damaged pointer) goes to a map instead of growing the slots. The
// slots come in chunks of 2,048: a file growing by a million blocks in one
// transaction adds chunks, and never moves more than one chunk's slots.
// A chunk is engine memory (16 KB, a slab block): from the heap, each of
// its 4 KB pages was a fault of its own.
// Every way a buffer leaves the slots (taken out, the slots emptied or
// destroyed) raises one count of the whole process: a buffer seen in a
// cache is in it still, under the same number, while the count stands.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/base/engine_memory.h"
#include "engine/core/storage/buffer.h"

namespace rovida {

class TBufferSlots {
 public:
  TBufferSlots() = default;
  ~TBufferSlots() { NoteLeaving(); }
  TBufferSlots(const TBufferSlots&) = delete;
  TBufferSlots& operator=(const TBufferSlots&) = delete;

  std::size_t size() const noexcept { return FCount; }

  // How often a buffer left the slots of any cache of this process. In
  // line: every record read of a walk notes it.
  static std::uint64_t LeftCount() noexcept { return FLeft.load(std::memory_order_relaxed); }

  // Always in line: a walk reads each record through it, and every append
  // asks it for a stale block; the slots answer, the map rarely holds any.
  [[gnu::always_inline]] TBuffer* Find(std::int32_t Number) const noexcept {
    if (const std::unique_ptr<TBuffer>* slot = Slot(Number)) return slot->get();
    return FSparse.empty() ? nullptr : FindSparse(Number);
  }

  // Asks the processor for the slot of Number ahead of a look-up. Always
  // in line: a call of a function that only hints is dropped as one
  // without effects.
  [[gnu::always_inline]] void Prefetch(std::int32_t Number) const noexcept {
    if (const std::unique_ptr<TBuffer>* slot = Slot(Number)) __builtin_prefetch(slot);
  }
  // Asks for the buffer the slot of Number holds, if any, the slot read.
  [[gnu::always_inline]] void PrefetchHeld(std::int32_t Number) const noexcept {
    if (const std::unique_ptr<TBuffer>* slot = Slot(Number); slot != nullptr && *slot) __builtin_prefetch(slot->get());
  }
  // Asks for that buffer's bytes, to be written: the buffer is read too.
  [[gnu::always_inline]] void PrefetchHeldBytes(std::int32_t Number) const noexcept {
    if (const std::unique_ptr<TBuffer>* slot = Slot(Number); slot != nullptr && *slot) (*slot)->PrefetchBytes();
  }

  // Prefetch of Number's slot, PrefetchHeldBytes of Number + Step,
  // PrefetchHeld of Number + 2 x Step and Prefetch of Number + 3 x Step,
  // the slot found once where all four lie in one chunk: an eviction asks
  // so for every victim of a run read on a miss. The caller keeps
  // Number + 3 x Step from overflowing.
  [[gnu::always_inline]] void PrefetchStages(std::int32_t Number, std::int32_t Step) const noexcept {
    if (Number >= 0 && Step > 0) {
      const std::size_t chunk = static_cast<std::size_t>(Number) >> kChunkBits;
      const std::size_t at = static_cast<std::size_t>(Number) & (kChunkSlots - 1);
      const auto step = static_cast<std::size_t>(Step);
      if (chunk < FChunks.size() && at + 3 * step < FChunks[chunk].size()) {
        const std::unique_ptr<TBuffer>* slot = FChunks[chunk].data() + at;
        __builtin_prefetch(slot);
        if (const TBuffer* near = slot[step].get()) near->PrefetchBytes();
        if (const TBuffer* far = slot[2 * step].get()) __builtin_prefetch(far);
        __builtin_prefetch(slot + 3 * step);
        return;
      }
    }
    Prefetch(Number);
    PrefetchHeldBytes(Number + Step);
    PrefetchHeld(Number + 2 * Step);
    Prefetch(Number + 3 * Step);
  }

  // Nothing when the number holds no buffer.
  std::unique_ptr<TBuffer> Take(std::int32_t Number) noexcept {
    std::unique_ptr<TBuffer> taken;
    if (std::unique_ptr<TBuffer>* slot = Slot(Number)) {
      taken = std::move(*slot);
    } else if (const auto it = FSparse.find(Number); it != FSparse.end()) {
      taken = std::move(it->second);
      FSparse.erase(it);
    }
    if (taken) Left();
    return taken;
  }

  // Buffer out of the slot of Number in one look-up; nothing when that
  // slot holds another buffer or none.
  std::unique_ptr<TBuffer> TakeIf(std::int32_t Number, const TBuffer* Buffer) noexcept {
    std::unique_ptr<TBuffer> taken;
    if (std::unique_ptr<TBuffer>* slot = Slot(Number)) {
      if (slot->get() == Buffer) taken = std::move(*slot);
    } else if (const auto it = FSparse.find(Number); it != FSparse.end() && it->second.get() == Buffer) {
      taken = std::move(it->second);
      FSparse.erase(it);
    }
    if (taken) Left();
    return taken;
  }

  // Buffers that leave between the two raise the count once, at the end
  // (the outermost end, when nested): a run read on a miss gives up a
  // victim for each of its blocks, and each raise of the process's count
  // is a locked step that waits for every store before it to land. No
  // buffer is noted as cached between the two.
  void DeferLeaving() noexcept { ++FDeferring; }
  void EndDeferredLeaving() noexcept {
    if (FDeferring > 0 && --FDeferring == 0 && FLeftDeferred) {
      FLeftDeferred = false;
      FLeft.fetch_add(1, std::memory_order_relaxed);
    }
  }

  // The slot of Number where the slots cover it already, else nullptr (the
  // number is then in the map, or nowhere): a block read into the cache is
  // looked for and entered through one look-up. Good until the slots grow
  // (a Put of a number they do not cover); taking buffers out never moves
  // them.
  [[gnu::always_inline]] std::unique_ptr<TBuffer>* CoveredSlot(std::int32_t Number) noexcept { return Slot(Number); }
  // Buffer into the empty slot CoveredSlot gave.
  void PutInSlot(std::unique_ptr<TBuffer>& Slot, std::unique_ptr<TBuffer> Buffer) noexcept {
    Slot = std::move(Buffer);
    ++FCount;
  }

  // The numbers one chunk of slots covers around Number, and their slots;
  // none (Slots nullptr) where the slots do not cover Number. Good until
  // the slots grow.
  struct TCoveredChunk {
    std::int32_t First = 0;
    std::int32_t Last = -1;
    const std::unique_ptr<TBuffer>* Slots = nullptr;
  };
  TCoveredChunk CoveredChunk(std::int32_t Number) const noexcept {
    if (Number < 0) return {};
    const std::size_t chunk = static_cast<std::size_t>(Number) >> kChunkBits;
    if (chunk >= FChunks.size()) return {};
    const TChunk& held = FChunks[chunk];
    const auto first = static_cast<std::int32_t>(chunk << kChunkBits);
    if (static_cast<std::size_t>(Number - first) >= held.size()) return {};
    return {first, first + static_cast<std::int32_t>(held.size()) - 1, held.data()};
  }

  // Find for numbers that mostly follow one another (the blocks of a
  // write-back): each chunk's slots are looked up once, a buffer in them
  // found by its place. Good while the slots do not grow.
  class TWalk {
   public:
    explicit TWalk(const TBufferSlots& Slots) noexcept : FSlots(Slots) {}
    [[gnu::always_inline]] TBuffer* Find(std::int32_t Number) noexcept {
      if (Number < FChunk.First || Number > FChunk.Last) {
        FChunk = FSlots.CoveredChunk(Number);
        if (FChunk.Slots == nullptr) return FSlots.Find(Number);
      }
      return FChunk.Slots[Number - FChunk.First].get();
    }

   private:
    const TBufferSlots& FSlots;
    TCoveredChunk FChunk;
  };

  // Keeps the buffer already there, as a map's emplace does. Numbers up to
  // DenseLimit (about the file's block count), and any number the slots
  // cover already, go to the slots.
  void Put(std::int32_t Number, std::unique_ptr<TBuffer> Buffer, std::int32_t DenseLimit) {
    std::unique_ptr<TBuffer>* slot = Slot(Number);
    if (slot == nullptr && Number >= 0 && Number <= DenseLimit) slot = &Cover(Number);
    if (slot == nullptr) {
      if (FSparse.emplace(Number, std::move(Buffer)).second) ++FCount;
      return;
    }
    if (*slot) return;
    *slot = std::move(Buffer);
    ++FCount;
  }

  // Empties the slots; buffers still held by a caller move to Held, so
  // the caller's pointer stays good until it releases the buffer. Others
  // move to Spares (when given) while it has fewer than MostSpares.
  void clear(std::vector<std::unique_ptr<TBuffer>>& Held, std::vector<std::unique_ptr<TBuffer>>* Spares = nullptr,
             std::size_t MostSpares = 0) {
    const auto sort = [&](std::unique_ptr<TBuffer>& Buffer) {
      if (!Buffer) return;
      if (Buffer->UseCount() > 0)
        Held.push_back(std::move(Buffer));
      else if (Spares != nullptr && Spares->size() < MostSpares)
        Spares->push_back(std::move(Buffer));
    };
    for (auto& chunk : FChunks)
      for (auto& slot : chunk) sort(slot);
    for (auto& [number, buffer] : FSparse) sort(buffer);
    clear();
  }

  // The slots stay for the next blocks, as a vector keeps its capacity.
  void clear() noexcept {
    NoteLeaving();
    for (auto& chunk : FChunks)
      for (auto& slot : chunk) slot.reset();
    FSparse.clear();
    FCount = 0;
  }

 private:
  void Left() noexcept {
    --FCount;
    if (FDeferring > 0)
      FLeftDeferred = true;
    else
      FLeft.fetch_add(1, std::memory_order_relaxed);
  }
  // Buffers held (or moved out by the caller just before) are leaving.
  void NoteLeaving() noexcept {
    if (FCount > 0) FLeft.fetch_add(1, std::memory_order_relaxed);
  }

  // The first chunk grows as the file does, so that a small file (a
  // query's result) keeps a few slots; the others come whole.
  static constexpr std::size_t kChunkBits = 11;
  static constexpr std::size_t kChunkSlots = std::size_t{1} << kChunkBits;
  using TChunk = std::vector<std::unique_ptr<TBuffer>, TEngineAllocator<std::unique_ptr<TBuffer>>>;

  [[gnu::noinline]] TBuffer* FindSparse(std::int32_t Number) const noexcept {
    const auto it = FSparse.find(Number);
    return it == FSparse.end() ? nullptr : it->second.get();
  }

  // The slot of Number where the slots cover it, else nullptr.
  [[gnu::always_inline]] std::unique_ptr<TBuffer>* Slot(std::int32_t Number) const noexcept {
    if (Number < 0) return nullptr;
    const std::size_t chunk = static_cast<std::size_t>(Number) >> kChunkBits;
    const std::size_t slot = static_cast<std::size_t>(Number) & (kChunkSlots - 1);
    if (chunk >= FChunks.size() || slot >= FChunks[chunk].size()) return nullptr;
    return const_cast<std::unique_ptr<TBuffer>*>(&FChunks[chunk][slot]);
  }

  // Grows the slots to cover Number (not negative) and answers its slot.
  std::unique_ptr<TBuffer>& Cover(std::int32_t Number) {
    const std::size_t chunk = static_cast<std::size_t>(Number) >> kChunkBits;
    if (chunk >= FChunks.size()) FChunks.resize(chunk + 1);
    TChunk& held = FChunks[chunk];
    const std::size_t needed = (static_cast<std::size_t>(Number) & (kChunkSlots - 1)) + 1;
    held.resize(chunk > 0 ? kChunkSlots : std::min(kChunkSlots, std::max(needed, held.size() + held.size() / 2)));
    // Blocks move from the map once the file has grown past them.
    for (auto it = FSparse.begin(); it != FSparse.end();) {
      if (std::unique_ptr<TBuffer>* slot = Slot(it->first)) {
        *slot = std::move(it->second);
        it = FSparse.erase(it);
      } else {
        ++it;
      }
    }
    return *Slot(Number);
  }

  std::vector<TChunk> FChunks;
  std::unordered_map<std::int32_t, std::unique_ptr<TBuffer>> FSparse;
  std::size_t FCount = 0;
  // Between DeferLeaving and its end: how deep, and whether a buffer left.
  std::int32_t FDeferring = 0;
  bool FLeftDeferred = false;
  static inline std::atomic<std::uint64_t> FLeft{0};
};

}  // namespace rovida
