// SELECT: a live result gets its conditions as filters on the driver
// cursor; a canned result is filled row by row into the result table,
// then grouped, de-duplicated and trimmed to TOP.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime/data_session.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/tables/data_table.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/record_header.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/aggregates.h"
#include "engine/sql/exec/group_key_hash.h"
#include "engine/sql/exp_token_tree.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/query_statement.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

std::uint8_t IndexPosOf(TDataCursor& Cursor, const std::string& Name) {
  for (std::uint8_t position = 1; position <= Cursor.IndexCount(); ++position) {
    const TIndexDefinition* index = Cursor.GetIndexDefinition(position);
    if (index != nullptr && index->IndexName == Name) return position;
  }
  return 0;
}

// The rows a result stops at (the row limit, or TOP where the rows come in
// their final order), the most there can be when neither applies: the rows
// stored rise one at a time from none, so the loop stops at the first.
std::int32_t RowLimit(const TDataQuery& Q) {
  std::int32_t limit = std::numeric_limits<std::int32_t>::max();
  if (Q.FMaxNumOfRows >= 0) limit = Q.FMaxNumOfRows;
  if (Q.FTopRows >= 0 && Q.FMergeQueries.empty() && !Q.FHasHavingExpression && !Q.FGroupedResult &&
      !Q.FDistinctResult && (!Q.FOrderedResult || Q.FOrderByExistingIndex))
    limit = std::min(limit, Q.FTopRows);
  return limit;
}

bool RowLimitReached(const TDataQuery& Q, std::int32_t Rows) { return Rows >= RowLimit(Q); }

// Progress over the driver table's records; the rows of one record
// (through joins) count once.
class TDriverProgress {
 public:
  explicit TDriverProgress(TDataQuery& Query)
      : FCursor(*Query.MasterSourceTable()->FDataCursor), FProgress(Query, FCursor.RecordCount()) {}

  // False once the caller asked to stop.
  bool Row() {
    const std::int32_t physical = FCursor.PhysicalRecordNumber();
    if (physical == FLastPhysical) return true;
    FLastPhysical = physical;
    return FProgress.Reached(++FCounted);
  }
  void Finish() { FProgress.Finish(); }

 private:
  TDataCursor& FCursor;
  TRowProgress FProgress;
  std::int32_t FLastPhysical = -1;
  std::int32_t FCounted = 0;
};

// One qualifying row's result record: the source row's columns and the
// expressions over them, with the row's BLOB values gathered afresh.
// Copies, when given, fill the columns.
void BuildResultRow(TDataQuery& Q, std::uint8_t* Record, const TStoredCopies* Copies = nullptr,
                    const TArithmeticColumns* Arithmetic = nullptr) {
  Q.FRowBlobValues.clear();
  Q.FResultTable->InitRecord(Record);
  if (Copies != nullptr)
    Copies->Fill(Record);
  else
    FillResultRecord(Q, Record);
  if (!Q.FHasExpressions) return;
  if (Arithmetic != nullptr)
    Arithmetic->Put(Record);
  else
    PutExpressionColumns(Q, Record);
}

// A result that keeps the driver's record IDs takes the row's from its
// source record.
void PutDriverRecordID(TDataQuery& Q, std::uint8_t* Record) {
  if (Q.FResultTable->SuppressRecordIDs())
    TDataCursor::PutRecordID(Record, TDataCursor::GetRecordID(Q.MasterSourceTable()->CurRecordBuffer()));
}

// Rows that wait for their store in rooms of their own (TQuietRows):
// none here, each row is built apart and handed to Store.
struct TNoRooms {
  static std::uint8_t* Room() noexcept { return nullptr; }
  static void TakeRoom() noexcept {}
};

// The shared row loop: every qualifying row built into a result record
// and handed to Store, or, where Rooms offers the room the row waits in,
// built there and taken. False when cancelled.
template <class TStore, class TRooms = TNoRooms>
bool RunRows(TDataQuery& Q, TStore&& Store, TRooms* Rooms = nullptr) {
  TSourceTable& driver = *Q.MasterSourceTable();
  if (Q.FOrderByExistingIndex) driver.FDataCursor->SetIndexPos(Q.FOrderByIndexPos);
  if (!FirstJoinedRow(Q)) return true;
  TDataCursor& result = *Q.FResultTable;
  std::vector<std::uint8_t> record(result.RecordSize());
  TDriverProgress progress(Q);
  const TStoredCopies copies(Q);
  const TArithmeticColumns arithmetic(Q);
  const std::int32_t limit = RowLimit(Q);
  std::int32_t rows = 0;
  bool cancelled = false;
  try {
    do {
      if (!progress.Row()) {
        cancelled = true;
        break;
      }
      if (EvaluateScanCondition(Q) && EvaluateTempScanCondition(Q)) {
        std::uint8_t* room = Rooms != nullptr ? Rooms->Room() : nullptr;
        BuildResultRow(Q, room != nullptr ? room : record.data(), &copies, &arithmetic);
        if (rows >= limit) break;
        if (room != nullptr) {
          PutDriverRecordID(Q, room);
          Rooms->TakeRoom();
          ++rows;
        } else if (Store(Q, record.data())) {
          ++rows;
        }
      }
      ReleaseSourceBlobs(Q);
    } while (NextJoinedRow(Q));
  } catch (...) {
    ReleaseSourceBlobs(Q);
    throw;
  }
  ReleaseSourceBlobs(Q);
  if (!cancelled) progress.Finish();
  return !cancelled;
}

