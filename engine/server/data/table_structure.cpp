#include "engine/server/data/table_structure.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

}  // namespace

void TTableStructure::ReadHeader(wire::TWireFrame& In) {
  LocaleID = In.UnpackInt32();
  UserMajorVersion = In.UnpackInt16();
  UserMinorVersion = In.UnpackInt16();
  Encrypted = In.UnpackBool();
  Password = In.UnpackText();
  Description = In.UnpackText();
  IndexPageSize = In.UnpackInt32();
  BlobBlockSize = In.UnpackInt32();
  LastAutoIncID = In.UnpackInt32();
  // A stop-word count of -1 keeps the engine's default words.
  const std::int32_t words = In.UnpackInt32();
  if (words < -1 || words > 65535) RaiseInvalid();
  StopWords.reset();
  if (words >= 0) {
    StopWords.emplace();
    for (std::int32_t i = 0; i < words; ++i) StopWords->Add(In.UnpackText());
  }
  SpaceChars = StrToCharSet(In.UnpackText());
  IncludeChars = StrToCharSet(In.UnpackText());
}

void TTableStructure::ReadDefinitions(wire::TWireFrame& In) {
  const std::uint16_t field_count = In.UnpackInt16();
  if (field_count == 0 || field_count > kMaxFieldCount) RaiseInvalid();
  Fields.clear();
  for (std::uint16_t i = 0; i < field_count; ++i)
    Fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.UnpackSpan(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  IndexCount = In.UnpackByte();
  if (IndexCount >= kIndexDefinitionSlots - 1) RaiseInvalid();
  Indexes = {};
  for (std::uint8_t i = 0; i <= IndexCount; ++i)
    Indexes[i] = ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  Indexes[kIndexDefinitionSlots - 1] =
      ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
}

}  // namespace rovida
