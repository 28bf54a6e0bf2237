// A custom function call: the arguments laid out as a record with one
// field definition each, handed to the engine's function hook.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/field_definition.h"
#include "engine/sql/evaluation_context.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_evaluator.h"

namespace rovida {

namespace {

// The hook receives the count in one byte.
constexpr std::int32_t kMaxCustomFunctionArguments = 255;
// FieldDefinition offsets and sizes are held in 16 bits, so the whole argument record has to fit
// in this many bytes.
constexpr std::size_t kMaxCustomFunctionRecordSize = 0xFFFF;

// A field argument is named from its prefix, field name and 1-based position: field City with
// alias c as second argument gives "c_City_2". Any other argument in that place gives "Param_2".
std::string ArgumentFieldName(const TExpToken& Function, const TExpToken& Argument, std::int32_t Number) {
  if (Argument.FTokenType != etFIELD) return "Param_" + std::to_string(Number);
  std::string prefix = Argument.FSourceAlias;
  const TExpDataSource* argument_source = ExpDataSourceOf(Argument);
  // The table's name replaces the alias only when both the function node and the argument have a
  // data source.
  if (Function.FDataSource != nullptr && argument_source != nullptr) prefix = argument_source->ExpTableName();
  std::string name = prefix + "_" + Argument.FFieldName + "_" + std::to_string(Number);
  if (name.size() > static_cast<std::size_t>(kMaxFieldNameLength)) name.resize(kMaxFieldNameLength);
  return name;
}

// Writes the argument's presence byte and value at Offset; a text other
// than CHAR loses its trailing blanks, and an empty one counts as NULL.
void PutArgumentValue(const TExpToken& Argument, std::uint8_t* Record) {
  std::uint8_t* value = Record + 1;
  // The flag and value stay as the caller zero-filled them, which is how a NULL argument looks to
  // the hook.
  if (Argument.FIsNull) return;
  Argument.CopyStorageValue(value);
  bool present = true;
  if (Argument.FDataType == kDataTypeString && !Argument.IsLongValue()) {
    const auto size = static_cast<std::size_t>(std::max(Argument.DataSize(), 0));
    // The search is bounded by the size, since a text that fills its field need not have a
    // terminating zero.
    std::size_t length = ::strnlen(reinterpret_cast<const char*>(value), size);
    if (Argument.FSubType != kSubTypeFixedChar) {
      while (length > 0 && value[length - 1] == ' ') value[--length] = 0;
    }
    present = length > 0;
  } else if (Argument.FDataType == kDataTypeString) {
    // A long text is judged by the node's own text, not by the bytes just copied into the record.
    present = !NodeText(Argument).empty();
  }
  Record[0] = present ? 1 : 0;
}

}  // namespace

// Evaluates the arguments, lays them out as one record, calls the engine's hook and copies its
// answer into Node. No usable answer makes Node NULL.
void EvaluateCustomFunction(TExpToken& Node, std::uint8_t* RecordData, void* ClientData,
                            pEvaluateFieldCallback FieldCallback, std::int32_t LocaleID) {
  const TEvaluationContext context{RecordData, ClientData, FieldCallback, LocaleID};
  TDataEngine& engine = GetDataEngine();
  // The definition found is kept on the node, so later evaluations skip the lookup; a name that
  // was not found is looked up again.
  if (Node.FFunctionDefinition == nullptr) Node.FFunctionDefinition = engine.GetFunctionDefinitionByName(Node.FTokenLiteral);
  std::int32_t count = Node.FFunctionDefinition != nullptr ? Node.FFunctionDefinition->ParamCount : Node.ArgumentCount();
  // A definition with three parameters called with two arguments passes two.
  count = std::min({count, Node.ArgumentCount(), kMaxCustomFunctionArguments});
  // Evaluation comes before the layout, because types, sizes and NULL flags are read from the
  // evaluated nodes below.
  for (std::int32_t i = 0; i < count; ++i) context.Evaluate(Node.GetArgument(i));

  std::vector<TFieldDefinition> definitions(static_cast<std::size_t>(count));
  // These point into definitions, which therefore must not grow or be reallocated before the hook
  // has returned.
  std::vector<const TFieldDefinition*> pointers(static_cast<std::size_t>(count));
  std::size_t record_size = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const TExpToken* argument = Node.GetArgument(i);
    TFieldDefinition& definition = definitions[static_cast<std::size_t>(i)];
    definition.FieldNum = static_cast<std::int16_t>(i + 1);
    definition.Offset = static_cast<std::uint16_t>(record_size);
    if (argument != nullptr) {
      definition.FieldName = ArgumentFieldName(Node, *argument, i + 1);
      definition.DataType = argument->GetStorageDataType();
      definition.SubType = argument->GetStorageSubType();
      definition.DataSize = static_cast<std::uint16_t>(std::max(argument->GetStorageDataSize(), 0));
      definition.DataDecimals = argument->FDataDecimals;
    }
    // An argument takes its size plus one presence byte: a 4-byte integer followed by a 20-byte
    // text lie at offsets 0 and 5, in a record of 26 bytes.
    if (record_size + definition.DataSize + 1u > kMaxCustomFunctionRecordSize) {
      count = i;  // offsets are 16-bit: later arguments cannot be placed
      break;
    }
    record_size += definition.DataSize + 1u;
    pointers[static_cast<std::size_t>(i)] = &definition;
  }
  // Count can only have shrunk, so this resize moves no element and the pointers stay valid.
  definitions.resize(static_cast<std::size_t>(count));
  pointers.resize(static_cast<std::size_t>(count));
  // At least one byte is allocated, so the hook gets a real address even when there are no
  // arguments.
  std::vector<std::uint8_t> record(std::max<std::size_t>(record_size, 1), 0);
  for (std::int32_t i = 0; i < count; ++i) {
    if (const TExpToken* argument = Node.GetArgument(i))
      PutArgumentValue(*argument, record.data() + definitions[static_cast<std::size_t>(i)].Offset);
  }

  std::string name = Node.FTokenLiteral;
  // Only ASCII letters are raised, whatever the locale.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  std::int32_t result_bytes = 0;
  std::unique_ptr<std::uint8_t[]> result;
  try {
    engine.CustomFunction(name, static_cast<std::uint8_t>(count), pointers, record.data(), Node.FDataType,
                          result_bytes, result);
  } catch (const std::exception&) {
    // A hook that fails with a standard exception gives NULL instead of ending the query; other
    // exceptions pass through.
    result.reset();
  }
  if (result == nullptr || result_bytes <= 0) {
    SetNodeNull(Node);
    return;
  }
  // The size is set first, then the room for that many bytes is asked for and filled.
  Node.SetDataSize(result_bytes);
  std::memcpy(NodeValueForWrite(Node, result_bytes), result.get(), static_cast<std::size_t>(result_bytes));
}

}  // namespace rovida
