// A shop's day through SQL text beside the same statements in SQLite: every
// statement is sent as text and parsed anew, as the application sends most
// of its reads and writes, on tables the engine opens shared (as every
// workstation opens them, and keeps them open across statements) beside
// SQLite in its normal (shared) locking mode. Each phase runs on a fresh copy of one loaded
// database (products, and sales of five items each):
// - load: the products and the sales, one transaction (statements/s);
// - a sale per transaction: the header, five items and five stock updates,
//   with the flush off and on (sales/s);
// - look-up of a product by barcode, a secondary index (look-ups/s);
// - a day's amount per category, three tables and GROUP BY (reports/s);
// - product search by a prefix of the description, LIKE 'TEXT%'
//   (searches/s);
// - the price of four categories raised 10%, an unindexed WHERE, one
//   transaction (seconds);
// - a DELETE of every third sale's items, one transaction (seconds);
// - and the growth of an UPDATE and a DELETE of every other row of a table
//   in one transaction, from 2,000 rows to 128,000 (seconds).
// Both sides keep a rollback journal between commits (the engine's commit
// journal, SQLite's journal_mode=PERSIST) and the same cache; the flush is the session's
// ForceBufferFlush beside synchronous=FULL, off beside synchronous=OFF.
// Each phase runs --runs times (3 by default), each on its own copy; a
// line gives the medians and, in brackets, the range of the runs:
// "PHASE: rovida N UNIT [A..B], sqlite M UNIT [C..D], ratio R" (R is
// SQLite's time over the engine's, above 1 when the engine is faster).
//
// bench_shop_vs_sqlite [--scale K] [--runs N] [--phase TEXT] [--live]
// (--scale multiplies 50,000 products and 20,000 sales; --phase, given
// once or more, runs only the phases whose name holds one of the TEXTs; --live asks the engine for
// live results where it can give them)
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/sql/statement/query_statement.h"
#include "sqlite_comparison.h"

