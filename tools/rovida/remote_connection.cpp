#include "tools/rovida/remote_connection.h"

#include "engine/client/remotedata/remote_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"

namespace rovida_tool {

std::unique_ptr<rovida::TRemoteChannel> ConnectRemote(const std::string& Host, int Port, const std::string&,
                                                      const std::string&) {
  rovida::ErrorContext context;
  context.remote = Host + ":" + std::to_string(Port);
  rovida::GetDataEngine().RaiseError(rovida::ROVIDA_REMOTECONNECT, context);
}

}  // namespace rovida_tool
