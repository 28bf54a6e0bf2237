// TDataCursor: the filter list (add, drop, activate, deactivate, reset) and
// the filter objects themselves.
#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/base/engine_error.h"
#include "engine/core/os/os_system.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"
#include "engine/cursor/filters/data_filter.h"
#include "engine/cursor/filters/filter_expression_services.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

// Held but not owned: nothing here deletes it. It is null until SetFilterExpressionServices is
// called, so each use tests it first.
TFilterExpressionServices* GServices = nullptr;

// The largest size_t cannot be a position in the filter list, so it can stand for no rebuild where
// 0 would mean from the first filter.
constexpr std::size_t kNoRebuild = std::numeric_limits<std::size_t>::max();
// These three tell ApplyFilterChange how much to build: no bitmap, the one of the filter passed
// in, or those of all filters.
constexpr int kBuildNone = 0;
constexpr int kBuildOne = 1;
constexpr int kBuildAll = 2;

// Every constant below Node that carries a parameter expression takes its
// value again.
void ResetParameterConstants(TExpToken* Node, TFilterExpressionServices& Services,
                             void* ClientData, pEvaluateFieldCallback FieldCallback,
                             std::int32_t LocaleID) {
  // Operators pass their children on unchecked, so an absent operand ends the recursion here.
  if (Node == nullptr) return;
  switch (Node->FTokenType) {
    case etCONST:
      if (Node->FParamExpToken != nullptr) {
        const TExpTokenPtr value = Services.EvaluateToConstant(
            *Node, *Node->FParamExpToken, nullptr, ClientData, FieldCallback, LocaleID);
        // When the evaluation gives no value, the constant keeps the one it had. The node itself
        // stays in place, so pointers into the tree remain valid.
        if (value) Node->CopyValue(*value);
      }
      return;
    case etUNARY:
    case etBINARY:
    case etCOMPARE:
      ResetParameterConstants(Node->LeftExpToken(), Services, ClientData, FieldCallback, LocaleID);
      ResetParameterConstants(Node->RightExpToken(), Services, ClientData, FieldCallback, LocaleID);
      return;
    case etEXTBINARY:
    case etFUNC:
      for (std::int32_t i = 0; i < Node->ArgumentCount(); ++i)
        ResetParameterConstants(Node->GetArgument(i), Services, ClientData, FieldCallback, LocaleID);
      return;
    default:
      return;
  }
}

}  // namespace

TFilterExpressionServices* FilterExpressionServices() noexcept { return GServices; }
void SetFilterExpressionServices(TFilterExpressionServices* Services) noexcept {
  GServices = Services;
}

void TFilterDelete::operator()(TFilter* Filter) const noexcept { delete Filter; }

// --- TFilter ----------------------------------------------------------------------

TFilter::TFilter(TDataCursor& Owner, const std::string& Expression, TExpToken* NextToken,
                 bool FreeTokens, bool UseExisting, bool CalculateCosts,
                 std::int32_t ClientFilterData, pFilterFunction CallbackFilterFunction)
    : FDataCursor(Owner),
      FFilterExpr(Expression),
      FClientData(ClientFilterData),
      FCallbackFunction(CallbackFilterFunction) {
  // One counter serves the filters of all cursors, so serials start at 1 and differ even between
  // filters of different tables. Only uniqueness is needed, hence the relaxed order.
  static std::atomic<std::uint64_t> made{0};
  FSerial = made.fetch_add(1, std::memory_order_relaxed) + 1;
  // The absence of a tree is what makes a callback filter. When both a tree and a callback are
  // given, the tree wins and the callback is cleared.
  if (NextToken == nullptr) {
    FIsCallbackFilter = true;
  } else {
    FCallbackFunction = nullptr;
    FFilterTokens = NextToken;
    // Levels need the indexes of an open local table.
    if (!Owner.IsRemote() && Owner.IsOpen()) {
      FOptimizeLevel = Owner.GetExpressionOptimizeLevel(NextToken, CalculateCosts);
      FRewritten = Owner.RewriteExpression(NextToken, CalculateCosts);
      // The rewrite changes the tree in place, so the level found before it no longer describes
      // the tree and is worked out again.
      if (FRewritten) FOptimizeLevel = Owner.GetExpressionOptimizeLevel(NextToken, CalculateCosts);
    }
  }
  if (!Owner.IsRemote()) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  FUseExistingBitmaps = UseExisting;
  FIsActive = false;
  // Last, so that a failed construction leaves the tree to the caller.
  FFreeFilterTokens = NextToken != nullptr && FreeTokens;
}

