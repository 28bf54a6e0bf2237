#include "engine/core/storage/old_table_formats.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/text/convert_error.h"
#include "engine/core/text/engine_text.h"
#include "engine/core/text/fixed_text_bytes.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/crypto/scramble.h"

namespace rovida {

namespace {

// Versions up to 2 have the short definitions and the small index header.
bool IsShortFormat(std::uint8_t Version) {
  return Version <= 2;
}

// Data header.
constexpr std::size_t kUpdateStampAt = 0;
constexpr std::size_t kBlobBlockSizeAt = 4;
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kNextFreeRecordAt = 9;
constexpr std::size_t kNextEndingRecordAt = 13;
constexpr std::size_t kLastAutoIncAt = 17;
constexpr std::size_t kRecordLengthAt = 21;
constexpr std::size_t kFieldCountAt = 23;
constexpr std::size_t kBlobFieldCountAt = 25;
constexpr std::size_t kLastUpdatedAt = 27;
constexpr std::size_t kDescriptionAt = 35;
constexpr std::size_t kDescriptionCapacity = 50;
constexpr std::size_t kEncryptedAt = 86;
constexpr std::size_t kPasswordAt = 87;
constexpr std::size_t kPasswordCapacity = 15;
constexpr std::size_t kLocaleLowAt = 103;
constexpr std::size_t kLocaleHighAt = 105;
constexpr std::size_t kUserMajorAt = 107;
constexpr std::size_t kUserMinorAt = 109;
constexpr std::size_t kLastBlobSignatureAt = 112;

// Field definitions: offsets of the short layout, then of the long one.
struct TFieldLayout {
  std::size_t Offset;
  std::size_t Required;
  std::size_t Minimum;
  std::size_t Maximum;
  std::size_t Default;
};
constexpr TFieldLayout kShortField{88, 90, 92, 143, 194};
constexpr TFieldLayout kLongField{90, 92, 94, 145, 196};
constexpr std::size_t kFieldNameAt = 2;
constexpr std::size_t kFieldNameCapacity = 30;
constexpr std::size_t kFieldDescriptionAt = 33;
constexpr std::size_t kFieldTextCapacity = 50;
constexpr std::size_t kDataTypeAt = 84;
constexpr std::size_t kSubTypeAt = 85;
constexpr std::size_t kLengthAt = 86;
constexpr std::size_t kDecimalsAt = 87;
constexpr std::size_t kScaleAt = 89;
constexpr std::size_t kCharCaseAt = 93;

// Index header and definitions.
constexpr std::size_t kIndexCountAt = 13;
constexpr std::size_t kIndexDefinitionsAt = 14;
constexpr std::size_t kIndexNameCapacity = 30;
constexpr std::size_t kSystemPrimaryAt = 3978;
constexpr std::size_t kTextFieldCountAt = 3891;
constexpr std::size_t kTextFieldsAt = 3908;
constexpr std::size_t kTextDataPageAt = 3950;

// BLOB header.
constexpr std::size_t kNextFreeBlockAt = 9;
constexpr std::size_t kNextEndingBlockAt = 13;

std::string UpperAscii(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

// The text as the engine's notation reads a number: the locale's decimal
// separator becomes '.'; a '.' that is not the separator makes it no number.
bool NumberInEngineNotation(std::string Text, std::string& Out) {
  const char separator = CurrentFormatSettings().DecimalSeparator;
  if (separator != '.') {
    if (Text.find('.') != std::string::npos) return false;
    std::replace(Text.begin(), Text.end(), separator, '.');
  }
  Out = std::move(Text);
  return true;
}

std::int32_t NewDataSize(const TOldFieldDefinition& Old) {
  TFieldDefinition d;
  d.DataType = Old.DataType;
  d.SubType = Old.SubType;
  d.Length = Old.Length;
  CalculateFieldDataSize(d);
  return d.DataSize;
}

bool IsOldAutoInc(const TOldFieldDefinition& Old) {
  return Old.DataType == kDataTypeInteger && Old.SubType == kSubTypeAutoInc;
}

}  // namespace

std::int32_t OldFieldDefinitionSize(std::uint8_t Version) {
  return IsShortFormat(Version) ? 265 : 768;
}

std::int32_t OldIndexHeaderSize(std::uint8_t Version) {
  return IsShortFormat(Version) ? 2560 : 4096;
}

std::int32_t OldIndexDefinitionSize(std::uint8_t Version) {
  return IsShortFormat(Version) ? 76 : 120;
}

std::int32_t OldIndexDefinitionCapacity(std::uint8_t Version) {
  // The long header keeps its full-text fields from 3891 on.
  const std::int32_t end = IsShortFormat(Version) ? OldIndexHeaderSize(Version)
                                                  : static_cast<std::int32_t>(kTextFieldCountAt);
  return (end - static_cast<std::int32_t>(kIndexDefinitionsAt)) / OldIndexDefinitionSize(Version);
}

void ScrambleOld(void* Buffer, std::size_t Length, TScrambleSeeds Seeds) {
  ScrambleBuffer(Buffer, Length, Seeds.Low, Seeds.High);
}

TOldDataHeader ReadOldDataHeader(std::span<const std::uint8_t, kOldDataHeaderSize> Bytes) {
  const std::uint8_t* p = Bytes.data();
  TOldDataHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(p + kUpdateStampAt);
  h.BlobBlockSize = GetLittleEndian<std::int32_t>(p + kBlobBlockSizeAt);
  h.Version = p[kVersionAt];
  h.NextFreeRecord = GetLittleEndian<std::int32_t>(p + kNextFreeRecordAt);
  h.NextEndingRecord = GetLittleEndian<std::int32_t>(p + kNextEndingRecordAt);
  h.LastAutoIncID = GetLittleEndian<std::int32_t>(p + kLastAutoIncAt);
  h.RecordLength = GetLittleEndian<std::uint16_t>(p + kRecordLengthAt);
  h.FieldCount = GetLittleEndian<std::uint16_t>(p + kFieldCountAt);
  h.BlobFieldCount = GetLittleEndian<std::uint16_t>(p + kBlobFieldCountAt);
  std::copy_n(p + kLastUpdatedAt, h.LastUpdated.size(), h.LastUpdated.begin());
  h.Encrypted = p[kEncryptedAt] != 0;
  std::array<std::uint8_t, 1 + kDescriptionCapacity> description{};
  std::array<std::uint8_t, 1 + kPasswordCapacity> password{};
  std::copy_n(p + kDescriptionAt, description.size(), description.begin());
  std::copy_n(p + kPasswordAt, password.size(), password.begin());
  if (h.Encrypted) {
    ScrambleOld(description.data(), description.size(), kOldHeaderTextSeeds);
    ScrambleOld(password.data(), password.size(), kOldHeaderTextSeeds);
  }
  h.Description = GetFixedText(description, 0, kDescriptionCapacity);
  h.Password = GetFixedText(password, 0, kPasswordCapacity);
  h.LocaleID = static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(GetLittleEndian<std::uint16_t>(p + kLocaleHighAt)) << 16) |
      GetLittleEndian<std::uint16_t>(p + kLocaleLowAt));
  h.UserMajorVersion = GetLittleEndian<std::uint16_t>(p + kUserMajorAt);
  h.UserMinorVersion = GetLittleEndian<std::uint16_t>(p + kUserMinorAt);
  if (h.Version >= 4) h.LastBlobSignature = GetLittleEndian<std::int32_t>(p + kLastBlobSignatureAt);
  return h;
}

