// A table made by an older schema whose text columns were narrower gets
// them at the schema's width at the next start, with its values kept; a
// column as wide already is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/core/data/shop_schema.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_field_defs.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "tests/support/temp_folder.h"

namespace app {
namespace {

// Each call uses a new table component, tied to the database by session and database name, so the
// width comes from field definitions loaded at that moment. A call made after the widening
// therefore does not reuse the earlier ones.
int ColumnWidth(rovida::TROVIDADatabase& Database, const std::string& Table,
                const std::string& Column) {
  rovida::TROVIDATable table;
  table.SetSessionName(Database.Session()->SessionName());
  table.SetDatabaseName(Database.DatabaseName());
  table.SetTableName(Table);
  table.FieldDefs().Update();
  return static_cast<int>(table.FieldDefs().Find(Column).Size());
}

TEST(WidenedColumns, AnOlderNarrowSecretColumnIsWidenedKeepingItsValue) {
  test_support::TempFolder pasta;
  rovida::TROVIDASession session;
  session.SetSessionName("widened_columns");
  session.SetPrivateDir(pasta.Text());
  session.Open();
  rovida::TROVIDADatabase database;
  database.SetSessionName("widened_columns");
  database.SetDatabaseName("widened_columns_db");
  database.SetDirectory(pasta.Text());
  database.Open();

  const auto& tables = SchemaTables(TShopDatabase::Banco);
  const auto confignf = std::find_if(tables.begin(), tables.end(),
                                     [](const TSchemaTable& t) { return t.Name == "confignf"; });
  ASSERT_NE(confignf, tables.end());
  // Starting from the schema's own statement keeps the older table equal to the current one except
  // for the two widths.
  std::string older = confignf->CreateTable;
  for (const std::string column : {"\"senha\" VARCHAR(", "\"smtp_senha\" CHAR("}) {
    const std::size_t at = older.find(column);
    ASSERT_NE(at, std::string::npos) << column;
    // Both patterns end at the opening parenthesis, so the three characters replaced are the
    // digits of the width: VARCHAR(255) becomes VARCHAR(30). A schema width with another number of
    // digits would need another count here.
    older.replace(at + column.size(), 3, "30");
  }
  database.Execute(older);
  database.Execute(
      "INSERT INTO confignf (senha, smtp_senha, serie) VALUES ('1234', 'abc', 'cert.pfx')");
  // Proves that the table starts narrow; without this the later checks could pass with nothing
  // widened.
  ASSERT_EQ(ColumnWidth(database, "confignf", "senha"), 30);

  CreateMissingTables(database, TShopDatabase::Banco);

  EXPECT_EQ(ColumnWidth(database, "confignf", "senha"), 255);
  EXPECT_EQ(ColumnWidth(database, "confignf", "smtp_senha"), 255);
  // serie kept its schema width in the older statement, so it stands for the column that is left
  // alone.
  EXPECT_EQ(ColumnWidth(database, "confignf", "serie"), 100);
  rovida::TROVIDAQuery query;
  query.SetSessionName("widened_columns");
  query.SetDatabaseName("widened_columns_db");
  query.SetSQLText("SELECT senha, smtp_senha, serie FROM confignf");
  query.Open();
  EXPECT_EQ(query.FieldByName("senha").AsString(), "1234");
  // smtp_senha is a CHAR column, and its value must still read back without padding up to the new
  // width.
  EXPECT_EQ(query.FieldByName("smtp_senha").AsString(), "abc");
  EXPECT_EQ(query.FieldByName("serie").AsString(), "cert.pfx");
  query.Close();
}

}  // namespace
}  // namespace app
