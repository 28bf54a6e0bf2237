#include "engine/client/remotedata/session_channel.h"

#include "engine/client/remote/remote_session.h"
#include "engine/wire/items/wire_items.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

constexpr std::uint16_t kLogCallback = 5;

}  // namespace

std::vector<std::uint8_t> TSessionChannel::Exchange(std::uint16_t Code, const TItemWriter& Request) {
  remote::TRemoteRequest request(FSession, Code);
  TItemReader items(Request.Bytes());
  while (!items.AtEnd()) {
    const auto item = items.Next();
    request.Out().Pack(item.data(), static_cast<std::int32_t>(item.size()));
  }
  request.SendReceive([this](std::uint16_t Type, wire::TWireFrame& In) {
    // Operation callbacks come only when the request asked for them.
    if (Type == kLogCallback && LogSink()) LogSink()(In.UnpackText());
  });
  wire::TWireFrame& reply = request.In();
  const std::int32_t remaining = reply.RemainingSize();
  const std::uint8_t* at = reply.Buffer() + reply.TotalSize() - remaining;
  return std::vector<std::uint8_t>(at, at + remaining);
}

}  // namespace rovida
