#include "engine/core/base/engine_memory_slabs.h"

#include <pthread.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>

namespace rovida {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kFineSizes = 256 / kGrain;

// Every 16 bytes up to 256 (records), then four sizes per doubling (index
// pages, which grow by half again at a time): at most a quarter is spare.
constexpr std::size_t kDoublings = 6;  // 256 to kLargestSlabBlock
constexpr auto kBlockSizes = [] {
  std::array<std::size_t, kFineSizes + 4 * kDoublings> sizes{};
  std::size_t n = 0;
  for (; n < kFineSizes; ++n) sizes[n] = (n + 1) * kGrain;
  for (std::size_t base = 256; base < kLargestSlabBlock; base *= 2)
    for (std::size_t quarter = 1; quarter <= 4; ++quarter) sizes[n++] = base + base / 4 * quarter;
  return sizes;
}();
constexpr std::size_t kSizes = kBlockSizes.size();
static_assert(kBlockSizes[kSizes - 1] == kLargestSlabBlock);

std::size_t SizeIndex(std::size_t Size) noexcept {
  if (Size <= 256) return (Size - 1) / kGrain;
  std::size_t index = kFineSizes;
  while (kBlockSizes[index] < Size) ++index;
  return index;
}

// Address room taken once, without memory: slabs are made usable in it one
// by one, so that telling a slab block from a heap block is one comparison.
constexpr std::size_t kReservedBytes = std::size_t{64} << 30;
constexpr std::size_t kSlabCount = kReservedBytes / kSlabBytes;
static_assert(kFirstSlabBytes >= kLargestSlabBlock && kFirstSlabBytes <= kSlabBytes);

struct TSizeList {
  std::mutex Lock;
  void* Free = nullptr;
  char* Next = nullptr;
  char* End = nullptr;
  std::size_t Slabs = 0;
};

// Never torn down: blocks may be given back while other statics are
// destroyed at exit.
struct TSlabs {
  char* Base = nullptr;
  std::mutex ReserveLock;
  std::size_t SlabsUsed = 0;
  std::array<std::atomic<std::uint8_t>, kSlabCount> SizeOfSlab{};
  std::array<TSizeList, kSizes> Lists;

  TSlabs() {
    if constexpr (kSlabsOnHeap) return;
    // One slab more than used, to start on a slab boundary: as with bulk
    // memory, a kernel that gives huge pages unasked may back whole slabs.
    void* mapped = mmap(nullptr, kReservedBytes + kSlabBytes, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) return;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (at + kSlabBytes - 1) & ~(std::uintptr_t{kSlabBytes} - 1);
    Base = reinterpret_cast<char*>(aligned);
    // A child forked while another thread held a list must not inherit it
    // locked (tests fork and go on writing tables in the child).
    pthread_atfork(&LockAll, &UnlockAll, &UnlockAll);
  }

  static void LockAll() noexcept;
  static void UnlockAll() noexcept;

