#include "tools/rovida/local_twin.h"

#include <cstring>

#include "engine/client/remotedata/remote_result_copy.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"
#include "tools/rovida/remote_target.h"

namespace rovida_tool {

namespace {

constexpr const char* kTwinName = "rovida_twin";

rovida::TDataDirectory& MemoryOf(rovida::TDataSession& Session) {
  return Session.OpenDataDirectory("Memory", "", false, false, false);
}

}  // namespace

TLocalTwin::TLocalTwin(const rovida::TRemoteTableInfo& Info, const std::string& Name) {
  InitializeLocalEngine();
  FSession = std::make_unique<rovida::TDataSession>(rovida::GetDataEngine());
  FCursor = &rovida::CreateLocalTwin(Info, MemoryOf(*FSession), Name.empty() ? kTwinName : Name);
}

TLocalTwin::TLocalTwin(rovida::TRemoteCursor& Source, const std::string& Name) {
  InitializeLocalEngine();
  FSession = std::make_unique<rovida::TDataSession>(rovida::GetDataEngine());
  FCursor = &rovida::CopyRemoteRows(Source, MemoryOf(*FSession), Name.empty() ? kTwinName : Name);
}

TLocalTwin::~TLocalTwin() {
  try {
    FCursor->Destroy();
  } catch (...) {
    // The session frees what is left.
  }
  FSession.reset();
}

void TLocalTwin::RemoteRecord(const rovida::TRemoteTableInfo& Info, std::uint8_t* Local,
                              std::vector<std::uint8_t>& Remote, rovida::TRemoteCursor::TBlobValues& Blobs) {
  Remote.assign(Info.RecordSize(), 0);
  Blobs.clear();
  for (const rovida::TFieldDefinition& to : Info.Fields) {
    const auto number = static_cast<std::uint16_t>(to.FieldNum);
    const rovida::TFieldDefinition* from = FCursor->GetFieldDefinition(number);
    if (from == nullptr || to.ExpressionField) continue;
    bool blank = false;
    FCursor->GetField(number, Local, nullptr, blank);
    if (to.DataType == rovida::kDataTypeBlob) {
      if (blank) continue;
      std::int32_t size = 0;
      FCursor->OpenBlob(number, Local, rovida::kBlobOpenRead, false, false, size);
      std::string value(static_cast<std::size_t>(size), '\0');
      std::int32_t read = 0;
      if (size > 0) FCursor->GetBlob(number, Local, false, 0, value.data(), size, read);
      FCursor->FreeBlob(number, Local, false, false);
      value.resize(static_cast<std::size_t>(read));
      Blobs[number] = std::move(value);
      continue;
    }
    if (blank || from->DataSize != to.DataSize) continue;
    Remote[to.Offset] = 1;
    std::memcpy(Remote.data() + to.Offset + 1, Local + from->Offset + 1, to.DataSize);
  }
}

void TLocalTwin::AddToRemote(rovida::TRemoteCursor& Target, std::uint8_t* Local) {
  std::vector<std::uint8_t> remote;
  rovida::TRemoteCursor::TBlobValues blobs;
  RemoteRecord(Target.Info(), Local, remote, blobs);
  // The engine's append on the server: a refusal comes back as the error
  // a local append raises, with its index and table.
  Target.AppendRecord(remote, blobs);
}

}  // namespace rovida_tool
