// TDataCursor: cached updates. The cache is an exclusive temporary copy of
// the table in a session and directory of its own; changes made there keep
// their record's place and status, so that applying them is a walk over
// the changed records of the copy.
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/remote_cursor_calls.h"

namespace rovida {

namespace {

bool KeyFieldsWithin(const TIndexDefinition& Definition, std::uint16_t FieldCount) {
  for (std::size_t i = 0; i < Definition.KeyFieldCount && i < Definition.KeyFields.size(); ++i) {
    const std::uint16_t Field = Definition.KeyFields[i];
    if (Field == kKeyFieldRecordID || Field == kKeyFieldRecordHash) continue;
    if (Field == 0 || Field > FieldCount) return false;
  }
  return true;
}

// A password the cache directory holds only while the cache table is
// created and opened.
class TLentPassword {
 public:
  TLentPassword(TTablePasswords& Passwords, const std::string& Password)
      : FPasswords(Passwords), FPassword(Password) {
    if (FPasswords.GetDataPassword(FPassword) != nullptr) return;
    FPasswords.AddPassword(FPassword);
    FLent = true;
  }
  ~TLentPassword() {
    if (FLent) FPasswords.DeletePassword(FPassword);
  }
  TLentPassword(const TLentPassword&) = delete;
  TLentPassword& operator=(const TLentPassword&) = delete;

 private:
  TTablePasswords& FPasswords;
  std::string FPassword;
  bool FLent = false;
};

std::string RandomCachePassword() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string password;
  for (int i = 0; i < 15; ++i) password += kDigits[random() % 16];
  return password;
}

}  // namespace

TDataCursor& TDataCursor::GetCachedUpdatesCursor() {
  if (FCacheDataCursor == nullptr) {
    try {
      CreateCachedUpdatesCursor();
    } catch (...) {
      try {
        FreeCachedUpdates();
      } catch (...) {
        // The set-up's own failure is the one the caller hears of.
      }
      throw;
    }
  }
  PopulateCachedUpdates();
  return *FCacheDataCursor;
}

void TDataCursor::CreateCachedUpdatesCursor() {
  // A remote table's definitions are the description the server sent.
  const bool remote = IsRemote();
  if (!remote) OpenTable();
  if (!FCacheDataSession) {
    FCacheDataSession = std::make_unique<TDataSession>(GetDataEngine());
    // The copy goes where this session keeps its own temporary tables.
    FCacheDataSession->SetPrivateDirectory(DataSession().PrivateDirectory());
  }
  if (!FCacheDataDirectory)
    FCacheDataDirectory = std::make_unique<TDataDirectory>(*FCacheDataSession, std::string(),
                                                           FCacheDataSession->PrivateDirectory());
  FCacheDataCursor = &TDataCursor::Create(*FCacheDataDirectory);
  TDataCursor& Cache = *FCacheDataCursor;

  std::vector<TFieldDefinition> Fields;
  for (std::int32_t Pos = 1; Pos <= PhysicalFieldCount(); ++Pos) {
    const TFieldDefinition* Field = GetPhysicalFieldDefinitionByPos(Pos);
    if (Field != nullptr && !Field->Hidden) Fields.push_back(*Field);
  }
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};
  std::uint8_t SecondaryCount = 0;
  const std::uint8_t SourceIndexCount = IndexCount();
  for (std::uint8_t Pos = 0; Pos <= SourceIndexCount; ++Pos) {
    const TIndexDefinition& Definition = remote ? *GetIndexDefinition(Pos) : *FDataTable->GetIndexDefinition(Pos);
    if (!KeyFieldsWithin(Definition, FFieldCount)) continue;
    if (Pos == 0)
      Indexes[0] = Definition;
    else
      Indexes[++SecondaryCount] = Definition;
  }
  Indexes[kTextIndexPos] = remote ? *GetIndexDefinition(kTextIndexPos) : *FDataTable->GetIndexDefinition(kTextIndexPos);

  Cache.SetTableName(FCacheDataDirectory->GetTempDataTableName());
  Cache.SetErrorTableName(FTableName);
  Cache.SetCachedUpdates(true);
  Cache.SetTemporary(true);
  Cache.SetExclusive(true);
  Cache.SetSuppressTriggers(true);
  {
    const bool IsEncrypted = Encrypted();
    // A remote table's password stays on the server: its cache here is
    // enciphered with a password of its own.
    const std::string TablePassword =
        !IsEncrypted ? std::string() : remote ? RandomCachePassword() : Password();
    std::unique_ptr<TLentPassword> Lent;
    if (IsEncrypted)
      Lent = std::make_unique<TLentPassword>(FCacheDataDirectory->Passwords(), TablePassword);
    Cache.CreateTable(LocaleID(), UserMajorVersion(), UserMinorVersion(), IsEncrypted,
                      TablePassword, Description(), IndexPageSize(), BlobBlockSize(),
                      LastAutoIncID(), &TextStopWords(), TextSpaceChars(), TextIncludeChars(),
                      true, static_cast<std::uint16_t>(Fields.size()), Fields, SecondaryCount,
                      Indexes, true);
    // Left open: a temporary table's files go with their last close. The
    // shared table keeps its own copy of the password.
  }
  if (IsPhysicalNavigation())
    Cache.SetIndexPos(kIndexPosPhysical);
  else
    Cache.SetIndexName(FIndexName);

  if (FResultSet && FSourceTable) {
    std::vector<TFieldDefinition> Logical;
    for (std::int32_t Pos = 1; Pos <= FFieldCount; ++Pos) {
      const TFieldDefinition* Field = GetFieldDefinitionByPos(Pos);
      if (Field != nullptr && !Field->Hidden) Logical.push_back(*Field);
    }
    Cache.SetFieldMapping(static_cast<std::uint16_t>(Logical.size()), Logical);
  }
}

