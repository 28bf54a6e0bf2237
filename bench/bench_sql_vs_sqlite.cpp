// SQL statements of the engine beside the same statements in SQLite, on the
// same rows with the same cache budget: a bulk INSERT in one transaction,
// point SELECTs by primary key (prepared once, and prepared anew for each
// look-up from its text as the server and the screens do, with a copied
// result), range SELECTs ordered by an index, GROUP BY
// with SUM and COUNT over every row, an UPDATE of 10% of the rows by a key
// range and a DELETE of 10%; then joins over sales (a quarter as many as
// the rows), their items (four a sale) and 1,000 products: the sales of
// one day with their items (two tables, through the items' key) and with
// their products too (three tables), and the amount and lines per product
// category of a month of sales. Statements are prepared once and run with
// parameters; SELECTs ask for live results where the engine can give them
// (the GROUP BY result is always a copy). Both sides run the changing
// statements in an explicit transaction and commit without fsync, or with
// it under --fsync (the session's ForceBufferFlush, SQLite's
// synchronous=FULL).
// The first line gives the settings, then one line per case:
// "CASE: rovida N/s, sqlite M/s, ratio R" (rows per second, R above 1 when
// the engine is faster).
//
// bench_sql_vs_sqlite [--rows N] [--fsync] [--case TEXT] [--engine-only]
// (N defaults to 200,000; --case times only the cases whose name holds
// TEXT, the bulk INSERT still loading the rows; --engine-only skips SQLite
// and prints the engine's rates alone, to profile one side)
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/tables/data_directory.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/base/engine_error.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/query_statement.h"
#include "sqlite_comparison.h"

namespace {

using namespace rovida;
using namespace bench_support;

// Both sides build rows from these constants and the functions below, with no random values in the
// data, so the same Id gives the same row in the engine and in SQLite and their row counts can be
// compared.
constexpr std::int32_t kGroups = 1000;
constexpr std::int32_t kProducts = 1000;
constexpr std::int32_t kCategories = 20;
constexpr std::int32_t kDays = 365;
constexpr std::int32_t kLinesPerSale = 4;

// Filled by main from the command line and passed unchanged to both runs, so a case is chosen or
// skipped on both sides alike.
struct TOptions {
  std::int32_t Rows = 200000;
  bool Sync = false;
  std::string Case;  // times only the cases whose name holds it
  bool EngineOnly = false;
};

std::string NameOf(std::int32_t Id) { return "item-" + std::to_string(Id); }
// 31 shares no factor with 1000, so 1,000 consecutive Ids hit each group once: 200,000 rows give
// 200 rows a group. Neighbouring Ids land 31 groups apart, so a group's rows lie scattered in key
// order. The product stays within 32 bits up to the row limit in main.
std::int32_t GroupOf(std::int32_t Id) { return (Id * 31) % kGroups; }
// Gives 0.00 to 99.99 in steps of a hundredth: Id 300 gives 11100, then 1100 after the remainder,
// then 11.00. Sale items call it with a product number, so one product has the same price in every
// sale.
double PriceOf(std::int32_t Id) { return (Id * 37) % 10000 * 0.01; }
// Integer division: 200,000 rows give 50,000 sales, whose items again number 200,000. The lower
// bound of 1 keeps at least one sale for a very small count.
std::int32_t SalesOf(std::int32_t Rows) { return std::max(Rows / kLinesPerSale, 1); }
std::int32_t DayOf(std::int32_t Sale) { return Sale % kDays; }
// The added 1 moves the result to 1 .. 1000, the Ids InsertProduct is given, so every item finds
// its product in the join. The lines of a sale are 13 products apart: sale 1 has products 21, 34,
// 47 and 60.
std::int32_t ProductOf(std::int32_t Sale, std::int32_t Line) { return (Sale * 7 + Line * 13) % kProducts + 1; }
// Quantities run from 1 to 5; the lines of sale 1 have 3, 4, 5 and 1.
std::int32_t QtyOf(std::int32_t Sale, std::int32_t Line) { return 1 + (Sale + Line) % 5; }

// The joined statements, the same text on both sides.
const char* const kJoinTwoSql =
    "SELECT s.Id, i.Line, i.Qty FROM sale s JOIN saleitem i ON s.Id = i.Sale WHERE s.Day = ?";
const char* const kJoinThreeSql =
    "SELECT s.Id, p.Name, i.Qty FROM sale s JOIN saleitem i ON s.Id = i.Sale JOIN product p ON i.Product = p.Id "
    "WHERE s.Day = ?";
const char* const kReportSql =
    "SELECT p.Category, SUM(i.Qty * i.Price) AS Amount, COUNT(*) AS Lines FROM sale s JOIN saleitem i ON "
    "s.Id = i.Sale JOIN product p ON i.Product = p.Id WHERE s.Day BETWEEN ? AND ? GROUP BY p.Category";

// The point look-up of one key as text, for a statement prepared anew.
std::string PointText(std::int32_t Id) {
  // The key is part of the text, so the statement has no markers and each key makes a different
  // text to prepare.
  return "SELECT Id, Name, Price FROM items WHERE Id = " + std::to_string(Id);
}

// --- the engine -------------------------------------------------------------

// The values of a statement's "?" markers: a flag byte and the value each.
class TParameters {
 public:
  // Appends one marker; call it in the order of the markers in the SQL. Each slot is one flag byte
  // plus DataSize bytes: the four markers of the items INSERT (4, 4, 21 and 8 bytes) start at
  // offsets 0, 5, 10 and 32, in a buffer of 41 bytes. Offsets are 16 bits wide, which bounds the
  // whole buffer.
  void Add(std::uint8_t DataType, std::uint16_t DataSize) {
    TFieldDefinition definition;
    definition.DataType = DataType;
    definition.DataSize = DataSize;
    definition.Offset = static_cast<std::uint16_t>(FData.size());
    FDefinitions.push_back(definition);
    FData.resize(FData.size() + 1 + DataSize, 0);
    // Growing FDefinitions may move its elements, which would leave the earlier addresses
    // dangling, so the whole pointer list is rebuilt after each addition.
    FPointers.clear();
    for (const TFieldDefinition& d : FDefinitions) FPointers.push_back(&d);
  }
  // Index counts from 0 and must belong to a marker already added. The value stays in place until
  // the next Set, so a statement can run again without setting all its markers anew.
  void Set(std::size_t Index, const void* Value, std::size_t Size) {
    std::uint8_t* slot = FData.data() + FDefinitions[Index].Offset;
    slot[0] = 1;
    // The slot is cleared first so that a short string leaves no tail of a longer earlier one
    // behind it. The copy is then cut to the slot's size, so a value too long cannot run into the
    // next marker's flag byte.
    std::memset(slot + 1, 0, FDefinitions[Index].DataSize);
    std::memcpy(slot + 1, Value, std::min<std::size_t>(Size, FDefinitions[Index].DataSize));
  }
  void SetInt(std::size_t Index, std::int32_t Value) { Set(Index, &Value, sizeof Value); }
  std::uint16_t Count() const { return static_cast<std::uint16_t>(FDefinitions.size()); }
  const std::vector<const TFieldDefinition*>& Definitions() const { return FPointers; }
  const std::uint8_t* Data() const { return FData.data(); }

