// Cached updates through the dataset: apply, cancel, and the error
// handler's choices for a change that cannot be applied.
#include <gtest/gtest.h>

#include "engine/client/components/rovida_record.h"
#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TUpdateAction;
using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

// Changes rows while the table caches its updates and compares two views of the data: what the
// table component shows and what a separate query finds stored. BeginCachedUpdates starts the
// cache, ChangeAll or a test's own edits fill it, and applying or cancelling ends it. The last
// test makes one insert of a batch fail and follows each answer the error handler can give.
class CachedUpdatesTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE stock (id INTEGER, item VARCHAR(20), qty INTEGER, PRIMARY KEY (id))");
    Exec("INSERT INTO stock VALUES (1, 'Arroz', 10)");
    Exec("INSERT INTO stock VALUES (2, 'Feijão', 20)");
    Exec("INSERT INTO stock VALUES (3, 'Café', 30)");
    table = Table("stock");
    table->Open();
  }

  // Asks through a query of its own, so it sees the stored rows and not those waiting in the
  // table's cache.
  std::vector<std::string> Stored(const std::string& Field) {
    auto query = Query("SELECT * FROM stock ORDER BY id");
    query->Open();
    return Column(*query, Field);
  }

  // Picks its rows by position, not by key: it edits the first, deletes the second and appends key
  // 4. Unfiltered that changes row 1 and deletes row 2; under the filter qty >= 20 it changes row
  // 2 and deletes row 3.
  void ChangeAll() {
    table->First();
    table->Edit();
    table->FieldByName("qty").SetAsInteger(11);
    table->Post();
    table->Next();
    table->Delete();
    table->Append();
    table->FieldByName("id").SetAsInteger(4);
    table->FieldByName("item").SetAsString("Açúcar");
    table->FieldByName("qty").SetAsInteger(40);
    table->Post();
  }

  std::unique_ptr<TROVIDATable> table;
};

TEST_F(CachedUpdatesTest, ChangesWaitInTheCacheUntilApplied) {
  table->BeginCachedUpdates();
  EXPECT_TRUE(table->CachingUpdates());
  ChangeAll();
  EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(Stored("qty"), (std::vector<std::string>{"10", "20", "30"}));
  table->ApplyCachedUpdates();
  EXPECT_FALSE(table->CachingUpdates());
  EXPECT_EQ(Stored("id"), (std::vector<std::string>{"1", "3", "4"}));
  EXPECT_EQ(Stored("qty"), (std::vector<std::string>{"11", "30", "40"}));
  EXPECT_EQ(Column(*table, "item"), (std::vector<std::string>{"Arroz", "Café", "Açúcar"}));
}

TEST_F(CachedUpdatesTest, CancelDropsTheCacheAndRestoresFilters) {
  table->SetFilterText("qty >= 20");
  table->SetFiltered(true);
  table->BeginCachedUpdates();
  EXPECT_FALSE(table->Filtered());
  // The cache holds the rows the filter let through.
  EXPECT_EQ(table->RecordCount(), 2);
  ChangeAll();
  table->CancelCachedUpdates();
  EXPECT_TRUE(table->Filtered());
  EXPECT_EQ(table->Filter(), "qty >= 20");
  EXPECT_EQ(Column(*table, "id"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(Stored("qty"), (std::vector<std::string>{"10", "20", "30"}));
}

TEST_F(CachedUpdatesTest, TheErrorHandlerChoosesForAChangeThatFails) {
  // Action is the handler's answer, Raises tells whether the apply must throw, and Ids are the
  // keys stored afterwards. Fail and abort leave out row 5 as well, although it had no conflict:
  // the batch is undone as a whole. Skip loses only the failing row, and retry stores it under its
  // new key.
  struct TCase {
    const char* Name;
    TUpdateAction Action;
    bool Raises;
    std::vector<std::string> Ids;
  } cases[] = {
      {"fail", TUpdateAction::uaFail, true, {"1", "2", "3", "6", "9"}},
      {"abort", TUpdateAction::uaAbort, true, {"1", "2", "3", "6", "9"}},
      {"skip", TUpdateAction::uaSkip, false, {"1", "2", "3", "5", "6", "9"}},
      {"retry with a new key", TUpdateAction::uaRetry, false, {"1", "2", "3", "5", "6", "9", "103"}},
  };
  Exec("INSERT INTO stock VALUES (9, 'Sal', 9)");
  for (const TCase& c : cases) {
    // Removes the rows the previous case stored, such as 5, 6 and 103. They go by SQL, behind the
    // table's back, hence the refresh.
    Exec("DELETE FROM stock WHERE id NOT IN (1, 2, 3, 9)");
    table->Refresh();
    table->BeginCachedUpdates();
    table->Append();
    table->FieldByName("id").SetAsInteger(5);
    table->Post();
    table->Append();
    table->FieldByName("id").SetAsInteger(6);
    table->Post();
    // Another user takes the key of the second new row before the apply.
    Exec("INSERT INTO stock VALUES (6, 'Outro', 1)");
    int calls = 0;
    table->OnCachedUpdateError = [&](platform::TDataSet&, TROVIDARecord& Record, const std::exception& E,
                                     TUpdateType Type, TUpdateAction& Action) {
      ++calls;
      EXPECT_EQ(Type, TUpdateType::utInsert);
      EXPECT_NE(std::string(E.what()).find("9729"), std::string::npos);
      // The row that clashes on key 6 gets 103 before the retry, so the second attempt finds a
      // free key and the handler is not called again.
      if (c.Action == TUpdateAction::uaRetry && calls == 1) Record.FieldByName("id").SetAsInteger(103);
      Action = c.Action;
    };
    bool raised = false;
    try {
      table->ApplyCachedUpdates();
    } catch (const std::exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises) << c.Name;
    EXPECT_EQ(calls, 1) << c.Name;
    // The cache is closed even when the apply raised, so the next case can begin a new one.
    EXPECT_FALSE(table->CachingUpdates()) << c.Name;
    EXPECT_EQ(Stored("id"), c.Ids) << c.Name;
    // The handler refers to locals of this round, such as calls, and must not stay on the table
    // after they are gone.
    table->OnCachedUpdateError = nullptr;
  }
}

}  // namespace
}  // namespace rovida
