// Where every family of data-port requests is registered.
#include "engine/server/request_registry.h"

namespace rovida::server {

void RegisterRequestFamilies(TRequestRegistry& Registry) {
  RegisterSessionRequests(Registry);
  RegisterDataRequests(Registry);
  RegisterServerInfoRequests(Registry);
  RegisterProcedureRequests(Registry);
}

}  // namespace rovida::server
