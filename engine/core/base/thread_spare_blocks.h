// The memory of the last few objects of one kind a thread freed, kept by
// that thread for the next ones of the same size it makes. A statement
// prepared for each look-up makes and frees its query, cursors and result
// table files every time; blocks past 1 KB come from the allocator's large
// bins, which sort everything freed before on each such request.
//
// The slots are plain thread-local storage, readable until the thread ends:
// blocks freed by objects that outlive the thread's own thread-local
// objects (at the program's exit) find the slots closed and go back to the
// heap themselves.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace rovida {

// Kind tells the pools apart; Count is the number of blocks kept. Blocks
// are given out as the plain operator new gives them.
template <typename Kind, std::size_t Count>
class TThreadSpareBlocks {
 public:
  static void* Take(std::size_t Size) {
    for (TSlot& slot : tSlots)
      if (slot.Memory != nullptr && slot.Size == Size) return std::exchange(slot.Memory, nullptr);
    return ::operator new(Size);
  }

  static void Give(void* Memory, std::size_t Size) noexcept {
    if (Memory != nullptr && !tClosed) {
      (void)&tRelease;  // gives the kept memory back when the thread ends
      for (TSlot& slot : tSlots)
        if (slot.Memory == nullptr) {
          slot = {Memory, Size};
          return;
        }
    }
    ::operator delete(Memory);
  }

 private:
  struct TSlot {
    void* Memory;
    std::size_t Size;
  };
  struct TRelease {
    ~TRelease() {
      tClosed = true;
      for (TSlot& slot : tSlots) {
        ::operator delete(slot.Memory);
        slot = {nullptr, 0};
      }
    }
  };

  static inline thread_local TSlot tSlots[Count] = {};
  static inline thread_local bool tClosed = false;
  static inline thread_local TRelease tRelease;
};

// A base that gives a class the operator new and delete of a pool above:
// class T : public TThreadSpareAllocated<T, Count>.
template <typename T, std::size_t Count>
class TThreadSpareAllocated {
 public:
  static void* operator new(std::size_t Size) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    return TThreadSpareBlocks<T, Count>::Take(Size);
  }
  static void operator delete(void* Memory, std::size_t Size) noexcept {
    TThreadSpareBlocks<T, Count>::Give(Memory, Size);
  }
};

}  // namespace rovida
