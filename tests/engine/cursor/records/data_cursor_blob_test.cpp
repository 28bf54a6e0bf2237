// BLOB handles on record buffers: values of every size around the block
// boundaries round-trip through the files, compressed and not; freed
// chains are reused; handles count their opens; stale record images follow
// the stored record, and an append leaves the stored image current.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/cursor/records/blob_buffer.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;
using testing_support::ErrorCodeOf;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kPlain = 2;   // binary, stored as is
constexpr std::uint16_t kPacked = 3;  // binary, compressed at level 6
constexpr std::uint16_t kNotes = 4;   // memo
constexpr std::int32_t kBlockArea = 512 - 18;

Bytes RandomBytes(std::size_t Size, std::uint32_t Seed) {
  std::mt19937 random(Seed);
  Bytes bytes(Size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Text that compresses well but is not one repeated byte.
Bytes CompressibleBytes(std::size_t Size, std::uint32_t Seed) {
  Bytes bytes(Size);
  for (std::size_t i = 0; i < Size; ++i)
    bytes[i] = static_cast<std::uint8_t>("Nota fiscal de venda ao consumidor "[i % 35] + (i / 4096 + Seed) % 3);
  return bytes;
}

std::int32_t BlocksFor(std::size_t Size) {
  return static_cast<std::int32_t>((Size + kBlockArea - 1) / kBlockArea);
}

class CursorBlobTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {
        MakeField("Code", kDataTypeInteger), MakeField("Plain", kDataTypeBlob),
        MakeField("Packed", kDataTypeBlob), MakeField("Notes", kDataTypeBlob, kSubTypeMemo)};
    fields[2].Compression = 6;
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyUnique = true;
    indexes[0].KeyFields[0] = kCode;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(1046, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{},
                        false, static_cast<std::uint16_t>(fields.size()), fields, 0, indexes, false);
    // Shared, as a shop's tills use it: every write takes its locks.
    Cursor->SetExclusive(false);
    Cursor->OpenCursor();
    Record.assign(Cursor->RecordSize(), 0);
  }

  void TearDown() override {
    if (Other != nullptr) Other->Destroy();
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  void Put(TDataCursor& C, std::uint16_t Field, std::uint8_t* Buffer, const Bytes& Value) {
    std::int32_t size = 0;
    C.OpenBlob(Field, Buffer, kBlobOpenWrite, false, false, size);
    C.TruncateBlob(Field, Buffer, false, 0);
    C.PutBlob(Field, Buffer, false, 0, Value.data(), static_cast<std::int32_t>(Value.size()));
  }

  Bytes Get(TDataCursor& C, std::uint16_t Field, std::uint8_t* Buffer) {
    std::int32_t size = -1;
    C.OpenBlob(Field, Buffer, kBlobOpenRead, false, false, size);
    EXPECT_EQ(C.GetBlobSize(Field, Buffer, false), size);
    Bytes value(static_cast<std::size_t>(size));
    std::int32_t read = 0;
    C.GetBlob(Field, Buffer, false, 0, value.data(), size, read);
    EXPECT_EQ(read, size);
    C.FreeBlob(Field, Buffer, false, false);
    return value;
  }

  // Appends a record with Code and the given BLOB values.
  void Append(std::int32_t Code, const std::vector<std::pair<std::uint16_t, Bytes>>& Values) {
    const std::size_t open = Cursor->OpenBlobCount();
    Cursor->InitRecord(Record.data());
    Cursor->PutField(kCode, Record.data(), &Code);
    for (const auto& [field, value] : Values) Put(*Cursor, field, Record.data(), value);
    Cursor->AppendRecord(Record.data());
    for (const auto& [field, value] : Values) Cursor->FreeBlob(field, Record.data(), false, false);
    EXPECT_EQ(Cursor->OpenBlobCount(), open);
  }

  // Reads the record at Rank of the primary index, locked for an edit
  // when asked.
  void Seek(TDataCursor& C, std::int32_t Rank, bool Lock = false) {
    ASSERT_TRUE(C.SetToRecordNumber(Rank));
    ASSERT_EQ(C.GetCurrentRecord(Record.data(), false), 0);
    // The locking read checks the image the caller holds.
    if (Lock) {
      ASSERT_EQ(C.GetCurrentRecord(Record.data(), true), 0);
    }
  }

  void Reopen() {
    Cursor->CloseCursor();
    Cursor->OpenCursor();
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
  Bytes Record;
};

TEST_F(CursorBlobTest, ValuesRoundTripAroundBlockBoundariesCompressedOrNot) {
  struct Case {
    std::uint16_t Field;
    std::size_t Size;
  };
  const std::vector<Case> cases = {{kPlain, 0},      {kPlain, 1},      {kPlain, 494},
                                   {kPlain, 495},    {kPlain, 1000},   {kPlain, 1 << 20},
                                   {kPacked, 0},     {kPacked, 1},     {kPacked, 494},
                                   {kPacked, 495},   {kPacked, 1 << 20}};
  std::vector<Bytes> values;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("field " + std::to_string(c.Field) + " size " + std::to_string(c.Size));
    values.push_back(c.Field == kPlain ? RandomBytes(c.Size, static_cast<std::uint32_t>(i))
                                       : CompressibleBytes(c.Size, static_cast<std::uint32_t>(i)));
    const std::int32_t blocks_before = Cursor->PhysicalBlocksUsed();
    Append(static_cast<std::int32_t>(i + 1), {{c.Field, values.back()}});
    const std::int32_t blocks = Cursor->PhysicalBlocksUsed() - blocks_before;
    if (c.Field == kPlain) {
      // 1,000 bytes take three blocks (494, 494 and 12 bytes).
      EXPECT_EQ(blocks, BlocksFor(c.Size));
    } else if (c.Size == 0) {
      EXPECT_EQ(blocks, 0);
    } else {
      EXPECT_GE(blocks, 1);
      if (c.Size > 100000) {
        EXPECT_LT(blocks, BlocksFor(c.Size) / 10);
      }
    }
  }
  // Read back through a fresh open: nothing comes from the caches.
  Reopen();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("field " + std::to_string(c.Field) + " size " + std::to_string(c.Size));
    Seek(*Cursor, static_cast<std::int32_t>(i + 1));
    bool blank = false;
    Cursor->GetField(c.Field, Record.data(), nullptr, blank);
    EXPECT_EQ(blank, c.Size == 0);
    const Bytes read = Get(*Cursor, c.Field, Record.data());
    EXPECT_EQ(read.size(), c.Size);
    EXPECT_TRUE(read == values[i]);
    // The other BLOB fields of the record are empty.
    EXPECT_TRUE(Get(*Cursor, c.Field == kPlain ? kPacked : kPlain, Record.data()).empty());
  }
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
}

