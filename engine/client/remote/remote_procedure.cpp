// Calling a server procedure: its name and the parameter block go out, the
// parameters it passes back come home; its progress reports are answered
// by Receive while the call waits.
#include "engine/client/remote/remote_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "engine/wire/request_codes.h"

namespace rovida::remote {

wire::TParameterBlock TRemoteSession::CallRemoteProcedure(const std::string& Name,
                                                          std::span<const TFieldDefinition* const> Definitions,
                                                          const std::uint8_t* Values) {
  if (Definitions.size() > wire::kMaxParameters) {
    ErrorContext context;
    context.remote = RemoteLocation();
    RaiseError(ROVIDA_REMOTEINVREQUEST, context);
  }
  TRemoteRequest request(*this, wire::REQUEST_PROCEDURE);
  request.Out().PackText(Name);
  wire::PackParameters(request.Out(), Definitions, Values);
  request.SendReceive();
  return wire::UnpackParameters(request.In());
}

}  // namespace rovida::remote
