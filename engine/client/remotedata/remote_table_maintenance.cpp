#include "engine/client/remotedata/remote_table_maintenance.h"

#include "engine/client/remotedata/remote_callbacks.h"
#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/table_structure_items.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

wire::TWireFrame Send(TRemoteCursor& Cursor, std::uint16_t Code, const wire::TWireFrame& Request,
                               const TRemoteMaintenanceEvents& Events = {}) {
  return Cursor.Channel().ExchangeServing(Code, Request, ServingCallbacks(Events));
}

wire::TWireFrame HandleRequest(const TRemoteCursor& Cursor) {
  wire::TWireFrame request;
  request.PackInt32(Cursor.Handle());
  return request;
}

// A request that answers the cursor state.
void SendForState(TRemoteCursor& Cursor, std::uint16_t Code, const wire::TWireFrame& Request,
                  const TRemoteMaintenanceEvents& Events = {}) {
  wire::TWireFrame in = Send(Cursor, Code, Request, Events);
  Cursor.ReadState(in);
}

void Transfer(TRemoteCursor& Cursor, std::uint16_t Code, const TRemoteTransfer& Transfer,
              const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackText(Transfer.FileName);
  request.PackInt16(static_cast<std::uint8_t>(Transfer.Delimiter));
  request.PackInt16(static_cast<std::uint16_t>(Transfer.Fields.size()));
  for (const TFieldDefinition& field : Transfer.Fields) PackFieldDefinition(request, field);
  request.PackText(Transfer.DateFormat);
  request.PackText(Transfer.TimeFormat);
  request.PackInt16(static_cast<std::uint8_t>(Transfer.DecimalSeparator));
  request.PackBool(Transfer.Headers);
  request.PackBool(static_cast<bool>(Events.Progress));
  SendForState(Cursor, Code, request, Events);
}

}  // namespace

void RemoteAlterTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteTableStructure& Structure,
                      const TAlterOptions& Options, const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  PackTableHeader(request, Structure);
  request.PackBool(Options.SuppressBackups);
  request.PackBool(static_cast<bool>(Events.Progress));
  request.PackBool(static_cast<bool>(Events.DataLost));
  PackTableDefinitions(request, Structure);
  Send(Cursor, wire::REQUEST_ALTERTABLE, request, Events);
}

bool RemoteRepairTable(TRemoteCursor& Cursor, const std::string& Table, const TRepairOptions& Options,
                       const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  request.PackBool(Options.VerifyOnly);
  request.PackBool(Options.FixBlobSignatures);
  request.PackBool(static_cast<bool>(Events.SteppedProgress));
  request.PackBool(static_cast<bool>(Events.Log));
  request.PackBool(Options.ForceIndexRebuild);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_REPAIRTABLE, request, Events);
  return in.UnpackBool();
}

void RemoteUpgradeTable(TRemoteCursor& Cursor, const std::string& Table, const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  request.PackBool(static_cast<bool>(Events.SteppedProgress));
  request.PackBool(static_cast<bool>(Events.Log));
  Send(Cursor, wire::REQUEST_UPGRADETABLE, request, Events);
}

void RemoteDeleteTable(TRemoteCursor& Cursor, const std::string& Table) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  Send(Cursor, wire::REQUEST_DELETETABLE, request);
}

void RemoteRenameTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& NewName) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  request.PackText(NewName);
  Send(Cursor, wire::REQUEST_RENAMETABLE, request);
}

void RemoteOptimizeTable(TRemoteCursor& Cursor, const std::string& Table, const std::string& IndexName,
                         bool SuppressBackups, const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  request.PackText(IndexName);
  request.PackBool(SuppressBackups);
  request.PackBool(static_cast<bool>(Events.Progress));
  Send(Cursor, wire::REQUEST_OPTIMIZETABLE, request, Events);
}

TRemoteDataHeader RemoteGetDataHeader(TRemoteCursor& Cursor, const std::string& Table) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Table);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_GETDATAHEADER, request);
  TRemoteDataHeader header;
  header.Header = ReadDataHeader(TDataHeaderBytes(in.UnpackSpan(kDataHeaderSize).data(), kDataHeaderSize));
  header.Description = in.UnpackText();
  return header;
}

void RemoteEmptyTable(TRemoteCursor& Cursor) { SendForState(Cursor, wire::REQUEST_EMPTYTABLE, HandleRequest(Cursor)); }

void RemoteCopyTable(TRemoteCursor& Cursor, const std::string& Database, const std::string& Table, bool CopyIndexes,
                     const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackText(Database);
  request.PackText(Table);
  request.PackBool(CopyIndexes);
  request.PackBool(static_cast<bool>(Events.Progress));
  SendForState(Cursor, wire::REQUEST_COPYTABLE, request, Events);
}

void RemoteImportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer, const TRemoteMaintenanceEvents& Events) {
  rovida::Transfer(Cursor, wire::REQUEST_IMPORTTABLE, Transfer, Events);
}

void RemoteExportTable(TRemoteCursor& Cursor, const TRemoteTransfer& Transfer, const TRemoteMaintenanceEvents& Events) {
  rovida::Transfer(Cursor, wire::REQUEST_EXPORTTABLE, Transfer, Events);
}

std::vector<std::uint8_t> RemoteSaveToStream(TRemoteCursor& Cursor, std::uint8_t Mode,
                                             const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackByte(Mode);
  request.PackBool(static_cast<bool>(Events.Progress));
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_SAVETOSTREAM, request, Events);
  const std::int32_t size = in.UnpackInt32();
  const auto bytes = in.UnpackSpan(static_cast<std::size_t>(std::max(size, 0)));
  Cursor.ReadState(in);
  return {bytes.begin(), bytes.end()};
}

void RemoteLoadFromStream(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Stream, std::uint8_t Mode,
                          const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackInt32(static_cast<std::int32_t>(Stream.size()));
  request.Pack(Stream);
  request.PackByte(Mode);
  request.PackBool(static_cast<bool>(Events.Progress));
  request.PackBool(false);
  SendForState(Cursor, wire::REQUEST_LOADFROMSTREAM, request, Events);
}

void RemoteAddIndex(TRemoteCursor& Cursor, const TIndexDefinition& Definition, bool Primary,
                    const TRemoteMaintenanceEvents& Events) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  PackIndexDefinition(request, Definition);
  request.PackBool(static_cast<bool>(Events.Progress));
  request.PackBool(static_cast<bool>(Events.DataLost));
  SendForState(Cursor, Primary ? wire::REQUEST_ADDPRIMARYINDEX : wire::REQUEST_ADDSECONDARYINDEX, request, Events);
}

void RemoteDeleteIndex(TRemoteCursor& Cursor, const std::string& IndexName) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackText(IndexName);
  SendForState(Cursor, wire::REQUEST_DELETEINDEX, request);
}

void RemoteDeleteAllIndexes(TRemoteCursor& Cursor) {
  SendForState(Cursor, wire::REQUEST_DELETEALLINDEXES, Cursor.PositionedRequest());
}

TRemoteTextIndexParams RemoteTextIndexParams(TRemoteCursor& Cursor) {
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_TEXTINDEXPARAMS, HandleRequest(Cursor));
  TRemoteTextIndexParams params;
  const std::int32_t count = in.UnpackInt32();
  for (std::int32_t i = 0; i < count; ++i) params.StopWords.push_back(in.UnpackText());
  params.SpaceChars = in.UnpackText();
  params.IncludeChars = in.UnpackText();
  return params;
}

}  // namespace rovida
