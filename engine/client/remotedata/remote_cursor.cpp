#include "engine/client/remotedata/remote_cursor.h"

#include <algorithm>
#include <cstring>

#include "engine/client/remotedata/remote_channel.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/table_structure_items.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/storage/record_header.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"

namespace rovida {

namespace {

constexpr std::uint8_t kBlobOpenRead = 1;
constexpr std::uint8_t kBlobOpenWrite = 2;

// The physical record number in a record image's header.
std::int32_t RecordNumberOf(const std::vector<std::uint8_t>& Image) {
  std::int32_t number = 0;
  if (Image.size() >= kRecordNumberAt + sizeof number) std::memcpy(&number, Image.data() + kRecordNumberAt, sizeof number);
  return number;
}

}  // namespace

TRemoteCursor::TRemoteCursor(TRemoteDatabase& Database) : TRemoteCursor(Database, Database.Channel()) {}

TRemoteCursor::TRemoteCursor(TRemoteDatabase& Database, TRemoteChannel& Channel) : FChannel(Channel) {
  wire::TWireFrame request;
  request.PackInt32(Database.Handle());
  wire::TWireFrame in = FChannel.Exchange(wire::REQUEST_CREATECURSOR, request);
  FHandle = in.UnpackInt32();
}

TRemoteCursor::TRemoteCursor(TRemoteChannel& Channel, wire::TWireFrame& Result) : FChannel(Channel), FOwned(false) {
  FHandle = Result.UnpackInt32();
  FTableName = Result.UnpackText();
  Result.UnpackBool();  // exclusive
  FTemporary = Result.UnpackBool();
  FResultSet = Result.UnpackBool();
  FSourceTable = Result.UnpackBool();
  FInfo.Read(Result);
  FState.Read(Result);
  FIndexPos = Result.UnpackByte();
}

TRemoteCursor::~TRemoteCursor() {
  if (!FOwned) return;
  try {
    wire::TWireFrame request;
    request.PackInt32(FHandle);
    FChannel.Exchange(wire::REQUEST_FREECURSOR, request);
  } catch (...) {
    // The server frees what a lost connection leaves.
  }
}

wire::TWireFrame TRemoteCursor::PositionedRequest() const {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.Pack(FState.Bookmark);
  request.PackBool(FState.AtBOF);
  request.PackBool(FState.AtEOF);
  return request;
}

void TRemoteCursor::ReadState(wire::TWireFrame& Reply) { FState.Read(Reply); }

wire::TWireFrame TRemoteCursor::Exchange(std::uint16_t Code, const wire::TWireFrame& Request) {
  return FChannel.Exchange(Code, Request);
}

void TRemoteCursor::Open(const std::string& Table, bool Exclusive, bool ReadOnly) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(Table);
  request.PackBool(Exclusive);
  request.PackBool(ReadOnly);
  wire::TWireFrame in = Exchange(wire::REQUEST_OPENCURSOR, request);
  FInfo.Read(in);
  FState.Read(in);
  FIndexPos = in.UnpackByte();
  FTableName = Table;
  FExclusive = Exclusive;
  FReadOnly = ReadOnly;
}

void TRemoteCursor::Reopen() {
  const std::string index_name =
      FIndexPos < FInfo.Indexes.size() ? FInfo.Indexes[FIndexPos].IndexName : std::string();
  const std::vector<std::uint8_t> bookmark = FState.Bookmark;
  const bool at_bof = FState.AtBOF;
  const bool at_eof = FState.AtEOF;
  Close();
  Open(FTableName, FExclusive, FReadOnly);
  // An index that went leaves the cursor on the one the open chose.
  for (std::size_t pos = 0; pos + 1 < FInfo.Indexes.size(); ++pos) {
    if (pos == FIndexPos || FInfo.Indexes[pos].IndexName != index_name) continue;
    SetIndexName(index_name);
    FIndexPos = static_cast<std::uint8_t>(pos);
    break;
  }
  if (at_bof)
    SetToBegin();
  else if (at_eof)
    SetToEnd();
  else if (!bookmark.empty())
    SetToBookmark(bookmark);
}

void TRemoteCursor::CreateTable(const std::string& Table, const std::vector<TFieldDefinition>& Fields,
                                std::uint8_t IndexCount, const std::vector<TIndexDefinition>& Indexes,
                                std::int32_t IndexPageSize, std::int32_t BlobBlockSize) {
  // Version 1.0, the default locale and full-text parameters.
  TTableStructure structure;
  structure.UserMajorVersion = 1;
  structure.IndexPageSize = IndexPageSize;
  structure.BlobBlockSize = BlobBlockSize;
  structure.Fields = Fields;
  structure.IndexCount = IndexCount;
  std::copy_n(Indexes.begin(), std::min<std::size_t>(Indexes.size(), kTextIndexPos), structure.Indexes.begin());
  if (Indexes.size() == kIndexDefinitionSlots) structure.Indexes[kTextIndexPos] = Indexes.back();
  CreateTable(Table, structure, false);
}

