// Malformed items of the maintenance, BLOB, filter and search requests
// sent to a server on 127.0.0.1: each gets an error reply (counts beyond
// the engine's slots, paths and names that leave the database, forged
// filter handles: 11308 or the engine's code), and random items never
// stop the server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/wire/wire_frame.h"
#include "engine/wire/request_codes.h"
#include "tests/support/served_database_test.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using testing_support::ErrorCodeOf;

class RemoteRequestFaultsTest : public test_support::ServedDatabaseTest {
 protected:
  void SetUp() override {
    ServedDatabaseTest::SetUp();
    TRemoteStatement create(*Database);
    create.Prepare("CREATE TABLE items (ID INTEGER, Note MEMO, PRIMARY KEY (ID))");
    std::string plan;
    create.Execute(false, plan);
    TRemoteStatement insert(*Database);
    insert.Prepare("INSERT INTO items VALUES (1, 'a note')");
    insert.Execute(false, plan);
    Cursor = std::make_unique<TRemoteCursor>(*Database);
    Cursor->Open("items");
  }
  void TearDown() override {
    Cursor.reset();
    ServedDatabaseTest::TearDown();
  }

  // The error code of a request of Code whose items Pack adds after the
  // cursor's handle (0: answered).
  std::uint16_t Send(std::uint16_t Code, const std::function<void(wire::TWireFrame&)>& Pack, bool Positioned = false) {
    wire::TWireFrame request = Positioned ? Cursor->PositionedRequest() : wire::TWireFrame();
    if (!Positioned) request.PackInt32(Cursor->Handle());
    Pack(request);
    // Callbacks a request's flags may ask for are answered "stop".
    return ErrorCodeOf([&] {
      Channel->ExchangeServing(Code, request, [](std::uint16_t Type, wire::TWireFrame&, wire::TWireFrame& Answer) {
        if (Type == 1 || Type == 6) Answer.PackBool(false);
        if (Type == 6) Answer.PackBool(true);
      });
    });
  }

  std::unique_ptr<TRemoteCursor> Cursor;
};

