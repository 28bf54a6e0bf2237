// The checks of a data file header made when a table is opened, and the
// same checks as a verification or repair that logs each fault.
#include <algorithm>
#include <string>

#include "engine/core/storage/data_file.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/file_section.h"
#include "engine/core/text/nls_case_map.h"
#include "engine/core/text/nls_locale_table.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/index_header.h"

namespace rovida {

namespace {

// The cast matters where char is signed: a byte such as 0xC4 would otherwise compare as negative
// and miss the 128 to 254 range. Digits, blanks and byte 255 are refused as a first character.
bool IsValidFirstNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || (u >= 128 && u <= 254);
}

// For these types Length is part of the definition; for every other type both the check and the
// repair expect it to be 0.
bool HasLength(std::uint8_t DataType) {
  return DataType == kDataTypeString || DataType == kDataTypeBytes ||
         DataType == kDataTypeVarBytes;
}

std::uint16_t MaxLengthOf(const TFieldDefinition& d) {
  return d.DataType == kDataTypeString && d.SubType == kSubTypeWideChar ? kMaxWideFieldLength
                                                                        : kMaxFieldLength;
}

// Control characters count as blanks too, since everything up to and including the space is cut.
// Text made only of such characters comes back empty, which is how RepairHeader recognises a blank
// name.
std::string TrimBlanks(std::string_view Text) {
  std::size_t first = 0;
  std::size_t last = Text.size();
  while (first < last && static_cast<unsigned char>(Text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(Text[last - 1]) <= ' ') --last;
  return std::string(Text.substr(first, last - first));
}

// Upper-cased name compared with every other definition's name as it now
// stands, surrounding blanks removed.
bool IsDuplicateName(const std::vector<std::unique_ptr<TFieldDefinition>>& Definitions,
                     std::size_t Self, const std::string& UpperName) {
  for (std::size_t j = 0; j < Definitions.size(); ++j)
    if (j != Self && platform::AnsiUpperCase(TrimBlanks(Definitions[j]->FieldName)) == UpperName) return true;
  return false;
}

// A name no other definition has, that begins with "_" and the field
// number and keeps as much of the old name as fits in 60 characters.
std::string UniqueRepairName(const std::vector<std::unique_ptr<TFieldDefinition>>& Definitions,
                             std::size_t Self, const std::string& OldName) {
  // Self is a 0-based index while names carry the 1-based position. For the third field "Name" the
  // first try is "_3_Name", then "_3_1_Name", "_3_2_Name" and so on.
  const std::string number = std::to_string(Self + 1);
  for (std::int32_t attempt = 0;; ++attempt) {
    std::string prefix = "_" + number + "_";
    if (attempt > 0) prefix += std::to_string(attempt) + "_";
    // The prefix stands in front so that the cut at the maximum length takes characters from the
    // old name, not from the numbers that make the attempts differ.
    const std::string name = (prefix + OldName).substr(0, kMaxFieldNameLength);
    if (!IsDuplicateName(Definitions, Self, platform::AnsiUpperCase(TrimBlanks(name)))) return name;
  }
}

}  // namespace

// Raises at the first field or header value that does not hold and corrects nothing. The
// definitions must be in memory already, because their number is compared with FieldCount.
// DataSize and the decimals data of each definition are recalculated in place on the way.
void TDataFile::CheckHeader() {
  // An unknown locale has its own error code, so it is told apart from a corrupt header. Locale 0
  // is accepted without asking the system.
  if (FHeader.LocaleID != 0 && !platform::IsValidLocale(FHeader.LocaleID))
    RaiseTableError(ROVIDA_CANNOTLOADLDDRV);
  if (FHeader.FieldCount == 0 ||
      FFieldDefinitions.size() != static_cast<std::size_t>(FHeader.FieldCount))
    RaiseTableError(ROVIDA_HEADERCORRUPT);
  // The running offset is the place the next field must start. Each field takes DataSize + 1
  // bytes, so after a field with a DataSize of 4 the next one starts 5 bytes further on.
  std::int64_t offset = kRecordHeaderSize;
  for (std::size_t i = 0; i < FFieldDefinitions.size(); ++i) {
    TFieldDefinition& d = *FFieldDefinitions[i];
    // Must come before the offset is advanced below, which relies on DataSize matching the type
    // and length.
    CalculateFieldDataSize(d);
    CalculateFieldDataDecimals(d);
    const std::string& name = d.FieldName;
    bool bad = name.empty() || !IsValidFirstNameChar(name[0]) ||
               name.size() > static_cast<std::size_t>(kMaxFieldNameLength);
    for (std::size_t j = 0; !bad && j < FFieldDefinitions.size(); ++j)
      bad = j != i && FFieldDefinitions[j]->FieldNum == d.FieldNum;
    bad = bad || IsDuplicateName(FFieldDefinitions, i, platform::AnsiUpperCase(name));
    bad = bad || !IsKnownDataType(d.DataType);
    if (HasLength(d.DataType))
      bad = bad || d.Length > MaxLengthOf(d);
    else
      bad = bad || d.Length != 0;
    bad = bad || !IsValidDefaultValue(d.Default, d.DataType) ||
          !IsValidDefaultValue(d.Minimum, d.DataType) ||
          !IsValidDefaultValue(d.Maximum, d.DataType);
    bad = bad || (d.Decimals != 0 && d.DataType != kDataTypeBCD);
    bad = bad || d.Offset != offset || d.FieldNum != static_cast<std::int64_t>(i + 1);
    // Only a query result computes a column; a stored field always takes
    // its place in the record.
    bad = bad || d.ExpressionField;
    if (bad) RaiseTableError(ROVIDA_HEADERCORRUPT);
    offset += d.DataSize + 1;
  }
  // This comparison also protects the division below: once it has passed, RecordLength is the
  // length derived from the fields and not an arbitrary stored value.
  if (FHeader.RecordLength != RoundUpRecordLength(offset)) RaiseTableError(ROVIDA_HEADERCORRUPT);
  if (!IsValidIndexPageSize(FHeader.IndexPageSize)) RaiseTableError(ROVIDA_HEADERCORRUPT);
  const std::int64_t size = GetSize();
  // A file shorter than its header counts as having no record data instead of a negative amount.
  const std::int64_t data = std::max<std::int64_t>(0, size - HeaderSize());
  if (data % FHeader.RecordLength != 0) RaiseTableError(ROVIDA_HEADERCORRUPT);
  const std::int64_t records = data / FHeader.RecordLength;
  // NextEndingRecord is one past the last record: 1000 data bytes at a record length of 100 make
  // 10 records, so it must be 11, and the free pointer may be 0 to 10.
  if (FHeader.NextEndingRecord != records + 1 || FHeader.NextFreeRecord < 0 ||
      FHeader.NextFreeRecord > records)
    RaiseTableError(ROVIDA_HEADERCORRUPT);
}

// The result is true only when nothing was logged, so a repair that corrected every fault still
// returns false. Fields are handled first, because the record length, and from it the record
// count, follow from their sizes.
bool TDataFile::RepairHeader(TDataCursor* DataCursor, bool VerifyOnly) {
  // Renewed before the first edit, so the stamp has changed even when the method leaves early
  // because the record is too long.
  if (!VerifyOnly) FFieldsStamp = NextDefinitionStamp();
  bool sound = true;
  const std::string fixed = VerifyOnly ? "" : ", error fixed";
  const std::string unfixable = VerifyOnly ? "" : ", error cannot be fixed";
  const auto log = [&](const std::string& Text) {
    sound = false;
    FTable.DoLog(DataCursor, Text);
  };
  const std::string fixedInHeader = " in table header" + fixed;
  const std::string unfixableInHeader = " in table header" + unfixable;

  std::int64_t offset = kRecordHeaderSize;
  std::int32_t blobFields = 0;
  for (std::size_t i = 0; i < FFieldDefinitions.size(); ++i) {
    // Verification changes nothing: it works on a copy.
    TFieldDefinition copy = *FFieldDefinitions[i];
    TFieldDefinition& d = VerifyOnly ? copy : *FFieldDefinitions[i];
    const std::int64_t position = static_cast<std::int64_t>(i + 1);
    CalculateFieldDataSize(d);
    CalculateFieldDataDecimals(d);
    // A copy of the name as found. The messages and the tests below use it, while corrections
    // build up in d.FieldName, so one name can be logged for several faults.
    const std::string name = d.FieldName;
    const std::string upper = platform::AnsiUpperCase(name);

    if (TrimBlanks(name).empty()) {
      log("Invalid field name (blank) for field # " + std::to_string(position) + fixedInHeader);
      d.FieldName = "Repaired_Fld" + std::to_string(position);
    } else if (!IsValidFirstNameChar(upper[0])) {
      log("Invalid field name (first character) for field " + name + fixedInHeader);
      d.FieldName = ("_" + name.substr(0, kMaxFieldNameLength)).substr(0, kMaxFieldNameLength);
    }
    if (name.size() > static_cast<std::size_t>(kMaxFieldNameLength)) {
      log("Invalid field name (too long) for field " + name + fixedInHeader);
      d.FieldName = d.FieldName.substr(0, kMaxFieldNameLength);
    }
    // A repair renames the first of two equal names in the list itself, so the second no longer
    // clashes and keeps its name. Verification leaves the list alone and logs both. Blank names
    // are skipped, having just been given a name by position.
    if (!TrimBlanks(name).empty() && IsDuplicateName(FFieldDefinitions, i, upper)) {
      log("Invalid field name (duplicate) for field " + name + fixedInHeader);
      d.FieldName = UniqueRepairName(FFieldDefinitions, i, d.FieldName);
    }
    // The type cannot be derived from anything else, so it is only reported and the remaining
    // checks go on with it.
    if (!IsKnownDataType(d.DataType))
      log("Invalid field data type (Unknown) for field " + name + unfixableInHeader);
    if (HasLength(d.DataType)) {
      if (d.Length > MaxLengthOf(d)) {
        log("Invalid field length for field " + name + " in table header (" +
            std::to_string(d.Length) + ")" + fixed);
        d.Length = MaxLengthOf(d);
        // The size must follow the shortened length, or the offsets of all later fields and the
        // record length would be computed from the old one.
        CalculateFieldDataSize(d);
      } else if (d.Length == 0) {
        log("Invalid field length for field " + name + " in table header (0)" + unfixable);
      }
    } else if (d.Length != 0) {
      log("Invalid field length for field " + name + fixedInHeader);
      d.Length = 0;
      CalculateFieldDataSize(d);
    }
    if (!IsValidDefaultValue(d.Default, d.DataType)) {
      log("Invalid default value for field " + name + fixedInHeader);
      d.Default.clear();
    }
    if (!IsValidDefaultValue(d.Minimum, d.DataType)) {
      log("Invalid minimum value for field " + name + fixedInHeader);
      d.Minimum.clear();
    }
    if (!IsValidDefaultValue(d.Maximum, d.DataType)) {
      log("Invalid maximum value for field " + name + fixedInHeader);
      d.Maximum.clear();
    }
    if (d.Decimals != 0 && d.DataType != kDataTypeBCD) {
      log("Invalid field decimals for field " + name + fixedInHeader);
      d.Decimals = 0;
      CalculateFieldDataDecimals(d);
    }
    if (d.Offset != offset) {
      log("Invalid field offset for field " + name + fixedInHeader);
      // Offset holds 16 bits, so the value is capped. A layout that reaches the cap is longer than
      // kMaxRecordLength and is turned down after the loop.
      d.Offset = static_cast<std::uint16_t>(std::min<std::int64_t>(offset, 0xFFFF));
    }
    if (d.FieldNum != position) {
      log("Invalid field number for field " + name + fixedInHeader);
      d.FieldNum = static_cast<std::int16_t>(position);
    }
    if (d.ExpressionField) {
      log("Invalid expression field flag for field " + name + fixedInHeader);
      // The records hold the field whatever the flag says: verification,
      // too, reads them as they are laid out (nothing is written).
      FFieldDefinitions[i]->ExpressionField = false;
    }
    if (d.DataType == kDataTypeBlob) ++blobFields;
    offset += d.DataSize + 1;
  }

  // The derived length, not the stored one, is used in all the arithmetic below, so verification
  // counts records correctly without changing the header.
  const std::int64_t length = RoundUpRecordLength(offset);
  if (length > kMaxRecordLength) {
    // The fields cannot fit in a record: nothing after this can be counted.
    log("Invalid physical record length in table header");
    return false;
  }
  if (FHeader.RecordLength != length) {
    log("Invalid physical record length in table header" + fixed);
    if (!VerifyOnly) FHeader.RecordLength = static_cast<std::uint16_t>(length);
  }

  const std::int64_t size = GetSize();
  const std::int64_t data = std::max<std::int64_t>(0, size - HeaderSize());
  // The bytes after the last whole record: 1050 data bytes at a length of 100 leave 50.
  const std::int64_t remainder = data % length;
  if (remainder != 0) {
    log("Physical records not aligned on even record size boundaries" + fixed);
    if (!VerifyOnly) {
      {
        // Seek and Write depend on the same file position, so they stay in one section; the inner
        // block ends it before the flush.
        TFileSectionLock section(*this);
        Seek(-remainder, 2);
        Write(nullptr, 0);
      }
      if (FTable.ForceBufferFlush()) Flush();
    }
  }
  // Whole division ignores a partial record at the end, so the count is the same whether or not
  // the tail was cut: 1050 / 100 gives 10.
  const std::int64_t records = data / length;
  if (FHeader.NextEndingRecord != records + 1) {
    log("Physical record count not correct" + fixed);
    if (!VerifyOnly) FHeader.NextEndingRecord = static_cast<std::int32_t>(records + 1);
  }
  if (FHeader.NextFreeRecord < 0 || FHeader.NextFreeRecord > records) {
    log("Invalid next free record pointer" + fixed);
    if (!VerifyOnly) FHeader.NextFreeRecord = 0;
  }
  if (FHeader.BlobFieldCount != blobFields) {
    log("Invalid BLOB field count in table header" + fixed);
    if (!VerifyOnly) FHeader.BlobFieldCount = static_cast<std::uint16_t>(blobFields);
  }

  if (!VerifyOnly) {
    FHeader.VersionNum = kDataFileVersion;
    // The free chain is dropped even when its head was in range. Records are numbered from 1, so 0
    // points at none.
    FHeader.NextFreeRecord = 0;
    FHeader.IsDirty = true;
    // Set even if no fault was found: WriteFieldDefinitions does nothing while this flag is false.
    FFieldsAreDirty = true;
  }
  return sound;
}

bool TDataFile::RepairIndexPageSize(TDataCursor* DataCursor, bool VerifyOnly,
                                    std::int32_t Implied) {
  // True means the stored size was already valid. Implied is taken over unchecked, so the caller
  // must pass a valid size.
  if (IsValidIndexPageSize(FHeader.IndexPageSize)) return true;
  FTable.DoLog(DataCursor, "Invalid index page size of " + std::to_string(FHeader.IndexPageSize) +
                               " in table header" + (VerifyOnly ? "" : ", error fixed"));
  // Verification, too, reads the pages at that size; only a repair writes
  // it to the header.
  FHeader.IndexPageSize = Implied;
  if (!VerifyOnly) FHeader.IsDirty = true;
  return false;
}

bool TDataFile::RepairLocale(TDataCursor* DataCursor, bool VerifyOnly) {
  if (FHeader.LocaleID == 0 || platform::IsValidLocale(FHeader.LocaleID)) return true;
  FTable.DoLog(DataCursor, "Invalid locale ID of " + std::to_string(FHeader.LocaleID) + " in table header" +
                               (VerifyOnly ? "" : ", error fixed"));
  // Replaced only after the message above has used the old number. The value in memory becomes 0
  // in both modes; only a repair marks the header dirty.
  FHeader.LocaleID = 0;
  if (!VerifyOnly) FHeader.IsDirty = true;
  return false;
}

}  // namespace rovida
