#include "tools/rovida/remote_connection.h"

#include <cstdlib>

#include "engine/client/remote/remote_session.h"
#include "engine/client/remotedata/session_channel.h"

namespace rovida_tool {

namespace {

// The session and its channel; logging out ends the server's session.
class TConnection : public rovida::TRemoteChannel {
 public:
  TConnection() : FSession(std::make_unique<rovida::remote::TRemoteSession>()), FChannel(*FSession) {}
  ~TConnection() override { FSession->Logout(); }
  rovida::remote::TRemoteSession& Session() { return *FSession; }
  rovida::wire::TWireFrame Exchange(std::uint16_t Code, const rovida::wire::TWireFrame& Request) override {
    FChannel.SetLogSink(LogSink());
    return FChannel.Exchange(Code, Request);
  }
  rovida::wire::TWireFrame ExchangeServing(std::uint16_t Code, const rovida::wire::TWireFrame& Request,
                                           const TCallbackServer& Serve) override {
    return FChannel.ExchangeServing(Code, Request, Serve);
  }

 private:
  std::unique_ptr<rovida::remote::TRemoteSession> FSession;
  rovida::TSessionChannel FChannel;
};

}  // namespace

std::unique_ptr<rovida::TRemoteChannel> ConnectRemote(const std::string& Host, int Port, const std::string& User,
                                                      const std::string& Password) {
  auto connection = std::make_unique<TConnection>();
  rovida::remote::TRemoteSession& session = connection->Session();
  session.Host = Host;
  session.Port = Port;
  session.UserName = User;
  session.Password = Password;
  // The server's connection pass phrase, as the server itself takes it;
  // ROVIDA_ENCRYPTED=1 enciphers the whole exchange.
  if (const char* phrase = std::getenv("ROVIDA_ENCRYPTION_PASSWORD"); phrase != nullptr && *phrase != '\0')
    session.EncryptPassword = phrase;
  if (const char* encrypted = std::getenv("ROVIDA_ENCRYPTED"); encrypted != nullptr && std::string(encrypted) == "1")
    session.IsEncrypted = true;
  session.Connect();
  session.Login();
  // As on a local folder, long operations report their end only.
  session.SetSessionParams({.Progress = 0});
  return connection;
}

}  // namespace rovida_tool