void TDataCursor::PopulateCachedUpdates() {
  if (FCacheDataCursor == nullptr) return;
  TDataCursor& Cache = *FCacheDataCursor;
  // Filled records must read as unchanged: the cache's own marks are off.
  Cache.SetCachedUpdates(false);
  std::exception_ptr Failure;
  try {
    std::vector<std::uint8_t> Stream;
    SaveToStream(Stream, kStreamModeCache, false);
    Cache.EmptyTable();
    Cache.LoadFromStream(Stream, kStreamModeCache, false, false);
    Cache.SetLastAutoIncID(LastAutoIncID());
  } catch (...) {
    Failure = std::current_exception();
  }
  Cache.SetCachedUpdates(true);
  try {
    Cache.ForceRefresh();
  } catch (...) {
    if (!Failure) Failure = std::current_exception();
  }
  if (Failure) std::rethrow_exception(Failure);
}

void TDataCursor::ApplyCachedUpdatesToCursor(TDataCursor& DestCursor, bool SendErrors) {
  // The load reports failures through the destination's own CacheError.
  (void)SendErrors;
  if (!FCachedUpdates) return;
  std::vector<std::uint8_t> Stream;
  SaveToStream(Stream, kStreamModeApply, false);

  // The changes go in together or not at all: a change that stops the
  // apply takes the ones before it back, and the cache keeps them all for
  // another attempt. Inside the caller's own transaction the caller
  // decides. A remote table's transaction is the server's.
  TDataDirectory& Directory = DestCursor.DataDirectory();
  const bool OwnTransaction =
      !Directory.InTransaction() && !Directory.ReadOnly() && !DestCursor.Temporary();
  if (OwnTransaction) Directory.StartTransaction(false, {DestCursor.TableName()});
  try {
    DestCursor.LoadFromStream(Stream, kStreamModeApply, false, false);
    if (OwnTransaction) Directory.CommitTransaction(true, true, false);
  } catch (...) {
    if (OwnTransaction) {
      try {
        if (Directory.InTransaction()) Directory.RollbackTransaction(false);
      } catch (...) {
      }
      try {
        DestCursor.ForceRefresh();
      } catch (...) {
      }
    }
    throw;
  }
}

void TDataCursor::CacheError(std::int32_t RecordNumber, std::uint8_t* RecordBuffer,
                             std::uint8_t* OldRecordBuffer, const std::exception& E,
                             std::uint8_t OperationType, bool Retrying, std::uint8_t& Response) {
  Response = 0;
  try {
    if (FCacheErrorCallback != nullptr)
      FCacheErrorCallback(FCacheErrorClientData, RecordNumber, FRecordSize, RecordBuffer,
                          OldRecordBuffer, E, OperationType, Retrying, Response);
  } catch (...) {
    if (BlobFieldCount() > 0 && OldRecordBuffer != nullptr)
      ReleaseRecordBlobs(OldRecordBuffer, false);
    throw;
  }
  if (BlobFieldCount() > 0 && OldRecordBuffer != nullptr) ReleaseRecordBlobs(OldRecordBuffer, false);
}

void TDataCursor::FreeCachedUpdates() {
  std::exception_ptr Failure;
  if (TDataCursor* Cache = FCacheDataCursor) {
    FCacheDataCursor = nullptr;
    try {
      Cache->CloseCursor(true);
    } catch (...) {
      Failure = std::current_exception();
    }
    Cache->Destroy();
  }
  FCacheDataDirectory.reset();
  FCacheDataSession.reset();
  if (Failure) std::rethrow_exception(Failure);
}

}  // namespace rovida
