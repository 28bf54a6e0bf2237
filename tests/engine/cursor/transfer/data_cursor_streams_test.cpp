// Table streams: the exact bytes of each mode, round trips through a twin
// table, a cache's changes applied in mode 2 with the error callback's
// answers, conversions of entries that differ from the table, streams of
// older versions, damaged and truncated streams refused whole (also under
// random damage), and a cursor put on another cursor's record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/crypto/md5.h"
#include "engine/cursor/records/write_abort.h"
#include "tests/engine/cursor/transfer_table_fixture.h"

namespace rovida {
namespace {

using testing_support::kItemFields;
using testing_support::LayOut;
using testing_support::MakeField;
using testing_support::ProgressSeen;
using testing_support::ErrorCodeOf;
using testing_support::RecordProgress;
using testing_support::TransferTableTest;
using testing_support::TRowText;
using Bytes = std::vector<std::uint8_t>;

// Builds table streams byte by byte with TStreamBytes and compares them with what a cursor saves,
// or feeds them to a cursor and checks rows, error codes and callback calls. CursorStreamsTest
// adds two small tables of one structure, so what one saves the other can load;
// CursorStreamApplyTest fills the items table and hooks up AnswerCacheError for mode 2. That
// callback and the tests share the static Script(): a test puts its answers there before the load
// and reads the recorded calls after it. SetUp clears the script, so nothing carries over between
// tests.
constexpr std::uint8_t kCopyMode = 0;
constexpr std::uint8_t kCacheMode = 1;
constexpr std::uint8_t kApplyMode = 2;

// Streams written by hand from the published layout.
class TStreamBytes {
 public:
  // Size is the stored size, and for text it counts the terminating zero: VARCHAR(3) has Size 4
  // and VARCHAR(20) has Size 21.
  struct TEntry {
    std::uint8_t Type;
    std::uint16_t Size;
    std::string Name;
  };

  TStreamBytes& U8(std::uint8_t V) {
    B.push_back(V);
    return *this;
  }
  TStreamBytes& U16(std::uint16_t V) { return Int(V, 2); }
  // The cast to unsigned keeps the bit pattern, so -5 goes out as FB FF FF FF and the shifts in
  // Int work on a value without a sign.
  TStreamBytes& I32(std::int32_t V) { return Int(static_cast<std::uint32_t>(V), 4); }
  TStreamBytes& I64(std::int64_t V) { return Int(static_cast<std::uint64_t>(V), 8); }
  TStreamBytes& Text(const std::string& V) {
    B.insert(B.end(), V.begin(), V.end());
    return *this;
  }
  TStreamBytes& Raw(const Bytes& V) {
    B.insert(B.end(), V.begin(), V.end());
    return *this;
  }
  // A fixed-size value: text padded with zeros.
  TStreamBytes& Value(const std::string& V, std::size_t Size) {
    // The leading 1 says that a value follows, where Null() writes a lone 0. Value("ab", 4) gives
    // 01 61 62 00 00; text longer than Size is cut and then has no terminating zero.
    U8(1);
    Bytes bytes(Size, 0);
    std::memcpy(bytes.data(), V.data(), std::min(Size, V.size()));
    return Raw(bytes);
  }
  TStreamBytes& IntValue(std::int32_t V) { return U8(1).I32(V); }
  TStreamBytes& BlobValue(const std::string& V) {
    // The length counts content bytes only, with no terminator: "xyz" gives 01, then 03 00 00 00,
    // then the three letters.
    return U8(1).I32(static_cast<std::int32_t>(V.size())).Text(V);
  }
  TStreamBytes& Null() { return U8(0); }

  // Writes 16 signature bytes, 8 of version and 2 of entry count, 26 in all, before the entries.
  // The damage cases cut and patch at offsets counted from this layout, so a change here moves
  // them.
  TStreamBytes& Header(std::int64_t Version, const std::vector<TEntry>& Entries) {
    std::array<std::uint8_t, 16> signature{};
    // The signature text stays the same for each Version passed in, so a stream of an older
    // version differs in its version number and layout but not in its first 16 bytes.
    MD5DigestToBytes(MD5DigestOfString("ROVIDA4.29"), signature.data());
    B.insert(B.end(), signature.begin(), signature.end());
    I64(Version).U16(static_cast<std::uint16_t>(Entries.size()));
    for (const TEntry& e : Entries) {
      U8(e.Type);
      // From 40200 on an entry takes 5 bytes plus its name, before that 4 plus its name. The three
      // tiny entries with their four-letter names therefore need 27 bytes, and the whole header
      // 53.
      if (Version >= 40200)
        U16(e.Size);
      else
        U8(static_cast<std::uint8_t>(e.Size));
      U8(0).U8(static_cast<std::uint8_t>(e.Name.size())).Text(e.Name);
    }
    return *this;
  }

