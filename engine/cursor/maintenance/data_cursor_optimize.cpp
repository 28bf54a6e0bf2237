// TDataCursor: optimising a table (its records rewritten into a new table
// in the order of one index, without the free space), and the record copy
// that optimise and copy share. The new table is built beside the old one
// and takes its place only when it is complete.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/table_file_swap.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/maintenance/work_cursor.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;

}  // namespace

// --- shared by optimise and copy -------------------------------------------------

TDataCursor& TDataCursor::CreateCopyCursor(TDataDirectory& Directory, const std::string& TableName,
                                           std::uint16_t NewFieldCount,
                                           TFieldDefinitions FieldDefinitions,
                                           std::uint8_t NewIndexCount,
                                           TIndexDefinitions IndexDefinitions) {
  TDataTable& table = OpenTable();
  TLocaleStringList words;
  words.SetLocaleID(FLocaleID);
  const TLocaleStringList& stop_words = TextStopWords();
  for (int i = 0; i < stop_words.Count(); ++i) words.Add(stop_words.Strings(i));
  const TCharSet space = TextSpaceChars();
  const TCharSet include = TextIncludeChars();

  TWorkCursor target(&TDataCursor::Create(Directory));
  target->SetTableName(TableName);
  target->SetErrorTableName(ProperTableName());
  target->SetTemporary(false);
  target->SetExclusive(true);
  target->CreateTable(FLocaleID, table.UserMajorVersion(), table.UserMinorVersion(),
                      table.Encrypted(), table.Password(), table.Description(),
                      table.IndexPageSize(), table.BlobBlockSize(), table.GetLastAutoIncID(),
                      &words, space, include, true, NewFieldCount, FieldDefinitions, NewIndexCount,
                      IndexDefinitions, false);
  target->SetSuppressRecordIDs(true);
  target->SetSuppressTriggers(true);
  target->OpenCursor();
  target->SetIndexPos(kIndexPosPhysical);
  // Creation puts the default set in place of an empty one: store the
  // source's parameters as they are.
  target->GetTextIndexParams();
  target->SetTextIndexParams(&words, space, include);
  return *target.release();
}

void TDataCursor::AppendRecordCopy(TDataCursor& Target, std::uint8_t* SourceRecord,
                                   std::uint8_t* TargetRecord,
                                   std::span<const std::uint16_t> SourceFields, bool ComputeHash) {
  // Every BLOB opened for this record is given back however it ends.
  struct TOpenBlobs {
    TDataCursor& Source;
    TDataCursor& Target;
    std::uint8_t* SourceRecord;
    std::uint8_t* TargetRecord;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> Fields;  // source, target
    ~TOpenBlobs() {
      for (const auto& [from, to] : Fields) {
        try {
          Target.FreeBlob(to, TargetRecord, false, false);
        } catch (...) {
        }
        try {
          Source.FreeBlob(from, SourceRecord, false, false);
        } catch (...) {
        }
      }
    }
  } blobs{*this, Target, SourceRecord, TargetRecord, {}};

  Target.InitRecord(TargetRecord);
  std::vector<std::uint8_t> value;
  for (std::size_t i = 0; i < SourceFields.size(); ++i) {
    const std::uint16_t from = SourceFields[i];
    const auto to = static_cast<std::uint16_t>(i + 1);
    const TFieldDefinition& definition = *GetFieldDefinitionByPos(from);
    bool blank = false;
    if (definition.DataType == kDataTypeBlob) {
      ReadFieldValue(definition, SourceRecord, blank, nullptr);
      if (blank) continue;
      std::int32_t size = 0;
      OpenBlob(from, SourceRecord, kBlobOpenRead, false, false, size);
      blobs.Fields.emplace_back(from, to);
      value.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
      std::int32_t read = 0;
      if (size > 0) GetBlob(from, SourceRecord, false, 0, value.data(), size, read);
      std::int32_t unused = 0;
      Target.OpenBlob(to, TargetRecord, kBlobOpenWrite, false, false, unused);
      if (size > 0) Target.PutBlob(to, TargetRecord, false, 0, value.data(), size);
      continue;
    }
    value.assign(std::max<std::size_t>(definition.DataSize, 1), 0);
    ReadFieldValue(definition, SourceRecord, blank, value.data());
    Target.PutField(to, TargetRecord, blank ? nullptr : value.data(), true);
  }
  PutRecordID(TargetRecord, GetRecordID(SourceRecord));
  PutRecordHash(TargetRecord, GetRecordHash(SourceRecord));
  Target.AppendRecord(TargetRecord, false, ComputeHash, true, true);
}

