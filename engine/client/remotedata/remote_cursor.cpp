#include "engine/client/remotedata/remote_cursor.h"

#include <array>
#include <cstring>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/items/wire_items.h"

namespace rovida {

namespace {

constexpr std::uint8_t kBlobOpenRead = 1;
constexpr std::uint8_t kBlobOpenWrite = 2;

}  // namespace

TRemoteCursor::TRemoteCursor(TRemoteDatabase& Database) : FChannel(Database.Channel()) {
  TItemWriter request;
  request.Int32(Database.Handle());
  const auto reply = FChannel.Exchange(wire::REQUEST_CREATECURSOR, request);
  TItemReader in(reply);
  FHandle = in.Int32();
}

TRemoteCursor::TRemoteCursor(TRemoteChannel& Channel, TItemReader& Result) : FChannel(Channel), FOwned(false) {
  FHandle = Result.Int32();
  FTableName = Result.Text();
  Result.Bool();  // exclusive
  Result.Bool();  // temporary
  Result.Bool();  // result set
  Result.Bool();  // source table
  FInfo.Read(Result);
  FState.Read(Result);
  FIndexPos = Result.Byte();
}

TRemoteCursor::~TRemoteCursor() {
  if (!FOwned) return;
  try {
    TItemWriter request;
    request.Int32(FHandle);
    FChannel.Exchange(wire::REQUEST_FREECURSOR, request);
  } catch (...) {
    // The server frees what a lost connection leaves.
  }
}

TItemWriter TRemoteCursor::PositionedRequest() const {
  TItemWriter request;
  request.Int32(FHandle);
  request.Add(FState.Bookmark);
  request.Bool(FState.AtBOF);
  request.Bool(FState.AtEOF);
  return request;
}

std::vector<std::uint8_t> TRemoteCursor::Exchange(std::uint16_t Code, const TItemWriter& Request) {
  return FChannel.Exchange(Code, Request);
}

void TRemoteCursor::Open(const std::string& Table, bool Exclusive, bool ReadOnly) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(Table);
  request.Bool(Exclusive);
  request.Bool(ReadOnly);
  const auto reply = Exchange(wire::REQUEST_OPENCURSOR, request);
  TItemReader in(reply);
  FInfo.Read(in);
  FState.Read(in);
  FIndexPos = in.Byte();
  FTableName = Table;
}

void TRemoteCursor::CreateTable(const std::string& Table, const std::vector<TFieldDefinition>& Fields,
                                std::uint8_t IndexCount, const std::vector<TIndexDefinition>& Indexes,
                                std::int32_t IndexPageSize, std::int32_t BlobBlockSize) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Text(Table);
  request.Bool(false);  // temporary
  request.Int32(0);     // locale
  request.Word(1);      // user version 1.0
  request.Word(0);
  request.Bool(false);  // encrypted
  request.Text("");     // password
  request.Text("");     // description
  request.Int32(IndexPageSize);
  request.Int32(BlobBlockSize);
  request.Int32(0);     // last auto-increment value
  request.Int32(-1);    // the default stop words and characters
  request.Text("");
  request.Text("");
  request.Bool(false);  // overwrite
  request.Word(static_cast<std::uint16_t>(Fields.size()));
  std::array<std::uint8_t, kFieldDefinitionSize> field{};
  for (const TFieldDefinition& definition : Fields) {
    WriteFieldDefinition(definition, field);
    request.Add(field);
  }
  request.Byte(IndexCount);
  std::array<std::uint8_t, kIndexDefinitionSize> index{};
  for (std::size_t i = 0; i <= IndexCount; ++i) {
    WriteIndexDefinition(i < Indexes.size() ? Indexes[i] : TIndexDefinition{}, index);
    request.Add(index);
  }
  WriteIndexDefinition(Indexes.size() == kIndexDefinitionSlots ? Indexes.back() : TIndexDefinition{}, index);
  request.Add(index);
  Exchange(wire::REQUEST_CREATETABLE, request);
}

void TRemoteCursor::Close() {
  TItemWriter request;
  request.Int32(FHandle);
  Exchange(wire::REQUEST_CLOSECURSOR, request);
}

void TRemoteCursor::SetToBegin() {
  TItemWriter request;
  request.Int32(FHandle);
  const auto reply = Exchange(wire::REQUEST_SETTOBEGIN, request);
  TItemReader in(reply);
  FState.Read(in);
}

void TRemoteCursor::SetToEnd() {
  TItemWriter request;
  request.Int32(FHandle);
  const auto reply = Exchange(wire::REQUEST_SETTOEND, request);
  TItemReader in(reply);
  FState.Read(in);
}

void TRemoteCursor::SetIndexName(const std::string& IndexName) {
  TItemWriter request = PositionedRequest();
  request.Text(IndexName);
  const auto reply = Exchange(wire::REQUEST_SETINDEXNAME, request);
  TItemReader in(reply);
  FState.Read(in);
}