namespace {

using namespace bench_support;

constexpr std::int32_t kProductsPerScale = 50000;
constexpr std::int32_t kSalesPerScale = 20000;
constexpr std::int32_t kItemsPerSale = 5;
constexpr std::int32_t kCategories = 40;
constexpr std::int32_t kDays = 30;

struct TOptions {
  std::int32_t Scale = 1;
  int Runs = 3;
  // Runs only the phases whose name holds one of these.
  std::vector<std::string> Phases;
  bool Live = false;
};

// --- the shop's rows, the same on both sides ----------------------------------

const char* const kWords[] = {"ARROZ", "FEIJAO", "CAFE",  "LEITE",    "ACUCAR",  "OLEO",    "SABAO",
                              "MILHO", "TRIGO",  "SUCO",  "BISCOITO", "MOLHO",   "QUEIJO",  "PAO",
                              "AGUA",  "SAL",    "VINHO", "CERVEJA",  "FARINHA", "MACARRAO"};
constexpr std::int32_t kWordCount = static_cast<std::int32_t>(std::size(kWords));

std::string BarcodeOf(std::int32_t Product) {
  char text[16];
  std::snprintf(text, sizeof text, "789%010d", Product);
  return text;
}
std::string DescriptionOf(std::int32_t Product) {
  return std::string(kWords[Product % kWordCount]) + " " +
         kWords[(Product / kWordCount) % kWordCount] + " " + std::to_string(Product);
}
double PriceOf(std::int32_t Product) { return 1 + (Product * 37 % 10000) * 0.01; }
std::int32_t ItemProduct(std::int32_t Sale, std::int32_t Line, std::int32_t Products) {
  return (Sale * 7 + Line * 13) % Products + 1;
}
std::int32_t ItemQty(std::int32_t Sale, std::int32_t Line) { return 1 + (Sale + Line) % 3; }
std::string Money(double Value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", Value);
  return text;
}

const char* const kSchema[] = {
    "CREATE TABLE product (Id INTEGER, Barcode VARCHAR(14), Descricao VARCHAR(40), Category "
    "INTEGER, "
    "Price FLOAT, Stock FLOAT, PRIMARY KEY (Id))",
    "CREATE INDEX ByBarcode ON product (Barcode)",
    "CREATE INDEX ByDescricao ON product (Descricao)",
    "CREATE TABLE sale (Id INTEGER, Day INTEGER, Total FLOAT, PRIMARY KEY (Id))",
    "CREATE INDEX ByDay ON sale (Day)",
    "CREATE TABLE saleitem (Sale INTEGER, Line INTEGER, Product INTEGER, Qty FLOAT, Price FLOAT, "
    "PRIMARY KEY (Sale, Line))",
    "CREATE TABLE t (k INTEGER, v INTEGER, w VARCHAR(20), PRIMARY KEY (k))"};

std::string ProductInsert(std::int32_t Id) {
  return "INSERT INTO product VALUES (" + std::to_string(Id) + ", '" + BarcodeOf(Id) + "', '" +
         DescriptionOf(Id) + "', " + std::to_string(Id % kCategories) + ", " + Money(PriceOf(Id)) +
         ", 1000)";
}

// The statements of one sale: its header, then each item and its stock.
std::vector<std::string> SaleStatements(std::int32_t Sale, std::int32_t Products, bool Stock) {
  std::vector<std::string> statements;
  double total = 0;
  for (std::int32_t line = 1; line <= kItemsPerSale; ++line)
    total += ItemQty(Sale, line) * PriceOf(ItemProduct(Sale, line, Products));
  statements.push_back("INSERT INTO sale VALUES (" + std::to_string(Sale) + ", " +
                       std::to_string(Sale % kDays) + ", " + Money(total) + ")");
  for (std::int32_t line = 1; line <= kItemsPerSale; ++line) {
    const std::int32_t product = ItemProduct(Sale, line, Products);
    statements.push_back("INSERT INTO saleitem VALUES (" + std::to_string(Sale) + ", " +
                         std::to_string(line) + ", " + std::to_string(product) + ", " +
                         std::to_string(ItemQty(Sale, line)) + ", " + Money(PriceOf(product)) +
                         ")");
    if (Stock)
      statements.push_back("UPDATE product SET Stock = Stock - " +
                           std::to_string(ItemQty(Sale, line)) +
                           " WHERE Id = " + std::to_string(product));
  }
  return statements;
}

// Rows of the growth table: twice the largest count changed.
constexpr std::int32_t kGrowthLargest = 128000;

// --- each side: statements as text ---------------------------------------------

class TSide {
 public:
  virtual ~TSide() = default;
  // Runs one statement from its text; the rows of its result, or the rows
  // it changed.
  virtual std::int64_t Exec(const std::string& Sql) = 0;
  // The one statement the two dialects spell differently.
  virtual void Begin() = 0;
  void Commit() { Exec("COMMIT"); }
};

class TEngineShop : public TSide {
 public:
  TEngineShop(const std::string& Folder, bool Sync, bool Live) : FLive(Live) {
    StartEngine(kCacheBytes);
    FSession = std::make_unique<rovida::TDataSession>(rovida::GetDataEngine());
    FSession->SetProgress(0);
    FSession->SetForceBufferFlush(Sync);
    // The directory keeps its shared tables open across statements, as a
    // workstation's session does all day.
    FDirectory = &FSession->OpenDataDirectory("", Folder, true, false, false);
  }
  ~TEngineShop() override { FSession.reset(); }
  void Begin() override { Exec("START TRANSACTION"); }

  std::int64_t Exec(const std::string& Sql) override {
    rovida::TQueryStatement& statement = rovida::TQueryStatement::Create(*FDirectory);
    try {
      statement.SetWantLiveResult(FLive);
      statement.PrepareStatement(Sql);
      rovida::TDataCursor* result = nullptr;
      std::string plan;
      statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
      std::int64_t rows = statement.RowsAffected();
      if (result != nullptr) {
        std::vector<std::uint8_t> record(result->RecordSize());
        rows = 0;
        result->SetToBegin();
        while (result->GetNextRecord(record.data()) == 0) ++rows;
      }
      statement.Destroy();
      return rows;
    } catch (...) {
      statement.Destroy();
      throw;
    }
  }