// The row loop for the one row a key look-up names: what RunRows does for
// a driver whose filter leaves that row, or none.
template <class TStore>
bool RunKeyedRow(TDataQuery& Q, const TKeyLookup& Lookup, TStore&& Store) {
  if (!ReadRowByKey(Q, Lookup)) return true;
  TDataCursor& result = *Q.FResultTable;
  std::vector<std::uint8_t> record(result.RecordSize());
  TRowProgress progress(Q, 1);
  if (!progress.Reached(1)) return false;
  try {
    BuildResultRow(Q, record.data());
    if (!RowLimitReached(Q, 0)) Store(Q, record.data());
  } catch (...) {
    ReleaseSourceBlobs(Q);
    throw;
  }
  ReleaseSourceBlobs(Q);
  progress.Finish();
  return true;
}

void AppendRow(TDataQuery& Q, std::uint8_t* Record) {
  WriteRowBlobs(Q, Record, Q.FRowBlobValues);
  Q.FResultTable->AppendRecord(Record);
}

// A plain result is only written while it fills: in index order, without
// a range or filters, a row needs no new position after it goes in (the
// result is settled once, at the end), and a key that ends in the row's
// own new record ID cannot be there yet.
bool QuietAppends(TDataCursor& Result) {
  return Result.IndexPos() != kIndexPosPhysical && !Result.RangeInEffect() && Result.Filters().empty();
}

// The hash an append gives a result row is the digest of the row's shown
// fields other than BLOBs, over zeros elsewhere after the header. Where
// those other bytes of the row are zeros (the record's padding, as the
// row is built), that is the digest of the row's bytes as they are: made
// here without copying the fields one by one. The append changes none of
// the fields first (a result has no triggers and no autoincrement fields,
// and only BLOB handles are reset).
class TResultRowHash {
 public:
  explicit TResultRowHash(TDataCursor& Result) : FSize(Result.PhysicalRecordSize()) {
    // Rows are built RecordSize bytes long: the digest reads them whole.
    if (Result.IsRemote() || !Result.SuppressTriggers() || Result.HasAutoIncFields() || FSize <= kRecordHeaderSize ||
        static_cast<std::size_t>(Result.RecordSize()) != FSize)
      return;
    // The stretches the hashed fields cover, in order: what lies between
    // them (past the header) is what the hash reads as zeros. The list's
    // room stays with the thread: a look-up's result is hashed at each run.
    thread_local std::vector<std::pair<std::size_t, std::size_t>> covered;
    covered.clear();
    for (std::int32_t pos = 1; pos <= Result.PhysicalFieldCount(); ++pos) {
      const TFieldDefinition* field = Result.GetPhysicalFieldDefinitionByPos(pos);
      if (field == nullptr) continue;
      if (field->DataType == kDataTypeBlob || field->Hidden || IsHiddenField(*field)) continue;
      const std::size_t end = std::min<std::size_t>(field->Offset + field->DataSize + 1u, FSize);
      if (field->Offset < end) covered.emplace_back(field->Offset, end);
    }
    std::sort(covered.begin(), covered.end());
    std::size_t at = kRecordHeaderSize;
    FUsable = true;
    auto add_zeros = [&](std::size_t Begin, std::size_t End) {
      if (FZeroCount == kMostZeroRuns)
        FUsable = false;
      else
        FZeros[FZeroCount++] = {Begin, End};
    };
    for (const auto& [begin, end] : covered) {
      if (begin > at) add_zeros(at, begin);
      at = std::max(at, end);
    }
    if (at < FSize) add_zeros(at, FSize);
  }

  // False when the append is to make the hash.
  bool Put(std::uint8_t* Record) const {
    if (!Fits(Record)) return false;
    TDataCursor::PutRecordHash(Record, MD5DigestOfBuffer(Record + kRecordHeaderSize, FSize - kRecordHeaderSize));
    return true;
  }

  // The row's digest is that of its bytes past the header.
  bool Fits(const std::uint8_t* Record) const {
    if (!FUsable) return false;
    for (std::size_t run = 0; run < FZeroCount; ++run) {
      const auto [begin, end] = FZeros[run];
      if (std::any_of(Record + begin, Record + end, [](std::uint8_t Byte) { return Byte != 0; })) return false;
    }
    return true;
  }
  bool Usable() const { return FUsable; }
  std::size_t Size() const { return FSize; }

