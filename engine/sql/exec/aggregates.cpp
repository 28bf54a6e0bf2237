/*
 * Builds result records from the current source records and computes their aggregate columns.
 * FillResultRecord or TStoredCopies::Fill writes a row with the first value of its aggregates;
 * AccumulateGroupRow or TGroupAccumulation::Add then folds such a row into its group's record, and
 * FinishAverages turns the collected sums into final values. Running sums are carried from record
 * to record in a separate list of totals. BLOB texts do not go straight into the row: they are
 * staged in Query.FRowBlobValues and stored later. The in-place routes are shortcuts that must
 * leave the same bytes as ReadRecordValue, CombineAggregate and WriteRecordValue would.
 */
#include "engine/sql/exec/aggregates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/text/currency.h"
#include "engine/core/expr/exp_value_access.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/text/os_collation.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/exec/query_operations.h"
#include "engine/sql/statement/data_query.h"
#include "engine/sql/statement/source_table.h"

namespace rovida {

namespace {

// Size must cover what the caller's Put function then writes, as the bytes are not grown later.
TAccumulatorValue Typed(std::uint8_t Type, std::size_t Size) {
  TAccumulatorValue value;
  value.Null = false;
  value.Type = Type;
  value.Bytes.assign(Size, 0);
  return value;
}

TAccumulatorValue OfInt64(std::int64_t V) {
  TAccumulatorValue value = Typed(kDataTypeLargeInt, 8);
  PutInt64Value(value.Bytes.data(), V);
  return value;
}

TAccumulatorValue OfDouble(double V) {
  TAccumulatorValue value = Typed(kDataTypeFloat, 8);
  PutDoubleValue(value.Bytes.data(), V);
  return value;
}

// Covers the integer, date and time types. A float, BCD, text or boolean gives 0, so callers have
// to handle those types before they come here.
std::int64_t AsInt64(const TAccumulatorValue& V) {
  switch (V.Type) {
    case kDataTypeSmallInt: return GetSmallIntValue(V.Bytes.data());
    case kDataTypeWord: return GetWordValue(V.Bytes.data());
    case kDataTypeInteger:
    case kDataTypeDate:
    case kDataTypeTime: return GetInt32Value(V.Bytes.data());
    case kDataTypeLargeInt: return GetInt64Value(V.Bytes.data());
    default: return 0;
  }
}

TCurrency AsCurrency(const TAccumulatorValue& V) {
  TStoredBCD bcd{};
  // Copying at most the value's own bytes into a zeroed BCD allows for a shorter value and needs
  // no alignment of the byte buffer.
  std::memcpy(&bcd, V.Bytes.data(), std::min(V.Bytes.size(), sizeof bcd));
  return BCDToCurrency(bcd);
}

// Rounds to the value's own Decimals before storing, so V.Decimals must be set beforehand. A BCD
// total is thus rounded at each addition, not just at the end.
void PutCurrency(TAccumulatorValue& V, TCurrency C) {
  TStoredBCD bcd{};
  CurrencyToBCD(V.Decimals, bcd, RoundCurrency(V.Decimals, C));
  V.Bytes.assign(sizeof bcd, 0);
  std::memcpy(V.Bytes.data(), &bcd, sizeof bcd);
}

// -1, 0 or 1 for two values of one type.
int CompareValues(const TAccumulatorValue& A, const TAccumulatorValue& B, std::int32_t LocaleID) {
  // A's type alone picks the comparison, and B's bytes are then read as that type.
  switch (A.Type) {
    case kDataTypeString:
      // Both texts must end in a zero byte. ReadRecordValue keeps a spare byte for it and
      // TAccumulatorValue::Of appends one.
      return LocaleCompareStr(LocaleID, reinterpret_cast<const char*>(A.Bytes.data()),
                              reinterpret_cast<const char*>(B.Bytes.data()), false, 0);
    case kDataTypeFloat:
    case kDataTypeTimeStamp: {
      const double a = A.AsDouble(), b = B.AsDouble();
      return (a > b) - (a < b);
    }
    case kDataTypeBCD: {
      const TCurrency a = AsCurrency(A), b = AsCurrency(B);
      return (a > b) - (a < b);
    }
    case kDataTypeBoolean: {
      // Booleans need their own case: AsInt64 does not know the type and would make them all
      // equal.
      const std::uint16_t a = GetWordValue(A.Bytes.data()), b = GetWordValue(B.Bytes.data());
      return (a > b) - (a < b);
    }
    default: {
      const std::int64_t a = AsInt64(A), b = AsInt64(B);
      return (a > b) - (a < b);
    }
  }
}

// The accumulator's type fixes the arithmetic and the stored width; the value is converted to it
// as it is read. The accumulator must already hold bytes of its type, so a NULL one is dealt with
// in CombineAggregate. Types without a sum, such as text, are left unchanged.
void AddInto(TAccumulatorValue& Accumulator, const TAccumulatorValue& Value) {
  switch (Accumulator.Type) {
    case kDataTypeFloat:
    case kDataTypeTimeStamp: PutDoubleValue(Accumulator.Bytes.data(), Accumulator.AsDouble() + Value.AsDouble()); break;
    case kDataTypeBCD: PutCurrency(Accumulator, AsCurrency(Accumulator) + AsCurrency(Value)); break;
    case kDataTypeLargeInt: PutInt64Value(Accumulator.Bytes.data(), AsInt64(Accumulator) + AsInt64(Value)); break;
    case kDataTypeInteger:
    case kDataTypeDate:
    case kDataTypeTime:
      PutInt32Value(Accumulator.Bytes.data(), static_cast<std::int32_t>(AsInt64(Accumulator) + AsInt64(Value)));
      break;
    case kDataTypeSmallInt:
      PutSmallIntValue(Accumulator.Bytes.data(), static_cast<std::int16_t>(AsInt64(Accumulator) + AsInt64(Value)));
      break;
    case kDataTypeWord:
      PutWordValue(Accumulator.Bytes.data(), static_cast<std::uint16_t>(AsInt64(Accumulator) + AsInt64(Value)));
      break;
    default: break;
  }
}

// Returns the whole BLOB as a string and reports NULL separately, so that an empty BLOB and a NULL
// one can be told apart.
std::string ReadBlobText(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record, bool& Null) {
  bool blank = false;
  // No buffer is passed: the call is made just for the blank flag, and a NULL field is never
  // opened.
  Cursor.GetPhysicalField(FieldNum, Record, nullptr, blank);
  Null = blank;
  if (blank) return {};
  std::int32_t size = 0;
  Cursor.OpenBlob(FieldNum, Record, kBlobOpenRead, true, true, size);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::int32_t read = 0;
  try {
    if (size > 0) Cursor.GetBlob(FieldNum, Record, true, 0, text.data(), size, read);
  } catch (...) {
    // The opened BLOB is released on failure as well, before the error goes on to the caller.
    Cursor.FreeBlob(FieldNum, Record, true, true);
    throw;
  }
  Cursor.FreeBlob(FieldNum, Record, true, true);
  // The text is cut to the bytes actually read, which may be fewer than the size reported at
  // opening.
  text.resize(static_cast<std::size_t>(read));
  return text;
}

bool IsAggregate(const TResultField& Column) { return Column.FCalculationType != rcNone; }

// Uses the definition kept on the column and otherwise looks it up by number. The lookup may find
// nothing, which is why callers test for nullptr.
const TFieldDefinition* ResultDefinition(TDataCursor& Result, const TResultField& Column) {
  return Column.FResultDefinition != nullptr ? Column.FResultDefinition
                                             : Result.GetPhysicalFieldDefinition(Column.FResultNum);
}

// A linear search that returns the first entry with the number. The pointer leads into the list,
// so it must not be used after the list grows. The deduced return type serves const and writable
// lists alike.
template <class TBlobs>
auto FindRowBlob(TBlobs& Blobs, std::uint16_t Number) -> decltype(&Blobs.front().second) {
  for (auto& entry : Blobs)
    if (entry.first == Number) return &entry.second;
  return nullptr;
}

}  // namespace

TAccumulatorValue Int32Accumulator(std::int32_t V) {
  TAccumulatorValue value = Typed(kDataTypeInteger, 4);
  PutInt32Value(value.Bytes.data(), V);
  return value;
}

TAccumulatorValue TAccumulatorValue::Of(const TExpToken& Node) {
  TAccumulatorValue value;
  value.Null = Node.FIsNull;
  value.Type = Node.FDataType;
  value.Decimals = Node.FDataDecimals;
  // A negative size counts as zero, so the byte range below is never reversed.
  const std::int32_t size = std::max(Node.DataSize(), 0);
  value.Bytes.assign(NodeValue(Node), NodeValue(Node) + size);
  if (value.Type == kDataTypeString) {
    // Texts end at their zero byte.
    const std::string_view text = NodeText(Node);
    value.Bytes.assign(text.begin(), text.end());
    // CompareValues hands the bytes to a comparison of zero-terminated strings.
    value.Bytes.push_back(0);
  }
  return value;
}

double TAccumulatorValue::AsDouble() const {
  switch (Type) {
    case kDataTypeFloat:
    case kDataTypeTimeStamp: return GetDoubleValue(Bytes.data());
    // Currency counts ten-thousandths: 125000 stands for 12.5.
    case kDataTypeBCD: return static_cast<double>(AsCurrency(*this)) / 10000.0;
    // Integers beyond 53 bits lose their lowest digits here, which is why AddInto sums large
    // integers as integers.
    default: return static_cast<double>(AsInt64(*this));
  }
}

// Reads one field of a record into a value object. Passing the definition saves the lookup by
// number. A missing field or a BLOB gives back an untouched value object without bytes.
TAccumulatorValue ReadRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, const std::uint8_t* Record,
                                  const TFieldDefinition* Field) {
  TAccumulatorValue value;
  const TFieldDefinition* field = Field != nullptr ? Field : Cursor.GetPhysicalFieldDefinition(FieldNum);
  if (field == nullptr || field->DataType == kDataTypeBlob) return value;
  value.Type = field->DataType;
  value.Decimals = field->DataDecimals;
  // One byte more than the field holds: a text of size 20 gets 21 zeroed bytes, so it always has a
  // terminator. Other types are cut back to the field's size below.
  value.Bytes.assign(static_cast<std::size_t>(field->DataSize) + 1, 0);
  bool blank = false;
  Cursor.ReadFieldValue(*field, Record, blank, value.Bytes.data());
  value.Null = blank;
  if (field->DataType != kDataTypeString) value.Bytes.resize(field->DataSize);
  return value;
}

