// Aggregate accumulation in result records: a row's value turned into the
// first-row accumulator of its column's aggregate, accumulators combined
// with later rows, averages and deviations finished, running sums.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/statement/sql_kinds.h"

namespace rovida {

class TDataCursor;
class TDataQuery;
struct TResultField;

// One non-BLOB value in its stored form.
struct TAccumulatorValue {
  bool Null = true;
  std::uint8_t Type = 0;
  std::uint8_t Decimals = 0;
  std::vector<std::uint8_t> Bytes;

  static TAccumulatorValue Of(const TExpToken& Node);
  double AsDouble() const;
};

TAccumulatorValue Int32Accumulator(std::int32_t Value);

// A field of a record (physical numbering); BLOB fields read as NULL.
TAccumulatorValue ReadRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, const std::uint8_t* Record);
void WriteRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, const TAccumulatorValue& Value);

// SUM, RUNSUM and AVG widen small integers, the deviation's sum becomes a
// double (its squares for STDDEV), COUNT becomes 1; the others stay.
TAccumulatorValue ConvertToAccumulator(TResultCalculation Kind, const TAccumulatorValue& Value);
// Adds Value (never NULL) into the accumulator by the aggregate's rule.
void CombineAggregate(TResultCalculation Kind, TAccumulatorValue& Accumulator, const TAccumulatorValue& Value,
                      std::int32_t LocaleID);

// The first row of a column: the converted value, and for AVG and STDDEV
// the count and sum fields beside it.
void ApplyFirstRow(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record,
                   const TAccumulatorValue& Value);
// The result record of the current source row: every column that is not an
// expression read from its table.
void FillResultRecord(TDataQuery& Query, std::uint8_t* Record);
// BLOB values of a row: result field number and bytes.
using TRowBlobs = std::vector<std::pair<std::uint16_t, std::string>>;

// Adds the aggregates of Source (a result record of one row, its BLOB
// values staged in the query) into Group: a stored row, or, with
// GroupBlobs, a row still in memory whose BLOB values collect there.
void AccumulateGroupRow(TDataQuery& Query, std::uint8_t* Source, std::uint8_t* Group, TRowBlobs* GroupBlobs);
// Writes staged BLOB values into a record about to be stored.
void WriteRowBlobs(TDataQuery& Query, std::uint8_t* Record, const TRowBlobs& Blobs);
// Averages and deviations from their sums and counts; counts that saw no
// value become 0.
void FinishAverages(TDataQuery& Query, std::uint8_t* Record);
// Running sums in result order: Totals keeps the total so far.
void StartRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals);
void AddRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals);

}  // namespace rovida