TFilter::~TFilter() {
  // A tree the caller kept for itself is left alone; it must then outlive the filter, which reads
  // it at every build and record check.
  if (FFreeFilterTokens) delete FFilterTokens;
  FFilterTokens = nullptr;
  FIsActive = false;
  FOptimizeLevel = olNone;
}

// Brings the bitmap to one bit per physical record before single bits are touched, as the table
// may have grown or shrunk since the last build.
TRecordsBitmap& TFilter::SizedBitmap() {
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  const std::int32_t used = FDataCursor.PhysicalRecordsUsed();
  if (FFilterBitmap->NumOfBits() != used) FFilterBitmap->SetNumOfBits(used);
  return *FFilterBitmap;
}

// Builds the whole bitmap afresh, by calling back record by record or by evaluating the tree. What
// the record check remembered is dropped first, because the constants may have changed since.
void TFilter::Update(TExpOperator UpperOperator) {
  Changed();
  // Taken first: a change caught up with while building leaves it behind.
  FBuiltOn = FDataCursor.FilterTableState();
  if (FRecordCheck) FRecordCheck->Forget();
  if (!FFilterBitmap) FFilterBitmap = std::make_unique<TRecordsBitmap>();
  if (FIsCallbackFilter) {
    // A callback cannot be answered from an index, so such a filter has no optimisation level.
    FOptimizeLevel = olNone;
    FDataCursor.EvaluateRecordsIntoBitmap(*FFilterBitmap, nullptr, FCallbackFunction, FClientData,
                                          UpperOperator);
  } else {
    FDataCursor.BuildFilterBitmap(*FFilterBitmap, FFilterTokens, UpperOperator);
  }
}

bool TFilter::VerifyRecord(std::int32_t RecordToVerify, std::uint8_t* RecordBuffer) {
  TRecordsBitmap& bitmap = SizedBitmap();
  if (!FRecordCheck && !FIsCallbackFilter) FRecordCheck = std::make_unique<TFilterRecordCheck>();
  // The bit is set before the evaluation, which is handed the bitmap as well, so an earlier
  // cleared bit does not carry over into the new answer. A number outside the bitmap is still
  // evaluated but marks no bit.
  if (RecordToVerify >= 1 && RecordToVerify <= bitmap.NumOfBits()) bitmap.SetBit(RecordToVerify);
  return FDataCursor.EvaluateFilterRecord(RecordBuffer, RecordToVerify, FCallbackFunction,
                                          FClientData, FFilterTokens, bitmap, FRecordCheck.get());
}

void TFilter::UpdateRecord(std::int32_t RecordToUpdate, std::uint8_t* RecordBuffer) {
  // The answer is dropped on purpose: the caller only wants the bitmap brought up to date.
  VerifyRecord(RecordToUpdate, RecordBuffer);
}

// Returns the record check only when it can compare this tree by itself under the cursor's locale.
// Null means the caller has to go through the full evaluation.
TFilterRecordCheck* TFilter::PlainCheck() {
  if (FIsCallbackFilter || FFilterTokens == nullptr) return nullptr;
  if (!FRecordCheck) FRecordCheck = std::make_unique<TFilterRecordCheck>();
  return FRecordCheck->Compares(FDataCursor, *FFilterTokens, FDataCursor.LocaleID()) ? FRecordCheck.get() : nullptr;
}

// Tells whether the bitmap can be believed without looking at the record: the filter is active,
// the table state equals the one noted at the last build, and the check selects just as the index
// keys do. A single change to the table makes the states differ and the answer false.
bool TFilter::BitmapAnswers() {
  if (!FIsActive || !FFilterBitmap || FBuiltOn.Used < 0 ||
      !(FBuiltOn == FDataCursor.FilterTableState()))
    return false;
  const TFilterRecordCheck* check = PlainCheck();
  return check != nullptr && check->SelectsAsIndexKeys();
}

void TFilter::DeleteRecord(std::int32_t RecordDeleted) {
  if (FFilterBitmap && RecordDeleted >= 1 && RecordDeleted <= FFilterBitmap->NumOfBits())
    FFilterBitmap->ClearBit(RecordDeleted);
}

