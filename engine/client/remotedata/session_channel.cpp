#include "engine/client/remotedata/session_channel.h"

#include "engine/client/remote/remote_session.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

constexpr std::uint16_t kLogCallback = 5;

}  // namespace

wire::TWireFrame TSessionChannel::Exchange(std::uint16_t Code, const wire::TWireFrame& Request) {
  remote::TRemoteRequest request(FSession, Code);
  request.Out().PackItems(Request.PackedItems());
  request.SendReceive([this](std::uint16_t Type, wire::TWireFrame& In) {
    // Operation callbacks come only when the request asked for them.
    if (Type == kLogCallback && LogSink()) LogSink()(In.UnpackText());
  });
  wire::TWireFrame reply;
  reply.LoadItems(Code, request.In().RemainingItems());
  return reply;
}

}  // namespace rovida