 private:
  std::vector<TFieldDefinition> FDefinitions;
  std::vector<const TFieldDefinition*> FPointers;
  std::vector<std::uint8_t> FData;
};

// Owns one prepared statement of the engine together with its parameter buffer. The use is:
// construct, add the markers once, then set values and call Run as often as needed.
class TEngineStatement {
 public:
  TEngineStatement(TDataDirectory& Directory, const std::string& Sql, bool Live)
      : FStatement(TQueryStatement::Create(Directory)) {
    // The wish for a live result is stated before the text is prepared.
    FStatement.SetWantLiveResult(Live);
    FStatement.PrepareStatement(Sql);
  }
  ~TEngineStatement() { FStatement.Destroy(); }
  // The class holds a reference that its destructor destroys, so a copy would destroy the same
  // statement twice.
  TEngineStatement(const TEngineStatement&) = delete;
  TEngineStatement& operator=(const TEngineStatement&) = delete;

  TParameters Parameters;

  // Runs the statement; rows read from its result, or the rows it changed.
  std::int64_t Run() {
    TDataCursor* result = nullptr;
    std::string plan;
    FStatement.ExecuteStatement(result, Parameters.Count(), Parameters.Definitions(), Parameters.Data(), false,
                                plan);
    // No cursor means the statement returned no result set, so the count of changed rows is given
    // instead. An empty SELECT still has a cursor and gives 0 through the loop below.
    if (result == nullptr) return FStatement.RowsAffected();
    std::vector<std::uint8_t> record(result->RecordSize());
    std::vector<std::uint8_t> value(64);
    std::int64_t rows = 0;
    bool blank = false;
    result->SetToBegin();
    // A return of 0 means a record was read; any other value ends the loop. One field of each row
    // is taken out as well, so that the time covers reaching a value and not just stepping, as the
    // SQLite side does with one column.
    while (result->GetNextRecord(record.data()) == 0) {
      result->GetField(2, record.data(), value.data(), blank);
      ++rows;
    }
    return rows;
  }