TEST_F(RemoteRequestFaultsTest, MalformedItemsGetTheirErrors) {
  struct TCase {
    const char* Name;
    std::uint16_t Code;
    bool Positioned;
    std::function<void(wire::TWireFrame&)> Pack;
    std::uint16_t Expected;
  };
  const std::string field(kFieldDefinitionSize, '\0');
  const auto header = [](wire::TWireFrame& W) {
    W.PackInt32(0), W.PackInt16(1), W.PackInt16(0), W.PackBool(false), W.PackText(""), W.PackText(""), W.PackInt32(4096), W.PackInt32(512), W.PackInt32(0);
    W.PackInt32(-1), W.PackText(""), W.PackText("");
  };
  // Cursors a client may name as the record to go to: one on another
  // table (whose records are shorter), and one never opened.
  TRemoteStatement create(*Database);
  create.Prepare("CREATE TABLE other (Code SMALLINT, PRIMARY KEY (Code))");
  std::string plan;
  create.Execute(false, plan);
  TRemoteCursor other(*Database);
  other.Open("other");
  TRemoteCursor unopened(*Database);
  const auto source = [](const TRemoteCursor& Source) {
    return [&Source](wire::TWireFrame& W) {
      W.PackInt32(Source.Handle()), W.Pack(Source.State().Bookmark), W.PackBool(false), W.PackBool(false);
    };
  };
  const TCase cases[] = {
      {"going to a cursor of another table", wire::REQUEST_SETTOCURSOR, true, source(other), ROVIDA_REMOTEINVREQUEST},
      {"going to a cursor never opened", wire::REQUEST_SETTOCURSOR, true, source(unopened), ROVIDA_REMOTEINVREQUEST},
      {"going to a forged cursor", wire::REQUEST_SETTOCURSOR, true,
       [](wire::TWireFrame& W) { W.PackInt32(987654), W.Pack(std::vector<std::uint8_t>(8, 0)), W.PackBool(false), W.PackBool(false); },
       ROVIDA_REMOTEINVREQUEST},
      {"alter announcing 2000 fields", wire::REQUEST_ALTERTABLE, false,
       [&](wire::TWireFrame& W) { W.PackText("items"), header(W), W.PackBool(true), W.PackBool(false), W.PackBool(false), W.PackInt16(2000); },
       ROVIDA_REMOTEINVREQUEST},
      {"alter with an index count past the slots", wire::REQUEST_ALTERTABLE, false,
       [&](wire::TWireFrame& W) {
         W.PackText("items"), header(W), W.PackBool(true), W.PackBool(false), W.PackBool(false), W.PackInt16(1);
         W.Pack(field.data(), field.size());
         W.PackByte(40);
       },
       ROVIDA_REMOTEINVREQUEST},
      {"a stop-word count below -1", wire::REQUEST_ALTERTABLE, false,
       [&](wire::TWireFrame& W) {
         W.PackText("items"), W.PackInt32(0), W.PackInt16(1), W.PackInt16(0), W.PackBool(false), W.PackText(""), W.PackText(""), W.PackInt32(4096);
         W.PackInt32(512), W.PackInt32(0), W.PackInt32(-7);
       },
       ROVIDA_REMOTEINVREQUEST},
      {"a repair missing its flags", wire::REQUEST_REPAIRTABLE, false, [](wire::TWireFrame& W) { W.PackText("items"); },
       ROVIDA_UNCOMPRESS},
      {"rename out of the folder", wire::REQUEST_RENAMETABLE, false,
       [](wire::TWireFrame& W) { W.PackText("items"), W.PackText("../stolen"); }, ROVIDA_REMOTEINVREQUEST},
      {"copy into an unknown database", wire::REQUEST_COPYTABLE, false,
       [](wire::TWireFrame& W) { W.PackText("nowhere"), W.PackText("copy"), W.PackBool(true), W.PackBool(false); }, ROVIDA_REMOTENODB},
      {"export to an absolute path", wire::REQUEST_EXPORTTABLE, true,
       [&](wire::TWireFrame& W) {
         W.PackText("/tmp/items.txt"), W.PackInt16(','), W.PackInt16(0), W.PackText(""), W.PackText(""), W.PackInt16('.'), W.PackBool(false);
         W.PackBool(false);
       },
       ROVIDA_REMOTEINVREQUEST},
      {"export over a table's own data file", wire::REQUEST_EXPORTTABLE, true,
       [&](wire::TWireFrame& W) {
         W.PackText("items.DAT"), W.PackInt16(','), W.PackInt16(0), W.PackText(""), W.PackText(""), W.PackInt16('.'), W.PackBool(false);
         W.PackBool(false);
       },
       ROVIDA_REMOTEINVREQUEST},
      {"a stream shorter than announced", wire::REQUEST_LOADFROMSTREAM, true,
       [](wire::TWireFrame& W) { W.PackInt32(100), W.Pack("abc", 3); }, ROVIDA_UNCOMPRESS},
      {"a packed filter of negative size", wire::REQUEST_ADDEXPRFILTER, false,
       [](wire::TWireFrame& W) { W.PackInt32(-5), W.Pack("x", 1), W.PackBool(true), W.PackBool(false), W.PackBool(false); },
       ROVIDA_REMOTEINVREQUEST},
      {"a damaged packed filter", wire::REQUEST_ADDEXPRFILTER, false,
       [](wire::TWireFrame& W) {
         const std::string junk(40, '\x7f');
         W.PackInt32(40), W.Pack(junk.data(), junk.size()), W.PackBool(true), W.PackBool(false), W.PackBool(false);
       },
       ROVIDA_INVALIDFILTER},
      {"a forged filter handle", wire::REQUEST_ACTIVATEFILTER, true, [](wire::TWireFrame& W) { W.PackInt32(12345); },
       ROVIDA_NOSUCHFILTER},
      {"a BLOB read at a negative offset", wire::REQUEST_GETBLOB, false,
       [&](wire::TWireFrame& W) {
         W.PackInt16(2), W.Pack(std::vector<std::uint8_t>(Cursor->RecordSize(), 0)), W.PackInt32(-1), W.PackInt32(10);
         W.PackBool(false);
       },
       ROVIDA_REMOTEINVREQUEST},
      {"a locate field list longer than its 256 bytes", wire::REQUEST_LOCATE, true,
       [&](wire::TWireFrame& W) { W.PackInt16(1), W.Pack(std::vector<std::uint8_t>(300, 0)); }, ROVIDA_REMOTEINVREQUEST},
      {"a search key past any index's key", wire::REQUEST_FIND, true,
       [](wire::TWireFrame& W) { W.Pack(std::vector<std::uint8_t>(5000, 0)); }, ROVIDA_REMOTEINVREQUEST},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Send(c.Code, c.Pack, c.Positioned), c.Expected);
  }
  // The table is as it was.
  EXPECT_TRUE(Database->TableExists("items"));
  TRemoteCursor again(*Database);
  again.Open("items");
  EXPECT_EQ(again.State().RecordCount, 1);
  EXPECT_FALSE(Database->TableExists("stolen"));
}

TEST_F(RemoteRequestFaultsTest, RandomItemsNeverStopTheServer) {
  const std::uint16_t codes[] = {
      wire::REQUEST_ALTERTABLE,     wire::REQUEST_REPAIRTABLE,     wire::REQUEST_OPTIMIZETABLE,
      wire::REQUEST_COPYTABLE,      wire::REQUEST_IMPORTTABLE,     wire::REQUEST_EXPORTTABLE,
      wire::REQUEST_LOADFROMSTREAM, wire::REQUEST_SAVETOSTREAM,    wire::REQUEST_ADDSECONDARYINDEX,
      wire::REQUEST_DELETEINDEX,    wire::REQUEST_GETDATAHEADER,   wire::REQUEST_GETBLOB,
      wire::REQUEST_PUTBLOB,        wire::REQUEST_TRUNCATEBLOB,    wire::REQUEST_GETBLOBSIZE,
      wire::REQUEST_ADDEXPRFILTER,  wire::REQUEST_ACTIVATEFILTER,  wire::REQUEST_DROPFILTER,
      wire::REQUEST_FIND,           wire::REQUEST_LOCATE,          wire::REQUEST_SETRANGE,
  };
  std::mt19937 random(20261214);
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int sent = 0;
  while (std::chrono::steady_clock::now() < stop) {
    const std::uint16_t code = codes[random() % std::size(codes)];
    Send(code, [&](wire::TWireFrame& W) {
      const int items = static_cast<int>(random() % 8);
      for (int i = 0; i < items; ++i) {
        std::vector<std::uint8_t> item(random() % 40);
        for (auto& b : item) b = static_cast<std::uint8_t>(random());
        W.Pack(item);
      }
    });
    ++sent;
  }
  EXPECT_GT(sent, 20);
  EXPECT_TRUE(Database->TableExists("items"));
}

}  // namespace
}  // namespace rovida