  // Takes 25 bytes: 4 for the number, 4 for the ID, 16 for the hash and 1 for the status. It must
  // come directly before the record's values, and only in streams for modes 1 and 2.
  TStreamBytes& Info(std::int32_t Number, std::int32_t ID, const TMD5Digest& Hash,
                     std::uint8_t Status) {
    I32(Number).I32(ID);
    std::array<std::uint8_t, 16> hash{};
    MD5DigestToBytes(Hash, hash.data());
    B.insert(B.end(), hash.begin(), hash.end());
    return U8(Status);
  }

  Bytes B;

 private:
  template <typename T>
  TStreamBytes& Int(T V, int Width) {
    // Low byte first: U16(1025) becomes 01 04.
    for (int i = 0; i < Width; ++i) B.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
    return *this;
  }
};

// The tiny table's entries: Code INTEGER, Name VARCHAR(3), Data BLOB.
const std::vector<TStreamBytes::TEntry> kTinyEntries = {
    {kDataTypeInteger, 4, "Code"}, {kDataTypeString, 4, "Name"}, {kDataTypeBlob, 8, "Data"}};

// One call as the callback saw it. OperationType is 0 for an insert, 1 for a change and 2 for a
// deletion, as the apply tests expect.
struct TCacheErrorCall {
  std::int32_t RecordNumber;
  std::uint8_t OperationType;
  bool Retrying;
  std::uint16_t Code;
};

struct TCacheErrorScript {
  // An answer of 0 raises the error, 1 aborts the load, 2 retries the change and 3 skips it. The
  // list must not be empty once a callback can run, because the index is worked out from its size.
  std::vector<std::uint8_t> Answers;  // one per call, the last repeated
  std::vector<TCacheErrorCall> Calls;
  // Needed only for the repair before a retry, where the callback writes through this cursor's
  // PutField.
  TDataCursor* Cursor = nullptr;
  std::int32_t FixCode = 0;  // put into Code before a retry, when not 0
};

TCacheErrorScript& Script() {
  // The callback is a free function with no access to the fixture, so its answers and its log live
  // in one static object that both sides reach.
  static TCacheErrorScript script;
  return script;
}

bool AnswerCacheError(std::int32_t, std::int32_t RecordNumber, std::uint16_t,
                      std::uint8_t* RecordBuffer, std::uint8_t*, const std::exception& E,
                      std::uint8_t OperationType, bool Retrying, std::uint8_t& Response) {
  TCacheErrorScript& s = Script();
  // An exception that is not an engine error makes the cast give null and is logged with code 0,
  // so it can't pass for an expected engine code.
  const auto* engine = dynamic_cast<const EROVIDAEngineError*>(&E);
  s.Calls.push_back({RecordNumber, OperationType, Retrying,
                     static_cast<std::uint16_t>(engine ? engine->ErrorCode() : 0)});
  // The call has just been added, so the count is at least 1. With Answers {3}, the second call
  // takes min(2, 1) - 1 = 0 and gets 3 again.
  Response = s.Answers[std::min(s.Calls.size(), s.Answers.size()) - 1];
  // The new key goes into the buffer that the failed change is retried from, so the retry sees the
  // mended value and not the one in the stream.
  if (Response == 2 && s.FixCode != 0) s.Cursor->PutField(testing_support::kCode, RecordBuffer, &s.FixCode);
  return true;
}

class CursorStreamsTest : public TransferTableTest {
 protected:
  void SetUp() override {
    TransferTableTest::SetUp();
    const std::vector<TFieldDefinition> fields =
        LayOut({MakeField("Code", kDataTypeInteger), MakeField("Name", kDataTypeString, 0, 3),
                MakeField("Data", kDataTypeBlob)});
    CreateTable("tiny", fields);
    CreateTable("tiny2", fields);
    Tiny = &Open("tiny");
    Tiny2 = &Open("tiny2");
    // Must run before a derived SetUp stores its cursor in the script, since this clears the
    // pointer along with the answers and calls.
    Script() = {};
  }

  void TearDown() override {
    // These cursors are closed before the base class takes down the items tables and then the
    // folder they were created in.
    Tiny->Destroy();
    Tiny2->Destroy();
    TransferTableTest::TearDown();
  }

  TDataCursor& Open(const std::string& Name) {
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Name);
    cursor.SetExclusive(true);
    cursor.OpenCursor();
    return cursor;
  }

  // An empty Name or Data stays NULL, because PutText returns without writing for empty text.
  void AppendTiny(TDataCursor& C, std::int32_t Code, const std::string& Name,
                  const std::string& Data) {
    std::vector<std::uint8_t> record(C.RecordSize(), 0);
    C.InitRecord(record.data());
    C.PutField(1, record.data(), &Code);
    PutText(C, 2, record.data(), Name);
    PutText(C, 3, record.data(), Data);
    C.AppendRecord(record.data());
    // PutText leaves the BLOB it wrote open in the record buffer. It has to stay open until
    // AppendRecord has stored it, and is released only here.
    C.FreeAllBlobs(true, false);
  }

  // Code|Name|Data of every record in the active order.
  std::vector<std::string> TinyRows(TDataCursor& C) {
    std::vector<std::string> rows;
    std::vector<std::uint8_t> record(C.RecordSize(), 0);
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0)
      rows.push_back(GetText(C, 1, record.data()) + "|" + GetText(C, 2, record.data()) + "|" +
                     GetText(C, 3, record.data()));
    return rows;
  }

