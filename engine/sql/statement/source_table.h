// TSourceTable: one table a statement reads or writes (a table of a FROM
// list, a joined table, the target of INSERT, UPDATE or DELETE, or an extra
// table of LASTAUTOINC() and IDENT_CURRENT()). It names the table, opens it
// through its own cursor and keeps a buffer with its current record. A
// TJoin leads from one source table (its owner) to a target table; the
// joins form a tree rooted at the query's first table, the driver table.
//
// Naming happens at parse time (statement library); opening and reading
// the records belong to execution (the exec library defines those members).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/exp_data_source.h"
#include "engine/core/exp_token.h"
#include "engine/core/sql_plan_text.h"

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TDataQuery;
class TFilter;
class TSourceTable;

class TJoin {
 public:
  TJoin(TSourceTable& Owner, TJoinType JoinType, TExpTokenPtr NextJoinToken, TSourceTable& TargetTable);
  // Drops the join's filter from the target's cursor.
  ~TJoin();
  TJoin(const TJoin&) = delete;
  TJoin& operator=(const TJoin&) = delete;

  TSourceTable* FSourceTable;
  TJoinType FJoinType;
  TSourceTable* FTargetTable;
  TExpTokenPtr FJoinTokens;
  TFilter* FJoinFilterHandle = nullptr;
  TOptimizeLevel FJoinOptimizeLevel = olNone;
  bool FScanTokensGenerated = false;
};

class TSourceTable final : public TExpDataSource {
 public:
  explicit TSourceTable(TDataQuery& Owner);
  // Frees the joins (each drops its filter), closes and frees the cursor
  // and closes the directory through the session.
  ~TSourceTable() override;
  TSourceTable(const TSourceTable&) = delete;
  TSourceTable& operator=(const TSourceTable&) = delete;

  TDataQuery* FDataQuery;
  TDataDirectory* FDataDirectory = nullptr;
  TDataCursor* FDataCursor = nullptr;
  std::uint16_t FJoinOrder = 0;
  std::uint16_t FOutputOrder = 0;
  std::string FDirectoryName;
  std::string FTableName;
  std::string FAliasName;
  bool FExclusive = false;
  std::uint16_t FRecordSize = 0;
  std::vector<std::uint8_t> FCurRecordBuffer;
  std::vector<std::unique_ptr<TJoin>> FJoins;
  bool FBeginOfTable = false;
  bool FEndOfTable = false;
  TExpTokenPtr FJoinScanTokens;
  std::int32_t FLine = 0;
  std::int32_t FColumn = 0;

  // --- naming (parse time) -----------------------------------------------------

  // Splits a table name as written into directory, table name and default
  // correlation name; ignored while the cursor is open.
  void SetTableName(const std::string& Value);
  // Ignored while the cursor is open.
  void SetAliasName(const std::string& Value);
  bool IsOpen() const noexcept;
  // Frees every join (and so their filters); the query does this for all
  // its tables before any table goes.
  void ReleaseJoins() noexcept;

  // --- opening and records (execution) ----------------------------------------

  // Opens the directory and the cursor, read-only unless a live result is
  // wanted.
  void Open(bool WantLive);
  // The physical field number of a column, 0 when there is none.
  std::uint16_t FindField(const std::string& SourceFieldName);
  std::string FindFirstFieldName(std::uint16_t& FieldNumber);
  void InitializeCurRecordBuffer();
  std::uint8_t* CurRecordBuffer() noexcept { return FCurRecordBuffer.data(); }

  void FirstRecord();
  void LastRecord();
  void NextRecord();
  void PriorRecord();
  void RefreshRecord();
  // Joined reads; true when a combination of records is current.
  bool FirstRecordRead(TJoinType JoinType);
  bool LastRecordRead(TJoinType JoinType);
  bool NextRecordRead();
  bool PriorRecordRead();
  bool RefreshRecordRead();

  // --- what the evaluator asks of the table behind a column -------------------

  std::string ExpTableName() const override { return FTableName; }
  bool TextSearch(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                  std::string_view SearchWords) override;
  std::int32_t TextOccurs(std::uint16_t FieldNum, const std::string& FieldName, std::string_view Value,
                          std::string_view SearchWords) override;
  std::int32_t LastAutoIncID() override;

 private:
  // The record just read passes the status and scan conditions.
  bool CurrentRecordQualifies();
};

// The source table a column node is bound to, or nullptr.
TSourceTable* SourceTableOf(const TExpToken& Node) noexcept;
void BindToSourceTable(TExpToken& Node, TSourceTable* Table) noexcept;

}  // namespace rovida
