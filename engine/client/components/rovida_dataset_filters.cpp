// TROVIDADataSet: the Filter text and the OnFilterRecord event as cursor
// filters, FindFirst and its siblings, Locate and Lookup, and the saving
// of the filter state around cached updates.
#include <algorithm>

#include "engine/client/components/rovida_dataset.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "platform/code_page.h"
#include "platform/dataset/database_error.h"

namespace rovida {

using platform::DatabaseError;
using platform::DatabaseErrorFmt;
using platform::TDataSetState;

namespace {

// Called by the cursor for a record under test. An unknown client id accepts the record, so a
// missing dataset hides nothing.
bool FilterCallback(std::int32_t ClientData, std::int32_t /*RecordSize*/, void* RecordBuffer,
                    std::int32_t /*RecordNum*/) {
  TROVIDADataSet* data_set = DataSetOfClient(ClientData);
  return data_set == nullptr || data_set->FilterRecordBuffer(static_cast<std::uint8_t*>(RecordBuffer));
}

}  // namespace

// --- building and switching the cursor filters -----------------------------------------------------

TFilter* TROVIDADataSet::CreateExprFilter(const std::string& Text, platform::TFilterOptions Options) {
  // Without an open cursor there is nothing to attach a filter to, and the null result means "no
  // filter" to InstallFilter.
  if (FHandle == nullptr) return nullptr;
  TFilter* handle = nullptr;
  FHandle->AddFilter(0, ToEngineLongText(Text), nullptr, true, nullptr, false, true,
                     (Options & platform::foCaseInsensitive) != 0, (Options & platform::foNoPartialCompare) != 0,
                     handle);
  return handle;
}

TFilter* TROVIDADataSet::CreateFuncFilter() {
  if (FHandle == nullptr) return nullptr;
  TFilter* handle = nullptr;
  FHandle->AddFilter(ClientID(), std::string(), nullptr, false, &FilterCallback, true, true, false, false, handle);
  return handle;
}

bool TROVIDADataSet::FilterRecordBuffer(std::uint8_t* RecordBuffer) { return FilterRecord(RecordBuffer); }

// Runs the event with FFilterBuffer pointing at the record under test and the state at dsFilter,
// then puts both back. The old buffer is saved rather than nulled, so a call nested in another
// search or filter leaves the outer one its buffer.
bool TROVIDADataSet::FilterRecord(std::uint8_t* RecordBuffer) {
  const TDataSetState old = SetTempState(TDataSetState::dsFilter);
  std::uint8_t* saved = FFilterBuffer;
  FFilterBuffer = RecordBuffer;
  bool accept = true;
  try {
    if (OnFilterRecord()) OnFilterRecord()(*this, accept);
  } catch (...) {
    // An exception from the handler stops here instead of passing through the engine's callback.
    // The record then keeps whatever accept held, which is true unless the handler had already
    // changed it.
    InternalHandleException();
  }
  FFilterBuffer = saved;
  RestoreState(old);
  return accept;
}

// Replaces the filter in one slot. The old handle is dropped before the slot is overwritten, since
// the slot is what later calls use to reach it. The new one is activated only while Filtered or
// FInternalFiltered is on, so callers must set those flags first. A null Handle just empties the
// slot.
void TROVIDADataSet::InstallFilter(TFilter*& Slot, TFilter* Handle) {
  if (FHandle == nullptr) return;
  if (Filtered() || FInternalFiltered) {
    CursorPosChanged();
    if (Slot != nullptr) FHandle->DropFilter(Slot);
    Slot = Handle;
    if (Handle != nullptr) FHandle->ActivateFilter(Handle);
  } else {
    if (Slot != nullptr) FHandle->DropFilter(Slot);
    Slot = Handle;
  }
}

void TROVIDADataSet::ActivateFilters() {
  if (FHandle == nullptr) return;
  FFilterExecutionTime = 0;
  // Both filters are built afresh from the current text and event at each activation, so values
  // stored while filtering was off take effect here. Handles still in the slots from an earlier
  // activation are dropped by InstallFilter.
  InstallFilter(FExprFilter, Filter().empty() ? nullptr : CreateExprFilter(Filter(), FilterOptions()));
  FFilterExecutionTime += FHandle->FilterExecutionTime();
  InstallFilter(FFuncFilter, OnFilterRecord() ? CreateFuncFilter() : nullptr);
  FFilterExecutionTime += FHandle->FilterExecutionTime();
}

// Switches the filters off but keeps their handles in the slots; the next ActivateFilters drops
// and replaces them.
void TROVIDADataSet::DeactivateFilters() {
  if (FHandle == nullptr) return;
  if (FFuncFilter != nullptr) FHandle->DeactivateFilter(FFuncFilter);
  if (FExprFilter != nullptr) FHandle->DeactivateFilter(FExprFilter);
}

// --- the filter properties ----------------------------------------------------------------------------

void TROVIDADataSet::SetFilterText(const std::string& Value) {
  const bool live = Active() && Filtered();
  if (live) {
    CheckBrowseMode();
    if (Value != Filter()) {
      FFilterExecutionTime = 0;
      // CreateExprFilter runs before InstallFilter touches the slot, and the property is stored
      // only afterwards. If the new text makes it throw, the old filter and the old Filter value
      // both stay in place.
      InstallFilter(FExprFilter, Value.empty() ? nullptr : CreateExprFilter(Value, FilterOptions()));
      FFilterExecutionTime = FHandle->FilterExecutionTime();
    }
  }
  SetFilterTextValue(Value);
  if (live) First();
}

void TROVIDADataSet::SetFilterOptions(platform::TFilterOptions Value) {
  const bool live = Active() && Filtered();
  if (live) {
    CheckBrowseMode();
    if (Value != FilterOptions()) {
      FFilterExecutionTime = 0;
      InstallFilter(FExprFilter, Filter().empty() ? nullptr : CreateExprFilter(Filter(), Value));
      FFilterExecutionTime = FHandle->FilterExecutionTime();
    }
  }
  SetFilterOptionsValue(Value);
  if (live) First();
}

void TROVIDADataSet::SetFiltered(bool Value) {
  if (!Active()) {
    SetFilteredValue(Value);
    return;
  }
  CheckBrowseMode();
  if (Filtered() != Value) {
    // The flag has to change before ActivateFilters, because InstallFilter reads it to decide
    // whether to activate the new handles.
    SetFilteredValue(Value);
    if (Value)
      ActivateFilters();
    else
      DeactivateFilters();
  }
  First();
}

void TROVIDADataSet::SetOnFilterRecord(TFilterRecordEvent Value) {
  if (!Active() || !Filtered()) {
    SetOnFilterRecordValue(std::move(Value));
    return;
  }
  CheckBrowseMode();
  // Unlike the filter text, the event is stored first: the next lines test OnFilterRecord(), and
  // the callback reads it when records are checked. An empty event leaves the slot null.
  SetOnFilterRecordValue(std::move(Value));
  FFilterExecutionTime = 0;
  InstallFilter(FFuncFilter, OnFilterRecord() ? CreateFuncFilter() : nullptr);
  FFilterExecutionTime = FHandle->FilterExecutionTime();
  First();
}

// Turns the cursor filters on without changing the Filtered property or moving to the first
// record, which lets FindRecord borrow them for one step.
void TROVIDADataSet::SetInternalFiltered(bool Value) {
  if (!Active()) return;
  CheckBrowseMode();
  if (Value == FInternalFiltered) return;
  FInternalFiltered = Value;
  if (Value)
    ActivateFilters();
  else
    DeactivateFilters();
}

TFilterOptimizeLevel TROVIDADataSet::FilterOptimizeLevel() {
  CheckActive();
  if (FHandle == nullptr) return TFilterOptimizeLevel::foNone;
  switch (FHandle->FilterOptimizeLevel()) {
    case olPartial: return TFilterOptimizeLevel::foPartial;
    case olFull: return TFilterOptimizeLevel::foFull;
    default: return TFilterOptimizeLevel::foNone;
  }
}

// --- FindFirst, FindNext and their siblings -----------------------------------------------------------------

bool TROVIDADataSet::FindRecord(bool Restart, bool GoForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  // The cursor may stand elsewhere than the dataset's current record, so it is brought back before
  // a relative step.
  RereadPosition();
  const bool switched = !Filtered();
  if (switched) SetInternalFiltered(true);
  bool found = false;
  try {
    std::uint16_t code = 0;
    if (GoForward) {
      if (Restart) FHandle->SetToBegin();
      code = FHandle->GetNextRecord(nullptr);
    } else {
      if (Restart) FHandle->SetToEnd();
      code = FHandle->GetPriorRecord(nullptr);
    }
    if (code == 0) {
      try {
        Resync(true, true);
        found = true;
      } catch (const EROVIDAEngineError& e) {
        // A record that can no longer be read as the current one counts as not found; other engine
        // errors go on to the outer handler, which switches the borrowed filters off before
        // rethrowing.
        if (e.ErrorCode() != ROVIDA_NOCURRREC) throw;
      }
    }
  } catch (...) {
    if (switched) SetInternalFiltered(false);
    throw;
  }
  // Only filters switched on here are switched off, so a dataset that was already filtered stays
  // filtered.
  if (switched) SetInternalFiltered(false);
  SetFound(found);
  if (found) DoAfterScroll();
  return found;
}

// --- Locate and Lookup -------------------------------------------------------------------------------------------

bool TROVIDADataSet::FindSearchRecord(const std::string& KeyFields, const platform::TVariant& KeyValues,
                                      platform::TLocateOptions Options) {
  CheckBrowseMode();
  CursorPosChanged();
  const std::vector<platform::TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) DatabaseError(std::string(component_text::kNoLocateFields));
  if (fields.size() > static_cast<std::size_t>(kMaxKeyFields))
    DatabaseError(std::string(component_text::kTooManyLocateFields));
  std::uint8_t* search = TempBuffer();
  const TDataSetState old = SetTempState(TDataSetState::dsFilter);
  std::uint8_t* saved = FFilterBuffer;
  // With state dsFilter and this buffer in place, the field setters below fill the search record
  // and not the current one.
  FFilterBuffer = search;
  bool found = false;
  try {
    FHandle->ClearRecord(search);
    std::uint16_t partial = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      platform::TField& field = *fields[i];
      if (field.IsBlob()) DatabaseErrorFmt(component_text::kBlobLocateField, {field.FieldName()});
      // A single value belongs to the first field and the rest are cleared. With fields A;B and
      // the plain value 5, A becomes 5 and B is null; an array supplies one element for each
      // field.
      const platform::TVariant& value =
          KeyValues.IsArray() ? KeyValues.Element(i) : (i == 0 ? KeyValues : platform::TVariant::Null());
      if (value.IsClear())
        field.Clear();
      else if (field.DataType() == platform::TFieldType::ftLargeint)
        field.SetAsLargeInt(value.AsInt64());
      else if (dynamic_cast<platform::TStringField*>(&field) != nullptr)
        field.SetAsString(value.AsString());
      else
        field.SetValue(value);
      // Only the last key field may match partially, and only if it is a non-null string. The
      // length is counted in ANSI bytes, not UTF-8 bytes: "Mü" takes three bytes in UTF-8 but
      // gives 2 on a single-byte Western code page. Zero asks for a whole match.
      if (i + 1 == fields.size() && (Options & platform::loPartialKey) != 0 &&
          field.DataType() == platform::TFieldType::ftString && !value.IsClear())
        partial = static_cast<std::uint16_t>(platform::Utf8ToAnsi(value.AsString()).size());
    }
    // The cursor takes field numbers, not names, so each field is looked up in its physical
    // definitions; a name without one raises an error before the search starts.
    TKeyFields numbers{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const TFieldDefinition* definition =
          FHandle->GetPhysicalFieldDefinitionForFieldName(ToEngineText(fields[i]->FieldName()));
      if (definition == nullptr) DatabaseErrorFmt(platform::db_text::kFieldNotFound, {fields[i]->FieldName()});
      numbers[i] = static_cast<std::uint16_t>(definition->FieldNum);
    }
    found = FHandle->Locate(static_cast<std::uint16_t>(fields.size()), numbers, search,
                            (Options & platform::loCaseInsensitive) != 0, partial, search);
  } catch (...) {
    FFilterBuffer = saved;
    RestoreState(TDataSetState::dsBrowse);
    throw;
  }
  FFilterBuffer = saved;
  RestoreState(old);
  return found;
}