TEST_F(CursorBlobTest, FreedChainsAreReusedByTheNextRecord) {
  Append(1, {{kPlain, RandomBytes(1 << 20, 1)}, {kPacked, CompressibleBytes(300000, 1)},
             {kNotes, Bytes(5000, 'x')}});
  Append(2, {{kNotes, Bytes(10, 'y')}});
  const std::int64_t blob_size = Cursor->BlobFileSize();
  const std::int64_t data_size = Cursor->DataFileSize();
  const std::int32_t blocks = Cursor->PhysicalBlocksUsed();

  struct Step {
    const char* Label;
    Bytes Plain;
  };
  const std::vector<Step> steps = {{"same size", RandomBytes(1 << 20, 2)},
                                   {"smaller", RandomBytes(300000, 3)},
                                   {"empty", Bytes()},
                                   {"full size again", RandomBytes(1 << 20, 4)}};
  std::int32_t code = 10;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Label);
    Seek(*Cursor, 1);
    Cursor->DeleteRecord(Record.data());
    ++code;
    Append(code, {{kPlain, s.Plain}});
    EXPECT_EQ(Cursor->PhysicalBlocksUsed(), blocks);
    EXPECT_EQ(Cursor->BlobFileSize(), blob_size);
    EXPECT_EQ(Cursor->DataFileSize(), data_size);
    Reopen();
    Seek(*Cursor, 2);  // codes 2 and `code`
    EXPECT_TRUE(Get(*Cursor, kPlain, Record.data()) == s.Plain);
    // The reused slot's other chains hold empty values.
    EXPECT_TRUE(Get(*Cursor, kPacked, Record.data()).empty());
    EXPECT_TRUE(Get(*Cursor, kNotes, Record.data()).empty());
    // Move the record back to rank 1 for the next round's delete.
    Seek(*Cursor, 2, true);
    const std::int32_t one = 1;
    Cursor->PutField(kCode, Record.data(), &one);
    Cursor->ModifyRecord(Record.data());
  }
  // A modify that grows a shrunken value reuses the blocks left behind it.
  Seek(*Cursor, 1, true);
  Put(*Cursor, kPlain, Record.data(), RandomBytes(1000, 9));
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  Seek(*Cursor, 1, true);
  const Bytes grown = RandomBytes((1 << 20) - 5, 10);
  Put(*Cursor, kPlain, Record.data(), grown);
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  EXPECT_EQ(Cursor->PhysicalBlocksUsed(), blocks);
  Reopen();
  Seek(*Cursor, 1);
  EXPECT_TRUE(Get(*Cursor, kPlain, Record.data()) == grown);
}

