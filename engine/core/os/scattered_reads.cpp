#include "engine/core/os/scattered_reads.h"

#include <linux/io_uring.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace rovida {

namespace {

// A child process inherits its parent's ring, which the parent goes on
// using: the child makes its own at its first batch.
std::atomic<unsigned> gForks{0};

void NoteFork() noexcept { gForks.fetch_add(1, std::memory_order_relaxed); }

void WatchForks() {
  static const bool watching = [] {
    pthread_atfork(nullptr, nullptr, &NoteFork);
    return true;
  }();
  (void)watching;
}

// A piece not answered by the ring.
constexpr std::int32_t kNotRead = -2;

class TReadRing {
 public:
  TReadRing() = default;
  TReadRing(const TReadRing&) = delete;
  TReadRing& operator=(const TReadRing&) = delete;
  ~TReadRing() { Close(); }

  // Open for this process, made on first use; false when the system
  // refuses a ring (then it is not asked again by this thread).
  bool Ready() {
    if (FFd >= 0 && FForks == gForks.load(std::memory_order_relaxed)) return true;
    Close();
    if (FRefused) return false;
    WatchForks();
    FForks = gForks.load(std::memory_order_relaxed);
    // One thread submits and waits: the kernel may then run completions
    // only when asked. Older kernels take no flags.
    if (!Open(IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN) && !Open(0)) FRefused = true;
    return FFd >= 0;
  }

  // At most FEntries pieces, all submitted and all waited for; a piece
  // left kNotRead (the ring failed) or short is read again by the caller.
  void Read(TFileHandle Handle, TReadSlice* Slices, unsigned Count) {
    unsigned tail = *FSqTail;
    const unsigned mask = *FSqMask;
    for (unsigned i = 0; i < Count; ++i) {
      const unsigned index = tail & mask;
      io_uring_sqe& sqe = FSqes[index];
      std::memset(&sqe, 0, sizeof sqe);
      sqe.opcode = IORING_OP_READ;
      sqe.fd = Handle;
      sqe.addr = reinterpret_cast<std::uint64_t>(Slices[i].Bytes);
      sqe.len = static_cast<std::uint32_t>(Slices[i].Count);
      sqe.off = static_cast<std::uint64_t>(Slices[i].Offset);
      sqe.user_data = i;
      FSqArray[index] = index;
      Slices[i].Got = kNotRead;
      ++tail;
    }
    __atomic_store_n(FSqTail, tail, __ATOMIC_RELEASE);
    unsigned reaped = 0;
    while (reaped < Count) {
      const unsigned waiting = tail - __atomic_load_n(FSqHead, __ATOMIC_ACQUIRE);
      const long entered =
          syscall(__NR_io_uring_enter, FFd, waiting, Count - reaped, IORING_ENTER_GETEVENTS, nullptr, 0);
      reaped += Reap(Slices, Count);
      if (entered < 0 && errno != EINTR) {
        // The ring is of no more use to this thread; what it did not
        // answer is read one piece at a time.
        Close();
        FRefused = true;
        return;
      }
    }
  }

  unsigned Entries() const noexcept { return FEntries; }

 private:
  unsigned Reap(TReadSlice* Slices, unsigned Count) {
    unsigned head = *FCqHead;
    const unsigned tail = __atomic_load_n(FCqTail, __ATOMIC_ACQUIRE);
    unsigned reaped = 0;
    for (; head != tail; ++head) {
      const io_uring_cqe& cqe = FCqes[head & *FCqMask];
      if (cqe.user_data < Count) Slices[cqe.user_data].Got = cqe.res < 0 ? kNotRead : cqe.res;
      ++reaped;
    }
    __atomic_store_n(FCqHead, head, __ATOMIC_RELEASE);
    return reaped;
  }

