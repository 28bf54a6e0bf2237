// The engine's operation callbacks relayed to the client of the request a
// connection thread serves: progress, stepped progress, log lines, data
// lost and callback filters. The engine calls them on the thread that
// serves the request; each finds that request's scope here and sends the
// callback through it. Callbacks raised with no request served (or by a
// client that never answers) take their "stop" answer.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TDataCursor;
class TDataRequestScope;
class TQueryStatement;

// Makes Scope the one this thread's callbacks go to while it lives; a
// nested request (served inside a callback) puts back the outer one.
class TCallbackScope {
 public:
  explicit TCallbackScope(TDataRequestScope& Scope) noexcept;
  ~TCallbackScope();
  TCallbackScope(const TCallbackScope&) = delete;
  TCallbackScope& operator=(const TCallbackScope&) = delete;

 private:
  TDataRequestScope* FOuter;
};

// The callbacks a request asked for, installed on Cursor (each flag false
// clears its callback).
struct TRelayedCallbacks {
  bool Progress = false;
  bool SteppedProgress = false;
  bool Log = false;
  bool DataLost = false;
};
void RelayCallbacks(TDataCursor& Cursor, const TRelayedCallbacks& Which);

// The callbacks an execution asked for, installed on Statement by its kind
// (all others cleared): Progress the abortable progress of SELECT, INSERT,
// UPDATE and DELETE, the progress of table maintenance and the stepped
// progress of verify, repair and upgrade; DataLost for ALTER TABLE and
// CREATE INDEX; Log for verify, repair and upgrade.
void RelayStatementCallbacks(TQueryStatement& Statement, bool Progress, bool DataLost, bool Log);

// The routine of a callback filter: one round trip per record.
bool RelayFilterRecord(std::int32_t ClientData, std::int32_t RecordSize, void* RecordBuffer,
                       std::int32_t RecordNum);

}  // namespace rovida