TEST_F(CursorBlobTest, HandlesCountOpensAndGuardTheirModes) {
  const Bytes value = RandomBytes(1000, 5);
  Append(1, {{kPlain, value}});
  Seek(*Cursor, 1);
  std::int32_t block = 0;
  bool blank = false;
  Cursor->GetField(kPlain, Record.data(), &block, blank);
  ASSERT_GT(block, 0);

  // Two opens on one buffer share a handle; the last free gives the
  // first-block number back.
  std::int32_t size = 0;
  Cursor->OpenBlob(kPlain, Record.data(), kBlobOpenRead, false, false, size);
  std::int32_t handle = 0;
  Cursor->GetField(kPlain, Record.data(), &handle, blank);
  EXPECT_LT(handle, 0);
  Cursor->OpenBlob(kPlain, Record.data(), kBlobOpenRead, false, false, size);
  EXPECT_EQ(size, 1000);
  std::int32_t again = 0;
  Cursor->GetField(kPlain, Record.data(), &again, blank);
  EXPECT_EQ(again, handle);
  EXPECT_EQ(Cursor->OpenBlobCount(), 1u);

  // Reads: the middle, 10 bytes before the end, past the end.
  struct Read {
    std::int32_t Offset, Length, Expected;
  };
  for (const Read& r : std::vector<Read>{{0, 1000, 1000}, {990, 100, 10}, {1000, 5, 0},
                                         {5000, 5, 0}, {494, 1, 1}}) {
    Bytes out(static_cast<std::size_t>(r.Length), 0);
    std::int32_t read = -1;
    Cursor->GetBlob(kPlain, Record.data(), false, r.Offset, out.data(), r.Length, read);
    EXPECT_EQ(read, r.Expected) << r.Offset;
    if (read > 0) {
      EXPECT_EQ(0, std::memcmp(out.data(), value.data() + r.Offset, static_cast<std::size_t>(read)));
    }
  }
  // Read mode: writes change nothing.
  const std::uint8_t byte = 0xEE;
  Cursor->PutBlob(kPlain, Record.data(), false, 0, &byte, 1);
  Cursor->PutBlob(kPlain, Record.data(), false, 2000, &byte, 1);
  Cursor->TruncateBlob(kPlain, Record.data(), false, 3);
  EXPECT_EQ(Cursor->GetBlobSize(kPlain, Record.data(), false), 1000);

  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  Cursor->GetField(kPlain, Record.data(), &again, blank);
  EXPECT_EQ(again, handle);
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  Cursor->GetField(kPlain, Record.data(), &again, blank);
  EXPECT_EQ(again, block);
  EXPECT_FALSE(blank);
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);

  // Operations on a field that holds no handle, or a stale one.
  std::int32_t read = 0;
  Bytes out(10);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->GetBlob(kPlain, Record.data(), false, 0, out.data(), 10, read); }),
            ROVIDA_INVALIDBLOBHANDLE);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->FreeBlob(kPlain, Record.data(), false, false); }),
            ROVIDA_INVALIDBLOBHANDLE);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->GetBlobSize(kPlain, Record.data(), false); }),
            ROVIDA_INVALIDBLOBHANDLE);
  Bytes stale = Record;
  std::memcpy(stale.data() + Cursor->GetFieldDefinition(kPlain)->Offset + 1, &handle, 4);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->OpenBlob(kPlain, stale.data(), kBlobOpenRead, false, false, size); }),
            ROVIDA_INVALIDBLOBOFFSET);
  EXPECT_EQ(ErrorCodeOf([&] { Cursor->OpenBlob(kCode, Record.data(), kBlobOpenRead, false, false, size); }),
            ROVIDA_INVALIDBLOBHANDLE);

  // At most 128 open values per cursor.
  std::vector<Bytes> copies(kMaxOpenBlobs + 1, Record);
  for (std::size_t i = 0; i < kMaxOpenBlobs; ++i)
    Cursor->OpenBlob(kPlain, copies[i].data(), kBlobOpenRead, false, false, size);
  EXPECT_EQ(ErrorCodeOf([&] {
              Cursor->OpenBlob(kPlain, copies[kMaxOpenBlobs].data(), kBlobOpenRead, false, false, size);
            }),
            ROVIDA_OPENBLOBLIMIT);
  for (std::size_t i = 0; i < kMaxOpenBlobs; ++i) Cursor->FreeBlob(kPlain, copies[i].data(), false, false);
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
}

