// TROVIDASession's server procedures: the call with RemoteParams from the
// client, and the progress reports of the procedure's own code on the
// server.
#include "engine/client/components/rovida_engine.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/params/client_text.h"

namespace rovida {

void TROVIDASession::CallRemoteProcedure(const std::string& ProcedureName) {
  CheckActive();
  // A parameter without a type stops the call here, before anything is sent.
  const TPackedParams input = PackParamList(FRemoteParams);
  wire::TParameterBlock result;
  if (FRemote) {
    const std::vector<const TFieldDefinition*> definitions = input.DefinitionPointers();
    result = FRemote->CallRemoteProcedure(ToEngineText(ProcedureName), definitions, input.Record.data());
  }
  // On error RemoteParams keeps the input; a local session has nothing to
  // call and passes back no parameters.
  const std::vector<const TFieldDefinition*> returned = result.DefinitionPointers();
  UnpackParamList(FRemoteParams, returned, result.ValueBuffer());
}

void TROVIDASession::SendProcedureProgress(const std::string& Status, std::uint16_t PercentDone, bool& Abort) {
  // Only the session a server procedure was handed reports to a client.
  if (GetEngine().EngineType() != TEngineType::etServer || !FAcquiredHandle || FHandle == nullptr) return;
  FHandle->DoProcedureProgress(ToEngineText(Status), PercentDone, Abort);
}

}  // namespace rovida