TOldFieldDefinition ReadOldFieldDefinition(std::span<const std::uint8_t> Bytes,
                                           std::uint8_t Version) {
  if (Bytes.size() < static_cast<std::size_t>(OldFieldDefinitionSize(Version)))
    throw std::invalid_argument("short old field definition");
  const std::uint8_t* p = Bytes.data();
  const TFieldLayout& at = IsShortFormat(Version) ? kShortField : kLongField;
  TOldFieldDefinition d;
  d.FieldNum = GetLittleEndian<std::int16_t>(p);
  d.FieldName = GetFixedText(Bytes, kFieldNameAt, kFieldNameCapacity);
  d.Description = GetFixedText(Bytes, kFieldDescriptionAt, kFieldTextCapacity);
  d.DataType = p[kDataTypeAt];
  d.SubType = p[kSubTypeAt];
  d.Length = p[kLengthAt];
  d.Decimals = p[kDecimalsAt];
  if (Version == 3 || Version == 4) d.Scale = p[kScaleAt];
  d.Offset = GetLittleEndian<std::uint16_t>(p + at.Offset);
  d.Required = p[at.Required] != 0;
  if (Version >= 4) d.CharCase = p[kCharCaseAt];
  d.Minimum = GetFixedText(Bytes, at.Minimum, kFieldTextCapacity);
  d.Maximum = GetFixedText(Bytes, at.Maximum, kFieldTextCapacity);
  d.Default = GetFixedText(Bytes, at.Default, kFieldTextCapacity);
  return d;
}