void TRemoteCursor::CreateTable(const std::string& Table, const TTableStructure& Structure, bool Overwrite) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(Table);
  request.PackBool(false);  // temporary
  PackTableHeader(request, Structure);
  request.PackBool(Overwrite);
  PackTableDefinitions(request, Structure);
  Exchange(wire::REQUEST_CREATETABLE, request);
}

void TRemoteCursor::Close() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  Exchange(wire::REQUEST_CLOSECURSOR, request);
}

void TRemoteCursor::SetToBegin() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  wire::TWireFrame in = Exchange(wire::REQUEST_SETTOBEGIN, request);
  FState.Read(in);
}

void TRemoteCursor::SetToEnd() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  wire::TWireFrame in = Exchange(wire::REQUEST_SETTOEND, request);
  FState.Read(in);
}

void TRemoteCursor::SetIndexName(const std::string& IndexName) {
  wire::TWireFrame request = PositionedRequest();
  request.PackText(IndexName);
  wire::TWireFrame in = Exchange(wire::REQUEST_SETINDEXNAME, request);
  FState.Read(in);
}

bool TRemoteCursor::SetToBookmark(const std::vector<std::uint8_t>& Bookmark) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.Pack(Bookmark);
  request.PackBool(false);
  request.PackBool(false);
  wire::TWireFrame in = Exchange(wire::REQUEST_SETTOBOOKMARK, request);
  const bool found = in.UnpackBool();
  FState.Read(in);
  return found;
}

TRemoteCursor::TBlock TRemoteCursor::ReadBlock(std::uint16_t Code, const wire::TWireFrame& Request) {
  wire::TWireFrame in = Exchange(Code, Request);
  TBlock block;
  block.Result = in.UnpackInt16();
  FState.Read(in);
  block.Count = in.UnpackInt32();
  if (block.Count < 0) GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
  const auto records = in.UnpackSpan(static_cast<std::size_t>(block.Count) * RecordSize());
  const auto bookmarks = in.UnpackSpan(static_cast<std::size_t>(block.Count) * BookmarkSize());
  block.Records.assign(records.begin(), records.end());
  block.Bookmarks.assign(bookmarks.begin(), bookmarks.end());
  return block;
}

TRemoteCursor::TBlock TRemoteCursor::ReadCountedBlock(std::uint16_t Code, std::int32_t Capacity) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(Capacity);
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
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(ReadOffset);
  request.PackInt32(Capacity);
  return ReadBlock(wire::REQUEST_READABSOLUTERECORDBLOCK, request);
}

TRemoteCursor::TBlock TRemoteCursor::ReadBookmarkBlock(std::int32_t ReadOffset, const std::vector<std::uint8_t>& Bookmark,
                                                       bool ResetPosition, std::int32_t Capacity) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(ReadOffset);
  request.Pack(Bookmark);
  request.PackBool(ResetPosition);
  request.PackInt32(Capacity);
  return ReadBlock(wire::REQUEST_READBOOKMARKRECORDBLOCK, request);
}

std::uint16_t TRemoteCursor::GetCurrentRecord(std::vector<std::uint8_t>& Record, bool Lock) {
  Record.resize(RecordSize());
  wire::TWireFrame request = PositionedRequest();
  request.Pack(Record);
  request.PackBool(Lock);
  wire::TWireFrame in = Exchange(wire::REQUEST_GETCURRECORD, request);
  const std::uint16_t status = in.UnpackInt16();
  FState.Read(in);
  in.UnpackExact(Record.data(), Record.size());
  if (Lock && status == 0 && !FTableLocked) FRecordLocks.insert(FState.PhysicalRecordNumber);
  return status;
}

std::uint16_t TRemoteCursor::LockRecord() {
  // The server checks the image against the stored record: read it first.
  std::vector<std::uint8_t> image;
  const std::uint16_t status = GetCurrentRecord(image, false);
  if (status != 0) return status;
  return GetCurrentRecord(image, true);
}

void TRemoteCursor::LockTable() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  wire::TWireFrame in = Exchange(wire::REQUEST_LOCKTABLE, request);
  FState.Read(in);
  FTableLocked = true;
}

void TRemoteCursor::UnlockTable() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  Exchange(wire::REQUEST_UNLOCKTABLE, request);
  FTableLocked = false;
}

bool TRemoteCursor::LockSemaphore(std::int32_t Semaphore) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(Semaphore);
  return Exchange(wire::REQUEST_LOCKSEMAPHORE, request).UnpackBool();
}

