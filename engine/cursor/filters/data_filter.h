// TFilter: one filter of a cursor, an expression tree or a callback, with
// the bitmap of the records it accepts (one bit per physical record slot).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/core/storage/records_bitmap.h"
#include "engine/core/text/sql_plan_text.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/filters/filter_record_check.h"

namespace rovida {

// Whether the bitmap of Tree, built with nothing restricting it, has every
// bit set or cleared by the build itself (a scan, an evaluation of every
// record, a constant truth), so that what the bitmap held before is never
// read. AND, OR and NOT start from the bits they are handed.
bool FilterTreeMarksEveryRecord(const TExpToken* Tree) noexcept;

class TFilter {
 public:
  // A callback filter when CallbackFilterFunction is set and NextToken is
  // not; else an expression filter over NextToken, whose levels the
  // optimiser sets (and whose AND chains it may reorder). The tree becomes
  // the filter's own (FreeTokens) only once the filter exists: when
  // construction fails it stays the caller's.
  TFilter(TDataCursor& Owner, const std::string& Expression, TExpToken* NextToken,
          bool FreeTokens, bool UseExisting, bool CalculateCosts, std::int32_t ClientFilterData,
          pFilterFunction CallbackFilterFunction);
  ~TFilter();
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  void Activate() noexcept {
    FIsActive = true;
    Changed();
  }
  void Deactivate() noexcept {
    FIsActive = false;
    Changed();
  }
  // Moves on whenever what the filter accepts may have changed: it was
  // switched on or off, built again, or its constants took other values.
  std::uint32_t Generation() const noexcept { return FGeneration; }
  // The filter's own number, given at construction and never given to
  // another filter of the process: a filter made where a freed one stood
  // still answers a number of its own.
  std::uint64_t Serial() const noexcept { return FSerial; }

  // Rebuilds FFilterBitmap from what it holds on entry; UpperOperator eoAND
  // means only the records whose bits are set are still candidates.
  void Update(TExpOperator UpperOperator);
  // The filter's answer for one record, kept in its bitmap.
  bool VerifyRecord(std::int32_t RecordToVerify, std::uint8_t* RecordBuffer);
  void UpdateRecord(std::int32_t RecordToUpdate, std::uint8_t* RecordBuffer);
  void DeleteRecord(std::int32_t RecordDeleted);
  // The check VerifyRecord makes, where the tree is a plain comparison
  // answered from the stored field; nullptr where a record needs the
  // evaluator or the callback.
  TFilterRecordCheck* PlainCheck();
  // Whether the filter is active and its bitmap is its answer for every
  // record as stored: a plain comparison that selects as an index's keys
  // would (TFilterRecordCheck::SelectsAsIndexKeys), built on the table as
  // it is now.
  bool BitmapAnswers();
  // Every constant that carries a parameter expression takes that
  // expression's value again (through FieldCallback and ClientData).
  void ResetFilterExpression(std::uint8_t* RecordBuffer, void* ClientData,
                             pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID);

  TDataCursor& FDataCursor;
  bool FFreeFilterTokens = false;
  std::string FFilterExpr;
  TExpToken* FFilterTokens = nullptr;
  std::int32_t FClientData = 0;
  pFilterFunction FCallbackFunction = nullptr;
  std::unique_ptr<TRecordsBitmap> FFilterBitmap;
  bool FIsActive = false;
  bool FIsCallbackFilter = false;
  TOptimizeLevel FOptimizeLevel = olNone;
  bool FUseExistingBitmaps = false;
  std::int32_t FRemoteID = 0;
  bool FRewritten = false;
  // When it is the only active filter and selects one key range of the
  // active index, the cursor may walk that range instead of keeping
  // bitmaps (the SQL statements' WHERE filters ask for it).
  bool FWalkKeyRange = false;
  // The table as it was when the bitmap was last built (Update).
  TFilterTableState FBuiltOn;

 private:
  // Sized to the table's slots, so that any record number can be marked.
  TRecordsBitmap& SizedBitmap();
  // The next generation, which the cursor's count of filter changes notes.
  void Changed() noexcept {
    ++FGeneration;
    FDataCursor.NoteFilterChange();
  }

  // What Generation answers.
  std::uint32_t FGeneration = 0;
  std::uint64_t FSerial = 0;
  // The check of VerifyRecord, kept from record to record until the
  // bitmap is built again or the constants take other values; made at the
  // first record checked (most filters never check one).
  std::unique_ptr<TFilterRecordCheck> FRecordCheck;
};

// Whether the active filters among Filters are those of Noted, in order,
// each at its noted generation: each would answer as it did then. Inline:
// every step of a walk over a filter key list's images asks.
inline bool ActiveFiltersAre(const std::vector<TFilterPtr>& Filters,
                             const std::vector<std::pair<const TFilter*, std::uint32_t>>& Noted) noexcept {
  std::size_t at = 0;
  for (const TFilterPtr& filter : Filters) {
    if (!filter->FIsActive) continue;
    if (at == Noted.size() || Noted[at].first != filter.get() || Noted[at].second != filter->Generation())
      return false;
    ++at;
  }
  return at == Noted.size();
}

}  // namespace rovida
