// The rovida-server program: it creates a missing configuration only with
// the administrator's password from the environment, needs a pass phrase
// of its own, serves the data port, logs without secrets and stops cleanly
// on SIGTERM and SIGINT; a second start reads the configuration it wrote.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/remote/remote_session.h"
#include "tests/support/engine_error_code.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using rovida::testing_support::ErrorCodeOf;

constexpr const char* kPassPhrase = "program pass phrase";
constexpr const char* kAdminPassword = "program admin secret";

std::string ReadText(const std::filesystem::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using test_support::FreePort;
using TServerProcess = test_support::ServerProcess;

std::unique_ptr<rovida::remote::TRemoteSession> Client(std::int32_t Port,
                                                       const std::string& Password,
                                                       const std::string& Address = "127.0.0.1") {
  auto session = std::make_unique<rovida::remote::TRemoteSession>();
  session->Address = Address;
  session->Port = Port;
  session->EncryptPassword = kPassPhrase;
  session->UserName = "Admin";
  session->Password = Password;
  return session;
}

// Logged in as Admin once the program listens (within ten seconds).
std::unique_ptr<rovida::remote::TRemoteSession> LoggedIn(std::int32_t Port,
                                                         const std::string& Address = "127.0.0.1") {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    auto session = Client(Port, kAdminPassword, Address);
    try {
      session->Connect();
      session->Login();
      return session;
    } catch (const std::exception&) {
      if (std::chrono::steady_clock::now() > deadline) throw;
    }
    std::this_thread::sleep_for(50ms);
  }
}

class ServerProgram : public ::testing::Test {
 protected:
  test_support::TempFolder Folder;
  std::filesystem::path Config() const { return std::filesystem::path(Folder.Text()) / "server.scf"; }
  std::filesystem::path Log() const { return std::filesystem::path(Folder.Text()) / "server.log"; }
  std::filesystem::path Output() const { return std::filesystem::path(Folder.Text()) / "output.txt"; }
};