 private:
  // Rows with more stretches to check are left to the append.
  static constexpr std::size_t kMostZeroRuns = 4;
  std::size_t FSize;
  // What the hash reads as zeros.
  std::array<std::pair<std::size_t, std::size_t>, kMostZeroRuns> FZeros{};
  std::size_t FZeroCount = 0;
  bool FUsable = false;
};

// The row's key ends in the new record ID the append gives it: no row
// already there can have it.
bool KeysAreFresh(TDataCursor& Result) {
  const TIndexDefinition* primary = Result.GetIndexDefinition(0);
  return !Result.SuppressRecordIDs() && Result.IndexCount() == 0 && primary != nullptr &&
         primary->KeyFieldCount > 0 && primary->KeyFields[primary->KeyFieldCount - 1] == kKeyFieldRecordID;
}

void AppendRowQuietly(TDataQuery& Q, std::uint8_t* Record, const TResultRowHash& Hash) {
  WriteRowBlobs(Q, Record, Q.FRowBlobValues);
  TDataCursor& result = *Q.FResultTable;
  result.AppendRecord(Record, false, !Hash.Put(Record), KeysAreFresh(result));
}

// The quiet appends of a result without BLOB columns wait in groups of
// thirty-two, whose digests are taken eight side by side and whose write
// is set up and ended once for the group; the rows go into the result in
// the order they came, before anything reads it (after the last row, a
// cancel or an error), so that it holds what appending each at once leaves.
class TQuietRows {
 public:
  // Single: at most one row comes (a look-up by key), appended at once.
  TQuietRows(TDataQuery& Query, const TResultRowHash& Hash, bool Single)
      : FQuery(Query),
        FResult(*Query.FResultTable),
        FHash(Hash),
        FGrouped(!Single && Hash.Usable() && FResult.BlobFieldCount() == 0),
        FFreshKeys(KeysAreFresh(FResult)) {
    if (FGrouped) FRows.resize(kRows * FHash.Size());
  }

  // The room the next row is built in, where the rows wait in groups:
  // TakeRoom then takes it as Store takes a row built apart.
  std::uint8_t* Room() noexcept { return FGrouped ? Row(FCount) : nullptr; }
  void TakeRoom() {
    if (++FCount == kRows) Flush();
  }

  void Store(std::uint8_t* Record) {
    if (!FGrouped) {
      AppendRowQuietly(FQuery, Record, FHash);
      return;
    }
    std::memcpy(FRows.data() + FCount * FHash.Size(), Record, FHash.Size());
    if (++FCount == kRows) Flush();
  }

  // Appends the rows waiting; none waits after it, whatever it raises.
  void Flush() {
    const std::size_t count = FCount;
    FCount = 0;
    if (count == 0) return;
    const std::uint8_t* hashed[kRows];
    std::size_t at[kRows];
    std::size_t fitting = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* row = Row(i);
      if (!FHash.Fits(row)) continue;
      hashed[fitting] = row + kRecordHeaderSize;
      at[fitting++] = i;
    }
    TMD5Digest digests[kRows];
    MD5DigestsOfBuffers(hashed, fitting, FHash.Size() - kRecordHeaderSize, digests);
    for (std::size_t k = 0; k < fitting; ++k) TDataCursor::PutRecordHash(Row(at[k]), digests[k]);
    // The cache is checked against its limit once for the group.
    struct TGroup {
      TDataCursor& Result;
      ~TGroup() { Result.DropAppendGroup(); }
    };
    bool compute_hash[kRows];
    for (std::size_t i = 0, k = 0; i < count; ++i) {
      const bool has_hash = k < fitting && at[k] == i;
      if (has_hash) ++k;
      compute_hash[i] = !has_hash;
    }
    FResult.BeginAppendGroup();
    TGroup group{FResult};
    FResult.AppendRecordGroup(Row(0), FHash.Size(), count, compute_hash, FFreshKeys);
    FResult.EndAppendGroup();
  }

 private:
  static constexpr std::size_t kRows = 32;
  std::uint8_t* Row(std::size_t I) { return FRows.data() + I * FHash.Size(); }

  TDataQuery& FQuery;
  TDataCursor& FResult;
  const TResultRowHash& FHash;
  bool FGrouped;
  bool FFreshKeys;
  std::vector<std::uint8_t> FRows;
  std::size_t FCount = 0;
};

// The count and position the last append would have left.
void SettleResult(TDataCursor& Result) {
  Result.RefreshRangeAndFilters();
  Result.RepositionCurrentRecord();
}

// Keeps the first TOP rows of the ORDER BY order while reading: a row that
// sorts after all of them goes again at once.
void KeepTopRows(TDataQuery& Q, std::uint8_t* Record) {
  TDataCursor& result = *Q.FResultTable;
  const std::uint8_t previous = result.IndexPos();
  result.SetIndexPos(0);
  AppendRow(Q, Record);
  if (result.RecordCount() > Q.FTopRows) {
    std::vector<std::uint8_t> last(result.RecordSize());
    result.SetToEnd();
    if (result.GetPriorRecord(last.data()) == 0) result.DeleteRecord(last.data());
  }
  result.SetIndexPos(previous);
}

