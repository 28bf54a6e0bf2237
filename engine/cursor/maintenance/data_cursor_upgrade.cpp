// TDataCursor: upgrading a table written in an older file format. The
// data, index and BLOB files are converted into new files beside the old
// ones; only when all of them are complete do they take the table's names
// (the old files keep the upgrade extensions), so a failure on the way
// leaves the old table as it was. A repair run then rebuilds the indexes
// and recounts the records.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/storage/blob_header.h"
#include "engine/core/text/convert_error.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_header.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/text/format_date_time.h"
#include "engine/core/storage/index_header.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/text/locale_settings.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/storage/old_table_formats.h"
#include "engine/core/storage/record_header.h"
#include "engine/core/storage/table_file_swap.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

constexpr std::int32_t kPercentDone = 100;
constexpr std::int32_t kNewIndexPageSize = 4096;
// Old records start with the status, number and RecordID bytes.
constexpr std::int32_t kOldRecordHeader = 9;
// Work files are no table files: one left by a crash is never listed.
constexpr const char* kWorkExtension = ".tmp";
// Where a page's chain pointers lie (left, then right).
constexpr std::size_t kPageLeftAt = 3;
constexpr std::size_t kPageRightAt = 7;

std::string NowText() {
  return FormatDateTime("c", Now(), CurrentFormatSettings());
}

bool SameTextIgnoringCase(const std::string& A, const char* B) {
  const std::size_t length = std::strlen(B);
  if (A.size() != length) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

std::int32_t RoundUpTo8(std::int32_t Value) {
  return (Value + 7) / 8 * 8;
}

// The engine's formats become those of the table's locale while the old
// value texts are read, under the engine's locale lock.
class TTableLocaleFormats {
 public:
  explicit TTableLocaleFormats(std::int32_t LocaleID) : FEngine(GetDataEngine()) {
    FEngine.LockLocaleSettings();
    try {
      FEngine.GetLocaleSettings(FSaved);
      TLocaleSettings table;
      FEngine.GetDefaultLocaleSettings(LocaleID, table);
      FEngine.SetLocaleSettings(table);
    } catch (...) {
      FEngine.SetLocaleSettings(FSaved);
      FEngine.UnlockLocaleSettings();
      throw;
    }
  }
  ~TTableLocaleFormats() {
    FEngine.SetLocaleSettings(FSaved);
    FEngine.UnlockLocaleSettings();
  }
  TTableLocaleFormats(const TTableLocaleFormats&) = delete;
  TTableLocaleFormats& operator=(const TTableLocaleFormats&) = delete;

 private:
  TDataEngine& FEngine;
  TLocaleSettings FSaved;
};

}  // namespace

class TDataCursor::TTableUpgrade {
 public:
  explicit TTableUpgrade(TDataCursor& Cursor)
      : FCursor(Cursor),
        FDirectory(Cursor.FDataDirectory),
        FTable(Cursor.FTableName),
        FInMemory(FDirectory.InMemory()),
        FOld(TTableFileNames::Table(FDirectory.Path() + FTable)),
        FVersionText(TEngineCrypto::VersionToStr(kDataFileVersion)) {}

  // Until the new files are in place they are only work files.
  ~TTableUpgrade() {
    CloseAll();
    if (!FPlaced) DeleteTableFiles(FInMemory, FWork);
  }

  TTableUpgrade(const TTableUpgrade&) = delete;
  TTableUpgrade& operator=(const TTableUpgrade&) = delete;

  // False when the table needs no upgrade (the log says why).
  bool Convert() {
    OpenOld(FOldData, FOld.Data);
    if (!ReadOldHeader()) return false;
    FCursor.DoLog("Upgrade of table " + FTable + " to version " + FVersionText + " started at " +
                  NowText());
    FindPassword();
    ConvertData();
    if (Exists(FOld.Index)) ConvertIndexes();
    if (FHeader.BlobFieldCount != 0) ConvertBlobs();
    CloseAll();
    ReplaceTableFiles(FInMemory, FOld, FWork, &FKeep);
    FPlaced = true;
    return true;
  }

