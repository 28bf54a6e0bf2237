/*
 * Turns each search, filter, range or BLOB operation on an open cursor into one request frame and
 * one reply over the cursor's channel. Searches, ranges and filter switches start from the
 * client's position and finish by reading the returned state into the cursor, so the next request
 * starts where the server left it. Adding a filter and working on BLOBs need just the cursor's
 * handle and leave that state alone. Frames are read and written strictly in sequence, so the
 * order of the pack and unpack calls is the protocol. Callback filters also need the cursor to
 * talk through the filter channel, which answers the server's questions while a request is still
 * running.
 */
#include "engine/client/remotedata/remote_cursor_search.h"

#include <algorithm>
#include <cctype>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_cursor.h"
#include "engine/core/expr/exp_token.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/request_codes.h"

namespace rovida {

namespace {

// The one callback type the filter channel answers itself; other types go to the request's own
// server function.
constexpr std::uint16_t kFilterCallback = 1;

// Going through the cursor's own channel lets a callback filter be consulted during any of these
// requests.
wire::TWireFrame Send(TRemoteCursor& Cursor, std::uint16_t Code, const wire::TWireFrame& Request) {
  return Cursor.Channel().Exchange(Code, Request);
}

// For requests that don't depend on the client's position; the others start from
// PositionedRequest.
wire::TWireFrame HandleRequest(const TRemoteCursor& Cursor) {
  wire::TWireFrame request;
  request.PackInt32(Cursor.Handle());
  return request;
}

// The found flag, the cursor state and, when asked, the record.
bool ReadFound(TRemoteCursor& Cursor, wire::TWireFrame Reply, std::vector<std::uint8_t>* Record) {
  wire::TWireFrame& in = Reply;
  const bool found = in.UnpackBool();
  Cursor.ReadState(in);
  if (Record != nullptr) {
    // The reply holds a record only if the request's last flag asked for one, so Record must be
    // null here exactly when that flag was false. The size comes from the cursor's description and
    // sets how many bytes are taken.
    Record->resize(Cursor.RecordSize());
    in.UnpackExact(Record->data(), Record->size());
  }
  return found;
}

// Time must be given only for a request whose reply begins with the execution time. The double
// lies before the cursor state, so reading it wrongly or leaving it out would shift everything
// after it.
void FilterRequest(TRemoteCursor& Cursor, std::uint16_t Code, std::int32_t Filter, double* Time) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackInt32(Filter);
  wire::TWireFrame in = Send(Cursor, Code, request);
  if (Time != nullptr) *Time = in.UnpackDouble();
  Cursor.ReadState(in);
}

// The whole record image travels, because the server's handle of the open BLOB sits inside it, in
// the field's place.
wire::TWireFrame BlobRequest(const TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackInt16(Field);
  request.Pack(Image);
  return request;
}

}  // namespace

wire::TWireFrame TCallbackFilterChannel::Exchange(std::uint16_t Code, const wire::TWireFrame& Request) {
  return ExchangeServing(Code, Request, nullptr);
}

wire::TWireFrame TCallbackFilterChannel::ExchangeServing(std::uint16_t Code, const wire::TWireFrame& Request,
                                                         const TCallbackServer& Serve) {
  // Serve is captured by reference, so the inner channel may call this function only until
  // ExchangeServing returns.
  return FInner.ExchangeServing(Code, Request, [this, &Serve](std::uint16_t Type, wire::TWireFrame& Items, wire::TWireFrame& Answer) {
    if (Type != kFilterCallback) {
      // Without a server function the answer frame stays as it was handed in.
      if (Serve) Serve(Type, Items, Answer);
      return;
    }
    const auto record = Items.UnpackSpan();
    const std::int32_t number = Items.UnpackInt32();
    Answer.PackBool(FFilter && FFilter(record, number));
  });
}

std::int32_t RemoteAddFilter(TRemoteCursor& Cursor, const std::string& Expression,
                             const TRemoteFilterOptions& Options, std::uint8_t* OptimizeLevel) {
  const TRemoteTableInfo& info = Cursor.Info();
  // The sizes are compared first because std::equal reads as many characters of the field name as
  // Name has. The answer points into the cursor's own description, so it holds only while that
  // description is unchanged.
  const TFilterFieldLookup fields = [&info](const std::string& Name) -> const TFieldDefinition* {
    for (const TFieldDefinition& field : info.Fields)
      if (field.FieldName.size() == Name.size() &&
          std::equal(Name.begin(), Name.end(), field.FieldName.begin(),
                     [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                 std::toupper(static_cast<unsigned char>(b)); }))
        return &field;
    return nullptr;
  };
  // CaseInsensitive and NoPartialMatch take effect here, while the tree is built; the packed
  // request doesn't carry them, so they do nothing for a caller who passes a ready tree.
  TExpTokenPtr tree = PrepareFilterText(fields, "", Cursor.TableName(), info.Header.LocaleID, Expression,
                                        Options.CaseInsensitive, Options.NoPartialMatch);
  std::vector<std::uint8_t> packed;
  PackExpTokens(tree.get(), packed);
  return RemoteAddPackedFilter(Cursor, packed, Options, OptimizeLevel);
}

