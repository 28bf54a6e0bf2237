// The details of an error reply: eight names (user, database, table,
// field, index, message, procedure, scheduled event) and, for peers of
// version 4.09 and later, the line and column of an SQL error.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace rovida::wire {

class TWireFrame;

// The result code an exception is answered with: an engine error's own
// code, 11279 for anything else.
std::uint16_t ErrorReplyCode(const std::exception& E) noexcept;
// Packs the details of E for a peer of PeerVersion. TableFileName reduces
// a table name to its file name without folder and data extension.
void PackErrorDetails(TWireFrame& Frame, const std::exception& E, std::int64_t PeerVersion);
// Eight empty names (and zero line and column for newer peers).
void PackEmptyErrorDetails(TWireFrame& Frame, std::int64_t PeerVersion);
// Reads the details of an error reply with result code Code and raises
// the engine error, naming Remote as the server.
[[noreturn]] void RaiseErrorReply(TWireFrame& Frame, std::uint16_t Code, const std::string& Remote,
                                  std::int64_t PeerVersion);

}  // namespace rovida::wire