void WriteRecordValue(TDataCursor& Cursor, std::uint16_t FieldNum, std::uint8_t* Record,
                      const TAccumulatorValue& Value, const TFieldDefinition* Field) {
  const TFieldDefinition* field = Field != nullptr ? Field : Cursor.GetPhysicalFieldDefinition(FieldNum);
  // A known definition is written directly; without one the cursor finds the field by its number.
  auto put = [&](const void* Data) {
    if (field != nullptr)
      Cursor.WriteFieldValue(*field, Record, false, false, Data);
    else
      Cursor.PutPhysicalField(FieldNum, Record, Data);
  };
  if (Value.Null) {
    // A null data pointer is how a NULL is written.
    put(nullptr);
    return;
  }
  // The field reads up to its size from a zero-padded copy of the value.
  std::array<std::uint8_t, kMaxStoredValueSize + 1> padded;
  const std::size_t size = Value.Bytes.size();
  if (size <= padded.size()) {
    // The array is not initialised, so the part a field can read must be cleared. A 4-byte value
    // for an 8-byte field has read = 9, and bytes 4 to 8 are set to zero.
    const std::size_t read =
        field != nullptr ? std::min<std::size_t>(padded.size(), field->DataSize + 1u) : padded.size();
    std::copy(Value.Bytes.begin(), Value.Bytes.end(), padded.begin());
    if (read > size) std::fill(padded.begin() + static_cast<std::ptrdiff_t>(size),
                               padded.begin() + static_cast<std::ptrdiff_t>(read), 0);
    put(padded.data());
    return;
  }
  // A value longer than the buffer is handed over as it is, without padding.
  put(Value.Bytes.data());
}

