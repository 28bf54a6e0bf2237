/*
 * Exercises one process's TDataDirectory on a temporary folder on disk and on in-memory folders.
 * The directory hands tables out by reference and counts their uses, and each close gives one use
 * back. With the last use gone the table leaves the list, unless idle tables are being kept or a
 * transaction still holds it. Spare tables take a path of their own: made, noted by a shape, kept
 * under a new name, taken by an equal making, then opened. The in-memory files are counted through
 * the shared file registry, so those tests finish by checking that none of theirs remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <array>
#include <memory>

#include "engine/core/tables/data_directory.h"
#include "engine/core/tables/data_table_locks.h"
#include "engine/core/base/error_codes.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/file_registry.h"
#include "tests/engine/core/tables/data_directory_fixture.h"
#include "tests/engine/core/storage/table_files_fixture.h"

namespace rovida {
namespace {

using testing_support::AppendRecord;
using testing_support::CreateShopTable;
using testing_support::ErrorCodeOf;
using testing_support::OpenShared;
using testing_support::TestSession;
using testing_support::TTestFolder;

// Reads the names by position and does not sort them, so a comparison with the result also checks
// the order the directory itself keeps.
std::vector<std::string> ListedNames(const TDataDirectory& Directory) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < Directory.DataTableCount(); ++i)
    names.push_back(Directory.DataTable(i).TableName());
  return names;
}

// The order of the members matters: directory_ is built from folder_.Path, so the folder must come
// first. Destruction runs the other way, and the directory is gone before its folder.
class DataDirectory : public ::testing::Test {
 protected:
  TTestFolder folder_;
  TDataDirectory directory_{TestSession(), "Shop", folder_.Path};
};

// The expected order ignores case. Compared byte by byte, "Estoque" would come before "clientes",
// since capitals sort below small letters; here it stands second.
TEST_F(DataDirectory, OpenTablesStaySortedAndRenameKeepsTheOrder) {
  for (const char* name : {"pedidos", "clientes", "Estoque", "produtos"})
    CreateShopTable(directory_, name);
  // Without this each close below would give up the table's last use and take it off the list,
  // leaving no order to check.
  directory_.SetKeepTablesOpen(true);
  for (const char* name : {"pedidos", "clientes", "Estoque", "produtos"}) {
    TDataTable& table = OpenShared(directory_, name);
    directory_.CloseDataTable(table, false, false, false, false);
  }
  EXPECT_EQ(ListedNames(directory_),
            (std::vector<std::string>{"clientes", "Estoque", "pedidos", "produtos"}));

  // Kept open without users: renamed, it moves to its new place.
  directory_.RenameDataTable("clientes", directory_, "zebras", false);
  EXPECT_EQ(ListedNames(directory_),
            (std::vector<std::string>{"Estoque", "pedidos", "produtos", "zebras"}));
  // The search ignores case as the sorting does: "ZEBRAS" finds "zebras" at the last of four
  // places, index 3. The old name must no longer be found, in the list or, further down, on the
  // disk.
  std::size_t index = 0;
  EXPECT_TRUE(directory_.FindOpenDataTable("ZEBRAS", index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(directory_.FindOpenDataTable("clientes", index));
  EXPECT_TRUE(folder_.Exists("zebras.dat"));
  EXPECT_TRUE(folder_.Exists("zebras.idx"));
  EXPECT_FALSE(folder_.Exists("clientes.dat"));
  // And opens again under its new name.
  TDataTable& zebras = OpenShared(directory_, "zebras");
  // Compares addresses: the open must return the object already listed at place 3, not a second
  // one for the same files.
  EXPECT_EQ(&zebras, &directory_.DataTable(3));
  EXPECT_EQ(zebras.FieldCount(), 2);
  directory_.CloseDataTable(zebras, false, false, false, false);
  directory_.SetKeepTablesOpen(false);
}

// A table kept open refuses an exclusive opener while it is kept; closing
// the idle ones lets it in, and leaves alone a table still in use.
TEST_F(DataDirectory, ClosingIdleKeptTablesLetsAnExclusiveOpenerIn) {
  for (const char* name : {"clientes", "produtos"}) CreateShopTable(directory_, name);
  directory_.SetKeepTablesOpen(true);
  TDataTable& clientes = OpenShared(directory_, "clientes");
  directory_.CloseDataTable(clientes, false, false, false, false);
  TDataTable& produtos = OpenShared(directory_, "produtos");
  // Asks for the table exclusively through the third argument; the shared opens of this test go
  // through OpenShared.
  const auto exclusive = [&](const std::string& Name) -> TDataTable& {
    return directory_.OpenDataTable(Name, {}, true, false, false, false, false, true);
  };
  // "clientes" has no user at this point. Being kept open is enough to refuse the exclusive
  // opener.
  EXPECT_EQ(ErrorCodeOf([&] { exclusive("clientes"); }), ROVIDA_OSEACCES);
  directory_.CloseIdleTables();
  std::size_t index = 0;
  EXPECT_FALSE(directory_.FindOpenDataTable("clientes", index));
  EXPECT_TRUE(directory_.FindOpenDataTable("produtos", index)) << "in use";
  TDataTable& only = exclusive("clientes");
  EXPECT_TRUE(only.Exclusive());
  directory_.CloseDataTable(only, false, false, false, false);
  EXPECT_FALSE(directory_.FindOpenDataTable("clientes", index)) << "an exclusive table is not kept";
  // CloseIdleTables passed "produtos" over because of its one user, and that user still stands in
  // the way here.
  EXPECT_EQ(ErrorCodeOf([&] { exclusive("produtos"); }), ROVIDA_OSEACCES);
  directory_.CloseDataTable(produtos, false, false, false, false);
  directory_.SetKeepTablesOpen(false);
}

TEST_F(DataDirectory, NamesThatLeaveTheFolderAreRefused) {
  CreateShopTable(directory_, "clientes");
  // The list covers both kinds of slash, a parent folder, an absolute path and a drive prefix.
  // Each name goes through five calls that take one: open, create, delete, rename and the test for
  // existence, which raises too instead of answering false.
  const std::vector<std::string> bad = {"../clientes", "sub/clientes", "/tmp/clientes",
                                        "..", "a\\b", "c:clientes", ""};
  for (const std::string& name : bad) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorCodeOf([&] { OpenShared(directory_, name); }), ROVIDA_OSEACCES);
    EXPECT_EQ(ErrorCodeOf([&] { CreateShopTable(directory_, name); }), ROVIDA_OSEACCES);
    EXPECT_EQ(ErrorCodeOf([&] { directory_.DeleteDataTable(name); }), ROVIDA_OSEACCES);
    // The bad name is the target here and the source is a real table, so the refusal can only come
    // from the new name.
    EXPECT_EQ(ErrorCodeOf([&] { directory_.RenameDataTable("clientes", directory_, name, false); }),
              ROVIDA_OSEACCES);
    EXPECT_EQ(ErrorCodeOf([&] { directory_.DataTableExists(name, false, false); }),
              ROVIDA_OSEACCES);
  }
  // A refused call must leave nothing behind: the one good table still has its file, and no failed
  // open has left an entry in the list.
  EXPECT_TRUE(folder_.Exists("clientes.dat"));
  EXPECT_FALSE(directory_.HasOpenTables());
}

TEST_F(DataDirectory, LongNamesAreCutTo60Characters) {
  const std::string seventy(70, 'a');
  CreateShopTable(directory_, seventy);
  EXPECT_TRUE(folder_.Exists(std::string(60, 'a') + ".dat"));
  TDataTable& first = OpenShared(directory_, seventy);
  // This name also has 70 characters, 60 times "a" and 10 times "b". Cut to 60 it equals the first
  // name cut, so both opens reach one table and its use count is 2.
  TDataTable& second = OpenShared(directory_, std::string(60, 'a') + "bbbbbbbbbb");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.UseCount(), 2);
  // Both references name the same object, so the first close takes the count from 2 to 1 and the
  // second from 1 to 0, which empties the list.
  directory_.CloseDataTable(first, false, false, false, false);
  directory_.CloseDataTable(second, false, false, false, false);
  EXPECT_FALSE(directory_.HasOpenTables());
}

TEST_F(DataDirectory, ExclusiveAndSharedOpensExcludeEachOther) {
  CreateShopTable(directory_, "clientes");
  TDataTable& shared = OpenShared(directory_, "clientes");
  // While a shared user is there, an exclusive open and a delete are refused with the same code,
  // even though all of them come from the same directory.
  EXPECT_EQ(ErrorCodeOf([&] {
              directory_.OpenDataTable("clientes", {}, true, false, false, false, false, true);
            }),
            ROVIDA_OSEACCES);
  EXPECT_EQ(ErrorCodeOf([&] { directory_.DeleteDataTable("clientes"); }), ROVIDA_OSEACCES);
  directory_.CloseDataTable(shared, false, false, false, false);

  TDataTable& exclusive =
      directory_.OpenDataTable("clientes", {}, true, false, false, false, false, true);
  // An exclusively opened table has no lock object. Code that calls through DataTableLocks() must
  // allow for null.
  EXPECT_EQ(exclusive.DataTableLocks(), nullptr);
  EXPECT_EQ(ErrorCodeOf([&] { OpenShared(directory_, "clientes"); }), ROVIDA_OSEACCES);
  directory_.CloseDataTable(exclusive, false, false, false, false);

  TDataTable& stranger = OpenShared(directory_, "clientes");
  directory_.CloseDataTable(stranger, false, false, false, false);
  EXPECT_EQ(ErrorCodeOf([&] { directory_.CloseDataTable(stranger, false, false, false, false); }),
            ROVIDA_OSENOENT);
}

TEST_F(DataDirectory, FullTransactionTakesInLaterTablesAndFreesUnusedOnes) {
  CreateShopTable(directory_, "clientes");
  CreateShopTable(directory_, "pedidos");
  TDataTable& clientes = OpenShared(directory_, "clientes");
  // Started without a list of names, the transaction is a full one: it covers the tables open now
  // and those opened later. The second start, with a list, neither replaces nor restricts it.
  directory_.StartTransaction(false);
  ASSERT_TRUE(directory_.InTransaction());
  EXPECT_TRUE(clientes.InTransaction());
  directory_.StartTransaction(false, {"pedidos"});  // already in one: nothing changes
  EXPECT_FALSE(directory_.RestrictedTransaction());

  TDataTable& pedidos = OpenShared(directory_, "pedidos");
  EXPECT_TRUE(pedidos.InTransaction());
  AppendRecord(pedidos, 7);
  // The flush is asked for on purpose, to show that a transaction holds it back: the data file
  // must still have 512 + 2 * 768 = 2048 bytes, without the appended record.
  pedidos.FlushBuffers(false, false, false, false, false);
  // Nothing reaches the file inside the transaction.
  EXPECT_EQ(std::filesystem::file_size(folder_.Path + "pedidos.dat"), 512u + 2 * 768u);
  // Closed during the transaction, it stays until the commit.
  directory_.CloseDataTable(pedidos, false, false, false, false);
  EXPECT_EQ(directory_.DataTableCount(), 2u);

  // The commit writes the record, removes the journal and lets go of "pedidos", whose last user
  // left earlier. "clientes" still has a user and stays listed.
  directory_.CommitTransaction(false, true, false);
  EXPECT_FALSE(directory_.InTransaction());
  EXPECT_EQ(ListedNames(directory_), std::vector<std::string>{"clientes"});
  EXPECT_TRUE(folder_.Files(".jnl").empty());
  // The table was dropped from the list, so this open builds it anew, and its count of 1 comes
  // from what the commit wrote.
  TDataTable& again = OpenShared(directory_, "pedidos");
  EXPECT_EQ(again.RecordCount(), 1);
  directory_.CloseDataTable(again, false, false, false, false);
  directory_.CloseDataTable(clientes, false, false, false, false);
}

TEST_F(DataDirectory, RollbackLeavesTheFilesAsTheyWere) {
  CreateShopTable(directory_, "clientes", true);
  TDataTable& table = OpenShared(directory_, "clientes");
  AppendRecord(table, 1);
  // Record 1 must be in the files before their bytes are copied below; the copies are what the
  // rollback is measured against.
  table.FlushBuffers(false, false, false, false, false);
  const auto data = folder_.Bytes("clientes.dat");
  const auto index = folder_.Bytes("clientes.idx");

  directory_.StartTransaction(false);
  AppendRecord(table, 2);
  // Changes the index side as well as the records, so that the rollback has both to undo: the
  // record count goes from 2 back to 1 and the root page from 9 back to 0.
  table.SetRootPageNumber(0, 9);
  EXPECT_EQ(table.RecordCount(), 2);
  directory_.RollbackTransaction(false);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.GetRootPageNumber(0), 0);
  // The files are compared byte for byte, since right values in memory alone would not show that
  // the disk was left untouched.
  EXPECT_EQ(folder_.Bytes("clientes.dat"), data);
  EXPECT_EQ(folder_.Bytes("clientes.idx"), index);
  directory_.CloseDataTable(table, false, false, false, false);
}

TEST_F(DataDirectory, RestrictedTransactionLocksInAscendingTableID) {
  for (const char* name : {"a1", "b2", "c3"}) CreateShopTable(directory_, name);
  // Registration order gives c3 the lowest ID, then a1, then b2.
  for (const char* name : {"c3", "a1", "b2"}) {
    TDataTable& t = OpenShared(directory_, name);
    directory_.CloseDataTable(t, false, false, false, false);
  }
  // The names are given out of order deliberately. Locks taken in one common order keep two
  // sessions with overlapping lists from each waiting for a lock the other holds.
  directory_.StartTransaction(false, {"b2", "c3", "a1"});
  ASSERT_TRUE(directory_.RestrictedTransaction());
  const auto& order = directory_.TransactionDataTableList();
  ASSERT_EQ(order.size(), 3u);
  // Starts at 1 because each entry is compared with the one before it. The comparison is strict,
  // so a table listed twice would fail too.
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(order[i - 1]->DataTableLocks()->TableID(), order[i]->DataTableLocks()->TableID());
  for (const TDataTable* t : order) {
    EXPECT_TRUE(t->InTransaction());
    EXPECT_TRUE(t->DataTableLocks()->LockStates().Contains(lsTransLocked));
  }
  directory_.CommitTransaction(false, true, false);
  // None of the three tables was open before the transaction, so the uses it took itself must be
  // gone after the commit.
  EXPECT_FALSE(directory_.HasOpenTables());
}

TEST(DataDirectoryMemory, MemoryDatabaseKeepsItsTablesInMemory) {
  // The database name is recognised in any case, and the same steps must hold for the three
  // spellings.
  for (const char* name : {"Memory", "MEMORY", "memory"}) {
    SCOPED_TRACE(name);
    TDataDirectory directory(TestSession(), name, "Memory");
    EXPECT_TRUE(directory.InMemory());
    CreateShopTable(directory, "caixa", true);
    // The path is relative to the working folder. A table that did reach the disk would be found
    // here.
    EXPECT_FALSE(std::filesystem::exists("Memory/caixa.dat"));
    std::vector<std::string> names;
    directory.ListTableNames(names, false);
    EXPECT_EQ(names, std::vector<std::string>{"caixa"});
    EXPECT_TRUE(directory.DataTableExists("caixa", false, false));

    TDataTable& table = OpenShared(directory, "caixa");
    directory.StartTransaction(false);
    AppendRecord(table, 3);
    directory.CommitTransaction(false, true, false);
    EXPECT_EQ(table.RecordCount(), 1);
    directory.CloseDataTable(table, false, false, false, false);
    // The delete leaves the name free before the next round creates "caixa" again in the same
    // folder.
    directory.DeleteDataTable("caixa");
    EXPECT_FALSE(directory.DataTableExists("caixa", false, false));
  }
}

// An in-memory folder's exclusive temporary tables, made as a one-row
// result is, with the shape of their making.
class SpareTables : public ::testing::Test {
 protected:
  // The members below already have their initial values when this body runs. Just two index slots
  // are filled; the others stay as value-initialised definitions.
  SpareTables() {
    Indexes[0] = testing_support::MakeIndex({}, {1}, 5, true);
    Indexes[kTextIndexPos] = testing_support::TextIndexDefinition();
  }
  TTableMaking Making(std::string_view Description = "result") const {
    return {{0, 1, 0, Description, 1024, 512}, Fields, 0, Indexes};
  }
  // A table made as Making would, with its shape, and a record in it.
  TDataTable& Make(const std::string& Name, std::unique_ptr<TSpareTableShape>& Shape,
                   std::string_view Description = "result") {
    // The making and the create call must describe the same table, but they order two numbers
    // differently: 1024 then 512 in Making, 512 then 1024 in CreateDataTable. The shape notes the
    // table straight after it is made, before the record goes in.
    const TTableMaking making = Making(Description);
    Shape = std::make_unique<TSpareTableShape>(making);
    TDataTable& table = Memory.CreateDataTable(Name, true, 0, 1, 0, -1, 512, 1024, std::string(Description), {},
                                               false, Fields, 0, Indexes);
    Shape->NoteMade(table);
    AppendRecord(table, 1);
    return table;
  }
  // The table of a name in the folder, as its data file in memory.
  bool Exists(const std::string& Name) { return Memory.DataTableExists(Name, false, true); }
  // The table files in memory under the folder (its lock file aside).
  static std::size_t FilesIn(const std::string& Folder) {
    const TDataEngine& engine = GetDataEngine();
    std::size_t count = 0;
    for (const std::string& extension : {engine.DataExtension(), engine.IndexExtension(), engine.BlobExtension()}) {
      // A fresh list for each extension keeps a name from being counted twice, whether or not the
      // call clears the list it is given.
      std::vector<std::string> names;
      GetFileRegistry().GetFileNames(true, Folder + "*" + extension, true, names);
      count += names.size();
    }
    return count;
  }

  std::vector<TFieldDefinition> Fields = {testing_support::ShopField(1, "Code", kDataTypeInteger, 0, 25),
                                          testing_support::ShopField(2, "Name", kDataTypeString, 10, 30)};
  std::array<TIndexDefinition, kIndexDefinitionSlots> Indexes{};
  // Declared before Memory, whose initialiser reads it. The closing slash is needed because
  // FilesIn appends its pattern directly.
  std::string Folder = "spare tables/";
  TDataDirectory Memory{TestSession(), "Memory", Folder};
};

// A kept table is emptied and renamed (its old name goes as a dropped
// table's would) and goes open, without a use, to the next maker of its
// shape only; opened and closed as a result it goes with its files.
TEST_F(SpareTables, AKeptTableGoesEmptyUnderANewNameToTheNextMakerOfItsShape) {
  std::unique_ptr<TSpareTableShape> shape;
  TDataTable& table = Make("r0", shape);
  ASSERT_EQ(table.RecordCount(), 1);
  EXPECT_TRUE(Memory.KeepSpareTable(table, std::move(shape)));
  EXPECT_FALSE(Exists("r0"));
  // Copied, not referred to: the table has just been renamed, and the name is still needed after
  // the last close has let the table go.
  const std::string kept = table.TableName();
  EXPECT_TRUE(Exists(kept));
  EXPECT_EQ(table.RecordCount(), 0);
  // The maker's use is over, yet the count is 1 while the table is kept. Taking it brings the
  // count to 0, and the new owner gets a use by opening it.
  EXPECT_EQ(table.UseCount(), 1);
  EXPECT_EQ(FilesIn(Folder), 2u);  // its data and index files, under the new name

  std::unique_ptr<TSpareTableShape> taken;
  // This making differs in its description alone, which is enough to refuse it, and no shape is
  // handed out. The equal making then gets the very same object back, with its shape.
  EXPECT_EQ(Memory.TakeSpareTable(Making("other"), taken), nullptr);
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(Memory.TakeSpareTable(Making(), taken), &table);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(table.UseCount(), 0);
  // A table goes out once. An equal making that asks again finds nothing left.
  EXPECT_EQ(Memory.TakeSpareTable(Making(), taken), nullptr);
  TDataTable& opened = Memory.OpenDataTable(kept, {}, true, true, true, false, false, true);
  EXPECT_EQ(&opened, &table);
  EXPECT_EQ(opened.RecordCount(), 0);
  EXPECT_EQ(opened.FieldCount(), 2);
  Memory.CloseDataTable(opened, true, true, false, false);
  EXPECT_FALSE(Exists(kept));
  EXPECT_EQ(FilesIn(Folder), 0u);
}

// A table that is not as its making left it, that another user holds or
// that holds a lock is not kept: the caller's use goes as its close would.
TEST_F(SpareTables, OnlyAnUnchangedTableOfOneUserWithoutLocksIsKept) {
  // Change is a plain function pointer, so the lambdas below can capture nothing. They return
  // void, which ASSERT_TRUE requires; a failure there leaves only the lambda, not the test.
  struct TCase {
    const char* Name;
    void (*Change)(TDataTable&);
    bool Freed;  // the caller's use was the last
  };
  const TCase cases[] = {
      {"index slot written", [](TDataTable& T) { T.SetIndexDefinition(1, TIndexDefinition{}); }, true},
      {"header changed", [](TDataTable& T) { T.UpdateDataHeader(0, 2, 0, false, {}, "result", 1024, 512, 0); },
       true},
      {"semaphore", [](TDataTable& T) { ASSERT_TRUE(T.LockSemaphore(1)); }, true},
      {"second user", [](TDataTable& T) { T.IncUseCount(); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TSpareTableShape> shape;
    TDataTable& table = Make("r0", shape);
    c.Change(table);
    EXPECT_FALSE(Memory.KeepSpareTable(table, std::move(shape)));
    EXPECT_EQ(Exists("r0"), !c.Freed);
    // With a second user the count was 2, and the refused keep gave up one of them. The table is
    // therefore still there under its old name with a count of 1, and that use is closed here.
    if (!c.Freed) {
      EXPECT_EQ(table.UseCount(), 1);
      Memory.CloseDataTable(table, true, true, false, false);
    }
    EXPECT_FALSE(Exists("r0"));
    // Each case starts again with the name "r0" in the same folder, so nothing of the one before
    // may be left.
    EXPECT_EQ(FilesIn(Folder), 0u);
  }
}

// A folder keeps a few tables, the oldest going first, and lets them all go
// with itself.
TEST_F(SpareTables, AFolderKeepsAFewTablesAndLetsThemGoWithItself) {
  {
    // A directory of its own in an inner block, so that its destruction can be checked after the
    // closing brace.
    TDataDirectory memory(TestSession(), "Memory", "spare tables of a folder/");
    std::vector<std::string> kept;
    for (int i = 0; i < 6; ++i) {
      // Each table gets a different description and so a shape of its own; the limit tested here
      // is on the whole folder, not on one shape.
      const std::string description = "shape " + std::to_string(i);
      const TTableMaking making = Making(description);
      auto shape = std::make_unique<TSpareTableShape>(making);
      TDataTable& table = memory.CreateDataTable("r" + std::to_string(i), true, 0, 1, 0, -1, 512, 1024,
                                                 description, {}, false, Fields, 0, Indexes);
      shape->NoteMade(table);
      ASSERT_TRUE(memory.KeepSpareTable(table, std::move(shape)));
      // Read after the keep, since keeping gives the table a new name.
      kept.push_back(table.TableName());
    }
    // Of six tables four remain: keeping the fifth pushed out number 0 and keeping the sixth
    // number 1, so those with i >= 2 are found. Each has a data and an index file, 4 * 2 = 8 in
    // all.
    EXPECT_EQ(memory.DataTableCount(), 4u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(memory.DataTableExists(kept[i], true, true), i >= 2) << i;
    EXPECT_EQ(FilesIn("spare tables of a folder/"), 8u);
  }
  EXPECT_EQ(FilesIn("spare tables of a folder/"), 0u);
}

// A closed table is looked for as its file: the name is trimmed and given
// the data extension unless it carries it already.
TEST_F(DataDirectory, ClosedTablesAreFoundByTheirFileName) {
  CreateShopTable(directory_, "clientes");
  ASSERT_FALSE(directory_.HasOpenTables());
  // "clientes.dat " is trimmed first and then needs no extension. "clientes.idx" does not carry
  // the data extension, so it is looked for as "clientes.idx.dat" and not found, and "client"
  // shows that a mere beginning of a name does not match.
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"clientes", true},      {" clientes ", true}, {"clientes.dat", true},
               {"clientes.dat ", true}, {"clientes.idx", false}, {"client", false},
               {"clientes.", false}};
  for (const auto& c : cases) EXPECT_EQ(directory_.DataTableExists(c.name, false, false), c.exists) << c.name;
  // With the second argument true a closed table is not found, although its file is there.
  EXPECT_FALSE(directory_.DataTableExists("clientes", true, false));
}

// A caller's stale reference to a table the directory has let go: the
// close is refused by the table's address alone, its freed memory unread.
TEST_F(DataDirectory, ClosingATableNoLongerListedRaisesWithoutReadingIt) {
  CreateShopTable(directory_, "itens");
  TDataTable& table = OpenShared(directory_, "itens");
  directory_.CloseDataTable(table, false, false, false, false);
  ASSERT_FALSE(directory_.HasOpenTables());
  EXPECT_EQ(ErrorCodeOf([&] { directory_.CloseDataTable(table, false, false, false, false); }), ROVIDA_OSENOENT);
  // The directory is as it was: the table opens and closes again.
  TDataTable& again = OpenShared(directory_, "itens");
  directory_.CloseDataTable(again, false, false, false, false);
  EXPECT_FALSE(directory_.HasOpenTables());
}

TEST_F(DataDirectory, TempNamesSkipTablesThatExist) {
  const std::string first = directory_.GetTempDataTableName();
  EXPECT_EQ(first.substr(first.size() - 4), ".dat");
  EXPECT_FALSE(directory_.DataTableExists(first, false, true));
  // The temporary name already ends in the data extension and is used as it is. Once the table
  // exists the next name must differ.
  CreateShopTable(directory_, first);
  const std::string second = directory_.GetTempDataTableName();
  EXPECT_NE(first, second);
}

TEST_F(DataDirectory, TablesKeepTheirUseCountsAndFlags) {
  CreateShopTable(directory_, "clientes", true);
  // Both opens return the same object, and each adds to the total count and to the clients' count.
  TDataTable& a = OpenShared(directory_, "clientes");
  TDataTable& b = OpenShared(directory_, "clientes");
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.UseCount(), 2);
  EXPECT_EQ(a.ClientUseCount(), 2);
  EXPECT_EQ(a.LastBlobUpdateStamp() >= 0, true);
  // One of two uses is given back, so the table must stay open for the other; the close through b
  // ends the last one and empties the list.
  directory_.CloseDataTable(a, false, false, false, false);
  EXPECT_TRUE(a.IsOpen());
  directory_.CloseDataTable(b, false, false, false, false);
  EXPECT_FALSE(directory_.HasOpenTables());
}

}  // namespace
}  // namespace rovida
