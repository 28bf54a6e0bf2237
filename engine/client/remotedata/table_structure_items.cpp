/*
 * Turns a table structure into the items of a request frame. The order of the pack calls is the
 * order of the items, so moving one changes the request. Each field or index definition goes as a
 * byte block of fixed size.
 */
#include "engine/client/remotedata/table_structure_items.h"

#include <array>
#include <cstddef>

#include "engine/wire/wire_frame.h"

namespace rovida {

void PackTableHeader(wire::TWireFrame& Out, const TTableStructure& Structure) {
  Out.PackInt32(Structure.LocaleID);
  Out.PackInt16(Structure.UserMajorVersion);
  Out.PackInt16(Structure.UserMinorVersion);
  Out.PackBool(Structure.Encrypted);
  Out.PackText(Structure.Password);
  Out.PackText(Structure.Description);
  Out.PackInt32(Structure.IndexPageSize);
  Out.PackInt32(Structure.BlobBlockSize);
  Out.PackInt32(Structure.LastAutoIncID);
  // An unset list sends -1 and no texts, while a set but empty one sends 0, so the two stay
  // distinct in the request.
  if (!Structure.StopWords) {
    Out.PackInt32(-1);
  } else {
    Out.PackInt32(Structure.StopWords->Count());
    for (int i = 0; i < Structure.StopWords->Count(); ++i) Out.PackText(Structure.StopWords->Strings(i));
  }
  Out.PackText(CharSetToStr(Structure.SpaceChars));
  Out.PackText(CharSetToStr(Structure.IncludeChars));
}

void PackTableDefinitions(wire::TWireFrame& Out, const TTableStructure& Structure) {
  Out.PackInt16(Structure.FieldCount());
  for (const TFieldDefinition& field : Structure.Fields) PackFieldDefinition(Out, field);
  // With an index count of 2 the loop sends positions 0, 1 and 2, and the full-text slot follows
  // as a fourth definition.
  Out.PackByte(Structure.IndexCount);
  // A count past the slots still sends as many definitions; the server
  // refuses it.
  for (std::size_t i = 0; i <= Structure.IndexCount; ++i)
    PackIndexDefinition(Out, i < Structure.Indexes.size() ? Structure.Indexes[i] : TIndexDefinition{});
  PackIndexDefinition(Out, Structure.Indexes[kTextIndexPos]);
}

void PackFieldDefinition(wire::TWireFrame& Out, const TFieldDefinition& Definition) {
  // Zeroed first, so a byte the writer leaves alone goes out as 0 and not as stack content.
  std::array<std::uint8_t, kFieldDefinitionSize> bytes{};
  WriteFieldDefinition(Definition, bytes);
  Out.Pack(bytes);
}

void PackIndexDefinition(wire::TWireFrame& Out, const TIndexDefinition& Definition) {
  std::array<std::uint8_t, kIndexDefinitionSize> bytes{};
  WriteIndexDefinition(Definition, bytes);
  Out.Pack(bytes);
}

}  // namespace rovida
