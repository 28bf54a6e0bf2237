// TDataCursor: the full-text index parameters (stop words, space and
// include characters) kept as one byte stream in a chain of type-4 pages
// of index position 31. An item that does not fit after the position
// moves whole to the start of the next page's data area.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/little_endian.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/btree/data_cursor_page_hold.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

constexpr std::int32_t kCharSetBytes = 32;
constexpr std::int32_t kMaxStopWordLength = 255;

}  // namespace

// Loads the parameters on first use and returns at once afterwards. FTextParamsRead is set only as
// the last step of either branch, so a read that throws leaves it unset and the next call tries
// again.
void TDataCursor::GetTextIndexParams() {
  if (FTextParamsRead) return;
  // A remote cursor asks the server; a local table reads its page chain.
  if (IsRemote()) {
    if (!FIsOpen) RaiseCursorError(ROVIDA_OSEBADF);
    std::vector<std::string> words;
    std::string space, include;
    RemoteCursor().TextIndexParams(FRemoteID, words, space, include);
    FSearchWords.reset();
    if (!FTextStopWords) FTextStopWords = std::make_unique<TLocaleStringList>();
    FTextStopWords->SetLocaleID(FLocaleID);
    FTextStopWords->Clear();
    for (std::string& word : words) FTextStopWords->Add(std::move(word));
    FTextSpaceChars = StrToCharSet(space);
    FTextIncludeChars = StrToCharSet(include);
    FTextParamsDirty = false;
    FTextParamsRead = true;
    return;
  }
  ReadTextIndexParams();
  FTextParamsRead = true;
}

// Replaces the three parameter members with what the page chain stores, or with the engine's
// defaults when there is no root page. The members are emptied before any page is read, so an
// exception midway leaves them empty or partly filled.
void TDataCursor::ReadTextIndexParams() {
  FSearchWords.reset();
  if (!FTextStopWords) FTextStopWords = std::make_unique<TLocaleStringList>();
  FTextStopWords->SetLocaleID(FLocaleID);
  FTextStopWords->Clear();
  FTextSpaceChars = TCharSet{};
  FTextIncludeChars = TCharSet{};
  const std::int32_t area = FDataTable->IndexPageBufferSize();

  // Declared before the page hold, so on every way out the hold is destroyed first and the table
  // is unlocked after it. The destructor swallows exceptions because one that escaped it while
  // another is unwinding would end the process.
  struct TUnlock {
    TDataCursor& Cursor;
    ~TUnlock() {
      try {
        Cursor.ReadUnlockTable();
      } catch (...) {
      }
    }
  } unlock{*this};

  TPageHold page(*this);
  if (GetTextParamsRootPage(page.Ref())) {
    if (page->Size() < area) RaiseIndexCorrupt();
    std::int32_t position = 0;
    // Moves to the next page when Count bytes do not fit after the position.
    auto room = [&](std::int32_t Count) {
      // With an area of 100, a length at position 96 still fits (96 + 4 = 100), while one at 98 is
      // read from position 0 of the right neighbour and the last two bytes are passed over. The
      // writer's room makes the same test, and both must stay alike or the reader loses its place.
      if (position + Count <= area) return;
      const std::int32_t next = page->RightNumber();
      if (next == 0) RaiseIndexCorrupt();
      page.Release();
      // A page that is not obtained is asked for a second time before the chain counts as corrupt.
      if (!GetTextParamsPage(next, page.Ref()) && !GetTextParamsPage(next, page.Ref()))
        RaiseIndexCorrupt();
      if (page->PageType() != kPageTypeData || page->Size() < area) RaiseIndexCorrupt();
      position = 0;
    };
    auto read_length = [&](std::int32_t Limit) {
      room(4);
      const auto value = GetLittleEndian<std::int32_t>(page->Buffer() + position);
      position += 4;
      if (value < 0 || value > Limit) RaiseIndexCorrupt();
      return value;
    };
    auto read_bytes = [&](void* Dest, std::int32_t Count) {
      room(Count);
      std::memcpy(Dest, page->Buffer() + position, static_cast<std::size_t>(Count));
      position += Count;
    };
    const std::int32_t words = read_length(std::numeric_limits<std::int32_t>::max());
    for (std::int32_t i = 0; i < words; ++i) {
      // The limit is checked before the string is allocated, and keeping it within the area means
      // a word fits on one page, so the copy stays inside the page buffer.
      std::string word(static_cast<std::size_t>(read_length(std::min(area, kMaxStopWordLength))), '\0');
      read_bytes(word.data(), static_cast<std::int32_t>(word.size()));
      FTextStopWords->Add(word);
    }
    // The sets carry no tag: their order, space characters first, is all that tells them apart,
    // and it must match the writer's.
    for (TCharSet* set : {&FTextSpaceChars, &FTextIncludeChars}) {
      // Only whole 32-byte sets are sound.
      if (read_length(kCharSetBytes) != kCharSetBytes) RaiseIndexCorrupt();
      read_bytes(set->Bits.data(), kCharSetBytes);
    }
  } else {
    std::vector<std::string> words;
    GetDataEngine().GetDefaultTextIndexParams(words, FTextSpaceChars, FTextIncludeChars);
    for (std::string& word : words) FTextStopWords->Add(std::move(word));
  }
  // The members now equal the stored parameters or the defaults, so WriteTextIndexParams has
  // nothing to do until SetTextIndexParams marks them changed.
  FTextParamsDirty = false;
}

