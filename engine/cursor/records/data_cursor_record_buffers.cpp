// Record buffers: clearing and defaults, validity checks, auto-increment
// values, RecordIDs and RecordHashes, and the field accessors.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <limits>

#include "engine/core/text/currency.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/text/date_time_value.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/key_bytes.h"
#include "engine/core/text/nls_locale_compare.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/text/numeric_helpers.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

// The names an error message of this cursor carries.
[[maybe_unused]] ErrorContext Names(std::string Database, std::string Table, std::string Field = {},
                                    std::string Message = {}) {
  ErrorContext Context;
  Context.database = std::move(Database);
  Context.table = std::move(Table);
  Context.field = std::move(Field);
  Context.message = std::move(Message);
  return Context;
}

// Reads through memcpy because a value starts one byte after its field's marker byte, so it can
// sit at any offset. A cast pointer would need an alignment that the record layout doesn't give.
template <class T>
T LoadValue(const std::uint8_t* At) {
  T Value{};
  std::memcpy(&Value, At, sizeof(T));
  return Value;
}

// The template argument fixes how many bytes are written, so callers name it explicitly. It must
// match the stored width of the field, not the type of the expression passed in.
template <class T>
void StoreValue(std::uint8_t* At, T Value) {
  std::memcpy(At, &Value, sizeof(T));
}

// Auto-increment is a subtype of the integer type, so both must match. The callers rely on this to
// treat the slot as a 32-bit value.
bool IsAutoIncField(const TFieldDefinition& Definition) {
  return Definition.DataType == kDataTypeInteger && Definition.SubType == kSubTypeAutoInc;
}

// Folds ASCII letters only, so recognising a keyword doesn't depend on the locale. Other bytes
// pass through unchanged.
std::string UpperText(std::string Text) {
  for (char& C : Text)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Text;
}

// -1, 0 or 1.
template <class T>
int Compare3(T A, T B) {
  return A < B ? -1 : (A > B ? 1 : 0);
}

// Steps a 32-bit counter without signed overflow: 41 gives 42, and 2147483647 wraps to 1, so
// neither 0 nor a negative number follows the maximum.
std::int32_t NextSequence(std::int32_t Value) {
  return Value == std::numeric_limits<std::int32_t>::max() ? 1 : Value + 1;
}

}  // namespace

void TDataCursor::RaiseFieldError(std::uint16_t Code, const TFieldDefinition& Definition) const {
  RaiseError(Code, Names(ProperDataDirectoryName(), ProperTableName(), Definition.FieldName));
}

// A zero marker byte means a blank field, so zeroing the whole buffer makes every field NULL as
// well as clearing the header.
void TDataCursor::ClearRecord(std::uint8_t* RecordBuffer) const {
  std::memset(RecordBuffer, 0, FRecordSize);
}

// Clears first and then fills in defaults, so a field without a default, or whose type has no
// conversion, is left NULL. Blob defaults are passed over here.
void TDataCursor::InitRecord(std::uint8_t* RecordBuffer) {
  ClearRecord(RecordBuffer);
  if (!FHasDefaultValues) return;
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->Default.empty() ||
        Definition->DataType == kDataTypeBlob)
      continue;
    ApplyDefault(*Definition, RecordBuffer);
  }
}