void StoreTopOrAppend(TDataQuery& Q, std::uint8_t* Record) {
  if (Q.FTopRows == -1 || !Q.FMergeQueries.empty() || Q.FOrderByExistingIndex)
    AppendRow(Q, Record);
  else
    KeepTopRows(Q, Record);
}

// Rows from the end of the primary order go until TOP rows are left.
void TrimToTop(TDataQuery& Q) {
  TDataCursor& result = *Q.FResultTable;
  result.SetIndexPos(0);
  if (Q.FTopRows < 0 || !Q.FMergeQueries.empty()) return;
  std::vector<std::uint8_t> last(result.RecordSize());
  while (result.RecordCount() > Q.FTopRows) {
    result.SetToEnd();
    if (result.GetPriorRecord(last.data()) != 0) break;
    result.DeleteRecord(last.data());
  }
}

bool StorePlain(TDataQuery& Q, std::uint8_t* Record) {
  PutDriverRecordID(Q, Record);
  StoreTopOrAppend(Q, Record);
  return true;
}

bool StorePlainQuietly(TDataQuery& Q, std::uint8_t* Record, TQuietRows& Rows) {
  PutDriverRecordID(Q, Record);
  Rows.Store(Record);
  return true;
}

bool StoreDistinct(TDataQuery& Q, std::uint8_t* Record) {
  TDataCursor& result = *Q.FResultTable;
  TMD5Digest digest{};
  result.CalcRecordHash(Record, digest);
  TDataCursor::PutRecordHash(Record, digest);
  std::vector<std::uint8_t> found(result.RecordSize());
  if (result.ExactFind(Record, found.data())) return false;
  StoreTopOrAppend(Q, Record);
  return true;
}

// Groups are summed in memory and each written to the result once, in
// the order of their first row, so the result holds what a find and a
// modify per row would leave. Keys compare as the result's group index
// compares them. Past kMemoryLimit bytes the groups so far are written
// and a row of one of them is added into the result table itself.
class TGroupRows {
 public:
  explicit TGroupRows(TDataQuery& Query)
      : FQuery(Query),
        FResult(*Query.FResultTable),
        FKeySize(FResult.KeySize()),
        FKeyLength(static_cast<std::uint16_t>(FResult.KeyUnique() ? FKeySize
                                                                   : FKeySize - kRecordIDSuffixSize)),
        FGroups(TKeyLess{this}),
        FSums(Query) {}

  bool Store(std::uint8_t* Record) {
    // The probe's room stays from one row to the next: it grows only
    // after a new group took the last one.
    const std::size_t probe = FRecords.size();
    if (FKeys.size() < (probe + 1) * FKeySize) FKeys.resize((probe + 1) * FKeySize);
    FResult.GetKeyValues(Record, KeyAt(probe));
    // A key of the same bytes as a group's is that group's; only other
    // bytes need the index's comparison.
    const std::size_t hash = KeyHash(probe);
    if (const auto same = FByBytes.find(hash);
        same != FByBytes.end() && SameGroupKeyBytes(KeyAt(same->second), KeyAt(probe), FKeyLength, FKeySize)) {
      FSums.Add(Record, FRecords[same->second].data(), &FBlobs[same->second]);
      return true;
    }
    if (const auto found = FGroups.find(probe); found != FGroups.end()) {
      FSums.Add(Record, FRecords[*found].data(), &FBlobs[*found]);
      return true;
    }
    if (FWritten) {
      std::vector<std::uint8_t> group(FResult.RecordSize());
      if (FResult.ExactFind(Record, group.data())) {
        FSums.Add(Record, group.data(), nullptr);
        FResult.ModifyRecord(group.data());
        return true;
      }
    }
    FRecords.emplace_back(Record, Record + FResult.RecordSize());
    FBlobs.push_back(FQuery.FRowBlobValues);
    FGroups.insert(probe);
    FByBytes.emplace(hash, probe);
    FBytes += FResult.RecordSize() + FKeySize;
    for (const auto& [number, value] : FQuery.FRowBlobValues) FBytes += value.size();
    if (FBytes > kMemoryLimit) Write();
    return true;
  }

  // Appends the groups held in memory.
  void Write() {
    for (std::size_t i = 0; i < FRecords.size(); ++i) {
      WriteRowBlobs(FQuery, FRecords[i].data(), FBlobs[i]);
      FResult.AppendRecord(FRecords[i].data());
    }
    FWritten = FWritten || !FRecords.empty();
    FGroups.clear();
    FByBytes.clear();
    FRecords.clear();
    FBlobs.clear();
    FKeys.clear();
    FBytes = 0;
  }

 private:
  static constexpr std::size_t kMemoryLimit = 16u << 20;