 private:
  TQueryStatement& FStatement;
};

// The engine's half of the comparison. It has the same method names and meanings as TSqliteSide,
// because RunCases is a template that calls either one; a case added to one needs its counterpart
// in the other.
class TEngineSide {
 public:
  TEngineSide(const std::string& Folder, bool Sync) {
    StartEngine(kCacheBytes);
    FSession = std::make_unique<TDataSession>(GetDataEngine());
    FSession->SetProgress(0);
    FSession->SetForceBufferFlush(Sync);
    FDirectory = &FSession->OpenDataDirectory("", Folder, false, false, false);
    // The table and its index are created before the statements below are prepared, since those
    // name the table. The markers are then declared once here, and later calls just set their
    // values.
    Statement("CREATE TABLE items (Id INTEGER, Grp INTEGER, Name VARCHAR(20), Price FLOAT, PRIMARY KEY (Id))",
              false)
        ->Run();
    Statement("CREATE INDEX ByGrp ON items (Grp)", false)->Run();
    FBegin = Statement("START TRANSACTION", false);
    FCommit = Statement("COMMIT", false);
    FInsert = Statement("INSERT INTO items VALUES (?, ?, ?, ?)", false);
    FInsert->Parameters.Add(kDataTypeInteger, 4);
    FInsert->Parameters.Add(kDataTypeInteger, 4);
    // 21 bytes hold the 20 characters of the column and a closing zero; Insert passes the name's
    // length plus one so that the zero is copied too.
    FInsert->Parameters.Add(kDataTypeString, 21);
    FInsert->Parameters.Add(kDataTypeFloat, 8);
    FPoint = Statement("SELECT Id, Name, Price FROM items WHERE Id = ?", true);
    FPoint->Parameters.Add(kDataTypeInteger, 4);
    FRange = Statement("SELECT Id, Name, Grp FROM items WHERE Grp BETWEEN ? AND ? ORDER BY Grp", true);
    FRange->Parameters.Add(kDataTypeInteger, 4);
    FRange->Parameters.Add(kDataTypeInteger, 4);
    FGroup = Statement("SELECT Grp, SUM(Price), COUNT(*) FROM items GROUP BY Grp", true);
    FUpdate = Statement("UPDATE items SET Price = Price + 1 WHERE Id BETWEEN ? AND ?", false);
    FUpdate->Parameters.Add(kDataTypeInteger, 4);
    FUpdate->Parameters.Add(kDataTypeInteger, 4);
    FDelete = Statement("DELETE FROM items WHERE Id BETWEEN ? AND ?", false);
    FDelete->Parameters.Add(kDataTypeInteger, 4);
    FDelete->Parameters.Add(kDataTypeInteger, 4);
  }

  // The sales, their items and the products, with their statements.
  void CreateSales() {
    // RunCases calls this when a join case is wanted. Until then the sale, item, product, join and
    // report pointers are null, so the methods that use them must not be called earlier.
    Statement("CREATE TABLE sale (Id INTEGER, Day INTEGER, Customer INTEGER, PRIMARY KEY (Id))", false)->Run();
    Statement("CREATE INDEX ByDay ON sale (Day)", false)->Run();
    Statement("CREATE TABLE saleitem (Sale INTEGER, Line INTEGER, Product INTEGER, Qty INTEGER, Price FLOAT, "
              "PRIMARY KEY (Sale, Line))",
              false)
        ->Run();
    Statement("CREATE TABLE product (Id INTEGER, Name VARCHAR(20), Category INTEGER, PRIMARY KEY (Id))", false)
        ->Run();
    FSaleInsert = Statement("INSERT INTO sale VALUES (?, ?, ?)", false);
    for (int i = 0; i < 3; ++i) FSaleInsert->Parameters.Add(kDataTypeInteger, 4);
    FItemInsert = Statement("INSERT INTO saleitem VALUES (?, ?, ?, ?, ?)", false);
    for (int i = 0; i < 4; ++i) FItemInsert->Parameters.Add(kDataTypeInteger, 4);
    FItemInsert->Parameters.Add(kDataTypeFloat, 8);
    FProductInsert = Statement("INSERT INTO product VALUES (?, ?, ?)", false);
    FProductInsert->Parameters.Add(kDataTypeInteger, 4);
    FProductInsert->Parameters.Add(kDataTypeString, 21);
    FProductInsert->Parameters.Add(kDataTypeInteger, 4);
    FJoinTwo = Statement(kJoinTwoSql, true);
    FJoinTwo->Parameters.Add(kDataTypeInteger, 4);
    FJoinThree = Statement(kJoinThreeSql, true);
    FJoinThree->Parameters.Add(kDataTypeInteger, 4);
    FReport = Statement(kReportSql, true);
    FReport->Parameters.Add(kDataTypeInteger, 4);
    FReport->Parameters.Add(kDataTypeInteger, 4);
  }
  // Writes one sale and its four items, five statements in all, and leaves the transaction to the
  // caller. Sale 1 falls on day 1, and its first item is 3 pieces of product 21 at 7.77.
  void InsertSale(std::int32_t Id) {
    FSaleInsert->Parameters.SetInt(0, Id);
    FSaleInsert->Parameters.SetInt(1, DayOf(Id));
    FSaleInsert->Parameters.SetInt(2, Id % 5000);
    FSaleInsert->Run();
    for (std::int32_t line = 1; line <= kLinesPerSale; ++line) {
      const std::int32_t product = ProductOf(Id, line);
      const double price = PriceOf(product);
      FItemInsert->Parameters.SetInt(0, Id);
      FItemInsert->Parameters.SetInt(1, line);
      FItemInsert->Parameters.SetInt(2, product);
      FItemInsert->Parameters.SetInt(3, QtyOf(Id, line));
      FItemInsert->Parameters.Set(4, &price, sizeof price);
      FItemInsert->Run();
    }
  }
  void InsertProduct(std::int32_t Id) {
    const std::string name = "product-" + std::to_string(Id);
    FProductInsert->Parameters.SetInt(0, Id);
    FProductInsert->Parameters.Set(1, name.c_str(), name.size() + 1);
    // The remainder by 20 puts 50 of the 1,000 products in each category, so a report returns at
    // most 20 rows.
    FProductInsert->Parameters.SetInt(2, Id % kCategories);
    FProductInsert->Run();
  }
  std::int64_t JoinTwo(std::int32_t Day) {
    FJoinTwo->Parameters.SetInt(0, Day);
    return FJoinTwo->Run();
  }
  std::int64_t JoinThree(std::int32_t Day) {
    FJoinThree->Parameters.SetInt(0, Day);
    return FJoinThree->Run();
  }
  std::int64_t Report(std::int32_t From, std::int32_t To) { return Between(*FReport, From, To); }
  ~TEngineSide() {
    // The statements were made on a directory that the session opened, so they are destroyed
    // before the session is. Left to the members' own order of destruction it would also work out
    // so, but this keeps it independent of how they are declared.
    FStatements.clear();
    FSession.reset();
  }

