#include "engine/client/remotedata/remote_table_maintenance.h"

#include <array>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/wire/items/wire_items.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

// Callback types of the wire protocol.
constexpr std::uint16_t kProgressCallback = 2;
constexpr std::uint16_t kSteppedProgressCallback = 4;
constexpr std::uint16_t kLogCallback = 5;
constexpr std::uint16_t kDataLostCallback = 6;

TRemoteChannel::TCallbackServer Serving(const TRemoteMaintenanceEvents& Events) {
  return [&Events](std::uint16_t Type, TItemReader& Items, TItemWriter& Answer) {
    switch (Type) {
      case kProgressCallback: {
        const std::uint16_t percent = Items.Word();
        if (Events.Progress) Events.Progress(percent);
        return;
      }
      case kSteppedProgressCallback: {
        const std::string step = Items.Text();
        const std::uint16_t percent = Items.Word();
        if (Events.SteppedProgress) Events.SteppedProgress(step, percent);
        return;
      }
      case kLogCallback: {
        const std::string line = Items.Text();
        if (Events.Log) Events.Log(line);
        return;
      }
      case kDataLostCallback: {
        const std::uint8_t cause = Items.Byte();
        const std::string context = Items.Text();
        bool go_on = Items.Bool();
        bool stop_asking = Items.Bool();
        if (Events.DataLost) Events.DataLost(cause, context, go_on, stop_asking);
        Answer.Bool(go_on);
        Answer.Bool(stop_asking);
        return;
      }
      default: return;
    }
  };
}

std::vector<std::uint8_t> Send(TRemoteCursor& Cursor, std::uint16_t Code, const TItemWriter& Request,
                               const TRemoteMaintenanceEvents& Events = {}) {
  return Cursor.Channel().ExchangeServing(Code, Request, Serving(Events));
}

TItemWriter HandleRequest(const TRemoteCursor& Cursor) {
  TItemWriter request;
  request.Int32(Cursor.Handle());
  return request;
}

// A request that answers the cursor state.
void SendForState(TRemoteCursor& Cursor, std::uint16_t Code, const TItemWriter& Request,
                  const TRemoteMaintenanceEvents& Events = {}) {
  const auto reply = Send(Cursor, Code, Request, Events);
  TItemReader in(reply);
  Cursor.ReadState(in);
}

void AddField(TItemWriter& Request, const TFieldDefinition& Definition) {
  std::array<std::uint8_t, kFieldDefinitionSize> bytes{};
  WriteFieldDefinition(Definition, bytes);
  Request.Add(bytes);
}

void AddIndexDefinition(TItemWriter& Request, const TIndexDefinition& Definition) {
  std::array<std::uint8_t, kIndexDefinitionSize> bytes{};
  WriteIndexDefinition(Definition, bytes);
  Request.Add(bytes);
}

void Transfer(TRemoteCursor& Cursor, std::uint16_t Code, const TRemoteTransfer& Transfer,
              const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Text(Transfer.FileName);
  request.Word(static_cast<std::uint8_t>(Transfer.Delimiter));
  request.Word(static_cast<std::uint16_t>(Transfer.Fields.size()));
  for (const TFieldDefinition& field : Transfer.Fields) AddField(request, field);
  request.Text(Transfer.DateFormat);
  request.Text(Transfer.TimeFormat);
  request.Word(static_cast<std::uint8_t>(Transfer.DecimalSeparator));
  request.Bool(Transfer.Headers);
  request.Bool(static_cast<bool>(Events.Progress));
  SendForState(Cursor, Code, request, Events);
}

}  // namespace

void RemoteAlterTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteTableStructure& Structure,
                      const TAlterOptions& Options, const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  request.Int32(Structure.LocaleID);
  request.Word(Structure.UserMajorVersion);
  request.Word(Structure.UserMinorVersion);
  request.Bool(Structure.Encrypted);
  request.Text(Structure.Password);
  request.Text(Structure.Description);
  request.Int32(Structure.IndexPageSize);
  request.Int32(Structure.BlobBlockSize);
  request.Int32(Structure.LastAutoIncID);
  if (Structure.KeepStopWords) {
    request.Int32(-1);
  } else {
    request.Int32(static_cast<std::int32_t>(Structure.StopWords.size()));
    for (const std::string& word : Structure.StopWords) request.Text(word);
  }
  request.Text(Structure.SpaceChars);
  request.Text(Structure.IncludeChars);
  request.Bool(Options.SuppressBackups);
  request.Bool(static_cast<bool>(Events.Progress));
  request.Bool(static_cast<bool>(Events.DataLost));
  request.Word(static_cast<std::uint16_t>(Structure.Fields.size()));
  for (const TFieldDefinition& field : Structure.Fields) AddField(request, field);
  request.Byte(Structure.IndexCount);
  for (std::size_t i = 0; i <= Structure.IndexCount; ++i)
    AddIndexDefinition(request, i < Structure.Indexes.size() ? Structure.Indexes[i] : TIndexDefinition{});
  AddIndexDefinition(request, Structure.TextIndex);
  Send(Cursor, wire::REQUEST_ALTERTABLE, request, Events);
}