bool TRemoteCursor::SetToBookmark(const std::vector<std::uint8_t>& Bookmark) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Add(Bookmark);
  request.Bool(false);
  request.Bool(false);
  const auto reply = Exchange(wire::REQUEST_SETTOBOOKMARK, request);
  TItemReader in(reply);
  const bool found = in.Bool();
  FState.Read(in);
  return found;
}

TRemoteCursor::TBlock TRemoteCursor::ReadBlock(std::uint16_t Code, const TItemWriter& Request) {
  const auto reply = Exchange(Code, Request);
  TItemReader in(reply);
  TBlock block;
  block.Result = in.Word();
  FState.Read(in);
  block.Count = in.Int32();
  if (block.Count < 0) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  const auto records = in.Next(static_cast<std::size_t>(block.Count) * RecordSize());
  const auto bookmarks = in.Next(static_cast<std::size_t>(block.Count) * BookmarkSize());
  block.Records.assign(records.begin(), records.end());
  block.Bookmarks.assign(bookmarks.begin(), bookmarks.end());
  return block;
}

TRemoteCursor::TBlock TRemoteCursor::ReadCountedBlock(std::uint16_t Code, std::int32_t Capacity) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Int32(Capacity);
  return ReadBlock(Code, request);
}

TRemoteCursor::TBlock TRemoteCursor::ReadFirstBlock(std::int32_t Capacity) {
  return ReadCountedBlock(wire::REQUEST_READFIRSTRECORDBLOCK, Capacity);
}

TRemoteCursor::TBlock TRemoteCursor::ReadNextBlock(std::int32_t Capacity) {
  return ReadCountedBlock(wire::REQUEST_READNEXTRECORDBLOCK, Capacity);
}

TRemoteCursor::TBlock TRemoteCursor::ReadPriorBlock(std::int32_t Capacity) {
  return ReadCountedBlock(wire::REQUEST_READPRIORRECORDBLOCK, Capacity);
}

TRemoteCursor::TBlock TRemoteCursor::ReadLastBlock(std::int32_t Capacity) {
  return ReadCountedBlock(wire::REQUEST_READLASTRECORDBLOCK, Capacity);
}

TRemoteCursor::TBlock TRemoteCursor::ReadAbsoluteBlock(std::int32_t ReadOffset, std::int32_t Capacity) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Int32(ReadOffset);
  request.Int32(Capacity);
  return ReadBlock(wire::REQUEST_READABSOLUTERECORDBLOCK, request);
}

TRemoteCursor::TBlock TRemoteCursor::ReadBookmarkBlock(std::int32_t ReadOffset, const std::vector<std::uint8_t>& Bookmark,
                                                       bool ResetPosition, std::int32_t Capacity) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Int32(ReadOffset);
  request.Add(Bookmark);
  request.Bool(ResetPosition);
  request.Int32(Capacity);
  return ReadBlock(wire::REQUEST_READBOOKMARKRECORDBLOCK, request);
}

std::uint16_t TRemoteCursor::GetCurrentRecord(std::vector<std::uint8_t>& Record, bool Lock) {
  Record.resize(RecordSize());
  TItemWriter request = PositionedRequest();
  request.Add(Record);
  request.Bool(Lock);
  const auto reply = Exchange(wire::REQUEST_GETCURRECORD, request);
  TItemReader in(reply);
  const std::uint16_t status = in.Word();
  FState.Read(in);
  in.Read(Record.data(), Record.size());
  return status;
}

void TRemoteCursor::UnlockRecord(std::int32_t RecordNumber) {
  TItemWriter request = PositionedRequest();
  request.Int32(RecordNumber);
  Exchange(wire::REQUEST_UNLOCKRECORD, request);
}

void TRemoteCursor::WriteFieldValues(TItemWriter& Request, const std::vector<std::uint8_t>& Record,
                                     const TBlobValues& Blobs) const {
  for (const TFieldDefinition& field : FInfo.Fields) {
    if (field.DataType == kDataTypeBlob) {
      const auto found = Blobs.find(static_cast<std::uint16_t>(field.FieldNum));
      const std::string none;
      const std::string& bytes = found != Blobs.end() ? found->second : none;
      std::uint8_t descriptor[9] = {};
      descriptor[0] = found != Blobs.end() ? 1 : 0;
      const auto size = static_cast<std::uint32_t>(bytes.size());
      std::memcpy(descriptor + 1, &size, 4);
      Request.Add(descriptor, sizeof descriptor);
      Request.Add(bytes.data(), bytes.size());
      continue;
    }
    if (static_cast<std::size_t>(field.Offset) + field.DataSize + 1u > Record.size())
      GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
    Request.Add(Record.data() + field.Offset, field.DataSize + 1u);
  }
}

