// TStoredComparison: a number field compared with a constant or two (BETWEEN),
// straight from the record's bytes.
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

bool TStoredComparison::PrepareBound(TExpToken* Constant, const TFieldDefinition& Field, TBound& Bound) {
  if (Constant == nullptr || Constant->FTokenType != etCONST || Constant->FIsNull ||
      !IsNumberType(Constant->FDataType) ||
      Constant->DataSize() < (Constant->FDataType == kDataTypeFloat ? 8 : 2))
    return false;
  Bound.Constant = Constant;
  // One float side is enough to compare as floats: an integer field holding 5 against the constant
  // 4.5 is ordered as 5.0 against 4.5, so the constant's fraction still counts.
  Bound.AsFloat = Field.DataType == kDataTypeFloat || Constant->FDataType == kDataTypeFloat;
  const std::uint8_t* value = NodeValue(*Constant);
  if (Bound.AsFloat) {
    Bound.Float = GetFloatValue(Constant->FDataType, value);
    Bound.Double = static_cast<double>(Bound.Float);
    // Plain doubles are compared only where the constant comes back unchanged from the conversion
    // to double, as 0.5 does. A constant that loses digits on the way is compared as TExtended, or
    // a field value next to it could seem equal.
    Bound.DoubleExact = Field.DataType == kDataTypeFloat && static_cast<TExtended>(Bound.Double) == Bound.Float;
  } else {
    Bound.Whole = GetInt64OfIntegerType(Constant->FDataType, value);
  }
  return true;
}

bool TStoredComparison::Prepare(TDataCursor& Cursor, TExpToken& Node) {
  // Cleared first and set again only as the last step, so after a failed preparation SettleNodes
  // touches no node and SelectsAsIndexKeys says false.
  FNode = nullptr;
  TExpToken* field = nullptr;
  TExpToken* low = nullptr;
  TExpToken* high = nullptr;
  const bool between = Node.FTokenType == etEXTBINARY &&
                       (Node.FTokenOperator == eoBETWEEN || Node.FTokenOperator == eoNOTBETWEEN);
  if (between) {
    if (Node.ArgumentCount() != 3) return false;
    field = Node.GetArgument(0);
    low = Node.GetArgument(1);
    high = Node.GetArgument(2);
  } else {
    if ((Node.FTokenType != etBINARY && Node.FTokenType != etCOMPARE) || Node.FTokenOperator < eoEQ ||
        Node.FTokenOperator > eoLE)
      return false;
    field = Node.LeftExpToken();
    low = Node.RightExpToken();
  }
  if (field == nullptr || field->FTokenType != etFIELD || field->FFieldNumber == 0) return false;
  const TFieldDefinition* definition = Cursor.GetPhysicalFieldDefinition(field->FFieldNumber);
  // Record numbers and hashes are read another way; computed fields are
  // filled in a copy of the record only.
  if (definition == nullptr || definition->ExpressionField || definition->FieldNum <= 0 ||
      !IsNumberType(definition->DataType) || field->FDataType != definition->DataType)
    return false;
  const std::int32_t size = definition->DataSize;
  // The value follows a one-byte null flag: at offset 10 with size 4 it ends at byte 14, so the
  // record needs at least 15 bytes. Holds relies on this and checks no bounds itself.
  if (size <= 0 || size > 8 || definition->Offset + 1 + size > Cursor.RecordSize()) return false;
  if (!PrepareBound(low, *definition, FLow) || (between && !PrepareBound(high, *definition, FHigh)))
    return false;
  // The nodes are kept as plain pointers, not copied: the tree must outlive this preparation.
  FCursor = &Cursor;
  FField = field;
  FOperator = Node.FTokenOperator;
  FBetween = between;
  FFieldType = definition->DataType;
  FOffset = definition->Offset;
  FSize = size;
  FNode = &Node;
  return true;
}

int TStoredComparison::Order(const std::uint8_t* Value, const TBound& Bound) const noexcept {
  if (Bound.DoubleExact) {
    const double value = GetDoubleValue(Value);
    return value < Bound.Double ? -1 : (value > Bound.Double ? 1 : 0);
  }
  if (Bound.AsFloat) {
    const TExtended value = FFieldType == kDataTypeFloat ? static_cast<TExtended>(GetDoubleValue(Value))
                                                         : GetFloatValue(FFieldType, Value);
    const TExtended difference = value - Bound.Float;
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
  }
  // Compared, not subtracted: the difference of two far apart 64-bit values could overflow.
  const std::int64_t whole = GetInt64OfIntegerType(FFieldType, Value);
  return whole < Bound.Whole ? -1 : (Bound.Whole < whole ? 1 : 0);
}

bool TStoredComparison::Holds(const std::uint8_t* Record) noexcept {
  const std::uint8_t* stored = Record + FOffset;
  const bool blank = stored[0] == 0;
  bool result = false;
  if (FBetween) {
    // Both ends hold, the low one asked first, as the evaluator does.
    result = !blank && Order(stored + 1, FLow) >= 0 && Order(stored + 1, FHigh) <= 0;
    // With bounds 3 and 7, a stored 9 passes the low end and fails the high one, so BETWEEN is
    // false and NOT BETWEEN true. A blank field fails BETWEEN as well, and so satisfies NOT
    // BETWEEN.
    if (FOperator == eoNOTBETWEEN) result = !result;
  } else {
    // A blank field differs from every constant: it satisfies eoNE and no other operator, and its
    // value bytes are not compared.
    result = blank ? FOperator == eoNE : ComparisonHolds(FOperator, Order(stored + 1, FLow));
  }
  // The record's answer and value are copied here because SettleNodes gets no record: the caller's
  // buffer may hold another one by then.
  FAnswered = true;
  FLastBlank = blank;
  FLastResult = result;
  std::memcpy(FLastValue, stored + 1, static_cast<std::size_t>(FSize));
  return result;
}

// True only for equality or BETWEEN on an integer field whose constants have exactly the field's
// type. Float comparisons, the other operators and constants of another integer type are refused,
// even where the values would agree.
bool TStoredComparison::SelectsAsIndexKeys() const noexcept {
  if (FNode == nullptr || FLow.AsFloat || !IsIntegerFamily(FFieldType) ||
      FLow.Constant->FDataType != FFieldType)
    return false;
  if (FBetween)
    return FOperator == eoBETWEEN && !FHigh.AsFloat && FHigh.Constant->FDataType == FFieldType;
  return FOperator == eoEQ;
}

void TStoredComparison::SettleNodes() {
  // Without an answered record there is no value to put in the nodes, so they stay as they are.
  if (FNode == nullptr || !FAnswered) return;
  if (FField->FDataSource == nullptr) FField->FDataSource = static_cast<TExpDataSource*>(FCursor);
  FField->FInvalidValue = false;
  FField->FIsNull = FLastBlank;
  if (FField->DataSize() < FSize) FField->SetDataSize(FSize);
  std::memcpy(NodeValueForWrite(*FField, FSize), FLastValue, static_cast<std::size_t>(FSize));
  FLow.Constant->FInvalidValue = false;
  if (FBetween) FHigh.Constant->FInvalidValue = false;
  FNode->FInvalidValue = false;
  // The comparison itself is never null, even for a blank field: its result is then a definite
  // true or false.
  FNode->FIsNull = false;
  PutNodeBoolean(*FNode, FLastResult);
}

}  // namespace rovida
