// Aggregate accumulation in result records: a row's value turned into the
// first-row accumulator of its column's aggregate, accumulators combined
// with later rows, averages and deviations finished, running sums.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/expr/exp_token.h"
#include "engine/sql/statement/sql_kinds.h"

namespace rovida {

class TDataCursor;
class TDataQuery;
class TSourceTable;
struct TFieldDefinition;
struct TResultField;

// The bytes of a value: short ones (numbers, dates, short texts) inside
// the object, longer ones on the heap, so that the values of a row's
// columns cost no allocation.
class TValueBytes {
 public:
  TValueBytes() = default;
  TValueBytes(const TValueBytes& Other) { assign(Other.begin(), Other.end()); }
  TValueBytes(TValueBytes&& Other) noexcept { Take(Other); }
  TValueBytes& operator=(const TValueBytes& Other) {
    if (this != &Other) assign(Other.begin(), Other.end());
    return *this;
  }
  TValueBytes& operator=(TValueBytes&& Other) noexcept {
    if (this != &Other) Take(Other);
    return *this;
  }

  std::uint8_t* data() noexcept { return FSize <= kInline ? FInline.data() : FHeap.data(); }
  const std::uint8_t* data() const noexcept { return FSize <= kInline ? FInline.data() : FHeap.data(); }
  std::size_t size() const noexcept { return FSize; }
  const std::uint8_t* begin() const noexcept { return data(); }
  const std::uint8_t* end() const noexcept { return data() + FSize; }

  void assign(std::size_t Count, std::uint8_t Value) {
    FSize = 0;
    resize(Count);
    std::fill_n(data(), Count, Value);
  }
  template <class TIterator>
  void assign(TIterator First, TIterator Last) {
    const auto count = static_cast<std::size_t>(std::distance(First, Last));
    if (count > kInline)
      FHeap.assign(First, Last);
    else
      std::transform(First, Last, FInline.begin(), [](auto Byte) { return static_cast<std::uint8_t>(Byte); });
    FSize = count;
  }
  void push_back(std::uint8_t Value) {
    resize(FSize + 1);
    data()[FSize - 1] = Value;
  }
  // Keeps what fits; new bytes are zero.
  void resize(std::size_t Count) {
    if (Count > kInline) {
      if (FSize <= kInline) FHeap.assign(FInline.begin(), FInline.begin() + static_cast<std::ptrdiff_t>(FSize));
      FHeap.resize(Count, 0);
    } else if (FSize > kInline) {
      std::copy_n(FHeap.begin(), Count, FInline.begin());
    } else if (Count > FSize) {
      std::fill(FInline.begin() + static_cast<std::ptrdiff_t>(FSize),
                FInline.begin() + static_cast<std::ptrdiff_t>(Count), 0);
    }
    FSize = Count;
  }

 private:
  // A stored decimal, a date-time or a text of a few dozen characters.
  static constexpr std::size_t kInline = 48;

  void Take(TValueBytes& Other) noexcept {
    if (Other.FSize > kInline)
      FHeap = std::move(Other.FHeap);
    else
      std::copy_n(Other.FInline.begin(), Other.FSize, FInline.begin());
    FSize = Other.FSize;
    Other.FSize = 0;
  }

  std::array<std::uint8_t, kInline> FInline;
  std::vector<std::uint8_t> FHeap;
  std::size_t FSize = 0;
};

// One non-BLOB value in its stored form.
struct TAccumulatorValue {
  bool Null = true;
  std::uint8_t Type = 0;
  std::uint8_t Decimals = 0;
  TValueBytes Bytes;

  static TAccumulatorValue Of(const TExpToken& Node);
  double AsDouble() const;
};

TAccumulatorValue Int32Accumulator(std::int32_t Value);

// A field of a record (physical numbering); BLOB fields read as NULL.
// Field, when given, is the field's definition, looked up before.
TAccumulatorValue ReadRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, const std::uint8_t* Record,
                                  const TFieldDefinition* Field = nullptr);
void WriteRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, const TAccumulatorValue& Value,
                      const TFieldDefinition* Field = nullptr);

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
// The first row's value (never NULL, of Type, Size bytes) where the
// column keeps it as it is (COUNT: 1): the bytes ApplyFirstRow stores,
// without value objects. False, with nothing done, where it would convert
// the value, write fields beside it or take a text.
bool ApplyFirstRowInPlace(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record, std::uint8_t Type,
                          const std::uint8_t* Bytes, std::size_t Size);
// The result field into which ApplyFirstRowInPlace copies an eight-byte
// FLOAT value of Column as its bytes stand, or nullptr.
const TFieldDefinition* FloatCopiedInPlace(TDataQuery& Query, const TResultField& Column);
// The result record of the current source row: every column that is not an
// expression read from its table.
void FillResultRecord(TDataQuery& Query, std::uint8_t* Record);
// The columns FillResultRecord fills, worked out once for the rows of one
// execution: those that are a number, date, time or text copied as its
// stored bytes are then only copied, each into its own field; the others
// (BLOBs, conversions) take FillResultRecord's way, in their order.
class TStoredCopies {
 public:
  explicit TStoredCopies(TDataQuery& Query);
  // What FillResultRecord writes into Record.
  void Fill(std::uint8_t* Record) const;

 private:
  struct TCopy {
    TSourceTable* Table;
    std::uint16_t From;  // the field's offset in the table's record
    std::uint16_t To;    // and in the result's
    std::uint16_t Size;
  };
  // A text copied as its stored bytes give it, into a field of its size.
  struct TTextCopy {
    TSourceTable* Table;
    std::uint16_t From;
    const TFieldDefinition* Target;
  };
  TDataQuery& FQuery;
  std::vector<TCopy> FCopies;
  std::vector<TTextCopy> FTexts;
  // The result offsets of COUNT(*) columns whose first row's 1 is written
  // as its bytes stand.
  std::vector<std::uint16_t> FCountOnes;
  std::vector<const TResultField*> FOthers;
};
// BLOB values of a row: result field number and bytes.
using TRowBlobs = std::vector<std::pair<std::uint16_t, std::string>>;

// Adds the aggregates of Source (a result record of one row, its BLOB
// values staged in the query) into Group: a stored row, or, with
// GroupBlobs, a row still in memory whose BLOB values collect there.
void AccumulateGroupRow(TDataQuery& Query, std::uint8_t* Source, std::uint8_t* Group, TRowBlobs* GroupBlobs);
// AccumulateGroupRow for the rows of one execution: the SUM and COUNT
// columns that a row adds into its group's record in place are found once.
class TGroupAccumulation {
 public:
  explicit TGroupAccumulation(TDataQuery& Query);
  void Add(std::uint8_t* Source, std::uint8_t* Group, TRowBlobs* GroupBlobs) const;

 private:
  // An aggregate column in its turn; without Size, added its own way.
  struct TStep {
    const TResultField* Column = nullptr;
    std::uint8_t Type = 0;
    std::uint8_t Size = 0;
    std::uint16_t At = 0;  // the field's offset in the result's record
  };
  TDataQuery& FQuery;
  std::vector<TStep> FSteps;
};
// Writes staged BLOB values into a record about to be stored.
void WriteRowBlobs(TDataQuery& Query, std::uint8_t* Record, const TRowBlobs& Blobs);
// Averages and deviations from their sums and counts; counts that saw no
// value become 0.
void FinishAverages(TDataQuery& Query, std::uint8_t* Record);
// Running sums in result order: Totals keeps the total so far.
void StartRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals);
void AddRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals);

}  // namespace rovida