  // RecordID and RecordHash of every record in the active order.
  std::vector<std::pair<std::int32_t, Bytes>> Identities(TDataCursor& C) {
    std::vector<std::pair<std::int32_t, Bytes>> ids;
    std::vector<std::uint8_t> record(C.RecordSize(), 0);
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0) {
      Bytes hash(16, 0);
      MD5DigestToBytes(TDataCursor::GetRecordHash(record.data()), hash.data());
      ids.emplace_back(TDataCursor::GetRecordID(record.data()), hash);
    }
    return ids;
  }

  // The stored record at a physical number.
  Bytes Stored(TDataCursor& C, std::int32_t Number) {
    C.SetCurrentRecord(Number);
    return Bytes(C.CurrentRecordBuffer(), C.CurrentRecordBuffer() + C.RecordSize());
  }

  Bytes Save(TDataCursor& C, std::uint8_t Mode) {
    Bytes stream;
    C.SaveToStream(stream, Mode, false);
    return stream;
  }

  void Load(TDataCursor& C, const Bytes& Stream, std::uint8_t Mode) {
    C.LoadFromStream(Stream, Mode, false, false);
  }

  TDataCursor* Tiny = nullptr;
  TDataCursor* Tiny2 = nullptr;
};

TEST_F(CursorStreamsTest, SavesTheExactBytesOfEachMode) {
  AppendTiny(*Tiny, 7, "ab", "xyz");
  AppendTiny(*Tiny, 8, "", "");
  TStreamBytes copy;
  copy.Header(42900, kTinyEntries);
  copy.IntValue(7).Value("ab", 4).BlobValue("xyz");
  // The NULL text and the NULL BLOB take one byte each, with no padding and no length, so this
  // record is 7 bytes long.
  copy.IntValue(8).Null().Null();
  EXPECT_EQ(Save(*Tiny, kCopyMode), copy.B);

  // Mode 1: each record with its physical number, RecordID, RecordHash and
  // status first.
  const Bytes first = Stored(*Tiny, 1);
  const Bytes second = Stored(*Tiny, 2);
  TStreamBytes cache;
  cache.Header(42900, kTinyEntries);
  // RecordID and RecordHash are read from the stored record, as the test can't know them
  // beforehand; the number and the status are fixed by the two appends.
  cache.Info(1, TDataCursor::GetRecordID(first.data()), TDataCursor::GetRecordHash(first.data()), 0)
      .IntValue(7).Value("ab", 4).BlobValue("xyz");
  cache.Info(2, TDataCursor::GetRecordID(second.data()), TDataCursor::GetRecordHash(second.data()), 0)
      .IntValue(8).Null().Null();
  EXPECT_EQ(Save(*Tiny, kCacheMode), cache.B);

  // Mode 2 writes only the records whose status is not 0: none here.
  TStreamBytes none;
  none.Header(42900, kTinyEntries);
  EXPECT_EQ(Save(*Tiny, kApplyMode), none.B);
  // Saving an empty table gives the header alone, and loading it appends
  // nothing.
  EXPECT_EQ(Save(*Tiny2, kCopyMode), none.B);
  // A header without records is a whole stream, so this load must pass without an error.
  Load(*Tiny2, none.B, kCopyMode);
  EXPECT_EQ(Tiny2->RecordCount(), 0);
}

TEST_F(CursorStreamsTest, RoundTripsThroughATwinTable) {
  std::string big(200000, '\0');
  std::mt19937 random(7);
  // The fixed seed gives the same 200000 letters on each run, so a failure can be repeated.
  for (char& c : big) c = static_cast<char>('a' + random() % 26);
  Append(*Items, {"1", "a\"b", "12.25", "1.5", "2024-02-29", "12:00:05.007",
                  "2024-02-29 12:00:05.007", "True", big});
  // A record with only its key set sends each of the other eight fields through as NULL, next to
  // two records that fill all nine.
  Append(*Items, {"2", "", "", "", "", "", "", "", ""});
  Append(*Items, {"3", "three", "-7", "1e300", "0001-01-01", "00:00", "9999-12-31 23:59:59.999",
                  "False", "small memo"});
  Items->SetProgressCallback(0, RecordProgress);
  Session->SetProgress(10);
  ProgressSeen().clear();
  const Bytes stream = Save(*Items, kCopyMode);
  // Three records give 100 * 1 / 3 = 33, 100 * 2 / 3 = 66 and then 100.
  EXPECT_EQ(ProgressSeen(), (std::vector<std::uint16_t>{33, 66, 100}));
  ASSERT_GT(stream.size(), 200000u);

  ProgressSeen().clear();
  Copy->SetProgressCallback(0, RecordProgress);
  Load(*Copy, stream, kCopyMode);
  EXPECT_EQ(Rows(*Copy), Rows(*Items));
  // Comparing bytes is stricter than comparing rows: it also catches a value that changed but
  // still reads as the same engine text.
  EXPECT_EQ(Save(*Copy, kCopyMode), stream);
  ASSERT_FALSE(ProgressSeen().empty());
  EXPECT_EQ(ProgressSeen().back(), 100);

  // Mode 1 keeps RecordIDs and RecordHashes.
  Copy->EmptyTable();
  Load(*Copy, Save(*Items, kCacheMode), kCacheMode);
  Copy->ForceRefresh();
  EXPECT_EQ(Rows(*Copy), Rows(*Items));
  // Equal rows would not show this, because RecordID and RecordHash are not among the fields that
  // Rows reads.
  EXPECT_EQ(Identities(*Copy), Identities(*Items));

  // An empty stream changes nothing and reports 100.
  ProgressSeen().clear();
  // Zero bytes are accepted, whereas a stream of 10 bytes is refused for its signature.
  Copy->LoadFromStream({}, kCopyMode, false, false);
  EXPECT_EQ(ProgressSeen(), (std::vector<std::uint16_t>{100}));
  EXPECT_EQ(Copy->RecordCount(), 3);
}

