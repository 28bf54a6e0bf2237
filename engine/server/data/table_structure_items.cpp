/*
 * Unpacks a table's structure from a request frame into a TTableStructure. Each Unpack call takes
 * the next item, so the order of the statements is the wire format and must not change on one side
 * alone. A count out of range ends the request through RaiseInvalid.
 */
#include "engine/server/data/table_structure_items.h"

#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

[[noreturn]] void RaiseInvalid() { GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST); }

}  // namespace

void ReadTableHeader(wire::TWireFrame& In, TTableStructure& Structure) {
  Structure.LocaleID = In.UnpackInt32();
  Structure.UserMajorVersion = In.UnpackInt16();
  Structure.UserMinorVersion = In.UnpackInt16();
  Structure.Encrypted = In.UnpackBool();
  Structure.Password = In.UnpackText();
  Structure.Description = In.UnpackText();
  Structure.IndexPageSize = In.UnpackInt32();
  Structure.BlobBlockSize = In.UnpackInt32();
  Structure.LastAutoIncID = In.UnpackInt32();
  // A stop-word count of -1 keeps the engine's default words.
  const std::int32_t words = In.UnpackInt32();
  if (words < -1 || words > 65535) RaiseInvalid();
  Structure.StopWords.reset();
  if (words >= 0) {
    Structure.StopWords.emplace();
    for (std::int32_t i = 0; i < words; ++i) Structure.StopWords->Add(In.UnpackText());
  }
  Structure.SpaceChars = StrToCharSet(In.UnpackText());
  Structure.IncludeChars = StrToCharSet(In.UnpackText());
}

void ReadTableDefinitions(wire::TWireFrame& In, TTableStructure& Structure) {
  const std::uint16_t field_count = In.UnpackInt16();
  // The count is held unsigned, so a -1 from the wire becomes 65535 here and fails the upper
  // bound.
  if (field_count == 0 || field_count > kMaxFieldCount) RaiseInvalid();
  Structure.Fields.clear();
  for (std::uint16_t i = 0; i < field_count; ++i)
    Structure.Fields.push_back(ReadFieldDefinition(TFieldDefinitionBytes(In.UnpackSpan(kFieldDefinitionSize).data(), kFieldDefinitionSize)));
  Structure.IndexCount = In.UnpackByte();
  // IndexCount is the highest leading position in use, not the number of definitions: a value of 2
  // reads slots 0, 1 and 2, then one more definition for the last slot. The bound keeps the loop
  // off that last slot, which is filled separately.
  if (Structure.IndexCount >= kIndexDefinitionSlots - 1) RaiseInvalid();
  Structure.Indexes = {};
  for (std::uint8_t i = 0; i <= Structure.IndexCount; ++i)
    Structure.Indexes[i] = ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
  Structure.Indexes[kIndexDefinitionSlots - 1] =
      ReadIndexDefinition(TIndexDefinitionBytes(In.UnpackSpan(kIndexDefinitionSize).data(), kIndexDefinitionSize));
}

}  // namespace rovida
