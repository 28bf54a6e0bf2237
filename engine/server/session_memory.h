// The in-memory database of a remote session: a folder of the engine's
// in-memory files of its own, named after the client's process text and
// the session ID, so that no two sessions (not even two of one client
// process) see each other's tables. It goes with the session.
#pragma once

#include <cstdint>
#include <string>

namespace rovida::server {

// The folder (without a trailing delimiter) of session SessionID whose
// client gave the process text Process. Characters that would make it a
// path or a name mask become "_".
std::string SessionMemoryFolder(const std::string& Process, std::uint32_t SessionID);

// Deletes the folder's tables: their data, index and BLOB files with their
// temporary, upgrade and backup forms. Files still open stay.
void RemoveMemoryTables(const std::string& Folder);

// Deletes every in-memory file of the folder (the session has ended).
void RemoveMemoryFolder(const std::string& Folder);

}  // namespace rovida::server