bool RemoteRepairTable(TRemoteCursor& Cursor, const std::string& Table, const TRepairOptions& Options,
                       const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  request.Bool(Options.VerifyOnly);
  request.Bool(Options.FixBlobSignatures);
  request.Bool(static_cast<bool>(Events.SteppedProgress));
  request.Bool(static_cast<bool>(Events.Log));
  request.Bool(Options.ForceIndexRebuild);
  const auto reply = Send(Cursor, wire::REQUEST_REPAIRTABLE, request, Events);
  TItemReader in(reply);
  return in.Bool();
}

void RemoteUpgradeTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  request.Bool(static_cast<bool>(Events.SteppedProgress));
  request.Bool(static_cast<bool>(Events.Log));
  Send(Cursor, wire::REQUEST_UPGRADETABLE, request, Events);
}

void RemoteDeleteTable(TRemoteCursor& Cursor, const std::string& Table) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  Send(Cursor, wire::REQUEST_DELETETABLE, request);
}

void RemoteRenameTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& NewName) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  request.Text(NewName);
  Send(Cursor, wire::REQUEST_RENAMETABLE, request);
}

void RemoteOptimizeTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& IndexName,
                         bool SuppressBackups, const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  request.Text(IndexName);
  request.Bool(SuppressBackups);
  request.Bool(static_cast<bool>(Events.Progress));
  Send(Cursor, wire::REQUEST_OPTIMIZETABLE, request, Events);
}

TRemoteDataHeader RemoteGetDataHeader(TRemoteCursor& Cursor, const std::string& Table) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Table);
  const auto reply = Send(Cursor, wire::REQUEST_GETDATAHEADER, request);
  TItemReader in(reply);
  TRemoteDataHeader header;
  header.Header = ReadDataHeader(TDataHeaderBytes(in.Next(kDataHeaderSize).data(), kDataHeaderSize));
  header.Description = in.Text();
  return header;
}

void RemoteEmptyTable(TRemoteCursor& Cursor) { SendForState(Cursor, wire::REQUEST_EMPTYTABLE, HandleRequest(Cursor)); }

void RemoteCopyTable(TRemoteCursor& Cursor, const std::string& Database, const std::string& Table, bool CopyIndexes,
                     const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = HandleRequest(Cursor);
  request.Text(Database);
  request.Text(Table);
  request.Bool(CopyIndexes);
  request.Bool(static_cast<bool>(Events.Progress));
  SendForState(Cursor, wire::REQUEST_COPYTABLE, request, Events);
}

void RemoteImportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer, const TRemoteMaintenanceEvents& Events) {
  rovida::Transfer(Cursor, wire::REQUEST_IMPORTTABLE, Transfer, Events);
}

void RemoteExportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer, const TRemoteMaintenanceEvents& Events) {
  rovida::Transfer(Cursor, wire::REQUEST_EXPORTTABLE, Transfer, Events);
}

std::vector<std::uint8_t> RemoteSaveToStream(TRemoteCursor& Cursor, std::uint8_t Mode) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Byte(Mode);
  request.Bool(false);
  const auto reply = Send(Cursor, wire::REQUEST_SAVETOSTREAM, request);
  TItemReader in(reply);
  const std::int32_t size = in.Int32();
  const auto bytes = in.Next(static_cast<std::size_t>(std::max(size, 0)));
  Cursor.ReadState(in);
  return {bytes.begin(), bytes.end()};
}

void RemoteLoadFromStream(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Stream, std::uint8_t Mode) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Int32(static_cast<std::int32_t>(Stream.size()));
  request.Add(Stream);
  request.Byte(Mode);
  request.Bool(false);
  request.Bool(false);
  SendForState(Cursor, wire::REQUEST_LOADFROMSTREAM, request);
}

void RemoteAddIndex(TRemoteCursor& Cursor, const TIndexDefinition& Definition, bool Primary,
                    const TRemoteMaintenanceEvents& Events) {
  TItemWriter request = Cursor.PositionedRequest();
  AddIndexDefinition(request, Definition);
  request.Bool(static_cast<bool>(Events.Progress));
  request.Bool(static_cast<bool>(Events.DataLost));
  SendForState(Cursor, Primary ? wire::REQUEST_ADDPRIMARYINDEX : wire::REQUEST_ADDSECONDARYINDEX, request, Events);
}

void RemoteDeleteIndex(TRemoteCursor& Cursor, const std::string& IndexName) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Text(IndexName);
  SendForState(Cursor, wire::REQUEST_DELETEINDEX, request);
}

void RemoteDeleteAllIndexes(TRemoteCursor& Cursor) {
  SendForState(Cursor, wire::REQUEST_DELETEALLINDEXES, Cursor.PositionedRequest());
}

TRemoteTextIndexParams RemoteTextIndexParams(TRemoteCursor& Cursor) {
  const auto reply = Send(Cursor, wire::REQUEST_TEXTINDEXPARAMS, HandleRequest(Cursor));
  TItemReader in(reply);
  TRemoteTextIndexParams params;
  const std::int32_t count = in.Int32();
  for (std::int32_t i = 0; i < count; ++i) params.StopWords.push_back(in.Text());
  params.SpaceChars = in.Text();
  params.IncludeChars = in.Text();
  return params;
}

}  // namespace rovida
