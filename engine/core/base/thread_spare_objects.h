// The last few objects of one kind a thread let go of, kept whole by that
// thread for the next ones it needs: an object filled again by assignment
// keeps the room its texts and lists had, where a new one asks the heap for
// each of them. A statement prepared for each look-up copies every field
// definition of two tables each time.
//
// The slots are plain thread-local storage, readable until the thread ends:
// objects given back after the thread's own thread-local objects went (at
// the program's exit) find the slots closed and are freed at once.
#pragma once

#include <cstddef>
#include <memory>

namespace rovida {

// Kind tells the pools apart; Count is the number of objects kept.
template <typename T, typename Kind, std::size_t Count>
class TThreadSpareObjects {
 public:
  // A kept object as it was left, or a new one.
  static std::unique_ptr<T> Take() {
    if (tKept > 0 && !tClosed) return std::unique_ptr<T>(tSlots[--tKept]);
    return std::make_unique<T>();
  }

  static void Give(std::unique_ptr<T> Object) noexcept {
    if (!Object || tClosed || tKept == Count) return;
    (void)&tRelease;  // frees the kept objects when the thread ends
    tSlots[tKept++] = Object.release();
  }

 private:
  struct TRelease {
    ~TRelease() {
      tClosed = true;
      while (tKept > 0) std::unique_ptr<T>(tSlots[--tKept]).reset();
    }
  };

  static inline thread_local T* tSlots[Count] = {};
  static inline thread_local std::size_t tKept = 0;
  static inline thread_local bool tClosed = false;
  static inline thread_local TRelease tRelease;
};

}  // namespace rovida