TEST_F(CursorStreamsTest, EntriesDifferingFromTheTableAreConverted) {
  // Code as SMALLINT, NAME in other letters and longer, no Data entry.
  TStreamBytes stream;
  stream.Header(42900, {{kDataTypeSmallInt, 2, "code"}, {kDataTypeString, 11, "NAME"}});
  // Entries find their fields by name without regard to case. The SMALLINT 42 widens to INTEGER,
  // "abcdefgh" is cut to the three letters of VARCHAR(3), and Data, which has no entry, stays
  // NULL.
  stream.U8(1).U16(42).Value("abcdefgh", 11);
  stream.U8(1).U16(43).Null();
  Load(*Tiny, stream.B, kCopyMode);
  EXPECT_EQ(TinyRows(*Tiny), (std::vector<std::string>{"42|abc|", "43||"}));

  // Before 4.02 sizes take one byte; before 4.18 a mode 1 stream has no
  // hashes: they are computed from the loaded values.
  TStreamBytes old;
  old.Header(40100, kTinyEntries);
  old.IntValue(5).Value("old", 4).BlobValue("v4.01");
  Load(*Tiny2, old.B, kCopyMode);
  EXPECT_EQ(TinyRows(*Tiny2), (std::vector<std::string>{"5|old|v4.01"}));

  Tiny2->EmptyTable();
  TStreamBytes v417;
  v417.Header(41700, kTinyEntries);
  // Number 9, RecordID 77 and status 0 take 9 bytes here and not 25. The record still lands at
  // physical number 1 of the empty table, as Stored shows below: a mode 1 load keeps the ID but
  // not the number.
  v417.I32(9).I32(77).U8(0).IntValue(6).Value("x", 4).Null();
  Load(*Tiny2, v417.B, kCacheMode);
  Tiny2->ForceRefresh();
  const Bytes loaded = Stored(*Tiny2, 1);
  EXPECT_EQ(TDataCursor::GetRecordID(loaded.data()), 77);
  TMD5Digest expected{};
  Tiny2->CalcRecordHash(loaded.data(), expected);
  EXPECT_TRUE(MD5DigestsEqual(TDataCursor::GetRecordHash(loaded.data()), expected));
  // Without this check the comparison above would also pass if both hashes were left at zero.
  EXPECT_FALSE(MD5DigestsEqual(expected, TMD5Digest{}));
}