 private:
  bool FLive;
  std::unique_ptr<rovida::TDataSession> FSession;
  rovida::TDataDirectory* FDirectory = nullptr;
};

class TSqliteShop : public TSide {
 public:
  // The normal locking mode, as against shared tables: each transaction
  // takes and gives back the file's locks.
  TSqliteShop(const std::string& Path, bool Sync)
      : FDb(OpenSqlite(Path, Sync, kCacheBytes, TTableSharing::Shared)) {}
  ~TSqliteShop() override { sqlite3_close(FDb); }
  void Begin() override { Exec("BEGIN"); }

  std::int64_t Exec(const std::string& Sql) override {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(FDb, Sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(FDb)) + ": " + Sql);
    std::int64_t rows = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) ++rows;
    const bool has_columns = sqlite3_column_count(statement) > 0;
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(FDb)) + ": " + Sql);
    return has_columns ? rows : sqlite3_changes(FDb);
  }

 private:
  sqlite3* FDb;
};

// --- the phases ----------------------------------------------------------------

namespace fs = std::filesystem;

struct TSizes {
  std::int32_t Products;
  std::int32_t Sales;
};

// What one run of a phase measured: seconds, the units of work done, and
// the rows it saw (checked between the sides).
struct TMeasure {
  double Seconds = 0;
  double Work = 0;
  std::int64_t Rows = 0;
};

struct TPhase {
  std::string Name;
  std::string Unit;  // "/s" for a rate, "s" for a time
  bool Sync = false;
  std::function<TMeasure(TSide&, const TSizes&)> Run;
};

TMeasure Load(TSide& Side, const TSizes& Sizes, bool Growth) {
  TMeasure measure;
  measure.Seconds = Seconds([&] {
    Side.Begin();
    for (std::int32_t id = 1; id <= Sizes.Products; ++id)
      measure.Rows += Side.Exec(ProductInsert(id));
    for (std::int32_t sale = 1; sale <= Sizes.Sales; ++sale)
      for (const std::string& sql : SaleStatements(sale, Sizes.Products, false))
        measure.Rows += Side.Exec(sql);
    Side.Commit();
  });
  measure.Work = static_cast<double>(measure.Rows);
  if (Growth) {
    Side.Begin();
    for (std::int32_t k = 1; k <= 2 * kGrowthLargest; ++k)
      Side.Exec("INSERT INTO t VALUES (" + std::to_string(k) + ", " + std::to_string(k % 97) +
                ", 'row " + std::to_string(k) + "')");
    Side.Commit();
  }
  return measure;
}

TMeasure SalesPerTransaction(TSide& Side, const TSizes& Sizes, std::int32_t Count) {
  TMeasure measure;
  measure.Seconds = Seconds([&] {
    for (std::int32_t i = 1; i <= Count; ++i) {
      Side.Begin();
      for (const std::string& sql : SaleStatements(Sizes.Sales + i, Sizes.Products, true))
        measure.Rows += Side.Exec(sql);
      Side.Commit();
    }
  });
  measure.Work = Count;
  return measure;
}

// One transaction of one statement, timed as a whole.
TMeasure OneChange(TSide& Side, const std::string& Sql) {
  TMeasure measure;
  measure.Seconds = Seconds([&] {
    Side.Begin();
    measure.Rows = Side.Exec(Sql);
    Side.Commit();
  });
  measure.Work = 1;
  return measure;
}

std::string ScatteredChange(bool Update, std::int32_t Rows) {
  const std::string where = " WHERE MOD(k, 2) = 0 AND k <= " + std::to_string(2 * Rows);
  return Update ? "UPDATE t SET v = v + 1" + where : "DELETE FROM t" + where;
}

