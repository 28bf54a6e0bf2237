/*
 * Makes a shop's folders and tables, then proves the result by running the real start-up on it.
 * CreateShop settles the paths, makes the folders, and calls PrepareShop, which creates the tables
 * on a session of its own and points the workstation at the root. That session ends with
 * PrepareShop, before Tdm opens the same folders. The report handed back joins what both steps
 * made.
 */
#include "app/core/data/shop_setup.h"

#include <filesystem>
#include <system_error>

#include "app/core/data/shop_schema.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"

namespace app {

namespace {

namespace fs = std::filesystem;

void MakeFolder(const std::string& Folder, std::vector<std::string>& Made) {
  std::error_code error;
  // A folder already there is left out of Made, so the list names just what this run created.
  if (fs::is_directory(Folder, error)) return;
  // A false result counts as failure even without an error code, because the line above has ruled
  // out an existing folder.
  if (!fs::create_directories(Folder, error) || error)
    throw rovida::EROVIDAEngineError(rovida::ROVIDA_OSEACCES,
                                     "Cannot create the folder '" + Folder + "': " + error.message());
  Made.push_back(Folder);
}

// The tables of both databases and the workstation's `path` row, made
// before the data module starts so that its start-up finds the shared
// data. A new shop is made on a session that does not wait for the disk
// after every table (the start-up's own does): a shop cut short by a power
// loss is simply made again.
bool PrepareShop(TShopSetup& Shop, const TTablePasswords& Passwords, std::vector<std::string>& LocalTables,
                 std::vector<std::string>& SharedTables) {
  const std::string& WorkingFolder = Shop.WorkingFolder;
  const std::string& Root = Shop.Root;
  rovida::TROVIDASession session;
  session.SetSessionName("balcora_shop_setup");
  session.SetPrivateDir(WorkingFolder);
  session.Open();
  session.AddPassword(Passwords.First);
  session.AddPassword(Passwords.Second);
  rovida::TROVIDADatabase database;
  database.SetSessionName("balcora_shop_setup");
  database.SetDatabaseName("balcora_shop_setup_local");
  database.SetDirectory(WorkingFolder);
  database.Open();
  LocalTables = CreateMissingTables(database, TShopDatabase::Local);
  {
    rovida::TROVIDADatabase shared;
    shared.SetSessionName("balcora_shop_setup");
    shared.SetDatabaseName("balcora_shop_setup_shared");
    shared.SetDirectory(Shop.DataFolder);
    shared.Open();
    SharedTables = CreateMissingTables(shared, TShopDatabase::Banco);
  }
  rovida::TROVIDAQuery count;
  count.SetSessionName("balcora_shop_setup");
  count.SetDatabaseName("balcora_shop_setup_local");
  count.SetSQLText("SELECT COUNT(*) AS n FROM path");
  count.Open();
  // One row of any content is enough to skip the insert, so a workstation already pointing at
  // another root keeps its setting.
  const bool empty = count.FieldByName("n").AsInteger() == 0;
  count.Close();
  if (!empty) return false;
  rovida::TROVIDAQuery insert;
  insert.SetSessionName("balcora_shop_setup");
  insert.SetDatabaseName("balcora_shop_setup_local");
  insert.SetSQLText("INSERT INTO path (dados, local) VALUES (:dados, FALSE)");
  // The row holds the root, not the "/dados" folder below it. Passed as a parameter, a folder name
  // with an apostrophe needs no escaping.
  insert.ParamByName("dados").SetAsString(Root);
  insert.ExecSQL();
  return true;
}

}  // namespace

std::string ShopWorkingFolder(const std::string& Root) { return Root + "/estacao"; }

TShopSetup CreateShop(const std::string& Root, const TTablePasswords& Passwords, const std::string& WorkingFolder) {
  TShopSetup shop;
  std::error_code error;
  const fs::path absolute = fs::absolute(Root, error);
  // The root is stored in the `path` row, so it is made absolute; a relative one would change
  // meaning with the current folder. For example "/lojas/a/../b/" becomes "/lojas/b/", and the
  // loop below cuts it to "/lojas/b", while a bare "/" stays.
  shop.Root = (error ? fs::path(Root) : absolute).lexically_normal().string();
  while (shop.Root.size() > 1 && shop.Root.back() == '/') shop.Root.pop_back();
  shop.DataFolder = shop.Root + "/dados";
  shop.WorkingFolder = WorkingFolder.empty() ? ShopWorkingFolder(shop.Root)
                                             : fs::absolute(WorkingFolder, error).lexically_normal().string();
  while (shop.WorkingFolder.size() > 1 && shop.WorkingFolder.back() == '/') shop.WorkingFolder.pop_back();
  MakeFolder(shop.Root, shop.CreatedFolders);
  MakeFolder(shop.DataFolder, shop.CreatedFolders);
  MakeFolder(shop.WorkingFolder, shop.CreatedFolders);
  std::vector<std::string> local_tables, shared_tables;
  shop.PathRowCreated = PrepareShop(shop, Passwords, local_tables, shared_tables);

  Tdm data({.WorkingFolder = shop.WorkingFolder, .Passwords = Passwords, .Dialogs = nullptr});
  data.DataModuleCreate();
  shop.Startup = data.Report();
  // The start-up finds these tables already present and does not list them, so they are put in
  // front of its own, in order of creation.
  shop.Startup.CreatedLocalTables.insert(shop.Startup.CreatedLocalTables.begin(), local_tables.begin(),
                                         local_tables.end());
  shop.Startup.CreatedSharedTables.insert(shop.Startup.CreatedSharedTables.begin(), shared_tables.begin(),
                                          shared_tables.end());
  // The start-up records this failure in its report, and here it becomes an exception. Folders and
  // tables made so far stay on disk, and a later call carries on from them.
  if (!shop.Startup.SharedDatabaseOpen)
    throw rovida::EROVIDAEngineError(rovida::ROVIDA_OSENOENT,
                                     "Cannot open the shared database in '" + shop.DataFolder +
                                         "': " + shop.Startup.SharedDatabaseError);
  return shop;
}

}  // namespace app
