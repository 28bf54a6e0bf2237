#include "engine/server/data/table_structure.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/wire/items/wire_items.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

}  // namespace

void TTableStructure::ReadHeader(TItemReader& In) {
  LocaleID = In.Int32();
  UserMajorVersion = In.Word();
  UserMinorVersion = In.Word();
  Encrypted = In.Bool();
  Password = In.Text();
  Description = In.Text();
  IndexPageSize = In.Int32();
  BlobBlockSize = In.Int32();
  LastAutoIncID = In.Int32();
  // A stop-word count of -1 keeps the engine's default words.
  const std::int32_t words = In.Int32();
  if (words < -1 || words > 65535) RaiseInvalid();
  StopWords.reset();
  if (words >= 0) {
    StopWords.emplace();
    for (std::int32_t i = 0; i < words; ++i) StopWords->Add(In.Text());
  }
  SpaceChars = StrToCharSet(In.Text());
  IncludeChars = StrToCharSet(In.Text());
}

void TTableStructure::ReadDefinitions(TItemReader& In) {
  const std::uint16_t field_count = In.Word();
  if (field_count == 0 || field_count > kMaxFieldCount) RaiseInvalid();
  Fields.clear();
  for (std::uint16_t i = 0; i < field_count; ++i)
    Fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.Next(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  IndexCount = In.Byte();
  if (IndexCount >= kIndexDefinitionSlots - 1) RaiseInvalid();
  Indexes = {};
  for (std::uint8_t i = 0; i <= IndexCount; ++i)
    Indexes[i] = ReadIndexDefinition(TIndexDefinitionBytes(In.Next(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  Indexes[kIndexDefinitionSlots - 1] =
      ReadIndexDefinition(TIndexDefinitionBytes(In.Next(kIndexDefinitionSize).data(), kIndexDefinitionSize));
}

}  // namespace rovida