TEST_F(CursorBlobTest, StaleImagesFollowTheStoredRecordOrFail) {
  Append(1, {{kNotes, Bytes(700, 'a')}});
  Append(2, {{kNotes, Bytes(20, 'b')}});
  Other = &TDataCursor::Create(*Directory);
  Other->SetTableName("items");
  Other->OpenCursor();
  Bytes stale(Other->RecordSize());
  ASSERT_TRUE(Other->SetToRecordNumber(1));
  ASSERT_EQ(Other->GetCurrentRecord(stale.data(), false), 0);
  Bytes stale2(Other->RecordSize());
  ASSERT_TRUE(Other->SetToRecordNumber(2));
  ASSERT_EQ(Other->GetCurrentRecord(stale2.data(), false), 0);

  // Rewritten in place by the first cursor: the second reads the new value.
  Seek(*Cursor, 1, true);
  Put(*Cursor, kNotes, Record.data(), Bytes(900, 'c'));
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kNotes, Record.data(), false, false);
  EXPECT_TRUE(Get(*Other, kNotes, stale.data()) == Bytes(900, 'c'));

  // Deleted by the first cursor: the value is gone.
  Seek(*Cursor, 2);
  Cursor->DeleteRecord(Record.data());
  std::int32_t size = 0;
  EXPECT_EQ(ErrorCodeOf([&] { Other->OpenBlob(kNotes, stale2.data(), kBlobOpenRead, false, false, size); }),
            ROVIDA_KEYORRECDELETED);
  EXPECT_EQ(Other->OpenBlobCount(), 0u);
}

TEST_F(CursorBlobTest, CallerHandlesOutliveTheRecordWrite) {
  // The engine frees its own buffers after a write; the caller's stay open
  // and readable until the caller frees them.
  Cursor->InitRecord(Record.data());
  const std::int32_t code = 1;
  Cursor->PutField(kCode, Record.data(), &code);
  const Bytes value = CompressibleBytes(3000, 7);
  Put(*Cursor, kPacked, Record.data(), value);
  Cursor->AppendRecord(Record.data());
  EXPECT_EQ(Cursor->OpenBlobCount(), 1u);
  ASSERT_TRUE(Cursor->ValidBlobHandle(kPacked, Record.data(), false));
  Bytes out(value.size());
  std::int32_t read = 0;
  Cursor->GetBlob(kPacked, Record.data(), false, 0, out.data(), static_cast<std::int32_t>(out.size()), read);
  EXPECT_EQ(read, 3000);
  EXPECT_TRUE(out == value);
  Cursor->FreeBlob(kPacked, Record.data(), false, false);
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);
  Reopen();
  Seek(*Cursor, 1);
  EXPECT_TRUE(Get(*Cursor, kPacked, Record.data()) == value);
}

TEST_F(CursorBlobTest, AnUnrefreshedAppendLeavesTheStoredImageCurrent) {
  // Without the refresh no read follows the write: the current record is
  // the image stored, whose BLOB fields name their blocks, not the
  // caller's handles.
  Cursor->InitRecord(Record.data());
  const std::int32_t code = 1;
  Cursor->PutField(kCode, Record.data(), &code);
  Put(*Cursor, kPlain, Record.data(), RandomBytes(700, 3));
  Cursor->AppendRecord(Record.data(), false);
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  const Bytes current(Cursor->CurrentRecordBuffer(), Cursor->CurrentRecordBuffer() + Cursor->RecordSize());
  Reopen();
  Seek(*Cursor, 1);
  EXPECT_EQ(current, Record);
}

