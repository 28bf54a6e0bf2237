// Key searches, locates, ranges and filters of the cursors of a remote
// engine session: each one request to the server, which keeps the range
// and the filters; the cursor takes the position the reply leaves.
#include <cstring>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_cursor_search.h"
#include "engine/client/remotedata/remote_session_calls.h"

namespace rovida {

namespace {

// The record the search left, copied into Record when one was asked for.
void CopyRecord(const std::vector<std::uint8_t>& Image, std::uint8_t* Record) {
  if (Record != nullptr) std::memcpy(Record, Image.data(), Image.size());
}

}  // namespace

bool TRemoteSessionCalls::Find(std::int32_t Handle, const std::uint8_t* Key, std::uint16_t KeySize,
                               std::int32_t SearchFieldCount, bool SoftSeek, std::uint16_t PartialLength,
                               std::uint8_t* Record) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image;
  const bool found = RemoteFind(cursor, std::vector<std::uint8_t>(Key, Key + KeySize), SearchFieldCount, SoftSeek,
                                PartialLength, Record != nullptr ? &image : nullptr);
  CopyRecord(image, Record);
  return found;
}

bool TRemoteSessionCalls::Locate(std::int32_t Handle, std::uint16_t Count, const TKeyFields& Fields,
                                 const std::uint8_t* Values, bool CaseInsensitive, std::uint16_t LastPartialLength,
                                 std::uint8_t* Record) {
  TRemoteCursor& cursor = Cursor(Handle);
  std::vector<std::uint8_t> image;
  const bool found =
      RemoteLocate(cursor, Fields, Count, std::vector<std::uint8_t>(Values, Values + cursor.RecordSize()),
                   CaseInsensitive, LastPartialLength, Record != nullptr ? &image : nullptr);
  CopyRecord(image, Record);
  return found;
}

void TRemoteSessionCalls::SetRange(std::int32_t Handle, const std::uint8_t* BeginKey, std::int32_t BeginFieldCount,
                                   const std::uint8_t* EndKey, std::int32_t EndFieldCount, std::uint16_t KeySize) {
  RemoteSetRange(Cursor(Handle), std::vector<std::uint8_t>(BeginKey, BeginKey + KeySize), BeginFieldCount,
                 std::vector<std::uint8_t>(EndKey, EndKey + KeySize), EndFieldCount);
}

void TRemoteSessionCalls::ResetRange(std::int32_t Handle) { RemoteResetRange(Cursor(Handle)); }

std::int32_t TRemoteSessionCalls::AddExpressionFilter(std::int32_t Handle, const std::vector<std::uint8_t>& PackedTree,
                                                      bool UseExisting, bool CalculateCosts,
                                                      std::uint8_t& OptimizeLevel) {
  return RemoteAddPackedFilter(Cursor(Handle), PackedTree, {.UseExisting = UseExisting, .CalculateCosts = CalculateCosts},
                               &OptimizeLevel);
}

double TRemoteSessionCalls::ActivateFilter(std::int32_t Handle, std::int32_t Filter) {
  return RemoteActivateFilter(Cursor(Handle), Filter);
}

void TRemoteSessionCalls::DeactivateFilter(std::int32_t Handle, std::int32_t Filter) {
  RemoteDeactivateFilter(Cursor(Handle), Filter);
}

void TRemoteSessionCalls::DropFilter(std::int32_t Handle, std::int32_t Filter) {
  RemoteDropFilter(Cursor(Handle), Filter);
}

std::int32_t TRemoteSessionCalls::AddCallbackFilter(std::int32_t Handle, bool UseExisting, bool CalculateCosts,
                                                    TFilterCallback Callback) {
  TRemoteCursor& cursor = Cursor(Handle);
  // The record the server asks about, in an image of the cursor's size.
  FCursors[Handle].Channel->SetFilter(
      [Callback = std::move(Callback), Size = cursor.RecordSize()](std::span<const std::uint8_t> Record,
                                                                   std::int32_t RecordNumber) {
        std::vector<std::uint8_t> image(Record.begin(), Record.end());
        image.resize(Size);
        return Callback(image.data(), RecordNumber);
      });
  return RemoteAddCallbackFilter(cursor, {.UseExisting = UseExisting, .CalculateCosts = CalculateCosts});
}

}  // namespace rovida