void TFilter::ResetFilterExpression(std::uint8_t* /*RecordBuffer*/, void* ClientData,
                                    pEvaluateFieldCallback FieldCallback,
                                    std::int32_t LocaleID) {
  // Whoever calls this may have given the constants other values already.
  Changed();
  // Done before the early returns below, so that remembered values are dropped even when there is
  // no tree or no service to evaluate the constants.
  if (FRecordCheck) FRecordCheck->Forget();
  if (FFilterTokens == nullptr) return;
  TFilterExpressionServices* services = FilterExpressionServices();
  if (services == nullptr) return;
  ResetParameterConstants(FFilterTokens, *services, ClientData, FieldCallback, LocaleID);
}

// --- the list ---------------------------------------------------------------------

void TDataCursor::AddFilter(std::int32_t ClientData, const std::string& FilterExpr,
                            TExpToken* NextToken, bool FreeTokens, pFilterFunction FilterCallBack,
                            bool UseExisting, bool CalculateCosts, bool CaseInsensitive,
                            bool NoPartialMatch, TFilter*& FilterHandle) {
  // Cleared first, so that any error raised below leaves the caller with null and not with an old
  // handle.
  FilterHandle = nullptr;
  // Adds the database and table names to each error. The code after a call to raise relies on it
  // not returning, as with the services pointer below.
  const auto raise = [this](std::uint16_t Code, std::string Message) {
    ErrorContext context;
    context.database = ProperDataDirectoryName();
    context.table = ProperTableName();
    context.message = std::move(Message);
    RaiseError(Code, context);
  };
  if (FFilters.size() >= kMaxFilters) raise(ROVIDA_INTERNALLIMIT, {});
  TExpTokenPtr prepared;
  TExpToken* tree = NextToken;
  bool free_tokens = FreeTokens;
  // Text takes precedence over a tree passed in. With neither text, tree nor callback there is
  // nothing to filter by, and the call is refused.
  if (!FilterExpr.empty()) {
    TFilterExpressionServices* services = FilterExpressionServices();
    if (services == nullptr) raise(ROVIDA_INVALIDFILTER, "invalid filter specified");
    prepared = services->PrepareFilterText(*this, FilterExpr, CaseInsensitive, NoPartialMatch);
    // The tree made here is the filter's whatever the caller asked.
    tree = prepared.get();
    free_tokens = true;
  } else if (NextToken == nullptr && FilterCallBack == nullptr) {
    raise(ROVIDA_INVALIDFILTER, "invalid filter specified");
  }
  TFilterPtr filter;
  if (FIsOpen && !IsRemote()) {
    // The optimiser reads the indexes.
    TCursorReadBracket bracket(*this);
    filter.reset(new TFilter(*this, FilterExpr, tree, free_tokens, UseExisting, CalculateCosts,
                             ClientData, FilterCallBack));
    bracket.Close();
  } else {
    filter.reset(new TFilter(*this, FilterExpr, tree, free_tokens, UseExisting, CalculateCosts,
                             ClientData, FilterCallBack));
  }
  // The filter owns the prepared tree from here on, so prepared lets go of it to avoid a second
  // delete. For a caller's tree prepared is empty and this does nothing.
  if (free_tokens) (void)prepared.release();
  // The server gets the filter before it joins the list: if sending fails, the list is unchanged
  // and the filter is destroyed on the way out.
  if (IsRemote() && FIsOpen) SendRemoteFilter(*filter, CalculateCosts);
  // The handle is taken before the move, which leaves filter null. The new filter is inactive, and
  // its bitmap is first built when it is activated.
  FilterHandle = filter.get();
  InsertFilter(std::move(filter));
}

void TDataCursor::SendRemoteFilter(TFilter& Filter, bool CalculateCosts) {
  if (Filter.FFilterTokens == nullptr) {
    // The server asks this program record by record while it evaluates.
    // The question goes to the first callback filter of the list; none
    // lets no record pass.
    const auto answer = [this](const std::uint8_t* Record, std::int32_t RecordNumber) {
      for (const TFilterPtr& candidate : FFilters) {
        if (!candidate->FIsCallbackFilter || candidate->FCallbackFunction == nullptr) continue;
        // The callback gets a copy, so whatever it writes into the buffer does not reach the
        // record being evaluated.
        std::vector<std::uint8_t> image(Record, Record + FRecordSize);
        return candidate->FCallbackFunction(candidate->FClientData, FRecordSize, image.data(), RecordNumber);
      }
      return false;
    };
    Filter.FRemoteID = RemoteCursor().AddCallbackFilter(FRemoteID, Filter.FUseExistingBitmaps, CalculateCosts, answer);
    return;
  }
  std::vector<std::uint8_t> packed;
  PackExpTokens(Filter.FFilterTokens, packed);
  std::uint8_t level = 0;
  Filter.FRemoteID =
      RemoteCursor().AddExpressionFilter(FRemoteID, packed, Filter.FUseExistingBitmaps, CalculateCosts, level);
  // The server knows the indexes, so its level replaces the one held here.
  Filter.FOptimizeLevel = static_cast<TOptimizeLevel>(level);
}