  struct TKeyLess {
    TGroupRows* Rows;
    bool operator()(std::size_t A, std::size_t B) const {
      return Rows->FResult.CompareKeys(Rows->KeyAt(A), Rows->KeyAt(B), Rows->FKeyLength) < 0;
    }
  };

  std::uint8_t* KeyAt(std::size_t Group) { return FKeys.data() + Group * FKeySize; }
  std::size_t KeyHash(std::size_t Group) { return GroupKeyHash(KeyAt(Group), FKeyLength, FKeySize); }

  TDataQuery& FQuery;
  TDataCursor& FResult;
  std::size_t FKeySize;
  std::uint16_t FKeyLength;
  std::set<std::size_t, TKeyLess> FGroups;  // positions in FRecords
  const TGroupAccumulation FSums;
  // The first group of each key hash (another group of the same hash is
  // found through FGroups).
  std::unordered_map<std::size_t, std::size_t> FByBytes;
  std::vector<std::vector<std::uint8_t>> FRecords;
  std::vector<TRowBlobs> FBlobs;
  std::vector<std::uint8_t> FKeys;  // FKeySize bytes a group, and one probe
  std::size_t FBytes = 0;
  bool FWritten = false;
};

// Every stored row of the result in the active order, written back after
// Change.
template <class TChange>
void RewriteRows(TDataQuery& Q, TChange&& Change) {
  TDataCursor& result = *Q.FResultTable;
  std::vector<std::uint8_t> record(result.RecordSize());
  result.SetToBegin();
  while (result.GetNextRecord(record.data()) == 0) {
    Change(record.data());
    result.ModifyRecord(record.data());
  }
}

bool NeedsFinishing(const TDataQuery& Q) {
  for (const auto& column : Q.FResultFields)
    if (column->FCalculationType == rcAvg || column->FCalculationType == rcStdDev ||
        column->FCalculationType == rcCount || column->FIsAggregateExpression)
      return true;
  return false;
}

void WriteResultPlan(TDataQuery& Q) {
  if (!Q.GeneratePlan()) return;
  TDataCursor& result = *Q.FResultTable;
  TSourceTable* driver = Q.MasterSourceTable();
  auto order_line = [&](std::uint8_t Position) {
    if (driver == nullptr) return;
    if (Position == kIndexPosPhysical)
      Q.AddPlanLine("Result set will be in physical record order for the table " + driver->FTableName);
    else if (Position == 0)
      Q.AddPlanLine("Result set will be ordered by the primary index for the table " + driver->FTableName);
    else
      Q.AddPlanLine("Result set will be ordered by the secondary index " +
                    driver->FDataCursor->GetIndexDefinition(Position)->IndexName + " for the table " +
                    driver->FTableName);
    Q.AddPlanLine("");
  };
  AddPlanSection(Q, "Result Set Generation");
  if (Q.FInPlaceResult) {
    Q.AddPlanLine("Result set will be live");
    Q.AddPlanLine("");
    Q.AddPlanLine("Result set will consist of one or more rows");
    Q.AddPlanLine("");
    order_line(driver->FDataCursor->IndexPos());
    return;
  }
  Q.AddPlanLine("Result set will be canned");
  Q.AddPlanLine("");
  if (Q.FGroupedResult && Q.FSingleRowResult) {
    Q.AddPlanLine("Result set will consist of one grouped row");
  } else if (Q.FGroupedResult) {
    Q.AddPlanLine("Result set will consist of one or more grouped rows");
    Q.AddPlanLine("");
    Q.AddPlanLine("Result set will be grouped by the following column(s) using a temporary index:");
    Q.AddPlanLine("");
    const TIndexDefinition* group = result.GetIndexDefinition(1);
    for (std::uint8_t k = 0; group != nullptr && k < group->KeyFieldCount; ++k)
      Q.AddPlanLine(result.GetPhysicalFieldDefinition(group->KeyFields[k])->FieldName);
    if (Q.FHasHavingExpression) {
      Q.AddPlanLine("");
      Q.AddPlanLine("The expression:");
      Q.AddPlanLine("");
      Q.AddPlanLine(ExpressionToText(Q.FHavingExpressionTokens.get()));
      Q.AddPlanLine("");
      Q.AddPlanLine("will be applied to each grouped row in the result set after the result set is generated");
    }
  } else if (Q.FDistinctResult) {
    Q.AddPlanLine("Result set will consist of one or more distinct rows");
    Q.AddPlanLine("");
    Q.AddPlanLine("Duplicate result set rows will be removed using a temporary index on all of the result set columns");
  } else {
    Q.AddPlanLine("Result set will consist of one or more rows");
  }
  Q.AddPlanLine("");
  if (Q.FOrderedResult && Q.FOrderByExistingIndex) {
    order_line(Q.FOrderByIndexPos);
  } else if (Q.FOrderedResult) {
    Q.AddPlanLine(std::string("Result set will be ordered by the following column(s) using a ") +
                  (Q.FOrderByCaseInsensitive ? "case-insensitive" : "case-sensitive") + " temporary index:");
    Q.AddPlanLine("");
    const TIndexDefinition* primary = result.GetIndexDefinition(0);
    for (std::uint8_t k = 0; primary != nullptr && k < primary->KeyFieldCount; ++k) {
      const std::uint16_t field = primary->KeyFields[k];
      if (field == kKeyFieldRecordID || field == kKeyFieldRecordHash) continue;
      Q.AddPlanLine(result.GetPhysicalFieldDefinition(field)->FieldName +
                    (primary->KeyDescendingFields[k] ? " DESC" : " ASC"));
    }
    Q.AddPlanLine("");
  } else if (Q.FGroupedResult && !Q.FSingleRowResult) {
    Q.AddPlanLine("Result set will be ordered by the temporary index created for the grouping");
    Q.AddPlanLine("");
  }
  if (!Q.FMergeQueries.empty()) {
    Q.AddPlanLine(
        "Result set will be merged with another result set by the UNION, INTERSECT, or EXCEPT operations, and any "
        "distinct merging will use a temporary index");
    Q.AddPlanLine("");
  }
}

