// The files of the engine's older table formats (version bytes 0 to 5) as
// a table upgrade reads them, and the conversions of their definitions,
// records and values to the current format. Integers are little-endian.
// Readers never look outside the bytes they are given; what the values
// mean is checked by the upgrade.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/text/currency.h"
#include "engine/core/storage/field_definition.h"
#include "engine/core/storage/index_definition.h"

namespace rovida {

// Version bytes: 0 "1.00" .. 5 "3.00"; 6 is the current format.
inline constexpr std::uint8_t kLastOldTableVersion = 5;

inline constexpr std::int32_t kOldDataHeaderSize = 127;
inline constexpr std::int32_t kOldBlobHeaderSize = 512;
inline constexpr std::int32_t kOldIndexPageSize = 4096;
// Key fields an old index definition holds.
inline constexpr std::int32_t kOldKeyFields = 16;

std::int32_t OldFieldDefinitionSize(std::uint8_t Version);  // 265 or 768
std::int32_t OldIndexHeaderSize(std::uint8_t Version);      // 2560 or 4096
std::int32_t OldIndexDefinitionSize(std::uint8_t Version);  // 76 or 120
// The old index header has room for this many definitions.
std::int32_t OldIndexDefinitionCapacity(std::uint8_t Version);

// Enciphered old tables scrambled their bytes (ScrambleBuffer) with two
// fixed seed pairs: one for the password and description texts of the
// header (each whole field, length byte included), one for everything
// else (the definition run, each record, the index header, each index
// page, the BLOB header, and each block's 18-byte header and its rest as
// two runs).
struct TScrambleSeeds {
  std::uint8_t Low = 0;
  std::uint8_t High = 0;
};
inline constexpr TScrambleSeeds kOldHeaderTextSeeds{0x4B, 0xD2};
inline constexpr TScrambleSeeds kOldDataSeeds{0x17, 0xA9};
void ScrambleOld(void* Buffer, std::size_t Length, TScrambleSeeds Seeds);

struct TOldDataHeader {
  std::int32_t UpdateStamp = 0;
  std::int32_t BlobBlockSize = 0;
  std::uint8_t Version = 0;
  std::int32_t NextFreeRecord = 0;
  std::int32_t NextEndingRecord = 0;
  std::int32_t LastAutoIncID = 0;
  std::uint16_t RecordLength = 0;
  std::uint16_t FieldCount = 0;
  std::uint16_t BlobFieldCount = 0;
  std::array<std::uint8_t, 8> LastUpdated{};  // copied as it stands
  std::string Description;                    // plain
  bool Encrypted = false;
  std::string Password;  // plain
  std::int32_t LocaleID = 0;
  std::uint16_t UserMajorVersion = 0;
  std::uint16_t UserMinorVersion = 0;
  std::int32_t LastBlobSignature = 0;  // versions 4 and 5 only
};

// The header texts of an enciphered table are unscrambled on the way.
TOldDataHeader ReadOldDataHeader(std::span<const std::uint8_t, kOldDataHeaderSize> Bytes);

struct TOldFieldDefinition {
  std::int16_t FieldNum = 0;
  std::string FieldName;
  std::string Description;
  std::uint8_t DataType = 0;
  std::uint8_t SubType = 0;
  std::uint8_t Length = 0;
  std::uint8_t Decimals = 0;
  std::uint8_t Scale = 0;  // of stored BCD values: versions 3 and 4
  std::uint16_t Offset = 0;
  bool Required = false;
  std::uint8_t CharCase = 0;  // versions 4 and 5
  std::string Minimum;
  std::string Maximum;
  std::string Default;
};

// Bytes holds OldFieldDefinitionSize(Version) bytes.
TOldFieldDefinition ReadOldFieldDefinition(std::span<const std::uint8_t> Bytes,
                                           std::uint8_t Version);

struct TOldIndexDefinition {
  std::string IndexName;
  std::uint16_t KeySize = 0;
  bool KeyDescending = false;
  bool KeyCaseInsensitive = false;
  bool KeyUnique = false;
  std::uint8_t KeyCompressionType = 0;  // versions 3 to 5
  std::uint8_t KeyFieldCount = 0;
  std::array<std::uint16_t, kOldKeyFields> KeyFields{};
};

struct TOldIndexHeader {
  std::int32_t UpdateStamp = 0;
  std::uint8_t IndexCount = 0;  // secondary indexes
  // The primary index first; as many as the count claims, within the
  // header's room.
  std::vector<TOldIndexDefinition> Definitions;
  bool SystemPrimaryIndex = false;  // versions 3 to 5
  std::uint8_t TextFieldCount = 0;  // version 5
  std::array<std::uint16_t, kOldKeyFields> TextFields{};
  std::int32_t TextDataPage = 0;  // version 5; 0 = no word data
};

// Bytes holds OldIndexHeaderSize(Version) plain bytes.
TOldIndexHeader ReadOldIndexHeader(std::span<const std::uint8_t> Bytes, std::uint8_t Version);

struct TOldBlobHeader {
  std::int32_t UpdateStamp = 0;
  std::int32_t NextFreeBlock = 0;
  std::int32_t NextEndingBlock = 0;
};

TOldBlobHeader ReadOldBlobHeader(std::span<const std::uint8_t, kOldBlobHeaderSize> Bytes);

// Versions 0 to 4 refer to BLOB blocks by file position: the block number
// of position P (positions of 0 and below stay as they are).
std::int32_t OldBlobPositionToBlock(std::int32_t Position, std::int32_t OldBlockSize);

// An old stored number: the last decimal figure is the count of decimal
// places, the others the value (123452 is 123.45). Raises EConvertError
// when the value lies outside the currency range.
TCurrency OldBCDToCurrency(std::int64_t Value);

// The current text of an old minimum, maximum or default value, read by
// the current (table locale's) formats. Raises EConvertError for a FLOAT
// or BCD text that is not a number.
std::string ConvertOldValueText(const std::string& Value, std::uint8_t DataType);

// The current definition of an old one, without Offset and before the
// reserved-name rule; values of versions below 5 go through
// ConvertOldValueText.
TFieldDefinition ConvertOldFieldDefinition(const TOldFieldDefinition& Old, std::uint8_t Version);

// Bytes an old field takes in an old record from its offset on.
std::int32_t OldFieldSpan(const TOldFieldDefinition& Old, std::uint8_t Version);

// One old record as a current record of RecordLength bytes (without its
// hash). Fields pairs each old definition with its current one; RecordNumber
// counts from 1 and gives the signatures of versions 0 to 3.
struct TOldRecordLayout {
  std::uint8_t Version = 0;
  std::int32_t OldBlockSize = 0;
  std::int32_t BlobFieldCount = 0;
  std::span<const TOldFieldDefinition> OldFields;
  std::span<const TFieldDefinition> NewFields;
};
void ConvertOldRecord(const TOldRecordLayout& Layout, std::span<const std::uint8_t> OldRecord,
                      std::int32_t RecordNumber, std::span<std::uint8_t> NewRecord);

// The current index definition of an old one.
TIndexDefinition ConvertOldIndexDefinition(const TOldIndexDefinition& Old, std::uint8_t Version);

}  // namespace rovida
