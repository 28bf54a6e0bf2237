// Tdm: the main data module. It owns the sessions and the two databases
// of the shop (the shared `banco` and the workstation's `dblocal`), the
// maintenance session that checks table files, the universal queries and
// the shared queries of every screen. DataModuleCreate is the storage
// start-up: check and repair the local table files, make the working
// folders, open the local database and create the tables it lacks, run
// the local upgrade script, read `path`, open the shared database (from
// its folder, or through the database server) and create the tables it
// lacks, run the shared upgrade script and make the document folders.
// When the shared database cannot be reached the database-location dialog
// is asked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/data/startup_dialogs.h"
#include "app/core/data/table_passwords.h"
#include "engine/client/components/rovida_database.h"
#include "engine/client/components/rovida_query.h"
#include "engine/client/components/rovida_session.h"
#include "engine/client/components/rovida_table.h"
#include "platform/dataset/data_link.h"

namespace app {

struct TDataModuleOptions {
  // The working folder (local database, "temp", upgrade scripts); the
  // process's current folder when empty.
  std::string WorkingFolder;
  TTablePasswords Passwords = TablePasswordsFromEnvironment();
  // The windows of start-up; none shows nothing (see TStartupDialogs).
  TStartupDialogs* Dialogs = nullptr;
};

// What one start-up did, for the callers that report it.
struct TStartupReport {
  std::vector<std::string> RepairedLocalTables;  // ".dat" files that failed verification
  std::vector<std::string> CreatedLocalTables;
  std::vector<std::string> CreatedSharedTables;
  std::vector<std::string> CreatedFolders;
  bool LocalScriptRun = false;
  bool SharedScriptRun = false;
  // One line per upgrade script met: "SCRIPT script.txt EXECUTADO" or
  // "ERRO NO SCRIPT script_bd.txt: " + the error; the program writes them
  // to the operation log once it is up.
  std::vector<std::string> ScriptOutcomes;
  bool SharedDatabaseOpen = false;
  bool TerminateRequested = false;
  std::string SharedDatabaseError;  // why the shared database could not be opened
  std::vector<std::string> FieldErrors;  // components whose fields could not be made
};

class Tdm {
 public:
  // The first data module alive is `dm`.
  explicit Tdm(TDataModuleOptions Options = {});
  ~Tdm();
  Tdm(const Tdm&) = delete;
  Tdm& operator=(const Tdm&) = delete;

  void DataModuleCreate();
  const TStartupReport& Report() const noexcept { return FReport; }
  const std::string& WorkingFolder() const noexcept { return FWorkingFolder; }
  // The shared database's folder (empty in client/server mode or before start-up).
  const std::string& DatabaseFolderInUse() const noexcept { return FDatabaseFolder; }

  // Checks the table whose ".dat" file is FullPath on the maintenance
  // session and repairs it in place when unsound: true when verification
  // found it sound, otherwise the repair's verdict; false on an error.
  bool Verificar_Reparar_Tabela(const std::string& FullPath);

  // Reopens the shared database at the location (the settings screen's
  // save, after a backup or a repair); raises when it does not open.
  void ReabrirBancoDados(const TDatabaseLocation& Location) {
    dbdados.Close();
    OpenSharedDatabase(Location);
  }

  // Progress events of the upgrade scripts and of the table maintenance.
  void AlterProgress(std::uint16_t PercentDone);
  void qrajustabancoQueryProgress(std::uint16_t PercentDone, bool& Abort);
  // The settings screen assigns these to tbl_manutencao while it runs table
  // maintenance; they write the step into OnMaintenanceStatus (its label).
  void tbl_manutencaoVerifyProgress(std::uint16_t PercentDone);
  void tbl_manutencaoRepairProgress(std::uint16_t PercentDone);
  std::function<void(const std::string& Status)> OnMaintenanceStatus;

  // A shared query by name ("qrprod", "qrpdv1", ...); null when unknown.
  rovida::TROVIDAQuery* Query(const std::string& Name) const;
  const std::vector<std::unique_ptr<rovida::TROVIDAQuery>>& SharedQueries() const noexcept { return FQueries; }
  // A table component ("tblprod", "tblcupom1", ...) or a data source
  // ("dtsprod", ...) by name; null when unknown.
  rovida::TROVIDATable* Table(const std::string& Name) const;
  platform::TDataSource* DataSource(const std::string& Name) const;
  const std::vector<std::unique_ptr<rovida::TROVIDATable>>& Tables() const noexcept { return FTables; }

  rovida::TROVIDASession sessao;
  rovida::TROVIDASession sessaolocal;
  rovida::TROVIDASession sessao_manutencao;
  rovida::TROVIDADatabase dbdados;
  rovida::TROVIDADatabase dblocal;
  rovida::TROVIDADatabase dbdados_manutencao;
  rovida::TROVIDATable tbl_manutencao;
  rovida::TROVIDATable tblpath;
  rovida::TROVIDAQuery qru;
  rovida::TROVIDAQuery qrul;
  rovida::TROVIDAQuery qrajustabanco;

 private:
  void CheckLocalTables();
  void OpenLocalDatabase();
  void RunLocalScript();
  TDatabaseLocation ReadPath();
  void OpenSharedDatabase(const TDatabaseLocation& Location);
  void RunSharedScript();
  void RunScriptInTransaction(rovida::TROVIDAQuery& Query, rovida::TROVIDADatabase& Database);
  void AskDatabaseLocation(const TDatabaseLocation& Location);
  void SavePath(const TDatabaseLocation& Values);
  void RegisterPasswords(rovida::TROVIDASession& Session);
  void RollBackLeftOpen(rovida::TROVIDADatabase& Database);
  void Terminate();
  std::string InWorkingFolder(const std::string& Name) const;

  TDataModuleOptions FOptions;
  TStartupDialogs FNoDialogs;
  TStartupDialogs& FDialogs;
  std::string FWorkingFolder;
  std::string FDatabaseFolder;
  TStartupReport FReport;
  void CreateTableComponents();
  void CreateDataSources();
  void CreateFields();

  std::vector<std::unique_ptr<rovida::TROVIDAQuery>> FQueries;
  std::vector<std::unique_ptr<rovida::TROVIDATable>> FTables;
  std::vector<std::unique_ptr<platform::TDataSource>> FDataSources;
};

// The data module of the running program (the first one created).
extern Tdm* dm;

}  // namespace app
