// TFilter: one filter of a cursor, an expression tree or a callback, with
// the bitmap of the records it accepts (one bit per physical record slot).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/exp_token.h"
#include "engine/core/records_bitmap.h"
#include "engine/core/sql_plan_text.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

class TFilter {
 public:
  TFilter(TDataCursor& Owner, const std::string& Expression, TExpToken* NextToken,
          bool FreeTokens, bool UseExisting, bool CalculateCosts, std::int32_t ClientFilterData,
          pFilterFunction CallbackFilterFunction);
  ~TFilter();
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  void Activate() noexcept { FIsActive = true; }
  void Deactivate() noexcept { FIsActive = false; }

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
};

}  // namespace rovida
