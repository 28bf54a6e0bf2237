// Memo and BLOB fields through the BLOB stream.
#include <gtest/gtest.h>

#include "engine/client/components/rovida_blob_stream.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TBlobStreamMode;
using testing_support::ClientTest;
using testing_support::MessageOf;

// Moves memo and BLOB values through the streams a table hands out and checks that the field's own
// accessors see the same value. SetUp leaves the table open on its single row, which has a filled
// memo and a NULL picture, and each test starts from there. A writing stream is refused unless the
// table is being edited or inserted into, and what it wrote is stored by the Post that follows.
class BlobStreamTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE note (id INTEGER, body MEMO, picture BLOB, PRIMARY KEY (id))");
    Exec("INSERT INTO note VALUES (1, 'first note', NULL)");
    table = Table("note");
    table->Open();
  }

  // ReadBuffer fills memory the caller already owns, so the string is first made as long as the
  // stream. The bytes come back as stored, not converted to UTF-8.
  std::string Read(platform::TField& Field) {
    std::unique_ptr<platform::TStream> stream = table->CreateBlobStream(Field, TBlobStreamMode::bmRead);
    std::string text(static_cast<std::size_t>(stream->Size()), '\0');
    stream->ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
  }

  std::unique_ptr<TROVIDATable> table;
};

TEST_F(BlobStreamTest, AMemoIsReadAndWrittenThroughTheStream) {
  platform::TField& body = table->FieldByName("body");
  EXPECT_EQ(Read(body), "first note");
  EXPECT_EQ(body.AsString(), "first note");

  table->Edit();
  {
    auto stream = table->CreateBlobStream(body, TBlobStreamMode::bmWrite);
    EXPECT_EQ(stream->Size(), 0);  // a writing stream empties the value first
    // The literal is split after \xE7 because a hex escape takes in every hex digit that follows,
    // and the letter a is one.
    stream->WriteBuffer("A\xE7" "a\xED ", 5);  // stored text is single-byte
  }
  {
    // A second writing stream of the same edit goes on with the open value.
    auto stream = table->CreateBlobStream(body, TBlobStreamMode::bmReadWrite);
    // Goes behind the five bytes already written, so the value ends up with 5 + 4 = 9 bytes.
    stream->Seek(0, platform::TSeekOrigin::soEnd);
    stream->WriteBuffer("bowl", 4);
  }
  table->Post();
  // One value seen in two encodings: the stream gives the single bytes, the field's AsString gives
  // UTF-8.
  EXPECT_EQ(Read(body), std::string("A\xE7\x61\xED bowl"));
  EXPECT_EQ(body.AsString(), "Açaí bowl");

  table->Edit();
  body.SetAsString(std::string(5000, 'x'));
  table->Post();
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(table->GetBlobFieldData(body.FieldNo(), bytes), 5000);

  auto check = Query("SELECT body FROM note WHERE id = 1");
  check->Open();
  EXPECT_EQ(check->FieldByName("body").AsString().size(), 5000u);
}

TEST_F(BlobStreamTest, CancelDropsWhatAStreamWrote) {
  platform::TField& body = table->FieldByName("body");
  table->Edit();
  body.SetAsString("changed");
  EXPECT_TRUE(body.Modified());
  table->Cancel();
  EXPECT_FALSE(body.Modified());
  EXPECT_EQ(body.AsString(), "first note");
}

TEST_F(BlobStreamTest, StreamsKeepToTheirModeAndPosition) {
  platform::TField& picture = table->FieldByName("picture");
  EXPECT_TRUE(picture.IsNull());
  EXPECT_EQ(MessageOf([&] { table->CreateBlobStream(picture, TBlobStreamMode::bmWrite); }),
            "Table is not in edit or insert mode");
  table->Edit();
  {
    auto stream = table->CreateBlobStream(picture, TBlobStreamMode::bmWrite);
    const std::uint8_t bytes[] = {0, 1, 2, 255};
    stream->WriteBuffer(bytes, 4);
    // Offset 10 lies past the four bytes written, so one more byte there makes the value 11 long.
    // SetSize then keeps the first three: 0, 1 and 2.
    stream->Seek(10, platform::TSeekOrigin::soBeginning);
    stream->WriteBuffer(bytes, 1);
    EXPECT_EQ(stream->Size(), 11);
    stream->SetSize(3);
    EXPECT_EQ(stream->Size(), 3);
  }
  table->Post();
  {
    auto stream = table->CreateBlobStream(picture, TBlobStreamMode::bmRead);
    std::uint8_t read[8] = {};
    // A short value is no error for Read, which returns what it got: 3 of the 8 bytes asked for,
    // then 0 at the end.
    EXPECT_EQ(stream->Read(read, 8), 3);
    EXPECT_EQ(read[2], 2);
    EXPECT_EQ(stream->Read(read, 8), 0);
  }

  Exec("DELETE FROM note");
  table->Refresh();
  ASSERT_TRUE(table->IsEmpty());
  // Without a row the field has no value behind it. The stream still opens, even outside an edit,
  // but moves 0 bytes either way instead of raising.
  auto stream = table->CreateBlobStream(picture, TBlobStreamMode::bmRead);
  char c = 0;
  EXPECT_EQ(stream->Read(&c, 1), 0);
  EXPECT_EQ(stream->Write(&c, 1), 0);
}

}  // namespace
}  // namespace rovida
