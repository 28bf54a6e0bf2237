// A remote cursor's rows copied into a table of a local (usually
// in-memory) database, BLOB values included, so that what reads a local
// cursor can read a server's result the same way.
#pragma once

#include <cstdint>
#include <string>

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TRemoteCursor;
struct TRemoteTableInfo;

// An empty table in Directory with the fields of a remote table (no
// indexes), open on an exclusive cursor the caller destroys.
TDataCursor& CreateLocalTwin(const TRemoteTableInfo& Info, TDataDirectory& Directory, const std::string& Table);

// Creates Table in Directory with the source's fields (no indexes) and
// appends every row of Source from the first on, BlockSize rows a
// request. Answers an open cursor on the copy, which the caller destroys.
TDataCursor& CopyRemoteRows(TRemoteCursor& Source, TDataDirectory& Directory, const std::string& Table,
                            std::int32_t BlockSize = 256);

}  // namespace rovida
