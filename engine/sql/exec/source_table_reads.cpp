// Source tables at execution: opening them and stepping through their
// records, with the scan conditions a joined table carries.
#include "engine/core/data_directory.h"
#include "engine/core/data_session.h"
#include "engine/core/error_codes.h"
#include "engine/core/exp_value_access.h"
#include "engine/core/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

void TSourceTable::Open(bool WantLive) {
  TDataSession& session = FDataQuery->DataSession();
  if (session.IsServer()) {
    std::string path;
    session.DoGetPath(FDirectoryName, path);
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, FDirectoryName, path, true);
    std::int32_t rights = 0;
    session.DoGetRights(FDirectoryName, rights);
    FDataDirectory->SetServerRights(rights);
    session.DoCheckRights(*FDataDirectory, drRead);
  } else if (IsInMemoryDirectory(FDirectoryName)) {
    std::string path;
    session.DoGetPath("Memory", path);
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, "Memory", path, false);
  } else {
    FDataDirectory = &OpenQueryDirectory(*FDataQuery, "", FDirectoryName, false);
  }
  FDataCursor = &TDataCursor::Create(*FDataDirectory);
  FDataCursor->SetTableName(FTableName);
  FDataCursor->SetReadOnly(!WantLive);
  FDataCursor->SetExclusive(FExclusive);
  FDataCursor->SetSourceTable(true);
  FDataCursor->OpenCursor();
  FRecordSize = 0;
  FCurRecordBuffer.clear();
}

std::uint16_t TSourceTable::FindField(const std::string& SourceFieldName) {
  return FDataCursor->GetPhysicalFieldNumber(SourceFieldName);
}

std::string TSourceTable::FindFirstFieldName(std::uint16_t& FieldNumber) {
  const TFieldDefinition* field = FDataCursor->GetPhysicalFieldDefinitionByPos(1);
  FieldNumber = field == nullptr ? 0 : static_cast<std::uint16_t>(field->FieldNum);
  return field == nullptr ? std::string() : field->FieldName;
}

void TSourceTable::InitializeCurRecordBuffer() {
  FRecordSize = FDataCursor->RecordSize();
  FCurRecordBuffer.assign(FRecordSize, 0);
}

bool TSourceTable::CurrentRecordQualifies() {
  if (TDataCursor::GetRecordStatus(FCurRecordBuffer.data()) != 0) return false;
  if (!FJoinScanTokens) return true;
  EvaluateExpression(*FJoinScanTokens, nullptr, FDataQuery, &ReadSourceFieldCallback, FDataQuery->FLocaleID);
  return NodeTruth(*FJoinScanTokens);
}

void TSourceTable::NextRecord() {
  FEndOfTable = false;
  for (;;) {
    const std::uint16_t code = FDataCursor->GetNextRecord(FCurRecordBuffer.data());
    FEndOfTable = code == ROVIDA_EOF;
    if (FEndOfTable) return;
    FDataCursor->CheckError(code, {});
    if (CurrentRecordQualifies()) return;
  }
}

void TSourceTable::PriorRecord() {
  FBeginOfTable = false;
  for (;;) {
    const std::uint16_t code = FDataCursor->GetPriorRecord(FCurRecordBuffer.data());
    FBeginOfTable = code == ROVIDA_BOF;
    if (FBeginOfTable) return;
    FDataCursor->CheckError(code, {});
    if (CurrentRecordQualifies()) return;
  }
}

void TSourceTable::FirstRecord() {
  FDataCursor->SetToBegin();
  NextRecord();
}

void TSourceTable::LastRecord() {
  FDataCursor->SetToEnd();
  PriorRecord();
}

void TSourceTable::RefreshRecord() {
  // The record at the cursor's position now (after a deletion: the one
  // that followed), else the next one that qualifies.
  FEndOfTable = false;
  const std::uint16_t code = FDataCursor->GetCurrentRecord(FCurRecordBuffer.data(), false);
  if (code == ROVIDA_EOF || code == ROVIDA_NOCURRREC) {
    FEndOfTable = code == ROVIDA_EOF || FDataCursor->IsEOF();
    if (!FEndOfTable) NextRecord();
    return;
  }
  FDataCursor->CheckError(code, {});
  if (!CurrentRecordQualifies()) NextRecord();
}

// Joins come with the joined statements; a table without joins is read
// record by record.
bool TSourceTable::FirstRecordRead(TJoinType) {
  FirstRecord();
  return !FEndOfTable;
}

bool TSourceTable::LastRecordRead(TJoinType) {
  LastRecord();
  return !FBeginOfTable;
}

bool TSourceTable::NextRecordRead() {
  NextRecord();
  return !FEndOfTable;
}

bool TSourceTable::PriorRecordRead() {
  PriorRecord();
  return !FBeginOfTable;
}

bool TSourceTable::RefreshRecordRead() {
  RefreshRecord();
  return !FEndOfTable;
}

}  // namespace rovida
