#include "engine/client/remotedata/remote_cursor_search.h"

#include <algorithm>
#include <cctype>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/core/expr/exp_token.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/wire/items/wire_items.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

constexpr std::uint16_t kFilterCallback = 1;

std::vector<std::uint8_t> Send(TRemoteCursor& Cursor, std::uint16_t Code, const TItemWriter& Request) {
  return Cursor.Channel().Exchange(Code, Request);
}

TItemWriter HandleRequest(const TRemoteCursor& Cursor) {
  TItemWriter request;
  request.Int32(Cursor.Handle());
  return request;
}

// The found flag, the cursor state and, when asked, the record.
bool ReadFound(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Reply, std::vector<std::uint8_t>* Record) {
  TItemReader in(Reply);
  const bool found = in.Bool();
  Cursor.ReadState(in);
  if (Record != nullptr) {
    Record->resize(Cursor.RecordSize());
    in.Read(Record->data(), Record->size());
  }
  return found;
}

void FilterRequest(TRemoteCursor& Cursor, std::uint16_t Code, std::int32_t Filter, double* Time) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Int32(Filter);
  const auto reply = Send(Cursor, Code, request);
  TItemReader in(reply);
  if (Time != nullptr) *Time = in.Double();
  Cursor.ReadState(in);
}

TItemWriter BlobRequest(const TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  TItemWriter request = HandleRequest(Cursor);
  request.Word(Field);
  request.Add(Image);
  return request;
}

}  // namespace

std::vector<std::uint8_t> TCallbackFilterChannel::Exchange(std::uint16_t Code, const TItemWriter& Request) {
  return FInner.ExchangeServing(Code, Request, [this](std::uint16_t Type, TItemReader& Items, TItemWriter& Answer) {
    if (Type != kFilterCallback) return;
    const auto record = Items.Next();
    const std::int32_t number = Items.Int32();
    Answer.Bool(FFilter && FFilter(record, number));
  });
}

std::int32_t RemoteAddFilter(TRemoteCursor& Cursor, const std::string& Expression,
                             const TRemoteFilterOptions& Options, std::uint8_t* OptimizeLevel) {
  const TRemoteTableInfo& info = Cursor.Info();
  const TFilterFieldLookup fields = [&info](const std::string& Name) -> const TFieldDefinition* {
    for (const TFieldDefinition& field : info.Fields)
      if (field.FieldName.size() == Name.size() &&
          std::equal(Name.begin(), Name.end(), field.FieldName.begin(),
                     [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                 std::toupper(static_cast<unsigned char>(b)); }))
        return &field;
    return nullptr;
  };
  TExpTokenPtr tree = PrepareFilterText(fields, "", Cursor.TableName(), info.Header.LocaleID, Expression,
                                        Options.CaseInsensitive, Options.NoPartialMatch);
  std::vector<std::uint8_t> packed;
  PackExpTokens(tree.get(), packed);
  TItemWriter request = HandleRequest(Cursor);
  request.Int32(static_cast<std::int32_t>(packed.size()));
  request.Add(packed);
  request.Bool(true);
  request.Bool(Options.UseExisting);
  request.Bool(Options.CalculateCosts);
  const auto reply = Send(Cursor, wire::REQUEST_ADDEXPRFILTER, request);
  TItemReader in(reply);
  const std::int32_t handle = in.Int32();
  const std::uint8_t level = in.Byte();
  if (OptimizeLevel != nullptr) *OptimizeLevel = level;
  return handle;
}

std::int32_t RemoteAddCallbackFilter(TRemoteCursor& Cursor, const TRemoteFilterOptions& Options) {
  TItemWriter request = HandleRequest(Cursor);
  request.Bool(Options.UseExisting);
  request.Bool(Options.CalculateCosts);
  const auto reply = Send(Cursor, wire::REQUEST_ADDCALLBACKFILTER, request);
  TItemReader in(reply);
  return in.Int32();
}

double RemoteActivateFilter(TRemoteCursor& Cursor, std::int32_t Filter) {
  double time = 0;
  FilterRequest(Cursor, wire::REQUEST_ACTIVATEFILTER, Filter, &time);
  return time;
}