// The columns' field definitions, looked up once for the rows of one
// execution. A field the table lacks is left to the row, which raises its
// error as before.
class TColumnDefinitions {
 public:
  explicit TColumnDefinitions(TDataQuery& Query) : FQuery(Query) {
    for (const auto& column : FQuery.FResultFields) {
      column->FResultDefinition = Lookup(*FQuery.FResultTable, column->FResultNum);
      const TSourceTable* table = column->FSourceTable;
      if (!column->FIsExpression && table != nullptr && table->FDataCursor != nullptr)
        column->FSourceDefinition = Lookup(*table->FDataCursor, column->FFieldNum);
      NoteArithmeticOperands(*column);
    }
  }
  ~TColumnDefinitions() {
    for (const auto& column : FQuery.FResultFields) {
      column->FResultDefinition = nullptr;
      column->FSourceDefinition = nullptr;
      column->FOperandDefinitions[0] = nullptr;
      column->FOperandDefinitions[1] = nullptr;
    }
  }
  TColumnDefinitions(const TColumnDefinitions&) = delete;
  TColumnDefinitions& operator=(const TColumnDefinitions&) = delete;

 private:
  // What the cursor's own look-up finds, without raising.
  static const TFieldDefinition* Lookup(const TDataCursor& Cursor, std::uint16_t FieldNum) noexcept {
    if (Cursor.IsRemote() || Cursor.DataTable() == nullptr) return nullptr;
    return Cursor.DataTable()->GetFieldDefinitionByPos(static_cast<std::int16_t>(FieldNum));
  }
  TDataQuery& FQuery;
};

void WriteJoinExecutionPlan(TDataQuery& Q) {
  if (!Q.GeneratePlan()) return;
  AddPlanSection(Q, "Join Execution");
  if (Q.FJoinOptimizeCosts) {
    Q.AddPlanLine("Costs ARE being taken into account when executing this join");
    Q.AddPlanLine(
        "Remove the JOINOPTIMIZECOSTS clause at the end of the SQL statement to force the optimizer to stop "
        "considering costs when optimizing this join");
  } else {
    Q.AddPlanLine("Costs ARE NOT being taken into account when executing this join");
    Q.AddPlanLine(
        "Use the JOINOPTIMIZECOSTS clause at the end of the SQL statement to force the optimizer to consider costs "
        "when optimizing this join");
  }
  Q.AddPlanLine("");
}

}  // namespace

bool ExecutePlainSelect(TDataQuery& Q, const TKeyLookup* ByKey) {
  TDataCursor& result = *Q.FResultTable;
  const TIndexDefinition* primary = result.GetIndexDefinition(0);
  const bool keep_record_ids = primary != nullptr && primary->KeyFieldCount == 1 &&
                               primary->KeyFields[0] == kKeyFieldRecordID && Q.FSourceTables.size() == 1;
  result.SetSuppressRecordIDs(keep_record_ids);
  const bool appends_only = Q.FTopRows == -1 || !Q.FMergeQueries.empty() || Q.FOrderByExistingIndex;
  const bool quiet = appends_only && QuietAppends(result);
  // Only the quiet appends take their hash from the row as it is.
  std::optional<TResultRowHash> hash;
  std::optional<TQuietRows> rows;
  try {
    if (quiet) {
      hash.emplace(result);
      rows.emplace(Q, *hash, ByKey != nullptr);
    }
    const auto store = [&rows](TDataQuery& Query, std::uint8_t* Record) {
      return rows ? StorePlainQuietly(Query, Record, *rows) : StorePlain(Query, Record);
    };
    const bool completed = ByKey ? RunKeyedRow(Q, *ByKey, store) : RunRows(Q, store, rows ? &*rows : nullptr);
    if (rows) rows->Flush();
    result.SetSuppressRecordIDs(false);
    // The refresh of the result that comes next (before any merged rows
    // or the first read) settles a local result the same way.
    if (quiet && result.IsRemote()) SettleResult(result);
    return completed;
  } catch (...) {
    // The rows built before the error go in, as each went in at once.
    if (rows) {
      try {
        rows->Flush();
      } catch (...) {
      }
    }
    result.SetSuppressRecordIDs(false);
    if (quiet) {
      try {
        SettleResult(result);
      } catch (...) {
      }
    }
    throw;
  }
}