 private:
  // --- files --------------------------------------------------------------------

  bool Exists(const std::string& Name) const {
    return GetFileRegistry().FileExists(Name, FInMemory, false);
  }

  void OpenOld(TEngineFile& File, const std::string& Name) {
    File.SetFileName(Name);
    File.SetInMemory(FInMemory);
    File.SetExclusive(true);
    File.OpenFile();
  }

  void CreateWork(TEngineFile& File, std::string& Name) {
    Name = GetFileRegistry().GetTempFileName(FDirectory.Path(), kWorkExtension, FInMemory, false);
    File.SetFileName(Name);
    File.SetInMemory(FInMemory);
    File.SetExclusive(true);
    File.CreateFile();
  }

  void CloseAll() noexcept {
    for (TEngineFile* file : {&FOldData, &FNewData, &FOldIndex, &FNewIndex, &FOldBlob, &FNewBlob}) {
      try {
        if (file->IsOpen()) file->CloseFile();
      } catch (...) {
      }
    }
  }

  static void ReadAt(TEngineFile& File, std::int64_t Position, void* Buffer, std::int32_t Bytes) {
    File.Seek(Position, 0);
    File.Read(Buffer, Bytes, false);
  }

  void Encrypt(std::uint8_t* Buffer, std::int32_t Bytes) const {
    if (FPassword != nullptr) FPassword->Encrypt(Buffer, Bytes);
  }

  void Unscramble(std::uint8_t* Buffer, std::size_t Bytes) const {
    if (FHeader.Encrypted) ScrambleOld(Buffer, Bytes, kOldDataSeeds);
  }

  [[noreturn]] void Damaged(std::uint16_t Code = ROVIDA_HEADERCORRUPT,
                            const std::string& Field = {}) const {
    FCursor.RaiseCursorError(Code, Field);
  }

  // --- data file ----------------------------------------------------------------

  bool ReadOldHeader() {
    std::array<std::uint8_t, kOldDataHeaderSize> bytes{};
    const std::int32_t got = FOldData.Read(bytes.data(), kOldDataHeaderSize, true);
    // Even the shortest header names its version.
    if (got <= 8) Damaged();
    const std::uint8_t version = bytes[8];
    if (version == kDataFileVersion) {
      FCursor.DoLog(FTable + " is already at the highest " + "table version of " + FVersionText +
                    ", upgrade aborted");
      return false;
    }
    if (version > kDataFileVersion) {
      FCursor.DoLog(FTable + " is already at a higher " +
                    "table version then the current engine version" + ", upgrade aborted");
      return false;
    }
    if (got < kOldDataHeaderSize) Damaged();
    FHeader = ReadOldDataHeader(bytes);
    FVersion = version;
    FKeep = TTableFileNames::Upgrade(FDirectory.Path() + FTable);
    return true;
  }

  void FindPassword() {
    if (!FHeader.Encrypted) return;
    TTablePasswords& passwords = FDirectory.Passwords();
    while ((FPassword = passwords.GetDataPassword(FHeader.Password)) == nullptr)
      if (!passwords.AskForPassword()) FCursor.RaiseCursorError(ROVIDA_NOTSUFFTABLERIGHTS);
  }

