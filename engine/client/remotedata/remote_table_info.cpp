#include "engine/client/remotedata/remote_table_info.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/index_header.h"
#include "engine/wire/items/wire_items.h"

namespace rovida {

void TRemoteTableInfo::Read(TItemReader& In) {
  ReadOnly = In.Bool();
  MarkedReadOnly = In.Bool();
  Header = ReadDataHeader(TDataHeaderBytes(In.Next(kDataHeaderSize).data(), kDataHeaderSize));
  Description = In.Text();
  if (Header.FieldCount > kMaxFieldCount) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  Fields.clear();
  for (std::uint16_t i = 0; i < Header.FieldCount; ++i)
    Fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.Next(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  const TIndexHeader index = ReadIndexHeader(TIndexHeaderBytes(In.Next(kIndexHeaderSize).data(), kIndexHeaderSize));
  if (index.IndexCount >= kIndexDefinitionSlots) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  Indexes.clear();
  for (std::uint8_t i = 0; i <= index.IndexCount; ++i)
    Indexes.push_back(ReadIndexDefinition(TIndexDefinitionBytes(In.Next(kIndexDefinitionSize).data(), kIndexDefinitionSize)));
  TextIndex = ReadIndexDefinition(TIndexDefinitionBytes(In.Next(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  In.Next(kBlobHeaderSize);
}

const TFieldDefinition* TRemoteTableInfo::FieldByPos(std::int32_t Pos) const {
  if (Pos < 1 || Pos > static_cast<std::int32_t>(Fields.size())) return nullptr;
  return &Fields[static_cast<std::size_t>(Pos - 1)];
}

void TRemoteCursorState::Read(TItemReader& In) {
  RecordNumber = In.Int32();
  PhysicalRecordNumber = In.Int32();
  RecordCount = In.Int32();
  PhysicalRecordsUsed = In.Int32();
  LastAutoIncID = In.Int32();
  LastUpdated = In.Double();
  TotalRecordCount = In.Int32();
  const auto bookmark = In.Next();
  Bookmark.assign(bookmark.begin(), bookmark.end());
  AtBOF = In.Bool();
  AtEOF = In.Bool();
}

}  // namespace rovida
