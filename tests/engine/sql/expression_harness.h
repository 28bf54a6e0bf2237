// A small table of typed columns and the steps a filter goes through
// (parse, verify, prepare, evaluate), for the expression tests. Results
// are shown as "<type> <value as engine text>" or "<type> NULL".
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/sql/expression_evaluator.h"
#include "engine/sql/expression_parser.h"
#include "engine/sql/expression_verifier.h"
#include "engine/sql/filter_preparation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"

namespace rovida::testing {

// The constructor of TTestTable derives Value from Text. NULL is judged by Text alone, so both
// members have to describe the same value.
struct TTestColumn {
  std::string Name;
  std::uint8_t DataType = 0;
  std::uint8_t SubType = 0;
  // Stored size in bytes. For strings it includes the closing zero, so a size of 21 holds 20
  // characters.
  std::int32_t DataSize = 0;
  std::uint8_t Decimals = 0;
  std::string Text;  // the value in engine notation; empty is NULL
  std::vector<std::uint8_t> Value{};
};

class TTestTable {
 public:
  // Converts each column's text to its stored form once, so that reads only copy bytes. Text plus
  // its closing zero, and DataSize, must both fit in kMaxStoredValueSize.
  explicit TTestTable(std::vector<TTestColumn> Columns) : FColumns(std::move(Columns)) {
    for (TTestColumn& c : FColumns) {
      std::array<std::uint8_t, kMaxStoredValueSize> buffer{};
      // Only the characters are copied. The zeroed buffer supplies the terminator that the size
      // passed below counts: "John" is passed as 5 bytes.
      std::memcpy(buffer.data(), c.Text.data(), c.Text.size());
      // The conversion works in place: the buffer holds the text before the call and the stored
      // value after it.
      ConvertFieldValue(kDataTypeString, static_cast<std::uint16_t>(c.Text.size() + 1), 0, c.DataType,
                        static_cast<std::uint16_t>(c.DataSize), c.Decimals, buffer);
      c.Value.assign(buffer.begin(), buffer.begin() + c.DataSize);
    }
  }

  // Field callback of the verifier. ClientData must point to a TTestTable. The first column whose
  // name matches fills in the node; false means no such column, which the verifier reports as
  // "Expected column name".
  static bool VerifyField(void* ClientData, TExpToken* Field) {
    auto* table = static_cast<TTestTable*>(ClientData);
    for (std::size_t i = 0; i < table->FColumns.size(); ++i) {
      const TTestColumn& c = table->FColumns[i];
      if (CompareShortText(c.Name, Field->FFieldName) != 0) continue;
      // Field numbers start at 1, so the column at index 0 gets number 1 and ReadField subtracts
      // it again.
      Field->FFieldNumber = static_cast<std::uint16_t>(i + 1);
      Field->FDataType = c.DataType;
      Field->FSubType = c.SubType;
      Field->SetDataSize(c.DataSize);
      Field->FDataDecimals = c.Decimals;
      // The source is bound during verification, so SetDataSource must be called before the tree
      // is verified.
      Field->FDataSource = table->FSource;
      return true;
    }
    return false;
  }

  // Field callback of the evaluator. It ignores the record pointer, which is why the helpers below
  // can pass nullptr. It relies on the number set by VerifyField; at() throws for a number out of
  // range, including 0, which wraps to a huge index.
  static bool ReadField(void* ClientData, std::uint8_t*, TExpToken* Field) {
    auto* table = static_cast<TTestTable*>(ClientData);
    const TTestColumn& c = table->FColumns.at(Field->FFieldNumber - 1u);
    std::memcpy(NodeValueForWrite(*Field, c.DataSize), c.Value.data(), c.Value.size());
    // Set on each read, as the bytes copied above are there for a NULL column too and do not tell
    // it apart.
    Field->FIsNull = c.Text.empty();
    ++table->FReads;
    return true;
  }

  // Counts each callback since the table was built, whether preparation or evaluation made it;
  // nothing resets it.
  int Reads() const noexcept { return FReads; }
  // The source that string columns are bound to (TEXTSEARCH).
  void SetDataSource(TExpDataSource* Source) noexcept { FSource = Source; }

