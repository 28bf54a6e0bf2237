// The engine's error texts reach the program as its exception type with its
// code; the components' own refusals as the platform's database error.
#include <gtest/gtest.h>

#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

class ErrorTextsTest : public ClientTest {
 protected:
  // A second session with its own database component on the test folder,
  // and the customer table through it (not yet open).
  struct TOtherSession {
    // The session has its name before the database takes it.
    explicit TOtherSession(const std::string& Folder) : Database(&Named(Session)) {
      Session.SetLockRetryCount(1);
      Session.SetLockWaitTime(10);
      Database.SetDatabaseName("OtherTest");
      Database.SetDirectory(Folder);
      Customer.SetSessionName("Other");
      Customer.SetDatabaseName("OtherTest");
      Customer.SetTableName("customer");
    }
    static TROVIDASession& Named(TROVIDASession& Session) {
      Session.SetSessionName("Other");
      return Session;
    }
    TROVIDASession Session;
    TROVIDADatabase Database;
    TROVIDATable Customer;
  };

  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE customer (id INTEGER, name VARCHAR(20), PRIMARY KEY (id))");
    Exec("INSERT INTO customer VALUES (1, 'Ana')");
    Exec("INSERT INTO customer VALUES (2, 'Bia')");
  }
};

TEST_F(ErrorTextsTest, AKeyViolationNamesTheIndexAndTable) {
  auto table = Table("customer");
  table->Open();
  table->Append();
  table->FieldByName("id").SetAsInteger(2);
  try {
    table->Post();
    FAIL() << "no key violation";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), 9729);
    EXPECT_EQ(e.ErrorTableName(), "customer");
    EXPECT_STREQ(e.what(), "ROVIDA Engine Error # 9729 Duplicate key found in the index 'Primary' of the table 'customer'");
  }
  table->Cancel();
}

TEST_F(ErrorTextsTest, ARecordLockedByAnotherSessionCannotBeEdited) {
  auto first = Table("customer");
  first->Open();
  first->Edit();

  TOtherSession other(Folder.Text());
  TROVIDATable& second = other.Customer;
  second.Open();
  std::uint16_t code = 0;
  EXPECT_EQ(MessageOf([&] { second.Edit(); }, &code),
            "ROVIDA Engine Error # 10258 Cannot lock record in the table 'customer'");
  EXPECT_EQ(code, 10258);
  EXPECT_EQ(second.State(), platform::TDataSetState::dsBrowse);
  first->Cancel();
  second.Edit();
  second.Cancel();
}

// A table in use elsewhere (here opened exclusively by another session)
// cannot be opened: the engine's text for a table file others hold.
TEST_F(ErrorTextsTest, ATableOpenedExclusivelyIsInUse) {
  auto exclusive = Table("customer");
  exclusive->SetExclusive(true);
  exclusive->Open();
  TOtherSession other(Folder.Text());
  TROVIDATable& second = other.Customer;
  std::uint16_t code = 0;
  EXPECT_EQ(MessageOf([&] { second.Open(); }, &code),
            "ROVIDA Engine Error # 11013 Access denied to table or backup file 'customer'");
  EXPECT_EQ(code, 11013);
  EXPECT_EQ(MessageOf([&] { second.DeleteTable(); }, &code).find("ROVIDA Engine Error # 11013 Access denied"), 0u);
  EXPECT_FALSE(second.Active());
  exclusive->Close();
  second.Open();
  EXPECT_EQ(second.RecordCount(), 2);
}

TEST_F(ErrorTextsTest, AMissingParameterIsNamed) {
  auto query = Query("SELECT * FROM customer WHERE id = :id");
  EXPECT_EQ(MessageOf([&] { query->ParamByName("code"); }), "Parameter 'code' not found");
  std::uint16_t code = 1;
  EXPECT_EQ(MessageOf([&] { query->Open(); }, &code), "No parameter type for parameter 'id'");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(query->Active());
  try {
    query->Open();
  } catch (const platform::EDatabaseError&) {
    SUCCEED();
  }
  query->ParamByName("id").SetAsInteger(2);
  query->Open();
  EXPECT_EQ(query->FieldByName("name").AsString(), "Bia");
}

TEST_F(ErrorTextsTest, RecordsChangedByOthersSinceTheyWereReadCannotBeEdited) {
  auto table = Table("customer");
  table->Open();
  Exec("UPDATE customer SET name = 'Ana Clara' WHERE id = 1");
  std::uint16_t code = 0;
  EXPECT_EQ(MessageOf([&] { table->Edit(); }, &code),
            "ROVIDA Engine Error # 8708 Record has been changed or deleted by another user, session, or table "
            "cursor in the table 'customer'");
  EXPECT_EQ(table->State(), platform::TDataSetState::dsBrowse);
  table->Refresh();
  table->Edit();
  EXPECT_EQ(table->FieldByName("name").AsString(), "Ana Clara");
  table->Cancel();
}

}  // namespace
}  // namespace rovida
