#include "engine/wire/frame_transfer.h"

#include <algorithm>

#include "engine/core/base/little_endian.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/wire_socket.h"

namespace rovida::wire {

namespace {

bool Stopped(const TReceiveOptions& Options) {
  return Options.Terminated != nullptr && Options.Terminated->load();
}

// Reads exactly Size bytes (the header parts); false when they do not come.
bool ReadExactly(TFrameSource& Source, std::uint8_t* At, std::int32_t Size, const TReceiveOptions& Options) {
  std::int32_t got = 0;
  while (got < Size) {
    if (Stopped(Options) || !Source.WaitForData(Options.TimeoutMs)) return false;
    const std::int32_t n = Source.ReceiveSome(At + got, Size - got);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

}  // namespace

bool TSocketFrameSource::WaitForData(std::int32_t TimeoutMs) { return FSocket.WaitForData(TimeoutMs); }

std::int32_t TSocketFrameSource::ReceiveSome(void* Buffer, std::int32_t Size) {
  return FSocket.ReceiveSome(Buffer, Size);
}

bool TSocketFrameSource::Connected() const { return FSocket.Connected(); }

TReceiveResult ReceiveFrame(TFrameSource& Source, TWireFrame& Frame, const TReceiveOptions& Options) {
  try {
    if (Stopped(Options) || !Source.WaitForData(Options.TimeoutMs)) return TReceiveResult::rrTimeout;
    std::uint8_t* buffer = Frame.Buffer();
    if (!ReadExactly(Source, buffer, kSignatureSize, Options)) return TReceiveResult::rrBroken;
    if (!IsAcceptedFrameSignature(buffer)) return TReceiveResult::rrBroken;
    std::uint8_t sizeBytes[4];
    if (!ReadExactly(Source, sizeBytes, 4, Options)) return TReceiveResult::rrBroken;
    const std::int32_t total = GetLittleEndian<std::int32_t>(sizeBytes);
    if (total < kFrameHeaderSize || total % 8 != 0 || total > kMaxFrameSize) return TReceiveResult::rrBroken;
    // The buffer grows with the bytes that really arrive: a peer that only
    // announces a large frame holds no more memory than it has sent.
    std::copy(sizeBytes, sizeBytes + 4, buffer + 16);
    std::int32_t received = kPlainPrefixSize;
    if (Options.Progress) Options.Progress(total, 0);
    while (received < total && Source.Connected() && !Stopped(Options)) {
      if (!Source.WaitForData(Options.TimeoutMs)) {
        if (Options.WaitForeverMidFrame) continue;
        return TReceiveResult::rrBroken;
      }
      if (received >= Frame.BufferSize()) Frame.Reserve(std::min(total, received + kFrameBufferStep));
      buffer = Frame.Buffer();
      const std::int32_t chunk = std::min(total - received, Frame.BufferSize() - received);
      const std::int32_t n = Source.ReceiveSome(buffer + received, chunk);
      if (n <= 0) return TReceiveResult::rrBroken;
      received += n;
      if (Options.Progress) Options.Progress(total, received);
    }
    return received == total ? TReceiveResult::rrComplete : TReceiveResult::rrBroken;
  } catch (...) {
    return TReceiveResult::rrBroken;
  }
}

bool SendFrame(TWireSocket& Socket, const TWireFrame& Frame) {
  return Socket.SendAll(Frame.Buffer(), Frame.TotalSize());
}

}  // namespace rovida::wire