bool TRemoteCursor::UnlockSemaphore(std::int32_t Semaphore) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(Semaphore);
  return Exchange(wire::REQUEST_UNLOCKSEMAPHORE, request).UnpackBool();
}

void TRemoteCursor::SetToRecordNumber(std::int32_t RecordNumber) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(RecordNumber);
  wire::TWireFrame in = Exchange(wire::REQUEST_SETTORECNO, request);
  FState.Read(in);
}

std::int64_t TRemoteCursor::TableSize() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  return Exchange(wire::REQUEST_TABLESIZE, request).UnpackInt64();
}

void TRemoteCursor::FlushBuffers(bool ForceFlush, bool AdjustBuffers, bool ForceDataHeader, bool ForceIndexHeader,
                                 bool ForceBlobHeader) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackBool(ForceFlush);
  request.PackBool(AdjustBuffers);
  request.PackBool(ForceDataHeader);
  request.PackBool(ForceIndexHeader);
  request.PackBool(ForceBlobHeader);
  Exchange(wire::REQUEST_FLUSHBUFFERS, request);
}

TDataHeader TRemoteCursor::DataHeader(const std::string& Table) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackText(Table);
  wire::TWireFrame in = Exchange(wire::REQUEST_GETDATAHEADER, request);
  TDataHeader header = ReadDataHeader(TDataHeaderBytes(in.UnpackSpan(kDataHeaderSize).data(), kDataHeaderSize));
  header.Description = in.UnpackText();
  return header;
}

void TRemoteCursor::FlushOSBuffers() {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  Exchange(wire::REQUEST_FLUSHOSBUFFERS, request);
}

std::uint16_t TRemoteCursor::StepRecord(std::uint16_t Code, std::vector<std::uint8_t>& Record) {
  Record.assign(RecordSize(), 0);
  wire::TWireFrame request = PositionedRequest();
  request.PackInt32(1);
  wire::TWireFrame in = Exchange(Code, request);
  const std::uint16_t status = in.UnpackInt16();
  FState.Read(in);
  in.UnpackExact(Record.data(), Record.size());
  return status;
}

std::uint16_t TRemoteCursor::GetNextRecord(std::vector<std::uint8_t>& Record) {
  return StepRecord(wire::REQUEST_GETNEXTRECORD, Record);
}

std::uint16_t TRemoteCursor::GetPriorRecord(std::vector<std::uint8_t>& Record) {
  return StepRecord(wire::REQUEST_GETPRIORRECORD, Record);
}

void TRemoteCursor::DeleteRecord(const std::vector<std::uint8_t>& Record, bool RefreshFilter) {
  std::vector<std::uint8_t> image = Record;
  image.resize(RecordSize());
  wire::TWireFrame request = PositionedRequest();
  request.Pack(image);
  request.PackBool(RefreshFilter);
  wire::TWireFrame in = Exchange(wire::REQUEST_DELETERECORD, request);
  FState.Read(in);
  FRecordLocks.erase(RecordNumberOf(image));
}

void TRemoteCursor::UnlockRecord(std::int32_t RecordNumber) {
  wire::TWireFrame request = PositionedRequest();
  request.PackInt32(RecordNumber);
  Exchange(wire::REQUEST_UNLOCKRECORD, request);
  FRecordLocks.erase(RecordNumber);
}

void TRemoteCursor::WriteFieldValues(wire::TWireFrame& Request, const std::vector<std::uint8_t>& Record,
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
      Request.Pack(descriptor, sizeof descriptor);
      Request.Pack(bytes.data(), bytes.size());
      continue;
    }
    if (static_cast<std::size_t>(field.Offset) + field.DataSize + 1u > Record.size())
      GetDataEngine().RaiseError(ROVIDA_UNCOMPRESS);
    Request.Pack(Record.data() + field.Offset, field.DataSize + 1u);
  }
}

bool TRemoteCursor::WriteRecord(std::uint16_t Code, const std::vector<std::uint8_t>& Bookmark,
                                std::vector<std::uint8_t>& Record, const TBlobValues& Blobs) {
  Record.resize(RecordSize());
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.Pack(Record);
  std::vector<std::uint8_t> bookmark = Bookmark;
  bookmark.resize(BookmarkSize());
  request.Pack(bookmark);
  WriteFieldValues(request, Record, Blobs);
  wire::TWireFrame in = Exchange(Code, request);
  FState.Read(in);
  const std::int32_t written = in.UnpackInt32();
  in.UnpackExact(Record.data(), Record.size());
  const auto answered = in.UnpackSpan(BookmarkSize());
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
  TRemoteBlobValues values;
  try {
    for (const auto& [field, value] : Blobs) {
      const TFieldDefinition* definition = FInfo.FieldByPos(field);
      if (definition == nullptr || definition->DataType != kDataTypeBlob)
        GetDataEngine().RaiseError(ROVIDA_REMOTEINVREQUEST);
      OpenBlob(field, Record, kBlobOpenWrite);
      TRemoteBlobValue entry;
      std::memcpy(&entry.Handle, Record.data() + definition->Offset + 1, sizeof entry.Handle);
      entry.Data = reinterpret_cast<const std::uint8_t*>(value.data());
      entry.Size = static_cast<std::int32_t>(value.size());
      values.push_back(entry);
    }
    SendAtPosition(Code, Record, values, Unlock, RefreshFilter);
  } catch (...) {
    if (!Blobs.empty()) FreeAllQuietly();
    throw;
  }
  if (!Blobs.empty()) FreeAllQuietly();
}