  void Begin() { FBegin->Run(); }
  void Commit() { FCommit->Run(); }
  void Insert(std::int32_t Id) {
    const std::string name = NameOf(Id);
    const double price = PriceOf(Id);
    FInsert->Parameters.SetInt(0, Id);
    FInsert->Parameters.SetInt(1, GroupOf(Id));
    FInsert->Parameters.Set(2, name.c_str(), name.size() + 1);
    FInsert->Parameters.Set(3, &price, sizeof price);
    FInsert->Run();
  }
  std::int64_t Point(std::int32_t Id) {
    FPoint->Parameters.SetInt(0, Id);
    return FPoint->Run();
  }
  // The temporary statement is created, prepared, run and destroyed inside this one call, so all
  // four are part of the measured time. It has no parameters, as the key is in the text.
  std::int64_t PointAnew(std::int32_t Id) { return TEngineStatement(*FDirectory, PointText(Id), false).Run(); }
  std::int64_t Range(std::int32_t From, std::int32_t To) { return Between(*FRange, From, To); }
  std::int64_t Group() { return FGroup->Run(); }
  std::int64_t Update(std::int32_t From, std::int32_t To) { return Between(*FUpdate, From, To); }
  std::int64_t Delete(std::int32_t From, std::int32_t To) { return Between(*FDelete, From, To); }

 private:
  // FStatements keeps ownership and the returned pointer is borrowed. Each statement sits in its
  // own allocation, so the pointer stays valid while the vector grows, until the destructor clears
  // it.
  TEngineStatement* Statement(const std::string& Sql, bool Live) {
    FStatements.push_back(std::make_unique<TEngineStatement>(*FDirectory, Sql, Live));
    return FStatements.back().get();
  }
  // Serves all statements whose two markers are the ends of a BETWEEN; both ends belong to the
  // range, so 3 to 7 covers five values.
  static std::int64_t Between(TEngineStatement& Statement, std::int32_t From, std::int32_t To) {
    Statement.Parameters.SetInt(0, From);
    Statement.Parameters.SetInt(1, To);
    return Statement.Run();
  }

  std::unique_ptr<TDataSession> FSession;
  // Borrowed from the session, which has to outlive every use of it.
  TDataDirectory* FDirectory = nullptr;
  std::vector<std::unique_ptr<TEngineStatement>> FStatements;
  TEngineStatement* FBegin = nullptr;
  TEngineStatement* FCommit = nullptr;
  TEngineStatement* FInsert = nullptr;
  TEngineStatement* FPoint = nullptr;
  TEngineStatement* FRange = nullptr;
  TEngineStatement* FGroup = nullptr;
  TEngineStatement* FUpdate = nullptr;
  TEngineStatement* FDelete = nullptr;
  TEngineStatement* FSaleInsert = nullptr;
  TEngineStatement* FItemInsert = nullptr;
  TEngineStatement* FProductInsert = nullptr;
  TEngineStatement* FJoinTwo = nullptr;
  TEngineStatement* FJoinThree = nullptr;
  TEngineStatement* FReport = nullptr;
};

// --- SQLite -----------------------------------------------------------------

// A prepared statement run to its end: rows read, or the rows it changed.
class TSqliteQuery {
 public:
  TSqliteQuery(sqlite3* Db, const std::string& Sql) : FDb(Db), FStatement(Db, Sql) {}
  sqlite3_stmt* get() const { return FStatement.get(); }