// Each case gives the exact error message and the field that the damage is charged to. The field
// is empty when the damage lies outside any field's entry or value.
TEST_F(CursorStreamsTest, DamagedStreamsAreRefusedBeforeAnyRecordGoesIn) {
  // A valid first record, then the damage.
  const auto valid = [] {
    TStreamBytes s;
    s.Header(42900, kTinyEntries);
    s.IntValue(1).Value("ok", 4).BlobValue("fine");
    return s;
  };
  struct Case {
    const char* Label;
    Bytes Stream;
    std::uint8_t Mode;
    std::uint16_t Code;
    std::string Message;
    std::string Field;
  };
  std::vector<Case> cases;
  // Takes the stream by value, so a case may hand over s.B and then go on writing to s for the
  // next case.
  const auto add = [&](const char* Label, Bytes Stream, std::string Message, std::string Field = {},
                       std::uint8_t Mode = kCopyMode, std::uint16_t Code = ROVIDA_LOADSTREAMERROR) {
    cases.push_back({Label, std::move(Stream), Mode, Code, std::move(Message), std::move(Field)});
  };
  Bytes b = valid().B;
  add("shorter than a signature", Bytes(b.begin(), b.begin() + 10), "Invalid signature in stream data");
  b[3] ^= 0xFF;
  add("foreign signature", b, "Invalid signature in stream data");
  b = valid().B;
  // Twenty bytes hold the signature and 4 of the 8 version bytes; the 25 of the next case stop
  // between the two bytes of the entry count.
  add("version cut", Bytes(b.begin(), b.begin() + 20), "Invalid engine version number in stream data");
  add("field count cut", Bytes(b.begin(), b.begin() + 25), "Invalid field count in stream data");
  // The count stands at offsets 24 and 25, after 16 bytes of signature and 8 of version. The
  // entries behind it are still the three valid ones, so the count itself has to be refused.
  b[24] = 0x01;
  b[25] = 0x04;  // 1025 entries
  add("more than 1024 entries", b, "Invalid field count in stream data");
  b = valid().B;
  // Leaves 4 bytes of the first entry, so the cut falls before its name length and no field can be
  // named in the error.
  add("entry cut", Bytes(b.begin(), b.begin() + 30), "Invalid field definitions in stream data");
  {
    TStreamBytes s;
    s.Header(42900, {{kDataTypeString, 600, "Name"}});
    add("entry longer than any field", s.B, "Invalid field definitions in stream data", "Name");
  }
  {
    TStreamBytes s;
    s.Header(42900, {});
    // A single byte after a header with no entries is enough: with no fields to read, the rest of
    // the stream could never be used up.
    s.U8(1);
    add("records without entries", s.B, "Invalid field count in stream data");
  }
  {
    TStreamBytes s = valid();
    s.IntValue(2);
    // The second record ends after Code, so Name's flag is the first byte missing. The next case
    // adds the flag and 2 of the 4 value bytes, which moves the error from the flag to the value.
    add("flag missing", s.B, "Invalid NULL byte in stream data", "Name");
    s.U8(1).Text("ab");
    add("value cut", s.B, "Invalid data value in stream data", "Name");
  }
  {
    TStreamBytes s = valid();
    // Two of the four length bytes are there. The next two cases have a full length that can't be
    // met: 100 with 5 bytes left, and -5.
    s.IntValue(2).Null().U8(1).U16(3);
    add("BLOB length cut", s.B, "Invalid BLOB field size in stream data", "Data");
  }
  {
    TStreamBytes s = valid();
    s.IntValue(2).Null().U8(1).I32(100).Text("short");
    add("BLOB content cut", s.B, "Invalid BLOB data value in stream data", "Data");
  }
  {
    TStreamBytes s = valid();
    s.IntValue(2).Null().U8(1).I32(-5);
    add("negative BLOB length", s.B, "Invalid BLOB field size in stream data", "Data");
  }
  {
    TStreamBytes s;
    s.Header(42900, {{kDataTypeInteger, 4, "Code"}, {kDataTypeString, 8, "Data"}});
    s.IntValue(1).Value("text", 8);
    add("BLOB field fed by text", s.B, "Invalid data value in stream data", "Data");
  }
  {
    TStreamBytes s;
    s.Header(42900, {{kDataTypeInteger, 4, "Code"}, {kDataTypeBlob, 8, "Name"}});
    s.IntValue(1).BlobValue("xy");
    add("text field fed by a BLOB", s.B, "Invalid data value in stream data", "Name");
  }
  {
    TStreamBytes s;
    s.Header(42900, {{kDataTypeString, 4, "Code"}});
    // "12" converts to an INTEGER and "abc" does not, so the refusal comes from the second record
    // and must still keep the first one out.
    s.Value("12", 4).Value("abc", 4);
    add("value that does not convert", s.B, "Invalid data value in stream data", "Code");
  }
  {
    TStreamBytes s;
    s.Header(42900, kTinyEntries);
    s.Info(0, 1, TMD5Digest{}, 0).IntValue(1).Null().Null();
    // Number and ID are 8 of the 25 bytes of record information. This part belongs to no field, so
    // the error names none.
    s.I32(0).I32(2);
    add("record information cut", s.B, "Invalid data value in stream data", "", kCacheMode);
  }
  {
    TStreamBytes s;
    s.Header(42900, kTinyEntries);
    s.Info(-3, 1, TMD5Digest{}, 3).IntValue(1).Null().Null();
    add("negative record number", s.B, "Invalid data value in stream data", "", kApplyMode);
  }
  {
    TStreamBytes s;
    s.Header(42900, {{kDataTypeInteger, 4, "Code"}, {kDataTypeInteger, 4, "Colour"}});
    // The empty Message means that only the code, the field and the table are compared for this
    // case.
    add("entry naming no field", s.B, "", "Colour", kCopyMode, ROVIDA_OUTOFRANGE);
  }
  {
    TStreamBytes s = valid();
    add("unknown mode", s.B, "Invalid stream mode", "", 3);
  }
  // The row that is already there, with its BLOB, must survive each refused load, which an empty
  // table could not show.
  AppendTiny(*Tiny, 100, "old", "keep");
  const std::vector<std::string> before = TinyRows(*Tiny);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    try {
      Load(*Tiny, c.Stream, c.Mode);
      ADD_FAILURE() << "no error";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      if (!c.Message.empty()) {
        EXPECT_EQ(e.ErrorMessage(), c.Message);
      }
      EXPECT_EQ(e.ErrorFieldName(), c.Field);
      EXPECT_EQ(e.ErrorTableName(), "tiny");
    }
    EXPECT_EQ(TinyRows(*Tiny), before);
  }
}