void TRemoteCursor::SendAtPosition(std::uint16_t Code, std::vector<std::uint8_t>& Record,
                                   const TRemoteBlobValues& Blobs, bool Unlock, bool RefreshFilter) {
  Record.resize(RecordSize());
  wire::TWireFrame request = PositionedRequest();
  request.Pack(Record);
  if (Code == wire::REQUEST_MODIFYRECORD) request.PackBool(Unlock);
  request.PackBool(RefreshFilter);
  request.PackInt32(static_cast<std::int32_t>(Blobs.size()));
  for (const TRemoteBlobValue& blob : Blobs) {
    request.PackInt32(blob.Handle);
    request.PackBool(blob.EngineAllocated);
    request.PackInt32(blob.Size);
    if (blob.Size > 0) request.Pack(blob.Data, static_cast<std::size_t>(blob.Size));
  }
  wire::TWireFrame in = Exchange(Code, request);
  FState.Read(in);
  if (Code == wire::REQUEST_MODIFYRECORD && Unlock) FRecordLocks.erase(RecordNumberOf(Record));
}

void TRemoteCursor::FreeAllQuietly() {
  try {
    FreeAllBlobs(true);
  } catch (...) {
    // The server frees them with the cursor.
  }
}

void TRemoteCursor::FreeAllBlobs(bool Force) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackBool(Force);
  Exchange(wire::REQUEST_FREEALLBLOBS, request);
}

void TRemoteCursor::AppendRecord(std::vector<std::uint8_t>& Record, const TRemoteBlobValues& Blobs,
                                 bool RefreshFilter) {
  SendAtPosition(wire::REQUEST_APPENDRECORD, Record, Blobs, false, RefreshFilter);
}

void TRemoteCursor::ModifyRecord(std::vector<std::uint8_t>& Record, const TRemoteBlobValues& Blobs, bool Unlock,
                                 bool RefreshFilter) {
  SendAtPosition(wire::REQUEST_MODIFYRECORD, Record, Blobs, Unlock, RefreshFilter);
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
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt32(Count);
  request.Pack(Records);
  request.Pack(Bookmarks);
  wire::TWireFrame in = Exchange(wire::REQUEST_DELETERECORDBLOCK, request);
  FState.Read(in);
  return in.UnpackInt32();
}

std::string TRemoteCursor::OpenBlob(std::uint16_t FieldNum, std::vector<std::uint8_t>& Image, std::uint8_t Mode,
                                   bool UsePhysicalFields, bool EngineAllocated) {
  Image.resize(RecordSize());
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt16(FieldNum);
  request.Pack(Image);
  request.PackByte(Mode);
  request.PackBool(UsePhysicalFields);
  request.PackBool(EngineAllocated);
  wire::TWireFrame in = Exchange(wire::REQUEST_OPENBLOB, request);
  in.UnpackExact(Image.data(), Image.size());
  in.UnpackInt32();
  const auto contents = in.UnpackSpan();
  return std::string(reinterpret_cast<const char*>(contents.data()), contents.size());
}

std::string TRemoteCursor::ReadBlob(std::uint16_t FieldNum, const std::uint8_t* Record) {
  std::vector<std::uint8_t> image(Record, Record + RecordSize());
  std::string value = OpenBlob(FieldNum, image, kBlobOpenRead);
  FreeBlob(FieldNum, image);
  return value;
}

void TRemoteCursor::FreeBlob(std::uint16_t FieldNum, const std::vector<std::uint8_t>& Image, bool UsePhysicalFields,
                             bool EngineAllocated) {
  wire::TWireFrame request;
  request.PackInt32(FHandle);
  request.PackInt16(FieldNum);
  std::vector<std::uint8_t> image = Image;
  image.resize(RecordSize());
  request.Pack(image);
  request.PackBool(UsePhysicalFields);
  request.PackBool(EngineAllocated);
  Exchange(wire::REQUEST_FREEBLOB, request);
}

}  // namespace rovida