TEST_F(CursorBlobTest, ClonedRecordsGetTheirOwnValues) {
  const Bytes plain = RandomBytes(2000, 11);
  const Bytes packed = CompressibleBytes(5000, 12);
  Append(1, {{kPlain, plain}, {kPacked, packed}});
  ASSERT_TRUE(Cursor->SetToRecordNumber(1));
  ASSERT_EQ(Cursor->CloneCurrentRecord(Record.data()), 0);
  // The copies are new values of the clone, not the original's chains.
  EXPECT_TRUE(Cursor->ValidBlobHandle(kPlain, Record.data(), false));
  EXPECT_TRUE(Cursor->ValidBlobHandle(kPacked, Record.data(), false));
  EXPECT_FALSE(Cursor->ValidBlobHandle(kNotes, Record.data(), false));
  const std::int32_t code = 2;
  Cursor->PutField(kCode, Record.data(), &code);
  const std::int32_t blocks = Cursor->PhysicalBlocksUsed();
  Cursor->AppendRecord(Record.data());
  EXPECT_GT(Cursor->PhysicalBlocksUsed(), blocks + BlocksFor(plain.size()) - 1);
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  Cursor->FreeBlob(kPacked, Record.data(), false, false);
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);

  // Changing the original leaves the clone as it was.
  Seek(*Cursor, 1, true);
  Put(*Cursor, kPlain, Record.data(), Bytes(10, 1));
  Cursor->ModifyRecord(Record.data());
  Cursor->FreeBlob(kPlain, Record.data(), false, false);
  Reopen();
  Seek(*Cursor, 2);
  EXPECT_TRUE(Get(*Cursor, kPlain, Record.data()) == plain);
  EXPECT_TRUE(Get(*Cursor, kPacked, Record.data()) == packed);
  Seek(*Cursor, 1);
  EXPECT_TRUE(Get(*Cursor, kPlain, Record.data()) == Bytes(10, 1));
}

TEST_F(CursorBlobTest, ValuesOpenOnOtherRecordsStayOutOfAWrite) {
  // A screen shows record 1's values while the till appends and edits
  // other records: the open handles belong to record 1 only.
  const Bytes shown = RandomBytes(1500, 13);
  Append(1, {{kPlain, shown}, {kNotes, Bytes(600, 'n')}});
  Bytes screen(Cursor->RecordSize());
  ASSERT_TRUE(Cursor->SetToRecordNumber(1));
  ASSERT_EQ(Cursor->GetCurrentRecord(screen.data(), false), 0);
  std::int32_t size = 0;
  Cursor->OpenBlob(kPlain, screen.data(), kBlobOpenRead, false, false, size);
  Cursor->OpenBlob(kNotes, screen.data(), kBlobOpenWrite, false, false, size);

  Append(2, {});
  Append(3, {{kPacked, CompressibleBytes(800, 3)}});
  Seek(*Cursor, 2, true);
  const std::int32_t code = 4;
  Cursor->PutField(kCode, Record.data(), &code);
  Cursor->ModifyRecord(Record.data());
  Seek(*Cursor, 2);  // code 3
  Cursor->DeleteRecord(Record.data());
  Cursor->FreeBlob(kPlain, screen.data(), false, false);
  Cursor->FreeBlob(kNotes, screen.data(), false, false);
  EXPECT_EQ(Cursor->OpenBlobCount(), 0u);

  Reopen();
  Seek(*Cursor, 1);
  EXPECT_TRUE(Get(*Cursor, kPlain, Record.data()) == shown);
  EXPECT_TRUE(Get(*Cursor, kNotes, Record.data()) == Bytes(600, 'n'));
  Seek(*Cursor, 2);  // code 4
  bool blank = false;
  std::int32_t stored_code = 0;
  Cursor->GetField(kCode, Record.data(), &stored_code, blank);
  EXPECT_EQ(stored_code, 4);
  for (const std::uint16_t field : {kPlain, kPacked, kNotes}) {
    Cursor->GetField(field, Record.data(), nullptr, blank);
    EXPECT_TRUE(blank) << field;
    EXPECT_TRUE(Get(*Cursor, field, Record.data()).empty()) << field;
  }
}

}  // namespace
}  // namespace rovida