TEST_F(CursorStreamsTest, TruncatedAndRandomStreamsNeverHalfLoad) {
  AppendTiny(*Tiny, 1, "a", "first value");
  AppendTiny(*Tiny, 2, "", "");
  AppendTiny(*Tiny, 3, "ccc", std::string(300, 'z'));
  for (const std::uint8_t mode : {kCopyMode, kCacheMode}) {
    SCOPED_TRACE(mode);
    const Bytes stream = Save(*Tiny, mode);
    // Where each record ends: a stream cut there is whole.
    std::vector<std::size_t> ends;
    {
      TStreamBytes header;
      header.Header(42900, kTinyEntries);
      const std::size_t info = mode == kCopyMode ? 0 : 25;
      // In mode 0 the ends are 53, 79, 86 and 401: the header, then records of 26, 7 and 315
      // bytes. Mode 1 adds 25 bytes of record information to each record.
      ends = {header.B.size()};
      ends.push_back(ends.back() + info + 5 + 5 + 5 + 11);
      ends.push_back(ends.back() + info + 5 + 1 + 1);
      ends.push_back(ends.back() + info + 5 + 5 + 5 + 300);
      // Ties the hand-counted ends to the real stream; if the layout changes, the test stops here
      // and not with hundreds of misleading failures below.
      ASSERT_EQ(ends.back(), stream.size());
    }
    for (std::size_t length = 0; length <= stream.size(); ++length) {
      Tiny2->EmptyTable();
      const Bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length));
      std::int32_t whole = -1;
      // whole becomes the number of complete records in the cut: 0 at 53 bytes, 1 at 79, and so
      // on. It stays -1 when the cut falls inside the header or a record.
      for (std::size_t r = 0; r < ends.size(); ++r)
        if (ends[r] == length) whole = static_cast<std::int32_t>(r);
      const std::uint16_t code = ErrorCodeOf([&] { Load(*Tiny2, cut, mode); });
      Tiny2->ForceRefresh();
      if (length == 0) {
        EXPECT_EQ(code, 0);
      } else if (whole >= 0) {
        EXPECT_EQ(code, 0) << length;
        EXPECT_EQ(Tiny2->RecordCount(), whole) << length;
      } else {
        EXPECT_EQ(code, ROVIDA_LOADSTREAMERROR) << length;
        EXPECT_EQ(Tiny2->RecordCount(), 0) << length;
      }
    }

    // Random damage: an engine error with nothing loaded, or a stream that
    // still reads.
    std::mt19937 random(11 + mode);
    for (int round = 0; round < 400; ++round) {
      Bytes damaged = stream;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        // Past the signature, or it is refused at once.
        const std::size_t at = 16 + random() % (damaged.size() - 16);
        // The new byte can equal the old one, so a round may leave the stream intact; that is why
        // a load that succeeds is not treated as a failure.
        damaged[at] = static_cast<std::uint8_t>(random());
      }
      if (random() % 3 == 0) damaged.resize(16 + random() % (damaged.size() - 16));
      Tiny2->EmptyTable();
      try {
        Load(*Tiny2, damaged, mode);
      } catch (const EROVIDAEngineError& e) {
        // These two codes mean that the stream itself was refused, so no record may be in the
        // table. Other engine errors are let through unchecked, while an exception of another type
        // leaves the test and fails it.
        if (e.ErrorCode() == ROVIDA_LOADSTREAMERROR || e.ErrorCode() == ROVIDA_OUTOFRANGE) {
          Tiny2->ForceRefresh();
          EXPECT_EQ(Tiny2->RecordCount(), 0) << round;
        }
      }
    }
  }
  // Random bytes behind a valid signature.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    TStreamBytes s;
    s.Header(42900, {});
    // Header also wrote a version and a count; cutting back to 16 bytes leaves the signature
    // alone, so the random bytes begin at the version.
    s.B.resize(16);
    const std::size_t size = random() % 200;
    for (std::size_t i = 0; i < size; ++i) s.U8(static_cast<std::uint8_t>(random()));
    Tiny2->EmptyTable();
    // The table is emptied once per round, so a later mode may meet records left by an earlier
    // one. Nothing is compared; the check is that nothing but an engine error comes out.
    for (const std::uint8_t mode : {kCopyMode, kCacheMode, kApplyMode}) {
      try {
        Load(*Tiny2, s.B, mode);
      } catch (const EROVIDAEngineError&) {
      }
    }
  }
}

class CursorStreamApplyTest : public CursorStreamsTest {
 protected:
  void SetUp() override {
    CursorStreamsTest::SetUp();
    // The rows go into an empty table in this order, so physical number and Code are the same for
    // 1 to 3, which the tests rely on when they name records by number.
    Append(*Items, {"1", "one", "", "", "", "", "", "", "memo one"});
    Append(*Items, {"2", "two", "", "", "", "", "", "", ""});
    Append(*Items, {"3", "three", "", "", "", "", "", "", ""});
    Items->SetCacheErrorCallback(0, AnswerCacheError);
    Script().Cursor = Items;
  }

