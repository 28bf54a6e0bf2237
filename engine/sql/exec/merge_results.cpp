// UNION, INTERSECT and EXCEPT: after the first query's rows are in the
// result, each operand's rows are merged in by its kind. Rows are compared
// by their record hash (the visible, non-BLOB columns) through a temporary
// index "Merge", unique for the kinds without ALL, so that building it
// removes the duplicates already in the result.
#include <cstring>
#include <vector>

#include "engine/core/base/error_codes.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"

namespace rovida {

namespace {

// The index exists while one operand is merged; creation, selection and removal all find it by
// this name.
const char* const kMergeIndexName = "Merge";

// Secondary positions are searched from 1, so 0 is free to mean that no index has the name.
std::uint8_t IndexPosByName(TDataCursor& Cursor, const std::string& Name) {
  for (std::uint8_t position = 1; position <= Cursor.IndexCount(); ++position) {
    const TIndexDefinition* index = Cursor.GetIndexDefinition(position);
    if (index != nullptr && index->IndexName == Name) return position;
  }
  return 0;
}

void CreateMergeIndex(TDataCursor& Result, TMergeType Kind) {
  TIndexDefinition index;
  index.IndexName = kMergeIndexName;
  index.KeyUnique = Kind == mtUnion || Kind == mtIntersect || Kind == mtExcept;
  index.KeyCompressionType = icDuplicateByte;
  index.NoKeyStatistics = true;
  index.KeyFieldCount = 1;
  index.KeyFields[0] = kKeyFieldRecordHash;
  // With the unique kinds, rows A, A, B come out of this call as A, B: the suppressed key
  // violation drops the second A instead of failing.
  Result.AddSecondaryIndex(index, {.SuppressKeyViolation = true});
  // The new index must be the active one, since ExactFind and SetRange in TMerge search by the
  // record hash.
  Result.SetIndexPos(IndexPosByName(Result, kMergeIndexName));
}

// Also called when no index was made or a merge failed midway, so it looks the index up first. The
// range goes before the index, and position 0 is selected before the deletion so that the active
// index is not the one deleted.
void DropMergeIndex(TDataCursor& Result) {
  Result.ResetRange();
  if (IndexPosByName(Result, kMergeIndexName) != 0) {
    Result.SetIndexPos(0);
    Result.DeleteIndex(kMergeIndexName);
  }
  Result.SetIndexPos(0);
}

// The visible fields of a result in their order.
std::vector<TFieldDefinition> VisibleFields(TDataCursor& Cursor) {
  std::vector<TFieldDefinition> fields;
  for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    const TFieldDefinition* field = Cursor.GetFieldDefinitionByPos(pos);
    if (field != nullptr && !field->Hidden) fields.push_back(*field);
  }
  return fields;
}

// The BLOB opened on the row buffer is freed on both paths, normal and failing. An empty BLOB
// skips the read, and the string is cut to the number of bytes really read.
std::string ReadBlob(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record) {
  std::int32_t size = 0;
  Cursor.OpenBlob(FieldNum, Record, kBlobOpenRead, false, true, size);
  std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::int32_t read = 0;
  try {
    if (size > 0) Cursor.GetBlob(FieldNum, Record, false, 0, bytes.data(), size, read);
  } catch (...) {
    Cursor.FreeBlob(FieldNum, Record, false, true);
    throw;
  }
  Cursor.FreeBlob(FieldNum, Record, false, true);
  bytes.resize(static_cast<std::size_t>(std::max(read, 0)));
  return bytes;
}

// Merges one operand into the result. For each operand row it builds a record in the result's
// layout, hash included, and lets the kind decide what that record does to the rows already there.
// Both result tables must outlive the object, and the "Merge" index must be active for all kinds
// except UNION ALL.
class TMerge {
 public:
  TMerge(TDataQuery& Query, TDataQuery& Operand)
      : FQuery(Query),
        FResult(*Query.FResultTable),
        FSource(*Operand.FResultTable),
        FKind(Operand.FMergeType),
        FTargets(VisibleFields(FResult)),
        FSources(VisibleFields(FSource)),
        FRecord(FResult.RecordSize()),
        FFound(FResult.RecordSize()) {
    // The last physical field of the result serves as the mark of INTERSECT: null means no operand
    // row has met the row yet, any value means one has.
    const TFieldDefinition* last = FResult.GetPhysicalFieldDefinitionByPos(FResult.PhysicalFieldCount());
    FMarkField = last != nullptr ? static_cast<std::uint16_t>(last->FieldNum) : 0;
  }