bool TRemoteCursor::WriteRecord(std::uint16_t Code, const std::vector<std::uint8_t>& Bookmark,
                                std::vector<std::uint8_t>& Record, const TBlobValues& Blobs) {
  Record.resize(RecordSize());
  TItemWriter request;
  request.Int32(FHandle);
  request.Add(Record);
  std::vector<std::uint8_t> bookmark = Bookmark;
  bookmark.resize(BookmarkSize());
  request.Add(bookmark);
  WriteFieldValues(request, Record, Blobs);
  const auto reply = Exchange(Code, request);
  TItemReader in(reply);
  FState.Read(in);
  const std::int32_t written = in.Int32();
  in.Read(Record.data(), Record.size());
  const auto answered = in.Next(BookmarkSize());
  FWrittenBookmark.assign(answered.begin(), answered.end());
  return written == 1;
}

bool TRemoteCursor::AddRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs) {
  return WriteRecord(wire::REQUEST_ADDRECORDBLOCK, {}, Record, Blobs);
}

bool TRemoteCursor::UpdateRecord(const std::vector<std::uint8_t>& Bookmark, std::vector<std::uint8_t>& Record,
                                 const TBlobValues& Blobs) {
  return WriteRecord(wire::REQUEST_UPDATERECORDBLOCK, Bookmark, Record, Blobs);
}

void TRemoteCursor::WriteAtPosition(std::uint16_t Code, std::vector<std::uint8_t>& Record, const TBlobValues& Blobs,
                                    bool Unlock, bool RefreshFilter) {
  Record.resize(RecordSize());
  // Each BLOB field gets a buffer opened for writing; its handle comes
  // back in the field's slot of the record image.
  for (const auto& [field, value] : Blobs) {
    const TFieldDefinition* definition = FInfo.FieldByPos(field);
    if (definition == nullptr || definition->DataType != kDataTypeBlob)
      GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
    OpenBlob(field, Record, kBlobOpenWrite);
  }
  TItemWriter request = PositionedRequest();
  request.Add(Record);
  if (Code == wire::REQUEST_MODIFYRECORD) request.Bool(Unlock);
  request.Bool(RefreshFilter);
  request.Int32(static_cast<std::int32_t>(Blobs.size()));
  for (const auto& [field, value] : Blobs) {
    std::int32_t handle = 0;
    std::memcpy(&handle, Record.data() + FInfo.FieldByPos(field)->Offset + 1, sizeof handle);
    request.Int32(handle);
    request.Bool(false);
    request.Int32(static_cast<std::int32_t>(value.size()));
    if (!value.empty()) request.Add(value.data(), value.size());
  }
  try {
    const auto reply = Exchange(Code, request);
    TItemReader in(reply);
    FState.Read(in);
  } catch (...) {
    if (!Blobs.empty()) FreeAllBlobs();
    throw;
  }
  if (!Blobs.empty()) FreeAllBlobs();
}

void TRemoteCursor::FreeAllBlobs() {
  try {
    TItemWriter request;
    request.Int32(FHandle);
    request.Bool(true);
    Exchange(wire::REQUEST_FREEALLBLOBS, request);
  } catch (...) {
    // The server frees them with the cursor.
  }
}

void TRemoteCursor::AppendRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs, bool RefreshFilter) {
  WriteAtPosition(wire::REQUEST_APPENDRECORD, Record, Blobs, false, RefreshFilter);
}

void TRemoteCursor::ModifyRecord(std::vector<std::uint8_t>& Record, const TBlobValues& Blobs, bool Unlock,
                                 bool RefreshFilter) {
  WriteAtPosition(wire::REQUEST_MODIFYRECORD, Record, Blobs, Unlock, RefreshFilter);
}

std::int32_t TRemoteCursor::DeleteRecords(const std::vector<std::uint8_t>& Records,
                                          const std::vector<std::uint8_t>& Bookmarks, std::int32_t Count) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Int32(Count);
  request.Add(Records);
  request.Add(Bookmarks);
  const auto reply = Exchange(wire::REQUEST_DELETERECORDBLOCK, request);
  TItemReader in(reply);
  FState.Read(in);
  return in.Int32();
}

std::string TRemoteCursor::OpenBlob(std::uint16_t FieldNum, std::vector<std::uint8_t>& Image, std::uint8_t Mode) {
  TItemWriter request;
  request.Int32(FHandle);
  request.Word(FieldNum);
  request.Add(Image);
  request.Byte(Mode);
  request.Bool(false);
  request.Bool(false);
  const auto reply = Exchange(wire::REQUEST_OPENBLOB, request);
  TItemReader in(reply);
  in.Read(Image.data(), Image.size());
  in.Int32();
  const auto contents = in.Next();
  return std::string(reinterpret_cast<const char*>(contents.data()), contents.size());
}

std::string TRemoteCursor::ReadBlob(std::uint16_t FieldNum, const std::uint8_t* Record) {
  std::vector<std::uint8_t> image(Record, Record + RecordSize());
  std::string value = OpenBlob(FieldNum, image, kBlobOpenRead);
  TItemWriter release;
  release.Int32(FHandle);
  release.Word(FieldNum);
  release.Add(image);
  release.Bool(false);
  release.Bool(false);
  Exchange(wire::REQUEST_FREEBLOB, release);
  return value;
}

}  // namespace rovida
