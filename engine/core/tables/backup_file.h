// The backup file: a header (signature, engine version, date, description
// and the table names) followed by one record per table, each the name,
// size and copy of the table's data, index and, with BLOB fields, BLOB
// file. Integers are little-endian; texts are one length byte and at most
// 255 characters. Every count, length and name read back is checked: a
// damaged backup raises an engine error naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text/date_time_value.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/base/engine_version.h"

namespace rovida {

struct TBackupHeader {
  // Scaled by 10000; written and read, never compared.
  std::int64_t Version = kEngineVersion;
  TDateTime BackupDate = 0;
  std::string Description;
  // As listed by the caller, without path and data extension.
  std::vector<std::string> TableNames;
};

// Writes the header at the file's position: the engine's signature, then
// the fields of Header. Texts are cut to 255 characters.
void WriteBackupHeader(TEngineFile& File, const TBackupHeader& Header);
// Reads the header at the file's position. A signature that is neither the
// engine's nor the generic one raises ROVIDA_BADSIGNATURE; a cut header or
// an impossible table count raises ROVIDA_READERR.
void ReadBackupHeader(TEngineFile& File, TBackupHeader& Header);

// The name and size written before each file copy of a table record.
struct TBackupFileEntry {
  // Without path, with its extension.
  std::string FileName;
  // Of the file itself, not of its copy.
  std::int64_t FileSize = 0;
};

// The data file's entry also carries B, the table's BLOB field count.
void WriteBackupDataEntry(TEngineFile& File, const TBackupFileEntry& Entry,
                          std::int32_t BlobFieldCount);
void WriteBackupFileEntry(TEngineFile& File, const TBackupFileEntry& Entry);
// A stored name that is not a plain file name raises ROVIDA_OSEACCES; a
// negative size or count, or a cut entry, ROVIDA_READERR.
void ReadBackupDataEntry(TEngineFile& File, TBackupFileEntry& Entry,
                         std::int32_t& BlobFieldCount);
void ReadBackupFileEntry(TEngineFile& File, TBackupFileEntry& Entry);

}  // namespace rovida