// Turns the default's text into the stored binary form of the field type and writes it by field
// number. Keywords match in any letter case, but only under the types that test for them:
// CURRENT_DATE in a string field is stored as that literal text.
void TDataCursor::ApplyDefault(const TFieldDefinition& Definition, std::uint8_t* RecordBuffer) {
  const std::string& Text = Definition.Default;
  const std::string Keyword = UpperText(Text);
  // Scratch space for the types of fixed binary form; strings go to Put directly. It starts
  // zeroed, so bytes beyond a short value such as a 16-bit one are defined.
  std::uint8_t Value[kMaxFieldLength + 1] = {};
  const auto Put = [&](const void* Data) {
    PutPhysicalField(static_cast<std::uint16_t>(Definition.FieldNum), RecordBuffer, Data);
  };
  switch (Definition.DataType) {
    case kDataTypeString: {
      const std::string Stored = Keyword == "CURRENT_GUID" ? NewGUIDString() : Text;
      // Cuts the text to the longest field length, and c_str() supplies the terminating zero.
      // GUIDs and literal defaults take the same path.
      std::string Terminated = Stored.substr(0, kMaxFieldLength);
      Put(Terminated.c_str());
      return;
    }
    case kDataTypeDate: {
      // The whole part of a TDateTime counts days, so floor drops the time of day from Now().
      const TDateTime Day = Keyword == "CURRENT_DATE" ? std::floor(Now()) : EngineStrToDate(Text);
      StoreValue<std::int32_t>(Value, DateTimeToTimeStamp(Day).Date);
      break;
    }
    case kDataTypeTime: {
      // Now() can keep its date part here, since only the Time half of the split is stored.
      const TDateTime Time = Keyword == "CURRENT_TIME" ? Now() : EngineStrToTime(Text);
      StoreValue<std::int32_t>(Value, DateTimeToTimeStamp(Time).Time);
      break;
    }
    case kDataTypeTimeStamp: {
      TDateTime Stamp;
      if (Keyword == "CURRENT_TIMESTAMP")
        Stamp = Now();
      else if (Keyword == "CURRENT_DATE")
        Stamp = std::floor(Now());
      else if (Keyword == "CURRENT_TIME")
        Stamp = Now() - std::floor(Now());
      else
        Stamp = EngineStrToDateTime(Text);
      const TTimeStamp Split = DateTimeToTimeStamp(Stamp);
      // A timestamp is stored as one count of milliseconds: Date 2 and Time 1000 give two days'
      // worth plus 1000. Date is cast to double before multiplying because the product for
      // present-day dates is far beyond 32 bits. CheckFieldLimit builds its bound with the same
      // formula, so equal moments compare equal.
      StoreValue<double>(Value, static_cast<double>(Split.Date) * kMSecsPerDay + Split.Time);
      break;
    }
    case kDataTypeBoolean:
      StoreValue<std::uint16_t>(Value, EngineStrToBool(Text) ? 1 : 0);
      break;
    case kDataTypeSmallInt:
    case kDataTypeWord:
      // One store serves both types because only the low 16 bits are kept. A Word default of 65535
      // is written as two FF bytes, which CheckFieldLimit reads back unsigned as 65535.
      StoreValue<std::int16_t>(Value, static_cast<std::int16_t>(AnsiStrToInt(Text)));
      break;
    case kDataTypeInteger:
      StoreValue<std::int32_t>(Value, AnsiStrToInt(Text));
      break;
    case kDataTypeLargeInt: {
      std::int64_t Large = 0;
      // Text that doesn't parse gives a stored 0, not a NULL, since Put still runs afterwards.
      if (!TryParseInteger(Text, Large)) Large = 0;
      StoreValue<std::int64_t>(Value, Large);
      break;
    }
    case kDataTypeFloat:
      StoreValue<double>(Value, EngineStrToFloat(Text));
      break;
    case kDataTypeBCD: {
      TStoredBCD BCD;
      CurrencyToBCD(Definition.DataDecimals, BCD, EngineStrToCurr(Text));
      std::memcpy(Value, &BCD, sizeof(BCD));
      break;
    }
    default:
      // No defined conversion for the other types: the field stays NULL.
      return;
  }
  Put(Value);
}

// Raises on the first field that breaks a rule, in physical order, and leaves the record
// untouched. For each field the required test comes before the limits, so a blank required field
// reports the missing value and not a minimum error.
void TDataCursor::CheckRecordValidity(const std::uint8_t* RecordBuffer) {
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
    if (Definition == nullptr) continue;
    if (!Definition->Required && Definition->Minimum.empty() && Definition->Maximum.empty())
      continue;
    // Each field is laid out as a marker byte, 0 for blank, followed by its value. That is why the
    // value pointer below is one past Offset.
    const bool IsBlank = RecordBuffer[Definition->Offset] == 0;
    if (Definition->Required && IsBlank) RaiseFieldError(ROVIDA_REQDERR, *Definition);
    // Blank values of other types have nothing to compare and pass. A blank string goes on and is
    // compared as empty text, so it can fail a minimum such as "A".
    if (IsBlank && Definition->DataType != kDataTypeString) continue;
    const std::uint8_t* Value = RecordBuffer + Definition->Offset + 1;
    if (!Definition->Minimum.empty() &&
        !CheckFieldLimit(Definition->Minimum, true, *Definition, Value, IsBlank))
      RaiseFieldError(ROVIDA_MINVALERR, *Definition);
    if (!Definition->Maximum.empty() &&
        !CheckFieldLimit(Definition->Maximum, false, *Definition, Value, IsBlank))
      RaiseFieldError(ROVIDA_MAXVALERR, *Definition);
  }
}

