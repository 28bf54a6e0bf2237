// Guards of the B-tree code: a fetched index page goes back to the cache,
// and the descent level is restored, on every way out of a step.
#pragma once

#include <utility>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

class TDataCursor::TPageHold {
 public:
  explicit TPageHold(TDataCursor& Cursor, TPage* Page = nullptr) noexcept
      : FCursor(Cursor), FPage(Page) {}
  ~TPageHold() { Release(); }
  TPageHold(const TPageHold&) = delete;
  TPageHold& operator=(const TPageHold&) = delete;

  TPage* get() const noexcept { return FPage; }
  TPage* operator->() const noexcept { return FPage; }
  explicit operator bool() const noexcept { return FPage != nullptr; }
  // For the fetch routines' out parameter; the hold must be empty.
  TPage*& Ref() noexcept { return FPage; }
  void Release() noexcept {
    if (FPage) FCursor.PutIndexPage(FPage);
    FPage = nullptr;
  }
  void Reset(TPage* Page) noexcept {
    Release();
    FPage = Page;
  }
  // Hands the page over to the caller, who returns it.
  TPage* Detach() noexcept { return std::exchange(FPage, nullptr); }

 private:
  TDataCursor& FCursor;
  TPage* FPage;
};

class TDataCursor::TLevelHold {
 public:
  explicit TLevelHold(TDataCursor& Cursor) noexcept
      : FCursor(Cursor), FLevel(Cursor.FCurIndexLevel) {}
  ~TLevelHold() { FCursor.FCurIndexLevel = FLevel; }
  TLevelHold(const TLevelHold&) = delete;
  TLevelHold& operator=(const TLevelHold&) = delete;

 private:
  TDataCursor& FCursor;
  std::uint8_t FLevel;
};

}  // namespace rovida
