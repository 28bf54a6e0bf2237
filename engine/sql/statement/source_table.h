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
#include <unordered_map>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"
#include "engine/core/expr/exp_data_source.h"
#include "engine/core/expr/exp_token.h"
#include "engine/core/text/sql_plan_text.h"

namespace rovida {

class TDataCursor;
class TDataDirectory;
class TDataQuery;
class TDataTable;
class TFilter;
class TSourceTable;

// A table as held records were read from it, or as seeks were counted on
// it: the open table, its stamps as the execution's catch-up with other
// sessions' and processes' commits left them (they move with every change
// this process makes too), how often its caches were dropped (a rollback
// puts the stamps back), and its record size. No table: not known.
struct THeldTableVersion {
  const TDataTable* Table = nullptr;
  std::int32_t DataStamp = 0;
  std::int32_t IndexStamp = 0;
  std::int32_t BlobStamp = 0;
  std::uint32_t Drops = 0;
  std::int32_t RecordSize = 0;
  bool operator==(const THeldTableVersion&) const = default;
};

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
  // Per execution: whether the join seeks its target through a key range
  // (0 not yet known, 1 it does, -1 it filters), and the range's records.
  std::int8_t FSeekState = 0;
  std::vector<std::uint8_t> FSeekBegin;
  std::vector<std::uint8_t> FSeekEnd;
  // The source value of the current seek is NULL (nothing matches).
  bool FSeekBlank = false;
  // Where the sought field lies in the target's records, and the source
  // field in the source's: its flag byte, then its value of FSeekFieldSize
  // bytes.
  std::uint16_t FSeekFieldOffset = 0;
  std::uint16_t FSourceFieldOffset = 0;
  std::uint16_t FSeekFieldSize = 0;
  // The seek is on the whole key of a unique index: one record matches
  // at most, so the step after it needs no read to know the key passed.
  bool FSeekUnique = false;
  // Per execution: the unique seeks made so far, and past a share of the
  // target's rows the target's records read once and held by key value.
  std::int32_t FSeekCount = 0;
  std::int32_t FSeekCountToHold = 0;
  // The unique seeks this execution made, held or not, and those of the
  // last execution that made any.
  std::int32_t FSeeksMade = 0;
  std::int32_t FLastSeeksMade = 0;
  // The unique seeks of earlier executions on the table as FSeeksVersion
  // shows it: while it stays so, their count goes on towards the walk.
  std::int32_t FSeeksBefore = 0;
  THeldTableVersion FSeeksVersion;
  std::int8_t FHeldState = 0;  // 0 not yet, 1 held, -1 never this execution
  // What the held records were read from: while the table stays so, a
  // later execution answers its seeks from them without a walk.
  THeldTableVersion FHeldVersion;
  std::vector<std::uint8_t> FHeldRecords;
  // While the walk reads: the join value of each held record, in order.
  std::vector<std::uint64_t> FHeldValues;
  std::unordered_map<std::uint64_t, std::size_t> FHeldByValue;
  // Values that lie close together are found by their distance from the
  // least one: slot N holds 1 + the place of value FHeldLeast + N, 0 none.
  std::uint64_t FHeldLeast = 0;
  std::vector<std::uint32_t> FHeldSlots;
  // The records the current seek read after its first match in the same
  // leaf (the cursor stands on the last), and the next one a step gives.
  std::vector<std::uint8_t> FRunRecords;
  std::size_t FRunNext = 0;
  // The run holds every record of the sought value after the first.
  bool FRunWhole = false;
  // Per execution, the read ahead of the target's records for the seeks of
  // the source's next rows (join_read_ahead.cpp): the seeks before the next
  // look (those the last batch still covers), whether it read anything,
  // the target's cache misses at the last batch, and a record to build
  // each next seek's key in.
  std::int32_t FAheadLeft = 0;
  bool FAheadRead = false;
  std::int32_t FAheadMisses = 0;
  std::vector<std::uint8_t> FAheadRecord;

  // --- building (preparation) -----------------------------------------------------

  // A given condition is ANDed to the join's (old one on the left) and the
  // join takes the type; without one nothing changes.
  void AddJoinTokens(TJoinType JoinType, TExpTokenPtr NextJoinToken);
  // Mirrors every comparison of the condition (operands swapped), so that
  // the source side stays on the left when the join is reversed.
  void FlipJoinTokens() noexcept;
  // The condition holds a comparison whose side reads ParentTable first,
  // or a join of the target depends on it.
  bool DependsUpon(const TSourceTable& ParentTable) const;
  // Moves the parts of the condition that read one table only to WHERE
  // (inner joins) or to the target's scan conditions (left outer joins).
  void ReduceJoinExpression();

  // --- reading (execution) ----------------------------------------------------------

