// TDataCursor: the restructure of a table alteration. Every record is
// copied, field by field, into a new table built under a temporary name;
// only when the copy completed do the new files take the old table's name.
// Until then the old table is not touched, and a failed swap puts its files
// back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/stored_value.h"
#include "engine/core/storage/value_conversion.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/maintenance/data_cursor_alter_request.h"
#include "engine/cursor/maintenance/work_cursor.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;

// A password the session lacked is known only for the operation.
class TPasswordLoan {
 public:
  TPasswordLoan(TTablePasswords& Passwords, bool Needed, const std::string& Password)
      : FPasswords(Passwords), FPassword(Password) {
    if (!Needed || FPasswords.GetDataPassword(FPassword) != nullptr) return;
    FPasswords.AddPassword(FPassword);
    FAdded = true;
  }
  ~TPasswordLoan() {
    if (!FAdded) return;
    try {
      FPasswords.DeletePassword(FPassword);
    } catch (...) {
    }
  }
  TPasswordLoan(const TPasswordLoan&) = delete;
  TPasswordLoan& operator=(const TPasswordLoan&) = delete;

 private:
  TTablePasswords& FPasswords;
  std::string FPassword;
  bool FAdded = false;
};

// A table name of Directory under which no table exists yet.
std::string UnusedTableName(TDataDirectory& Directory, const std::string& Avoid) {
  std::string base = Directory.GetTempDataTableName();
  const std::string& extension = GetDataEngine().DataExtension();
  if (base.size() > extension.size() &&
      base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
    base.resize(base.size() - extension.size());
  for (std::int32_t i = 0;; ++i) {
    const std::string name = i == 0 ? base : base + std::to_string(i);
    if (name != Avoid && !Directory.DataTableExists(name, false, false)) return name;
  }
}

// The table file Name + Extension of Directory.
void PrepareTableFile(TEngineFile& File, TDataDirectory& Directory, const std::string& Name,
                      const std::string& Extension) {
  File.SetFileName(Directory.Path() + Name + Extension);
  File.SetInMemory(Directory.InMemory());
}

void DeleteTableFile(TDataDirectory& Directory, const std::string& Name,
                     const std::string& Extension) {
  TEngineFile file;
  PrepareTableFile(file, Directory, Name, Extension);
  if (file.Exists()) file.DeleteFile();
}

void RenameTableFile(TDataDirectory& Directory, const std::string& Name, const std::string& From,
                     const std::string& To) {
  TEngineFile file;
  PrepareTableFile(file, Directory, Name, From);
  if (file.Exists()) file.RenameFile(Directory.Path() + Name + To);
}

// An integer of a narrower type than the value needs is no conversion.
bool FitsIntegerType(const TFieldDefinition& Source, const TFieldDefinition& Dest,
                     const std::vector<std::uint8_t>& Value) {
  std::int64_t low = 0;
  std::int64_t high = 0;
  switch (Dest.DataType) {
    case kDataTypeSmallInt:
      low = std::numeric_limits<std::int16_t>::min();
      high = std::numeric_limits<std::int16_t>::max();
      break;
    case kDataTypeWord:
      high = std::numeric_limits<std::uint16_t>::max();
      break;
    case kDataTypeInteger:
      low = std::numeric_limits<std::int32_t>::min();
      high = std::numeric_limits<std::int32_t>::max();
      break;
    default:
      return true;
  }
  if (Source.DataType == Dest.DataType) return true;
  std::vector<std::uint8_t> probe = Value;
  // A value without a 64-bit reading is left to the conversion itself.
  if (!ConvertFieldValue(Source.DataType, Source.DataSize, Source.DataDecimals, kDataTypeLargeInt,
                         sizeof(std::int64_t), 0, probe))
    return true;
  std::int64_t number = 0;
  std::memcpy(&number, probe.data(), sizeof(number));
  return number >= low && number <= high;
}

}  // namespace

