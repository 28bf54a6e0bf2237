/*
 * Maps field types to engine type and subtype pairs and back through switches that hold no state.
 * The two ways are not exact inverses: several framework types share one engine pair, and several
 * engine numbers share one framework type, so a round trip can return a broader type.
 * DecodeEngineField builds on the reverse map and on FromEngineText to turn a whole engine
 * definition into framework terms. A type with no counterpart yields a zero pair or ftUnknown
 * instead of an error, which leaves the refusal to the caller.
 */
#include "engine/client/params/field_type_map.h"

#include "engine/client/params/client_text.h"

namespace rovida {

using platform::TFieldType;

TEngineDataType EngineTypeOf(TFieldType FieldType) {
  switch (FieldType) {
    case TFieldType::ftString: return {kDataTypeString, 0};
    case TFieldType::ftFixedChar: return {kDataTypeString, kSubTypeFixedChar};
    case TFieldType::ftWideString: return {kDataTypeString, kSubTypeWideChar};
    case TFieldType::ftGuid: return {kDataTypeString, kSubTypeGUID};
    case TFieldType::ftDate: return {kDataTypeDate, 0};
    // These types share the plain BLOB pair, so FieldTypeOf gives ftBlob for each of them on the
    // way back.
    case TFieldType::ftBlob: case TFieldType::ftParadoxOle: case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary: case TFieldType::ftOraBlob: case TFieldType::ftOraClob:
      return {kDataTypeBlob, 0};
    // Formatted memos lose their distinction here and read back as ftMemo.
    case TFieldType::ftMemo: case TFieldType::ftFmtMemo: return {kDataTypeBlob, kSubTypeMemo};
    case TFieldType::ftGraphic: return {kDataTypeBlob, kSubTypeGraphic};
    case TFieldType::ftBoolean: return {kDataTypeBoolean, 0};
    case TFieldType::ftSmallint: return {kDataTypeSmallInt, 0};
    case TFieldType::ftInteger: return {kDataTypeInteger, 0};
    case TFieldType::ftAutoInc: return {kDataTypeInteger, kSubTypeAutoInc};
    case TFieldType::ftFloat: return {kDataTypeFloat, 0};
    case TFieldType::ftCurrency: return {kDataTypeFloat, kSubTypeMoney};
    case TFieldType::ftBCD: return {kDataTypeBCD, 0};
    case TFieldType::ftBytes: return {kDataTypeBytes, 0};
    case TFieldType::ftTime: return {kDataTypeTime, 0};
    case TFieldType::ftDateTime: return {kDataTypeTimeStamp, 0};
    case TFieldType::ftWord: return {kDataTypeWord, 0};
    case TFieldType::ftVarBytes: return {kDataTypeVarBytes, 0};
    case TFieldType::ftCursor: return {17, 0};
    case TFieldType::ftLargeint: return {kDataTypeLargeInt, 0};
    // The bare numbers 20 to 23 must stay in step with the same cases in FieldTypeOf.
    case TFieldType::ftADT: return {20, 0};
    case TFieldType::ftArray: return {21, 0};
    case TFieldType::ftReference: return {22, 0};
    case TFieldType::ftDataSet: return {23, 0};
    // Both members are 0 here; PackParamList tests for that data type and refuses the parameter.
    default: return {};
  }
}

// Forces BLOB on the span from ftBlob to ftTypedBinary but leaves the subtype alone, so a memo
// keeps kSubTypeMemo. The test relies on the order in which the platform declares its field types:
// a type in that span without a case in EngineTypeOf becomes BLOB with subtype 0.
TEngineDataType EngineTypeOfValue(TFieldType FieldType) {
  TEngineDataType type = EngineTypeOf(FieldType);
  if (FieldType >= TFieldType::ftBlob && FieldType <= TFieldType::ftTypedBinary) type.DataType = kDataTypeBlob;
  return type;
}

// The subtype matters just for strings, BLOBs, integers, floats and the two byte types; an
// unrecognised one falls back to the plain type.
TFieldType FieldTypeOf(std::uint8_t DataType, std::uint8_t SubType) {
  const bool text_subtype = SubType == kSubTypeFixedChar || SubType == kSubTypeWideChar || SubType == kSubTypeGUID;
  // Shared by strings and byte fields, which differ in their fallback: bytes with kSubTypeGUID
  // become ftGuid, bytes with subtype 0 stay ftBytes.
  auto text_type = [&](TFieldType plain) {
    switch (SubType) {
      case kSubTypeFixedChar: return TFieldType::ftFixedChar;
      case kSubTypeWideChar: return TFieldType::ftWideString;
      case kSubTypeGUID: return TFieldType::ftGuid;
      default: return plain;
    }
  };
  switch (DataType) {
    case kDataTypeString: return text_type(TFieldType::ftString);
    case kDataTypeDate: return TFieldType::ftDate;
    case kDataTypeBlob:
      // Subtypes 24 and 33 also read as memos. EngineTypeOf can't restore them: a field read with
      // 24 goes back as kSubTypeMemo.
      if (SubType == kSubTypeMemo || SubType == 24 || SubType == 33) return TFieldType::ftMemo;
      if (SubType == kSubTypeGraphic) return TFieldType::ftGraphic;
      return TFieldType::ftBlob;
    case kDataTypeBoolean: return TFieldType::ftBoolean;
    case kDataTypeSmallInt: return TFieldType::ftSmallint;
    case kDataTypeInteger: return SubType == kSubTypeAutoInc ? TFieldType::ftAutoInc : TFieldType::ftInteger;
    case kDataTypeFloat: return SubType == kSubTypeMoney ? TFieldType::ftCurrency : TFieldType::ftFloat;
    case kDataTypeBCD: return TFieldType::ftBCD;
    case kDataTypeBytes: return text_subtype ? text_type(TFieldType::ftBytes) : TFieldType::ftBytes;
    case kDataTypeTime: return TFieldType::ftTime;
    case kDataTypeTimeStamp: return TFieldType::ftDateTime;
    case kDataTypeWord: return TFieldType::ftWord;
    // Type 13 is folded into ftInteger and goes back as kDataTypeInteger; 19 below is folded into
    // ftLargeint in the same way.
    case 13: return TFieldType::ftInteger;
    case kDataTypeVarBytes: return text_subtype ? text_type(TFieldType::ftVarBytes) : TFieldType::ftVarBytes;
    case kDataTypeLargeInt: case 19: return TFieldType::ftLargeint;
    case 20: return TFieldType::ftADT;
    case 21: return TFieldType::ftArray;
    case 22: return TFieldType::ftReference;
    case 23: return TFieldType::ftDataSet;
    default: return TFieldType::ftUnknown;
  }
}

TDecodedField DecodeEngineField(const TFieldDefinition& Definition) {
  TDecodedField field;
  field.FieldNo = Definition.FieldNum;
  field.Name = FromEngineText(Definition.FieldName);
  field.DataType = FieldTypeOf(Definition.DataType, Definition.SubType);
  // Size follows the engine type, not the framework type, and its meaning varies: a string of
  // Length 20 gets 20, a BCD field with 4 decimals gets 4, and an integer or BLOB gets 0.
  switch (Definition.DataType) {
    case kDataTypeString: case kDataTypeBytes: case kDataTypeVarBytes: field.Size = Definition.Length; break;
    case kDataTypeBCD: field.Size = Definition.Decimals; break;
    default: field.Size = 0; break;
  }
  field.Required = Definition.Required;
  field.CharCase = static_cast<std::uint8_t>(Definition.CharCase);
  field.Compression = Definition.Compression;
  field.Description = FromEngineText(Definition.Description);
  // The limits and the default stay text whatever the field's type; no value is parsed here.
  field.Maximum = FromEngineText(Definition.Maximum);
  field.Minimum = FromEngineText(Definition.Minimum);
  field.Default = FromEngineText(Definition.Default);
  return field;
}

}  // namespace rovida
