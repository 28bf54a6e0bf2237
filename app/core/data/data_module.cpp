/*
 * Sets up the workstation's local database and the shop's shared one, with the tables, queries and
 * data sources that work on them. The constructor only creates and names the components;
 * DataModuleCreate opens them, local side first, because the location of the shared database is
 * read from the local table path. Upgrade scripts found in the working folder run right after
 * their database opens. Each step records its outcome in FReport, and a failure on the shared side
 * leads to a question about the location instead of an exception.
 */
#include "app/core/data/data_module.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <regex>
#include <sstream>
#include <system_error>

#include "app/core/base/number_formats.h"
#include "app/core/data/data_folders.h"
#include "app/core/data/script_text.h"
#include "app/core/data/shared_queries.h"
#include "app/core/data/shop_schema.h"
#include "app/core/data/table_components.h"

namespace app {

// The first Tdm built registers itself here and clears the pointer when destroyed; further
// instances leave it alone, so it may be null before and after that one's life.
Tdm* dm = nullptr;

namespace {

namespace fs = std::filesystem;

constexpr char kCompanionWindow[] = "DFE - Distribuição de Documentos Eletrônicos";
constexpr char kLocalScript[] = "script.txt";
constexpr char kSharedScript[] = "script_bd.txt";
constexpr std::int32_t kServerPort = 12005;

std::string CurrentFolder() {
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  return error ? std::string(".") : folder.string();
}

// An error while looking counts as no file, so a script that cannot be examined is passed over.
bool FileExists(const std::string& Name) {
  std::error_code error;
  return fs::is_regular_file(Name, error);
}

// Splits at line feeds and drops a carriage return before them, so both line ending styles give
// the same lines. Empty lines inside the message are kept.
std::vector<std::string> MessageLines(const std::string& Message) {
  std::vector<std::string> lines;
  std::istringstream in(Message);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Wires everything by name without opening anything. Components find their session and database
// through the names set here ("sessao" with "banco", "local" with "dblocal"), so a name changed in
// one place must change in all. Without dialogs in the options FNoDialogs takes their place, and
// an empty working folder means the current one.
Tdm::Tdm(TDataModuleOptions Options)
    : FOptions(std::move(Options)),
      FDialogs(FOptions.Dialogs != nullptr ? *FOptions.Dialogs : FNoDialogs),
      FWorkingFolder(FOptions.WorkingFolder.empty() ? CurrentFolder() : FOptions.WorkingFolder) {
  const std::string temp = InWorkingFolder("temp");

  sessao.SetSessionName("sessao");
  sessao.SetForceBufferFlush(true);
  sessao.SetLockProtocol(rovida::TLockProtocol::lpOptimistic);
  sessao.SetPrivateDir(temp);
  sessao.SetRemoteAddress("127.0.0.1");
  sessao.SetRemotePing(true);
  dbdados.SetSessionName("sessao");
  dbdados.SetDatabaseName("banco");
  dbdados.SetRemoteDatabase("nfce");

  sessaolocal.SetSessionName("local");
  sessaolocal.SetLockProtocol(rovida::TLockProtocol::lpOptimistic);
  sessaolocal.SetPrivateDir(temp);
  dblocal.SetSessionName("local");
  dblocal.SetDatabaseName("dblocal");
  dblocal.SetDirectory(FWorkingFolder);

  sessao_manutencao.SetSessionName("sessao_manutencao");
  dbdados_manutencao.SetSessionName("sessao_manutencao");
  dbdados_manutencao.SetDatabaseName("dbdados_manutencao");
  tbl_manutencao.SetSessionName("sessao_manutencao");
  tbl_manutencao.SetDatabaseName("dbdados_manutencao");

  tblpath.SetSessionName("local");
  tblpath.SetDatabaseName("dblocal");
  tblpath.SetTableName("path");

  qru.SetSessionName("sessao");
  qru.SetDatabaseName("banco");
  qrul.SetSessionName("local");
  qrul.SetDatabaseName("dblocal");
  qrajustabanco.SetSessionName("sessao");
  qrajustabanco.SetDatabaseName("banco");
  qrajustabanco.OnQueryProgress = [this](rovida::TROVIDAQuery&, std::uint16_t PercentDone, bool& Abort) {
    qrajustabancoQueryProgress(PercentDone, Abort);
  };
  // Three of the declared queries are members of the class and already have their session and
  // database; only the others are created here. All of them then receive their name and SQL from
  // the declaration.
  for (const TSharedQueryDecl& declaration : SharedQueryDeclarations()) {
    rovida::TROVIDAQuery* query = nullptr;
    if (declaration.Name == "qru") {
      query = &qru;
    } else if (declaration.Name == "qrul") {
      query = &qrul;
    } else if (declaration.Name == "qrajustabanco") {
      query = &qrajustabanco;
    } else {
      FQueries.push_back(std::make_unique<rovida::TROVIDAQuery>());
      // The query lives on the heap, so this pointer and those handed out by Query stay valid
      // while FQueries grows.
      query = FQueries.back().get();
      const bool local = declaration.Database == TShopDatabase::Local;
      query->SetSessionName(local ? "local" : "sessao");
      query->SetDatabaseName(ShopDatabaseName(declaration.Database));
    }
    query->SetName(declaration.Name);
    query->SetCopyOnAppend(declaration.CopyOnAppend);
    query->SetSQL(declaration.Lines);
  }
  // Tables must exist before the data sources, which look their datasets up by name.
  CreateTableComponents();
  CreateDataSources();
  if (dm == nullptr) dm = this;
}

Tdm::~Tdm() {
  if (dm == this) dm = nullptr;
  // Details let go of their masters' data sources before either goes.
  for (const auto& table : FTables) {
    table->Close();
    table->SetMasterSource(nullptr);
  }
  FDataSources.clear();
}

// Adds the tables in declaration order. CreateDataSources and CreateFields pair FTables[i] with
// declaration i, so no table may be skipped, inserted or sorted here.
void Tdm::CreateTableComponents() {
  for (const TTableComponentDecl& declaration : TableComponentDeclarations()) {
    auto table = std::make_unique<rovida::TROVIDATable>();
    const bool local = declaration.Database == TShopDatabase::Local;
    table->SetName(declaration.Name);
    table->SetSessionName(local ? "local" : "sessao");
    table->SetDatabaseName(ShopDatabaseName(declaration.Database));
    table->SetTableName(declaration.Table);
    if (!declaration.IndexName.empty()) table->SetIndexName(declaration.IndexName);
    if (!declaration.IndexFieldNames.empty()) table->SetIndexFieldNames(declaration.IndexFieldNames);
    FTables.push_back(std::move(table));
  }
}

// Gives datasets their data sources in three passes: collect the pairs of name and dataset, create
// the sources, then link detail tables to their masters. The links come last because a master's
// source can belong to a table that stands later in the list.
void Tdm::CreateDataSources() {
  std::vector<std::pair<std::string, platform::TDataSet*>> sources;
  // A candidate is dropped when its name is in use or its dataset already has a source, so the
  // first claim wins: the specially named ones, then tables, then queries.
  auto taken = [&](const std::string& Name, const platform::TDataSet* DataSet) {
    return std::any_of(sources.begin(), sources.end(), [&](const auto& source) {
      return source.first == Name || source.second == DataSet;
    });
  };
  auto dataset = [&](const std::string& Name) -> platform::TDataSet* {
    if (rovida::TROVIDATable* table = Table(Name)) return table;
    return Query(Name);
  };
  for (const auto& [name, of] : DataSourcesNamedOtherwise()) sources.emplace_back(name, dataset(of));
  auto add = [&](const std::string& Name, const std::string& Prefix, platform::TDataSet* DataSet) {
    // The prefix is replaced by "dts": the table tblpath asks for "dtspath" and the query qru for
    // "dtsu". A table and a query with the same ending want the same name, and the table gets it.
    const std::string source = "dts" + Name.substr(Prefix.size());
    if (!taken(source, DataSet)) sources.emplace_back(source, DataSet);
  };
  for (const auto& table : FTables) add(table->Name(), "tbl", table.get());
  for (const TSharedQueryDecl& declaration : SharedQueryDeclarations())
    add(declaration.Name, "qr", Query(declaration.Name));
  for (const auto& [name, of] : sources) {
    auto source = std::make_unique<platform::TDataSource>();
    source->SetName(name);
    source->SetDataSet(of);
    FDataSources.push_back(std::move(source));
  }
  for (std::size_t i = 0; i < FTables.size(); ++i) {
    const TTableComponentDecl& declaration = TableComponentDeclarations()[i];
    if (declaration.MasterSource.empty()) continue;
    FTables[i]->SetMasterSource(DataSource(declaration.MasterSource));
    FTables[i]->SetMasterFields(declaration.MasterFields);
  }
}

// The persistent fields of the components that carry calculated or lookup
// fields: every column of the table, then the display texts (filled by the
// display rules) and the values fetched from other components. Made once,
// when both databases are open.
void Tdm::CreateFields() {
  constexpr int kDisplayTextSize = 100;
  for (std::size_t i = 0; i < FTables.size(); ++i) {
    const TTableComponentDecl& declaration = TableComponentDeclarations()[i];
    rovida::TROVIDATable& table = *FTables[i];
    // Tables with only plain columns are left out, and a table that already has fields is not
    // given them a second time.
    if ((declaration.Calculated.empty() && declaration.Lookups.empty()) || table.FieldCount() > 0) continue;
    try {
      platform::TDataSet& dataset = table;
      table.InitFieldDefs();
      for (int f = 0; f < dataset.FieldDefs().Count(); ++f) dataset.FieldDefs().Items(f).CreateField(table);
      for (const std::string& name : declaration.Calculated) {
        auto& field = table.CreateField<platform::TStringField>(name, platform::TFieldKind::fkCalculated);
        field.SetSize(kDisplayTextSize);
      }
      for (const TLookupFieldDecl& lookup : declaration.Lookups) {
        rovida::TROVIDATable* source = Table(lookup.LookupDataSet);
        if (source == nullptr || table.FindField(lookup.Field) != nullptr) continue;
        platform::TDataSet& source_dataset = *source;
        // The source table may not have been visited yet by this loop, so its definitions are read
        // on demand.
        if (source_dataset.FieldDefs().Count() == 0) source->InitFieldDefs();
        // A result the other table lacks (its layout leaves it open) gives no field.
        const platform::TFieldDef* result = source_dataset.FieldDefs().FindDef(lookup.LookupResultField);
        if (result == nullptr) continue;
        // The lookup only shows a number made in the other table, so an auto-increment column
        // becomes a plain integer here.
        const platform::TFieldType type =
            result->DataType() == platform::TFieldType::ftAutoInc ? platform::TFieldType::ftInteger : result->DataType();
        std::unique_ptr<platform::TField> field = platform::CreateFieldOfType(type, &table);
        if (result->Size() > 0) field->SetSize(result->Size());
        field->SetFieldName(lookup.Field);
        field->SetFieldKind(platform::TFieldKind::fkLookup);
        field->SetLookupDataSet(source);
        field->SetLookupKeyFields(lookup.LookupKeyFields);
        field->SetLookupResultField(lookup.LookupResultField);
        field->SetKeyFields(lookup.KeyFields);
        table.AddOwnedField(std::move(field));
      }
    } catch (const std::exception& e) {
      // A failure costs only the rest of this table's fields; it is noted and the loop goes on
      // with the next table.
      FReport.FieldErrors.push_back(declaration.Name + ": " + e.what());
    }
  }
}

rovida::TROVIDATable* Tdm::Table(const std::string& Name) const {
  for (const auto& table : FTables)
    if (table->Name() == Name) return table.get();
  return nullptr;
}

platform::TDataSource* Tdm::DataSource(const std::string& Name) const {
  for (const auto& source : FDataSources)
    if (source->Name() == Name) return source.get();
  return nullptr;
}

// The three member queries are not in FQueries and are answered first. The casts are needed
// because a const method sees the members as const, while callers get a query they can change. An
// unknown name gives null.
rovida::TROVIDAQuery* Tdm::Query(const std::string& Name) const {
  if (Name == "qru") return const_cast<rovida::TROVIDAQuery*>(&qru);
  if (Name == "qrul") return const_cast<rovida::TROVIDAQuery*>(&qrul);
  if (Name == "qrajustabanco") return const_cast<rovida::TROVIDAQuery*>(&qrajustabanco);
  for (const auto& query : FQueries)
    if (query->Name() == Name) return query.get();
  return nullptr;
}

std::string Tdm::InWorkingFolder(const std::string& Name) const { return FWorkingFolder + "/" + Name; }

void Tdm::RegisterPasswords(rovida::TROVIDASession& Session) {
  Session.AddPassword(FOptions.Passwords.First);
  Session.AddPassword(FOptions.Passwords.Second);
}

// A transaction a killed process left open never reaches the tables: the
// engine puts back what a commit cut short when it opens the folder, and
// nothing of a transaction is written before its commit. A database found
// still inside a transaction here is rolled back, never committed.
void Tdm::RollBackLeftOpen(rovida::TROVIDADatabase& Database) {
  if (Database.InTransaction()) Database.Rollback();
}

void Tdm::Terminate() {
  FReport.TerminateRequested = true;
  FDialogs.Terminate();
}

// Runs the whole start-up, and the order matters: local tables are checked before the local
// session opens them, and the local script may alter tables before path is read. Failures in the
// local steps that are not handled there go to the caller. From the shared database on, they are
// recorded and the user is asked for the location.
void Tdm::DataModuleCreate() {
  FReport = {};
  CheckLocalTables();
  std::error_code error;
  fs::create_directory(InWorkingFolder("temp"), error);
  OpenLocalDatabase();
  RunLocalScript();
  const TDatabaseLocation location = ReadPath();
  try {
    OpenSharedDatabase(location);
    RunSharedScript();
    // The folders are made only when the data is reached as files; with a server there is no data
    // folder to put them in. A failed shared script does not prevent this, since RunSharedScript
    // handles its own errors.
    if (!location.Local) FReport.CreatedFolders = CreateDocumentFolders(location.Dados);
    CreateFields();
  } catch (const std::exception& e) {
    FReport.SharedDatabaseError = e.what();
    // Reset because the failure may have come after OpenSharedDatabase had already set it.
    FReport.SharedDatabaseOpen = false;
    AskDatabaseLocation(location);
  }
}

// --- local tables ----------------------------------------------------------------------------------

void Tdm::CheckLocalTables() {
  // The names are gathered and sorted first, as a folder is walked in no defined order and
  // maintenance may add or remove files meanwhile. The ending must be ".dat" in lower case with
  // something before it.
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(FWorkingFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (!Verificar_Reparar_Tabela(InWorkingFolder(name))) FReport.RepairedLocalTables.push_back(name);
}

bool Tdm::Verificar_Reparar_Tabela(const std::string& FullPath) {
  const fs::path path(FullPath);
  // Session and database are closed before their settings change and opened again for every table,
  // so nothing carries over from the previous one.
  sessao_manutencao.Close();
  sessao_manutencao.SetPrivateDir(InWorkingFolder("temp"));
  sessao_manutencao.SetSessionType(rovida::TSessionType::stLocal);
  sessao_manutencao.SetLockProtocol(rovida::TLockProtocol::lpPessimistic);
  sessao_manutencao.Open();
  dbdados_manutencao.Close();
  dbdados_manutencao.SetDirectory(path.parent_path().string());
  dbdados_manutencao.Open();
  tbl_manutencao.SetTableName(path.filename().string());
  tbl_manutencao.OnVerifyProgress = nullptr;
  tbl_manutencao.OnRepairProgress = nullptr;
  // Only failures of the check and the repair turn into false; one while opening the session or
  // database above goes to the caller.
  try {
    if (tbl_manutencao.VerifyTable()) return true;
    return tbl_manutencao.RepairTable(true);
  } catch (const std::exception&) {
    return false;
  }
}

void Tdm::OpenLocalDatabase() {
  sessaolocal.Open();
  // The passwords are registered before the database opens and any table is touched, so that
  // protected tables can be read.
  RegisterPasswords(sessaolocal);
  dblocal.Open();
  RollBackLeftOpen(dblocal);
  FReport.CreatedLocalTables = CreateMissingTables(dblocal, TShopDatabase::Local);
}

namespace {

// Whether a script changes the structure of tables (or handles
// transactions itself): the engine runs those statements outside a
// transaction, each whole on its own.
bool ChangesStructure(const std::string& Script) {
  // The keyword counts only at the start of the script or after a semicolon, in any case: "UPDATE
  // ...; alter table ..." matches. One match takes the whole script out of the transaction, its
  // data statements included.
  static const std::regex kStatement(
      R"((^|;)\s*(ALTER|CREATE|DROP|RENAME|OPTIMIZE|REPAIR|UPGRADE|VERIFY|EMPTY|IMPORT|EXPORT|BACKUP|RESTORE|START|COMMIT|ROLLBACK)\b)",
      std::regex::icase);
  return std::regex_search(Script, kStatement);
}

}  // namespace

// An upgrade script of data statements runs whole or not at all: a failing
// statement rolls back the ones before it, so the file can run again at
// the next start.
void Tdm::RunScriptInTransaction(rovida::TROVIDAQuery& Query, rovida::TROVIDADatabase& Database) {
  if (ChangesStructure(Query.SQL().Text())) {
    Query.ExecSQL();
    return;
  }
  Database.StartTransaction();
  try {
    Query.ExecSQL();
    Database.Commit(true);
  } catch (...) {
    // The failure may have ended the transaction already, so it is rolled back only if still open.
    // An error from the rollback is swallowed, so that the caller sees the one that stopped the
    // script.
    if (Database.InTransaction()) {
      try {
        Database.Rollback();
      } catch (...) {
      }
    }
    throw;
  }
}

void Tdm::RunLocalScript() {
  const std::string script = InWorkingFolder(kLocalScript);
  if (!FileExists(script)) return;
  // Any failure leaves the file for the next start, without a message.
  try {
    FDialogs.CloseCompanionWindow(kCompanionWindow);
    FDialogs.ShowNotice("Ajustando tabelas locais !", "Aguarde", "* * *");
    qrul.OnAlterProgress = [this](platform::TDataSet&, std::uint16_t PercentDone) {
      AlterProgress(PercentDone);
    };
    qrul.SetSQLText(ReadScriptFile(script));
    RunScriptInTransaction(qrul, dblocal);
    // Reached only when the script has run without an exception; an earlier removal would lose the
    // upgrade on failure.
    fs::remove(script);
    FReport.LocalScriptRun = true;
    FReport.ScriptOutcomes.push_back(std::string("SCRIPT ") + kLocalScript + " EXECUTADO");
  } catch (const std::exception& e) {
    FReport.ScriptOutcomes.push_back(std::string("ERRO NO SCRIPT ") + kLocalScript + ": " + e.what());
  }
  // Reached after success and failure alike, so that later work on qrul does not report into a
  // closed notice.
  qrul.OnAlterProgress = nullptr;
  FDialogs.CloseNotice();
}

// --- path and the shared database ----------------------------------------------------------------

TDatabaseLocation Tdm::ReadPath() {
  tblpath.Open();
  TDatabaseLocation location;
  tblpath.First();
  if (tblpath.Eof()) return location;  // no row: every column reads as empty
  location.Dados = tblpath.FieldByName("dados").AsString();
  // Through its display text: null and empty read false.
  location.Local = TextoParaBool(tblpath.FieldByName("local").AsString());
  location.HostServer = tblpath.FieldByName("hostserver").AsString();
  location.Banco = tblpath.FieldByName("banco").AsString();
  location.User = tblpath.FieldByName("user").AsString();
  location.Pw = tblpath.FieldByName("pw").AsString();
  return location;
}

// Opens the shared database by one of two routes. With Local set it goes through the server named
// in the location; otherwise the tables are opened as files in the folder derived from Dados. Both
// routes then share the rollback of a leftover transaction and the creation of missing tables, and
// only after those is the database reported open.
void Tdm::OpenSharedDatabase(const TDatabaseLocation& Location) {
  sessao.Close();
  if (Location.Local) {
    // Through the database server: the session connects and logs in when
    // it opens (a build without the server's client fails to connect).
    sessao.SetSessionType(rovida::TSessionType::stRemote);
    // A value with a dot is used as an address, any other as a host name. The unused setting is
    // emptied, since an earlier value, such as the address set by the constructor, would otherwise
    // remain beside it.
    if (Location.HostServer.find('.') != std::string::npos) {
      sessao.SetRemoteHost("");
      sessao.SetRemoteAddress(Location.HostServer);
    } else {
      sessao.SetRemoteAddress("");
      sessao.SetRemoteHost(Location.HostServer);
    }
    sessao.SetRemotePort(kServerPort);
    sessao.SetRemoteUser(Location.User);
    sessao.SetRemotePassword(Location.Pw);
    dbdados.SetRemoteDatabase(Location.Banco);
    sessao.Open();
    RegisterPasswords(sessao);
    FDatabaseFolder.clear();
  } else {
    sessao.SetSessionType(rovida::TSessionType::stLocal);
    sessao.Open();
    RegisterPasswords(sessao);
    FDatabaseFolder = DatabaseFolder(Location.Dados);
    dbdados.SetDirectory(FDatabaseFolder);
  }
  dbdados.Open();
  RollBackLeftOpen(dbdados);
  FReport.CreatedSharedTables = CreateMissingTables(dbdados, TShopDatabase::Banco);
  FReport.SharedDatabaseOpen = true;
}

void Tdm::RunSharedScript() {
  const std::string script = InWorkingFolder(kSharedScript);
  if (!FileExists(script)) return;
  FDialogs.CloseCompanionWindow(kCompanionWindow);
  FDialogs.ShowNotice("Ajustando banco de dados !", "Aguarde", "* * *");
  FDialogs.ShowNotice("Executando o SCRIPT do BD...", "Carregando o arquivo.", "AGUARDE...");
  qru.OnAlterProgress = [this](platform::TDataSet&, std::uint16_t PercentDone) { AlterProgress(PercentDone); };
  try {
    qru.SetSQLText(ReadScriptFile(script));
    RunScriptInTransaction(qru, dbdados);
    fs::remove(script);
    FReport.SharedScriptRun = true;
    FReport.ScriptOutcomes.push_back(std::string("SCRIPT ") + kSharedScript + " EXECUTADO");
  } catch (const std::exception& e) {
    FReport.ScriptOutcomes.push_back(std::string("ERRO NO SCRIPT ") + kSharedScript + ": " + e.what());
    // The file stays: the next start runs it again.
    qru.OnAlterProgress = nullptr;
    // The progress handler is already off while the error is shown, and the error does not leave
    // this method: termination is requested and start-up carries on to its end.
    FDialogs.ShowError("Erro na execução do SCRIPT do BD.", "* * *", MessageLines(e.what()));
    Terminate();
  }
  qru.OnAlterProgress = nullptr;
  FDialogs.CloseNotice();
}

// The dialog works on a copy of the location. Saved values are not tried at once: they are stored
// and the program is asked to end, so they take effect at the next start. Closed changes nothing
// and lets the program go on without the shared database.
void Tdm::AskDatabaseLocation(const TDatabaseLocation& Location) {
  TDatabaseLocation values = Location;
  switch (FDialogs.AskDatabaseLocation(values)) {
    case TLocationAnswer::Saved:
      SavePath(values);
      Terminate();
      break;
    case TLocationAnswer::Cancelled:
      Terminate();
      break;
    case TLocationAnswer::Closed:
      break;
  }
}

// Stores the dialog's values as the workstation's row of `path`, each cut
// to its column's size.
void Tdm::SavePath(const TDatabaseLocation& Values) {
  // Reopened to begin from a fresh state, whether or not ReadPath left the table open. Only the
  // first row is used, and one is appended when the table is empty, so repeated saves do not pile
  // up rows.
  tblpath.Close();
  tblpath.Open();
  tblpath.First();
  if (tblpath.Eof())
    tblpath.Append();
  else
    tblpath.Edit();
  auto store = [&](const char* Column, const std::string& Value) {
    platform::TField& field = tblpath.FieldByName(Column);
    field.SetAsString(Value.substr(0, static_cast<std::size_t>(std::max(field.Size(), 0))));
  };
  store("dados", Values.Dados);
  tblpath.FieldByName("local").SetAsBoolean(Values.Local);
  store("hostserver", Values.HostServer);
  store("banco", Values.Banco);
  store("user", Values.User);
  store("pw", Values.Pw);
  tblpath.Post();
}

// --- progress ----------------------------------------------------------------------------------------

void Tdm::AlterProgress(std::uint16_t PercentDone) {
  FDialogs.SetNoticeLine("Alterando tabelas : " + std::to_string(PercentDone) + " %");
}


// Abort is left as the engine passed it, so this handler only shows progress and does not stop the
// query.
void Tdm::qrajustabancoQueryProgress(std::uint16_t PercentDone, bool& Abort) {
  (void)Abort;
  FDialogs.SetNoticeLine("Processando " + FormataValor(PercentDone) + "%...");
}

void Tdm::tbl_manutencaoVerifyProgress(std::uint16_t PercentDone) {
  if (OnMaintenanceStatus)
    OnMaintenanceStatus("Verificando integridade da tabela " + tbl_manutencao.TableName() + " - " +
                        FormataValor(PercentDone) + " %");
}

void Tdm::tbl_manutencaoRepairProgress(std::uint16_t PercentDone) {
  if (OnMaintenanceStatus)
    OnMaintenanceStatus("Reparando a tabela " + tbl_manutencao.TableName() + " - " + FormataValor(PercentDone) +
                        " %");
}

}  // namespace app