// Turns a row's value into what its aggregate adds up. Small integers are summed in 32 bits and
// 32-bit integers in 64, to leave room for the total. NULL stays NULL, so a missing value is not
// turned into a count of 1.
TAccumulatorValue ConvertToAccumulator(TResultCalculation Kind, const TAccumulatorValue& Value) {
  if (Value.Null) return Value;
  switch (Kind) {
    case rcSum:
    case rcRunSum:
    case rcAvg:
      switch (Value.Type) {
        case kDataTypeSmallInt:
        case kDataTypeWord: return Int32Accumulator(static_cast<std::int32_t>(AsInt64(Value)));
        case kDataTypeInteger: return OfInt64(AsInt64(Value));
        default: return Value;
      }
    case rcStdDevSum: return OfDouble(Value.AsDouble());
    // The result field of a standard deviation collects squares, 3 becoming 9.0, while rcStdDevSum
    // collects the plain values in a second field.
    case rcStdDev: {
      const double v = Value.AsDouble();
      return OfDouble(v * v);
    }
    case rcCount: return Int32Accumulator(1);
    default: return Value;
  }
}

// Folds one value into a total. Callers filter out NULL values first, and the value must already
// be in the accumulator's type for the first one to be taken over as it stands.
void CombineAggregate(TResultCalculation Kind, TAccumulatorValue& Accumulator, const TAccumulatorValue& Value,
                      std::int32_t LocaleID) {
  if (Accumulator.Null) {
    // The first value becomes the total. A count starts at 1 whatever the value holds.
    Accumulator = Kind == rcCount ? Int32Accumulator(1) : Value;
    return;
  }
  switch (Kind) {
    case rcSum:
    case rcRunSum:
    case rcAvg:
    case rcStdDev:
    case rcStdDevSum: AddInto(Accumulator, Value); break;
    case rcMin:
      // The comparison is strict, here and for the maximum, so among values that compare equal the
      // first one stays.
      if (CompareValues(Value, Accumulator, LocaleID) < 0) Accumulator = Value;
      break;
    case rcMax:
      if (CompareValues(Value, Accumulator, LocaleID) > 0) Accumulator = Value;
      break;
    // A count goes up by one; Value is not looked at.
    case rcCount: PutInt32Value(Accumulator.Bytes.data(), GetInt32Value(Accumulator.Bytes.data()) + 1); break;
    default: break;
  }
}

// Writes the values a group starts with. An average needs two fields, sum and count; a standard
// deviation needs three. For a first value of 3 the latter gets sum 3, squares 9 and count 1.
// Other columns use just their result field.
void ApplyFirstRow(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record,
                   const TAccumulatorValue& Value) {
  TDataCursor& result = *Query.FResultTable;
  switch (Column.FCalculationType) {
    case rcAvg:
      WriteRecordValue(result, Column.FResultNum, Record, ConvertToAccumulator(rcAvg, Value));
      WriteRecordValue(result, Column.FCountNum, Record, Int32Accumulator(1));
      return;
    case rcStdDev:
      WriteRecordValue(result, Column.FSumNum, Record, ConvertToAccumulator(rcStdDevSum, Value));
      WriteRecordValue(result, Column.FResultNum, Record, ConvertToAccumulator(rcStdDev, Value));
      WriteRecordValue(result, Column.FCountNum, Record, Int32Accumulator(1));
      return;
    default: {
      const TAccumulatorValue converted = ConvertToAccumulator(Column.FCalculationType, Value);
      const TFieldDefinition* field = ResultDefinition(result, Column);
      if (field != nullptr && field->DataType != converted.Type && !converted.Null) {
        // An expression typed at preparation may evaluate to another type
        // (parameters): the value is converted to the column's.
        std::vector<std::uint8_t> buffer(std::max<std::size_t>({converted.Bytes.size(), field->DataSize,
                                                                kMaxStoredValueSize}) + 1, 0);
        // The conversion works in this one buffer, so it is sized for the longer of the value
        // before and after.
        std::memcpy(buffer.data(), converted.Bytes.data(), converted.Bytes.size());
        if (!ConvertFieldValue(converted.Type, static_cast<std::uint16_t>(converted.Bytes.size()), converted.Decimals,
                               field->DataType, field->DataSize, field->DataDecimals, buffer)) {
          // A value that cannot be converted leaves the column NULL and raises no error.
          result.PutPhysicalField(Column.FResultNum, Record, nullptr);
          return;
        }
        result.PutPhysicalField(Column.FResultNum, Record, buffer.data());
        return;
      }
      WriteRecordValue(result, Column.FResultNum, Record, converted, field);
      return;
    }
  }
}