  bool Open(unsigned Flags) {
    io_uring_params params{};
    params.flags = Flags;
    const long fd = syscall(__NR_io_uring_setup, static_cast<unsigned>(kMaxBatchedSlices), &params);
    if (fd < 0) return false;
    FFd = static_cast<int>(fd);
    FSqLength = params.sq_off.array + params.sq_entries * sizeof(unsigned);
    FCqLength = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
    const bool single = (params.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (single) FSqLength = FCqLength = std::max(FSqLength, FCqLength);
    FSqesLength = params.sq_entries * sizeof(io_uring_sqe);
    FSqMap = Map(FSqLength, IORING_OFF_SQ_RING);
    FCqMap = single ? FSqMap : Map(FCqLength, IORING_OFF_CQ_RING);
    void* sqes = Map(FSqesLength, IORING_OFF_SQES);
    if (FSqMap == nullptr || FCqMap == nullptr || sqes == nullptr) {
      if (sqes != nullptr) munmap(sqes, FSqesLength);
      Close();
      return false;
    }
    auto* sq = static_cast<char*>(FSqMap);
    auto* cq = static_cast<char*>(FCqMap);
    FSqHead = reinterpret_cast<unsigned*>(sq + params.sq_off.head);
    FSqTail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
    FSqMask = reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
    FSqArray = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
    FSqes = static_cast<io_uring_sqe*>(sqes);
    FCqHead = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
    FCqTail = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
    FCqMask = reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
    FCqes = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
    FEntries = params.sq_entries;
    return true;
  }

  void* Map(std::size_t Length, off_t Offset) const {
    void* at = mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, FFd, Offset);
    return at == MAP_FAILED ? nullptr : at;
  }

  void Close() noexcept {
    if (FSqes != nullptr) munmap(FSqes, FSqesLength);
    if (FCqMap != nullptr && FCqMap != FSqMap) munmap(FCqMap, FCqLength);
    if (FSqMap != nullptr) munmap(FSqMap, FSqLength);
    if (FFd >= 0) close(FFd);
    FFd = -1;
    FSqMap = FCqMap = nullptr;
    FSqes = nullptr;
    FEntries = 0;
  }

  int FFd = -1;
  unsigned FForks = 0;
  bool FRefused = false;
  unsigned FEntries = 0;
  void* FSqMap = nullptr;
  void* FCqMap = nullptr;
  std::size_t FSqLength = 0;
  std::size_t FCqLength = 0;
  std::size_t FSqesLength = 0;
  unsigned* FSqHead = nullptr;
  unsigned* FSqTail = nullptr;
  unsigned* FSqMask = nullptr;
  unsigned* FSqArray = nullptr;
  io_uring_sqe* FSqes = nullptr;
  unsigned* FCqHead = nullptr;
  unsigned* FCqTail = nullptr;
  unsigned* FCqMask = nullptr;
  io_uring_cqe* FCqes = nullptr;
};

TReadRing& ThreadRing() {
  thread_local TReadRing ring;
  return ring;
}

}  // namespace

bool ScatteredReadsBatched() { return ThreadRing().Ready(); }

bool ReadPhysicalFileSlices(TFileHandle handle, TReadSlice* slices, std::size_t count) {
  bool sendable = count > 1 && handle >= 0;
  for (std::size_t i = 0; i < count; ++i) {
    slices[i].Got = kNotRead;
    sendable = sendable && slices[i].Offset >= 0 && slices[i].Count > 0 && slices[i].Bytes != nullptr;
  }
  // A single piece gains nothing from the ring; odd pieces get the read
  // call's own answer.
  TReadRing& ring = ThreadRing();
  for (std::size_t first = 0; sendable && first < count && ring.Ready();) {
    const auto batch = static_cast<unsigned>(std::min<std::size_t>(count - first, ring.Entries()));
    ring.Read(handle, slices + first, batch);
    first += batch;
  }
  bool all = true;
  for (std::size_t i = 0; i < count; ++i) {
    TReadSlice& slice = slices[i];
    if (slice.Got == slice.Count && slice.Count >= 0) continue;
    // Short, refused or never sent: as one read call would do it, so the
    // end of the file and the errors are told as there.
    slice.Got = ReadPhysicalFileAt(handle, slice.Offset, slice.Bytes, slice.Count);
    all = all && slice.Got >= 0;
  }
  return all;
}

}  // namespace rovida
