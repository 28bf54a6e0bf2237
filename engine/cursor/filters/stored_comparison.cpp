// TStoredComparison: a number field compared with a constant, straight
// from the record's bytes.
#include "engine/cursor/filters/stored_comparison.h"

#include <cstring>

#include "engine/core/expr/exp_tree_predicates.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/data_cursor.h"

namespace rovida {

namespace {

bool IsNumberType(std::uint8_t DataType) { return IsIntegerFamily(DataType) || DataType == kDataTypeFloat; }

}  // namespace

bool TStoredComparison::Prepare(TDataCursor& Cursor, TExpToken& Node) {
  FNode = nullptr;
  if ((Node.FTokenType != etBINARY && Node.FTokenType != etCOMPARE) || Node.FTokenOperator < eoEQ ||
      Node.FTokenOperator > eoLE)
    return false;
  TExpToken* field = Node.LeftExpToken();
  TExpToken* constant = Node.RightExpToken();
  if (field == nullptr || constant == nullptr || field->FTokenType != etFIELD || field->FFieldNumber == 0 ||
      constant->FTokenType != etCONST || constant->FIsNull)
    return false;
  const TFieldDefinition* definition = Cursor.GetPhysicalFieldDefinition(field->FFieldNumber);
  // Record numbers and hashes are read another way; computed fields are
  // filled in a copy of the record only.
  if (definition == nullptr || definition->ExpressionField || definition->FieldNum <= 0 ||
      !IsNumberType(definition->DataType) || !IsNumberType(constant->FDataType) ||
      field->FDataType != definition->DataType)
    return false;
  const std::int32_t size = definition->DataSize;
  if (size <= 0 || size > 8 || definition->Offset + 1 + size > Cursor.RecordSize() ||
      constant->DataSize() < (constant->FDataType == kDataTypeFloat ? 8 : 2))
    return false;
  FCursor = &Cursor;
  FField = field;
  FConstant = constant;
  FOperator = Node.FTokenOperator;
  FFieldType = definition->DataType;
  FOffset = definition->Offset;
  FSize = size;
  FAsFloat = FFieldType == kDataTypeFloat || constant->FDataType == kDataTypeFloat;
  const std::uint8_t* value = NodeValue(*constant);
  if (FAsFloat)
    FFloat = GetFloatValue(constant->FDataType, value);
  else
    FWhole = GetInt64OfIntegerType(constant->FDataType, value);
  FNode = &Node;
  return true;
}

bool TStoredComparison::Holds(const std::uint8_t* Record) noexcept {
  const std::uint8_t* stored = Record + FOffset;
  const bool blank = stored[0] == 0;
  bool result = FOperator == eoNE;
  if (!blank) {
    int order = 0;
    if (FAsFloat) {
      const TExtended value = FFieldType == kDataTypeFloat ? static_cast<TExtended>(GetDoubleValue(stored + 1))
                                                           : GetFloatValue(FFieldType, stored + 1);
      const TExtended difference = value - FFloat;
      order = difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    } else {
      const std::int64_t whole = GetInt64OfIntegerType(FFieldType, stored + 1);
      order = whole < FWhole ? -1 : (FWhole < whole ? 1 : 0);
    }
    result = ComparisonHolds(FOperator, order);
  }
  FAnswered = true;
  FLastBlank = blank;
  FLastResult = result;
  std::memcpy(FLastValue, stored + 1, static_cast<std::size_t>(FSize));
  return result;
}

void TStoredComparison::SettleNodes() {
  if (FNode == nullptr || !FAnswered) return;
  if (FField->FDataSource == nullptr) FField->FDataSource = static_cast<TExpDataSource*>(FCursor);
  FField->FInvalidValue = false;
  FField->FIsNull = FLastBlank;
  if (FField->DataSize() < FSize) FField->SetDataSize(FSize);
  std::memcpy(NodeValueForWrite(*FField, FSize), FLastValue, static_cast<std::size_t>(FSize));
  FConstant->FInvalidValue = false;
  FNode->FInvalidValue = false;
  FNode->FIsNull = false;
  PutNodeBoolean(*FNode, FLastResult);
}

}  // namespace rovida