  void Run() {
    std::vector<std::uint8_t> row(FSource.RecordSize());
    FSource.SetToBegin();
    while (FSource.GetNextRecord(row.data()) == 0) {
      if (TDataCursor::GetRecordStatus(row.data()) != 0) continue;
      BuildRecord(row.data());
      MergeRow();
    }
    if (FKind == mtIntersect || FKind == mtIntersectAll) KeepMarkedRows();
  }

 private:
  // Columns pair up by position, not by name. The hash is computed last because it must cover the
  // finished values; the searches in MergeRow depend on it.
  void BuildRecord(std::uint8_t* Row) {
    FResult.InitRecord(FRecord.data());
    // BLOB values wait here until Append, so an operand row that is not added writes no BLOB into
    // the result.
    FBlobs.clear();
    const std::size_t count = std::min(FTargets.size(), FSources.size());
    std::vector<std::uint8_t> value;
    for (std::size_t i = 0; i < count; ++i) {
      const TFieldDefinition& target = FTargets[i];
      const TFieldDefinition& source = FSources[i];
      const auto target_num = static_cast<std::uint16_t>(target.FieldNum);
      const auto source_num = static_cast<std::uint16_t>(source.FieldNum);
      bool blank = false;
      if (source.DataType == kDataTypeBlob || target.DataType == kDataTypeBlob) {
        // Without a buffer the call just tells whether the field is blank.
        FSource.GetField(source_num, Row, nullptr, blank);
        if (blank) continue;
        if (source.DataType == kDataTypeBlob) {
          FBlobs.emplace_back(target_num, ReadBlob(FSource, source_num, Row));
        } else {
          // The extra zero byte leaves room for a terminator. A string is cut at its first zero
          // byte, while other types keep their full DataSize.
          value.assign(source.DataSize + 1u, 0);
          FSource.GetField(source_num, Row, value.data(), blank);
          const auto* text = reinterpret_cast<const char*>(value.data());
          FBlobs.emplace_back(target_num, source.DataType == kDataTypeString
                                              ? std::string(text, strnlen(text, source.DataSize))
                                              : std::string(text, source.DataSize));
        }
        continue;
      }
      // The conversion works in place, so the buffer must hold the value before and after it:
      // sizes 4 and 20 give 514 bytes, sizes 600 and 20 give 601.
      value.assign(std::max<std::size_t>({source.DataSize, target.DataSize, 513}) + 1, 0);
      FSource.GetField(source_num, Row, value.data(), blank);
      if (blank) {
        FResult.PutPhysicalField(target_num, FRecord.data(), nullptr);
        continue;
      }
      if (source.DataType != target.DataType &&
          !ConvertFieldValue(source.DataType, source.DataSize, source.DataDecimals, target.DataType, target.DataSize,
                             target.DataDecimals, value))
        FQuery.ExecuteError("Internal error: type mismatch between columns in UNION, INTERSECT, or EXCEPT operation");
      FResult.PutPhysicalField(target_num, FRecord.data(), value.data());
    }
    TMD5Digest digest{};
    FResult.CalcRecordHash(FRecord.data(), digest);
    TDataCursor::PutRecordHash(FRecord.data(), digest);
  }