TOldIndexHeader ReadOldIndexHeader(std::span<const std::uint8_t> Bytes, std::uint8_t Version) {
  if (Bytes.size() < static_cast<std::size_t>(OldIndexHeaderSize(Version)))
    throw std::invalid_argument("short old index header");
  const std::uint8_t* p = Bytes.data();
  const bool short_format = IsShortFormat(Version);
  TOldIndexHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(p);
  h.IndexCount = p[kIndexCountAt];
  const std::int32_t size = OldIndexDefinitionSize(Version);
  const std::int32_t count =
      std::min<std::int32_t>(h.IndexCount + 1, OldIndexDefinitionCapacity(Version));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t base = kIndexDefinitionsAt + static_cast<std::size_t>(i * size);
    const auto definition = Bytes.subspan(base, static_cast<std::size_t>(size));
    const std::uint8_t* d = definition.data();
    TOldIndexDefinition x;
    x.IndexName = GetFixedText(definition, 0, kIndexNameCapacity);
    if (short_format) {
      x.KeySize = d[31];
      x.KeyDescending = d[32] != 0;
      x.KeyCaseInsensitive = d[33] != 0;
      x.KeyUnique = d[34] != 0;
      x.KeyFieldCount = d[35];
    } else {
      x.KeySize = GetLittleEndian<std::uint16_t>(d + 31);
      x.KeyDescending = d[33] != 0;
      x.KeyCaseInsensitive = d[34] != 0;
      x.KeyUnique = d[35] != 0;
      x.KeyCompressionType = d[36];
      x.KeyFieldCount = d[37];
    }
    const std::size_t fields_at = short_format ? 36 : 54;
    for (std::size_t k = 0; k < x.KeyFields.size(); ++k)
      x.KeyFields[k] = GetLittleEndian<std::uint16_t>(d + fields_at + 2 * k);
    h.Definitions.push_back(std::move(x));
  }
  if (!short_format) h.SystemPrimaryIndex = p[kSystemPrimaryAt] != 0;
  if (Version == 5) {
    h.TextFieldCount = p[kTextFieldCountAt];
    for (std::size_t k = 0; k < h.TextFields.size(); ++k)
      h.TextFields[k] = GetLittleEndian<std::uint16_t>(p + kTextFieldsAt + 2 * k);
    h.TextDataPage = GetLittleEndian<std::int32_t>(p + kTextDataPageAt);
  }
  return h;
}

TOldBlobHeader ReadOldBlobHeader(std::span<const std::uint8_t, kOldBlobHeaderSize> Bytes) {
  TOldBlobHeader h;
  h.UpdateStamp = GetLittleEndian<std::int32_t>(Bytes.data());
  h.NextFreeBlock = GetLittleEndian<std::int32_t>(Bytes.data() + kNextFreeBlockAt);
  h.NextEndingBlock = GetLittleEndian<std::int32_t>(Bytes.data() + kNextEndingBlockAt);
  return h;
}

std::int32_t OldBlobPositionToBlock(std::int32_t Position, std::int32_t OldBlockSize) {
  if (Position <= 0 || OldBlockSize <= 0) return Position;
  return (Position - kOldBlobHeaderSize) / OldBlockSize + 1;
}

