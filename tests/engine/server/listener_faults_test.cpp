// Malformed frames on both listeners, the data port and the administration
// port: headers that announce sizes out of bounds, frames cut short, a
// header alone, and random bytes after a well-formed size. Each connection
// is dropped or answered with a refusal; the server goes on serving both
// ports and a session logged in before keeps working. Seeded and bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "engine/wire/wire_frame.h"
#include "engine/wire/wire_socket.h"
#include "tests/support/database_server.h"

namespace {

using test_support::TestServer;
using rovida::wire::kFrameHeaderSize;

// A frame header with this total size and parameter size, then Tail.
std::vector<std::uint8_t> Frame(std::int32_t TotalSize, std::int32_t ParamSize, std::uint16_t Code,
                                const std::vector<std::uint8_t>& Tail) {
  rovida::wire::TFrameHeader header;
  header.TotalSize = TotalSize;
  header.ParamSize = ParamSize;
  header.Code = Code;
  std::vector<std::uint8_t> bytes(kFrameHeaderSize);
  rovida::wire::WriteFrameHeader(header, bytes.data());
  bytes.insert(bytes.end(), Tail.begin(), Tail.end());
  return bytes;
}

TEST(ListenerFaults, MalformedFramesOnBothPortsLeaveTheServerServing) {
  TestServer server;
  auto before = server.Connect();
  auto adminBefore = server.ConnectAdmin();
  std::mt19937 random(20261214);
  const auto random_bytes = [&](std::size_t Count) {
    std::vector<std::uint8_t> bytes(Count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
  };
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  const std::vector<TCase> cases = {
      {"header alone, size zero", Frame(0, 0, 1, {})},
      {"size below the header", Frame(kFrameHeaderSize - 1, 0, 1, {})},
      {"negative size", Frame(-5, 0, 1, random_bytes(40))},
      {"size past the largest frame", Frame(rovida::wire::kMaxFrameSize + 1, 0, 1, random_bytes(40))},
      {"size announced, bytes cut short", Frame(4096, 4000, 1, random_bytes(100))},
      {"parameter size past the frame", Frame(kFrameHeaderSize + 8, 1 << 20, 1, random_bytes(8))},
      {"negative parameter size", Frame(kFrameHeaderSize + 8, -1, 1, random_bytes(8))},
      {"random items in a whole frame", Frame(kFrameHeaderSize + 64, 64, 1, random_bytes(64))},
      {"half a header", random_bytes(13)},
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  int rounds = 0;
  for (const std::int32_t port : {server.Port(), server.AdminPort()}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      rovida::wire::TWireSocket socket;
      ASSERT_TRUE(socket.Connect("127.0.0.1", port, 2000));
      socket.SendAll(c.Bytes.data(), static_cast<std::int32_t>(c.Bytes.size()));
      socket.Close();
    }
    // Random frames: a plausible header of random fields and random items.
    for (int i = 0; i < 100 && std::chrono::steady_clock::now() < until; ++i, ++rounds) {
      const auto items = random_bytes(random() % 200);
      const std::int32_t total = kFrameHeaderSize + static_cast<std::int32_t>(items.size()) +
                                 static_cast<std::int32_t>(random() % 3) - 1;
      const auto bytes = Frame(total, static_cast<std::int32_t>(random() % 250),
                               static_cast<std::uint16_t>(random()), items);
      rovida::wire::TWireSocket socket;
      ASSERT_TRUE(socket.Connect("127.0.0.1", port, 2000));
      socket.SendAll(bytes.data(), static_cast<std::int32_t>(bytes.size()));
      socket.Close();
    }
  }
  EXPECT_GT(rounds, 0);
  // Both ports still serve, old sessions and new ones alike. The threads of
  // the broken connections end in their own time (on a busy machine, after
  // the loop); until then a port at its thread cap closes new sockets, so a
  // new session may take a few tries.
  const auto connect = [](const auto& Open) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
      try {
        return Open();
      } catch (const std::exception&) {
        if (std::chrono::steady_clock::now() > deadline) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  };
  const std::string name = before->GetRemoteServerName();
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(connect([&] { return server.Connect()->GetRemoteServerName(); }), name);
  EXPECT_EQ(adminBefore->GetRemoteAdminPort(), server.AdminPort());
  EXPECT_EQ(connect([&] { return server.ConnectAdmin()->GetRemoteAdminPort(); }), server.AdminPort());
}

}  // namespace