 private:
  std::vector<TTestColumn> FColumns;
  // Not owned: the source must outlive its use by trees verified against this table.
  TExpDataSource* FSource = nullptr;
  int FReads = 0;
};

// The tests compare these names as text, so changing one changes expected results.
inline const char* TypeName(std::uint8_t DataType) {
  switch (DataType) {
    case kDataTypeString: return "String";
    case kDataTypeDate: return "Date";
    case kDataTypeBlob: return "BLOB";
    case kDataTypeBoolean: return "Boolean";
    case kDataTypeSmallInt: return "SmallInt";
    case kDataTypeInteger: return "Integer";
    case kDataTypeFloat: return "Float";
    case kDataTypeBCD: return "BCD";
    case kDataTypeBytes: return "Bytes";
    case kDataTypeTime: return "Time";
    case kDataTypeTimeStamp: return "Timestamp";
    case kDataTypeWord: return "Word";
    case kDataTypeLargeInt: return "LargeInt";
    default: return "Unknown";
  }
}

// "<type> <value>" of an evaluated node.
inline std::string ShowValue(const TExpToken& Node) {
  std::string out = TypeName(Node.FDataType);
  // NULL is settled first, so the value bytes of a NULL node are never shown.
  if (Node.FIsNull) return out + " NULL";
  // A Boolean is stored as a 16-bit word, and any value but zero shows as True.
  if (Node.FDataType == kDataTypeBoolean) return out + (GetWordValue(NodeValue(Node)) != 0 ? " True" : " False");
  if (Node.FDataType == kDataTypeString || Node.FDataType == kDataTypeBlob)
    return out + " '" + std::string(NodeText(Node)) + "'";
  // Other types are converted to text in place, in a copy, so the node itself stays as it was
  // evaluated.
  std::array<std::uint8_t, kMaxStoredValueSize> buffer{};
  std::memcpy(buffer.data(), NodeValue(Node), static_cast<std::size_t>(std::min(Node.DataSize(), 64)));
  ConvertFieldValue(Node.FDataType, static_cast<std::uint16_t>(Node.DataSize()), Node.FDataDecimals, kDataTypeString,
                    kMaxStoredValueSize, 0, buffer);
  return out + " " + reinterpret_cast<const char*>(buffer.data());
}

// The error settings make a syntax error carry ROVIDA_INVALIDFILTER and the words "in filter
// expression", which the tests compare.
inline TExpTokenPtr ParseFilter(const std::string& Text) {
  TExpressionParser parser;
  parser.SetErrorCode(ROVIDA_INVALIDFILTER);
  parser.SetErrorTableName("items");
  parser.SetErrorContext("filter expression");
  parser.SetExpression(Text, 1, 1);
  // Loads the first token; ParseExpression1 starts from the current token.
  parser.NextToken();
  return parser.ParseExpression1(TParseOptions{pmAllowExtPredicates});
}

// Works on the tree in place: nodes get their types, sizes and field numbers, and with
// TransformBooleans a bare Boolean column becomes a comparison with TRUE.
inline void VerifyFilter(TExpToken& Tree, TTestTable& Table, bool TransformBooleans) {
  TExpressionVerifier verifier;
  verifier.SetErrorCode(ROVIDA_INVALIDFILTER);
  verifier.SetErrorTableName("items");
  verifier.SetErrorContext("filter expression");
  // VerifyField casts this pointer back to TTestTable, so it must be the address of the table
  // itself.
  verifier.SetFieldCallback(&Table, &TTestTable::VerifyField);
  verifier.VerifyExpression(Tree, TransformBooleans, true);
}

// Parsed, verified and evaluated; the result, or the error's message.
inline std::string Evaluate(const std::string& Text, TTestTable& Table, std::int32_t LocaleID = 0) {
  try {
    TExpTokenPtr tree = ParseFilter(Text);
    VerifyFilter(*tree, Table, false);
    // Verification has to come first, because ReadField finds its column by the number set there.
    // The result is left in the root node.
    EvaluateExpression(*tree, nullptr, &Table, &TTestTable::ReadField, LocaleID);
    return ShowValue(*tree);
  } catch (const EROVIDAEngineError& e) {
    // Only engine errors become text; any other exception leaves the helper and fails the test.
    return "error: " + e.ErrorMessage();
  }
}

// The same, as a filter: Booleans rewritten and the tree prepared first.
inline std::string EvaluatePrepared(const std::string& Text, TTestTable& Table, bool CaseInsensitive = false,
                                    bool NoPartialMatch = false, std::int32_t LocaleID = 0) {
  try {
    TExpTokenPtr tree = ParseFilter(Text);
    VerifyFilter(*tree, Table, true);
    TExpTokenPtr prepared = PrepareFilterExpression(*tree, &Table, &TTestTable::ReadField, LocaleID, CaseInsensitive,
                                                    NoPartialMatch);
    // The prepared tree is the one evaluated and shown, so a wrong rewrite shows up as a wrong
    // result.
    EvaluateExpression(*prepared, nullptr, &Table, &TTestTable::ReadField, LocaleID);
    return ShowValue(*prepared);
  } catch (const EROVIDAEngineError& e) {
    return "error: " + e.ErrorMessage();
  }
}

// The columns most tests use.
inline TTestTable SampleTable() {
  // Each row gives name, type, subtype, size, decimals and text. The order sets the field numbers:
  // Name is 1, Qty is 4. Blank and NoQty are NULL, City holds a byte above 127, and Big holds the
  // largest signed 32-bit number.
  return TTestTable({
      {"Name", kDataTypeString, 0, 21, 0, "John"},
      {"Blank", kDataTypeString, 0, 21, 0, ""},
      {"City", kDataTypeString, 0, 21, 0, "S\xE3o Paulo"},
      {"Qty", kDataTypeInteger, 0, 4, 0, "5"},
      {"NoQty", kDataTypeInteger, 0, 4, 0, ""},
      {"Small", kDataTypeSmallInt, 0, 2, 0, "7"},
      {"Big", kDataTypeLargeInt, 0, 8, 0, "2147483647"},
      {"Ratio", kDataTypeFloat, 0, 8, 0, "2.5"},
      {"Price", kDataTypeBCD, 0, 34, 2, "10.5"},
      {"Money", kDataTypeFloat, kSubTypeMoney, 8, 0, "3.25"},
      {"Active", kDataTypeBoolean, 0, 2, 0, "True"},
      {"Sold", kDataTypeDate, 0, 4, 0, "2024-02-28"},
      {"Opens", kDataTypeTime, 0, 4, 0, "08:30"},
      {"Stamp", kDataTypeTimeStamp, 0, 8, 0, "2024-03-01 23:59:59.999"},
  });
}

}  // namespace rovida::testing