bool ExecuteDistinctSelect(TDataQuery& Q) {
  const bool completed = RunRows(Q, &StoreDistinct);
  if (completed) TrimToTop(Q);
  return completed;
}

bool ExecuteGroupedSelect(TDataQuery& Q) {
  TGroupRows groups(Q);
  const bool completed = RunRows(Q, [&groups](TDataQuery&, std::uint8_t* Record) { return groups.Store(Record); });
  groups.Write();
  if (!completed) return false;
  TDataCursor& result = *Q.FResultTable;
  if (Q.FHasRunSums) {
    result.SetIndexPos(0);
    std::vector<TAccumulatorValue> totals;
    bool first = true;
    RewriteRows(Q, [&](std::uint8_t* Record) {
      if (first)
        StartRunningSums(Q, Record, totals);
      else
        AddRunningSums(Q, Record, totals);
      first = false;
    });
  }
  if (NeedsFinishing(Q)) {
    result.SetIndexPos(IndexPosOf(result, "GroupBy"));
    RewriteRows(Q, [&](std::uint8_t* Record) {
      FinishAverages(Q, Record);
      PutAggregateExpressionColumns(Q, Record);
    });
  }
  if (Q.FHasHavingExpression) {
    std::vector<std::uint8_t> record(result.RecordSize());
    result.SetIndexPos(0);
    result.SetToBegin();
    while (result.GetNextRecord(record.data()) == 0) {
      if (EvaluateHavingCondition(Q, record.data())) continue;
      result.DeleteRecord(record.data());
      // The next row now stands where the deleted one was.
      result.SetToBegin();
    }
  }
  TrimToTop(Q);
  return true;
}

bool ExecuteSingleRowSelect(TDataQuery& Q) {
  TDataCursor& result = *Q.FResultTable;
  TSourceTable& driver = *Q.MasterSourceTable();
  std::vector<std::uint8_t> record(result.RecordSize());
  result.InitRecord(record.data());
  TRowBlobs lists;
  bool any_row = false;
  bool cancelled = false;
  if (Q.FSimpleFunctionResult) {
    const TResultField& column = *Q.FResultFields.front();
    TDataCursor& cursor = *driver.FDataCursor;
    if (column.FCountAll) {
      any_row = true;
      const std::int32_t count = cursor.RecordCount();
      WriteRecordValue(result, column.FResultNum, record.data(), Int32Accumulator(count));
    } else {
      cursor.SetIndexPos(Q.FSimpleFunctionIndexPos);
      const TIndexDefinition* index = cursor.GetIndexDefinition(Q.FSimpleFunctionIndexPos);
      const bool descending = index != nullptr && (index->KeyDescendingFields[0] || index->KeyDescending);
      const bool backwards = (column.FCalculationType == rcMin) == descending;
      try {
        if (backwards) {
          driver.LastRecord();
          while (!driver.FBeginOfTable &&
                 ReadRecordValue(cursor, column.FFieldNum, driver.CurRecordBuffer()).Null)
            driver.PriorRecord();
          any_row = !driver.FBeginOfTable;
        } else {
          driver.FirstRecord();
          while (!driver.FEndOfTable && ReadRecordValue(cursor, column.FFieldNum, driver.CurRecordBuffer()).Null)
            driver.NextRecord();
          any_row = !driver.FEndOfTable;
        }
        if (any_row) {
          Q.FRowBlobValues.clear();
          FillResultRecord(Q, record.data());
          if (Q.FHasExpressions) PutExpressionColumns(Q, record.data());
          lists = Q.FRowBlobValues;
        }
      } catch (...) {
        cursor.SetIndexPos(kIndexPosPhysical);
        throw;
      }
      cursor.SetIndexPos(kIndexPosPhysical);
    }
    ReleaseSourceBlobs(Q);
  } else if (FirstJoinedRow(Q)) {
    std::vector<std::uint8_t> row(result.RecordSize());
    TDriverProgress progress(Q);
    std::int32_t rows = 0;
    try {
      do {
        if (!progress.Row()) {
          cancelled = true;
          break;
        }
        if (EvaluateScanCondition(Q) && EvaluateTempScanCondition(Q)) {
          if (RowLimitReached(Q, rows)) break;
          std::uint8_t* target = any_row ? row.data() : record.data();
          BuildResultRow(Q, target);
          if (!any_row)
            lists = Q.FRowBlobValues;
          else
            AccumulateGroupRow(Q, row.data(), record.data(), &lists);
          any_row = true;
          ++rows;
        }
        ReleaseSourceBlobs(Q);
      } while (NextJoinedRow(Q));
    } catch (...) {
      ReleaseSourceBlobs(Q);
      throw;
    }
    ReleaseSourceBlobs(Q);
    if (!cancelled) progress.Finish();
  }
  if (cancelled) return false;
  if (!any_row) {
    // No row qualified: counts are 0, every other column NULL.
    result.InitRecord(record.data());
    lists.clear();
  }
  FinishAverages(Q, record.data());
  if (Q.FHasAggregateCalcs) PutAggregateExpressionColumns(Q, record.data());
  WriteRowBlobs(Q, record.data(), lists);
  result.AppendRecord(record.data());
  return true;
}

