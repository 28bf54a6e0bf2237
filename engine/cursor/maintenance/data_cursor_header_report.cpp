// TDataCursor: copies of the table's file headers, read from the shared
// table while open and from the data file itself while closed, and the
// space the table's BLOBs occupy.
#include <array>
#include <cstring>
#include <span>

#include "engine/core/storage/blob_block.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/data_record.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/runtime/engine_file.h"
#include "engine/core/runtime/engine_signature.h"
#include "engine/core/base/little_endian.h"
#include "engine/core/storage/old_table_formats.h"
#include "engine/core/text/path_names.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"
#include "engine/cursor/records/data_cursor_read_bracket.h"

namespace rovida {

namespace {

// The version byte sits at the same place in every format.
constexpr std::size_t kVersionNumAt = 8;
// Older formats had no page size of their own; an upgrade gives them this.
constexpr std::int32_t kConvertedIndexPageSize = 4096;

std::string TrimBlanks(const std::string& Text) {
  const std::size_t First = Text.find_first_not_of(' ');
  if (First == std::string::npos) return {};
  return Text.substr(First, Text.find_last_not_of(' ') - First + 1);
}

std::int32_t LoadInt(const std::uint8_t* At) {
  std::int32_t Value = 0;
  std::memcpy(&Value, At, sizeof(Value));
  return Value;
}

// A fetched record or block goes back to the cache on every exit.
template <class TItem, void (TDataCursor::*Put)(TItem*) noexcept>
class THold {
 public:
  explicit THold(TDataCursor& Cursor) : FCursor(Cursor) {}
  ~THold() { Reset(); }
  THold(const THold&) = delete;
  THold& operator=(const THold&) = delete;
  TItem*& Ref() noexcept { return FItem; }
  TItem* operator->() const noexcept { return FItem; }
  void Reset() noexcept {
    if (FItem != nullptr) (FCursor.*Put)(FItem);
    FItem = nullptr;
  }