  void ConvertData() {
    const TOldDataHeader& old = FHeader;
    // The block size stays as it is: in bigger blocks the old chains would
    // no longer fill every block but the last, which the BLOB reads and the
    // repair take for a broken chain.
    const std::int32_t block_size = old.BlobBlockSize;
    if (old.FieldCount == 0 || old.FieldCount > kMaxFieldCount ||
        old.RecordLength < kOldRecordHeader || old.NextEndingRecord < 1 ||
        (old.BlobFieldCount != 0 &&
         (block_size < kMinBlobBlockSize || block_size > kMaxBlobBlockSize)))
      Damaged();

    const std::int32_t definition_size = OldFieldDefinitionSize(FVersion);
    std::vector<std::uint8_t> run(static_cast<std::size_t>(old.FieldCount) * definition_size);
    ReadAt(FOldData, kOldDataHeaderSize, run.data(), static_cast<std::int32_t>(run.size()));
    Unscramble(run.data(), run.size());
    ConvertFieldDefinitions(run);

    TDataHeader header;
    header.UpdateStamp = old.UpdateStamp;
    header.VersionNum = kDataFileVersion;
    header.FileSignature = EngineSignatureBytes();
    header.NextFreeRecord = old.NextFreeRecord;
    header.NextEndingRecord = old.NextEndingRecord;
    header.LastRecordID = old.LastAutoIncID;
    header.LastAutoIncID = old.LastAutoIncID;
    header.RecordLength = static_cast<std::uint16_t>(FRecordLength);
    header.FieldCount = old.FieldCount;
    header.BlobFieldCount = old.BlobFieldCount;
    header.BlobBlockSize = block_size;
    header.LastBlobSignature =
        FVersion >= 4 ? old.LastBlobSignature : old.BlobFieldCount * (old.NextEndingRecord - 1);
    header.IndexPageSize = kNewIndexPageSize;
    header.LastUpdated = GetLittleEndianDouble(old.LastUpdated.data());
    header.Description = old.Description;
    header.Encrypted = old.Encrypted;
    if (FPassword != nullptr) header.Digest = FPassword->StoredDigest();
    header.LocaleID = old.LocaleID;
    header.UserMajorVersion = old.UserMajorVersion;
    header.UserMinorVersion = old.UserMinorVersion;

    CreateWork(FNewData, FWork.Data);
    std::array<std::uint8_t, kDataHeaderSize> header_bytes{};
    WriteDataHeader(header, header_bytes);
    FNewData.Write(header_bytes.data(), kDataHeaderSize);
    std::vector<std::uint8_t> definitions(FFields.size() * kFieldDefinitionSize);
    for (std::size_t i = 0; i < FFields.size(); ++i)
      WriteFieldDefinition(FFields[i],
                           TFieldDefinitionBuffer(definitions.data() + i * kFieldDefinitionSize,
                                                  kFieldDefinitionSize));
    Encrypt(definitions.data(), static_cast<std::int32_t>(definitions.size()));
    FNewData.Write(definitions.data(), static_cast<std::int32_t>(definitions.size()));
    FCursor.DoLog("Field definitions of " + FTable + " upgraded to " + "latest table version " +
                  FVersionText);
    ConvertRecords(run.size());
  }

