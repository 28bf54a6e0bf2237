// Blocking TCP sockets for the wire protocol: the client's connection, the
// server's accepted connections and its listeners. Every wait has a
// time-out, so no thread waits on a silent peer forever.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace rovida::wire {

class TWireSocket {
 public:
  TWireSocket() = default;
  explicit TWireSocket(int Handle) : FHandle(Handle) {}
  ~TWireSocket() { Close(); }
  TWireSocket(TWireSocket&& Other) noexcept : FHandle(Other.FHandle.exchange(-1)) {}
  TWireSocket& operator=(TWireSocket&& Other) noexcept;
  TWireSocket(const TWireSocket&) = delete;
  TWireSocket& operator=(const TWireSocket&) = delete;

  // Resolves Host (a name or an address) and connects; false on failure.
  bool Connect(const std::string& Host, std::int32_t Port, std::int32_t TimeoutMs);
  bool Connected() const noexcept { return FHandle.load() >= 0; }
  // Closes the socket; safe from another thread, which wakes any waiting
  // call on this one.
  void Close() noexcept;
  // Stops both directions without releasing the handle: a thread blocked
  // in a wait or a receive on it returns at once.
  void Shutdown() noexcept;

  // True when the socket becomes readable (or the peer closed) within the
  // time-out.
  bool WaitForData(std::int32_t TimeoutMs) const;
  // One receive: the bytes read, 0 when the peer closed, -1 on failure.
  std::int32_t ReceiveSome(void* Buffer, std::int32_t Size);
  // Sends every byte, in pieces of at most 64 KB; false on failure.
  bool SendAll(const void* Buffer, std::int32_t Size);

  std::string RemoteAddress() const;
  int Handle() const noexcept { return FHandle.load(); }

 private:
  std::atomic<int> FHandle{-1};
};

// A listening socket.
class TWireListener {
 public:
  TWireListener() = default;
  ~TWireListener() { Close(); }
  TWireListener(const TWireListener&) = delete;
  TWireListener& operator=(const TWireListener&) = delete;

  // Binds Address (empty: every address) and Port (0: a free one) and
  // listens; raises 11280 naming the address when it cannot.
  void Listen(const std::string& Address, std::int32_t Port);
  // The port it listens on (the chosen one when Port was 0).
  std::int32_t LocalPort() const;
  // An accepted connection, or a closed socket when none arrived within
  // the time-out.
  TWireSocket Accept(std::int32_t TimeoutMs);
  bool Listening() const noexcept { return FHandle >= 0; }
  void Close() noexcept;

 private:
  int FHandle = -1;
};

}  // namespace rovida::wire