 private:
  TDataCursor& FCursor;
  TItem* FItem = nullptr;
};

using TRecordHold = THold<TRecord, &TDataCursor::PutRecordForCursor>;
using TBlockHold = THold<TBlock, &TDataCursor::PutBlockForCursor>;

// What the current header says of a table in an older format.
TDataHeader CurrentDataHeader(const TOldDataHeader& Old) {
  TDataHeader h;
  h.UpdateStamp = Old.UpdateStamp;
  h.VersionNum = Old.Version;
  h.FileSignature = EngineSignatureBytes();
  h.NextFreeRecord = Old.NextFreeRecord;
  h.NextEndingRecord = Old.NextEndingRecord;
  h.LastRecordID = Old.LastAutoIncID;
  h.LastAutoIncID = Old.LastAutoIncID;
  h.RecordCount = 0;
  h.RecordLength = Old.RecordLength;
  h.FieldCount = Old.FieldCount;
  h.BlobFieldCount = Old.BlobFieldCount;
  h.BlobBlockSize = Old.BlobBlockSize;
  h.LastBlobSignature = Old.LastBlobSignature;
  h.IndexPageSize = kConvertedIndexPageSize;
  h.LastUpdated = GetLittleEndianDouble(Old.LastUpdated.data());
  h.Description = Old.Description;
  h.Encrypted = Old.Encrypted;
  h.Digest = {};
  h.LocaleID = Old.LocaleID;
  h.UserMajorVersion = Old.UserMajorVersion;
  h.UserMinorVersion = Old.UserMinorVersion;
  return h;
}

}  // namespace

// --- headers ------------------------------------------------------------------------

void TDataCursor::GetDataHeader(TDataHeader& Header, std::string& Password) {
  Password.clear();
  // A remote table's header is the server's (its password stays there).
  if (IsRemote()) {
    Header = FIsOpen ? RemoteCursor().Description(FRemoteID).Header
                     : RemoteCursor().DataHeader(FDataDirectory.RemoteID(), FTableName);
    return;
  }
  if (!FIsOpen) {
    ReadDataHeaderFromFile(Header, Password);
    return;
  }
  OpenTable().GetDataHeader(Header);
  if (!Header.Encrypted) return;
  if (const TDataPassword* Found = FDataDirectory.Passwords().FindPasswordByDigest(Header.Digest))
    Password = Found->Password();
}

void TDataCursor::ReadDataHeaderFromFile(TDataHeader& Header, std::string& Password) {
  TDataEngine& Engine = GetDataEngine();
  TEngineFile File;
  File.SetFileName(FDataDirectory.Path() +
                   ReplaceFileExtension(TrimBlanks(FTableName), Engine.DataExtension(),
                                        FTemporary ? Engine.DataTempExtension()
                                                   : Engine.DataExtension()));
  File.SetInMemory(FDataDirectory.InMemory());
  File.SetExclusive(false);
  File.SetReadOnly(false);
  // The engine file closes itself on every way out.
  File.OpenFile();
  std::array<std::uint8_t, kDataHeaderSize> Bytes{};
  std::int32_t Read = 0;
  File.LockFile();
  try {
    File.Seek(0, 0);
    Read = File.Read(Bytes.data(), kDataHeaderSize, true);
  } catch (...) {
    File.UnlockFile();
    throw;
  }
  File.UnlockFile();

  // A file too short for its own header is no table of ours either.
  if (Read <= static_cast<std::int32_t>(kVersionNumAt)) RaiseCursorError(ROVIDA_BADSIGNATURE);
  const std::uint8_t Version = Bytes[kVersionNumAt];
  if (!TDataEngine::ValidVersion(Version)) RaiseCursorError(ROVIDA_BADSIGNATURE);
  // The caller's header changes only when the whole read succeeds.
  TDataHeader Result;
  std::string OldPassword;
  if (Version == kDataFileVersion) {
    if (Read < kDataHeaderSize) RaiseCursorError(ROVIDA_BADSIGNATURE);
    Result = ReadDataHeader(TDataHeaderBytes(Bytes));
    Result.IsDirty = false;
    if (!IsAcceptedFileSignature(Result.FileSignature)) RaiseCursorError(ROVIDA_BADSIGNATURE);
  } else {
    if (Read < kOldDataHeaderSize) RaiseCursorError(ROVIDA_BADSIGNATURE);
    const TOldDataHeader Old = ReadOldDataHeader(
        std::span<const std::uint8_t, kOldDataHeaderSize>(Bytes.data(), kOldDataHeaderSize));
    Result = CurrentDataHeader(Old);
    OldPassword = Old.Password;
  }
  if (Result.Encrypted) {
    // The current format keeps the password's digest, the older ones the
    // password itself.
    TTablePasswords& Passwords = FDataDirectory.Passwords();
    for (;;) {
      const TDataPassword* Found = Version == kDataFileVersion
                                       ? Passwords.FindPasswordByDigest(Result.Digest)
                                       : Passwords.GetDataPassword(OldPassword);
      if (Found != nullptr) {
        Password = Found->Password();
        break;
      }
      if (!Passwords.AskForPassword()) RaiseCursorError(ROVIDA_NOTSUFFTABLERIGHTS);
    }
  }
  Header = Result;
}

void TDataCursor::GetIndexHeader(TIndexHeader& Header) {
  if (FIsOpen) OpenTable().GetIndexHeader(Header);
}

void TDataCursor::GetBlobHeader(TBlobHeader& Header) {
  if (FIsOpen) OpenTable().GetBlobHeader(Header);
}

// --- BLOB space -----------------------------------------------------------------------

std::int64_t TDataCursor::GetBlobSpaceUsed() {
  TDataTable& Table = OpenTable();
  if (BlobFieldCount() == 0) return 0;
  const ErrorContext Context = [&] {
    ErrorContext C;
    C.database = ProperDataDirectoryName();
    C.table = ProperTableName();
    return C;
  }();
  TCursorReadBracket Bracket(*this);
  const std::int64_t BlockSize = Table.BlobBlockSize();
  const std::int64_t DataSize = BlockSize - kBlockHeaderSize;
  const std::int32_t BlocksUsed = PhysicalBlocksUsed();
  std::int64_t Total = 0;

  const std::int32_t RecordsUsed = PhysicalRecordsUsed();
  std::vector<std::int32_t> FirstBlocks;
  for (std::int32_t Number = 1; Number <= RecordsUsed; ++Number) {
    FirstBlocks.clear();
    {
      TRecordHold Record(*this);
      if (!GetRecordCaughtUp(Number, true, 1, Record.Ref(), false))
        RaiseError(ROVIDA_FILECORRUPT, Context);
      const std::uint8_t* Image = Record->Buffer();
      for (std::int32_t Pos = 1; Pos <= FFieldCount; ++Pos) {
        const TFieldDefinition* Field = GetFieldDefinitionByPos(Pos);
        // Calculated fields have no place in the stored record.
        if (Field == nullptr || Field->DataType != kDataTypeBlob || Field->ExpressionField ||
            Field->Offset + kBlobSignatureOffset > PhysicalRecordSize() || Image[Field->Offset] == 0)
          continue;
        const std::int32_t First = LoadInt(Image + Field->Offset + 1);
        if (First != 0) FirstBlocks.push_back(First);
      }
    }
    for (const std::int32_t First : FirstBlocks) {
      if (First < 0 || First > BlocksUsed) RaiseError(ROVIDA_MEMOCORRUPT, Context);
      TBlockHold Block(*this);
      if (!GetBlockForCursor(First, false, Block.Ref(), 1) &&
          !GetBlockForCursor(First, false, Block.Ref(), 1))
        RaiseError(ROVIDA_MEMOCORRUPT, Context);
      const std::int64_t Length = Block->TotalLength();
      if (Length < 0) RaiseError(ROVIDA_MEMOCORRUPT, Context);
      Total += (Length / DataSize + (Length % DataSize != 0 ? 1 : 0)) * BlockSize;
    }
  }

  // The free chain; a damaged link or a loop is reported, never followed
  // for ever.
  std::int32_t Next = GetNextFreeBlockNumber();
  if (Next == BlocksUsed + 1) Next = 0;
  for (std::int32_t Walked = 0; Next != 0; ++Walked) {
    if (Next < 0 || Next > BlocksUsed || Walked >= BlocksUsed)
      RaiseError(ROVIDA_MEMOCORRUPT, Context);
    TBlockHold Block(*this);
    if (!GetBlockForCursor(Next, false, Block.Ref(), 1) &&
        !GetBlockForCursor(Next, false, Block.Ref(), 1))
      RaiseError(ROVIDA_MEMOCORRUPT, Context);
    Total += BlockSize;
    Next = Block->NextNumber();
  }
  Bracket.Close();
  return Total;
}

}  // namespace rovida