bool TROVIDADataSet::Locate(const std::string& KeyFields, const platform::TVariant& KeyValues,
                            platform::TLocateOptions Options) {
  DoBeforeScroll();
  bool found = FindSearchRecord(KeyFields, KeyValues, Options);
  if (!found) return false;
  try {
    // The cursor already stands on the match; Resync brings the dataset's records to it. If the
    // record is gone by then, Locate reports false and the after-scroll event is not fired.
    Resync(true, true);
  } catch (const EROVIDAEngineError& e) {
    if (e.ErrorCode() != ROVIDA_NOCURRREC) throw;
    found = false;
  }
  if (found) DoAfterScroll();
  return found;
}

platform::TVariant TROVIDADataSet::Lookup(const std::string& KeyFields, const platform::TVariant& KeyValues,
                                          const std::string& ResultFields) {
  platform::TVariant result = platform::TVariant::Null();
  if (!FindSearchRecord(KeyFields, KeyValues, 0)) return result;
  // FindSearchRecord left the matching record in this buffer. Calculated fields are worked out on
  // it, and ResultFields are read in state dsCalcFields, so the current record is not moved. With
  // no match the result is Null.
  std::uint8_t* search = TempBuffer();
  SetCalcBuffer(search);
  GetCalcFields(search);
  const TDataSetState old = SetTempState(TDataSetState::dsCalcFields);
  try {
    result = FieldValues(ResultFields);
  } catch (...) {
    RestoreState(old);
    throw;
  }
  RestoreState(old);
  return result;
}

