// Rows as tab-separated text, shared by load, dump and update: one row a
// line, fields in table order, \N for NULL, and inside a field the escapes
// \t \n \r and a doubled backslash. Values: integers and floats in plain
// notation (floats in the shortest form that reads back the same), DECIMAL
// with at most four decimals, dates yyyy-mm-dd, times hh:mm:ss[.zzz], time stamps
// "yyyy-mm-dd hh:mm:ss[.zzz]", booleans TRUE / FALSE, BYTES, VARBYTES,
// BLOB and GRAPHIC values in lower-case hexadecimal, text and MEMO values
// as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/storage/field_definition.h"

namespace rovida {
class TDataCursor;
}

namespace rovida_tool {

inline constexpr std::string_view kNullText = "\\N";

std::string EscapeField(std::string_view Text);
// False for a backslash that starts no known escape.
bool UnescapeField(std::string_view Text, std::string& Out);
// The fields of a line, still escaped.
std::vector<std::string_view> SplitRow(std::string_view Line);

// The BLOB values a record buffer opened for writing; they are freed when
// the holder goes, after the append or modify wrote them.
class TOpenBlobs {
 public:
  TOpenBlobs(rovida::TDataCursor& Cursor, std::uint8_t* Record) : FCursor(Cursor), FRecord(Record) {}
  ~TOpenBlobs();
  TOpenBlobs(const TOpenBlobs&) = delete;
  TOpenBlobs& operator=(const TOpenBlobs&) = delete;
  void Add(std::uint16_t FieldNum) { FFields.push_back(FieldNum); }

 private:
  rovida::TDataCursor& FCursor;
  std::uint8_t* FRecord;
  std::vector<std::uint16_t> FFields;
};

// The escaped text of a field of Record, kNullText for NULL.
std::string FieldText(rovida::TDataCursor& Cursor, const rovida::TFieldDefinition& Field,
                      std::uint8_t* Record);
// Stores the escaped Text in a field of Record. A bad value raises
// std::invalid_argument naming the field.
void PutFieldText(rovida::TDataCursor& Cursor, const rovida::TFieldDefinition& Field,
                  std::uint8_t* Record, std::string_view Text, TOpenBlobs& Blobs);

// The escaped text of a value in its stored form (Size bytes at Data; text
// ends at its zero byte); nothing for a data type without a text form here
// (BLOB values live outside the record).
std::optional<std::string> ValueText(std::uint8_t DataType, const std::uint8_t* Data, std::size_t Size);

// Every field of Record, tab-separated, without the line end.
std::string RowText(rovida::TDataCursor& Cursor, std::uint8_t* Record);
// A whole line into Record; the field count must match the table's.
void PutRowText(rovida::TDataCursor& Cursor, std::uint8_t* Record, std::string_view Line,
                TOpenBlobs& Blobs);

}  // namespace rovida_tool