// Gives the server every filter again under new identifiers and reactivates those marked active
// here. The identifier is zeroed before sending, so after a failure the filter counts as unknown
// to the server and DropFilter sends no drop for it.
void TDataCursor::ResendRemoteFilters() {
  for (const TFilterPtr& filter : FFilters) {
    filter->FRemoteID = 0;
    SendRemoteFilter(*filter, false);
    if (filter->FIsActive) FFilterExecutionTime = RemoteCursor().ActivateFilter(FRemoteID, filter->FRemoteID);
  }
  UpdateFiltersInEffect();
}

void TDataCursor::InsertFilter(TFilterPtr Filter) {
  NoteFilterChange();
  if (Filter->FUseExistingBitmaps) {
    FFilters.push_back(std::move(Filter));
    return;
  }
  // Filters that use existing bitmaps stay behind those that do not. Adding a plain C to A, B,
  // where B uses existing bitmaps, gives A, C, B, so C is built before B draws on it.
  const auto at = std::find_if(FFilters.begin(), FFilters.end(),
                               [](const TFilterPtr& F) { return F->FUseExistingBitmaps; });
  FFilters.insert(at, std::move(Filter));
}

// Compares addresses only and never reads through the handle, so a handle already dropped raises
// an error instead of being followed. There is no return value for that case: RaiseError must not
// return.
std::size_t TDataCursor::FilterIndexOf(const TFilter* FilterHandle) const {
  for (std::size_t i = 0; i < FFilters.size(); ++i)
    if (FFilters[i].get() == FilterHandle) return i;
  ErrorContext context;
  context.database = ProperDataDirectoryName();
  context.table = ProperTableName();
  RaiseError(ROVIDA_NOSUCHFILTER, context);
}

// A null handle drops all filters. The list owns the filters, so a handle is dead once its filter
// is erased.
void TDataCursor::DropFilter(TFilter* FilterHandle, bool NoRemoteCall) {
  const bool remote = IsRemote() && FIsOpen && !NoRemoteCall;
  if (FilterHandle == nullptr) {
    if (remote)
      for (const TFilterPtr& filter : FFilters)
        if (filter->FRemoteID != 0) RemoteCursor().DropFilter(FRemoteID, filter->FRemoteID);
    FFilters.clear();
    NoteFilterChange();
    if (remote) TakeRemoteState();
    ApplyFilterChange(nullptr, kBuildNone, kNoRebuild);
    return;
  }
  const std::size_t at = FilterIndexOf(FilterHandle);
  // Read before the erase, which destroys the filter. An inactive filter contributed nothing to
  // the others, so dropping it calls for no rebuild.
  const bool was_active = FFilters[at]->FIsActive;
  if (remote && FFilters[at]->FRemoteID != 0) {
    RemoteCursor().DropFilter(FRemoteID, FFilters[at]->FRemoteID);
    TakeRemoteState();
  }
  FFilters.erase(FFilters.begin() + static_cast<std::ptrdiff_t>(at));
  NoteFilterChange();
  // After the erase the next filter has moved into position at. Dropping an active filter at 1 of
  // 0 to 3 thus rebuilds from 1, which was 2 before.
  ApplyFilterChange(nullptr, kBuildNone, was_active ? at : kNoRebuild);
}

void TDataCursor::ActivateFilter(TFilter* FilterHandle) {
  if (IsRemote() && FIsOpen) {
    // Called only for the error it raises on an unknown handle; otherwise the loop would find no
    // match and do nothing silently.
    if (FilterHandle != nullptr) FilterIndexOf(FilterHandle);
    for (const TFilterPtr& filter : FFilters) {
      if (FilterHandle != nullptr && filter.get() != FilterHandle) continue;
      // Each activation overwrites the time, so after activating all filters it is that of the
      // last one.
      FFilterExecutionTime = RemoteCursor().ActivateFilter(FRemoteID, filter->FRemoteID);
      filter->Activate();
    }
    UpdateFiltersInEffect();
    TakeRemoteState();
    return;
  }
  if (FilterHandle == nullptr) {
    // All filters are marked active first and built in one pass, so the combining and the key list
    // are done once and not per filter.
    for (const TFilterPtr& filter : FFilters) filter->Activate();
    ApplyFilterChange(nullptr, kBuildAll, kNoRebuild);
    return;
  }
  TFilter& filter = *FFilters[FilterIndexOf(FilterHandle)];
  filter.Activate();
  ApplyFilterChange(&filter, kBuildOne, kNoRebuild);
}