TCurrency OldBCDToCurrency(std::int64_t Value) {
  const bool negative = Value < 0;
  // The magnitude of the smallest value has no signed counterpart.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
  std::string figures = std::to_string(magnitude);
  const auto scale = static_cast<std::size_t>(figures.back() - '0');
  figures.pop_back();
  if (figures.size() < scale) figures.insert(0, scale - figures.size(), '0');
  std::string text = figures.substr(0, figures.size() - scale);
  if (text.empty()) text = "0";
  if (scale > 0) text += "." + figures.substr(figures.size() - scale);
  if (negative) text.insert(0, "-");
  TCurrency result = 0;
  if (!TryParseCurrency(text, result)) RaiseConvertError(text, "is not a valid BCD value");
  return result;
}

std::string ConvertOldValueText(const std::string& Value, std::uint8_t DataType) {
  if (Value.empty()) return Value;
  const TLocaleSettings& formats = CurrentFormatSettings();
  const std::string keyword = UpperAscii(Value);
  TDateTime when = 0;
  switch (DataType) {
    case kDataTypeDate:
      if (keyword == "DATE") return "CURRENT_DATE";
      if (TryStrToDate(Value, when, formats)) return EngineDateToStr(when);
      return Value;
    case kDataTypeFloat: {
      std::string text;
      double number = 0;
      if (!NumberInEngineNotation(Value, text) || !TryParseFloat(text, number))
        RaiseConvertError(Value, "is not a valid floating point value");
      return EngineFloatToStr(number);
    }
    case kDataTypeBCD: {
      std::string text;
      TCurrency number = 0;
      if (!NumberInEngineNotation(Value, text) || !TryParseCurrency(text, number))
        RaiseConvertError(Value, "is not a valid BCD value");
      return EngineCurrToStr(number);
    }
    case kDataTypeTime:
      if (keyword == "TIME") return "CURRENT_TIME";
      if (TryStrToTime(Value, when, formats)) return EngineTimeToStr(true, when);
      return Value;
    case kDataTypeTimeStamp:
      if (keyword == "NOW") return "CURRENT_TIMESTAMP";
      if (keyword == "DATE") return "CURRENT_DATE";
      if (keyword == "TIME") return "CURRENT_TIME";
      // The date-and-time reader also takes a date or a time alone (as
      // midnight, or as a time on day 0): those keep their own form.
      if (TryStrToDate(Value, when, formats)) return EngineDateToStr(when);
      if (TryStrToTime(Value, when, formats)) return EngineTimeToStr(true, when);
      if (TryStrToDateTime(Value, when, formats)) return EngineDateTimeToStr(true, when);
      return Value;
    default:
      return Value;
  }
}

TFieldDefinition ConvertOldFieldDefinition(const TOldFieldDefinition& Old, std::uint8_t Version) {
  TFieldDefinition d;
  d.FieldNum = Old.FieldNum;
  d.FieldName = Old.FieldName.substr(0, kMaxFieldNameLength);
  d.Description = Old.Description.substr(0, kMaxFieldDescriptionLength);
  d.DataType = Old.DataType;
  d.SubType = Old.SubType;
  // Only strings and byte fields have a length, only BCD decimals: the
  // current header check refuses anything else.
  const bool has_length = Old.DataType == kDataTypeString || Old.DataType == kDataTypeBytes ||
                          Old.DataType == kDataTypeVarBytes;
  d.Length = has_length ? Old.Length : 0;
  d.Decimals = Old.DataType == kDataTypeBCD ? Old.Decimals : 0;
  d.Required = Old.Required;
  d.CharCase =
      Old.CharCase <= 2 ? static_cast<TFieldCharCase>(Old.CharCase) : TFieldCharCase::fcNoChange;
  d.Compression = 0;
  if (d.DataType == kDataTypeBlob && d.SubType != 0 && d.SubType != kSubTypeMemo &&
      d.SubType != kSubTypeGraphic)
    d.SubType = 0;
  auto value = [&](const std::string& Text) {
    const std::string converted =
        Version < kLastOldTableVersion ? ConvertOldValueText(Text, d.DataType) : Text;
    return converted.substr(0, kMaxFieldValueTextLength);
  };
  d.Minimum = value(Old.Minimum);
  d.Maximum = value(Old.Maximum);
  d.Default = value(Old.Default);
  CalculateFieldDataSize(d);
  CalculateFieldDataDecimals(d);
  return d;
}

