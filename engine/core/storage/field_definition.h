// TFieldDefinition: the one description of a field, as stored in a data
// file (768 bytes each, after the 512-byte header), sent on the wire and
// used by cursors, table creation and alter table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/runtime/function_definition.h"  // kFieldDefinitionSize

namespace rovida {

inline constexpr std::int32_t kMaxFieldNameLength = 60;
inline constexpr std::int32_t kMaxFieldDescriptionLength = 100;
inline constexpr std::int32_t kMaxFieldValueTextLength = 100;

// Data type codes of field definitions.
inline constexpr std::uint8_t kDataTypeString = 1;
inline constexpr std::uint8_t kDataTypeDate = 2;
inline constexpr std::uint8_t kDataTypeBlob = 3;
inline constexpr std::uint8_t kDataTypeBoolean = 4;
inline constexpr std::uint8_t kDataTypeSmallInt = 5;
inline constexpr std::uint8_t kDataTypeInteger = 6;
inline constexpr std::uint8_t kDataTypeFloat = 7;
inline constexpr std::uint8_t kDataTypeBCD = 8;
inline constexpr std::uint8_t kDataTypeBytes = 9;
inline constexpr std::uint8_t kDataTypeTime = 10;
inline constexpr std::uint8_t kDataTypeTimeStamp = 11;
inline constexpr std::uint8_t kDataTypeWord = 12;
inline constexpr std::uint8_t kDataTypeVarBytes = 15;
inline constexpr std::uint8_t kDataTypeLargeInt = 18;

// Subtype codes.
inline constexpr std::uint8_t kSubTypeMoney = 21;
inline constexpr std::uint8_t kSubTypeMemo = 22;
inline constexpr std::uint8_t kSubTypeGraphic = 26;
inline constexpr std::uint8_t kSubTypeAutoInc = 29;
inline constexpr std::uint8_t kSubTypeFixedChar = 31;
inline constexpr std::uint8_t kSubTypeWideChar = 32;
inline constexpr std::uint8_t kSubTypeGUID = 50;
inline constexpr std::uint8_t kSubTypeRecordHash = 100;

// Longest Length of types 1, 9 and 15 (wide text: 256 characters).
inline constexpr std::uint16_t kMaxFieldLength = 512;
inline constexpr std::uint16_t kMaxWideFieldLength = 256;

// Applied to type-1 values when they are stored.
enum class TFieldCharCase : std::uint8_t { fcNoChange = 0, fcLowerCase = 1, fcUpperCase = 2 };

struct TFieldDefinition {
  std::int16_t FieldNum = 0;        // -1 RecordID, -2 RecordHash
  std::string FieldName;            // up to 60 characters
  std::string Description;          // up to 100
  std::uint8_t DataType = 0;        // 0 is invalid
  std::uint8_t SubType = 0;
  std::uint16_t Length = 0;         // types 1, 9 and 15 only
  std::uint8_t Decimals = 0;        // type 8 only
  std::uint16_t DataSize = 0;       // bytes of the value in the record
  std::uint8_t DataDecimals = 0;
  std::uint16_t Offset = 0;         // the flag byte within the record
  bool Required = false;
  TFieldCharCase CharCase = TFieldCharCase::fcNoChange;
  std::string Minimum;              // texts of up to 100 characters
  std::string Maximum;
  std::string Default;
  std::uint8_t Compression = 0;     // BLOB values, 0 to 9
  bool ExpressionField = false;     // computed column: no room in the record
  std::uint32_t ExpressionTokens = 0;
  bool Hidden = false;
  std::string FieldOrigin;
  std::int16_t OriginFieldNum = 0;
  std::int16_t FieldPos = 0;
  std::string FieldDatabaseOrigin;

  bool operator==(const TFieldDefinition&) const = default;
};

using TFieldDefinitionBytes = std::span<const std::uint8_t, kFieldDefinitionSize>;
using TFieldDefinitionBuffer = std::span<std::uint8_t, kFieldDefinitionSize>;

// A name's length byte may claim more than its 60 characters (a damaged
// definition); the name then takes the bytes that follow, up to the end of
// the 768, so the header check can see it is too long. The other texts are
// cut to their capacity.
TFieldDefinition ReadFieldDefinition(TFieldDefinitionBytes Bytes);
// Texts longer than their capacity are cut; reserved bytes are zero.
void WriteFieldDefinition(const TFieldDefinition& Definition, TFieldDefinitionBuffer Bytes);

// DataSize from DataType, SubType and Length; DataDecimals from Decimals.
void CalculateFieldDataSize(TFieldDefinition& Definition);
void CalculateFieldDataDecimals(TFieldDefinition& Definition);
// One of the data type codes above (0 and any other code are not).
bool IsKnownDataType(std::uint8_t DataType);

// Whether a default, minimum or maximum text suits the data type.
bool IsValidDefaultValue(std::string_view Text, std::uint8_t DataType);

}  // namespace rovida