void TDataCursor::DeactivateFilter(TFilter* FilterHandle) {
  if (IsRemote() && FIsOpen) {
    if (FilterHandle != nullptr) FilterIndexOf(FilterHandle);
    for (const TFilterPtr& filter : FFilters) {
      if (FilterHandle != nullptr && filter.get() != FilterHandle) continue;
      RemoteCursor().DeactivateFilter(FRemoteID, filter->FRemoteID);
      filter->Deactivate();
    }
    UpdateFiltersInEffect();
    TakeRemoteState();
    return;
  }
  if (FilterHandle == nullptr) {
    for (const TFilterPtr& filter : FFilters) filter->Deactivate();
    ApplyFilterChange(nullptr, kBuildNone, kNoRebuild);
    return;
  }
  const std::size_t at = FilterIndexOf(FilterHandle);
  const bool was_active = FFilters[at]->FIsActive;
  FFilters[at]->Deactivate();
  // The filter keeps its place in the list, so the ones that may depend on it start at the next
  // position, unlike after a drop.
  ApplyFilterChange(nullptr, kBuildNone, was_active ? at + 1 : kNoRebuild);
}

// The common end of every local filter change: decide between key range and bitmaps, build what is
// needed, combine, list the keys, then reposition. The order matters, since each step uses the
// result of the one before. Build of kBuildOne needs a Filter that is not null.
void TDataCursor::ApplyFilterChange(TFilter* Filter, int Build, std::size_t RebuildFrom) {
  UpdateFiltersInEffect();
  if (!FIsOpen || IsRemote()) return;
  TCursorReadBracket bracket(*this);
  // The filters' bitmaps were not kept while a key range stood for them.
  if (SettleKeyRangeFilter()) {
    Build = kBuildAll;
    RebuildFrom = kNoRebuild;
  }
  RefreshRange();
  // The index range now does the selecting, so no bitmaps or key list are built; only the current
  // record may have to move.
  if (FKeyRangeFilter) {
    RepositionCurrentRecord();
    bracket.Close();
    return;
  }
  if (Build != kBuildNone) {
    const std::uint32_t start = GetTickCounter();
    if (Build == kBuildOne)
      UpdateFilter(*Filter);
    else
      UpdateAllFilters();
    const std::uint32_t stop = GetTickCounter();
    // The counter is unsigned: had it started again from zero in between, the difference would be
    // a huge number, so the time is given as 0. A difference of 1500 gives 1.5.
    FFilterExecutionTime = stop > start ? static_cast<double>(stop - start) / 1000.0 : 0.0;
  }
  if (RebuildFrom != kNoRebuild) RebuildFollowingFilters(RebuildFrom);
  CombineFilterBitmaps();
  BuildFilterKeys();
  RepositionCurrentRecord();
  bracket.Close();
}

// Only active filters that draw on existing bitmaps can be out of date after an earlier filter
// goes. Those answered wholly by indexes are left as they are.
void TDataCursor::RebuildFollowingFilters(std::size_t First) {
  for (std::size_t i = First; i < FFilters.size(); ++i) {
    TFilter& filter = *FFilters[i];
    if (filter.FIsActive && filter.FUseExistingBitmaps && filter.FOptimizeLevel != olFull)
      UpdateFilter(filter);
  }
}

