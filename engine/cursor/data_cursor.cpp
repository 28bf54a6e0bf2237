// TDataCursor: construction, destruction, open and close.
#include "engine/cursor/data_cursor.h"

#include <utility>

#include "engine/core/base/error_codes.h"
#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/records/spare_bitmap.h"

namespace rovida {

namespace {

// A statement prepared for each look-up makes and frees two every time.
using TSpareCursors = TThreadSpareBlocks<TDataCursor, 2>;

}  // namespace

static_assert(alignof(TDataCursor) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void* TDataCursor::operator new(std::size_t Size) { return TSpareCursors::Take(Size); }

void TDataCursor::operator delete(void* Memory, std::size_t Size) noexcept { TSpareCursors::Give(Memory, Size); }

TDataCursor::TDataCursor(TCreateKey, TDataDirectory& Owner, bool NoRemoteCall)
    : FDataDirectory(Owner) {
  // A remote cursor gets its server handle from the request that creates
  // it, or later from the caller when NoRemoteCall is set.
  (void)NoRemoteCall;
  SetCursorReadAhead([](TDataCursor* Cursor, std::int32_t MaxCount, int Direction) {
    return Cursor->ReadAheadRecords(MaxCount, Direction);
  });
  SetCursorReadAheadSelection([](TDataCursor* Cursor) { return Cursor->ReadAheadSelection(); });
  SetCursorUpcomingRecords([](TDataCursor* Cursor, int Direction, std::int32_t* Numbers, std::int32_t Max) {
    return Cursor->UpcomingRecords(Numbers, Max, Direction);
  });
  // The stop words are made by the first use that needs them: most
  // cursors (a one-row result per look-up among them) never ask.
  FRecordsToRead = 1;
  FFilterBitmap = std::make_unique<TRecordsBitmap>();
  // The range's set is made by the first range that needs one: every use
  // makes or skips a missing one.
  FServerSynched = true;
}

TDataCursor& TDataCursor::Create(TDataDirectory& Owner, bool NoRemoteCall) {
  auto cursor = std::make_unique<TDataCursor>(TCreateKey{}, Owner, NoRemoteCall);
  TDataCursor& result = *cursor;
  Owner.AddDataCursor(std::move(cursor));
  return result;
}

void TDataCursor::Destroy() {
  // Taking the cursor back from the directory hands us its ownership.
  std::unique_ptr<TDataCursor> self(this);
  FDataDirectory.RemoveDataCursor(this);
}

TDataCursor::~TDataCursor() {
  try {
    CloseCursor(true);
  } catch (...) {
    // Destruction always finishes; the table is let go below regardless.
  }
  if (FDataTable != nullptr) {
    try {
      FDataDirectory.CloseDataTable(*FDataTable, true, FResultSet, FSourceTable, FSystemOpen);
    } catch (...) {
    }
    FDataTable = nullptr;
  }
  FDataDirectory.RemoveDataCursor(this);
  FBlobBuffers.clear();
  KeepSpareBitmap(std::move(FFilterBitmap));
}

void TDataCursor::OpenCursor(bool NoRemoteCall, bool InitializeOnly) {
  if (FIsOpen) return;
  if (IsRemote()) {
    OpenRemoteCursor(NoRemoteCall);
    return;
  }
  FreeFieldDefinitions();
  FIndexPos = kIndexPosNotChosen;
  // A record fetched before is of no table this cursor now reads.
  FFetchedRecord.Forget();
  if (!InitializeOnly) {
    FDataTable = &FDataDirectory.OpenDataTable(FTableName, FErrorTableName, FExclusive, FTemporary,
                                               FResultSet, FSourceTable, FSystemOpen,
                                               !(FRepairing || FAlteringStructure));
  }
  FIsOpen = true;
  try {
    TDataTable& table = *FDataTable;
    if (table.ReadOnly()) FReadOnly = true;
    FMarkedReadOnly = table.MarkedReadOnly();
    if (FMarkedReadOnly) FReadOnly = true;
    FLocaleID = table.LocaleID();
    FCharMap = GetDataEngine().GetLocaleCharMap(FLocaleID);
    FFieldCount = static_cast<std::uint16_t>(table.FieldCount());
    FRecordSize = static_cast<std::uint16_t>(table.RecordBufferSize());
    SynchLastUpdateStamps();
    CopyFieldDefinitions();
    FCurrentRecord = table.CreateRecord();
    FLastRecord = table.CreateRecord();
    FCurrentPage = table.CreatePage(kNoIndexDefinitionPos);
    FCurKeyCounter = 1;
    FLandedPastKey = false;
    FSequenceNumber = 1;
    FBeginSequenceNumber = 1;
    FEndSequenceNumber = table.RecordCount();
    FRangeInEffect = false;
    FKeyRangeFilter = false;
    FFiltersInEffect = false;
    FFilterRecordCount = 0;
    FFilterKeyPos = 0;
    FFilterKeyPending = false;
    FBOF = false;
    FEOF = false;
    if (table.MissingIndex()) {
      RebuildDefaultIndexes();
      FBeginSequenceNumber = 1;
      FEndSequenceNumber = table.RecordCount();
    }
    if (FRepairing) return;
    FOpeningWithoutCatchUp = FOpenWithoutCatchUp;
    SelectIndex(FSourceTable ? kIndexPosPhysical : 0);
    RefreshRangeAndFilters();
    SetToBegin();
    FOpeningWithoutCatchUp = false;
  } catch (...) {
    FOpeningWithoutCatchUp = false;
    CloseCursor(true);
    throw;
  }
}

bool TDataCursor::ClosingDiscardsTable(bool FreeIfTemporary) const noexcept {
  // The table's own close rule, for a use the cursor holds.
  return !FSystemOpen && FDataTable->CloseDiscards(FreeIfTemporary, false);
}

void TDataCursor::CloseCursor(bool FreeIfTemporary) {
  if (!FIsOpen) return;
  // Every step below runs even when an earlier one fails, so that closing
  // always finishes; the first failure goes on at the end.
  std::exception_ptr failure;
  auto attempt = [&](auto&& Step) {
    try {
      Step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  if (IsRemote()) CloseRemoteCursor();
  FCacheDataCursor = nullptr;
  attempt([&] { FCacheDataDirectory.reset(); });
  attempt([&] { FCacheDataSession.reset(); });
  attempt([&] { FreeAllBlobs(true, true); });
  // A cursor opened again starts without the filters of its last table;
  // a closing cursor has no bitmaps to rebuild.
  attempt([&] { FFilters.clear(); });
  NoteFilterChange();
  FFiltersInEffect = false;
  FFilterKeys.clear();
  FRangeInEffect = false;
  FKeyRangeFilter = false;
  FFilterBitmapsStale = false;
  // The next cursor on the table takes them up again.
  if (FDataTable != nullptr && !IsRemote())
    for (std::unique_ptr<TBuffer>* record : {&FCurrentRecord, &FLastRecord, &FScratchRecord, &FHashRecord})
      if (*record) FDataTable->FreeRecord(*record);
  FCurrentRecord.reset();
  FLastRecord.reset();
  FFetchedRecord.Forget();
  FScratchRecord.reset();
  FHashRecord.reset();
  FCurrentPage.reset();
  FSparePage.reset();
  FCurKeyCounter = 0;
  FLandedPastKey = false;
  FSequenceNumber = 0;
  FFilterKeyPending = false;
  FBeginSequenceNumber = 0;
  FEndSequenceNumber = 0;
  FFilterRecordCount = 0;
  FBOF = false;
  FEOF = false;
  // A temporary table this close lets go of goes with its buffers unwritten
  // (a one-row result per look-up): its text-index parameters would be
  // written for nobody.
  if (FDataTable != nullptr && !ClosingDiscardsTable(FreeIfTemporary)) attempt([&] { WriteTextIndexParams(); });
  FCallbackRecordObject.reset();
  FCacheCallbackRecordObject.reset();
  if (FDataTable != nullptr) {
    TDataTable& table = *FDataTable;
    FDataTable = nullptr;
    attempt([&] {
      FDataDirectory.CloseDataTable(table, FreeIfTemporary, FResultSet, FSourceTable, FSystemOpen);
    });
  }
  FLocaleID = 0;
  FCharMap = nullptr;
  FreeFieldDefinitions();
  FFieldCount = 0;
  FRecordSize = 0;
  FHasValidityChecks = false;
  FHasDefaultValues = false;
  FHasExpressionFields = false;
  FHasAutoIncFields = false;
  FSteppedProgressCallback = nullptr;
  FSteppedProgressClientData = 0;
  FLogCallback = nullptr;
  FLogClientData = 0;
  FProgressCallback = nullptr;
  FProgressClientData = 0;
  FDataLostCallback = nullptr;
  FDataLostClientData = 0;
  FIsOpen = false;
  if (failure) std::rethrow_exception(failure);
}

}  // namespace rovida
