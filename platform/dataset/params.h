// TParams: the framework's list of named parameter values (TParam), as
// providers and statements exchange them.
#pragma once

#include <string>

#include "platform/dataset/collection.h"
#include "platform/dataset/field_types.h"
#include "platform/dataset/variant.h"

namespace platform {

class TParam : public TCollectionItem {
 public:
  const char* ClassName() const override { return "TParam"; }
  const std::string& Name() const noexcept { return FName; }
  void SetName(const std::string& Value) { FName = Value; }
  TFieldType DataType() const noexcept { return FDataType; }
  void SetDataType(TFieldType Value) noexcept { FDataType = Value; }
  TParamType ParamType() const noexcept { return FParamType; }
  void SetParamType(TParamType Value) noexcept { FParamType = Value; }
  const TVariant& Value() const noexcept { return FValue; }
  // A value makes the parameter bound; an unknown type is taken from it.
  void SetValue(const TVariant& Value);
  bool Bound() const noexcept { return FBound; }
  void SetBound(bool Value) noexcept { FBound = Value; }
  bool IsNull() const noexcept { return FValue.IsClear(); }
  void Clear() { FValue = TVariant(); }
  std::string AsString() const { return FValue.AsString(); }
  std::string DisplayName() const override { return FName; }
  void Assign(const TCollectionItem& Source) override;

 private:
  std::string FName;
  TFieldType FDataType = TFieldType::ftUnknown;
  TParamType FParamType = TParamType::ptInput;
  TVariant FValue;
  bool FBound = false;
};

class TParams : public TOwnedCollection<TParam> {
 public:
  TParam& CreateParam(TFieldType DataType, const std::string& Name, TParamType ParamType = TParamType::ptInput);
  TParam* FindParam(const std::string& Name) const;
  // "Parameter '%s' not found" when absent.
  TParam& ParamByName(const std::string& Name) const;
};

// The field type a variant's kind suggests (ftUnknown when none does).
TFieldType FieldTypeOfVariant(const TVariant& Value);

}  // namespace platform
