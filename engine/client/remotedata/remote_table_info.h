// What the client learns of a remote cursor: the description of its table
// when the cursor opens, and the state every positioning reply carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/storage/index_header.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace wire {
class TWireFrame;
}  // namespace wire

struct TRemoteTableInfo : TRemoteTableDefinition {
  // The index and BLOB file headers as the open left them.
  TIndexHeader IndexHeader;
  TBlobHeader BlobHeader;

  void Read(wire::TWireFrame& In);
  std::uint16_t RecordSize() const noexcept { return Header.RecordLength; }
  const TFieldDefinition* FieldByPos(std::int32_t Pos) const;
};

struct TRemoteCursorState {
  std::int32_t RecordNumber = 0;
  std::int32_t PhysicalRecordNumber = 0;
  std::int32_t RecordCount = 0;
  std::int32_t PhysicalRecordsUsed = 0;
  std::int32_t LastAutoIncID = 0;
  double LastUpdated = 0;
  std::int32_t TotalRecordCount = 0;
  std::vector<std::uint8_t> Bookmark;
  bool AtBOF = false;
  bool AtEOF = false;

  void Read(wire::TWireFrame& In);
};

}  // namespace rovida