void TDataCursor::AlterRestructure(TAlterRequest& Request, TDataDirectory& WorkDirectory) {
  TDataCursor& target = TDataCursor::Create(WorkDirectory);
  // Freed however the operation ends.
  const TWorkCursor release(&target);
  target.SetAlteringStructure(true);
  target.SetTableName(UnusedTableName(WorkDirectory, &WorkDirectory == &FDataDirectory
                                                         ? FTableName
                                                         : std::string()));
  target.SetErrorTableName(ProperTableName());
  target.SetTemporary(false);
  target.SetExclusive(true);
  TPasswordLoan loan(FDataDirectory.Passwords(), Request.Encrypted, Request.Password);
  // Closing clears the callbacks; the last report goes to the one set now.
  const pProgressCallback progress = FProgressCallback;
  const std::int32_t progress_data = FProgressClientData;

  // The new table goes again unless it replaced the old one.
  try {
    target.CreateTable(Request.LocaleID, Request.UserMajorVersion, Request.UserMinorVersion,
                       Request.Encrypted, Request.Password, Request.Description,
                       Request.IndexPageSize, Request.BlobBlockSize, Request.LastAutoIncID,
                       Request.StopWordList(), Request.SpaceChars, Request.IncludeChars, true,
                       Request.FieldCount(), Request.Fields, Request.IndexCount, Request.Indexes,
                       true);
    target.SetSuppressRecordIDs(true);
    target.SetSuppressTriggers(true);
    target.SetIndexPos(kIndexPosPhysical);

    std::vector<std::uint8_t> old_record(FRecordSize);
    std::vector<std::uint8_t> new_record(target.RecordSize());
    for (std::int32_t n = 1; n <= PhysicalRecordsUsed() && Request.Continue; ++n) {
      TRecord* fetched = nullptr;
      if (!GetRecordForCursor(n, false, kReadDirectionNone, fetched, true) || fetched == nullptr)
        RaiseCursorError(ROVIDA_FILECORRUPT);
      const bool live = fetched->Status() != kRecordFree;
      if (live) std::memcpy(old_record.data(), fetched->Buffer(), FRecordSize);
      PutRecordForCursor(fetched);
      if (live) {
        PutRecordNo(old_record.data(), n);
        try {
          CopyAlteredRecord(Request, target, old_record.data(), new_record.data());
        } catch (...) {
          FreeAllBlobs(true, true);
          throw;
        }
        FreeAllBlobs(true, true);
        if (!Request.Continue) break;
      }
      ReportAlterProgress(Request, n, PhysicalRecordsUsed());
    }

    if (Request.Continue) {
      target.RenumberDefinitions();
      if (target.LastAutoIncID() < Request.LastAutoIncID)
        target.SetLastAutoIncID(Request.LastAutoIncID);
      target.SetLastRecordID(LastRecordID());
    }
    target.CloseCursor(false);
    CloseCursor(false);
    if (Request.Continue)
      ReplaceAlteredTable(Request, target);
    else
      target.DeleteTable();
  } catch (...) {
    try {
      target.CloseCursor(false);
      target.DeleteTable();
    } catch (...) {
      // The first failure is the one the caller hears of.
    }
    throw;
  }
  if (Request.LastPercent != kPercentDone && progress != nullptr)
    progress(progress_data, static_cast<std::uint16_t>(kPercentDone));
}

bool TDataCursor::CopyAlteredRecord(TAlterRequest& Request, TDataCursor& Target,
                                    std::uint8_t* OldRecord, std::uint8_t* NewRecord) {
  Target.InitRecord(NewRecord);
  TDataTable& target_table = *Target.DataTable();
  for (std::int32_t pos = 1; pos <= PhysicalFieldCount(); ++pos) {
    const TFieldDefinition& old_field = *GetPhysicalFieldDefinitionByPos(pos);
    const TFieldDefinition* new_field = nullptr;
    for (std::int32_t new_pos = 1; new_pos <= target_table.FieldCount() && !new_field; ++new_pos)
      if (target_table.GetFieldDefinitionByPos(new_pos)->FieldNum == old_field.FieldNum)
        new_field = target_table.GetFieldDefinitionByPos(new_pos);
    if (new_field == nullptr) {
      if (!ReportAlterLoss(Request, kDataLostFieldDeletion, old_field.FieldName)) return false;
      continue;
    }
    if (!CopyAlteredField(Request, Target, pos, *new_field, OldRecord, NewRecord) &&
        !Request.Continue)
      return false;
  }
  PutRecordID(NewRecord, GetRecordID(OldRecord));
  try {
    Target.AppendRecord(NewRecord, false, true, false, false, false);
  } catch (const EROVIDAEngineError& e) {
    Target.FreeAllBlobs(true, true);
    switch (e.ErrorCode()) {
      case ROVIDA_KEYVIOL:
        ReportAlterLoss(Request, kDataLostKeyViolation, e.ErrorIndexName());
        break;
      case ROVIDA_MINVALERR:
      case ROVIDA_MAXVALERR:
      case ROVIDA_REQDERR:
        ReportAlterLoss(Request, kDataLostValidityCheckFail, e.ErrorFieldName());
        break;
      default:
        ReportAlterLoss(Request, kDataLostUnknown, std::string());
        break;
    }
    return false;
  } catch (const std::exception&) {
    Target.FreeAllBlobs(true, true);
    ReportAlterLoss(Request, kDataLostUnknown, std::string());
    return false;
  }
  return true;
}

