#include "engine/server/data/request_callbacks.h"

#include <vector>

#include "engine/cursor/data_cursor.h"
#include "engine/server/data/data_request_scope.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// Callback types of the wire protocol.
constexpr std::uint16_t kFilterCallback = 1;
constexpr std::uint16_t kProgressCallback = 2;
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

}  // namespace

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