std::vector<TPhase> Phases() {
  std::vector<TPhase> phases;
  phases.push_back({"load: products and sales, one transaction (statements)", "/s", false,
                    [](TSide& Side, const TSizes& Sizes) { return Load(Side, Sizes, false); }});
  phases.push_back(
      {"a sale per transaction, 5 items and 5 stock updates, no flush (sales)", "/s", false,
       [](TSide& Side, const TSizes& Sizes) { return SalesPerTransaction(Side, Sizes, 1000); }});
  phases.push_back(
      {"the same with the flush (sales)", "/s", true,
       [](TSide& Side, const TSizes& Sizes) { return SalesPerTransaction(Side, Sizes, 200); }});
  phases.push_back(
      {"look-up by barcode, secondary index (look-ups)", "/s", false,
       [](TSide& Side, const TSizes& Sizes) {
         TMeasure measure;
         const std::int32_t count = 5000;
         measure.Seconds = Seconds([&] {
           for (std::int32_t i = 0; i < count; ++i)
             measure.Rows += Side.Exec(
                 "SELECT Id, Descricao, Price FROM product WHERE Barcode = '" +
                 BarcodeOf(static_cast<std::int32_t>((i * 7919LL) % Sizes.Products + 1)) + "'");
         });
         measure.Work = count;
         return measure;
       }});
  phases.push_back(
      {"a day's amount per category, 3 tables, GROUP BY (reports)", "/s", false,
       [](TSide& Side, const TSizes&) {
         TMeasure measure;
         const std::int32_t count = 20;
         measure.Seconds = Seconds([&] {
           for (std::int32_t day = 0; day < count; ++day)
             measure.Rows += Side.Exec(
                 "SELECT p.Category, SUM(i.Qty * i.Price) AS Amount, COUNT(*) AS Lines FROM sale s "
                 "JOIN saleitem i ON s.Id = i.Sale JOIN product p ON i.Product = p.Id WHERE s.Day "
                 "= " +
                 std::to_string(day % kDays) + " GROUP BY p.Category");
         });
         measure.Work = count;
         return measure;
       }});
  phases.push_back({"product search, LIKE prefix on the description (searches)", "/s", false,
                    [](TSide& Side, const TSizes&) {
                      TMeasure measure;
                      const std::int32_t count = 500;
                      measure.Seconds = Seconds([&] {
                        for (std::int32_t i = 0; i < count; ++i) {
                          const std::string prefix =
                              std::string(kWords[i % kWordCount]) + " " +
                              std::string(kWords[(i / kWordCount) % kWordCount]).substr(0, 2);
                          measure.Rows += Side.Exec(
                              "SELECT Id, Descricao, Price FROM product WHERE Descricao "
                              "LIKE '" +
                              prefix + "%'");
                        }
                      });
                      measure.Work = count;
                      return measure;
                    }});
  phases.push_back({"price of four categories raised 10%, unindexed WHERE, one transaction", "s",
                    false, [](TSide& Side, const TSizes&) {
                      return OneChange(
                          Side,
                          "UPDATE product SET Price = Price * 1.1 WHERE Category IN (1, 2, 3, 4)");
                    }});
  phases.push_back({"DELETE of every third sale's items, one transaction", "s", false,
                    [](TSide& Side, const TSizes&) {
                      return OneChange(Side, "DELETE FROM saleitem WHERE MOD(Sale, 3) = 0");
                    }});
  for (const bool update : {true, false})
    for (std::int32_t rows = 2000; rows <= kGrowthLargest; rows *= 2)
      phases.push_back({std::string(update ? "UPDATE" : "DELETE") +
                            " of every other row, one transaction, " + std::to_string(rows) +
                            " rows",
                        "s", false, [update, rows](TSide& Side, const TSizes&) {
                          return OneChange(Side, ScatteredChange(update, rows));
                        }});
  return phases;
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// The value a line shows of a run: a rate or a time.
double Shown(const TPhase& Phase, const TMeasure& Measure) {
  return Phase.Unit == "s" ? Measure.Seconds : Measure.Work / Measure.Seconds;
}

void CopyFolder(const fs::path& From, const fs::path& To) {
  fs::remove_all(To);
  fs::copy(From, To, fs::copy_options::recursive);
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      options.Scale = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options.Runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--phase") == 0 && i + 1 < argc) {
      options.Phases.push_back(argv[++i]);
    } else if (std::strcmp(argv[i], "--live") == 0) {
      options.Live = true;
    } else {
      std::fprintf(stderr,
                   "usage: bench_shop_vs_sqlite [--scale K] [--runs N] [--phase TEXT] [--live]\n");
      return 2;
    }
  }
  if (options.Scale < 1 || options.Scale > 100 || options.Runs < 1 || options.Runs > 99) {
    std::fprintf(stderr, "--scale must be 1 .. 100 and --runs 1 .. 99\n");
    return 2;
  }
  const TSizes sizes{kProductsPerScale * options.Scale, kSalesPerScale * options.Scale};
  PrintSettings("bench_shop_vs_sqlite", sizes.Products,
                "ForceBufferFlush off / synchronous=OFF (on / FULL where a phase says the flush)",
                std::to_string(sizes.Sales) +
                    " sales of 5 items, SQL text parsed for each statement, shared "
                    "tables beside locking_mode=NORMAL, medians of " +
                    std::to_string(options.Runs) + " runs" +
                    (options.Live ? ", live results" : ""));
  fs::path folder;
  int status = 0;
  try {
    folder = MakeScratchFolder("balcora-shop-vs");
    const fs::path engine_loaded = folder / "engine-loaded";
    const fs::path sqlite_loaded = folder / "sqlite-loaded";
    const fs::path engine_work = folder / "engine-work";
    const fs::path sqlite_work = folder / "sqlite-work";
    fs::create_directories(engine_loaded);
    fs::create_directories(sqlite_loaded);
    // The loaded database of each side, copied for every run of a phase.
    {
      TEngineShop engine(engine_loaded.string(), false, options.Live);
      for (const char* sql : kSchema) engine.Exec(sql);
      Load(engine, sizes, true);
    }
    {
      TSqliteShop sqlite((sqlite_loaded / "shop.sqlite").string(), false);
      for (const char* sql : kSchema) sqlite.Exec(sql);
      Load(sqlite, sizes, true);
    }
    for (const TPhase& phase : Phases()) {
      if (!options.Phases.empty() &&
          std::none_of(options.Phases.begin(), options.Phases.end(), [&](const auto& Text) {
            return phase.Name.find(Text) != std::string::npos;
          }))
        continue;
      std::vector<double> engine_values, sqlite_values;
      std::int64_t engine_rows = -1, sqlite_rows = -1;
      const bool load = phase.Name.rfind("load", 0) == 0;
      for (int run = 0; run < options.Runs; ++run) {
        if (load) {
          // Loaded into the empty tables of a new database.
          for (const fs::path& work : {engine_work, sqlite_work}) {
            fs::remove_all(work);
            fs::create_directories(work);
          }
        } else {
          CopyFolder(engine_loaded, engine_work);
          CopyFolder(sqlite_loaded, sqlite_work);
        }
        {
          TEngineShop engine(engine_work.string(), phase.Sync, options.Live);
          if (load)
            for (const char* sql : kSchema) engine.Exec(sql);
          const TMeasure measure = phase.Run(engine, sizes);
          engine_values.push_back(Shown(phase, measure));
          engine_rows = measure.Rows;
        }
        {
          TSqliteShop sqlite((sqlite_work / "shop.sqlite").string(), phase.Sync);
          if (load)
            for (const char* sql : kSchema) sqlite.Exec(sql);
          const TMeasure measure = phase.Run(sqlite, sizes);
          sqlite_values.push_back(Shown(phase, measure));
          sqlite_rows = measure.Rows;
        }
      }
      if (engine_rows != sqlite_rows)
        throw std::runtime_error(phase.Name + ": rovida saw " + std::to_string(engine_rows) +
                                 " rows, sqlite " + std::to_string(sqlite_rows));
      const double engine = Median(engine_values);
      const double sqlite = Median(sqlite_values);
      const double ratio = phase.Unit == "s" ? sqlite / engine : engine / sqlite;
      const auto [engine_low, engine_high] =
          std::minmax_element(engine_values.begin(), engine_values.end());
      const auto [sqlite_low, sqlite_high] =
          std::minmax_element(sqlite_values.begin(), sqlite_values.end());
      const int decimals = phase.Unit == "s" ? 3 : 0;
      std::printf("%s: rovida %.*f%s [%.*f..%.*f], sqlite %.*f%s [%.*f..%.*f], ratio %.2f\n",
                  phase.Name.c_str(), decimals, engine, phase.Unit.c_str(), decimals, *engine_low,
                  decimals, *engine_high, decimals, sqlite, phase.Unit.c_str(), decimals,
                  *sqlite_low, decimals, *sqlite_high, ratio);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_shop_vs_sqlite: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  if (!folder.empty()) fs::remove_all(folder, ignored);
  return status;
}