  // Header of the items table: every field as it is.
  TStreamBytes ItemsStream() {
    std::vector<TStreamBytes::TEntry> entries;
    for (std::uint16_t f = 1; f <= kItemFields; ++f) {
      const TFieldDefinition& d = *Items->GetFieldDefinition(f);
      entries.push_back({d.DataType, d.DataSize, d.FieldName});
    }
    TStreamBytes s;
    s.Header(42900, entries);
    return s;
  }

  // Code, Name and Notes of a record; the other fields NULL.
  static void Values(TStreamBytes& S, std::int32_t Code, const std::string& Name,
                     const std::string& Notes) {
    S.IntValue(Code);
    if (Name.empty())
      S.Null();
    else
      S.Value(Name, 21);
    // Six NULLs for fields 3 to 8, so that Notes comes ninth. A wrong count would shift the
    // following bytes and damage the rest of the stream.
    for (int i = 0; i < 6; ++i) S.Null();
    if (Notes.empty())
      S.Null();
    else
      S.BlobValue(Notes);
  }

  // The stored information of the record at a physical number.
  void InfoOf(TStreamBytes& S, std::int32_t Number, std::uint8_t Status) {
    const Bytes stored = Stored(*Items, Number);
    S.Info(Number, TDataCursor::GetRecordID(stored.data()), TDataCursor::GetRecordHash(stored.data()),
           Status);
  }

  std::vector<std::string> CodesNamesNotes() {
    std::vector<std::string> rows;
    for (const TRowText& row : Rows(*Items)) rows.push_back(row[0] + "|" + row[1] + "|" + row[8]);
    return rows;
  }
};

TEST_F(CursorStreamApplyTest, InsertsChangesAndDeletionsOfACache) {
  TStreamBytes s = ItemsStream();
  // Number and status together choose the action: an existing number with status 3 is a change and
  // with status 1 a deletion, while number 0 with status 3 is an insert. Number 0 with status 1
  // does nothing.
  InfoOf(s, 1, 3);
  Values(s, 1, "changed", "new memo");
  InfoOf(s, 2, 1);
  Values(s, 2, "", "");
  s.Info(0, 0, TMD5Digest{}, 3);
  Values(s, 10, "inserted", "inserted memo");
  s.Info(0, 0, TMD5Digest{}, 1);  // inserted and deleted again in the cache
  Values(s, 11, "gone", "");
  // The load must find its records by number while a name order is active, and must leave that
  // order in place.
  Items->SetIndexName("ByName");
  Load(*Items, s.B, kApplyMode);
  EXPECT_EQ(Items->IndexName(), "ByName");
  Items->SetIndexPos(0);
  EXPECT_EQ(CodesNamesNotes(), (std::vector<std::string>{"1|changed|new memo", "3|three|",
                                                         "10|inserted|inserted memo"}));
  EXPECT_TRUE(Script().Calls.empty());
}