namespace {

// A number, date or time whose result column has the same type and size as
// its source field: the stored bytes are the value, and the field write
// stores them as they are (no trimming, case or normalising; a result has
// no calculated fields). Both fields lie inside their records.
bool CopiesStoredBytes(const TFieldDefinition& Field, const TDataCursor& Source, const TFieldDefinition& Target,
                       const TDataCursor& Result) {
  switch (Field.DataType) {
    case kDataTypeDate:
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeFloat:
    case kDataTypeBCD:
    case kDataTypeTime:
    case kDataTypeTimeStamp:
    case kDataTypeWord:
    case kDataTypeLargeInt: break;
    default: return false;
  }
  // The flag byte counts towards the field's room: a field of 8 bytes at offset 10 needs a record
  // of at least 19 bytes.
  return Target.DataType == Field.DataType && Target.DataSize == Field.DataSize && !Target.ExpressionField &&
         !Result.HasExpressionFields() && !IsHiddenField(Field) && !IsHiddenField(Target) &&
         Field.Offset + 1u + Field.DataSize <= Source.RecordSize() &&
         Target.Offset + 1u + Target.DataSize <= Result.RecordSize();
}

// The result field a plain column of the same type as its source field
// goes to; nullptr when the column is not such a copy.
inline const TFieldDefinition* PlainTarget(const TResultField& Column, const TFieldDefinition& Field,
                                          TDataCursor& Result) {
  // Aggregates and BLOB results are never plain copies: they need a conversion, helper fields or
  // staging.
  if (Column.FCalculationType != rcNone || Column.FCountAll || Column.FResultDataType == kDataTypeBlob) return nullptr;
  const TFieldDefinition* target = ResultDefinition(Result, Column);
  // The size limits also guarantee that the value fits the stack buffer in CopyPlainColumn.
  if (target == nullptr || target->DataType != Field.DataType || Field.DataSize > kMaxStoredValueSize ||
      target->DataSize > kMaxStoredValueSize)
    return nullptr;
  return target;
}

// A value of Bytes bytes, or zeros for a blank one, in a copy of fixed size.
template <std::size_t Bytes>
inline void CopyFixedValue(const std::uint8_t* Value, bool Blank, std::uint8_t* Target) {
  std::uint8_t bytes[Bytes] = {};
  if (!Blank) std::memcpy(bytes, Value, Bytes);
  std::memcpy(Target, bytes, Bytes);
}

// A field is a presence byte followed by its value. The flag is normalised to 0 or 1, and a blank
// value is overwritten with zeros so that nothing of an earlier row stays in a reused record. Size
// has to be the size of both fields, which CopiesStoredBytes has checked.
inline void CopyStoredBytes(const std::uint8_t* SourceRecord, std::uint16_t From, std::uint8_t* Record,
                            std::uint16_t To, std::uint16_t Size) {
  std::uint8_t* flag = Record + To;
  const std::uint8_t* value = SourceRecord + From + 1;
  const bool blank = SourceRecord[From] == 0;
  *flag = blank ? 0 : 1;
  // Most columns are numbers of four or eight bytes: copied without the
  // library's call, which costs more than the copy.
  switch (Size) {
    case 4: CopyFixedValue<4>(value, blank, flag + 1); return;
    case 8: CopyFixedValue<8>(value, blank, flag + 1); return;
    default: break;
  }
  if (blank)
    std::memset(flag + 1, 0, Size);
  else
    std::memcpy(flag + 1, value, Size);
}

// A text column into a result field of its own size and no case change:
// its stored bytes give what reading the value and writing it leaves.
bool CopiesStoredText(const TFieldDefinition& Field, const TDataCursor& Source, const TFieldDefinition& Target,
                      const TDataCursor& Result) {
  // Equal sizes matter because CopyStoredText takes its length limit from the target and applies
  // it to the source text.
  return Field.DataType == kDataTypeString && Target.DataType == kDataTypeString &&
         Target.DataSize == Field.DataSize && Target.CharCase == TFieldCharCase::fcNoChange &&
         !Target.ExpressionField && !Result.HasExpressionFields() && !IsHiddenField(Field) &&
         !IsHiddenField(Target) && Field.Offset + 1u + Field.DataSize <= Source.RecordSize() &&
         Target.Offset + 1u + Target.DataSize <= Result.RecordSize();
}

// The text up to its terminating zero (one byte short of the field at
// most), its trailing spaces dropped unless the field is of fixed length,
// zeros after it; an empty text is blank, as NULL is.
void CopyStoredText(const std::uint8_t* SourceRecord, std::uint16_t From, std::uint8_t* Record,
                    const TFieldDefinition& Target) {
  const std::size_t size = Target.DataSize;
  const auto* text = reinterpret_cast<const char*>(SourceRecord + From + 1);
  std::size_t length = 0;
  // The test for a size above zero keeps size - 1 from wrapping round to a huge length.
  if (SourceRecord[From] != 0 && size > 0) {
    // With a size of 5 at most 4 characters are taken. The text "ab" with two blanks becomes "ab"
    // and three zeros, and four blanks become a blank field; in a fixed-length field those four
    // blanks would stay as a present value.
    length = strnlen(text, size - 1);
    if (Target.SubType != kSubTypeFixedChar)
      while (length > 0 && text[length - 1] == ' ') --length;
  }
  std::uint8_t* flag = Record + Target.Offset;
  *flag = length > 0 ? 1 : 0;
  // The whole field is cleared first, so the copied text is followed by zeros up to the field's
  // end.
  std::memset(flag + 1, 0, size);
  std::memcpy(flag + 1, text, length);
}

// A plain column of the same type as its source field goes from record to
// record through a buffer on the stack, as the general path would write it
// (the value zero-padded), without a value object per row.
bool CopyPlainColumn(const TResultField& Column, TDataCursor& Source, const TFieldDefinition& Field,
                     const std::uint8_t* SourceRecord, TDataCursor& Result, std::uint8_t* Record) {
  // False means that nothing was written and the caller has to go on with another route.
  const TFieldDefinition* target = PlainTarget(Column, Field, Result);
  if (target == nullptr) return false;
  if (CopiesStoredBytes(Field, Source, *target, Result)) {
    CopyStoredBytes(SourceRecord, Field.Offset, Record, target->Offset, target->DataSize);
    return true;
  }
  if (CopiesStoredText(Field, Source, *target, Result)) {
    CopyStoredText(SourceRecord, Field.Offset, Record, *target);
    return true;
  }
  std::array<std::uint8_t, kMaxStoredValueSize + 1> value;
  // The larger size is used because the read fills by the source's size and the write reads by the
  // target's. A text of 10 bytes going to a field of 30 has 31 bytes cleared.
  std::fill_n(value.begin(), std::max(Field.DataSize, target->DataSize) + 1u, 0);
  bool blank = false;
  Source.ReadFieldValue(Field, SourceRecord, blank, value.data());
  Result.WriteFieldValue(*target, Record, false, false, blank ? nullptr : value.data());
  return true;
}

// The bytes of a SUM or COUNT total that a row adds into its group's
// record in place (see AddIntoGroupInPlace), or 0 for any other column.
std::size_t InPlaceTotalSize(TResultCalculation Kind, const TFieldDefinition& Field, std::size_t RecordSize) {
  // Tells which totals can be updated by plain arithmetic on the record's bytes. A count is kept
  // as a four-byte integer, so the eight-byte types apply to sums only. BCD totals return 0, since
  // they need rounding.
  if (Kind != rcSum && Kind != rcCount) return 0;
  std::size_t size = 0;
  switch (Field.DataType) {
    case kDataTypeFloat: size = Kind == rcSum ? 8 : 0; break;
    case kDataTypeLargeInt: size = Kind == rcSum ? 8 : 0; break;
    case kDataTypeInteger: size = 4; break;
    default: break;
  }
  // The field must also have the exact size, be shown and lie inside the record with its flag;
  // otherwise the general route takes the column.
  if (size == 0 || Field.DataSize != size || Field.Offset + 1u + size > RecordSize || IsHiddenField(Field)) return 0;
  return size;
}

// The total of Size bytes at At (a field of Type), InPlaceTotalSize's.
void AddTotalInPlace(TResultCalculation Kind, std::uint8_t Type, std::size_t At, std::size_t Size,
                     const std::uint8_t* Source, std::uint8_t* Group) {
  // A NULL in the row changes neither a sum nor a count. At is used for both records, so they must
  // share the result table's layout.
  if (Source[At] == 0) return;
  std::uint8_t* total = Group + At + 1;
  const std::uint8_t* value = Source + At + 1;
  // The group has no total yet: the row's value becomes the sum, or the count starts at 1.
  if (Group[At] == 0) {
    Group[At] = 1;
    if (Kind == rcCount)
      PutInt32Value(total, 1);
    else
      std::memcpy(total, value, Size);
    return;
  }
  if (Kind == rcCount) {
    // Adding as unsigned gives a defined wrap-round on overflow, here and for the 64-bit sum
    // below.
    PutInt32Value(total, static_cast<std::int32_t>(static_cast<std::uint32_t>(GetInt32Value(total)) + 1u));
    return;
  }
  switch (Type) {
    case kDataTypeFloat: PutDoubleValue(total, GetDoubleValue(total) + GetDoubleValue(value)); break;
    case kDataTypeLargeInt:
      PutInt64Value(total, static_cast<std::int64_t>(static_cast<std::uint64_t>(GetInt64Value(total)) +
                                                     static_cast<std::uint64_t>(GetInt64Value(value))));
      break;
    default:
      // The addition is done in 64 bits and then cut to the four bytes of the field.
      PutInt32Value(total, static_cast<std::int32_t>(static_cast<std::int64_t>(GetInt32Value(total)) +
                                                     GetInt32Value(value)));
      break;
  }
}

// SUM and COUNT of a number add a row into its group's record in place:
// the bytes that reading both values, combining them and writing the
// total back store. False, with nothing done, for any other column.
bool AddIntoGroupInPlace(TResultCalculation Kind, const TFieldDefinition& Field, std::size_t RecordSize,
                         const std::uint8_t* Source, std::uint8_t* Group) {
  const std::size_t size = InPlaceTotalSize(Kind, Field, RecordSize);
  if (size == 0) return false;
  AddTotalInPlace(Kind, Field.DataType, Field.Offset, size, Source, Group);
  return true;
}

// A field whose write stores the value's bytes as they are after its flag:
// not a text, BLOB or boolean (which the write trims, links or
// normalises), shown, no calculated field to work out after it, and lying
// inside the record (else the write raises its error).
bool WritesStoredBytes(const TFieldDefinition& Field, const TDataCursor& Result) {
  switch (Field.DataType) {
    case kDataTypeString:
    case kDataTypeBlob:
    case kDataTypeBoolean: return false;
    default: break;
  }
  return !IsHiddenField(Field) && !Field.ExpressionField && !Result.HasExpressionFields() &&
         Result.RecordSize() != 0 && Field.Offset + 1u + Field.DataSize <= Result.RecordSize();
}

// The field write of a first value the record cannot take as its bytes
// stand: padded with zeros up to the field's size, as WriteRecordValue
// pads it. Kept out of line: its room for the longest value is no cost
// of the copies made in place.
[[gnu::noinline]] void WritePaddedValue(TDataCursor& Result, const TFieldDefinition& Field, std::uint8_t* Record,
                                        const std::uint8_t* Bytes, std::size_t Size) {
  std::array<std::uint8_t, kMaxStoredValueSize + 1> padded;
  // Size must not exceed the buffer, which ApplyFirstRowInPlace has checked. Only the part of the
  // buffer that the field can read is cleared.
  const std::size_t read = std::min<std::size_t>(padded.size(), Field.DataSize + 1u);
  std::copy_n(Bytes, Size, padded.begin());
  if (read > Size)
    std::fill(padded.begin() + static_cast<std::ptrdiff_t>(Size), padded.begin() + static_cast<std::ptrdiff_t>(read),
              0);
  Result.WriteFieldValue(Field, Record, false, false, padded.data());
}

}  // namespace