  void ConvertFieldDefinitions(const std::vector<std::uint8_t>& Run) {
    const std::int32_t size = OldFieldDefinitionSize(FVersion);
    const std::uint16_t count = FHeader.FieldCount;
    const std::string step = "Upgrading field definitions for " + FTable;
    std::int32_t last_percent = 0;
    std::int32_t blob_fields = 0;
    std::int32_t offset = kRecordHeaderSize;
    TTableLocaleFormats formats(FHeader.LocaleID);
    for (std::uint16_t i = 0; i < count; ++i) {
      TOldFieldDefinition old = ReadOldFieldDefinition(
          std::span<const std::uint8_t>(Run.data() + static_cast<std::size_t>(i) * size,
                                        static_cast<std::size_t>(size)),
          FVersion);
      const bool has_length = old.DataType == kDataTypeString || old.DataType == kDataTypeBytes ||
                              old.DataType == kDataTypeVarBytes;
      // A field that is no field, or that reaches outside the old record,
      // cannot be converted.
      if (!IsKnownDataType(old.DataType) || (has_length && old.Length == 0) ||
          old.Offset < kOldRecordHeader ||
          old.Offset + OldFieldSpan(old, FVersion) > FHeader.RecordLength)
        Damaged(ROVIDA_HEADERCORRUPT, old.FieldName);
      if (old.DataType == kDataTypeBlob) ++blob_fields;
      TFieldDefinition field;
      try {
        field = ConvertOldFieldDefinition(old, FVersion);
      } catch (const EConvertError&) {
        Damaged(ROVIDA_INVALIDVCHKSTRUCT, old.FieldName);
      }
      if (SameTextIgnoringCase(field.FieldName, "RecordID") ||
          SameTextIgnoringCase(field.FieldName, "RecordHash")) {
        const std::string renamed = ("_" + field.FieldName).substr(0, kMaxFieldNameLength);
        FCursor.DoLog("Field name '" + field.FieldName + "'" +
                      " is a reserved field name and has been changed to " + "'" + renamed + "'");
        field.FieldName = renamed;
      }
      field.Offset = static_cast<std::uint16_t>(offset);
      offset += field.DataSize + 1;
      if (offset > kMaxRecordLength) Damaged(ROVIDA_RECTOOBIG);
      FOldFields.push_back(std::move(old));
      FFields.push_back(std::move(field));
      FCursor.ReportUpgradeProgress(step, i + 1, count, last_percent);
    }
    if (last_percent != kPercentDone) FCursor.DoSteppedProgress(step, kPercentDone);
    if (blob_fields != FHeader.BlobFieldCount) Damaged();
    FRecordLength = RoundUpTo8(offset);
    if (FRecordLength > kMaxRecordLength) Damaged(ROVIDA_RECTOOBIG);
  }