std::int32_t OldFieldSpan(const TOldFieldDefinition& Old, std::uint8_t Version) {
  if (Old.DataType == kDataTypeBlob) return Version <= 3 ? 1 + 4 : 1 + 8;
  if (Old.DataType == kDataTypeBCD && Version <= 4) return 1 + 8;
  if (IsOldAutoInc(Old)) return NewDataSize(Old);
  return 1 + NewDataSize(Old);
}

void ConvertOldRecord(const TOldRecordLayout& Layout, std::span<const std::uint8_t> OldRecord,
                      std::int32_t RecordNumber, std::span<std::uint8_t> NewRecord) {
  constexpr std::size_t kCopiedHeader = 9;  // status, number and RecordID
  std::fill(NewRecord.begin(), NewRecord.end(), 0);
  std::copy_n(OldRecord.begin(), kCopiedHeader, NewRecord.begin());
  const std::uint8_t version = Layout.Version;
  std::int32_t blob_place = 0;
  for (std::size_t i = 0; i < Layout.OldFields.size(); ++i) {
    const TOldFieldDefinition& old_field = Layout.OldFields[i];
    const TFieldDefinition& field = Layout.NewFields[i];
    const std::uint8_t* from = OldRecord.data() + old_field.Offset;
    std::uint8_t* to = NewRecord.data() + field.Offset;
    const std::size_t size = field.DataSize;
    if (field.DataType == kDataTypeBlob) {
      ++blob_place;
      std::memcpy(to, from, version <= 3 ? 1 + 4 : 1 + 8);
      if (version <= 4) {
        const auto position = GetLittleEndian<std::int32_t>(to + 1);
        PutLittleEndian<std::int32_t>(to + 1,
                                      OldBlobPositionToBlock(position, Layout.OldBlockSize));
      }
      if (version <= 3)
        PutLittleEndian<std::int32_t>(to + 5,
                                      (RecordNumber - 1) * Layout.BlobFieldCount + blob_place);
    } else if (field.DataType == kDataTypeBCD && version <= 4) {
      to[0] = from[0];
      // A blank value stays all zeros, as the engine writes blanks.
      if (from[0] == 0) continue;
      const std::uint8_t scale = version <= 2 ? old_field.Decimals : old_field.Scale;
      const TCurrency value = OldBCDToCurrency(GetLittleEndian<std::int64_t>(from + 1));
      TStoredBCD bcd;
      try {
        CurrencyToBCD(scale, bcd, value);
      } catch (const std::exception&) {
        RaiseConvertError(std::to_string(value), "is not a valid BCD value");
      }
      static_assert(sizeof(bcd) == 34);
      std::memcpy(to + 1, &bcd, sizeof(bcd));
    } else if (IsOldAutoInc(old_field)) {
      to[0] = 1;
      std::memcpy(to + 1, from, size);
    } else {
      std::memcpy(to, from, 1 + size);
    }
  }
}

TIndexDefinition ConvertOldIndexDefinition(const TOldIndexDefinition& Old, std::uint8_t Version) {
  TIndexDefinition d;
  d.IndexName = Old.IndexName.substr(0, kMaxIndexNameLength);
  d.KeySize = Old.KeySize;
  d.KeyDescending = Old.KeyDescending;
  d.KeyCaseInsensitive = Old.KeyCaseInsensitive;
  d.KeyUnique = Old.KeyUnique;
  d.KeyCompressionType =
      IsShortFormat(Version) ? static_cast<std::uint8_t>(icNone) : Old.KeyCompressionType;
  d.KeyFieldCount = Old.KeyFieldCount;
  std::copy(Old.KeyFields.begin(), Old.KeyFields.end(), d.KeyFields.begin());
  d.KeyDescendingFields.fill(Old.KeyDescending);
  return d;
}

}  // namespace rovida
