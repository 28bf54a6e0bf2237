#include "engine/core/storage/field_definition.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/text/engine_text.h"
#include "engine/core/text/fixed_text_bytes.h"
#include "engine/core/base/little_endian.h"

namespace rovida {

namespace {

// Byte offsets of the stored definition.
constexpr std::size_t kFieldNumAt = 0;
constexpr std::size_t kFieldNameAt = 2;
constexpr std::size_t kDescriptionAt = 63;
constexpr std::size_t kDataTypeAt = 164;
constexpr std::size_t kSubTypeAt = 165;
constexpr std::size_t kLengthAt = 166;
constexpr std::size_t kDecimalsAt = 168;
constexpr std::size_t kDataSizeAt = 169;
constexpr std::size_t kDataDecimalsAt = 171;
constexpr std::size_t kOffsetAt = 172;
constexpr std::size_t kRequiredAt = 174;
constexpr std::size_t kCharCaseAt = 175;
constexpr std::size_t kMinimumAt = 176;
constexpr std::size_t kMaximumAt = 277;
constexpr std::size_t kDefaultAt = 378;
constexpr std::size_t kCompressionAt = 479;
constexpr std::size_t kExpressionFieldAt = 480;
constexpr std::size_t kExpressionTokensAt = 481;
constexpr std::size_t kHiddenAt = 485;
constexpr std::size_t kFieldOriginAt = 486;
constexpr std::size_t kOriginFieldNumAt = 587;
constexpr std::size_t kFieldPosAt = 589;
constexpr std::size_t kFieldDatabaseOriginAt = 591;
constexpr std::size_t kEmptySpaceAt = 692;

bool SameWord(std::string_view Text, std::string_view Word) {
  if (Text.size() != Word.size()) return false;
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(Text[i])) != Word[i]) return false;
  return true;
}

}  // namespace

TFieldDefinition ReadFieldDefinition(TFieldDefinitionBytes Bytes) {
  const std::uint8_t* p = Bytes.data();
  TFieldDefinition d;
  d.FieldNum = GetLittleEndian<std::int16_t>(p + kFieldNumAt);
  d.FieldName = GetFixedText(Bytes, kFieldNameAt, kMaxFieldNameLength, Bytes.size());
  d.Description = GetFixedText(Bytes, kDescriptionAt, kMaxFieldDescriptionLength);
  d.DataType = p[kDataTypeAt];
  d.SubType = p[kSubTypeAt];
  d.Length = GetLittleEndian<std::uint16_t>(p + kLengthAt);
  d.Decimals = p[kDecimalsAt];
  d.DataSize = GetLittleEndian<std::uint16_t>(p + kDataSizeAt);
  d.DataDecimals = p[kDataDecimalsAt];
  d.Offset = GetLittleEndian<std::uint16_t>(p + kOffsetAt);
  d.Required = p[kRequiredAt] != 0;
  d.CharCase = static_cast<TFieldCharCase>(p[kCharCaseAt]);
  d.Minimum = GetFixedText(Bytes, kMinimumAt, kMaxFieldValueTextLength);
  d.Maximum = GetFixedText(Bytes, kMaximumAt, kMaxFieldValueTextLength);
  d.Default = GetFixedText(Bytes, kDefaultAt, kMaxFieldValueTextLength);
  d.Compression = p[kCompressionAt];
  d.ExpressionField = p[kExpressionFieldAt] != 0;
  d.ExpressionTokens = GetLittleEndian<std::uint32_t>(p + kExpressionTokensAt);
  d.Hidden = p[kHiddenAt] != 0;
  d.FieldOrigin = GetFixedText(Bytes, kFieldOriginAt, 100);
  d.OriginFieldNum = GetLittleEndian<std::int16_t>(p + kOriginFieldNumAt);
  d.FieldPos = GetLittleEndian<std::int16_t>(p + kFieldPosAt);
  d.FieldDatabaseOrigin = GetFixedText(Bytes, kFieldDatabaseOriginAt, 100);
  return d;
}