  void ConvertRecords(std::size_t DefinitionBytes) {
    const std::int32_t count = FHeader.NextEndingRecord - 1;
    const std::string step = "Upgrading records for " + FTable;
    std::int32_t last_percent = 0;
    std::vector<std::uint8_t> old_record(FHeader.RecordLength);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(FRecordLength));
    std::vector<std::uint8_t> hashed(record.size());
    const TOldRecordLayout layout{FVersion, FHeader.BlobBlockSize, FHeader.BlobFieldCount,
                                  FOldFields, FFields};
    FOldData.Seek(kOldDataHeaderSize + static_cast<std::int64_t>(DefinitionBytes), 0);
    for (std::int32_t n = 1; n <= count; ++n) {
      FOldData.Read(old_record.data(), FHeader.RecordLength, false);
      Unscramble(old_record.data(), old_record.size());
      try {
        ConvertOldRecord(layout, old_record, n, record);
      } catch (const EConvertError&) {
        Damaged(ROVIDA_FILECORRUPT);
      }
      // The hash leaves the BLOB fields out, as the record writes do.
      hashed = record;
      for (const TFieldDefinition& field : FFields)
        if (field.DataType == kDataTypeBlob)
          std::fill_n(hashed.begin() + field.Offset, 1 + 8, std::uint8_t{0});
      const TMD5Digest digest =
          MD5DigestOfBuffer(hashed.data() + kRecordHeaderSize, hashed.size() - kRecordHeaderSize);
      TDataCursor::PutRecordHash(record.data(), digest);
      Encrypt(record.data(), FRecordLength);
      FNewData.Write(record.data(), FRecordLength);
      FCursor.ReportUpgradeProgress(step, n, count, last_percent);
    }
    if (last_percent != kPercentDone) FCursor.DoSteppedProgress(step, kPercentDone);
    FCursor.DoLog(std::to_string(count) + " records of " + FTable + " upgraded to " +
                  "latest table version " + FVersionText);
  }

  // --- index file ---------------------------------------------------------------

  void ConvertIndexes() {
    OpenOld(FOldIndex, FOld.Index);
    const std::int32_t header_size = OldIndexHeaderSize(FVersion);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header_size));
    ReadAt(FOldIndex, 0, bytes.data(), header_size);
    Unscramble(bytes.data(), bytes.size());
    const TOldIndexHeader old = ReadOldIndexHeader(bytes, FVersion);
    if (old.IndexCount > kMaxSecondaryIndexes ||
        old.IndexCount + 1 > OldIndexDefinitionCapacity(FVersion) ||
        old.TextFieldCount > kOldKeyFields)
      Damaged();

    TIndexHeader header;
    header.UpdateStamp = old.UpdateStamp;
    header.VersionNum = kIndexVersionNum;
    header.FileSignature = GetDataEngine().SignatureDigest();
    header.NextFreePage = 0;
    header.NextEndingPage = 1;
    header.IndexCount = old.IndexCount;
    std::array<TIndexDefinition, kIndexDefinitionSlots> slots{};
    const std::string step = "Upgrading index definitions for " + FTable;
    std::int32_t last_percent = 0;
    const auto total = static_cast<std::int32_t>(old.Definitions.size());
    for (std::int32_t i = 0; i < total; ++i) {
      const TOldIndexDefinition& definition = old.Definitions[static_cast<std::size_t>(i)];
      if (definition.KeyFieldCount > kOldKeyFields)
        Damaged(ROVIDA_HEADERCORRUPT, definition.IndexName);
      slots[static_cast<std::size_t>(i)] = ConvertOldIndexDefinition(definition, FVersion);
      FCursor.ReportUpgradeProgress(step, i + 1, total, last_percent);
    }
    if (last_percent != kPercentDone) FCursor.DoSteppedProgress(step, kPercentDone);
    if (old.SystemPrimaryIndex) slots[0] = AutoPrimaryIndexDefinition();
    // Every table has a full-text slot; versions before 5 had no words.
    TIndexDefinition& text = slots[kTextIndexPos];
    text.IndexName = kTextIndexName;
    text.KeySize = kTextIndexKeySize;
    text.KeyCompressionType = icFull;
    text.NoKeyStatistics = true;
    if (FVersion == 5) {
      text.KeyFieldCount = old.TextFieldCount;
      std::copy_n(old.TextFields.begin(), old.TextFieldCount, text.KeyFields.begin());
    }
    const bool words = FVersion == 5 && old.TextDataPage != 0;
    if (words) header.DataRootPages[kTextIndexPos] = 1;

    CreateWork(FNewIndex, FWork.Index);
    WriteIndexHeaderBytes(header);
    std::vector<std::uint8_t> area(kIndexDefinitionAreaSize, 0);
    for (std::int32_t s = 0; s < kIndexDefinitionSlots; ++s)
      WriteIndexDefinition(
          slots[static_cast<std::size_t>(s)],
          TIndexDefinitionBuffer(area.data() + static_cast<std::size_t>(s) * kIndexDefinitionSize,
                                 kIndexDefinitionSize));
    Encrypt(area.data(), kIndexDefinitionAreaSize);
    FNewIndex.Write(area.data(), kIndexDefinitionAreaSize);
    FCursor.DoLog("Index definitions of " + FTable + " upgraded to " + "latest table version " +
                  FVersionText);
    if (words) {
      header.NextEndingPage = CopyWordPages(old.TextDataPage) + 1;
      WriteIndexHeaderBytes(header);
    }
  }

  void WriteIndexHeaderBytes(const TIndexHeader& Header) {
    std::array<std::uint8_t, kIndexHeaderSize> bytes{};
    WriteIndexHeader(Header, bytes);
    Encrypt(bytes.data(), kIndexHeaderSize);
    FNewIndex.Seek(0, 0);
    FNewIndex.Write(bytes.data(), kIndexHeaderSize);
  }

  // The chain of full-text pages from FirstPage, written as pages 1, 2,
  // ... with their chain pointers renumbered to match. Answers the pages
  // written.
  std::int32_t CopyWordPages(std::int32_t FirstPage) {
    const std::int64_t pages_in_file = FOldIndex.GetSize() / kOldIndexPageSize;
    std::set<std::int32_t> seen;
    std::vector<std::uint8_t> page(kOldIndexPageSize);
    std::int32_t written = 0;
    for (std::int32_t number = FirstPage; number != 0;) {
      // A pointer outside the file, or back into the chain, is damage.
      if (number < 1 || number >= pages_in_file || !seen.insert(number).second)
        Damaged(ROVIDA_INDEXCORRUPT);
      ReadAt(FOldIndex, static_cast<std::int64_t>(number) * kOldIndexPageSize, page.data(),
             kOldIndexPageSize);
      Unscramble(page.data(), page.size());
      number = GetLittleEndian<std::int32_t>(page.data() + kPageRightAt);
      ++written;
      PutLittleEndian<std::int32_t>(page.data() + kPageLeftAt, written - 1);
      PutLittleEndian<std::int32_t>(page.data() + kPageRightAt, number != 0 ? written + 1 : 0);
      Encrypt(page.data(), kOldIndexPageSize);
      FNewIndex.Seek(
          kIndexFileHeaderSize + static_cast<std::int64_t>(written - 1) * kNewIndexPageSize, 0);
      FNewIndex.Write(page.data(), kOldIndexPageSize);
    }
    return written;
  }

  // --- BLOB file ----------------------------------------------------------------

  void ConvertBlobs() {
    OpenOld(FOldBlob, FOld.Blob);
    std::array<std::uint8_t, kOldBlobHeaderSize> bytes{};
    ReadAt(FOldBlob, 0, bytes.data(), kOldBlobHeaderSize);
    Unscramble(bytes.data(), bytes.size());
    const TOldBlobHeader old = ReadOldBlobHeader(bytes);
    if (old.NextEndingBlock < 1 || old.NextFreeBlock < 0) Damaged();
    const std::int32_t old_size = FHeader.BlobBlockSize;
    const std::int32_t new_size = old_size;  // see ConvertData
    auto block_number = [&](std::int32_t Value) {
      return FVersion < kLastOldTableVersion ? OldBlobPositionToBlock(Value, old_size) : Value;
    };
    TBlobHeader header;
    header.UpdateStamp = old.UpdateStamp;
    header.VersionNum = kBlobFileVersion;
    header.FileSignature = EngineSignatureBytes();
    header.NextFreeBlock = block_number(old.NextFreeBlock);
    header.NextEndingBlock = block_number(old.NextEndingBlock);
    if (header.NextEndingBlock < 1) Damaged();
    FCursor.DoLog("BLOB header of " + FTable + " upgraded to " + "latest table version " +
                  FVersionText);

    CreateWork(FNewBlob, FWork.Blob);
    std::array<std::uint8_t, kBlobHeaderSize> header_bytes{};
    WriteBlobHeader(header, header_bytes);
    Encrypt(header_bytes.data(), kBlobHeaderSize);
    FNewBlob.Write(header_bytes.data(), kBlobHeaderSize);

    const std::int32_t count = header.NextEndingBlock - 1;
    const std::string step = "Upgrading BLOB blocks for " + FTable;
    std::int32_t last_percent = 0;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(new_size));
    FOldBlob.Seek(kOldBlobHeaderSize, 0);
    for (std::int32_t n = 1; n <= count; ++n) {
      std::fill(block.begin(), block.end(), std::uint8_t{0});
      FOldBlob.Read(block.data(), old_size, false);
      Unscramble(block.data(), kBlockHeaderSize);
      Unscramble(block.data() + kBlockHeaderSize,
                 static_cast<std::size_t>(old_size - kBlockHeaderSize));
      for (const std::size_t at : {std::size_t{0}, std::size_t{4}}) {
        const auto value = GetLittleEndian<std::int32_t>(block.data() + at);
        if (value > 0) PutLittleEndian<std::int32_t>(block.data() + at, block_number(value));
      }
      Encrypt(block.data(), new_size);
      FNewBlob.Write(block.data(), new_size);
      FCursor.ReportUpgradeProgress(step, n, count, last_percent);
    }
    if (last_percent != kPercentDone) FCursor.DoSteppedProgress(step, kPercentDone);
    FCursor.DoLog(std::to_string(count) + " BLOB blocks of " + FTable + " upgraded to " +
                  "latest table version " + FVersionText);
  }

  static constexpr std::int32_t kMaxRecordLength = 65534;

  TDataCursor& FCursor;
  TDataDirectory& FDirectory;
  const std::string FTable;
  const bool FInMemory;
  const TTableFileNames FOld;
  const std::string FVersionText;
  TTableFileNames FWork;
  TTableFileNames FKeep;
  bool FPlaced = false;
  TEngineFile FOldData, FNewData, FOldIndex, FNewIndex, FOldBlob, FNewBlob;
  TOldDataHeader FHeader;
  std::uint8_t FVersion = 0;
  const TDataPassword* FPassword = nullptr;
  std::vector<TOldFieldDefinition> FOldFields;
  std::vector<TFieldDefinition> FFields;
  std::int32_t FRecordLength = 0;
};

