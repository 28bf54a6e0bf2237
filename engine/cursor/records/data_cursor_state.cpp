// TDataCursor: change detection, guards and the table-backed properties.
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/text/os_collation.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/read_directions.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

constexpr const char* kDataFileExtension = ".dat";

int CompareExtensions(std::string_view A, std::string_view B) noexcept {
  return LocaleCompareStr(platform::GetUserDefaultLCID(), A, B, true, 0);
}

}  // namespace

// --- change detection ---------------------------------------------------------

void TDataCursor::SynchLastUpdateStamps() {
  if (FDataTable == nullptr) return;
  FLastDataUpdateStamp = FDataTable->LastDataUpdateStamp();
  FLastIndexUpdateStamp = FDataTable->LastIndexUpdateStamp();
  FLastBlobUpdateStamp = FDataTable->LastBlobUpdateStamp();
}

bool TDataCursor::PerformChangeDetection() {
  if (FExclusive || FMarkedReadOnly || FDataTable == nullptr) return false;
  if (FDataTable->LastDataUpdateStamp() != FLastDataUpdateStamp) return true;
  if (FDataTable->LastIndexUpdateStamp() != FLastIndexUpdateStamp) return true;
  return FDataTable->LastBlobUpdateStamp() != FLastBlobUpdateStamp;
}

std::uint64_t TDataCursor::TableStampsMark() const noexcept {
  if (FDataTable == nullptr) return 0;
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(FDataTable->LastDataUpdateStamp())) << 32 |
         static_cast<std::uint32_t>(FDataTable->LastIndexUpdateStamp());
}

void TDataCursor::TakeChangesMetInSearch() {
  // A cursor kept off change detection (a change's own walk) keeps its
  // stamps; the search made again reads the caches as they are now.
  if (FNoCursorChangeDetection) return;
  SynchLastUpdateStamps();
  RefreshRangeAndFilters();
}

void TDataCursor::Resynchronize() {
  // Before the first or after the last record (SetToBegin, SetToEnd) the
  // cursor stays at that end: re-positioning on the record beside it would
  // let the next read step over that record.
  const bool AtBegin = FBOF && !FEOF;
  const bool AtEnd = FEOF && !FBOF;
  SynchLastUpdateStamps();
  RefreshRangeAndFilters();
  RepositionCurrentRecord();
  if (!AtBegin && !AtEnd) return;
  if (AtBegin) SetToFirstRecord(); else SetToLastRecord();
  ReadCurrentRecord(AtBegin ? kForward : kBackward);
  VerifyCurrentRecord(AtBegin ? kForward : kBackward);
  if (FBOF && FEOF) return;
  MoveBy(AtBegin ? -1 : 1);
  ReadCurrentRecord(AtBegin ? kBackward : kForward);
  VerifyCurrentRecord(AtBegin ? kBackward : kForward);
}

void TDataCursor::ForceRefresh() {
  if (IsRemote()) return;
  Resynchronize();
}

void TDataCursor::Refresh() {
  if (IsRemote()) return;
  ReadLockTable();
  ReadUnlockTable();
}

// --- guards ---------------------------------------------------------------------

void TDataCursor::CheckExclusive() const {
  if (!FExclusive) RaiseCursorError(ROVIDA_NEEDEXCLACCESS);
}

void TDataCursor::CheckNotOpen() const {
  if (FIsOpen) RaiseCursorError(ROVIDA_TABLEOPEN);
}

void TDataCursor::CheckTransaction() {
  if (!FResultSet || FSourceTable) FDataDirectory.CheckTransaction();
}

// --- names ----------------------------------------------------------------------

std::string TDataCursor::StripTableName(const std::string& Value) {
  // Named every time a statement makes its result: cut as a view, the last
  // delimiter found in one pass back, and copied once.
  std::string_view name = Value;
  for (std::size_t i = name.size(); i > 0; --i) {
    if (name[i - 1] == '\\' || name[i - 1] == ':') {
      name.remove_prefix(i);
      break;
    }
  }
  // Plain bytes decide without the collation.
  const std::string_view extension = kDataFileExtension;
  if (name.size() >= extension.size() &&
      SameNameBy(name.substr(name.size() - extension.size()), extension, &CompareExtensions))
    name.remove_suffix(extension.size());
  return std::string(name.substr(0, kMaxTableNameLength));
}

void TDataCursor::SetTableName(const std::string& Value) {
  CheckNotOpen();
  if (Value != FTableName) FTableName = StripTableName(Value);
}

void TDataCursor::SetErrorTableName(const std::string& Value) {
  if (Value != FErrorTableName) FErrorTableName = StripTableName(Value);
}

// --- table values -----------------------------------------------------------------

TDataHeader TDataCursor::ReadClosedDataHeader() {
  // Straight from the data file, which also turns an older format's header
  // into the current one and asks for an enciphered table's password.
  TDataHeader header;
  std::string password;
  GetDataHeader(header, password);
  return header;
}

std::int32_t TDataCursor::LastRecordID() { return OpenTable().GetLastRecordID(); }
void TDataCursor::SetLastRecordID(std::int32_t Value) { OpenTable().SetLastRecordID(Value); }
std::int32_t TDataCursor::NextRecordID() { return OpenTable().GetNextRecordID(); }

std::int32_t TDataCursor::LastAutoIncID() {
  if (IsRemote() && FIsOpen) return RemoteCursor().Position(FRemoteID).LastAutoIncID;
  if (FIsOpen) return OpenTable().GetLastAutoIncID();
  return ReadClosedDataHeader().LastAutoIncID;
}

void TDataCursor::SetLastAutoIncID(std::int32_t Value) { OpenTable().SetLastAutoIncID(Value); }
std::int32_t TDataCursor::LastBlobSignature() { return OpenTable().GetLastBlobSignature(); }
void TDataCursor::SetLastBlobSignature(std::int32_t Value) { OpenTable().SetLastBlobSignature(Value); }
std::int32_t TDataCursor::NextBlobSignature() { return OpenTable().GetNextBlobSignature(); }
std::int32_t TDataCursor::NextFreeRecordNumber() { return OpenTable().GetNextFreeRecordNumber(); }

void TDataCursor::SetNextFreeRecordNumber(std::int32_t Value) {
  OpenTable().SetNextFreeRecordNumber(Value);
}

std::int32_t TDataCursor::BlobBlockSize() {
  if (FIsOpen && !IsRemote()) return OpenTable().BlobBlockSize();
  return ReadClosedDataHeader().BlobBlockSize;
}

std::int32_t TDataCursor::IndexPageSize() {
  if (FIsOpen && !IsRemote()) return OpenTable().IndexPageSize();
  return ReadClosedDataHeader().IndexPageSize;
}

std::int32_t TDataCursor::LocaleID() {
  if (FIsOpen) return FLocaleID;
  return ReadClosedDataHeader().LocaleID;
}

std::uint16_t TDataCursor::UserMajorVersion() {
  if (FIsOpen && !IsRemote()) return OpenTable().UserMajorVersion();
  return ReadClosedDataHeader().UserMajorVersion;
}

std::uint16_t TDataCursor::UserMinorVersion() {
  if (FIsOpen && !IsRemote()) return OpenTable().UserMinorVersion();
  return ReadClosedDataHeader().UserMinorVersion;
}

std::string TDataCursor::VersionNum() {
  const std::uint8_t version = FIsOpen && !IsRemote() ? OpenTable().VersionNum() : ReadClosedDataHeader().VersionNum;
  return TEngineCrypto::VersionToStr(version);
}

}  // namespace rovida
