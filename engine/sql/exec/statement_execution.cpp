// The statement handle's preparation and execution of a local statement,
// its parameters, and the copy of a result into a table.
#include <algorithm>
#include <cstring>

#include "engine/core/expr/exp_value_access.h"
#include "engine/core/expr/text_build_budget.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

// Parses the text, then prepares the query built from it, and copies out the query's flags only
// once both steps have succeeded. A failure in either step swaps in a fresh query marked unparsed
// and rethrows, so the caller still sees the original error. A remote session takes its own path
// and runs none of this.
void TQueryStatement::PrepareStatement(const std::string& SQLText, std::int32_t SQLLineOffset,
                                       std::int32_t SQLColumnOffset) {
  if (IsRemote()) return PrepareRemote(SQLText, SQLLineOffset, SQLColumnOffset);
  try {
    ParseStatement(SQLText, SQLLineOffset, SQLColumnOffset);
    FDataQuery->PrepareQuery();
  } catch (...) {
    // A statement that failed to prepare keeps nothing of it.
    FConstantParameters.clear();
    FParametersCount = 0;
    FDataQuery = std::make_unique<TDataQuery>(*this);
    FDataQueryUnparsed = true;
    throw;
  }
  FIsLiveResult = FDataQuery->FLiveResult;
  FInplaceResult = FDataQuery->FInPlaceResult;
  FSelectAllColumns = FDataQuery->FSelectAllColumns;
  // Counted after the prepare; this is the number of constants SetStatementParameters can fill.
  FParametersCount = static_cast<std::int32_t>(FConstantParameters.size());
  FTableName.clear();
  // Both tests are ranges over the query_kind values, so the order of those constants matters: a
  // kind placed between two bounds joins that branch. Inserts to deletes take the name from the
  // master source table, the table and index statements from the result table's cursor. Any other
  // kind leaves the name empty.
  if (FStatementType >= query_kind::kInsert && FStatementType <= query_kind::kDelete) {
    if (const TSourceTable* table = FDataQuery->MasterSourceTable()) FTableName = table->FTableName;
  } else if (FStatementType >= query_kind::kCreateTable && FStatementType <= query_kind::kDropIndex) {
    if (FDataQuery->FResultTable != nullptr) FTableName = FDataQuery->FResultTable->TableName();
  }
}

// Runs the prepared query in a fixed order: outputs are reset, parameters bound, the query
// executed, then its time and row count copied back. ResultSet is nulled first, so a throw before
// the query assigns it leaves the caller with null.
void TQueryStatement::ExecuteStatement(TDataCursor*& ResultSet, std::uint16_t ParamCount,
                                       const std::vector<const TFieldDefinition*>& ParamDefinitions,
                                       const std::uint8_t* ParamData, bool GeneratePlan, std::string& PlanText,
                                       bool SendProgress, bool SendDataLost, bool SendLog) {
  ResultSet = nullptr;
  PlanText.clear();
  if (IsRemote()) {
    std::vector<const TFieldDefinition*> parameters(ParamDefinitions);
    // Cuts the list to ParamCount; a ParamCount above the list's size changes nothing, since the
    // smaller of the two is taken.
    parameters.resize(std::min<std::size_t>(parameters.size(), ParamCount));
    return ExecuteRemote(ResultSet, parameters, ParamData, GeneratePlan, PlanText, SendProgress, SendDataLost,
                         SendLog);
  }
  FGeneratePlan = GeneratePlan;
  // Emptied for each run, otherwise the plan lines of an earlier execution would be joined into
  // this one's text.
  FPlan.clear();
  // With no parameters passed, the constants keep the values they already hold.
  if (ParamCount > 0) SetStatementParameters(ParamCount, ParamDefinitions, ParamData);
  {
    // One budget of built text for all the rows the statement visits.
    const TTextBuildScope text_budget;
    FDataQuery->ExecuteQuery(ResultSet);
  }
  FExecutionTime = FDataQuery->FExecutionTime;
  FRowsAffected = FDataQuery->FRowsAffected;
  if (!GeneratePlan) return;
  // The break goes between lines only: "a" and "b" give "a\r\nb", with none at the end.
  for (std::size_t i = 0; i < FPlan.size(); ++i) {
    if (i > 0) PlanText += "\r\n";
    PlanText += FPlan[i];
  }
}

