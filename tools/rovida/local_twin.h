// A table of a database server mirrored in this process's in-memory
// database, so that the commands' row texts (which read a local cursor)
// serve remote tables alike: either every row of a remote cursor, or an
// empty table with its fields in which rows are composed before they go to
// the server.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"

namespace rovida {
class TDataCursor;
class TDataSession;
}  // namespace rovida

namespace rovida_tool {

class TLocalTwin {
 public:
  // Empty, with the fields of Info.
  explicit TLocalTwin(const rovida::TRemoteTableInfo& Info);
  // Every row of Source from its first on.
  explicit TLocalTwin(rovida::TRemoteCursor& Source);
  ~TLocalTwin();
  TLocalTwin(const TLocalTwin&) = delete;
  TLocalTwin& operator=(const TLocalTwin&) = delete;

  rovida::TDataCursor& Cursor() { return *FCursor; }

  // The record image of the remote table for the twin's record Local, and
  // its BLOB values.
  void RemoteRecord(const rovida::TRemoteTableInfo& Info, std::uint8_t* Local, std::vector<std::uint8_t>& Remote,
                    rovida::TRemoteCursor::TBlobValues& Blobs);

 private:
  std::unique_ptr<rovida::TDataSession> FSession;
  rovida::TDataCursor* FCursor = nullptr;
};

}  // namespace rovida_tool
