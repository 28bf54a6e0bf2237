// The shop from an empty folder: the first start makes the local tables
// and asks where the shared data lives; the next one makes the shared
// tables and the document folders; a third changes nothing. Every table's
// header, read back through the engine, matches the tables' declarations
// (tests/fixtures/schema/declared_tables.txt, written from the tables'
// documentation, not from the DDL).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/data/data_module.h"
#include "app/core/data/shop_setup.h"
#include "tests/app/core/data/declared_types.h"
#include "tests/app/core/data/scripted_dialogs.h"
#include "tests/app/core/data/shop_folder.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

using platform::TFieldType;
using testing_support::ExpectedType;
using testing_support::TExpectedType;
using testing_support::TScriptedDialogs;

// Holds the tables that the engine really makes to a text list of declarations. ReadDeclarations
// turns the list into tables with columns and indexes; one test starts the module three times from
// an empty folder and compares the numbers of created tables with the list, and the other compares
// the headers of a finished shop with it entry by entry. Start destroys its module before it
// returns, so what one start hands to the next is what it left on disk.
struct TDeclaredColumn {
  std::string Name, Type;
};
// Only the first column is kept, because the header test compares no more of an index than that.
struct TDeclaredIndex {
  std::string Name, FirstColumn;
};
// Database holds "local" or "banco"; the tests count by these words and choose the session by
// them. The order of Columns matters, as it is compared with the order of the fields in the table.
struct TDeclaredTable {
  std::string Name, Database;
  std::vector<TDeclaredColumn> Columns;
  std::vector<TDeclaredIndex> Indexes;
};

// A table line reads "name database: column type; column type", and the index lines after it
// belong to that table. For example, "t local: a X; b Y" gives the table t in "local" with the
// columns a of type X and b of type Y. Empty lines and lines starting with # are passed over.
std::vector<TDeclaredTable> ReadDeclarations() {
  std::ifstream in(std::string(BALCORA_FIXTURES_DIR) + "/schema/declared_tables.txt");
  std::vector<TDeclaredTable> tables;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // An index line needs a table line somewhere before it, since it is added to tables.back(),
    // which must not be called on an empty list. The 8 is the length of the prefix, its spaces
    // included.
    if (line.rfind("  index ", 0) == 0) {
      std::istringstream words(line.substr(8));
      TDeclaredIndex index;
      words >> index.Name >> index.FirstColumn;
      tables.back().Indexes.push_back(index);
      continue;
    }
    TDeclaredTable table;
    // A table line must have its colon: without one, colon + 1 wraps to 0 and the whole line would
    // be read as columns.
    const std::size_t colon = line.find(':');
    std::istringstream head(line.substr(0, colon));
    head >> table.Name >> table.Database;
    std::string columns = line.substr(colon + 1);
    for (std::size_t start = 0; start < columns.size();) {
      std::size_t end = columns.find(';', start);
      // The last column needs no semicolon; its end is the end of the line, and start then moves
      // past the size and stops the loop.
      if (end == std::string::npos) end = columns.size();
      std::string item = columns.substr(start, end - start);
      start = end + 1;
      item.erase(0, item.find_first_not_of(' '));
      if (item.empty()) continue;
      // Only the first space divides the item, so a type may contain spaces itself. In an item
      // without a space, space + 1 wraps to 0 and Type repeats the name.
      const std::size_t space = item.find(' ');
      table.Columns.push_back({item.substr(0, space), item.substr(space + 1)});
    }
    tables.push_back(table);
  }
  return tables;
}

// The unsigned char parameter matters: tolower is undefined for the negative values that a plain
// char can give for bytes above 127.
std::string Lower(std::string Text) {
  std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) { return std::tolower(c); });
  return Text;
}

class ShopTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Root / "estacao");
    std::filesystem::create_directory(Root / "dados");
  }
  std::string Working() const { return (Root / "estacao").string(); }

  // Makes one complete start. The report is returned as a copy because the module that owns it is
  // gone after the call.
  TStartupReport Start(TScriptedDialogs& Dialogs) {
    Tdm data({.WorkingFolder = Working(), .Passwords = {}, .Dialogs = &Dialogs});
    data.DataModuleCreate();
    return data.Report();
  }

  test_support::TempFolder Root;
};

