#include "engine/client/remotedata/session_channel.h"

#include <span>

#include "engine/client/remote/remote_session.h"
#include "engine/wire/items/wire_items.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// Callback types the server waits for an answer to.
bool Answered(std::uint16_t Type) { return Type == 1 || Type == 6 || Type == 8; }

std::span<const std::uint8_t> RemainingItems(wire::TWireFrame& Frame) {
  const std::int32_t remaining = Frame.RemainingSize();
  return {Frame.Buffer() + Frame.TotalSize() - remaining, static_cast<std::size_t>(remaining)};
}

constexpr std::uint16_t kLogCallback = 5;

}  // namespace

std::vector<std::uint8_t> TSessionChannel::Exchange(std::uint16_t Code, const TItemWriter& Request) {
  return ExchangeServing(Code, Request, {});
}

std::vector<std::uint8_t> TSessionChannel::ExchangeServing(std::uint16_t Code, const TItemWriter& Request,
                                                           const TCallbackServer& Serve) {
  remote::TRemoteRequest request(FSession, Code);
  TItemReader items(Request.Bytes());
  while (!items.AtEnd()) {
    const auto item = items.Next();
    request.Out().Pack(item.data(), static_cast<std::int32_t>(item.size()));
  }
  // Without a server of its own, a request still hands the log lines it
  // asked for to the channel's log output.
  const TCallbackServer log_only = [this](std::uint16_t Type, TItemReader& Items, TItemWriter&) {
    if (Type != kLogCallback || !LogSink()) return;
    const auto line = Items.Next();
    LogSink()(std::string(line.begin(), line.end()));
  };
  const TCallbackServer& serve = Serve ? Serve : log_only;
  request.SendReceive([this, &serve](std::uint16_t Type, wire::TWireFrame& In) {
    TItemReader items(RemainingItems(In));
    TItemWriter answer;
    serve(Type, items, answer);
    if (!Answered(Type)) return;
    FSession.SendCallbackResponse([&answer](wire::TWireFrame& Out) {
      TItemReader out(answer.Bytes());
      while (!out.AtEnd()) {
        const auto item = out.Next();
        Out.Pack(item.data(), static_cast<std::int32_t>(item.size()));
      }
    });
  });
  const auto reply = RemainingItems(request.In());
  return std::vector<std::uint8_t>(reply.begin(), reply.end());
}

}  // namespace rovida