  std::int64_t Run() {
    // Steps until SQLite reports something other than a row. A text column is fetched for each row
    // to match the field read on the engine's side; SQLite counts columns from 0, so that is the
    // second one.
    sqlite3_stmt* s = FStatement.get();
    std::int64_t rows = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      (void)sqlite3_column_text(s, 1);
      ++rows;
    }
    // The reset makes the statement ready for new bindings and another run, and comes before the
    // error check so that it also happens after a failure. It keeps the bound values.
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb));
    // A statement with columns is a SELECT, so an empty one returns 0. Testing the row count
    // instead would return the changes of some earlier statement, because sqlite3_changes keeps
    // its value across SELECTs.
    return sqlite3_column_count(s) > 0 ? rows : sqlite3_changes(FDb);
  }

 private:
  sqlite3* FDb;
  TSqliteStatement FStatement;
};

// SQLite's half, with the tables, indexes, query texts and values of TEngineSide. Its statements
// bind parameters from 1, while the engine's buffers count them from 0.
class TSqliteSide {
 public:
  TSqliteSide(const std::string& Path, bool Sync) {
    FDb = OpenSqlite(Path, Sync, kCacheBytes, TTableSharing::Shared);
    // INTEGER PRIMARY KEY makes Id the rowid in SQLite, so a look-up by Id goes straight to the
    // table's own tree. The two-column key of saleitem below gets a separate index instead.
    Exec("CREATE TABLE items (Id INTEGER PRIMARY KEY, Grp INTEGER, Name VARCHAR(20), Price REAL)");
    Exec("CREATE INDEX ByGrp ON items (Grp)");
    FInsert = std::make_unique<TSqliteQuery>(FDb, "INSERT INTO items VALUES (?, ?, ?, ?)");
    FPoint = std::make_unique<TSqliteQuery>(FDb, "SELECT Id, Name, Price FROM items WHERE Id = ?");
    FRange = std::make_unique<TSqliteQuery>(
        FDb, "SELECT Id, Name, Grp FROM items WHERE Grp BETWEEN ? AND ? ORDER BY Grp");
    FGroup = std::make_unique<TSqliteQuery>(FDb, "SELECT Grp, SUM(Price), COUNT(*) FROM items GROUP BY Grp");
    FUpdate = std::make_unique<TSqliteQuery>(FDb, "UPDATE items SET Price = Price + 1 WHERE Id BETWEEN ? AND ?");
    FDelete = std::make_unique<TSqliteQuery>(FDb, "DELETE FROM items WHERE Id BETWEEN ? AND ?");
  }
  void CreateSales() {
    Exec("CREATE TABLE sale (Id INTEGER PRIMARY KEY, Day INTEGER, Customer INTEGER)");
    Exec("CREATE INDEX ByDay ON sale (Day)");
    Exec("CREATE TABLE saleitem (Sale INTEGER, Line INTEGER, Product INTEGER, Qty INTEGER, Price REAL, "
         "PRIMARY KEY (Sale, Line))");
    Exec("CREATE TABLE product (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Category INTEGER)");
    FSaleInsert = std::make_unique<TSqliteQuery>(FDb, "INSERT INTO sale VALUES (?, ?, ?)");
    FItemInsert = std::make_unique<TSqliteQuery>(FDb, "INSERT INTO saleitem VALUES (?, ?, ?, ?, ?)");
    FProductInsert = std::make_unique<TSqliteQuery>(FDb, "INSERT INTO product VALUES (?, ?, ?)");
    FJoinTwo = std::make_unique<TSqliteQuery>(FDb, kJoinTwoSql);
    FJoinThree = std::make_unique<TSqliteQuery>(FDb, kJoinThreeSql);
    FReport = std::make_unique<TSqliteQuery>(FDb, kReportSql);
  }
  void InsertSale(std::int32_t Id) {
    sqlite3_stmt* sale = FSaleInsert->get();
    sqlite3_bind_int(sale, 1, Id);
    sqlite3_bind_int(sale, 2, DayOf(Id));
    sqlite3_bind_int(sale, 3, Id % 5000);
    FSaleInsert->Run();
    sqlite3_stmt* item = FItemInsert->get();
    // Every run ends with a reset, so the item statement can be bound afresh for each line;
    // binding one that is still being stepped would be refused.
    for (std::int32_t line = 1; line <= kLinesPerSale; ++line) {
      const std::int32_t product = ProductOf(Id, line);
      sqlite3_bind_int(item, 1, Id);
      sqlite3_bind_int(item, 2, line);
      sqlite3_bind_int(item, 3, product);
      sqlite3_bind_int(item, 4, QtyOf(Id, line));
      sqlite3_bind_double(item, 5, PriceOf(product));
      FItemInsert->Run();
    }
  }
  void InsertProduct(std::int32_t Id) {
    sqlite3_stmt* s = FProductInsert->get();
    const std::string name = "product-" + std::to_string(Id);
    sqlite3_bind_int(s, 1, Id);
    // SQLITE_TRANSIENT makes SQLite copy the text while binding. The binding outlives this method,
    // but the local string does not.
    sqlite3_bind_text(s, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, 3, Id % kCategories);
    FProductInsert->Run();
  }
  std::int64_t JoinTwo(std::int32_t Day) {
    sqlite3_bind_int(FJoinTwo->get(), 1, Day);
    return FJoinTwo->Run();
  }
  std::int64_t JoinThree(std::int32_t Day) {
    sqlite3_bind_int(FJoinThree->get(), 1, Day);
    return FJoinThree->Run();
  }
  std::int64_t Report(std::int32_t From, std::int32_t To) { return Between(*FReport, From, To); }