// Converts the limit's text to the field's stored form and reduces the comparison to Order, from
// which the last line decides. Types without a comparison pass. Value must point past the marker
// byte.
bool TDataCursor::CheckFieldLimit(const std::string& Limit, bool IsMinimum,
                                  const TFieldDefinition& Definition, const std::uint8_t* Value,
                                  bool IsBlank) {
  int Order = 0;  // the value against the limit
  switch (Definition.DataType) {
    case kDataTypeString: {
      const std::string Text =
          IsBlank ? std::string()
                  : std::string(reinterpret_cast<const char*>(Value),
                                strnlen(reinterpret_cast<const char*>(Value), Definition.DataSize));
      // The comparison follows the table's locale, so limits agree with its collation and not with
      // byte order. The next line reduces the result to its sign.
      Order = LocaleCompareStr(FLocaleID, Text, Limit, false);
      Order = Compare3(Order, 0);
      break;
    }
    case kDataTypeDate:
      Order = Compare3(LoadValue<std::int32_t>(Value),
                       DateTimeToTimeStamp(EngineStrToDate(Limit)).Date);
      break;
    case kDataTypeTime:
      Order = Compare3(LoadValue<std::int32_t>(Value),
                       DateTimeToTimeStamp(EngineStrToTime(Limit)).Time);
      break;
    case kDataTypeTimeStamp: {
      const TTimeStamp Split = DateTimeToTimeStamp(EngineStrToDateTime(Limit));
      Order = Compare3(LoadValue<double>(Value),
                       static_cast<double>(Split.Date) * kMSecsPerDay + Split.Time);
      break;
    }
    case kDataTypeSmallInt:
    case kDataTypeInteger:
    case kDataTypeWord:
    case kDataTypeLargeInt: {
      std::int64_t Bound = 0;
      // A limit that isn't a valid integer is treated as no limit.
      if (!TryParseInteger(Limit, Bound)) return true;
      std::int64_t Actual = 0;
      // Each type is loaded at its own width and signedness and then widened to 64 bits, so one
      // comparison serves all four. Reading a Word as signed would turn 65535 into -1.
      if (Definition.DataType == kDataTypeSmallInt) Actual = LoadValue<std::int16_t>(Value);
      if (Definition.DataType == kDataTypeInteger) Actual = LoadValue<std::int32_t>(Value);
      if (Definition.DataType == kDataTypeWord) Actual = LoadValue<std::uint16_t>(Value);
      if (Definition.DataType == kDataTypeLargeInt) Actual = LoadValue<std::int64_t>(Value);
      Order = Compare3(Actual, Bound);
      break;
    }
    case kDataTypeFloat:
      Order = Compare3(LoadValue<double>(Value), EngineStrToFloat(Limit));
      break;
    case kDataTypeBCD: {
      TStoredBCD BCD;
      std::memcpy(&BCD, Value, sizeof(BCD));
      Order = Compare3(BCDToCurrency(BCD), EngineStrToCurr(Limit));
      break;
    }
    case kDataTypeBoolean: {
      const bool Actual = LoadValue<std::uint16_t>(Value) != 0;
      const bool Bound = EngineStrToBool(Limit);
      if (IsMinimum) return Bound || !Actual;
      return !Bound || Actual;
    }
    default:
      return true;
  }
  // Both limits are inclusive. With a limit of 10, a value of 10 gives Order 0 and passes either
  // way, while 9 gives -1, failing as a minimum and passing as a maximum.
  return IsMinimum ? Order >= 0 : Order <= 0;
}

// Works in two steps around one record. With Increment false, a blank field gets the next number
// but the table's counter stays put; with Increment true, the counter is raised to the number the
// record holds. With a counter of 41, the first call writes 42 and the second moves the counter to
// 42.
void TDataCursor::SetAutoIncFields(std::uint8_t* RecordBuffer, bool Increment) {
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
    if (Definition == nullptr || !IsAutoIncField(*Definition)) continue;
    std::uint8_t* Slot = RecordBuffer + Definition->Offset;
    if (Increment) {
      const std::int32_t Value = LoadValue<std::int32_t>(Slot + 1);
      // The counter only moves up: an explicit 100 lifts it from 42 to 100, while an explicit 7
      // leaves it alone. The session value below is set in both cases.
      if (Value > FDataTable->GetLastAutoIncID()) FDataTable->SetLastAutoIncID(Value);
      // What SELECT @@IDENTITY answers for the session.
      DataSession().SetSessionLastAutoInc(Value);
    } else if (Slot[0] == 0) {
      // Only blank fields are filled, so a number supplied by the caller is kept. The marker must
      // be set as well, or the new value would still read as NULL.
      StoreValue<std::int32_t>(Slot + 1, NextSequence(FDataTable->GetLastAutoIncID()));
      Slot[0] = 1;
    }
  }
}