// A shortcut for ApplyFirstRow that takes the raw bytes of a value. The value must not be NULL,
// because the flag is set to 1 unconditionally. On false nothing has been written, and the caller
// has to use ApplyFirstRow.
bool ApplyFirstRowInPlace(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record, std::uint8_t Type,
                          const std::uint8_t* Bytes, std::size_t Size) {
  std::uint8_t one[4];
  switch (Column.FCalculationType) {
    case rcNone:
    case rcMin:
    case rcMax: break;
    case rcSum:
    case rcRunSum:
      // Small integers are widened.
      if (Type == kDataTypeSmallInt || Type == kDataTypeWord || Type == kDataTypeInteger) return false;
      break;
    // The caller's value is replaced by a four-byte 1, so the type test below compares the count's
    // type and not the counted column's.
    case rcCount:
      PutInt32Value(one, 1);
      Type = kDataTypeInteger;
      Bytes = one;
      Size = sizeof one;
      break;
    // Averages and standard deviations fill more than one field, so they go through ApplyFirstRow.
    default: return false;
  }
  if (Type == kDataTypeString || Type == kDataTypeBlob) return false;
  TDataCursor& result = *Query.FResultTable;
  const TFieldDefinition* field = ResultDefinition(result, Column);
  constexpr std::size_t kLongest = kMaxStoredValueSize + 1;
  // A different type would need the conversion that ApplyFirstRow does.
  if (field == nullptr || field->DataType != Type || Size > kLongest) return false;
  if (field->DataSize < kLongest && WritesStoredBytes(*field, result)) {
    // What the field write stores: the flag, then the value's bytes
    // zero-padded to the field's size.
    std::uint8_t* data = Record + field->Offset + 1;
    Record[field->Offset] = 1;
    // Every row of a grouped result passes here: the usual sizes are
    // copied whole, with nothing to pad and no call made.
    if (Size == field->DataSize && Size == 8) {
      std::memcpy(data, Bytes, 8);
    } else if (Size == field->DataSize && Size == 4) {
      std::memcpy(data, Bytes, 4);
    } else {
      // A value longer than the field is cut to it; a shorter one is followed by zeros up to the
      // field's size.
      const std::size_t kept = std::min<std::size_t>(Size, field->DataSize);
      std::memcpy(data, Bytes, kept);
      if (field->DataSize > kept) std::memset(data + kept, 0, field->DataSize - kept);
    }
    return true;
  }
  // Booleans, hidden fields and results with expression fields come here, since the cursor's own
  // write has more to do than store bytes.
  WritePaddedValue(result, *field, Record, Bytes, Size);
  return true;
}