void TDataCursor::ReportCopyProgress(std::int32_t Done, std::int32_t Total,
                                     std::int32_t& LastPercent) {
  if (Total <= 0) return;
  // A count that fell short of the records met stops at 100.
  const auto percent = static_cast<std::int32_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(Done) * 100 / Total, kPercentDone));
  if (percent < LastPercent + ProgressPercent()) return;
  DoProgress(static_cast<std::uint16_t>(percent));
  LastPercent = percent;
}

// --- optimise -----------------------------------------------------------------------

std::int32_t TDataCursor::OptimizeTable(const std::string& OptimizeIndexName, bool SuppressBackups,
                                        bool SendProgress) {
  // SendProgress only asks a server to relay its callbacks; a local table
  // reports through the cursor's own.
  CheckTransaction();
  CheckNotOpen();
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    // The server does not tell how many records it wrote.
    RemoteCursor().OptimizeTable(FDataDirectory.RemoteID(), FTableName, OptimizeIndexName, SuppressBackups,
                                 RemoteEvents(SendProgress, false, false, false));
    return 0;
  }

  // Closing clears the callbacks; the final report comes after the close.
  const pProgressCallback progress = FProgressCallback;
  const std::int32_t progress_data = FProgressClientData;
  TDataDirectory& work = FDataDirectory;
  std::string work_base;
  std::int32_t written = 0;
  std::int32_t last_percent = 0;
  OpenCursor();
  try {
    SetIndexName(OptimizeIndexName);
    TDataTable& table = OpenTable();
    std::vector<TFieldDefinition> fields;
    for (std::uint16_t pos = 1; pos <= FFieldCount; ++pos)
      fields.push_back(*GetFieldDefinitionByPos(pos));
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    const std::uint8_t index_count = table.IndexCount();
    for (std::int32_t pos = 0; pos <= index_count; ++pos)
      indexes[static_cast<std::size_t>(pos)] = *table.GetIndexDefinition(pos);
    indexes[kTextIndexPos] = *table.GetIndexDefinition(kTextIndexPos);

    work_base = work.TableKey(work.GetTempDataTableName(), false);
    TWorkCursor target(
        &CreateCopyCursor(work, work_base, FFieldCount, fields, index_count, indexes));
    std::vector<std::uint16_t> map(FFieldCount);
    std::iota(map.begin(), map.end(), std::uint16_t{1});
    std::vector<std::uint8_t> source(FRecordSize);
    std::vector<std::uint8_t> record(target->RecordSize());
    const std::int32_t total = TotalRecordCount();
    SetToBegin();
    while (GetNextRecord(source.data()) == 0) {
      AppendRecordCopy(*target, source.data(), record.data(), map, false);
      ++written;
      ReportCopyProgress(written, total, last_percent);
    }
    target->SetLastAutoIncID(table.GetLastAutoIncID());
    target->SetLastRecordID(table.GetLastRecordID());
    target->CloseCursor();
    target.reset();
    CloseCursor();
    const TTableFileNames old_files = TTableFileNames::Table(FDataDirectory.Path() + FTableName);
    const TTableFileNames backups = TTableFileNames::Backup(FDataDirectory.Path() + FTableName);
    ReplaceTableFiles(work.InMemory(), old_files, TTableFileNames::Table(work.Path() + work_base),
                      SuppressBackups ? nullptr : &backups);
  } catch (...) {
    try {
      CloseCursor();
    } catch (...) {
    }
    // The table is as it was; the unfinished work table goes.
    if (!work_base.empty())
      DeleteTableFiles(work.InMemory(), TTableFileNames::Table(work.Path() + work_base));
    throw;
  }
  if (last_percent != kPercentDone && progress != nullptr) progress(progress_data, kPercentDone);
  return written;
}

}  // namespace rovida
