/*
 * Turns a cursor's result into tab-separated UTF-8 lines: one call gives the column names, another
 * the cells of one record. Both walk the fields through the same visitor, so names and cells line
 * up column for column. BCD and money values are formatted here, and other non-NULL values go
 * through FieldText. The lines carry no line break; the caller adds it.
 */
#include "tools/rovida/sql_result_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/core/text/currency.h"
#include "engine/core/storage/field_definition.h"
#include "engine/cursor/data_cursor.h"
#include "tools/rovida/code_page.h"
#include "tools/rovida/row_text.h"

namespace rovida_tool {

namespace {

// Ten-thousandths as a decimal text with Scale (0 to 4) figures after ".".
std::string ScaledText(rovida::TCurrency Value, int Scale) {
  Scale = std::clamp(Scale, 0, 4);
  const rovida::TCurrency rounded = rovida::RoundCurrency(Scale, Value);
  const bool negative = rounded < 0;
  // Adding 1 before the negation and again after it keeps the lowest value from overflowing.
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(rounded + 1)) + 1 : static_cast<std::uint64_t>(rounded);
  std::string text = std::to_string(magnitude / 10000);
  if (Scale > 0) {
    std::string fraction = std::to_string(magnitude % 10000);
    // The remainder loses its leading zeros and must get them back: -10050 at scale 4 gives "1"
    // and "50", padded to "0050", so "-1.0050".
    fraction.insert(0, 4 - fraction.size(), '0');
    text += '.' + fraction.substr(0, static_cast<std::size_t>(Scale));
  }
  return negative ? '-' + text : text;
}

std::string MoneyText(double Value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

template <class TVisit>
void ForVisibleFields(rovida::TDataCursor& Cursor, TVisit&& Visit) {
  // Field positions count from 1.
  for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) {
    const rovida::TFieldDefinition* field = Cursor.GetFieldDefinitionByPos(pos);
    if (field != nullptr && !field->Hidden) Visit(*field);
  }
}

std::string CellText(rovida::TDataCursor& Cursor, const rovida::TFieldDefinition& Field, std::uint8_t* Record) {
  const auto number = static_cast<std::uint16_t>(Field.FieldNum);
  bool blank = false;
  Cursor.GetField(number, Record, nullptr, blank);
  // NULL is settled before any value is decoded, so it prints alike for every type.
  if (blank) return std::string(kNullText);
  if (Field.DataType == rovida::kDataTypeBCD || Field.DataType == rovida::kDataTypeFloat) {
    std::vector<std::uint8_t> value(Field.DataSize + 1u, 0);
    Cursor.GetField(number, Record, value.data(), blank);
    if (Field.DataType == rovida::kDataTypeBCD) {
      rovida::TStoredBCD bcd{};
      std::memcpy(&bcd, value.data(), sizeof bcd);
      return ScaledText(rovida::BCDToCurrency(bcd), Field.Decimals);
    }
    // A float of any other subtype falls through to FieldText.
    if (Field.SubType == rovida::kSubTypeMoney) {
      double money = 0;
      std::memcpy(&money, value.data(), sizeof money);
      return MoneyText(money);
    }
  }
  const std::string text = FieldText(Cursor, Field, Record);
  const bool textual = Field.DataType == rovida::kDataTypeString ||
                       (Field.DataType == rovida::kDataTypeBlob && Field.SubType == rovida::kSubTypeMemo);
  return textual ? CodePageToUtf8(text) : text;
}

}  // namespace

std::string ResultHeaderText(rovida::TDataCursor& Cursor) {
  std::string header;
  bool first = true;
  ForVisibleFields(Cursor, [&](const rovida::TFieldDefinition& Field) {
    if (!first) header.push_back('\t');
    first = false;
    header += CodePageToUtf8(Field.FieldName);
  });
  return header;
}

std::string ResultRowText(rovida::TDataCursor& Cursor, std::uint8_t* Record) {
  std::string row;
  // A flag rather than a test for an empty row: after an empty first cell the row is still empty,
  // yet the tab is needed.
  bool first = true;
  ForVisibleFields(Cursor, [&](const rovida::TFieldDefinition& Field) {
    if (!first) row.push_back('\t');
    first = false;
    row += CellText(Cursor, Field, Record);
  });
  return row;
}

}  // namespace rovida_tool