void TDataCursor::ReportUpgradeProgress(const std::string& Step, std::int32_t Done,
                                        std::int32_t Total, std::int32_t& LastPercent) {
  if (Total <= 0) return;
  const auto percent = static_cast<std::int32_t>(static_cast<std::int64_t>(Done) * 100 / Total);
  if (percent < LastPercent + ProgressPercent()) return;
  DoSteppedProgress(Step, static_cast<std::uint16_t>(percent));
  LastPercent = percent;
}

void TDataCursor::UpgradeTable(bool SendProgress, bool SendLog) {
  // SendProgress and SendLog ask a server to relay its callbacks, and go to
  // the repair run; the upgrade's own lines go to the callbacks set.
  CheckTransaction();
  CheckNotOpen();
  CheckExclusive();
  CheckNotReadOnly();
  if (IsRemote()) {
    RemoteCursor().UpgradeTable(FDataDirectory.RemoteID(), FTableName,
                                RemoteEvents(false, SendProgress, SendLog, false));
    SetLogCallback(0, nullptr);
    SetSteppedProgressCallback(0, nullptr);
    return;
  }
  {
    TTableUpgrade upgrade(*this);
    if (!upgrade.Convert()) {
      // Nothing to do is a normal end as well.
      SetLogCallback(0, nullptr);
      SetSteppedProgressCallback(0, nullptr);
      return;
    }
  }
  // The repair opens and closes the table, which clears the callbacks: the
  // last line still has to reach them.
  const pLogCallback log = FLogCallback;
  const std::int32_t log_data = FLogClientData;
  const pSteppedProgressCallback progress = FSteppedProgressCallback;
  const std::int32_t progress_data = FSteppedProgressClientData;
  RepairTable({.FixBlobSignatures = true,
               .SendProgress = SendProgress,
               .SendLog = SendLog,
               .ForceIndexRebuild = true});
  SetLogCallback(log_data, log);
  SetSteppedProgressCallback(progress_data, progress);
  DoLog("Upgrade of table " + FTableName + " to version " +
        TEngineCrypto::VersionToStr(kDataFileVersion) + " completed at " + NowText());
  SetLogCallback(0, nullptr);
  SetSteppedProgressCallback(0, nullptr);
}

void TDataCursor::UpdateDataHeader(std::int32_t NewLocaleID, std::uint16_t NewUserMajorVersion,
                                   std::uint16_t NewUserMinorVersion, bool NewEncrypted,
                                   const std::string& NewPassword,
                                   const std::string& NewDescription, std::int32_t NewIndexPageSize,
                                   std::int32_t NewBlobBlockSize, std::int32_t NewLastAutoIncID) {
  OpenTable().UpdateDataHeader(NewLocaleID, NewUserMajorVersion, NewUserMinorVersion, NewEncrypted,
                               NewPassword, NewDescription, NewIndexPageSize, NewBlobBlockSize,
                               NewLastAutoIncID);
}

}  // namespace rovida