  // The BLOBs are put into FRecord before the record is appended. An appended row enters the
  // active index, so for UNION a second equal row of the same operand is found and left out.
  void Append() {
    for (const auto& [field, bytes] : FBlobs)
      PutBlobValue(FResult, field, FRecord.data(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                   static_cast<std::int32_t>(bytes.size()), false);
    FResult.AppendRecord(FRecord.data());
  }

  bool MarkIsNull(const std::uint8_t* Record) {
    bool blank = false;
    std::uint16_t mark = 0;
    FResult.GetPhysicalField(FMarkField, Record, &mark, blank);
    return blank;
  }

  // Expects the result cursor on the row in Record, as ExactFind or GetNextRecord has just left
  // it.
  void Mark(std::uint8_t* Record) {
    const std::int16_t mark = -1;
    FResult.PutPhysicalField(FMarkField, Record, &mark);
    FResult.ModifyRecord(Record);
  }

  void MergeRow() {
    switch (FKind) {
      case mtUnion:
        if (!FResult.ExactFind(FRecord.data(), FFound.data())) Append();
        return;
      case mtUnionAll: Append(); return;
      // A row already marked needs no second write, so repeated operand rows change nothing.
      case mtIntersect:
        if (FResult.ExactFind(FRecord.data(), FFound.data()) && MarkIsNull(FFound.data())) Mark(FFound.data());
        return;
      case mtIntersectAll: MarkFirstUnmarked(); return;
      case mtExcept:
      case mtExceptAll:
        // Each operand row removes at most one result row. For EXCEPT ALL, A, A, A less A, A
        // leaves one A; for EXCEPT the unique index has already reduced the result to one A, and
        // the first match removes it.
        if (FResult.ExactFind(FRecord.data(), FFound.data())) FResult.DeleteRecord(FFound.data());
        return;
      default: return;
    }
  }

  // Among the rows with the same hash, the first one not marked yet.
  void MarkFirstUnmarked() {
    // The same record as both ends limits the cursor to rows with this hash. With A, A, A in the
    // result and A, A in the operand, two rows get marked and KeepMarkedRows deletes the third.
    FResult.SetRange(false, FRecord.data(), 1, FRecord.data(), 1);
    try {
      FResult.SetToBegin();
      while (FResult.GetNextRecord(FFound.data()) == 0) {
        if (!MarkIsNull(FFound.data())) continue;
        Mark(FFound.data());
        break;
      }
    } catch (...) {
      FResult.ResetRange();
      throw;
    }
    // A range left in place would hide the other rows from the next search.
    FResult.ResetRange();
  }

  // The rows no operand row met go; then the marks are cleared for the
  // next INTERSECT.
  void KeepMarkedRows() {
    FResult.SetIndexPos(kIndexPosPhysical);
    FResult.SetToBegin();
    std::uint16_t code = FResult.GetNextRecord(FFound.data());
    while (code == 0) {
      if (!MarkIsNull(FFound.data())) {
        code = FResult.GetNextRecord(FFound.data());
        continue;
      }
      FResult.DeleteRecord(FFound.data());
      // The cursor stands next to the deleted row: on it, or on a marked
      // row already seen.
      code = FResult.GetCurrentRecord(FFound.data(), false);
      if (code == ROVIDA_NOCURRREC && !FResult.IsEOF()) code = FResult.GetNextRecord(FFound.data());
    }
    // Only marked rows are left now. A mark kept from this operand would count as a match for the
    // next one.
    FResult.SetToBegin();
    while (FResult.GetNextRecord(FFound.data()) == 0) {
      FResult.PutPhysicalField(FMarkField, FFound.data(), nullptr);
      FResult.ModifyRecord(FFound.data());
    }
  }

  // Members are initialized in this order, and the field lists and buffers read FResult and
  // FSource, so the references must stay ahead of them.
  TDataQuery& FQuery;
  TDataCursor& FResult;
  TDataCursor& FSource;
  TMergeType FKind;
  std::vector<TFieldDefinition> FTargets;
  std::vector<TFieldDefinition> FSources;
  std::vector<std::uint8_t> FRecord;
  std::vector<std::uint8_t> FFound;
  std::vector<std::pair<std::uint16_t, std::string>> FBlobs;
  std::uint16_t FMarkField = 0;
};

}  // namespace

void MergeResultSets(TDataQuery& Query) {
  if (Query.FMergeQueries.empty()) return;
  TDataCursor& result = *Query.FResultTable;
  result.ForceRefresh();
  const TMergeType last = Query.FMergeQueries.back()->FMergeType;
  for (const auto& operand : Query.FMergeQueries) {
    const TMergeType kind = operand->FMergeType;
    // The index is left out when this operand and the last are both UNION ALL. In q1 UNION ALL q2
    // EXCEPT q3 it is built for q2 as well, because the last kind is EXCEPT.
    if (kind != mtUnionAll || last != mtUnionAll) CreateMergeIndex(result, kind);
    try {
      TMerge(Query, *operand).Run();
    } catch (...) {
      // The inner try keeps a failed clean-up from replacing the error that stopped the merge,
      // which is then rethrown.
      try {
        DropMergeIndex(result);
      } catch (...) {
        // The result goes with the statement anyway.
      }
      throw;
    }
    DropMergeIndex(result);
  }
  // A negative FTopRows means no limit. The limit applies to the merged result: with 12 rows and a
  // limit of 10, the last two are deleted, and a limit of 0 deletes them all.
  if (Query.FTopRows < 0) return;
  std::vector<std::uint8_t> row(result.RecordSize());
  while (result.RecordCount() > Query.FTopRows) {
    result.SetToEnd();
    // A failed read must end the loop, since the row count would no longer fall.
    if (result.GetPriorRecord(row.data()) != 0) break;
    result.DeleteRecord(row.data());
  }
}

}  // namespace rovida