// Changes the parameters in memory only; they reach the pages when WriteTextIndexParams runs. A
// null StopWords gives an empty list, not the defaults.
void TDataCursor::SetTextIndexParams(const TLocaleStringList* StopWords, const TCharSet& SpaceChars,
                                     const TCharSet& IncludeChars) {
  FSearchWords.reset();
  if (!FTextStopWords) FTextStopWords = std::make_unique<TLocaleStringList>();
  FTextStopWords->SetLocaleID(FLocaleID);
  FTextStopWords->Clear();
  if (StopWords)
    for (int i = 0; i < StopWords->Count(); ++i) FTextStopWords->Add(StopWords->Strings(i));
  FTextSpaceChars = SpaceChars;
  FTextIncludeChars = IncludeChars;
  FTextParamsDirty = true;
}

// Writes the count of words, each word behind its four-byte length, then both sets behind theirs.
// The words "a" and "the" take 4 + 5 + 7 + 2 * 36 = 88 bytes. The page passes to the local hold
// and the caller's pointer is cleared, so that only one of them owns it.
void TDataCursor::WriteTextParams(TPage*& Page) {
  const std::int32_t area = FDataTable->IndexPageBufferSize();
  TPageHold page(*this, Page);
  Page = nullptr;
  page->SetIsDirty(true);
  std::int32_t position = 0;
  auto room = [&](std::int32_t Count) {
    if (position + Count <= area) return;
    TPageHold next(*this);
    // Pages already chained from an earlier write are used again before a new one is allocated. A
    // shorter stream may leave pages linked behind its end, which the reader does not reach
    // because it stops by the counts.
    if (page->RightNumber() > 0) {
      if (!GetTextParamsPage(page->RightNumber(), next.Ref())) RaiseIndexCorrupt();
      if (next->PageType() != kPageTypeData) {
        next->Initialize(kTextIndexPos);
        next->SetPageType(kPageTypeData);
      }
    } else {
      AllocateTextParamsPage(next.Ref());
      next->SetPageType(kPageTypeData);
    }
    next->AllocateBuffer();
    next->SetIsDirty(true);
    // The link is set while page still holds the full page; after the Reset it would land on the
    // new one.
    page->SetRightNumber(next->Number());
    page.Reset(next.Detach());
    position = 0;
  };
  auto write_length = [&](std::int32_t Value) {
    room(4);
    PutLittleEndian<std::int32_t>(page->Buffer() + position, Value);
    position += 4;
  };
  auto write_bytes = [&](const void* Source, std::int32_t Count) {
    room(Count);
    std::memcpy(page->Buffer() + position, Source, static_cast<std::size_t>(Count));
    position += Count;
  };
  const int words = FTextStopWords ? FTextStopWords->Count() : 0;
  write_length(words);
  for (int i = 0; i < words; ++i) {
    const std::string& word = FTextStopWords->Strings(i);
    // A longer word is cut, so 300 bytes are stored as the first 255 when the area allows that
    // many. The reader refuses any length above this same limit.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(word.size(), static_cast<std::size_t>(std::min(area, kMaxStopWordLength))));
    write_length(length);
    write_bytes(word.data(), length);
  }
  for (const TCharSet* set : {&FTextSpaceChars, &FTextIncludeChars}) {
    write_length(kCharSetBytes);
    write_bytes(set->Bits.data(), kCharSetBytes);
  }
}

// Does nothing unless the parameters were changed and a table is there. The dirty mark is cleared
// last, so a write that throws leaves it set and can be repeated.
void TDataCursor::WriteTextIndexParams() {
  if (!FTextParamsDirty || !FDataTable) return;
  TPage* root = nullptr;
  if (!GetTextParamsRootPage(root)) {
    AllocateTextParamsPage(root);
    // The number is recorded before WriteTextParams takes the page over and clears root.
    SetTextParamsRootPageNumber(root->Number());
    root->SetPageType(kPageTypeData);
  }
  root->AllocateBuffer();
  WriteTextParams(root);
  FTextParamsDirty = false;
}

// The reference is to the cursor's own list, whose contents change with the next read or
// SetTextIndexParams.
const TLocaleStringList& TDataCursor::TextStopWords() {
  GetTextIndexParams();
  if (!FTextStopWords) FTextStopWords = std::make_unique<TLocaleStringList>();
  return *FTextStopWords;
}

const TCharSet& TDataCursor::TextSpaceChars() {
  GetTextIndexParams();
  return FTextSpaceChars;
}

const TCharSet& TDataCursor::TextIncludeChars() {
  GetTextIndexParams();
  return FTextIncludeChars;
}

}  // namespace rovida
