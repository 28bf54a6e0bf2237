// A table of a database server mirrored in this process's in-memory
// database, so that the commands' row texts (which read a local cursor)
// serve remote tables alike: either every row of a remote cursor, or an
// empty table with its fields in which rows are composed before they go to
// the server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"

namespace rovida {
class TDataCursor;
class TDataSession;
}  // namespace rovida

namespace rovida_tool {

class TLocalTwin {
 public:
  // Empty, with the fields of Info. The twin carries the remote table's
  // name when given, so that the engine's messages about its fields name
  // the table the user named.
  explicit TLocalTwin(const rovida::TRemoteTableInfo& Info, const std::string& Name = {});
  // Every row of Source from its first on.
  explicit TLocalTwin(rovida::TRemoteCursor& Source, const std::string& Name = {});
  ~TLocalTwin();
  TLocalTwin(const TLocalTwin&) = delete;
  TLocalTwin& operator=(const TLocalTwin&) = delete;

  rovida::TDataCursor& Cursor() { return *FCursor; }

  // The record image of the remote table for the twin's record Local, and
  // its BLOB values.
  void RemoteRecord(const rovida::TRemoteTableInfo& Info, std::uint8_t* Local, std::vector<std::uint8_t>& Remote,
                    rovida::TRemoteCursor::TBlobValues& Blobs);
  // Appends the twin's record Local to the remote table of Target; a
  // record the server refuses raises the engine error it answered.
  void AddToRemote(rovida::TRemoteCursor& Target, std::uint8_t* Local);

 private:
  std::unique_ptr<rovida::TDataSession> FSession;
  rovida::TDataCursor* FCursor = nullptr;
};

}  // namespace rovida_tool