// Writes the row's values into the statement's constant nodes by position. Each slot starts at the
// definition's Offset with a flag byte, zero meaning NULL, and the value follows: Offset 10 and
// DataSize 4 put the flag at 10 and the value at 11 to 14.
void TQueryStatement::SetStatementParameters(std::uint16_t ParamCount,
                                             const std::vector<const TFieldDefinition*>& ParamDefinitions,
                                             const std::uint8_t* ParamData) {
  // Stops at the shortest of the three counts: surplus parameters are ignored and surplus
  // constants stay as they were.
  for (std::size_t i = 0; i < ParamCount && i < FConstantParameters.size() && i < ParamDefinitions.size(); ++i) {
    const TFieldDefinition* definition = ParamDefinitions[i];
    if (definition == nullptr || ParamData == nullptr) continue;
    TExpToken& node = *FConstantParameters[i];
    const std::uint8_t* slot = ParamData + definition->Offset;
    node.FDataType = definition->DataType;
    node.FSubType = definition->SubType;
    node.FIsNull = slot[0] == 0;
    if (definition->DataType != kDataTypeBlob) {
      node.SetDataSize(definition->DataSize);
      node.FDataDecimals = definition->DataDecimals;
      // The bytes are copied for a NULL too; FIsNull alone marks it.
      std::memcpy(NodeValueForWrite(node, definition->DataSize), slot + 1, definition->DataSize);
      continue;
    }
    // A blob slot holds a 32-bit length and then a pointer to the bytes, not the bytes themselves.
    // Both are read with memcpy because they may be unaligned after the flag byte. The pointer
    // must stay valid during this call only, as the content is copied into the node.
    std::int32_t length = 0;
    const std::uint8_t* bytes = nullptr;
    std::memcpy(&length, slot + 1, sizeof length);
    std::memcpy(&bytes, slot + 1 + sizeof length, sizeof bytes);
    length = std::max(length, 0);
    const bool memo = definition->SubType == kSubTypeMemo;
    node.FDataDecimals = 0;
    // A memo counts its closing zero in the size: 5 bytes of text give size 6 and value[5] = 0.
    // Other blobs keep size 5, though the buffer is still requested with one byte more, so an
    // empty blob asks for 1 byte rather than 0.
    node.SetDataSize(length + (memo ? 1 : 0));
    std::uint8_t* value = NodeValueForWrite(node, length + 1);
    if (length > 0 && bytes != nullptr) std::memcpy(value, bytes, static_cast<std::size_t>(length));
    if (memo) value[length] = 0;
  }
}

void TQueryStatement::SaveResultToTable(const std::string& NewDataDirectoryName, const std::string& NewTableName,
                                        bool /*SendProgress*/) {
  if (IsRemote()) return SaveRemoteResult(NewDataDirectoryName, NewTableName);
  // No target names the query's own database, as on a server: a canned
  // result sits in the session's private folder, where a saved table would
  // be out of the database's reach.
  std::string target = NewDataDirectoryName;
  // A name made only of spaces counts as no target, just like an empty one.
  if (target.find_first_not_of(' ') == std::string::npos)
    target = FDataDirectory.InMemory() ? std::string(kMemoryDatabaseName) : FDataDirectory.Directory();
  FDataQuery->SaveResultToTable(target, NewTableName, false);
}

void TDataQuery::SaveResultToTable(const std::string& NewDataDirectoryName, const std::string& NewTableName,
                                   bool SendProgress) {
  // An in-place result has its rows in the master source table, so that table's cursor is copied;
  // otherwise the result table is, and it is null when there is no result.
  TDataCursor* cursor = FInPlaceResult ? MasterSourceTable()->FDataCursor : FResultTable;
  if (cursor == nullptr) ExecuteError("There is no result to save");
  const auto client = static_cast<std::int32_t>(QueryStatement().Handle());
  cursor->SetProgressCallback(client, &QueryProgressCallback);
  cursor->CopyTable(NewDataDirectoryName, NewTableName, true, SendProgress);
}

}  // namespace rovida
