// The engine's server factory: the server object of an engine started as
// a server is this library's host, set up from the engine's settings.
#include "engine/server/data_server_host.h"

namespace rovida::server {

void InstallDataServerFactory(const std::string& AdminPassword) {
  SetDataServerFactory([AdminPassword](TDataEngine&, const TServerSettings& S) -> std::unique_ptr<TDataServer> {
    TServerHostSettings settings;
    settings.Name = S.ServerName;
    settings.Description = S.ServerDescription;
    settings.MainAddress = S.ServerMainAddress;
    settings.MainPort = S.ServerMainPort;
    settings.AdminAddress = S.ServerAdminAddress;
    settings.AdminPort = S.ServerAdminPort;
    settings.EncryptedOnly = S.ServerEncryptedOnly;
    settings.EncryptionPassword = S.ServerEncryptionPassword;
    settings.ConfigFileName = S.ServerConfigFileName;
    settings.ConfigPassword = S.ServerConfigPassword;
    settings.AdminPassword = AdminPassword;
    settings.InitializeEngine = false;
    return std::make_unique<TDataServerHost>(std::move(settings));
  });
}

}  // namespace rovida::server
