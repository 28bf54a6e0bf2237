// Parameter lists in the engine's form: a field definition per item and one
// record of null flags and values.
#include <cstring>

#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/client/params/field_type_map.h"
#include "engine/client/params/rovida_params.h"
#include "platform/code_page.h"
#include "platform/dataset/database_error.h"

namespace rovida {

namespace {

// Counted in code page bytes after conversion: a text of 512 still travels inside the record, one
// of 513 as a memo BLOB.
constexpr std::size_t kMaxInlineText = 512;

bool IsInlineTextType(TFieldType Type) {
  return Type == TFieldType::ftString || Type == TFieldType::ftFixedChar || Type == TFieldType::ftWideString;
}

}  // namespace

// The pointers lead into Definitions, so they hold as long as this object lives and that vector
// isn't resized.
std::vector<const TFieldDefinition*> TPackedParams::DefinitionPointers() const {
  std::vector<const TFieldDefinition*> pointers;
  pointers.reserve(Definitions.size());
  for (const TFieldDefinition& definition : Definitions) pointers.push_back(&definition);
  return pointers;
}

// Works in two passes because the record can't be allocated until the sizes are known: the first
// fills the definitions and offsets, the second writes the values. Each slot is a flag byte, 0 for
// null, followed by the data. With data sizes 4 and 10 the slots start at 0 and 5 and the record
// takes 16 bytes.
TPackedParams PackParamList(const TROVIDAParams& List) {
  TPackedParams packed;
  packed.Definitions.resize(static_cast<std::size_t>(List.Count()));
  std::size_t offset = 0;
  for (int i = 0; i < List.Count(); ++i) {
    const TROVIDAParam& param = List.Items(i);
    TFieldDefinition& definition = packed.Definitions[static_cast<std::size_t>(i)];
    definition.FieldNum = static_cast<std::int16_t>(i + 1);
    definition.FieldName = ToEngineText(param.Name()).substr(0, kMaxFieldNameLength);
    const TFieldType type = param.DataType();
    TEngineDataType engine = EngineTypeOfValue(type);
    bool blob = engine.DataType == kDataTypeBlob;
    // A null has no text to measure and keeps its string type.
    if (IsInlineTextType(type) && !param.IsNull() &&
        platform::Utf8ToAnsi(param.AsString()).size() > kMaxInlineText) {
      engine = {kDataTypeBlob, kSubTypeMemo};
      blob = true;
    }
    if (engine.DataType == 0) platform::DatabaseErrorFmt(component_text::kNoParameterType, {param.Name()});
    definition.DataType = engine.DataType;
    definition.SubType = engine.SubType;
    // A BLOB slot has a fixed size, since it holds a length and an address rather than the data.
    definition.DataSize = blob ? kPackedBlobSize : static_cast<std::uint16_t>(param.GetDataSize());
    if (engine.DataType == kDataTypeBCD) definition.DataDecimals = 4;
    definition.Offset = static_cast<std::uint16_t>(offset);
    offset += definition.DataSize + 1u;
  }
  // The zero fill marks every slot null until the second pass writes it; the minimum of one byte
  // gives an empty list a real buffer too.
  packed.Record.assign(std::max<std::size_t>(offset, 1), 0);
  for (int i = 0; i < List.Count(); ++i) {
    const TROVIDAParam& param = List.Items(i);
    const TFieldDefinition& definition = packed.Definitions[static_cast<std::size_t>(i)];
    std::uint8_t* slot = packed.Record.data() + definition.Offset;
    if (param.IsNull()) continue;
    if (definition.DataType == kDataTypeBlob) {
      std::string text = param.AsString();
      const TFieldType type = param.DataType();
      // Just the text types are converted; the bytes of other BLOB types go in as AsString returns
      // them.
      if (IsInlineTextType(type) || type == TFieldType::ftMemo) text = platform::Utf8ToAnsi(text);
      // The record will point into this buffer, so the packed object must outlive the engine's use
      // of the record.
      std::vector<std::uint8_t>& bytes = packed.BlobBuffers.emplace_back(text.begin(), text.end());
      const auto length = static_cast<std::int32_t>(bytes.size());
      const std::uint8_t* address = bytes.data();
      // Copied bytewise because the place after the flag byte need not be aligned.
      std::memcpy(slot + 1, &length, sizeof length);
      std::memcpy(slot + 1 + sizeof length, &address, sizeof address);
      slot[0] = 1;
      continue;
    }
    param.GetData(slot + 1);
    slot[0] = 1;
    if (definition.DataType == kDataTypeString) {
      char* text = reinterpret_cast<char*>(slot + 1);
      // The length is bounded by the slot, as a text that fills it may have no terminator.
      std::size_t length = ::strnlen(text, definition.DataSize);
      // Trailing spaces are dropped except for fixed-length text: "ab  " becomes "ab", and a
      // string of blanks alone ends up null.
      if (definition.SubType != kSubTypeFixedChar)
        while (length > 0 && text[length - 1] == ' ') text[--length] = 0;
      // An empty text travels as null.
      slot[0] = length > 0 ? 1 : 0;
    }
  }
  return packed;
}

// Reads the slot layout that PackParamList writes and replaces the whole list. Without a record
// the parameters get names and types but no values.
void UnpackParamList(TROVIDAParams& List, std::span<const TFieldDefinition* const> Definitions,
                     const std::uint8_t* RecordBuffer) {
  List.Clear();
  for (const TFieldDefinition* definition : Definitions) {
    // A skipped entry adds no parameter, so positions in the list can differ from those in
    // Definitions.
    if (definition == nullptr) continue;
    TROVIDAParam& param = List.Add();
    param.SetName(FromEngineText(definition->FieldName));
    param.SetDataType(FieldTypeOf(definition->DataType, definition->SubType));
    if (RecordBuffer == nullptr) continue;
    const std::uint8_t* slot = RecordBuffer + definition->Offset;
    if (slot[0] == 0) continue;
    if (definition->DataType == kDataTypeBlob) {
      std::int32_t length = 0;
      const std::uint8_t* address = nullptr;
      std::memcpy(&length, slot + 1, sizeof length);
      std::memcpy(&address, slot + 1 + sizeof length, sizeof address);
      // A null address counts as an empty BLOB whatever length was stored with it.
      param.SetBlobData(address, address == nullptr ? 0 : length);
      continue;
    }
    // No type or size is passed along, so the data type must already be set on the parameter.
    param.SetData(slot + 1);
  }
}

}  // namespace rovida
