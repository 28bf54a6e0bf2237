// The custom SQL functions an application declares on the engine
// component: a name, a result type and the types of the arguments. The
// engine reads the declarations when it is activated, so changing them
// needs an inactive engine; the values are computed by the engine
// component's OnCustomFunction event.
#pragma once

#include <string>

#include "engine/core/runtime/function_definition.h"
#include "platform/dataset/collection.h"
#include "platform/dataset/field_types.h"

namespace rovida {

class TROVIDAFunctionParam : public platform::TCollectionItem {
 public:
  const char* ClassName() const override { return "TROVIDAFunctionParam"; }
  platform::TFieldType DataType() const noexcept { return FDataType; }
  void SetDataType(platform::TFieldType Value);
  void Assign(const platform::TCollectionItem& Source) override;

 private:
  platform::TFieldType FDataType = platform::TFieldType::ftUnknown;
};

class TROVIDAFunctionParams : public platform::TOwnedCollection<TROVIDAFunctionParam> {
 public:
  TROVIDAFunctionParam& CreateFunctionParam(platform::TFieldType DataType);
  bool IsEqual(const TROVIDAFunctionParams& Value) const;
  void Assign(const platform::TCollection& Source) override;
};

class TROVIDAFunction : public platform::TCollectionItem {
 public:
  TROVIDAFunction() = default;
  const char* ClassName() const override { return "TROVIDAFunction"; }
  // Name and result type are those of the first function of the list with
  // the same name.
  std::string Name() const;
  void SetName(const std::string& Value);
  platform::TFieldType ResultType() const;
  void SetResultType(platform::TFieldType Value);
  TROVIDAFunctionParams& Params() noexcept { return FFunctionParams; }
  const TROVIDAFunctionParams& Params() const noexcept { return FFunctionParams; }
  void SetParams(const TROVIDAFunctionParams& Value);
  void Assign(const platform::TCollectionItem& Source) override;
  std::string DisplayName() const override;

 private:
  friend class TROVIDAFunctions;
  TROVIDAFunction& Ref() const;

  mutable TROVIDAFunction* FFunctionRef = nullptr;
  std::string FName;
  platform::TFieldType FResultType = platform::TFieldType::ftUnknown;
  TROVIDAFunctionParams FFunctionParams;
};

class TROVIDAFunctions : public platform::TOwnedCollection<TROVIDAFunction> {
 public:
  TROVIDAFunction& CreateFunction(platform::TFieldType ResultType, const std::string& FunctionName);
  TROVIDAFunction* FindFunction(const std::string& Value) const;
  // "Function '%s' not found" when absent.
  TROVIDAFunction& FunctionByName(const std::string& Value) const;
  bool IsEqual(const TROVIDAFunctions& Value) const;
  void Assign(const platform::TCollection& Source) override;
  // Writes the engine's definitions, one per function in list order, and
  // answers their count.
  std::uint16_t BuildFunctionDefinitions(TFunctionDefinitions& Definitions) const;

 protected:
  void Update(platform::TCollectionItem* Item) override;
  void Notify(platform::TCollectionItem& Item, platform::TCollectionNotification Action) override;
};

// Raises "Cannot perform this operation when the engine is active" while
// the engine runs.
void CheckEngineInactive();

}  // namespace rovida
