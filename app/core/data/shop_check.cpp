/*
 * Compares a shop's real tables with freshly made ones instead of with a written list. CheckShop
 * opens one session, gives it both passwords and runs CheckDatabase for the shared schema and then
 * the local one. Each run builds an empty reference database in a scratch folder, reduces the
 * wanted and the found table to lists of strings through StructureOf, and appends one finding per
 * schema table to the common list.
 */
#include "app/core/data/shop_check.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "platform/dataset/field_types.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr char kSession[] = "balcora_shop_check";

// A folder of its own under the system's temporary folder, removed with
// what it holds.
class TScratchFolder {
 public:
  TScratchFolder() {
    std::random_device random;
    std::error_code error;
    // The random number keeps two checks running at once in separate folders. Failures land in the
    // error code, so the constructor does not raise for them.
    FPath = fs::temp_directory_path(error) / ("balcora-check-" + std::to_string(random()));
    fs::create_directories(FPath, error);
  }
  ~TScratchFolder() {
    std::error_code error;
    // The error-code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(FPath, error);
  }
  std::string Text() const { return FPath.string(); }

 private:
  fs::path FPath;
};

struct TStructure {
  std::vector<std::string> Fields;   // "name type size"
  std::vector<std::string> Indexes;  // "name: fields"
};

TStructure StructureOf(rovida::TROVIDATable& Table) {
  TStructure structure;
  Table.FieldDefs().Update();
  Table.IndexDefs().Update();
  for (int i = 0; i < Table.FieldDefs().Count(); ++i) {
    const rovida::TROVIDAFieldDef& field = Table.FieldDefs().Items(i);
    structure.Fields.push_back(field.Name() + " " + std::string(platform::FieldTypeName(field.DataType())) + " " +
                               std::to_string(field.Size()));
  }
  for (int i = 0; i < Table.IndexDefs().Count(); ++i) {
    const rovida::TROVIDAIndexDef& index = Table.IndexDefs().Items(i);
    // Name and column list are lower-cased together, so "IxNome: Nome" and "ixnome: nome" count as
    // the same index.
    structure.Indexes.push_back(NameKey(index.Name() + ": " + index.Fields()));
  }
  return structure;
}

void CheckDatabase(TShopDatabase Schema, const std::string& Folder, const std::string& Reference,
                   std::vector<TTableFinding>& Findings) {
  // Both databases share one session and need distinct names there: "balcora_shop_check_banco" for
  // the real one, the same plus "_reference" for the other.
  const std::string name = std::string(kSession) + "_" + ShopDatabaseName(Schema);
  rovida::TROVIDADatabase reference;
  reference.SetSessionName(kSession);
  reference.SetDatabaseName(name + "_reference");
  reference.SetDirectory(Reference);
  reference.Open();
  // The reference folder is new, so this makes every table of the schema, and the engine describes
  // both sides in the same terms.
  CreateMissingTables(reference, Schema);
  rovida::TROVIDADatabase database;
  database.SetSessionName(kSession);
  database.SetDatabaseName(name);
  database.SetDirectory(Folder);
  database.Open();
  for (const TSchemaTable& table : SchemaTables(Schema)) {
    TTableFinding finding{Schema, table.Name, {}};
    rovida::TROVIDATable actual;
    actual.SetSessionName(kSession);
    actual.SetDatabaseName(name);
    actual.SetTableName(table.Name);
    // An error on one table becomes a fault of that table, beside those already noted, and the
    // loop goes on to the next.
    try {
      if (!actual.Exists()) {
        finding.Faults.push_back("missing");
      } else {
        rovida::TROVIDATable expected;
        expected.SetSessionName(kSession);
        expected.SetDatabaseName(name + "_reference");
        expected.SetTableName(table.Name);
        const TStructure want = StructureOf(expected), have = StructureOf(actual);
        // The comparison runs one way: columns the shop has beyond the schema are not reported.
        // Name, type and size must all match, so a wanted size of 40 against a found 30 gives one
        // fault, naming the wanted column.
        for (const std::string& field : want.Fields)
          if (std::find(have.Fields.begin(), have.Fields.end(), field) == have.Fields.end())
            finding.Faults.push_back("column " + field + " missing or different");
        for (const std::string& index : want.Indexes)
          if (std::find(have.Indexes.begin(), have.Indexes.end(), index) == have.Indexes.end())
            finding.Faults.push_back("index " + index + " missing or different");
        // Runs even when the structure differs, so one finding can list both kinds of fault.
        if (!actual.VerifyTable()) finding.Faults.push_back("damaged (a repair is needed)");
      }
    } catch (const std::exception& e) {
      finding.Faults.push_back(e.what());
    }
    Findings.push_back(std::move(finding));
  }
}

}  // namespace

std::vector<TTableFinding> CheckShop(const std::string& DataFolder, const std::string& WorkingFolder,
                                     const TTablePasswords& Passwords) {
  // Declared before the session so that it is destroyed after it; otherwise the session's private
  // directory would be removed while still in use.
  TScratchFolder scratch;
  rovida::TROVIDASession session;
  session.SetSessionName(kSession);
  session.SetPrivateDir(scratch.Text());
  session.Open();
  session.AddPassword(Passwords.First);
  session.AddPassword(Passwords.Second);
  std::vector<TTableFinding> findings;
  for (const TShopDatabase schema : {TShopDatabase::Banco, TShopDatabase::Local}) {
    const std::string reference = scratch.Text() + "/" + ShopDatabaseName(schema);
    std::error_code error;
    fs::create_directory(reference, error);
    CheckDatabase(schema, schema == TShopDatabase::Banco ? DataFolder : WorkingFolder, reference, findings);
  }
  return findings;
}

}  // namespace app