void WriteFieldDefinition(const TFieldDefinition& d, TFieldDefinitionBuffer Bytes) {
  std::uint8_t* p = Bytes.data();
  PutLittleEndian<std::int16_t>(p + kFieldNumAt, d.FieldNum);
  PutFixedText(Bytes, kFieldNameAt, kMaxFieldNameLength, d.FieldName);
  PutFixedText(Bytes, kDescriptionAt, kMaxFieldDescriptionLength, d.Description);
  p[kDataTypeAt] = d.DataType;
  p[kSubTypeAt] = d.SubType;
  PutLittleEndian<std::uint16_t>(p + kLengthAt, d.Length);
  p[kDecimalsAt] = d.Decimals;
  PutLittleEndian<std::uint16_t>(p + kDataSizeAt, d.DataSize);
  p[kDataDecimalsAt] = d.DataDecimals;
  PutLittleEndian<std::uint16_t>(p + kOffsetAt, d.Offset);
  p[kRequiredAt] = d.Required ? 1 : 0;
  p[kCharCaseAt] = static_cast<std::uint8_t>(d.CharCase);
  PutFixedText(Bytes, kMinimumAt, kMaxFieldValueTextLength, d.Minimum);
  PutFixedText(Bytes, kMaximumAt, kMaxFieldValueTextLength, d.Maximum);
  PutFixedText(Bytes, kDefaultAt, kMaxFieldValueTextLength, d.Default);
  p[kCompressionAt] = d.Compression;
  p[kExpressionFieldAt] = d.ExpressionField ? 1 : 0;
  PutLittleEndian<std::uint32_t>(p + kExpressionTokensAt, d.ExpressionTokens);
  p[kHiddenAt] = d.Hidden ? 1 : 0;
  PutFixedText(Bytes, kFieldOriginAt, 100, d.FieldOrigin);
  PutLittleEndian<std::int16_t>(p + kOriginFieldNumAt, d.OriginFieldNum);
  PutLittleEndian<std::int16_t>(p + kFieldPosAt, d.FieldPos);
  PutFixedText(Bytes, kFieldDatabaseOriginAt, 100, d.FieldDatabaseOrigin);
  std::memset(p + kEmptySpaceAt, 0, kFieldDefinitionSize - kEmptySpaceAt);
}

void CalculateFieldDataSize(TFieldDefinition& d) {
  switch (d.DataType) {
    case kDataTypeString: {
      const std::uint32_t chars = d.SubType == kSubTypeWideChar ? 2u * d.Length : d.Length;
      d.DataSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(chars + 1, 0xFFFF));
      break;
    }
    case kDataTypeDate: case kDataTypeInteger: case kDataTypeTime:
      d.DataSize = 4;
      break;
    case kDataTypeBlob: case kDataTypeFloat: case kDataTypeTimeStamp: case kDataTypeLargeInt:
      d.DataSize = 8;
      break;
    case kDataTypeBoolean: case kDataTypeSmallInt: case kDataTypeWord:
      d.DataSize = 2;
      break;
    case kDataTypeBCD:
      d.DataSize = 34;
      break;
    default:
      d.DataSize = d.Length;
      break;
  }
}

void CalculateFieldDataDecimals(TFieldDefinition& d) { d.DataDecimals = d.Decimals; }

bool IsValidDefaultValue(std::string_view Text, std::uint8_t DataType) {
  if (Text.empty()) return true;
  switch (DataType) {
    case kDataTypeBlob: return false;
    case kDataTypeBoolean: return IsValidBoolean(Text);
    case kDataTypeSmallInt: return IsValidSmallInt(Text);
    case kDataTypeWord: return IsValidWord(Text);
    case kDataTypeInteger: return IsValidInteger(Text);
    case kDataTypeLargeInt: return IsValidLargeInt(Text);
    case kDataTypeFloat: return IsValidFloat(Text);
    case kDataTypeBCD: return IsValidCurrency(Text);
    case kDataTypeDate: return SameWord(Text, "CURRENT_DATE") || IsValidEngineDate(Text);
    case kDataTypeTime: return SameWord(Text, "CURRENT_TIME") || IsValidEngineTime(Text);
    case kDataTypeTimeStamp:
      return SameWord(Text, "CURRENT_TIMESTAMP") || SameWord(Text, "CURRENT_DATE") ||
             SameWord(Text, "CURRENT_TIME") || IsValidEngineDate(Text) ||
             IsValidEngineDateTime(Text) || IsValidEngineTime(Text);
    default: return true;
  }
}

}  // namespace rovida
