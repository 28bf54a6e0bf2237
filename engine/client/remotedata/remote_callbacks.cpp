#include "engine/client/remotedata/remote_callbacks.h"

#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// Callback types of the wire protocol.
constexpr std::uint16_t kProgressCallback = 2;
constexpr std::uint16_t kAbortProgressCallback = 3;
constexpr std::uint16_t kSteppedProgressCallback = 4;
constexpr std::uint16_t kLogCallback = 5;
constexpr std::uint16_t kDataLostCallback = 6;

}  // namespace

TRemoteChannel::TCallbackServer ServingCallbacks(const TRemoteMaintenanceEvents& Events) {
  return [&Events](std::uint16_t Type, wire::TWireFrame& Items, wire::TWireFrame& Answer) {
    switch (Type) {
      case kProgressCallback: {
        const std::uint16_t percent = Items.UnpackInt16();
        if (Events.Progress) Events.Progress(percent);
        return;
      }
      case kAbortProgressCallback: {
        const std::uint16_t percent = Items.UnpackInt16();
        bool abort = Items.UnpackBool();
        if (Events.AbortProgress) Events.AbortProgress(percent, abort);
        Answer.PackBool(abort);
        return;
      }
      case kSteppedProgressCallback: {
        const std::string step = Items.UnpackText();
        const std::uint16_t percent = Items.UnpackInt16();
        if (Events.SteppedProgress) Events.SteppedProgress(step, percent);
        return;
      }
      case kLogCallback: {
        const std::string line = Items.UnpackText();
        if (Events.Log) Events.Log(line);
        return;
      }
      case kDataLostCallback: {
        const std::uint8_t cause = Items.UnpackByte();
        const std::string context = Items.UnpackText();
        bool go_on = Items.UnpackBool();
        bool stop_asking = Items.UnpackBool();
        if (Events.DataLost) Events.DataLost(cause, context, go_on, stop_asking);
        Answer.PackBool(go_on);
        Answer.PackBool(stop_asking);
        return;
      }
      default: return;
    }
  };
}

}  // namespace rovida