// The same stream is loaded once per answer. Raise and abort must stop before the good insert of
// 20, while skip and retry must go on to it.
TEST_F(CursorStreamApplyTest, TheErrorCallbackDecidesPerFailedChange) {
  // A duplicate key with a memo, then a good insert.
  TStreamBytes s = ItemsStream();
  s.Info(0, 0, TMD5Digest{}, 3);
  Values(s, 2, "duplicate", "memo of the duplicate");
  s.Info(0, 0, TMD5Digest{}, 3);
  Values(s, 20, "twenty", "");
  struct Case {
    const char* Label;
    std::vector<std::uint8_t> Answers;
    std::int32_t FixCode;
    std::uint16_t Raised;  // 0: none
    bool Aborted;
    std::vector<std::string> Rows;
  };
  const std::vector<std::string> seed = {"1|one|memo one", "2|two|", "3|three|"};
  const std::vector<Case> cases = {
      {"raise", {0}, 0, ROVIDA_KEYVIOL, false, seed},
      {"abort", {1}, 0, 0, true, seed},
      {"skip", {3}, 0, 0, false, {"1|one|memo one", "2|two|", "3|three|", "20|twenty|"}},
      // The callback mends the key; the retried insert keeps its memo.
      {"retry", {2}, 21, 0, false,
       {"1|one|memo one", "2|two|", "3|three|", "20|twenty|", "21|duplicate|memo of the duplicate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Script().Answers = c.Answers;
    // The answer is picked by the number of calls logged so far, so the log is emptied before each
    // load as well as before the count check.
    Script().Calls.clear();
    Script().FixCode = c.FixCode;
    bool aborted = false;
    const std::uint16_t raised = ErrorCodeOf([&] {
      try {
        Load(*Items, s.B, kApplyMode);
      } catch (const EROVIDAAbort&) {
        aborted = true;
      }
    });
    EXPECT_EQ(raised, c.Raised);
    EXPECT_EQ(aborted, c.Aborted);
    EXPECT_EQ(CodesNamesNotes(), c.Rows);
    // One call even for retry: with Code mended to 21 the second attempt succeeds, so the callback
    // is not asked again.
    ASSERT_EQ(Script().Calls.size(), 1u);
    EXPECT_EQ(Script().Calls[0].RecordNumber, 0);
    EXPECT_EQ(Script().Calls[0].OperationType, 0);
    EXPECT_FALSE(Script().Calls[0].Retrying);
    EXPECT_EQ(Script().Calls[0].Code, ROVIDA_KEYVIOL);
    // The duplicate's memo was already loaded when its insert failed, so raise, abort and skip
    // must release it too.
    EXPECT_EQ(Items->OpenBlobCount(), 0u);
    // Back to the seed rows for the next answer.
    Items->SetIndexPos(0);
    // Which of the two rows exists depends on the case, so each is looked up first and deleted
    // only if found.
    for (const std::int32_t code : {20, 21}) {
      std::vector<std::uint8_t> key(Items->RecordSize(), 0);
      Items->PutField(testing_support::kCode, key.data(), &code);
      if (Items->Find(false, key.data(), 0, false, 0, nullptr)) {
        std::vector<std::uint8_t> record(Items->RecordSize(), 0);
        ASSERT_EQ(Items->GetCurrentRecord(record.data(), false), 0);
        Items->DeleteRecord(record.data());
      }
    }
  }
}

// If a failed move to record 9 were ignored, the change and the deletion would hit record 3, where
// the cursor still stands.
TEST_F(CursorStreamApplyTest, AChangeOfARecordThatIsNotThereTouchesNoOther) {
  const std::vector<std::string> before = CodesNamesNotes();
  // The cursor stands on record 3; the stream names record 9.
  Items->SetIndexPos(0);
  ASSERT_TRUE(Items->SetToRecordNumber(3));
  TStreamBytes s = ItemsStream();
  s.Info(9, 3, TMD5Digest{}, 3);
  Values(s, 3, "overwritten", "");
  s.Info(9, 3, TMD5Digest{}, 1);
  Values(s, 3, "", "");
  // This one skip answer serves both the change and the deletion, so both failures are reported
  // and the load goes on to its end.
  Script().Answers = {3};
  Load(*Items, s.B, kApplyMode);
  EXPECT_EQ(CodesNamesNotes(), before);
  ASSERT_EQ(Script().Calls.size(), 2u);
  EXPECT_EQ(Script().Calls[0].OperationType, 1);
  EXPECT_EQ(Script().Calls[0].Code, ROVIDA_KEYORRECDELETED);
  EXPECT_EQ(Script().Calls[1].OperationType, 2);
  EXPECT_EQ(Script().Calls[1].Code, ROVIDA_KEYORRECDELETED);
}

TEST_F(CursorStreamApplyTest, SetToDataCursorFindsTheVeryRecord) {
  // Codes 3, 4 and 5 now share the name "three". Record 4 is the middle one, so stopping at the
  // first or last match of the name would be noticed.
  Append(*Items, {"4", "three", "", "", "", "", "", "", ""});
  Append(*Items, {"5", "three", "", "", "", "", "", "", ""});
  TDataCursor& other = TDataCursor::Create(*Directory);
  other.SetTableName("items");
  other.OpenCursor();
  std::vector<std::uint8_t> record(Items->RecordSize(), 0);
  // Record 4 of three with the same name, through a non-unique index.
  Items->SetIndexPos(0);
  ASSERT_TRUE(Items->SetToRecordNumber(4));
  other.SetIndexName("ByName");
  other.SetToDataCursor(*Items);
  ASSERT_EQ(other.GetCurrentRecord(record.data(), false), 0);
  EXPECT_EQ(GetText(other, testing_support::kCode, record.data()), "4");
  // In physical order.
  other.SetIndexPos(kIndexPosPhysical);
  ASSERT_TRUE(Items->SetToRecordNumber(5));
  other.SetToDataCursor(*Items);
  ASSERT_EQ(other.GetCurrentRecord(record.data(), false), 0);
  EXPECT_EQ(GetText(other, testing_support::kCode, record.data()), "5");
  // A record deleted meanwhile is not found, in either order.
  TDataCursor& third = TDataCursor::Create(*Directory);
  third.SetTableName("items");
  third.OpenCursor();
  // A cursor of its own does the deletion, so Items still stands on record 5 when other is asked
  // to go there.
  ASSERT_TRUE(third.SetToRecordNumber(5));
  std::vector<std::uint8_t> doomed(third.RecordSize(), 0);
  ASSERT_EQ(third.GetCurrentRecord(doomed.data(), false), 0);
  third.DeleteRecord(doomed.data());
  EXPECT_EQ(ErrorCodeOf([&] { other.SetToDataCursor(*Items); }), ROVIDA_RECNOTFOUND);
  // With the name index active, "three" still matches records 3 and 4; the call must report an
  // error and not settle for one of them.
  other.SetIndexName("ByName");
  EXPECT_EQ(ErrorCodeOf([&] { other.SetToDataCursor(*Items); }), ROVIDA_RECNOTFOUND);
  third.Destroy();
  other.Destroy();
}

}  // namespace
}  // namespace rovida
