#include "engine/wire/wire_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/core/base/engine_error.h"
#include "engine/wire/wire_frame.h"

namespace rovida::wire {

namespace {

void SetNoDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool ConnectWithTimeout(int fd, const sockaddr* Address, socklen_t Length, std::int32_t TimeoutMs) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int rc = ::connect(fd, Address, Length);
  if (rc != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    rc = ::poll(&p, 1, TimeoutMs) == 1 ? 0 : -1;
    if (rc == 0) {
      int error = 0;
      socklen_t len = sizeof error;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
      rc = error == 0 ? 0 : -1;
    }
  }
  fcntl(fd, F_SETFL, flags);
  return rc == 0;
}

}  // namespace

TWireSocket& TWireSocket::operator=(TWireSocket&& Other) noexcept {
  if (this != &Other) {
    Close();
    FHandle = Other.FHandle.exchange(-1);
  }
  return *this;
}

bool TWireSocket::Connect(const std::string& Host, std::int32_t Port, std::int32_t TimeoutMs) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(Port);
  if (::getaddrinfo(Host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (ConnectWithTimeout(fd, a->ai_addr, a->ai_addrlen, TimeoutMs)) {
      SetNoDelay(fd);
      FHandle = fd;
      break;
    }
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return Connected();
}

void TWireSocket::Close() noexcept {
  const int fd = FHandle.exchange(-1);
  if (fd >= 0) {
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
  }
}

void TWireSocket::Shutdown() noexcept {
  const int fd = FHandle.load();
  if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

bool TWireSocket::WaitForData(std::int32_t TimeoutMs) const {
  const int fd = FHandle.load();
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&p, 1, TimeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc == 1;
}

std::int32_t TWireSocket::ReceiveSome(void* Buffer, std::int32_t Size) {
  const int fd = FHandle.load();
  if (fd < 0) return -1;
  ssize_t rc;
  do {
    rc = ::recv(fd, Buffer, static_cast<std::size_t>(Size), 0);
  } while (rc < 0 && errno == EINTR);
  return static_cast<std::int32_t>(rc);
}

bool TWireSocket::SendAll(const void* Buffer, std::int32_t Size) {
  const auto* at = static_cast<const std::uint8_t*>(Buffer);
  std::int32_t sent = 0;
  while (sent < Size) {
    const int fd = FHandle.load();
    if (fd < 0) return false;
    const std::int32_t piece = std::min(Size - sent, kFrameBufferStep);
    const ssize_t rc = ::send(fd, at + sent, static_cast<std::size_t>(piece), MSG_NOSIGNAL);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0) return false;
    sent += static_cast<std::int32_t>(rc);
  }
  return true;
}

std::string TWireSocket::RemoteAddress() const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getpeername(FHandle.load(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (IN6_IS_ADDR_V4MAPPED(&a6->sin6_addr)) {
      ::inet_ntop(AF_INET, &a6->sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
    }
  }
  return text;
}

void TWireListener::Listen(const std::string& Address, std::int32_t Port) {
  Close();
  ErrorContext context;
  context.remote = (Address.empty() ? std::string("*") : Address) + ":" + std::to_string(Port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Port));
  if (Address.empty()) {
    address.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (::inet_pton(AF_INET, Address.c_str(), &address.sin_addr) != 1) {
    RaiseError(ROVIDA_REMOTECONNECT, context);
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) RaiseError(ROVIDA_REMOTECONNECT, context);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    RaiseError(ROVIDA_REMOTECONNECT, context);
  }
  FHandle = fd;
}

std::int32_t TWireListener::LocalPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(FHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

TWireSocket TWireListener::Accept(std::int32_t TimeoutMs) {
  if (FHandle < 0) return TWireSocket();
  pollfd p{FHandle, POLLIN, 0};
  if (::poll(&p, 1, TimeoutMs) != 1) return TWireSocket();
  const int fd = ::accept4(FHandle, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return TWireSocket();
  SetNoDelay(fd);
  return TWireSocket(fd);
}

void TWireListener::Close() noexcept {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
}

}  // namespace rovida::wire
