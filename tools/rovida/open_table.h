// An open table for one subcommand: the engine, a session, the directory
// over the folder and a cursor on the table, taken down in reverse order
// however the command ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_session.h"
#include "engine/cursor/data_cursor.h"

namespace rovida_tool {

class TOpenTable {
 public:
  // Exclusive: no other process may open the table meanwhile. Open false
  // leaves the cursor closed, for commands that work on a closed table.
  TOpenTable(const std::string& Folder, const std::string& Table, bool Exclusive,
             bool Open = true);
  ~TOpenTable();
  TOpenTable(const TOpenTable&) = delete;
  TOpenTable& operator=(const TOpenTable&) = delete;

  rovida::TDataDirectory& Directory() { return *FDirectory; }
  rovida::TDataCursor& Cursor() { return *FCursor; }
  // A zeroed buffer of the cursor's record size.
  std::vector<std::uint8_t> NewRecord() const;

  // Makes the record with the primary key Values (texts as a row has
  // them, one a key field) the current one; False when there is none.
  bool FindPrimaryKey(const std::vector<std::string>& Values);

 private:
  std::unique_ptr<rovida::TDataSession> FSession;
  std::unique_ptr<rovida::TDataDirectory> FDirectory;
  rovida::TDataCursor* FCursor = nullptr;
};

}  // namespace rovida_tool
