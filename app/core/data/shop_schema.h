// The shop's schema: the DDL of the shared database and of the
// workstation's local database, carried inside the program, and the step
// of storage start-up that creates what a folder lacks. A table that
// exists is never rebuilt or altered here: changes to existing tables
// travel in the upgrade scripts.
#pragma once

#include <string>
#include <vector>

namespace rovida {
class TROVIDADatabase;
}

namespace app {

enum class TShopDatabase { Banco, Local };

// A table, column or index name as the engine compares it (without
// regard to case).
std::string NameKey(std::string Name);

// "banco" or "dblocal", as the data module names them.
const char* ShopDatabaseName(TShopDatabase Database);

// One table of the schema: its CREATE TABLE statement and the CREATE INDEX
// statements of its named indexes.
struct TSchemaTable {
  std::string Name;
  std::string CreateTable;
  std::vector<std::string> CreateIndexes;
};

// The DDL text as it travels in the program (resources/schema/*.sql).
const std::string& SchemaText(TShopDatabase Database);
// The tables of the DDL, in its order.
const std::vector<TSchemaTable>& SchemaTables(TShopDatabase Database);

// Creates, on an open database, every table of the schema that it lacks,
// each with its indexes; the names of the tables created. A table left
// half-made by a failed step is dropped again before the error goes on.
std::vector<std::string> CreateMissingTables(rovida::TROVIDADatabase& Database, TShopDatabase Schema);

}  // namespace app
