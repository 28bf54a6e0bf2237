// A database server for a test: listens on 127.0.0.1 at a port the system
// picks, with one user of every right on a database folder, and stops when
// the object goes. Include it only from tests that link
// balcora_engine_server (and balcora_engine_client_remote for Connect).
#pragma once

#include <memory>
#include <string>

#include "engine/client/remote/remote_session.h"
#include "engine/server/data_server_host.h"

namespace test_support {

inline constexpr const char* kServerPassPhrase = "test pass phrase";
inline constexpr const char* kAdminPassword = "admin secret";

class TestServer {
 public:
  // Publishes Folder as the database Name (when given); the configuration
  // lives in memory only.
  explicit TestServer(const std::string& Name = {}, const std::string& Folder = {},
                      rovida::server::TServerHostSettings Settings = {}) {
    if (Settings.EncryptionPassword.empty()) Settings.EncryptionPassword = kServerPassPhrase;
    if (Settings.AdminPassword.empty()) Settings.AdminPassword = kAdminPassword;
    Settings.MainAddress = "127.0.0.1";
    Settings.MainPort = 0;
    Settings.AdminAddress = "127.0.0.1";
    Settings.AdminPort = 0;
    FHost = std::make_unique<rovida::server::TDataServerHost>(std::move(Settings));
    if (!Name.empty()) {
      bool directoryError = false;
      FHost->ServerConfiguration().AddDatabase(Name, "", Folder, directoryError);
    }
    FHost->StartMainServer();
    FHost->StartAdminServer();
  }
  ~TestServer() { FHost->Shutdown(); }

  rovida::server::TDataServerHost& Host() { return *FHost; }
  rovida::server::TServerConfiguration& Configuration() { return FHost->ServerConfiguration(); }
  std::int32_t Port() const { return FHost->MainPort(); }
  std::int32_t AdminPort() const { return FHost->AdminPort(); }

  // A client session set up for this server (not yet connected).
  std::unique_ptr<rovida::remote::TRemoteSession> Client(const std::string& User = "Admin",
                                                         const std::string& Password = kAdminPassword) const {
    auto session = std::make_unique<rovida::remote::TRemoteSession>();
    session->Address = "127.0.0.1";
    session->Port = Port();
    session->EncryptPassword = kServerPassPhrase;
    session->UserName = User;
    session->Password = Password;
    return session;
  }
  // A client of the administration port (encrypted), connected and logged in.
  std::unique_ptr<rovida::remote::TRemoteSession> ConnectAdmin(const std::string& User = "Admin",
                                                               const std::string& Password = kAdminPassword) const {
    auto session = Client(User, Password);
    session->Port = AdminPort();
    session->IsEncrypted = true;
    session->Connect();
    session->Login();
    return session;
  }
  // Connected and logged in.
  std::unique_ptr<rovida::remote::TRemoteSession> Connect(const std::string& User = "Admin",
                                                          const std::string& Password = kAdminPassword) const {
    auto session = Client(User, Password);
    session->Connect();
    session->Login();
    return session;
  }

 private:
  std::unique_ptr<rovida::server::TDataServerHost> FHost;
};

}  // namespace test_support
