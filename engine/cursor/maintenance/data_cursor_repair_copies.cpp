// TDataCursor: what makes a repair all or nothing. Before it opens the
// table the repair copies the three files, as it finds them, to the backup
// extensions beside it; after it, a verification that logs nothing (and
// reads every BLOB value through, as a reader of the table would) must
// find the table sound, and the table must open with every header check.
// When the repair fails, or the check finds a fault it left, the copies go
// back in place of the files and the error is raised; the copies
// themselves stay.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/table_file_swap.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/maintenance/data_cursor_repair_run.h"

namespace rovida {

namespace {

// BLOB values are read through in pieces of this size.
constexpr std::int32_t kBlobReadPiece = 65536;

void CopyWholeFile(bool InMemory, const std::string& From, const std::string& To,
                   std::int16_t ProgressPercent) {
  TEngineFile source;
  source.SetFileName(From);
  source.SetInMemory(InMemory);
  source.SetExclusive(true);
  source.SetReadOnly(true);
  source.OpenFile();
  try {
    source.CopyToFile(To, 0, 0, nullptr, ProgressPercent);
  } catch (...) {
    source.CloseFile();
    throw;
  }
  source.CloseFile();
}

}  // namespace

void TDataCursor::KeepTableCopies() {
  const std::string base = FDataDirectory.Path() + FTableName;
  const TTableFileNames files = TTableFileNames::Table(base);
  const TTableFileNames copies = TTableFileNames::Backup(base);
  const bool in_memory = FDataDirectory.InMemory();
  FRepairCopies.clear();
  for (const auto member : {&TTableFileNames::Data, &TTableFileNames::Index, &TTableFileNames::Blob}) {
    // A file the table lacks is one the repair may make (an index file):
    // putting the table back removes it again.
    const bool present = GetFileRegistry().FileExists(files.*member, in_memory, false);
    if (present) CopyWholeFile(in_memory, files.*member, copies.*member, ProgressPercent());
    FRepairCopies.push_back({present ? copies.*member : std::string(), files.*member});
  }
}

void TDataCursor::PutBackTableCopies() noexcept {
  const bool in_memory = FDataDirectory.InMemory();
  for (const TRepairCopy& copy : FRepairCopies) {
    try {
      if (!copy.Copy.empty())
        CopyWholeFile(in_memory, copy.Copy, copy.File, ProgressPercent());
      else if (GetFileRegistry().FileExists(copy.File, in_memory, false))
        GetFileRegistry().DeleteFile(copy.File, in_memory);
    } catch (...) {
      // The copy stays beside the table under its backup name.
    }
  }
  FRepairCopies.clear();
}

std::exception_ptr TDataCursor::CheckRepairedTable(std::string& Fault) {
  TRepairRun check;
  check.VerifyOnly = true;
  check.ReadEveryValue = true;
  std::vector<std::string> lines;
  FLogCapture = &lines;
  std::exception_ptr failure = RunRepairOnce(check);
  FLogCapture = nullptr;
  if (!failure && check.Valid) failure = OpenAsReadersDo();
  if (failure || check.Valid) return failure;
  // The first line is the verification's own start line.
  if (lines.size() > 1) Fault = lines[1];
  try {
    RaiseCursorError(ROVIDA_FILECORRUPT);
  } catch (...) {
    return std::current_exception();
  }
}

std::exception_ptr TDataCursor::OpenAsReadersDo() {
  // With the header checks a repair's own opening goes without; closing
  // clears the callbacks, which the repair still uses.
  const auto log = std::make_pair(FLogClientData, FLogCallback);
  const auto progress = std::make_pair(FSteppedProgressClientData, FSteppedProgressCallback);
  std::exception_ptr failure;
  try {
    OpenCursor();
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    CloseCursor(true);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  SetLogCallback(log.first, log.second);
  SetSteppedProgressCallback(progress.first, progress.second);
  return failure;
}

void TDataCursor::ReadEveryBlob() {
  TDataTable& table = OpenTable();
  if (!table.HasBlobFields()) return;
  SelectIndex(kIndexPosPhysical);
  std::vector<std::uint8_t> record(FRecordSize);
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(kBlobReadPiece));
  const std::int32_t used = PhysicalRecordsUsed();
  for (std::int32_t n = 1; n <= used; ++n) {
    ReadRepairSlot(n, record.data());
    if (GetRecordStatus(record.data()) != kRecordActive) continue;
    for (std::int32_t pos = 1; pos <= table.FieldCount(); ++pos) {
      const TFieldDefinition* field = table.GetFieldDefinitionByPos(pos);
      if (field == nullptr || field->DataType != kDataTypeBlob ||
          GetLittleEndian<std::int32_t>(record.data() + field->Offset + 1) == 0)
        continue;
      const auto number = static_cast<std::uint16_t>(field->FieldNum);
      std::int32_t size = 0;
      OpenBlob(number, record.data(), kBlobOpenRead, true, false, size);
      try {
        for (std::int32_t done = 0; done < size;) {
          std::int32_t read = 0;
          GetBlob(number, record.data(), true, done, piece.data(),
                  std::min(kBlobReadPiece, size - done), read);
          if (read <= 0) RaiseCursorError(ROVIDA_MEMOCORRUPT);
          done += read;
        }
      } catch (...) {
        FreeBlob(number, record.data(), true, false);
        throw;
      }
      FreeBlob(number, record.data(), true, false);
    }
  }
}

}  // namespace rovida