// Returns the result field when a float's first value can be stored as a flag and eight bytes,
// else nullptr. Its conditions repeat those of ApplyFirstRowInPlace for a float, so the two have
// to change together. Counts are left out because their result is an integer.
const TFieldDefinition* FloatCopiedInPlace(TDataQuery& Query, const TResultField& Column) {
  switch (Column.FCalculationType) {
    case rcNone:
    case rcMin:
    case rcMax:
    case rcSum:
    case rcRunSum: break;
    default: return nullptr;
  }
  if (Column.FResultDataType == kDataTypeBlob) return nullptr;
  TDataCursor& result = *Query.FResultTable;
  const TFieldDefinition* field = ResultDefinition(result, Column);
  constexpr std::size_t kLongest = kMaxStoredValueSize + 1;
  if (field == nullptr || field->DataType != kDataTypeFloat || field->DataSize != 8 || field->DataSize >= kLongest ||
      !WritesStoredBytes(*field, result))
    return nullptr;
  return field;
}

namespace {

// The source field of a column FillResultRecord reads, or nullptr.
const TFieldDefinition* SourceField(const TResultField& Column) {
  // Expression columns and columns without a table have no stored field to read.
  if (Column.FIsExpression || Column.FSourceTable == nullptr) return nullptr;
  return Column.FSourceDefinition != nullptr
             ? Column.FSourceDefinition
             : Column.FSourceTable->FDataCursor->GetPhysicalFieldDefinition(Column.FFieldNum);
}

}  // namespace

namespace {

// The result field of a COUNT(*) column read from a table whose first row
// FillResultColumn writes in place (a flag and a four-byte 1), or nullptr.
const TFieldDefinition* CountOneTarget(const TResultField& Column, const TFieldDefinition* Source,
                                       TDataCursor& Result) {
  // A BLOB source is refused because FillResultColumn handles BLOBs on a route of its own, before
  // it looks at COUNT(*).
  if (!Column.FCountAll || Column.FCalculationType != rcCount || Source == nullptr ||
      Source->DataType == kDataTypeBlob)
    return nullptr;
  const TFieldDefinition* target = ResultDefinition(Result, Column);
  if (target == nullptr || target->DataType != kDataTypeInteger || target->DataSize != 4 ||
      !WritesStoredBytes(*target, Result))
    return nullptr;
  return target;
}

// What FillResultRecord writes for one column read from a table.
void FillResultColumn(TDataQuery& Query, const TResultField& Column, std::uint8_t* Record) {
  // Tries the routes from the most special to the general: BLOB source, plain copy, COUNT(*),
  // stored bytes, and at last a read through a value object. The order matters, as COUNT(*) must
  // be settled before a NULL in the source field can make the column NULL.
  TDataCursor& result = *Query.FResultTable;
  TSourceTable& table = *Column.FSourceTable;
  TDataCursor& source = *table.FDataCursor;
  const TFieldDefinition* field = Column.FSourceDefinition != nullptr
                                      ? Column.FSourceDefinition
                                      : source.GetPhysicalFieldDefinition(Column.FFieldNum);
  if (field == nullptr) return;
  if (field->DataType == kDataTypeBlob) {
    bool null = false;
    const std::string value = ReadBlobText(source, Column.FFieldNum, table.CurRecordBuffer(), null);
    if (Column.FCountAll || Column.FCalculationType == rcCount) {
      // COUNT(*) counts a row with a NULL BLOB as well; COUNT of the column does not.
      if (Column.FCountAll || !null) ApplyFirstRow(Query, Column, Record, Int32Accumulator(1));
      return;
    }
    // Nothing is staged for a NULL, which is how the list aggregate later recognises a row without
    // a value.
    if (null || Column.FResultDataType != kDataTypeBlob) return;
    // The staged list is only appended to here, and FindRowBlob returns the first match, so
    // entries of an earlier row must be gone before the next row is built.
    Query.FRowBlobValues.emplace_back(Column.FResultNum, value);
    return;
  }
  if (CopyPlainColumn(Column, source, *field, table.CurRecordBuffer(), result, Record)) return;
  if (Column.FCountAll) {
    // COUNT(*) counts the row whatever its first field holds.
    std::uint8_t one[4];
    PutInt32Value(one, 1);
    if (!ApplyFirstRowInPlace(Query, Column, Record, kDataTypeInteger, one, sizeof one))
      ApplyFirstRow(Query, Column, Record, Int32Accumulator(1));
    return;
  }
  // A first value whose stored bytes are the value a read gives goes in as
  // they stand, without the read.
  const std::uint8_t* stored = table.CurRecordBuffer();
  // Serves first values of aggregates such as SUM, MIN or MAX whose result has the source's type.
  // A NULL fails the flag test and is dealt with after the read below.
  if (const TFieldDefinition* target = ResultDefinition(result, Column);
      target != nullptr && CopiesStoredBytes(*field, source, *target, result) && stored[field->Offset] != 0 &&
      ApplyFirstRowInPlace(Query, Column, Record, field->DataType, stored + field->Offset + 1, field->DataSize))
    return;
  TAccumulatorValue value = ReadRecordValue(source, Column.FFieldNum, table.CurRecordBuffer(), field);
  if (value.Null) {
    // The total starts as NULL, so the first row with a value that is added to the group becomes
    // the total.
    result.PutPhysicalField(Column.FResultNum, Record, nullptr);
    return;
  }
  // A non-BLOB value meant for a BLOB result is staged as text up to its first zero byte.
  if (Column.FResultDataType == kDataTypeBlob) {
    const auto* text = reinterpret_cast<const char*>(value.Bytes.data());
    Query.FRowBlobValues.emplace_back(Column.FResultNum, std::string(text, strnlen(text, value.Bytes.size())));
    return;
  }
  ApplyFirstRow(Query, Column, Record, value);
}

}  // namespace

