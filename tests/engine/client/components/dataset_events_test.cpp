// The dataset's states and events fire in their order for every operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TDataSet;
using platform::TDataSetState;
using testing_support::ClientTest;

// Writes down the name of each event a table fires and compares the list with the expected order,
// together with the state the table is left in. SetUp hangs a tracing handler on each event but
// does not open the table, so a test can watch the opening too. Tests clear the list before the
// operation they look at. The first test runs a chain of operations on one table, each starting
// from the state the one before it left.
class DatasetEventsTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE item (id INTEGER, name VARCHAR(10), PRIMARY KEY (id))");
    Exec("INSERT INTO item VALUES (1, 'one')");
    Exec("INSERT INTO item VALUES (2, 'two')");
    Exec("INSERT INTO item VALUES (3, 'three')");
    table = Table("item");
    // Makes a handler that remembers its own event name. The name is kept as a pointer, which is
    // fine for the string literals passed below.
    auto trace = [this](const char* Name) {
      return [this, Name](TDataSet&) { events.push_back(Name); };
    };
    table->BeforeOpen = trace("BeforeOpen");
    table->AfterOpen = trace("AfterOpen");
    table->BeforeClose = trace("BeforeClose");
    table->AfterClose = trace("AfterClose");
    table->BeforeInsert = trace("BeforeInsert");
    table->AfterInsert = trace("AfterInsert");
    table->BeforeEdit = trace("BeforeEdit");
    table->AfterEdit = trace("AfterEdit");
    table->BeforePost = trace("BeforePost");
    table->AfterPost = trace("AfterPost");
    table->BeforeCancel = trace("BeforeCancel");
    table->AfterCancel = trace("AfterCancel");
    table->BeforeDelete = trace("BeforeDelete");
    table->AfterDelete = trace("AfterDelete");
    table->BeforeScroll = trace("BeforeScroll");
    table->AfterScroll = trace("AfterScroll");
    table->BeforeRefresh = trace("BeforeRefresh");
    table->AfterRefresh = trace("AfterRefresh");
    // Besides tracing, it fills in a key that no stored row has, so a new row can be posted
    // without further input. In the chain of operations the cancelled insert uses up 10 and the
    // appended row gets 11.
    table->OnNewRecord = [this](TDataSet& DataSet) {
      events.push_back("OnNewRecord");
      DataSet.FieldByName("id").SetAsInteger(next_id++);
    };
  }

  std::unique_ptr<TROVIDATable> table;
  std::vector<std::string> events;
  int next_id = 10;
};

// One link of the chain: Run acts on the table, Events is the full list it must fire, and State is
// where the table must stand afterwards.
struct TOperation {
  const char* Name;
  std::function<void(TROVIDATable&)> Run;
  std::vector<std::string> Events;
  TDataSetState State;
};

TEST_F(DatasetEventsTest, EveryOperationFiresItsEventsInOrder) {
  // The order of the entries matters. The scroll moves from row 1 to row 2, which is then edited
  // and posted; cancel needs the insert before it, and the delete removes the row just appended.
  const TOperation operations[] = {
      {"open", [](TROVIDATable& t) { t.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}, TDataSetState::dsBrowse},
      {"scroll", [](TROVIDATable& t) { t.Next(); }, {"BeforeScroll", "AfterScroll"}, TDataSetState::dsBrowse},
      {"edit", [](TROVIDATable& t) { t.Edit(); }, {"BeforeEdit", "AfterEdit"}, TDataSetState::dsEdit},
      {"post",
       [](TROVIDATable& t) {
         t.FieldByName("name").SetAsString("dois");
         t.Post();
       },
       {"BeforePost", "AfterPost"},
       TDataSetState::dsBrowse},
      {"insert",
       [](TROVIDATable& t) { t.Insert(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
       TDataSetState::dsInsert},
      {"cancel", [](TROVIDATable& t) { t.Cancel(); }, {"BeforeCancel", "AfterCancel"}, TDataSetState::dsBrowse},
      {"append",
       [](TROVIDATable& t) { t.Append(); },
       {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
       TDataSetState::dsInsert},
      {"post appended", [](TROVIDATable& t) { t.Post(); }, {"BeforePost", "AfterPost"}, TDataSetState::dsBrowse},
      {"delete",
       [](TROVIDATable& t) { t.Delete(); },
       {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
       TDataSetState::dsBrowse},
      {"refresh", [](TROVIDATable& t) { t.Refresh(); }, {"BeforeRefresh", "AfterRefresh"}, TDataSetState::dsBrowse},
      {"scroll past the end",
       [](TROVIDATable& t) {
         // Last moves and fires both scroll events. Next on the last row has nowhere to go, so it
         // fires BeforeScroll without an AfterScroll.
         t.Last();
         t.Next();
       },
       {"BeforeScroll", "AfterScroll", "BeforeScroll"},
       TDataSetState::dsBrowse},
      {"close while editing",
       [](TROVIDATable& t) {
         // Closing does not post the open edit. It cancels it first, which puts the cancel events
         // ahead of the close events.
         t.Edit();
         t.Close();
       },
       {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeClose", "AfterClose"},
       TDataSetState::dsInactive},
  };
  for (const TOperation& operation : operations) {
    events.clear();
    operation.Run(*table);
    EXPECT_EQ(events, operation.Events) << operation.Name;
    EXPECT_EQ(table->State(), operation.State) << operation.Name;
  }
}

TEST_F(DatasetEventsTest, AnEditThatCannotBePostedStaysInEditState) {
  table->Open();
  table->Edit();
  // The table stands on row 1 and key 2 is taken, so the post breaks the primary key.
  table->FieldByName("id").SetAsInteger(2);
  events.clear();
  EXPECT_THROW(table->Post(), EROVIDAEngineError);
  // BeforePost fires before the engine refuses the row; AfterPost is kept for a post that
  // succeeded.
  EXPECT_EQ(events, (std::vector<std::string>{"BeforePost"}));
  EXPECT_EQ(table->State(), TDataSetState::dsEdit);
  // The edit stays open after the failed post, so the refused key remains in the record until
  // Cancel brings back the stored 1.
  table->Cancel();
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 1);
}

TEST_F(DatasetEventsTest, AnEmptyDatasetOpensWithoutAScrollAndEditsByInserting) {
  Exec("DELETE FROM item");
  table->Open();
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_TRUE(table->Bof());
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeOpen", "AfterOpen"}));
  events.clear();
  // There is no row to edit, so Edit turns into an insert and fires the insert events, without
  // BeforeEdit or AfterEdit.
  table->Edit();
  EXPECT_EQ(table->State(), TDataSetState::dsInsert);
  EXPECT_EQ(events, (std::vector<std::string>{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
                                              "AfterScroll"}));
}

}  // namespace
}  // namespace rovida