void RemoteDeactivateFilter(TRemoteCursor& Cursor, std::int32_t Filter) {
  FilterRequest(Cursor, wire::REQUEST_DEACTIVATEFILTER, Filter, nullptr);
}

void RemoteDropFilter(TRemoteCursor& Cursor, std::int32_t Filter) {
  FilterRequest(Cursor, wire::REQUEST_DROPFILTER, Filter, nullptr);
}

bool RemoteFind(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Key, std::int32_t SearchFieldCount,
                bool SoftSeek, std::uint16_t PartialLength, std::vector<std::uint8_t>* Record) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Add(Key);
  request.Int32(SearchFieldCount);
  request.Bool(SoftSeek);
  request.Word(PartialLength);
  request.Bool(Record != nullptr);
  return ReadFound(Cursor, Send(Cursor, wire::REQUEST_FIND, request), Record);
}

bool RemoteLocate(TRemoteCursor& Cursor, const TKeyFields& Fields, std::uint16_t Count,
                  const std::vector<std::uint8_t>& Values, bool CaseInsensitive, std::uint16_t LastPartialLength,
                  std::vector<std::uint8_t>* Record) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Word(Count);
  request.Add(Fields.data(), sizeof Fields);
  std::vector<std::uint8_t> values = Values;
  values.resize(Cursor.RecordSize());
  request.Add(values);
  request.Bool(CaseInsensitive);
  request.Word(LastPartialLength);
  request.Bool(Record != nullptr);
  return ReadFound(Cursor, Send(Cursor, wire::REQUEST_LOCATE, request), Record);
}

void RemoteSetRange(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& BeginKey, std::int32_t BeginFieldCount,
                    const std::vector<std::uint8_t>& EndKey, std::int32_t EndFieldCount) {
  TItemWriter request = Cursor.PositionedRequest();
  request.Add(BeginKey);
  request.Int32(BeginFieldCount);
  request.Add(EndKey);
  request.Int32(EndFieldCount);
  const auto reply = Send(Cursor, wire::REQUEST_SETRANGE, request);
  TItemReader in(reply);
  Cursor.ReadState(in);
}

void RemoteResetRange(TRemoteCursor& Cursor) {
  const auto reply = Send(Cursor, wire::REQUEST_RESETRANGE, Cursor.PositionedRequest());
  TItemReader in(reply);
  Cursor.ReadState(in);
}

std::string RemoteGetBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image,
                          std::int32_t Offset, std::int32_t Length) {
  TItemWriter request = BlobRequest(Cursor, Field, Image);
  request.Int32(Offset);
  request.Int32(Length);
  request.Bool(false);
  const auto reply = Send(Cursor, wire::REQUEST_GETBLOB, request);
  TItemReader in(reply);
  const std::int32_t read = in.Int32();
  const auto bytes = in.Next(static_cast<std::size_t>(std::max(read, 0)));
  return std::string(bytes.begin(), bytes.end());
}

void RemotePutBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image, std::int32_t Offset,
                   const std::string& Bytes) {
  TItemWriter request = BlobRequest(Cursor, Field, Image);
  request.Int32(Offset);
  request.Int32(static_cast<std::int32_t>(Bytes.size()));
  request.Add(Bytes.data(), Bytes.size());
  request.Bool(false);
  const auto reply = Send(Cursor, wire::REQUEST_PUTBLOB, request);
  TItemReader in(reply);
  in.Read(Image.data(), Image.size());
}

void RemoteTruncateBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image,
                        std::int32_t NewSize) {
  TItemWriter request = BlobRequest(Cursor, Field, Image);
  request.Int32(NewSize);
  request.Bool(false);
  const auto reply = Send(Cursor, wire::REQUEST_TRUNCATEBLOB, request);
  TItemReader in(reply);
  in.Read(Image.data(), Image.size());
}

std::int32_t RemoteGetBlobSize(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  TItemWriter request = BlobRequest(Cursor, Field, Image);
  request.Bool(false);
  const auto reply = Send(Cursor, wire::REQUEST_GETBLOBSIZE, request);
  TItemReader in(reply);
  return in.Int32();
}

void RemoteFreeBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  TItemWriter request = BlobRequest(Cursor, Field, Image);
  request.Bool(false);
  request.Bool(false);
  Send(Cursor, wire::REQUEST_FREEBLOB, request);
}

}  // namespace rovida