// --- saving the filter state ---------------------------------------------------------------------------------------

void TROVIDADataSet::SuspendFilters() {
  FSaveFiltered = Filtered();
  FSaveInternalFiltered = FInternalFiltered;
  FSaveFilterText = Filter();
  FSaveFilterOptions = FilterOptions();
  FSaveExprFilter = FExprFilter;
  FSaveFuncFilter = FFuncFilter;
  FSaveFilterExecutionTime = FFilterExecutionTime;
  FExprFilter = nullptr;
  FFuncFilter = nullptr;
  FFilterExecutionTime = 0;
  FInternalFiltered = false;
  SetFilteredValue(false);
  SetFilterTextValue(std::string());
  SetFilterOptionsValue(0);
  for (int i = 0; i < kKeyBufferCount; ++i) {
    FSaveKeyBuffers[static_cast<std::size_t>(i)] = FKeyBuffers[static_cast<std::size_t>(i)];
    InitKeyBuffer(FKeyBuffers[static_cast<std::size_t>(i)]);
  }
}

void TROVIDADataSet::ClearFilters() {
  // Goes through the real setters, since filters active on the current cursor must be switched off
  // there before the property values are blanked.
  SetFiltered(false);
  SetInternalFiltered(false);
  SetFilterTextValue(std::string());
  SetFilterOptionsValue(0);
  if (FHandle != nullptr && FHandle->RangeInEffect()) FHandle->ResetRange();
}

// Restores fields and property values without calling the cursor, so EndCaching can use it while
// closing. The saved handles belong to the table's cursor, so FHandle must be that cursor again
// before they are used.
void TROVIDADataSet::PutBackSavedFilters() {
  FExprFilter = FSaveExprFilter;
  FFuncFilter = FSaveFuncFilter;
  FInternalFiltered = FSaveInternalFiltered;
  SetFilterTextValue(FSaveFilterText);
  SetFilterOptionsValue(FSaveFilterOptions);
  SetFilteredValue(FSaveFiltered);
}

void TROVIDADataSet::RestoreFilters() {
  PutBackSavedFilters();
  FFilterExecutionTime = FSaveFilterExecutionTime;
  for (int i = 0; i < kKeyBufferCount; ++i)
    FKeyBuffers[static_cast<std::size_t>(i)] = FSaveKeyBuffers[static_cast<std::size_t>(i)];
  // The two current-range buffers are blanked again after the copy, so ApplyCursorRange doesn't
  // start from current-range values that were saved before caching began.
  InitKeyBuffer(FKeyBuffers[kiCurRangeStart]);
  InitKeyBuffer(FKeyBuffers[kiCurRangeEnd]);
  ApplyCursorRange();
}

}  // namespace rovida
