#include "engine/wire/error_reply.h"

#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/wire/wire_frame.h"

namespace rovida::wire {

namespace {

std::string TableFileName(const std::string& Name) {
  std::string name = Name;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::string& extension = GetDataEngine().DataExtension();
  if (!extension.empty() && name.size() >= extension.size() &&
      name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
    name.resize(name.size() - extension.size());
  return name;
}

}  // namespace

std::uint16_t ErrorReplyCode(const std::exception& E) noexcept {
  if (const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E)) return engine->ErrorCode();
  return ROVIDA_REMOTEUNKNOWN;
}

void PackErrorDetails(TWireFrame& Frame, const std::exception& E, std::int64_t PeerVersion) {
  if (const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E)) {
    const ErrorContext& c = engine->Context();
    Frame.PackText(c.user);
    Frame.PackText(c.database);
    Frame.PackText(TableFileName(c.table));
    Frame.PackText(c.field);
    Frame.PackText(c.index);
    Frame.PackText(c.message);
    Frame.PackText(c.procedure);
    Frame.PackText(c.event);
    if (PeerVersion >= kVersionLineColumn) {
      Frame.PackInt32(c.line);
      Frame.PackInt32(c.column);
    }
    return;
  }
  for (int i = 0; i < 5; ++i) Frame.PackText({});
  Frame.PackText(E.what());
  Frame.PackText({});
  Frame.PackText({});
  if (PeerVersion >= kVersionLineColumn) {
    Frame.PackInt32(0);
    Frame.PackInt32(0);
  }
}

void PackEmptyErrorDetails(TWireFrame& Frame, std::int64_t PeerVersion) {
  for (int i = 0; i < 8; ++i) Frame.PackText({});
  if (PeerVersion >= kVersionLineColumn) {
    Frame.PackInt32(0);
    Frame.PackInt32(0);
  }
}

void RaiseErrorReply(TWireFrame& Frame, std::uint16_t Code, const std::string& Remote,
                     std::int64_t PeerVersion) {
  ErrorContext c;
  c.remote = Remote;
  c.user = Frame.UnpackText();
  c.database = Frame.UnpackText();
  c.table = Frame.UnpackText();
  c.field = Frame.UnpackText();
  c.index = Frame.UnpackText();
  c.message = Frame.UnpackText();
  c.procedure = Frame.UnpackText();
  c.event = Frame.UnpackText();
  if (PeerVersion >= kVersionLineColumn) {
    c.line = Frame.UnpackInt32();
    c.column = Frame.UnpackInt32();
  }
  RaiseError(Code, c);
}

}  // namespace rovida::wire
