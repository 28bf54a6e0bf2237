// Server procedures: a client calls a procedure the host application
// offers, by name, with a parameter block; the engine hands it to the
// host's procedure routine in the client's engine session and the block
// that routine fills goes back. A procedure the user may not call is
// answered as one that does not exist.
#include <span>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/server/request_registry.h"
#include "engine/server/server_configuration.h"
#include "engine/server/server_thread.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida::server {

namespace {

// "The procedure '%s' does not exist on the database server at '%s'".
constexpr std::uint16_t kProcedureNotFound = 11300;

void HandleProcedure(TRequestContext& C) {
  wire::TWireFrame& in = C.Request();
  const std::string name = in.UnpackText();
  if (!C.Configuration().CheckForProcedure(C.UserName(), name)) {
    ErrorContext context;
    context.remote = C.RemoteName();
    context.procedure = name;
    RaiseError(kProcedureNotFound, context);
  }
  // The block's items as they came, checked whole before the routine sees
  // them; the routine answers a block of the same form.
  const std::int32_t remaining = in.RemainingSize();
  const std::uint8_t* at = in.Buffer() + in.TotalSize() - remaining;
  const std::span<const std::uint8_t> block(at, static_cast<std::size_t>(remaining));
  const wire::TParameterBlock parameters = wire::UnpackParameters(in);
  std::int32_t count_out = 0;
  std::vector<std::uint8_t> block_out;
  GetDataEngine().ServerProcedure(&C.DataSession(), name, parameters.Count(), block, count_out, block_out);
  wire::TWireFrame& out = C.Reply();
  if (block_out.empty()) {
    out.PackInt16(0);
    return;
  }
  wire::TWireFrame items;
  items.LoadItems(0, block_out);
  while (!items.AtEnd()) {
    const auto item = items.UnpackSpan();
    out.Pack(item.data(), static_cast<std::int32_t>(item.size()));
  }
}

}  // namespace

void RegisterProcedureRequests(TRequestRegistry& Registry) { Registry.Register(wire::REQUEST_PROCEDURE, HandleProcedure); }

}  // namespace rovida::server