  // A new slab for blocks of list Index, or false when none is left.
  bool AddSlab(std::size_t Index, TSizeList& List) {
    char* slab = nullptr;
    {
      const std::lock_guard<std::mutex> guard(ReserveLock);
      if (SlabsUsed == kSlabCount) return false;
      slab = Base + SlabsUsed * kSlabBytes;
      if (mprotect(slab, kSlabBytes, PROT_READ | PROT_WRITE) != 0) return false;
      SizeOfSlab[SlabsUsed].store(static_cast<std::uint8_t>(Index + 1), std::memory_order_relaxed);
      ++SlabsUsed;
    }
    // Only the first kFirstSlabBytes of a size's first slab are handed
    // out, so that a process using a few blocks of many sizes stays small;
    // a size used past that goes on in whole slabs. The rest of the first
    // slab is never touched and holds no memory.
    List.Next = slab;
    if (++List.Slabs > 1) {
      List.End = slab + kSlabBytes;
    } else {
      List.End = slab + kFirstSlabBytes;
    }
    return true;
  }
};

static_assert(std::is_trivially_destructible_v<TSlabs>);

TSlabs& Slabs() {
  static TSlabs slabs;
  return slabs;
}

void TSlabs::LockAll() noexcept {
  TSlabs& slabs = Slabs();
  for (TSizeList& list : slabs.Lists) list.Lock.lock();
  slabs.ReserveLock.lock();
}

void TSlabs::UnlockAll() noexcept {
  TSlabs& slabs = Slabs();
  slabs.ReserveLock.unlock();
  for (TSizeList& list : slabs.Lists) list.Lock.unlock();
}

// A block of a size up to half again as large that is already held, for
// list Index (locked by the caller) when it is out of room: a spare one
// first, then, for the page sizes above 256 bytes, room in a slab past that
// size's first (its memory touched at its first block). Index pages read
// into a full cache take the memory of the pages they replace, grown when
// the new page holds more keys; one size running out while the next has
// room would otherwise take a new 2 MB slab the kernel must find and clear.
// Records are not lent room: a record's object and its image grow side by
// side in neighbouring sizes, and the smaller taking the larger's room
// left a fifth of each block it took unused (12 MB more for a million
// records). Larger lists are locked after the caller's, in the order
// LockAll takes them.
void* BorrowLarger(TSlabs& Slabs, std::size_t Index) noexcept {
  const std::size_t most = kBlockSizes[Index] + kBlockSizes[Index] / 2;
  for (const bool spare : {true, false}) {
    for (std::size_t other = Index + 1; other < kSizes && kBlockSizes[other] <= most; ++other) {
      TSizeList& list = Slabs.Lists[other];
      const std::lock_guard<std::mutex> guard(list.Lock);
      if (spare && list.Free != nullptr) {
        void* block = list.Free;
        list.Free = *static_cast<void**>(block);
        return block;
      }
      if (!spare && Index >= kFineSizes && list.Slabs > 1 &&
          static_cast<std::size_t>(list.End - list.Next) >= kBlockSizes[other]) {
        void* block = list.Next;
        list.Next += kBlockSizes[other];
        return block;
      }
    }
  }
  return nullptr;
}

}  // namespace

std::size_t SlabsTaken() noexcept {
  if constexpr (kSlabsOnHeap) return 0;
  TSlabs& slabs = Slabs();
  const std::lock_guard<std::mutex> guard(slabs.ReserveLock);
  return slabs.SlabsUsed;
}

void* TakeSlabBlock(std::size_t Size) noexcept {
  if constexpr (kSlabsOnHeap) return nullptr;
  if (Size == 0 || Size > kLargestSlabBlock) return nullptr;
  TSlabs& slabs = Slabs();
  if (slabs.Base == nullptr) return nullptr;
  const std::size_t index = SizeIndex(Size);
  const std::size_t block_size = kBlockSizes[index];
  TSizeList& list = slabs.Lists[index];
  const std::lock_guard<std::mutex> guard(list.Lock);
  if (list.Free != nullptr) {
    void* block = list.Free;
    list.Free = *static_cast<void**>(block);
    return block;
  }
  if (static_cast<std::size_t>(list.End - list.Next) < block_size) {
    // A size past its first slab borrows before it takes another; a first
    // slab is taken as before, so that a size's first blocks are its own.
    if (list.Slabs > 0)
      if (void* borrowed = BorrowLarger(slabs, index)) return borrowed;
    if (!slabs.AddSlab(index, list)) return nullptr;
  }
  void* block = list.Next;
  list.Next += block_size;
  return block;
}

std::size_t SlabBlockSize(const void* Block) noexcept {
  if constexpr (kSlabsOnHeap) return 0;
  TSlabs& slabs = Slabs();
  const auto* at = static_cast<const char*>(Block);
  if (slabs.Base == nullptr || at < slabs.Base || at >= slabs.Base + kReservedBytes) return 0;
  const auto slab = static_cast<std::size_t>(at - slabs.Base) / kSlabBytes;
  const std::uint8_t size = slabs.SizeOfSlab[slab].load(std::memory_order_relaxed);
  return size == 0 ? 0 : kBlockSizes[size - 1u];
}

void GiveSlabBlock(void* Block) noexcept {
  const std::size_t block_size = SlabBlockSize(Block);
  if (block_size == 0) return;
  TSizeList& list = Slabs().Lists[SizeIndex(block_size)];
  const std::lock_guard<std::mutex> guard(list.Lock);
  *static_cast<void**>(Block) = list.Free;
  list.Free = Block;
}

}  // namespace rovida