TEST_F(ShopTablesTest, AnEmptyFolderBecomesAShopAndAThirdStartChangesNothing) {
  const std::vector<TDeclaredTable> declared = ReadDeclarations();
  ASSERT_EQ(declared.size(), 109u);
  const auto count = [&](const char* Database) {
    return static_cast<std::size_t>(std::count_if(declared.begin(), declared.end(),
                                                  [&](const TDeclaredTable& t) { return t.Database == Database; }));
  };

  // First start: the local tables; `path` is empty, so the shared data is
  // looked for in "/dados" and the location dialog is asked.
  TScriptedDialogs first;
  // With Saved, the scripted dialog puts Typed into the values it was given. That is how the root
  // gets into `path`, where the second start finds it.
  first.Answer = TLocationAnswer::Saved;
  first.Typed.Dados = Root.Text();
  const TStartupReport one = Start(first);
  EXPECT_EQ(one.CreatedLocalTables.size(), count("local"));
  EXPECT_TRUE(one.CreatedSharedTables.empty());
  EXPECT_FALSE(one.SharedDatabaseOpen);
  ASSERT_EQ(first.Asked.size(), 1u);
  EXPECT_EQ(first.Asked[0].Dados, "");
  EXPECT_EQ(first.Terminations, 1);

  // Second start: `path` points at the root; the shared tables and the
  // document folders are made.
  TScriptedDialogs second;
  const TStartupReport two = Start(second);
  EXPECT_TRUE(two.SharedDatabaseOpen) << two.SharedDatabaseError;
  EXPECT_TRUE(two.CreatedLocalTables.empty());
  EXPECT_EQ(two.CreatedSharedTables.size(), count("banco"));
  EXPECT_TRUE(second.Asked.empty());
  EXPECT_EQ(second.Terminations, 0);
  for (const char* folder : {"xml", "xml/nfce", "xml/nfe", "xml/compras", "documentos", "comprovantes_tef"})
    EXPECT_TRUE(std::filesystem::is_directory(Root / folder)) << folder;
  EXPECT_EQ(two.CreatedFolders.size(), 6u);

  // Compares bytes as well as reports, so a third start that rewrote a table with other contents
  // would fail even if it listed nothing as created.
  const auto before = testing_support::TableFiles(Root.Path());
  TScriptedDialogs third;
  const TStartupReport three = Start(third);
  EXPECT_TRUE(three.SharedDatabaseOpen);
  EXPECT_TRUE(three.CreatedLocalTables.empty());
  EXPECT_TRUE(three.CreatedSharedTables.empty());
  EXPECT_TRUE(three.CreatedFolders.empty());
  EXPECT_TRUE(third.Shown.empty());
  EXPECT_EQ(testing_support::TableFiles(Root.Path()), before);
}

TEST_F(ShopTablesTest, EveryTableHeaderMatchesItsDeclaration) {
  const TShopSetup shop = CreateShop(Root.Text(), {});
  Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = {}, .Dialogs = nullptr});
  data.DataModuleCreate();
  ASSERT_TRUE(data.Report().SharedDatabaseOpen);
  for (const TDeclaredTable& declared : ReadDeclarations()) {
    SCOPED_TRACE(declared.Name);
    rovida::TROVIDATable table;
    const bool local = declared.Database == "local";
    // The table is made here, not taken from the module, and finds the shop by session and
    // database name. The module therefore stays alive for the whole loop.
    table.SetSessionName(local ? "local" : "sessao");
    table.SetDatabaseName(local ? "dblocal" : "banco");
    table.SetTableName(declared.Name);
    ASSERT_TRUE(table.Exists());
    // The definitions are read from the stored table by Update; the table itself is never opened.
    table.FieldDefs().Update();
    table.IndexDefs().Update();
    const auto& fields = table.FieldDefs();
    if (declared.Columns.empty()) {
      EXPECT_GE(fields.Count(), 1);  // a table whose columns nobody names
      continue;
    }
    // Has to stop the test on a difference, since the loop below uses the field's position as an
    // index into the declared columns.
    ASSERT_EQ(fields.Count(), static_cast<int>(declared.Columns.size()));
    for (int i = 0; i < fields.Count(); ++i) {
      const TDeclaredColumn& column = declared.Columns[static_cast<std::size_t>(i)];
      const rovida::TROVIDAFieldDef& field = fields.Items(i);
      EXPECT_EQ(field.Name(), column.Name);
      const TExpectedType expected = ExpectedType(column.Type);
      if (expected.Type == TFieldType::ftUnknown) continue;  // type not declared
      EXPECT_EQ(field.DataType(), expected.Type) << column.Name << " " << column.Type;
      if (expected.Size != 0) {
        EXPECT_EQ(field.Size(), expected.Size) << column.Name;
      }
      // A string declared without a size skips the comparison above, but its column must still
      // have some length.
      if (expected.Type == TFieldType::ftString) {
        EXPECT_GT(field.Size(), 0u) << column.Name;
      }
    }
    for (const TDeclaredIndex& index : declared.Indexes) {
      const rovida::TROVIDAIndexDef* definition = table.IndexDefs().FindDef(index.Name);
      ASSERT_NE(definition, nullptr) << index.Name;
      EXPECT_EQ(definition->Name(), index.Name);
      // Fields separates its columns with semicolons, so "a;b" is cut to "a", and a single column
      // stays whole because find returns npos. Letter case is ignored.
      const std::string fields_of = definition->Fields();
      EXPECT_EQ(Lower(fields_of.substr(0, fields_of.find(';'))), Lower(index.FirstColumn)) << index.Name;
    }
  }
}

}  // namespace
}  // namespace app