  ~TSqliteSide() {
    // sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, and the members
    // would be destroyed after this body, so the queries are released by hand first. Those of the
    // joins may still be null, which reset accepts.
    FSaleInsert.reset();
    FItemInsert.reset();
    FProductInsert.reset();
    FJoinTwo.reset();
    FJoinThree.reset();
    FReport.reset();
    FInsert.reset();
    FPoint.reset();
    FRange.reset();
    FGroup.reset();
    FUpdate.reset();
    FDelete.reset();
    sqlite3_close(FDb);
  }

  void Begin() { Exec("BEGIN"); }
  void Commit() { Exec("COMMIT"); }
  void Insert(std::int32_t Id) {
    sqlite3_stmt* s = FInsert->get();
    const std::string name = NameOf(Id);
    sqlite3_bind_int(s, 1, Id);
    sqlite3_bind_int(s, 2, GroupOf(Id));
    sqlite3_bind_text(s, 3, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(s, 4, PriceOf(Id));
    FInsert->Run();
  }
  std::int64_t Point(std::int32_t Id) {
    sqlite3_bind_int(FPoint->get(), 1, Id);
    return FPoint->Run();
  }
  std::int64_t PointAnew(std::int32_t Id) { return TSqliteQuery(FDb, PointText(Id)).Run(); }
  std::int64_t Range(std::int32_t From, std::int32_t To) { return Between(*FRange, From, To); }
  std::int64_t Group() { return FGroup->Run(); }
  std::int64_t Update(std::int32_t From, std::int32_t To) { return Between(*FUpdate, From, To); }
  std::int64_t Delete(std::int32_t From, std::int32_t To) { return Between(*FDelete, From, To); }

 private:
  static std::int64_t Between(TSqliteQuery& Statement, std::int32_t From, std::int32_t To) {
    sqlite3_bind_int(Statement.get(), 1, From);
    sqlite3_bind_int(Statement.get(), 2, To);
    return Statement.Run();
  }
  void Exec(const std::string& Sql) { SqliteExec(FDb, Sql); }

  sqlite3* FDb = nullptr;
  std::unique_ptr<TSqliteQuery> FInsert, FPoint, FRange, FGroup, FUpdate, FDelete;
  std::unique_ptr<TSqliteQuery> FSaleInsert, FItemInsert, FProductInsert, FJoinTwo, FJoinThree, FReport;
};

// --- the cases ----------------------------------------------------------------

const char* const kCaseNames[] = {"bulk INSERT, one transaction",
                                  "point SELECT by primary key",
                                  "point SELECT prepared for each look-up",
                                  "range SELECT ordered by index (rows)",
                                  "GROUP BY with SUM and COUNT (rows)",
                                  "UPDATE of 10% by key range (rows)",
                                  "DELETE of 10% by key range (rows)",
                                  "sales of a day joined to their items (rows)",
                                  "sales of a day joined to items and products (rows)",
                                  "amount per category of a month's sales, 3 tables (lines)"};
// A case's position in the list is its number in RunCases and in the result vector, so names and
// numbers must be changed together.
constexpr std::size_t kCaseCount = std::size(kCaseNames);

bool CaseWanted(const TOptions& Options, std::size_t Case) {
  // The match is a plain substring and minds upper and lower case: "SELECT" picks cases 1, 2 and
  // 3, "joined" picks 7 and 8. An empty text picks all.
  return Options.Case.empty() || std::string(kCaseNames[Case]).find(Options.Case) != std::string::npos;
}

// Rate and Rows may count different things: GROUP BY is rated by the table rows it reads, while
// Rows counts the groups it returns.
struct TCaseResult {
  double Rate = 0;        // rows per second
  std::int64_t Rows = 0;  // rows read or changed, compared between the sides
  bool Ran = false;
};

// Runs every case on one side.
template <class TSide>
std::vector<TCaseResult> RunCases(TSide& Side, const TOptions& Options) {
  const std::int32_t n = Options.Rows;
  const std::int32_t lookups = std::min<std::int32_t>(n, 50000);
  const std::int32_t ranges = 200;
  const std::int32_t groups_per_range = 5;  // half a percent of the rows each
  const std::int32_t group_runs = 3;
  std::vector<TCaseResult> results(kCaseCount);
  // The fixed seed gives both sides the same keys in the same order. The cases share this one
  // generator, and a skipped case draws nothing on either side.
  std::mt19937 random(42);
  // Times the case when it is wanted; Work gives its rate and rows.
  auto run = [&](std::size_t Case, auto&& Work) {
    if (!CaseWanted(Options, Case)) return;
    results[Case] = Work();
    // Set after the assignment, because the result that Work returns has Ran false and would
    // overwrite it.
    results[Case].Ran = true;
  };

  // The rows every other case reads: loaded even when not timed.
  double t = Seconds([&] {
    Side.Begin();
    for (std::int32_t id = 1; id <= n; ++id) Side.Insert(id);
    Side.Commit();
  });
  // The load does not go through run, so its flag is worked out here; when the case was not asked
  // for, main leaves it out of the printout.
  results[0] = {n / t, n, CaseWanted(Options, 0)};

  std::uniform_int_distribution<std::int32_t> any_id(1, n);
  run(1, [&] {
    std::int64_t rows = 0;
    const double s = Seconds([&] {
      for (std::int32_t i = 0; i < lookups; ++i) rows += Side.Point(any_id(random));
    });
    return TCaseResult{lookups / s, rows};
  });

  // At most 5,000 look-ups here against 50,000 with the statement kept; the rates are per look-up,
  // so they still compare.
  const std::int32_t lookups_anew = std::min<std::int32_t>(n, 5000);
  run(2, [&] {
    std::int64_t rows = 0;
    const double s = Seconds([&] {
      for (std::int32_t i = 0; i < lookups_anew; ++i) rows += Side.PointAnew(any_id(random));
    });
    return TCaseResult{lookups_anew / s, rows};
  });

  // The distribution includes both ends, so the last possible start is 995, which covers groups
  // 995 to 999. At 200,000 rows a range returns 1,000 rows, and the 200 ranges together 200,000.
  std::uniform_int_distribution<std::int32_t> any_group(0, kGroups - groups_per_range);
  run(3, [&] {
    std::int64_t rows = 0;
    const double s = Seconds([&] {
      for (std::int32_t i = 0; i < ranges; ++i) {
        const std::int32_t first = any_group(random);
        rows += Side.Range(first, first + groups_per_range - 1);
      }
    });
    return TCaseResult{static_cast<double>(rows) / s, rows};
  });

  run(4, [&] {
    std::int64_t rows = 0;
    const double s = Seconds([&] {
      for (std::int32_t i = 0; i < group_runs; ++i) rows += Side.Group();
    });
    // Three runs over 200,000 rows count as 600,000 rows for the rate, though they return 3,000
    // groups. This holds because the case comes before the DELETE, while the table still has n
    // rows.
    return TCaseResult{static_cast<double>(n) * group_runs / s, rows};
  });

  // Keys of the fourth tenth, then of the sixth.
  const std::int32_t tenth = n / 10;
  // A change in a transaction of its own, timed with its commit.
  auto run_change = [&](std::size_t Case, auto&& Change) {
    run(Case, [&] {
      std::int64_t rows = 0;
      const double s = Seconds([&] {
        Side.Begin();
        rows = Change();
        Side.Commit();
      });
      return TCaseResult{static_cast<double>(rows) / s, rows};
    });
  };
  run_change(5, [&] { return Side.Update(3 * tenth + 1, 4 * tenth); });
  run_change(6, [&] { return Side.Delete(5 * tenth + 1, 6 * tenth); });

  // Without a join case the three extra tables are neither created nor loaded.
  if (!CaseWanted(Options, 7) && !CaseWanted(Options, 8) && !CaseWanted(Options, 9)) return results;
  // The joins, on tables loaded outside the timing.
  Side.CreateSales();
  Side.Begin();
  for (std::int32_t id = 1; id <= kProducts; ++id) Side.InsertProduct(id);
  for (std::int32_t id = 1; id <= SalesOf(n); ++id) Side.InsertSale(id);
  Side.Commit();
  const std::int32_t days = 50;
  std::size_t join_case = 7;
  // Pointers to the two methods let one body time both joins. The case number advances even when a
  // case is not wanted, since the argument is evaluated before run checks it.
  for (auto join : {&TSide::JoinTwo, &TSide::JoinThree}) {
    run(join_case++, [&] {
      std::int64_t rows = 0;
      const double s = Seconds([&] {
        // Steps of 7 give 50 different days, from 0 to 343, spread over the year. With 50,000
        // sales a day has about 137 of them, so each join returns about 548 rows.
        for (std::int32_t day = 0; day < days; ++day) rows += (Side.*join)(day * 7 % kDays);
      });
      return TCaseResult{static_cast<double>(rows) / s, rows};
    });
  }
  const std::int32_t months = 3;
  run(9, [&] {
    std::int64_t rows = 0;
    const double s = Seconds([&] {
      // The months are days 0 to 29, 30 to 59 and 60 to 89.
      for (std::int32_t month = 0; month < months; ++month) rows += Side.Report(month * 30, month * 30 + 29);
    });
    // A month holds 30 days' sales and their lines.
    std::int64_t lines = 0;
    // The report returns one row per category, so the lines it had to read are counted from the
    // formulas, outside the timing. 50,000 sales have 12,329 in the first 90 days, which makes
    // 49,316 lines.
    for (std::int32_t id = 1; id <= SalesOf(n); ++id)
      if (DayOf(id) < months * 30) lines += kLinesPerSale;
    return TCaseResult{static_cast<double>(lines) / s, rows};
  });
  return results;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    // An option without its value falls through to the usage message. Text that is not a number
    // becomes 0 and is turned down by the range check below.
    if (std::strcmp(argv[i], "--rows") == 0 && i + 1 < argc) {
      options.Rows = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--fsync") == 0) {
      options.Sync = true;
    } else if (std::strcmp(argv[i], "--case") == 0 && i + 1 < argc) {
      options.Case = argv[++i];
    } else if (std::strcmp(argv[i], "--engine-only") == 0) {
      options.EngineOnly = true;
    } else {
      std::fprintf(stderr, "usage: bench_sql_vs_sqlite [--rows N] [--fsync] [--case TEXT] [--engine-only]\n");
      return 2;
    }
  }
  // At least 10 rows make a tenth at least one row, so the UPDATE and DELETE ranges are not empty.
  // The upper limit keeps the products in GroupOf and PriceOf within 32 bits: 10,000,000 times 37
  // is 370,000,000.
  if (options.Rows < 10 || options.Rows > 10000000) {
    std::fprintf(stderr, "--rows must be 10 .. 10000000\n");
    return 2;
  }
  PrintSettings("bench_sql_vs_sqlite", options.Rows, DurabilityOf(options.Sync),
                "prepared statements with parameters, live SELECT results where possible, changes in explicit "
                "transactions");
  // Declared outside the try block so that the folder is removed after a failure too; it stays
  // empty if making it was what failed.
  std::filesystem::path folder;
  int status = 0;
  try {
    folder = MakeScratchFolder("balcora-sql-vs");
    std::vector<TCaseResult> engine_results, sqlite_results;
    {
      // The inner scope destroys the engine side before SQLite starts, so the two do not hold
      // their caches or files at the same time.
      TEngineSide engine(folder.string(), options.Sync);
      engine_results = RunCases(engine, options);
    }
    if (!options.EngineOnly) {
      TSqliteSide sqlite((folder / "items.sqlite").string(), options.Sync);
      sqlite_results = RunCases(sqlite, options);
    }
    for (std::size_t i = 0; i < engine_results.size(); ++i) {
      if (!engine_results[i].Ran) continue;
      // Without SQLite its result vector is empty, so this branch must leave before the comparison
      // indexes it.
      if (options.EngineOnly) {
        std::printf("%s: rovida %.0f/s\n", kCaseNames[i], engine_results[i].Rate);
        continue;
      }
      // Differing counts mean the sides did not do the same work, so their ratio would say
      // nothing. The program stops with status 1; cases already printed stay.
      if (engine_results[i].Rows != sqlite_results[i].Rows)
        throw std::runtime_error(std::string(kCaseNames[i]) + ": rovida saw " +
                                 std::to_string(engine_results[i].Rows) + " rows, sqlite " +
                                 std::to_string(sqlite_results[i].Rows));
      Report(kCaseNames[i], engine_results[i].Rate, sqlite_results[i].Rate);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_sql_vs_sqlite: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  // The error_code form does not throw, so a folder that cannot be removed leaves the exit status
  // as it was.
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  return status;
}