bool TDataCursor::CopyAlteredField(TAlterRequest& Request, TDataCursor& Target,
                                   std::int32_t OldPos, const TFieldDefinition& NewField,
                                   std::uint8_t* OldRecord, std::uint8_t* NewRecord) {
  const TFieldDefinition& old_field = *GetPhysicalFieldDefinitionByPos(OldPos);
  const auto number = static_cast<std::uint16_t>(NewField.FieldNum);
  bool blank = false;
  ReadFieldValue(old_field, OldRecord, blank, nullptr);
  if (blank) {
    Target.PutPhysicalField(number, NewRecord, nullptr);
    return true;
  }
  // What cannot be carried over stays NULL, whatever the default was.
  auto lost = [&] {
    Target.PutPhysicalField(number, NewRecord, nullptr);
    ReportAlterLoss(Request, kDataLostFieldConversion, old_field.FieldName);
    return false;
  };
  if (old_field.DataType == kDataTypeBlob) {
    if (NewField.DataType != kDataTypeBlob) return lost();
    const auto old_number = static_cast<std::uint16_t>(OldPos);
    std::int32_t size = 0;
    OpenBlob(old_number, OldRecord, kBlobOpenRead, true, true, size);
    std::vector<std::uint8_t> value(static_cast<std::size_t>(std::max(size, 0)));
    std::int32_t read = 0;
    if (size > 0) GetBlob(old_number, OldRecord, true, 0, value.data(), size, read);
    FreeBlob(old_number, OldRecord, true, true);
    std::int32_t new_size = 0;
    Target.OpenBlob(number, NewRecord, kBlobOpenWrite, true, true, new_size);
    Target.PutBlob(number, NewRecord, true, 0, value.data(), read);
    return true;
  }
  if (NewField.DataType == kDataTypeBlob) return lost();
  const std::size_t room =
      std::max<std::size_t>({static_cast<std::size_t>(kMaxStoredValueSize), old_field.DataSize,
                             NewField.DataSize}) +
      1;
  std::vector<std::uint8_t> value(room, 0);
  ReadFieldValue(old_field, OldRecord, blank, value.data());
  if (!FitsIntegerType(old_field, NewField, value) ||
      !ConvertFieldValue(old_field.DataType, old_field.DataSize, old_field.DataDecimals,
                         NewField.DataType, NewField.DataSize, NewField.DataDecimals, value))
    return lost();
  Target.PutPhysicalField(number, NewRecord, value.data());
  return true;
}

void TDataCursor::ReplaceAlteredTable(TAlterRequest& Request, TDataCursor& Target) {
  const TDataEngine& engine = GetDataEngine();
  const struct {
    std::string Normal;
    std::string Backup;
  } files[] = {{engine.DataExtension(), engine.DataBackupExtension()},
               {engine.IndexExtension(), engine.IndexBackupExtension()},
               {engine.BlobExtension(), engine.BlobBackupExtension()}};
  // The old files make way first and go only once the new ones are in
  // place: a swap that fails half-way can still put them back.
  const bool discard_old = FDataDirectory.InMemory() || Request.SuppressBackups;
  std::string parked;
  if (discard_old) {
    parked = UnusedTableName(FDataDirectory, FTableName);
    FDataDirectory.RenameDataTable(FTableName, FDataDirectory, parked, false);
  } else {
    InternalBackupTable();
  }
  try {
    Target.InternalRestoreTable(FDataDirectory, FTableName);
  } catch (...) {
    try {
      for (const auto& file : files) DeleteTableFile(FDataDirectory, FTableName, file.Normal);
      if (discard_old) {
        FDataDirectory.RenameDataTable(parked, FDataDirectory, FTableName, false);
      } else {
        for (const auto& file : files)
          RenameTableFile(FDataDirectory, FTableName, file.Backup, file.Normal);
      }
    } catch (...) {
    }
    throw;
  }
  if (!discard_old) return;
  try {
    FDataDirectory.DeleteDataTable(parked);
  } catch (...) {
    // The alteration stands; the old files stay under their spare name.
  }
}

}  // namespace rovida