std::int32_t RemoteAddPackedFilter(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& PackedTree,
                                   const TRemoteFilterOptions& Options, std::uint8_t* OptimizeLevel) {
  wire::TWireFrame request = HandleRequest(Cursor);
  // The length goes ahead of the tree because the tree's size varies from filter to filter.
  request.PackInt32(static_cast<std::int32_t>(PackedTree.size()));
  request.Pack(PackedTree);
  request.PackBool(true);
  request.PackBool(Options.UseExisting);
  request.PackBool(Options.CalculateCosts);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_ADDEXPRFILTER, request);
  const std::int32_t handle = in.UnpackInt32();
  const std::uint8_t level = in.UnpackByte();
  if (OptimizeLevel != nullptr) *OptimizeLevel = level;
  return handle;
}

// Only the handle comes back. The filter function itself stays on the client, set on the channel
// with SetFilter, and should be in place before a request makes the server evaluate the filter.
std::int32_t RemoteAddCallbackFilter(TRemoteCursor& Cursor, const TRemoteFilterOptions& Options) {
  wire::TWireFrame request = HandleRequest(Cursor);
  request.PackBool(Options.UseExisting);
  request.PackBool(Options.CalculateCosts);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_ADDCALLBACKFILTER, request);
  return in.UnpackInt32();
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
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.Pack(Key);
  request.PackInt32(SearchFieldCount);
  request.PackBool(SoftSeek);
  request.PackInt16(PartialLength);
  // The same pointer decides both the flag sent and whether ReadFound unpacks a record, which
  // keeps request and reply in step.
  request.PackBool(Record != nullptr);
  return ReadFound(Cursor, Send(Cursor, wire::REQUEST_FIND, request), Record);
}

bool RemoteLocate(TRemoteCursor& Cursor, const TKeyFields& Fields, std::uint16_t Count,
                  const std::vector<std::uint8_t>& Values, bool CaseInsensitive, std::uint16_t LastPartialLength,
                  std::vector<std::uint8_t>* Record) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.PackInt16(Count);
  // The whole field list is sent whatever Count is; Count tells how many entries matter.
  request.Pack(Fields.data(), sizeof Fields);
  std::vector<std::uint8_t> values = Values;
  // The values go out without a length, so they must fill exactly one record. With a record size
  // of 120, 100 bytes gain 20 zero bytes and 130 bytes lose the last 10. The copy leaves the
  // caller's vector alone.
  values.resize(Cursor.RecordSize());
  request.Pack(values);
  request.PackBool(CaseInsensitive);
  request.PackInt16(LastPartialLength);
  request.PackBool(Record != nullptr);
  return ReadFound(Cursor, Send(Cursor, wire::REQUEST_LOCATE, request), Record);
}

void RemoteSetRange(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& BeginKey, std::int32_t BeginFieldCount,
                    const std::vector<std::uint8_t>& EndKey, std::int32_t EndFieldCount) {
  wire::TWireFrame request = Cursor.PositionedRequest();
  request.Pack(BeginKey);
  request.PackInt32(BeginFieldCount);
  request.Pack(EndKey);
  request.PackInt32(EndFieldCount);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_SETRANGE, request);
  Cursor.ReadState(in);
}

void RemoteResetRange(TRemoteCursor& Cursor) {
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_RESETRANGE, Cursor.PositionedRequest());
  Cursor.ReadState(in);
}

std::string RemoteGetBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image,
                          std::int32_t Offset, std::int32_t Length) {
  wire::TWireFrame request = BlobRequest(Cursor, Field, Image);
  request.PackInt32(Offset);
  request.PackInt32(Length);
  request.PackBool(false);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_GETBLOB, request);
  const std::int32_t read = in.UnpackInt32();
  // The reply's count, not Length, sets the size of the result. A negative count is taken as 0:
  // for -1, max gives 0 and the string is empty.
  const auto bytes = in.UnpackSpan(static_cast<std::size_t>(std::max(read, 0)));
  return std::string(bytes.begin(), bytes.end());
}

void RemotePutBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image, std::int32_t Offset,
                   const std::string& Bytes) {
  wire::TWireFrame request = BlobRequest(Cursor, Field, Image);
  request.PackInt32(Offset);
  request.PackInt32(static_cast<std::int32_t>(Bytes.size()));
  request.Pack(Bytes.data(), Bytes.size());
  request.PackBool(false);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_PUTBLOB, request);
  // Image is overwritten in place and its present size sets how many bytes are read, so it must be
  // the full record image. Later chunk calls should pass this updated image.
  in.UnpackExact(Image.data(), Image.size());
}

void RemoteTruncateBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image,
                        std::int32_t NewSize) {
  wire::TWireFrame request = BlobRequest(Cursor, Field, Image);
  request.PackInt32(NewSize);
  request.PackBool(false);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_TRUNCATEBLOB, request);
  in.UnpackExact(Image.data(), Image.size());
}

std::int32_t RemoteGetBlobSize(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  wire::TWireFrame request = BlobRequest(Cursor, Field, Image);
  request.PackBool(false);
  wire::TWireFrame in = Send(Cursor, wire::REQUEST_GETBLOBSIZE, request);
  return in.UnpackInt32();
}

// Image is not changed, so it still holds the old handle afterwards and must not be used for more
// chunk calls.
void RemoteFreeBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image) {
  wire::TWireFrame request = BlobRequest(Cursor, Field, Image);
  request.PackBool(false);
  request.PackBool(false);
  Send(Cursor, wire::REQUEST_FREEBLOB, request);
}

}  // namespace rovida
