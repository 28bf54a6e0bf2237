#include "engine/client/components/rovida_functions.h"

#include "engine/client/components/rovida_engine.h"
#include "engine/client/params/client_text.h"
#include "engine/client/params/component_messages.h"
#include "engine/client/params/field_type_map.h"
#include "engine/core/storage/field_definition.h"
#include "platform/dataset/database_error.h"
#include "platform/dataset/field_defs.h"

namespace rovida {

using platform::TFieldType;

void CheckEngineInactive() {
  TROVIDAEngine& engine = GetEngine();
  if (engine.Active() && !engine.InState(platform::csLoading))
    platform::DatabaseError(std::string(component_text::kEngineActive));
}

// --- arguments --------------------------------------------------------------------------------

void TROVIDAFunctionParam::SetDataType(TFieldType Value) {
  if (Value == FDataType) return;
  CheckEngineInactive();
  FDataType = Value;
}

void TROVIDAFunctionParam::Assign(const platform::TCollectionItem& Source) {
  CheckEngineInactive();
  if (const auto* param = dynamic_cast<const TROVIDAFunctionParam*>(&Source)) {
    FDataType = param->FDataType;
    return;
  }
  platform::TCollectionItem::Assign(Source);
}

TROVIDAFunctionParam& TROVIDAFunctionParams::CreateFunctionParam(TFieldType DataType) {
  CheckEngineInactive();
  TROVIDAFunctionParam& param = Add();
  param.SetDataType(DataType);
  return param;
}

bool TROVIDAFunctionParams::IsEqual(const TROVIDAFunctionParams& Value) const {
  if (Count() != Value.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i).DataType() != Value.Items(i).DataType()) return false;
  return true;
}

void TROVIDAFunctionParams::Assign(const platform::TCollection& Source) {
  CheckEngineInactive();
  platform::TCollection::Assign(Source);
}

// --- functions ----------------------------------------------------------------------------------

TROVIDAFunction& TROVIDAFunction::Ref() const {
  if (FFunctionRef == nullptr) {
    auto* list = dynamic_cast<TROVIDAFunctions*>(Collection());
    TROVIDAFunction* found = (list == nullptr || FName.empty()) ? nullptr : list->FindFunction(FName);
    FFunctionRef = found != nullptr ? found : const_cast<TROVIDAFunction*>(this);
  }
  return *FFunctionRef;
}

std::string TROVIDAFunction::Name() const { return Ref().FName; }

void TROVIDAFunction::SetName(const std::string& Value) {
  TROVIDAFunction& ref = Ref();
  if (Value == ref.FName) return;
  CheckEngineInactive();
  ref.FName = Value;
  if (auto* list = dynamic_cast<TROVIDAFunctions*>(Collection())) {
    for (int i = 0; i < list->Count(); ++i) list->Items(i).FFunctionRef = nullptr;
  }
}

TFieldType TROVIDAFunction::ResultType() const { return Ref().FResultType; }

void TROVIDAFunction::SetResultType(TFieldType Value) {
  TROVIDAFunction& ref = Ref();
  if (Value == ref.FResultType) return;
  CheckEngineInactive();
  ref.FResultType = Value;
}

void TROVIDAFunction::SetParams(const TROVIDAFunctionParams& Value) {
  CheckEngineInactive();
  FFunctionParams.Assign(Value);
}

void TROVIDAFunction::Assign(const platform::TCollectionItem& Source) {
  CheckEngineInactive();
  if (const auto* function = dynamic_cast<const TROVIDAFunction*>(&Source)) {
    FResultType = function->ResultType();
    SetName(function->Name());
    FFunctionParams.Assign(function->Params());
    return;
  }
  platform::TCollectionItem::Assign(Source);
}

std::string TROVIDAFunction::DisplayName() const {
  const std::string name = Name();
  return name.empty() ? std::string(ClassName()) : name;
}

TROVIDAFunction& TROVIDAFunctions::CreateFunction(TFieldType ResultType, const std::string& FunctionName) {
  CheckEngineInactive();
  TROVIDAFunction& function = Add();
  function.SetName(FunctionName);
  function.SetResultType(ResultType);
  return function;
}

TROVIDAFunction* TROVIDAFunctions::FindFunction(const std::string& Value) const {
  for (int i = 0; i < Count(); ++i)
    if (platform::SameName(Items(i).FName, Value)) return &Items(i);
  return nullptr;
}

TROVIDAFunction& TROVIDAFunctions::FunctionByName(const std::string& Value) const {
  TROVIDAFunction* function = FindFunction(Value);
  if (function == nullptr) platform::DatabaseErrorFmt(component_text::kFunctionNotFound, {Value});
  return *function;
}

bool TROVIDAFunctions::IsEqual(const TROVIDAFunctions& Value) const {
  if (Count() != Value.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Items(i).Name() != Value.Items(i).Name() || Items(i).ResultType() != Value.Items(i).ResultType())
      return false;
  return true;
}

void TROVIDAFunctions::Assign(const platform::TCollection& Source) {
  CheckEngineInactive();
  platform::TCollection::Assign(Source);
}

void TROVIDAFunctions::Update(platform::TCollectionItem* /*Item*/) {
  for (int i = 0; i < Count(); ++i) Items(i).FFunctionRef = nullptr;
}

void TROVIDAFunctions::Notify(platform::TCollectionItem& /*Item*/, platform::TCollectionNotification /*Action*/) {
  for (int i = 0; i < Count(); ++i) Items(i).FFunctionRef = nullptr;
}

std::uint16_t TROVIDAFunctions::BuildFunctionDefinitions(TFunctionDefinitions& Definitions) const {
  std::uint16_t count = 0;
  for (int i = 0; i < Count() && static_cast<std::size_t>(count) < Definitions.size(); ++i) {
    const TROVIDAFunction& function = Items(i);
    auto definition = std::make_unique<TFunctionDefinition>();
    definition->FunctionName = ToEngineText(function.Name()).substr(0, 128);
    const TEngineDataType result = EngineTypeOfValue(function.ResultType());
    if (result.DataType == 0) platform::DatabaseErrorFmt(component_text::kNoFunctionResultType, {function.Name()});
    definition->ResultType = result.DataType;
    definition->ResultSubType = result.SubType;
    definition->ParamCount = static_cast<std::uint8_t>(std::min(function.Params().Count(), 255));
    // Each argument as a field definition record of its type.
    definition->ParamDefinitions.assign(static_cast<std::size_t>(definition->ParamCount) * kFieldDefinitionSize, 0);
    for (int j = 0; j < definition->ParamCount; ++j) {
      const TEngineDataType argument = EngineTypeOfValue(function.Params().Items(j).DataType());
      if (argument.DataType == 0)
        platform::DatabaseErrorFmt(component_text::kNoFunctionParamType, {function.Name()});
      TFieldDefinition field;
      field.FieldNum = static_cast<std::int16_t>(j + 1);
      field.DataType = argument.DataType;
      field.SubType = argument.SubType;
      WriteFieldDefinition(field, TFieldDefinitionBuffer(definition->ParamDefinitions.data() +
                                                             static_cast<std::size_t>(j) * kFieldDefinitionSize,
                                                         kFieldDefinitionSize));
    }
    Definitions[count++] = std::move(definition);
  }
  return count;
}

}  // namespace rovida
