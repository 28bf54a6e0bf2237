// TDataCursor: the maintenance of a remote table. Its files are the
// server's: each operation is one call there, which runs it on a cursor of
// the server's own with the same checks and errors, and relays its
// progress, log lines and data-loss questions to this cursor's callbacks.
#include <algorithm>

#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

TRemoteMaintenanceEvents TDataCursor::RemoteEvents(bool Progress, bool SteppedProgress, bool Log, bool DataLost) {
  TRemoteMaintenanceEvents events;
  if (Progress) events.Progress = [this](std::uint16_t PercentDone) { DoProgress(PercentDone); };
  if (SteppedProgress)
    events.SteppedProgress = [this](const std::string& Step, std::uint16_t PercentDone) {
      DoSteppedProgress(Step, PercentDone);
    };
  if (Log) events.Log = [this](const std::string& Line) { DoLog(Line); };
  if (DataLost)
    events.DataLost = [this](std::uint8_t Cause, const std::string& Context, bool& Continue, bool& StopAsking) {
      std::string context = Context;
      DoDataLost(Cause, context, Continue, StopAsking);
    };
  return events;
}

}  // namespace rovida
