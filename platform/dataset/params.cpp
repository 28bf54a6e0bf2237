/*
 * Derives parameter types from variant values and manages a list of named parameters. A parameter
 * takes its type from a value while it has none, and keeps that type afterwards. Lookups walk the
 * list in order and return the first name that SameName accepts, so with duplicates the earliest
 * one is found.
 */
#include "platform/dataset/params.h"

#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"

namespace platform {

TFieldType FieldTypeOfVariant(const TVariant& Value) {
  switch (Value.Type()) {
    case TVarType::varSmallint: case TVarType::varByte: return TFieldType::ftSmallint;
    case TVarType::varInteger: case TVarType::varLongWord: return TFieldType::ftInteger;
    case TVarType::varSingle: case TVarType::varDouble: return TFieldType::ftFloat;
    case TVarType::varCurrency: return TFieldType::ftBCD;
    case TVarType::varDate: return TFieldType::ftDateTime;
    case TVarType::varString: return TFieldType::ftString;
    case TVarType::varBoolean: return TFieldType::ftBoolean;
    case TVarType::varWord: return TFieldType::ftWord;
    case TVarType::varInt64: return TFieldType::ftLargeint;
    // Null, byte and array values land here, leaving a parameter's type open for a later value.
    default: return TFieldType::ftUnknown;
  }
}

void TParam::SetValue(const TVariant& Value) {
  FBound = !Value.IsEmpty();
  // A type set earlier stands even if the new value is of another kind; the value is not converted
  // to it.
  if (FDataType == TFieldType::ftUnknown) FDataType = FieldTypeOfVariant(Value);
  FValue = Value;
}

void TParam::Assign(const TCollectionItem& Source) {
  const auto* source = dynamic_cast<const TParam*>(&Source);
  // Any other kind of item is left to the base class to handle.
  if (source == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  FName = source->FName;
  FDataType = source->FDataType;
  FParamType = source->FParamType;
  FValue = source->FValue;
  // The flag is copied as it stands instead of being derived from the value, because SetBound can
  // set it independently.
  FBound = source->FBound;
}

TParam& TParams::CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType) {
  TParam& param = Add();
  param.SetName(Name);
  param.SetDataType(DataType);
  param.SetParamType(ParamType);
  return param;
}

TParam* TParams::FindParam(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameName(Items(i).Name(), Name)) return &Items(i);
  return nullptr;
}

TParam& TParams::ParamByName(const std::string& Name) const {
  TParam* param = FindParam(Name);
  // The dereference below relies on this call raising rather than returning.
  if (param == nullptr) DatabaseErrorFmt(db_text::kParameterNotFound, {Name});
  return *param;
}

}  // namespace platform