bool ExecuteIdentitySelect(TDataQuery& Q) {
  TDataCursor& result = *Q.FResultTable;
  std::vector<std::uint8_t> record(result.RecordSize());
  result.InitRecord(record.data());
  const std::int32_t identity = Q.DataSession().SessionLastAutoInc();
  result.PutPhysicalField(1, record.data(), &identity);
  result.AppendRecord(record.data());
  return true;
}

bool ExecuteSelect(TDataQuery& Q, TDataCursor*& ResultSet) {
  const bool keep_where = WhereFilterKept(Q);
  ResetSourceFilters(Q, keep_where);
  if (Q.QueryStatement().ParametersCount() > 0) {
    VerifyWhereCondition(Q, true);
    VerifyScanCondition(Q, true);
    VerifySourceJoins(Q, true);
  }
  WriteTablesInvolved(Q);
  RefreshExtraTables(Q);
  TDataCursor& result = *Q.FResultTable;
  bool completed = true;
  if (Q.FInPlaceResult) {
    WriteResultPlan(Q);
    if (Q.FHasWhereExpression) {
      WriteWherePlanHeader(Q);
      if (!keep_where || !ReuseWhereFilter(Q)) {
        Q.FKeptWhereFilter = TKeptWhereFilter{};
        ApplyWhereConditions(Q, true);
        ApplyWhereConditions(Q, false);
      }
    }
    result.SetToBegin();
  } else {
    WriteResultPlan(Q);
    // A result made for this run has had no filter or range to drop.
    if (!Q.FResultTableFresh || !result.Filters().empty() || result.RangeInEffect()) result.DropFilter(nullptr);
    if (!Q.FResultTableFresh) result.EmptyTable();
    Q.FResultTableFresh = false;
    if (Q.FDistinctResult && !Q.FGroupedResult)
      result.SetIndexPos(IndexPosOf(result, "Distinct"));
    else if (Q.FGroupedResult && !Q.FSingleRowResult)
      result.SetIndexPos(IndexPosOf(result, "GroupBy"));
    else if (Q.FSubSelectType == stSubSelect || Q.FMergeType != mtNone)
      result.SetIndexPos(kIndexPosPhysical);
    else
      result.SetIndexPos(0);
    // A look-up by the whole key of a unique index reads its row by a search
    // instead of filtering the table (never a joined result, whose WHERE
    // filter may be kept).
    const TKeyLookup lookup = FindKeyLookup(Q);
    const bool by_key = lookup.Index != nullptr;
    const bool apply_where = Q.FHasWhereExpression && !by_key && !(keep_where && ReuseWhereFilter(Q));
    if (apply_where) {
      WriteWherePlanHeader(Q);
      Q.FKeptWhereFilter = TKeptWhereFilter{};
      ApplyWhereConditions(Q, true);
    }
    if (Q.FJoinedResult && !(Q.FOrderedResult && Q.FOrderByExistingIndex)) OptimizeJoinOrder(Q);
    if (apply_where) ApplyWhereConditions(Q, false);
    WriteScanPlan(Q);
    if (Q.FJoinedResult) WriteJoinExecutionPlan(Q);
    const TColumnDefinitions definitions(Q);
    if (Q.FIdentityOnly)
      completed = ExecuteIdentitySelect(Q);
    else if (Q.FGroupedResult && Q.FSingleRowResult)
      completed = ExecuteSingleRowSelect(Q);
    else if (Q.FGroupedResult)
      completed = ExecuteGroupedSelect(Q);
    else if (Q.FDistinctResult)
      completed = ExecuteDistinctSelect(Q);
    else
      completed = ExecutePlainSelect(Q, by_key ? &lookup : nullptr);
    MergeResultSets(Q);
    if (result.IndexPos() == 0 && !result.IsRemote()) {
      // The read from the first row follows at once: the refresh need not
      // find the cursor's place again first.
      result.SynchLastUpdateStamps();
      result.RefreshRangeAndFilters();
    } else {
      result.ForceRefresh();
      result.SetIndexPos(0);
    }
    result.SetToBegin();
  }
  Q.FRowsAffected = result.RecordCount();
  ResultSet = &result;
  Q.FIsOpen = true;
  return completed;
}

}  // namespace rovida