// Sorts the columns once by the route that FillResultColumn would take, so that Fill need not test
// them for each row. It keeps offsets and plain pointers to columns, tables and definitions, so
// the query's result fields, source tables and record layouts must stay unchanged while the object
// is in use.
TStoredCopies::TStoredCopies(TDataQuery& Query) : FQuery(Query) {
  TDataCursor& result = *Query.FResultTable;
  for (const auto& column : Query.FResultFields) {
    // The same columns are skipped as in FillResultRecord.
    if (column->FIsExpression || column->FSourceTable == nullptr) continue;
    const TFieldDefinition* field = SourceField(*column);
    const TFieldDefinition* target =
        field == nullptr || field->DataType == kDataTypeBlob ? nullptr : PlainTarget(*column, *field, result);
    // The tests run in FillResultColumn's order, and a column that passes none of them goes to
    // that function row by row.
    if (target != nullptr && CopiesStoredBytes(*field, *column->FSourceTable->FDataCursor, *target, result))
      FCopies.push_back({column->FSourceTable, field->Offset, target->Offset, target->DataSize});
    else if (target != nullptr && CopiesStoredText(*field, *column->FSourceTable->FDataCursor, *target, result))
      FTexts.push_back({column->FSourceTable, field->Offset, target});
    else if (const TFieldDefinition* count = CountOneTarget(*column, field, result))
      FCountOnes.push_back(count->Offset);
    else
      FOthers.push_back(column.get());
  }
}

void TStoredCopies::Fill(std::uint8_t* Record) const {
  // The record buffer is asked for at each call and not kept, so a copy reads the row its table
  // stands on now.
  for (const TCopy& copy : FCopies)
    CopyStoredBytes(copy.Table->CurRecordBuffer(), copy.From, Record, copy.To, copy.Size);
  for (const TTextCopy& copy : FTexts) CopyStoredText(copy.Table->CurRecordBuffer(), copy.From, Record, *copy.Target);
  // These offsets point at the flag byte; the four-byte 1 follows it.
  for (const std::uint16_t at : FCountOnes) {
    Record[at] = 1;
    PutInt32Value(Record + at + 1, 1);
  }
  for (const TResultField* column : FOthers) FillResultColumn(FQuery, *column, Record);
}

// Does the work of TStoredCopies::Fill without preparation, testing the columns anew for each
// record. Fields of expression columns are left untouched.
void FillResultRecord(TDataQuery& Query, std::uint8_t* Record) {
  for (const auto& column : Query.FResultFields)
    if (!column->FIsExpression && column->FSourceTable != nullptr) FillResultColumn(Query, *column, Record);
}

namespace {

// One aggregate column of a row added into its group.
void AccumulateGroupColumn(TDataQuery& Query, const TResultField& Column, std::uint8_t* Source, std::uint8_t* Group,
                           TRowBlobs* GroupBlobs) {
  // Source is a row already built in the result's layout, with its values converted by the
  // first-row functions. It must stand for a single row: counts go up by one here, whatever count
  // Source holds.
  TDataCursor& result = *Query.FResultTable;
  const std::uint16_t number = Column.FResultNum;
  if (Column.FCalculationType == rcList) {
    // The row's value was staged when the row was built.
    const std::string* value = FindRowBlob(Query.FRowBlobValues, number);
    // No staged value means the row's value was NULL, which adds neither text nor separator.
    if (value == nullptr) return;
    if (GroupBlobs != nullptr) {
      // With the separator "," a group text "a" and a row value "b" give "a,b". The text stays in
      // memory as long as the caller passes GroupBlobs.
      if (std::string* text = FindRowBlob(*GroupBlobs, number))
        *text += Column.FListSeparator + *value;
      else
        GroupBlobs->emplace_back(number, *value);
      return;
    }
    // Without GroupBlobs the group's text lives in its record: it is read, extended and stored
    // again as a whole for each value added.
    bool group_null = false;
    std::string text = ReadBlobText(result, number, Group, group_null);
    // The separator goes between values only, so the first value of a NULL group gets none.
    if (!group_null) text += Column.FListSeparator;
    text += *value;
    PutBlobValue(result, number, Group, reinterpret_cast<const std::uint8_t*>(text.data()),
                 static_cast<std::int32_t>(text.size()), true);
    return;
  }
  const TFieldDefinition* field = ResultDefinition(result, Column);
  if (field != nullptr && AddIntoGroupInPlace(Column.FCalculationType, *field, result.RecordSize(), Source, Group))
    return;
  const TAccumulatorValue value = ReadRecordValue(result, number, Source, field);
  // Returning here also skips the helper sum and count below, so averages and deviations are
  // worked out over the non-NULL values.
  if (value.Null) return;
  TAccumulatorValue total = ReadRecordValue(result, number, Group, field);
  CombineAggregate(Column.FCalculationType, total, value, Query.FLocaleID);
  WriteRecordValue(result, number, Group, total, field);
  if (Column.FCalculationType == rcStdDev) {
    // The result field has just received the square; the plain sum is kept in its own field and
    // follows the same steps.
    TAccumulatorValue sum = ReadRecordValue(result, Column.FSumNum, Group);
    CombineAggregate(rcStdDevSum, sum, ReadRecordValue(result, Column.FSumNum, Source), Query.FLocaleID);
    WriteRecordValue(result, Column.FSumNum, Group, sum);
  }
  if (Column.FCalculationType == rcAvg || Column.FCalculationType == rcStdDev) {
    TAccumulatorValue count = ReadRecordValue(result, Column.FCountNum, Group);
    // A count still NULL, as after a group whose first row had no value, becomes 1 here.
    CombineAggregate(rcCount, count, Int32Accumulator(1), Query.FLocaleID);
    WriteRecordValue(result, Column.FCountNum, Group, count);
  }
}

bool AccumulatedColumn(const TResultField& Column) {
  // Columns that are expressions over aggregates are not accumulated themselves.
  return IsAggregate(Column) && !Column.FIsAggregateExpression;
}

}  // namespace

void AccumulateGroupRow(TDataQuery& Query, std::uint8_t* Source, std::uint8_t* Group, TRowBlobs* GroupBlobs) {
  for (const auto& column : Query.FResultFields)
    if (AccumulatedColumn(*column)) AccumulateGroupColumn(Query, *column, Source, Group, GroupBlobs);
}

// Works out once, per aggregate column, what AddIntoGroupInPlace would test for each row. The
// steps point to the query's columns and keep offsets into its result record, so they hold only
// while both stay unchanged.
TGroupAccumulation::TGroupAccumulation(TDataQuery& Query) : FQuery(Query) {
  TDataCursor& result = *Query.FResultTable;
  const auto record_size = static_cast<std::size_t>(result.RecordSize());
  for (const auto& column : Query.FResultFields) {
    if (!AccumulatedColumn(*column)) continue;
    TStep step{column.get()};
    // A list has no total in the record, so its step keeps no definition and takes the general
    // route.
    const TFieldDefinition* field = column->FCalculationType == rcList ? nullptr : ResultDefinition(result, *column);
    if (field != nullptr) {
      // The size is 0, 4 or 8, so it fits the byte it is kept in.
      step.Size = static_cast<std::uint8_t>(InPlaceTotalSize(column->FCalculationType, *field, record_size));
      step.Type = field->DataType;
      step.At = field->Offset;
    }
    FSteps.push_back(step);
  }
}

