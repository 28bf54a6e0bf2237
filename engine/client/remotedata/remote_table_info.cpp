#include "engine/client/remotedata/remote_table_info.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/blob_header.h"
#include "engine/core/storage/index_header.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

void TRemoteTableInfo::Read(wire::TWireFrame& In) {
  ReadOnly = In.UnpackBool();
  MarkedReadOnly = In.UnpackBool();
  Header = ReadDataHeader(TDataHeaderBytes(In.UnpackSpan(kDataHeaderSize).data(), kDataHeaderSize));
  Description = In.UnpackText();
  if (Header.FieldCount > kMaxFieldCount) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  Fields.clear();
  for (std::uint16_t i = 0; i < Header.FieldCount; ++i)
    Fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.UnpackSpan(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  IndexHeader = ReadIndexHeader(TIndexHeaderBytes(In.UnpackSpan(kIndexHeaderSize).data(), kIndexHeaderSize));
  if (IndexHeader.IndexCount >= kIndexDefinitionSlots) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  Indexes.clear();
  for (std::uint8_t i = 0; i <= IndexHeader.IndexCount; ++i)
    Indexes.push_back(ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize)));
  TextIndex = ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  BlobHeader = ReadBlobHeader(TBlobHeaderBytes(In.UnpackSpan(kBlobHeaderSize).data(), kBlobHeaderSize));
}

const TFieldDefinition* TRemoteTableInfo::FieldByPos(std::int32_t Pos) const {
  if (Pos < 1 || Pos > static_cast<std::int32_t>(Fields.size())) return nullptr;
  return &Fields[static_cast<std::size_t>(Pos - 1)];
}

void TRemoteCursorState::Read(wire::TWireFrame& In) {
  RecordNumber = In.UnpackInt32();
  PhysicalRecordNumber = In.UnpackInt32();
  RecordCount = In.UnpackInt32();
  PhysicalRecordsUsed = In.UnpackInt32();
  LastAutoIncID = In.UnpackInt32();
  LastUpdated = In.UnpackDouble();
  TotalRecordCount = In.UnpackInt32();
  const auto bookmark = In.UnpackSpan();
  Bookmark.assign(bookmark.begin(), bookmark.end());
  AtBOF = In.UnpackBool();
  AtEOF = In.UnpackBool();
}

}  // namespace rovida