// Follows the same two steps as SetAutoIncFields: assign the next ID without touching the counter,
// then raise the counter from the record. While FSuppressRecordIDs is set, the ID already in the
// buffer stays.
void TDataCursor::SetRecordID(std::uint8_t* RecordBuffer, bool Increment) {
  if (Increment) {
    const std::int32_t Value = GetRecordID(RecordBuffer);
    if (Value > FDataTable->GetLastRecordID()) FDataTable->SetLastRecordID(Value);
  } else if (!FSuppressRecordIDs) {
    PutRecordID(RecordBuffer, NextSequence(FDataTable->GetLastRecordID()));
  }
}

void TDataCursor::CalcRecordHash(const std::uint8_t* RecordBuffer, TMD5Digest& Digest) {
  const std::int32_t Size = PhysicalRecordSize();
  // Without blobs, and outside a result set, the record body can be hashed in place. The header is
  // left out, so its contents don't affect the digest.
  if (BlobFieldCount() == 0 && !FResultSet) {
    Digest = MD5DigestOfBuffer(RecordBuffer + kRecordHeaderSize,
                               static_cast<std::size_t>(Size - kRecordHeaderSize));
    return;
  }
  std::uint8_t* Hash = HashRecord().Buffer();
  // The scratch buffer is reused, so it is zeroed first; otherwise bytes of an earlier record
  // would leak into the digest. Skipped blob and hidden fields then count as zeros.
  std::memset(Hash, 0, static_cast<std::size_t>(Size));
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Definition = GetPhysicalFieldDefinitionByPos(Pos);
    if (Definition == nullptr || Definition->DataType == kDataTypeBlob || Definition->Hidden ||
        IsHiddenField(*Definition))
      continue;
    // Copies the marker byte along with the value, hence the extra 1, and keeps the offset so that
    // both paths hash the same layout.
    std::memcpy(Hash + Definition->Offset, RecordBuffer + Definition->Offset,
                Definition->DataSize + 1u);
  }
  Digest = MD5DigestOfBuffer(Hash + kRecordHeaderSize,
                             static_cast<std::size_t>(Size - kRecordHeaderSize));
}

// --- field accessors ---------------------------------------------------------

void TDataCursor::GetField(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                           void* FieldBuffer, bool& IsBlank) {
  // A reader takes a field of every row: the definition at its position is
  // looked up here, GetFieldDefinition answering the rest (and refusing).
  const TFieldDefinition* definition =
      !FAlteringStructure && FieldNum >= 1 && FieldNum <= FFieldCount ? FieldDefinitionSlot(FieldNum - 1u) : nullptr;
  ReadFieldValue(definition != nullptr ? *definition : *GetFieldDefinition(FieldNum), RecordBuffer, IsBlank,
                 FieldBuffer);
}

void TDataCursor::GetPhysicalField(std::uint16_t FieldNum, const std::uint8_t* RecordBuffer,
                                   void* FieldBuffer, bool& IsBlank) {
  ReadFieldValue(*GetPhysicalFieldDefinition(FieldNum), RecordBuffer, IsBlank, FieldBuffer);
}

void TDataCursor::PutField(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                           const void* FieldBuffer, bool Force, bool IsNull) {
  WriteFieldValue(*GetFieldDefinition(FieldNum), RecordBuffer, IsNull, Force, FieldBuffer);
}

// Looks the field up in the physical definitions and always passes Force as false; only PutField
// lets its caller choose it.
void TDataCursor::PutPhysicalField(std::uint16_t FieldNum, std::uint8_t* RecordBuffer,
                                   const void* FieldBuffer, bool IsNull) {
  WriteFieldValue(*GetPhysicalFieldDefinition(FieldNum), RecordBuffer, IsNull, false,
                  FieldBuffer);
}

// A remote table's counts are those of the description the server sent.
std::uint16_t TDataCursor::RemotePhysicalRecordSize() const {
  return RemoteCursor().Description(FRemoteID).Header.RecordLength;
}

std::uint16_t TDataCursor::RemotePhysicalFieldCount() const {
  // Counted from the field list itself, and narrowed to the 16 bits that field numbers use in the
  // accessors.
  return static_cast<std::uint16_t>(RemoteCursor().Description(FRemoteID).Fields.size());
}

std::uint16_t TDataCursor::RemoteBlobFieldCount() const {
  return RemoteCursor().Description(FRemoteID).Header.BlobFieldCount;
}

}  // namespace rovida
