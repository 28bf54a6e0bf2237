#include "engine/client/remotedata/session_channel.h"

#include "engine/client/remote/remote_session.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

// Callback types the server waits for an answer to.
bool Answered(std::uint16_t Type) { return Type == 1 || Type == 3 || Type == 6 || Type == 8; }

constexpr std::uint16_t kLogCallback = 5;

}  // namespace

wire::TWireFrame TSessionChannel::Exchange(std::uint16_t Code, const wire::TWireFrame& Request) {
  return ExchangeServing(Code, Request, {});
}

wire::TWireFrame TSessionChannel::ExchangeServing(std::uint16_t Code, const wire::TWireFrame& Request,
                                                  const TCallbackServer& Serve) {
  remote::TRemoteRequest request(FSession, Code);
  request.Out().PackItems(Request.PackedItems());
  // Without a server of its own, a request still hands the log lines it
  // asked for to the channel's log output.
  const TCallbackServer log_only = [this](std::uint16_t Type, wire::TWireFrame& Items, wire::TWireFrame&) {
    if (Type != kLogCallback || !LogSink()) return;
    const auto line = Items.UnpackSpan();
    LogSink()(std::string(line.begin(), line.end()));
  };
  const TCallbackServer& serve = Serve ? Serve : log_only;
  request.SendReceive([this, &serve](std::uint16_t Type, wire::TWireFrame& In) {
    wire::TWireFrame answer;
    answer.BeginPack(0);
    serve(Type, In, answer);
    if (!Answered(Type)) return;
    FSession.SendCallbackResponse([&answer](wire::TWireFrame& Out) { Out.PackItems(answer.PackedItems()); });
  });
  wire::TWireFrame reply;
  reply.LoadItems(Code, request.In().RemainingItems());
  return reply;
}

}  // namespace rovida
