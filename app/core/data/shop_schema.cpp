#include "app/core/data/shop_schema.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_field_defs.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"

namespace app {

// The DDL files, embedded by the build.
extern const unsigned char kEsquemaBanco[];
extern const std::size_t kEsquemaBancoTamanho;
extern const unsigned char kEsquemaLocal[];
extern const std::size_t kEsquemaLocalTamanho;

namespace {

// The statements of a DDL text: comment lines dropped, split at ";".
std::vector<std::string> Statements(const std::string& Text) {
  std::vector<std::string> statements;
  std::string current;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    if (end == std::string::npos) end = Text.size();
    const std::string line = Text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("--", 0) == 0) continue;
    current += line + '\n';
    if (!line.empty() && line.back() == ';') {
      current.erase(current.find_last_of(';'));
      statements.push_back(current);
      current.clear();
    }
  }
  if (current.find_first_not_of(" \t\r\n") != std::string::npos)
    throw std::logic_error("schema text ends inside a statement");
  return statements;
}

// The name between the first pair of double quotes after Keyword.
std::string QuotedNameAfter(const std::string& Statement, const std::string& Keyword) {
  const std::size_t at = Statement.find(Keyword);
  const std::size_t open = Statement.find('"', at == std::string::npos ? 0 : at + Keyword.size());
  const std::size_t close = Statement.find('"', open + 1);
  if (at == std::string::npos || open == std::string::npos || close == std::string::npos)
    throw std::logic_error("schema statement without a table name: " + Statement);
  return Statement.substr(open + 1, close - open - 1);
}

std::vector<TSchemaTable> ParseSchema(const std::string& Text) {
  std::vector<TSchemaTable> tables;
  for (const std::string& statement : Statements(Text)) {
    if (statement.find("CREATE TABLE") != std::string::npos) {
      tables.push_back({QuotedNameAfter(statement, "IF NOT EXISTS"), statement, {}});
    } else if (statement.find("CREATE INDEX") != std::string::npos && !tables.empty() &&
               QuotedNameAfter(statement, " ON ") == tables.back().Name) {
      tables.back().CreateIndexes.push_back(statement);
    } else {
      throw std::logic_error("unexpected schema statement: " + statement);
    }
  }
  return tables;
}

// A table made by a start-up that was stopped before its indexes gets
// them now; an index of the same name is left as it is, whatever its
// columns, and one that cannot be made (a table of an older layout) is
// left to the upgrade scripts.
void AddMissingIndexes(rovida::TROVIDADatabase& Database, const TSchemaTable& Table) {
  if (Table.CreateIndexes.empty()) return;
  rovida::TROVIDATable table;
  table.SetSessionName(Database.Session()->SessionName());
  table.SetDatabaseName(Database.DatabaseName());
  table.SetTableName(Table.Name);
  std::vector<std::string> names;
  table.GetIndexNames(names);
  for (std::string& name : names) name = NameKey(name);
  for (const std::string& index : Table.CreateIndexes) {
    if (std::find(names.begin(), names.end(), NameKey(QuotedNameAfter(index, "IF NOT EXISTS"))) !=
        names.end())
      continue;
    try {
      Database.Execute(index);
    } catch (const std::exception&) {
    }
  }
}

struct TTextColumn {
  std::string Name;
  std::string Type;  // VARCHAR or CHAR
  int Width;
};

// The text columns of a CREATE TABLE statement and their widths.
std::vector<TTextColumn> TextColumns(const std::string& CreateTable) {
  static const std::regex column(R"re(\n\s*"([^"]+)"\s+(VARCHAR|CHAR)\((\d+)\))re",
                                 std::regex::icase);
  std::vector<TTextColumn> columns;
  for (auto it = std::sregex_iterator(CreateTable.begin(), CreateTable.end(), column);
       it != std::sregex_iterator(); ++it)
    columns.push_back({(*it)[1].str(), (*it)[2].str(), std::stoi((*it)[3].str())});
  return columns;
}

// A text column the schema now makes wider than an older table has it (a
// sealed secret, say, is longer than the clear value was) is redefined to
// the schema's width, keeping its values. A column that cannot be redefined
// now (the table open elsewhere) is left for the next start.
void WidenNarrowColumns(rovida::TROVIDADatabase& Database, const TSchemaTable& Table) {
  const std::vector<TTextColumn> columns = TextColumns(Table.CreateTable);
  if (columns.empty()) return;
  rovida::TROVIDATable table;
  table.SetSessionName(Database.Session()->SessionName());
  table.SetDatabaseName(Database.DatabaseName());
  table.SetTableName(Table.Name);
  table.FieldDefs().Update();
  for (const TTextColumn& column : columns) {
    const rovida::TROVIDAFieldDef* def = table.FieldDefs().FindDef(column.Name);
    if (def == nullptr || def->Size() >= static_cast<std::uint32_t>(column.Width)) continue;
    try {
      Database.Execute("ALTER TABLE \"" + Table.Name + "\" REDEFINE \"" + column.Name + "\" \"" +
                       column.Name + "\" " + column.Type + "(" + std::to_string(column.Width) +
                       ")");
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

std::string NameKey(std::string Name) {
  std::transform(Name.begin(), Name.end(), Name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return Name;
}

const char* ShopDatabaseName(TShopDatabase Database) {
  return Database == TShopDatabase::Banco ? "banco" : "dblocal";
}

const std::string& SchemaText(TShopDatabase Database) {
  static const std::string banco(reinterpret_cast<const char*>(kEsquemaBanco),
                                 kEsquemaBancoTamanho);
  static const std::string local(reinterpret_cast<const char*>(kEsquemaLocal),
                                 kEsquemaLocalTamanho);
  return Database == TShopDatabase::Banco ? banco : local;
}

const std::vector<TSchemaTable>& SchemaTables(TShopDatabase Database) {
  static const std::vector<TSchemaTable> banco = ParseSchema(SchemaText(TShopDatabase::Banco));
  static const std::vector<TSchemaTable> local = ParseSchema(SchemaText(TShopDatabase::Local));
  return Database == TShopDatabase::Banco ? banco : local;
}

std::vector<std::string> CreateMissingTables(rovida::TROVIDADatabase& Database,
                                             TShopDatabase Schema) {
  std::vector<std::string> existing;
  Database.Session()->GetTableNames(Database.DatabaseName(), existing);
  for (std::string& name : existing) name = NameKey(name);
  std::vector<std::string> created;
  for (const TSchemaTable& table : SchemaTables(Schema)) {
    if (std::find(existing.begin(), existing.end(), NameKey(table.Name)) != existing.end()) {
      AddMissingIndexes(Database, table);
      WidenNarrowColumns(Database, table);
      continue;
    }
    Database.Execute(table.CreateTable);
    try {
      for (const std::string& index : table.CreateIndexes) Database.Execute(index);
    } catch (...) {
      try {
        Database.Execute("DROP TABLE IF EXISTS \"" + table.Name + "\"");
      } catch (...) {
      }
      throw;
    }
    created.push_back(table.Name);
  }
  return created;
}

}  // namespace app