void TDataCursor::ResetFilter(TFilter* FilterHandle, std::uint8_t* RecordBuffer, void* ClientData,
                              pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID, bool Reposition) {
  // The handle is looked up before the open test, so an unknown one raises an error even on a
  // closed table.
  TFilter& filter = *FFilters[FilterIndexOf(FilterHandle)];
  if (!FIsOpen) return;
  if (IsRemote()) {
    // The server's filter holds the constants it was sent with: it gets
    // the expression again with the new values, in place of the old one.
    if (filter.FFilterTokens == nullptr || filter.FRemoteID == 0) return;
    filter.ResetFilterExpression(RecordBuffer, ClientData, FieldCallback, LocaleID);
    std::vector<std::uint8_t> packed;
    PackExpTokens(filter.FFilterTokens, packed);
    std::uint8_t level = 0;
    // The new filter is added before the old one is dropped: if the server refuses it, the old one
    // is still there under its identifier.
    const std::int32_t sent =
        RemoteCursor().AddExpressionFilter(FRemoteID, packed, filter.FUseExistingBitmaps, false, level);
    const std::int32_t old = filter.FRemoteID;
    filter.FRemoteID = sent;
    filter.FOptimizeLevel = static_cast<TOptimizeLevel>(level);
    RemoteCursor().DropFilter(FRemoteID, old);
    if (filter.FIsActive) FFilterExecutionTime = RemoteCursor().ActivateFilter(FRemoteID, sent);
    TakeRemoteState();
    return;
  }
  TCursorReadBracket bracket(*this);
  // The constants come first because the key range is made from them; settling earlier would walk
  // the range of the old values.
  filter.ResetFilterExpression(RecordBuffer, ClientData, FieldCallback, LocaleID);
  // New values can turn a range into something the cursor cannot walk, or the reverse. When the
  // range is given up, the bitmaps it stood for are stale and all are built, not just this
  // filter's.
  const bool stale = SettleKeyRangeFilter();
  if (FKeyRangeFilter || stale) RefreshRange();
  if (FKeyRangeFilter) {
    if (Reposition) RepositionCurrentRecord();
    bracket.Close();
    return;
  }
  if (stale)
    UpdateAllFilters();
  else
    UpdateFilter(filter);
  CombineFilterBitmaps();
  BuildFilterKeys();
  // A caller that passes false for Reposition has to place the cursor itself, as the current
  // record may no longer pass.
  if (Reposition) RepositionCurrentRecord();
  bracket.Close();
}

// --- state ------------------------------------------------------------------------

bool TDataCursor::HasActiveFilter() const noexcept {
  return std::any_of(FFilters.begin(), FFilters.end(),
                     [](const TFilterPtr& F) { return F->FIsActive; });
}

bool TDataCursor::HasActiveCallbackFilter() const noexcept {
  return std::any_of(FFilters.begin(), FFilters.end(), [](const TFilterPtr& F) {
    return F->FIsActive && F->FIsCallbackFilter;
  });
}

// Physical order steps through the filter bitmap, so it needs one too.
// A filter walked as a key range needs none while its index is active.
void TDataCursor::UpdateFiltersInEffect() {
  // In physical order this is true even with an empty filter list, so it does not tell whether a
  // filter is active; HasActiveFilter does.
  FFiltersInEffect = FIndexPos == kIndexPosPhysical ||
                     (HasActiveFilter() && !(FKeyRangeFilter && FIndexPos == FKeyRangeIndexPos));
}

TOptimizeLevel TDataCursor::FilterOptimizeLevel() const noexcept {
  if (FFilters.empty()) return olNone;
  // Starts from the first filter's level and combines the rest as if joined by AND. Inactive
  // filters count too.
  TOptimizeLevel level = FFilters.front()->FOptimizeLevel;
  for (std::size_t i = 1; i < FFilters.size(); ++i)
    level = EvaluateAndOptimizeLevels(level, FFilters[i]->FOptimizeLevel);
  return level;
}

// --- what the evaluator asks of the table -------------------------------------------

std::string TDataCursor::ExpTableName() const { return FTableName; }

bool TDataCursor::TextSearch(std::uint16_t FieldNum, const std::string& FieldName,
                             std::string_view Value, std::string_view SearchWords) {
  // The evaluator passes the value first and the words second, while the overload called here
  // takes the words first. The lengths go along because a string_view need not end in a zero byte.
  return TextSearch(FieldNum, FieldName, SearchWords.data(),
                    static_cast<std::int32_t>(SearchWords.size()), Value.data(),
                    static_cast<std::int32_t>(Value.size()));
}

std::int32_t TDataCursor::TextOccurs(std::uint16_t FieldNum, const std::string& FieldName,
                                     std::string_view Value, std::string_view SearchWords) {
  // Swaps the words and the value in the same way as TextSearch above.
  return TextOccurs(FieldNum, FieldName, SearchWords.data(),
                    static_cast<std::int32_t>(SearchWords.size()), Value.data(),
                    static_cast<std::int32_t>(Value.size()));
}

}  // namespace rovida
