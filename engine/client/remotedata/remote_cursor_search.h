// Filters, key searches, locates, ranges and BLOB chunks of a remote
// cursor. An expression filter is parsed and checked here against the
// cursor's fields and travels as a packed tree; a callback filter is
// answered here record by record while the server evaluates it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/core/storage/index_definition.h"

namespace rovida {

class TRemoteCursor;

struct TRemoteFilterOptions {
  bool CaseInsensitive = false;
  bool NoPartialMatch = false;
  bool UseExisting = false;
  bool CalculateCosts = false;
};
// A new, inactive filter; answers its handle. OptimizeLevel, when given,
// gets the server's optimisation level (0 none, 1 partial, 2 full).
std::int32_t RemoteAddFilter(TRemoteCursor& Cursor, const std::string& Expression,
                             const TRemoteFilterOptions& Options = {}, std::uint8_t* OptimizeLevel = nullptr);
// The same with an expression already parsed and packed (PackExpTokens).
std::int32_t RemoteAddPackedFilter(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& PackedTree,
                                   const TRemoteFilterOptions& Options = {}, std::uint8_t* OptimizeLevel = nullptr);
std::int32_t RemoteAddCallbackFilter(TRemoteCursor& Cursor, const TRemoteFilterOptions& Options = {});
// The execution time of the filter's last evaluation.
double RemoteActivateFilter(TRemoteCursor& Cursor, std::int32_t Filter);
void RemoteDeactivateFilter(TRemoteCursor& Cursor, std::int32_t Filter);
void RemoteDropFilter(TRemoteCursor& Cursor, std::int32_t Filter);
// The channel of databases and cursors whose callback filters this
// client answers: every request through it serves the server's filter
// questions (a record image and its number; true lets the record pass)
// with the function set, and lets no record pass without one.
using TRemoteFilterFunction = std::function<bool(std::span<const std::uint8_t> Record, std::int32_t RecordNumber)>;
class TCallbackFilterChannel : public TRemoteChannel {
 public:
  explicit TCallbackFilterChannel(TRemoteChannel& Inner) : FInner(Inner) {}
  void SetFilter(TRemoteFilterFunction Filter) { FFilter = std::move(Filter); }
  wire::TWireFrame Exchange(std::uint16_t Code, const wire::TWireFrame& Request) override;
  // The filter's questions and, through Serve, the request's own callbacks
  // (a maintenance request's progress and data-loss questions).
  wire::TWireFrame ExchangeServing(std::uint16_t Code, const wire::TWireFrame& Request,
                                   const TCallbackServer& Serve) override;

 private:
  TRemoteChannel& FInner;
  TRemoteFilterFunction FFilter;
};

// Key searches on the active index with a key of the index's layout.
bool RemoteFind(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& Key, std::int32_t SearchFieldCount,
                bool SoftSeek, std::uint16_t PartialLength, std::vector<std::uint8_t>* Record = nullptr);
// The first record whose Count fields of Fields equal those of Values.
bool RemoteLocate(TRemoteCursor& Cursor, const TKeyFields& Fields, std::uint16_t Count,
                  const std::vector<std::uint8_t>& Values, bool CaseInsensitive, std::uint16_t LastPartialLength,
                  std::vector<std::uint8_t>* Record = nullptr);
void RemoteSetRange(TRemoteCursor& Cursor, const std::vector<std::uint8_t>& BeginKey, std::int32_t BeginFieldCount,
                    const std::vector<std::uint8_t>& EndKey, std::int32_t EndFieldCount);
void RemoteResetRange(TRemoteCursor& Cursor);

// BLOB chunks of a BLOB opened on Image (TRemoteCursor::OpenBlob); the
// writes answer the image as the server left it.
std::string RemoteGetBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image,
                          std::int32_t Offset, std::int32_t Length);
void RemotePutBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image, std::int32_t Offset,
                   const std::string& Bytes);
void RemoteTruncateBlob(TRemoteCursor& Cursor, std::uint16_t Field, std::vector<std::uint8_t>& Image,
                        std::int32_t NewSize);
std::int32_t RemoteGetBlobSize(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image);
void RemoteFreeBlob(TRemoteCursor& Cursor, std::uint16_t Field, const std::vector<std::uint8_t>& Image);

}  // namespace rovida