void TGroupAccumulation::Add(std::uint8_t* Source, std::uint8_t* Group, TRowBlobs* GroupBlobs) const {
  for (const TStep& step : FSteps) {
    // A size of 0 marks a column that cannot be added in place.
    if (step.Size == 0)
      AccumulateGroupColumn(FQuery, *step.Column, Source, Group, GroupBlobs);
    else
      AddTotalInPlace(step.Column->FCalculationType, step.Type, step.At, step.Size, Source, Group);
  }
}

// Must run once per group record, after the last row has been added: it overwrites the sums with
// the final values, so a second run would divide an average again.
void FinishAverages(TDataQuery& Query, std::uint8_t* Record) {
  TDataCursor& result = *Query.FResultTable;
  for (const auto& column : Query.FResultFields) {
    const std::uint16_t number = column->FResultNum;
    switch (column->FCalculationType) {
      case rcCount: {
        // A group without a counted value has a NULL count, which is shown as 0.
        if (!ReadRecordValue(result, number, Record).Null) break;
        WriteRecordValue(result, number, Record, Int32Accumulator(0));
        break;
      }
      case rcAvg: {
        TAccumulatorValue sum = ReadRecordValue(result, number, Record);
        // A group without values keeps NULL as its average.
        if (sum.Null) break;
        const TAccumulatorValue count_value = ReadRecordValue(result, column->FCountNum, Record);
        // A missing count is taken as 0, and the cases below then give 0 instead of dividing by
        // it.
        const std::int64_t count = count_value.Null ? 0 : AsInt64(count_value);
        switch (sum.Type) {
          case kDataTypeFloat:
          case kDataTypeTimeStamp: PutDoubleValue(sum.Bytes.data(), count == 0 ? 0 : sum.AsDouble() / count); break;
          // The quotient is rounded to the nearest ten-thousandth and then to the column's
          // decimals: 10.00 over 3 rows is 100000 / 3 = 33333, which is stored as 3.33 with two
          // decimals.
          case kDataTypeBCD: PutCurrency(sum, count == 0 ? 0 : static_cast<TCurrency>(std::llround(
                                                                   static_cast<double>(AsCurrency(sum)) / count)));
            break;
          // Integer averages drop the fraction: a sum of 10 over 4 rows gives 2, where a float
          // column gives 2.5.
          case kDataTypeLargeInt: PutInt64Value(sum.Bytes.data(), count == 0 ? 0 : AsInt64(sum) / count); break;
          default:
            PutInt32Value(sum.Bytes.data(), static_cast<std::int32_t>(count == 0 ? 0 : AsInt64(sum) / count));
            break;
        }
        WriteRecordValue(result, number, Record, sum);
        break;
      }
      case rcStdDev: {
        const TAccumulatorValue sum = ReadRecordValue(result, column->FSumNum, Record);
        // The sum stays NULL as long as no value was added, and the result field is then left as
        // it is.
        if (sum.Null) break;
        const TAccumulatorValue squares = ReadRecordValue(result, number, Record);
        const TAccumulatorValue count_value = ReadRecordValue(result, column->FCountNum, Record);
        const double count = count_value.Null ? 0 : static_cast<double>(AsInt64(count_value));
        const double s = sum.AsDouble();
        // The deviation comes from the sum, the squares and the count. For 2, 4 and 6 the sum is
        // 12 and the squares 56, so t = 144 / 3 = 48, v = 8, and the result is the root of 8 / 2,
        // which is 2.
        const double t = count == 0 ? 0 : s * s / count;
        const double v = (squares.Null ? 0 : squares.AsDouble()) - t;
        // Rounding can leave v slightly below zero, and the limit keeps the root from becoming
        // NaN. A single value has a deviation of 0, which also avoids dividing by zero.
        const double deviation = count <= 1 ? 0 : std::sqrt(std::max(v, 0.0) / (count - 1));
        WriteRecordValue(result, number, Record, OfDouble(deviation));
        break;
      }
      default: break;
    }
  }
}

// Stores staged texts into the BLOB fields of a record. The list itself is not emptied here.
void WriteRowBlobs(TDataQuery& Query, std::uint8_t* Record, const TRowBlobs& Blobs) {
  for (const auto& [number, value] : Blobs)
    PutBlobValue(*Query.FResultTable, number, Record, reinterpret_cast<const std::uint8_t*>(value.data()),
                 static_cast<std::int32_t>(value.size()), false);
}

// Takes the totals from the first record, whose own values already are its running sums, so
// nothing is written back. Totals runs parallel to FResultFields, with unused entries for the
// other columns.
void StartRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals) {
  TDataCursor& result = *Query.FResultTable;
  Totals.assign(Query.FResultFields.size(), TAccumulatorValue{});
  for (std::size_t i = 0; i < Query.FResultFields.size(); ++i) {
    const TResultField& column = *Query.FResultFields[i];
    if (column.FCalculationType == rcRunSum) Totals[i] = ReadRecordValue(result, column.FResultNum, Record);
  }
}

// Call it once for each following record, in result order: it replaces the record's value with the
// total, so a second call would add that total again. StartRunningSums must have sized Totals for
// the same columns.
void AddRunningSums(TDataQuery& Query, std::uint8_t* Record, std::vector<TAccumulatorValue>& Totals) {
  TDataCursor& result = *Query.FResultTable;
  for (std::size_t i = 0; i < Query.FResultFields.size(); ++i) {
    const TResultField& column = *Query.FResultFields[i];
    if (column.FCalculationType != rcRunSum) continue;
    const TAccumulatorValue value = ReadRecordValue(result, column.FResultNum, Record);
    if (!value.Null) CombineAggregate(rcSum, Totals[i], value, Query.FLocaleID);
    // The total is written for a NULL value too: 5, 3, NULL becomes 5, 8, 8.
    WriteRecordValue(result, column.FResultNum, Record, Totals[i]);
  }
}

}  // namespace rovida