TEST_F(ServerProgram, RefusesToStartWithoutItsSecrets) {
  const std::vector<std::string> args{"--config",     Config().string(), "--data-port", std::to_string(FreePort()),
                                      "--admin-port", std::to_string(FreePort()), "--foreground"};
  // No configuration and no administrator's password: nothing is created.
  {
    TServerProcess server(args, {std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase}, Output());
    EXPECT_EQ(server.Wait(), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(Config()));
  EXPECT_NE(ReadText(Output()).find("administrator password"), std::string::npos) << ReadText(Output());
  // No pass phrase of its own.
  {
    TServerProcess server(args, {std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword}, Output());
    EXPECT_EQ(server.Wait(), 1);
  }
  EXPECT_NE(ReadText(Output()).find("pass phrase"), std::string::npos) << ReadText(Output());
  EXPECT_FALSE(std::filesystem::exists(Config()));
  // A command line without --config.
  {
    TServerProcess server({"--foreground"}, {}, Output());
    EXPECT_EQ(server.Wait(), 2);
  }
  EXPECT_NE(ReadText(Output()).find("usage: rovida-server"), std::string::npos);
}

TEST_F(ServerProgram, ServesStopsCleanlyAndStartsAgainFromItsConfiguration) {
  const std::int32_t port = FreePort();
  const std::int32_t adminPort = FreePort();
  const std::vector<std::string> args{
      "--config",           Config().string(),       "--data-port",
      std::to_string(port), "--admin-port",          std::to_string(adminPort),
      "--database",         "shop=" + Folder.Text(), "--listen",
      "127.0.0.1",          "--foreground"};
  {
    TServerProcess server(args,
                          {std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
                           std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword},
                          Output());
    auto admin = LoggedIn(port);
    EXPECT_NE(admin->RemoteID(), 0u);
    auto intruder = Client(port, "guess");
    intruder->Connect();
    EXPECT_EQ(ErrorCodeOf([&] { intruder->Login(); }), 11287);
    // The administration port reads the log back: the refused login is there.
    auto administrator = Client(adminPort, kAdminPassword);
    administrator->IsEncrypted = true;
    administrator->Connect();
    administrator->Login();
    bool refusalLogged = false;
    for (std::int32_t n = administrator->GetRemoteLogCount(); n >= 1 && !refusalLogged; --n) {
      const rovida::TDataLogRecord record = administrator->GetRemoteLogRecord(n);
      refusalLogged = std::string(reinterpret_cast<const char*>(record.Bytes.data() + 11), record.Bytes[10]) ==
                      "Invalid login by user Admin";
    }
    EXPECT_TRUE(refusalLogged);
    administrator->Logout();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(Config()));
  const std::string log = ReadText(Log());
  EXPECT_NE(log.find("Stopping on signal SIGTERM"), std::string::npos) << log;
  EXPECT_EQ(log.find(kAdminPassword), std::string::npos);
  EXPECT_EQ(log.find("guess"), std::string::npos);
  EXPECT_EQ(ReadText(Config()).find(kAdminPassword), std::string::npos);

  // The second start needs no administrator's password: the configuration
  // it wrote holds the user.
  TServerProcess server(args, {std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase}, Output());
  auto admin = LoggedIn(port);
  admin->Logout();
  EXPECT_EQ(server.Stop(SIGINT), 0);
  EXPECT_NE(ReadText(Log()).find("Stopping on signal SIGINT"), std::string::npos);
}

TEST_F(ServerProgram, AConfigurationItCannotReadStopsItAndStaysAsItWas) {
  const std::int32_t port = FreePort();
  const std::vector<std::string> args{
      "--config",           Config().string(), "--data-port",
      std::to_string(port), "--admin-port",    std::to_string(FreePort()),
      "--listen",           "127.0.0.1",       "--foreground"};
  const std::vector<std::string> secrets{std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
                                         std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword};
  {
    TServerProcess server(args, secrets, Output());
    LoggedIn(port)->Logout();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
  const std::string written = ReadText(Config());
  // Another configuration password, and then a damaged file: neither falls
  // back to a configuration of its own, and the file is left alone.
  std::vector<std::string> otherPassword = secrets;
  otherPassword.push_back("ROVIDA_CONFIG_PASSWORD=another password");
  {
    TServerProcess server(args, otherPassword, Output());
    EXPECT_EQ(server.Wait(), 1);
  }
  EXPECT_EQ(ReadText(Config()), written);
  std::string damaged = written;
  for (std::size_t i = damaged.size() / 2; i < damaged.size(); ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
  {
    std::ofstream(Config(), std::ios::binary | std::ios::trunc) << damaged;
    TServerProcess server(args, secrets, Output());
    EXPECT_EQ(server.Wait(), 1);
  }
  EXPECT_EQ(ReadText(Config()), damaged);
  EXPECT_NE(ReadText(Output()).find("is damaged or enciphered with another password"), std::string::npos);
  EXPECT_EQ(ReadText(Output()).find("using default settings"), std::string::npos);
}

TEST_F(ServerProgram, ListensOnlyOnTheAddressItIsGiven) {
  const std::int32_t port = FreePort();
  const std::vector<std::string> secrets{std::string("ROVIDA_ENCRYPTION_PASSWORD=") + kPassPhrase,
                                         std::string("ROVIDA_ADMIN_PASSWORD=") + kAdminPassword};
  const std::vector<std::string> args{
      "--config",     Config().string(),          "--data-port", std::to_string(port),
      "--admin-port", std::to_string(FreePort()), "--foreground"};
  const auto with = [&](std::vector<std::string> Words) {
    std::vector<std::string> all = args;
    all.insert(all.end() - 1, Words.begin(), Words.end());
    return all;
  };
  const auto servesOnlyThere = [&] {
    LoggedIn(port, "127.0.0.2")->Logout();
    auto elsewhere = Client(port, kAdminPassword, "127.0.0.1");
    EXPECT_NE(ErrorCodeOf([&] { elsewhere->Connect(); }), 0);
  };
  {
    TServerProcess server(with({"--listen", "127.0.0.2"}), secrets, Output());
    servesOnlyThere();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
  EXPECT_NE(
      ReadText(Log()).find("Starting server on address 127.0.0.2 and port " + std::to_string(port)),
      std::string::npos)
      << ReadText(Log());
  // The setting of the service's environment does the same.
  {
    std::vector<std::string> environment = secrets;
    environment.push_back("ROVIDA_LISTEN_ADDRESS=127.0.0.2");
    TServerProcess server(args, environment, Output());
    servesOnlyThere();
    EXPECT_EQ(server.Stop(SIGTERM), 0);
  }
  // An address that is none stops the start, saying which.
  {
    TServerProcess server(with({"--listen", "shop.example"}), secrets, Output());
    EXPECT_EQ(server.Wait(), 1);
  }
  EXPECT_NE(ReadText(Output()).find("shop.example"), std::string::npos) << ReadText(Output());
  // So does a grace that is not a number of seconds.
  {
    TServerProcess server(with({"--listen", "127.0.0.2", "--transaction-grace", "soon"}), secrets,
                          Output());
    EXPECT_EQ(server.Wait(), 2);
  }
  EXPECT_NE(ReadText(Output()).find("invalid seconds: soon"), std::string::npos)
      << ReadText(Output());
}

}  // namespace