  // The filter of the condition with every value of a positioned table a
  // constant: new, or re-evaluated for the current records.
  void BuildJoinFilter();
  // An equality between an integer column that leads the target's active
  // index and a column of the same type of a positioned table: such a join
  // positions its target by a search of that index's key (by a key range
  // when the target has filters).
  bool CanSeekTarget();
  void SeekTarget();
  // The key range of the seek on the target (reads backwards need it).
  void SetTargetRange();
  // The target's record in Record has the value the join seeks.
  bool SeekMatches(const std::uint8_t* Record) const;
  // Before a seek of several matches, when one is due (source_table_reads.cpp):
  // the records of this seek and of the source's next rows' seeks are read
  // in one batch.
  void ReadSeeksAhead();
  // A unique seek of this execution: true once the target's records are
  // held by value (read in one walk when the seeks so far have come to a
  // share of its rows), so that ReadHeldRecord answers it.
  bool HoldsTargetRecords();
  // The held record with the sought value into Record; false without one.
  bool ReadHeldRecord(std::uint8_t* Record) const;
  // A new execution: the count of its seeks starts again, and the held
  // records wait for its first seek to tell whether they still stand.
  void ReleaseHeldRecords() noexcept;
  // Forgets the held records.
  void ForgetHeldRecords() noexcept;
  // The target's table as this execution caught it up, or none known.
  THeldTableVersion TargetVersion() const;
  // Moves held values that lie close together from the map to slots.
  void SlotHeldValues();
  TExpTokenPtr BuildNextJoinFilter(TExpToken& NextToken, void* ClientData, pEvaluateFieldCallback FieldCallback,
                                   std::int32_t LocaleID);
  // Positions the target on its first match; a left outer join succeeds
  // without one (the target then stands at its end).
  bool InitializeJoin();
};

// A statement prepared for each look-up makes one per table each time.
class TSourceTable final : public TExpDataSource, public TThreadSpareAllocated<TSourceTable, 2> {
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
  // The join that seeks this table by a search of its key (else none):
  // reads go from the first key with the sought value and stop at the
  // first record without it.
  TJoin* FSeekingJoin = nullptr;
  // Opened without catching up: the next execution does it first.
  bool FCatchUpPending = false;
  // This execution has caught the table up already.
  bool FCaughtUp = false;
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

  // --- the join tree ------------------------------------------------------------------

  // The join to NewTargetTable of that type, or a cartesian link to it,
  // takes the condition; else a new join is appended.
  void AddJoin(TJoinType NewJoinType, TExpTokenPtr NextJoinToken, TSourceTable& NewTargetTable);
  // The targets of conditioned joins follow this table in join order,
  // down the tree.
  void BumpJoinOrders();
  bool IsJoinedTo(TJoinType NewJoinType, const TSourceTable& NewTargetTable) const;
  TJoin* GetJoin(TJoinType NewJoinType, const TSourceTable& NewTargetTable) const;
  // Where ExistingJoin goes among this table's joins: after every join
  // whose target it needs.
  std::size_t GetJoinPosition(const TJoin& ExistingJoin) const;
  void AddJoinScanTokens(TExpTokenPtr NextJoinToken);
  void ReduceJoins();
  void VerifyJoins(bool AllowUnknownTypes);

  // --- opening and records (execution) ----------------------------------------

  // Opens the directory and the cursor, read-only unless a live result is
  // wanted. CatchUpAtExecution: the table is caught up with other sessions'
  // commits as the next execution starts instead of while opening.
  void Open(bool WantLive, bool CatchUpAtExecution);
  // The physical field number of a column, 0 when there is none.
  std::uint16_t FindField(const std::string& SourceFieldName);
  std::string FindFirstFieldName(std::uint16_t& FieldNumber);
  void InitializeCurRecordBuffer();
  std::uint8_t* CurRecordBuffer() noexcept { return FCurRecordBuffer.data(); }

  void FirstRecord();
  void LastRecord();
  // Under a seek: the record read lies past the sought value (the buffer
  // is then cleared).
  bool SeekPassed();
  void NextRecord();
  void PriorRecord();
  void RefreshRecord();
  // Joined reads; true when a combination of records is current.
  bool FirstRecordRead(TJoinType JoinType);
  bool LastRecordRead(TJoinType JoinType);
  bool NextRecordRead();
  // NextRecordRead for a table read alone, whose record is taken for a
  // change on the step where the cursor can (TDataCursor::
  // GetNextReservedRecord): Taken says whether it was.
  bool NextRecordForChange(bool& Taken);
  bool PriorRecordRead();
  bool RefreshRecordRead();
  // The joins from JoinPos back: the last advances fastest, and one that
  // is exhausted starts again from its first match once an earlier one
  // has moved.
  bool PriorJoinReadNext(std::int32_t JoinPos);
  bool PriorJoinReadPrior(std::int32_t JoinPos);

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
  // Every join initialised (all of them, even after a failure); true when
  // all succeeded.
  bool InitializeAllJoins();
  // The joins in order until one fails.
  bool InitializeJoinsUntilFailure();
};

// The source table a column node is bound to, or nullptr.
TSourceTable* SourceTableOf(const TExpToken& Node) noexcept;
void BindToSourceTable(TExpToken& Node, TSourceTable* Table) noexcept;

}  // namespace rovida
