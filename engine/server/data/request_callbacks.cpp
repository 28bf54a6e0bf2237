#include "engine/server/data/request_callbacks.h"

#include <vector>

#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/sql_kinds.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// Callback types of the wire protocol.
constexpr std::uint16_t kFilterCallback = 1;
constexpr std::uint16_t kProgressCallback = 2;
constexpr std::uint16_t kAbortProgressCallback = 3;
constexpr std::uint16_t kSteppedProgressCallback = 4;
constexpr std::uint16_t kLogCallback = 5;
constexpr std::uint16_t kDataLostCallback = 6;

thread_local TDataRequestScope* GScope = nullptr;

bool RelayProgress(std::int32_t, std::uint16_t PercentDone) {
  if (GScope == nullptr) return true;
  wire::TWireFrame items;
  items.PackInt16(PercentDone);
  GScope->Callback(kProgressCallback, items, nullptr);
  return true;
}

void RelaySteppedProgress(std::int32_t, const std::string& Step, std::uint16_t PercentDone) {
  if (GScope == nullptr) return;
  wire::TWireFrame items;
  items.PackText(Step.substr(0, 255));
  items.PackInt16(PercentDone);
  GScope->Callback(kSteppedProgressCallback, items, nullptr);
}

void RelayLog(std::int32_t, const std::string& Text) {
  if (GScope == nullptr) return;
  wire::TWireFrame items;
  items.PackText(Text.substr(0, 255));
  GScope->Callback(kLogCallback, items, nullptr);
}

// The client decides whether the operation goes on; no answer stops it.
bool RelayDataLost(std::int32_t, std::uint8_t Cause, std::string& ContextInfo, bool& Continue,
                   bool& StopAsking) {
  Continue = false;
  if (GScope == nullptr) return true;
  wire::TWireFrame items;
  items.PackByte(Cause);
  items.PackText(ContextInfo.substr(0, 255));
  items.PackBool(Continue);
  items.PackBool(StopAsking);
  wire::TWireFrame answer;
  if (!GScope->Callback(kDataLostCallback, items, &answer)) return true;
  try {
    Continue = answer.UnpackBool();
    StopAsking = answer.UnpackBool();
  } catch (...) {
    Continue = false;
  }
  return true;
}

// A statement's callbacks: the client may stop a SELECT, INSERT, UPDATE
// or DELETE; no answer stops it.
void RelayAbortProgress(std::int32_t, std::uint16_t PercentDone, bool& Abort) {
  if (GScope == nullptr) return;
  wire::TWireFrame items;
  items.PackInt16(PercentDone);
  items.PackBool(Abort);
  wire::TWireFrame answer;
  if (!GScope->Callback(kAbortProgressCallback, items, &answer)) {
    Abort = true;
    return;
  }
  try {
    Abort = answer.UnpackBool();
  } catch (...) {
    Abort = true;
  }
}

void RelayStatementProgress(std::int32_t ClientData, std::uint16_t PercentDone) {
  RelayProgress(ClientData, PercentDone);
}

void RelayStatementDataLost(std::int32_t ClientData, std::uint8_t Cause, const std::string& Context, bool& Continue,
                            bool& StopAsking) {
  std::string context = Context;
  RelayDataLost(ClientData, Cause, context, Continue, StopAsking);
}

}  // namespace

void RelayStatementCallbacks(TQueryStatement& Statement, bool Progress, bool DataLost, bool Log) {
  const std::uint8_t kind = Statement.StatementType();
  const bool changes = kind >= query_kind::kSelect && kind <= query_kind::kDelete;
  const bool alters = kind == query_kind::kAlterTable || kind == query_kind::kCreateIndex;
  const bool copies = kind >= query_kind::kOptimizeTable && kind <= query_kind::kImportTable;
  const bool checks = kind >= query_kind::kVerifyTable && kind <= query_kind::kUpgradeTable;
  Statement.SetAbortProgressCallback(0, Progress && changes ? &RelayAbortProgress : nullptr);
  Statement.SetProgressCallback(0, Progress && (alters || copies) ? &RelayStatementProgress : nullptr);
  Statement.SetSteppedProgressCallback(0, Progress && checks ? &RelaySteppedProgress : nullptr);
  Statement.SetDataLostCallback(0, DataLost && alters ? &RelayStatementDataLost : nullptr);
  Statement.SetLogCallback(0, Log && checks ? &RelayLog : nullptr);
}

TCallbackScope::TCallbackScope(TDataRequestScope& Scope) noexcept : FOuter(GScope) { GScope = &Scope; }

TCallbackScope::~TCallbackScope() { GScope = FOuter; }

void RelayCallbacks(TDataCursor& Cursor, const TRelayedCallbacks& Which) {
  Cursor.SetProgressCallback(0, Which.Progress ? &RelayProgress : nullptr);
  Cursor.SetSteppedProgressCallback(0, Which.SteppedProgress ? &RelaySteppedProgress : nullptr);
  Cursor.SetLogCallback(0, Which.Log ? &RelayLog : nullptr);
  Cursor.SetDataLostCallback(0, Which.DataLost ? &RelayDataLost : nullptr);
}

bool RelayFilterRecord(std::int32_t, std::int32_t RecordSize, void* RecordBuffer, std::int32_t RecordNum) {
  // A record no client can judge does not pass.
  if (GScope == nullptr || RecordSize < 0) return false;
  wire::TWireFrame items;
  items.Pack(RecordBuffer, RecordSize);
  items.PackInt32(RecordNum);
  wire::TWireFrame answer;
  if (!GScope->Callback(kFilterCallback, items, &answer)) return false;
  try {
    return answer.UnpackBool();
  } catch (...) {
    return false;
  }
}

}  // namespace rovida
