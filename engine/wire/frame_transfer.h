// Moving whole frames over a connection: the reading loop with its
// time-outs and checks, and the sending of a finished frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace rovida::wire {

class TWireFrame;
class TWireSocket;

// Where frames are read from: a socket, or bytes in memory in tests.
class TFrameSource {
 public:
  virtual ~TFrameSource() = default;
  virtual bool WaitForData(std::int32_t TimeoutMs) = 0;
  // Bytes read, 0 when the peer closed, -1 on failure.
  virtual std::int32_t ReceiveSome(void* Buffer, std::int32_t Size) = 0;
  virtual bool Connected() const = 0;
};

class TSocketFrameSource : public TFrameSource {
 public:
  explicit TSocketFrameSource(TWireSocket& Socket) : FSocket(Socket) {}
  bool WaitForData(std::int32_t TimeoutMs) override;
  std::int32_t ReceiveSome(void* Buffer, std::int32_t Size) override;
  bool Connected() const override;

 private:
  TWireSocket& FSocket;
};

enum class TReceiveResult : std::uint8_t { rrTimeout = 0, rrComplete = 1, rrBroken = 2 };

struct TReceiveOptions {
  // Wait for the start of a frame, and for each further piece of it.
  std::int32_t TimeoutMs = 300000;
  // When false, a frame that stops arriving half-way is broken off after
  // one more time-out instead of being waited for again (the server's
  // rule, so that a silent client cannot hold its thread forever).
  bool WaitForeverMidFrame = false;
  // Set from another thread to stop waiting.
  const std::atomic<bool>* Terminated = nullptr;
  // Progress of the bytes received so far (total, received).
  std::function<void(std::int32_t Total, std::int32_t Received)> Progress;
};

// Reads one frame into Frame's buffer: the signature first (refused unless
// it is this engine's or the built-in default), then the total size (which
// must hold a header, be a multiple of 8 and stay within the largest
// frame), then the rest. The frame is not yet unpacked.
TReceiveResult ReceiveFrame(TFrameSource& Source, TWireFrame& Frame, const TReceiveOptions& Options);

// Sends the TotalSize bytes of a finished frame; false on failure.
bool SendFrame(TWireSocket& Socket, const TWireFrame& Frame);

}  // namespace rovida::wire
