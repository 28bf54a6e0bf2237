// Table maintenance, filters, ranges, searches and BLOB chunks give the
// same results through a database server on 127.0.0.1 as on a local
// folder: one table of cases, each run on a fresh copy of the same table
// on both sides, compared by what it answers and by the rows it leaves.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <algorithm>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/remotedata/remote_cursor.h"
#include "engine/client/remotedata/remote_cursor_search.h"
#include "engine/client/remotedata/remote_database.h"
#include "engine/client/remotedata/remote_statement.h"
#include "engine/client/remotedata/remote_table_maintenance.h"
#include "engine/client/remotedata/session_channel.h"
#include "engine/core/runtime/data_engine.h"
#include "engine/core/runtime/data_session.h"
#include "engine/core/runtime/file_registry.h"
#include "engine/core/tables/data_directory.h"
#include "engine/cursor/data_cursor.h"
#include "engine/cursor/records/blob_buffer.h"
#include "engine/sql/cursor_expression_services.h"
#include "engine/sql/statement/query_statement.h"
#include "tests/support/served_database_test.h"
#include "tests/support/engine_error_code.h"
#include "engine/wire/parameter_block.h"
#include "engine/wire/request_codes.h"
#include "engine/wire/wire_frame.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace rovida {
namespace {

// MakeItems inserts this many records. With one digit each, 'item 1' to 'item 8' sort by name as
// they do by ID; from ten on, 'item 10' would sort before 'item 2'. The remote Rows reads a single
// block of up to 1000 records, which is the other limit on raising it.
constexpr int kRows = 8;

// Reduces a log to its length, so verify and repair compare how many lines each side logged and
// not their wording.
std::string Lines(const std::vector<std::string>& Log) { return std::to_string(Log.size()) + " log lines"; }

// Field values of a record image as text; BLOBs through Blob.
std::string RowText(const std::vector<TFieldDefinition>& Fields, const std::uint8_t* Record,
                    const std::function<std::string(std::uint16_t)>& Blob) {
  // Gives one line per record with the fields separated by bars: the record with ID 3 becomes
  // "3|item 3|9|" followed by 120 letters d. Local and remote cursors fetch BLOBs in different
  // ways, so the caller passes that step in.
  std::string row;
  for (const TFieldDefinition& field : Fields) {
    if (!row.empty()) row += '|';
    // The byte at a field's offset is its null flag, zero meaning null; the value itself starts
    // one byte later.
    if (Record[field.Offset] == 0) {
      row += "null";
    } else if (field.DataType == kDataTypeBlob) {
      row += Blob(static_cast<std::uint16_t>(field.FieldNum));
    } else if (field.DataType == kDataTypeInteger) {
      std::int32_t value = 0;
      // Copied out instead of read through a pointer, since a value that follows a flag byte need
      // not be aligned.
      std::memcpy(&value, Record + field.Offset + 1, sizeof value);
      row += std::to_string(value);
    } else {
      // Any other type is taken as zero-terminated text, which suits the VARCHAR fields used here.
      // A test table with a further type needs a branch of its own above.
      row += reinterpret_cast<const char*>(Record + field.Offset + 1);
    }
  }
  return row + "\n";
}

// Public: the cases reach both sides through the fixture.
class RemoteMaintenanceTest : public test_support::ServedDatabaseTest {
 public:
  void SetUp() override {
    InstallCursorExpressionServices();
    ServedDatabaseTest::SetUp();
    // The engine serves in this process; the local side is the engine's
    // own session, as in a process without a server.
    Session = std::make_unique<TDataSession>(GetDataEngine());
    Session->SetInsideEngine(true);
    // The local side names a folder and no database; the in-memory case below does the reverse and
    // names "Memory" without a folder.
    Directory = &Session->OpenDataDirectory("", Local.Text(), false, false, false);
  }
  void TearDown() override {
    ServedDatabaseTest::TearDown();
    Session.reset();
  }

  // --- SQL on both sides -------------------------------------------------------------

  void LocalSql(const std::string& SQL) {
    // Create returns a reference that is given back through Destroy, not delete. The result cursor
    // and the plan are arguments the call requires; this helper ignores both, so it suits
    // statements run for their effect.
    TQueryStatement& statement = TQueryStatement::Create(*Directory);
    statement.PrepareStatement(SQL);
    TDataCursor* result = nullptr;
    std::string plan;
    statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
    statement.Destroy();
  }
  void RemoteSql(const std::string& SQL) {
    TRemoteStatement statement(*Database);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
  void BothSql(const std::string& SQL) {
    LocalSql(SQL);
    RemoteSql(SQL);
  }

  // items: ID 1 to 8, a name, a quantity and a note of ID * 40 bytes.
  void MakeItems() {
    // Clears what the case before may have left, including the tables that cases copy, rename to
    // or save. Each side is asked separately, because a case that failed halfway can leave a table
    // on one side only. The in-memory table is not in this list, so its case deletes it itself.
    for (const std::string table : {"items", "items2", "goods", "picked"}) {
      if (Directory->DataTableExists(table, false, false)) LocalSql("DROP TABLE " + table);
      if (Database->TableExists(table)) RemoteSql("DROP TABLE " + table);
    }
    BothSql("CREATE TABLE items (ID INTEGER, Name VARCHAR(20), Qty INTEGER, Note MEMO, PRIMARY KEY (ID))");
    BothSql("CREATE INDEX ByName ON items (Name)");
    // The quantities for ID 1 to 8 come out as 3, 6, 9, 2, 5, 8, 1, 4: all different and not in ID
    // order, so an order or a filter on Qty gives a result that can be told from the order by ID.
    for (int i = 1; i <= kRows; ++i)
      BothSql("INSERT INTO items VALUES (" + std::to_string(i) + ", 'item " + std::to_string(i) + "', " +
              std::to_string(i * 3 % 10) + ", '" + std::string(static_cast<std::size_t>(i) * 40, char('a' + i)) + "')");
  }

  // --- the two sides' cursors and rows -------------------------------------------------

  TDataCursor& LocalCursor(const std::string& Table, bool Open = true, bool Exclusive = false) {
    // The name and the exclusive flag are set before the cursor opens. With Open false the cursor
    // is returned closed, for operations such as repair, alter, rename and delete that are called
    // on an unopened cursor. The caller has to destroy it, which TLocalCursor does.
    TDataCursor& cursor = TDataCursor::Create(*Directory);
    cursor.SetTableName(Table);
    cursor.SetExclusive(Exclusive);
    if (Open) cursor.OpenCursor();
    return cursor;
  }
  // Destroys the cursor at the end of the scope, also when an operation throws. The cases use
  // inner braces to let go of a table before the next cursor opens it. It must not be copied, as
  // each copy would destroy the same cursor.
  struct TLocalCursor {
    TDataCursor& Cursor;
    ~TLocalCursor() { Cursor.Destroy(); }
  };

  // Copies the definitions, so the list can be used after the cursor is gone, as the alter case
  // does. Positions count from 1.
  static std::vector<TFieldDefinition> FieldsOf(TDataCursor& Cursor) {
    std::vector<TFieldDefinition> fields;
    for (std::int32_t pos = 1; pos <= Cursor.FieldCount(); ++pos) fields.push_back(*Cursor.GetFieldDefinitionByPos(pos));
    return fields;
  }

  // Walks the cursor as it stands, so the text reflects the index, range or filter the case has
  // set. A result of 0 means a record was read; any other value ends the walk.
  static std::string Rows(TDataCursor& Cursor) {
    std::string rows;
    std::vector<std::uint8_t> record(Cursor.RecordSize());
    const std::vector<TFieldDefinition> fields = FieldsOf(Cursor);
    Cursor.SetToBegin();
    while (Cursor.GetNextRecord(record.data()) == 0)
      rows += RowText(fields, record.data(), [&](std::uint16_t Field) {
        std::int32_t size = 0;
        // Opening reports the size, which sets the length of the buffer. An empty BLOB is not read
        // at all, and the BLOB is freed before the record buffer takes the next record.
        Cursor.OpenBlob(Field, record.data(), kBlobOpenRead, false, false, size);
        std::string value(static_cast<std::size_t>(size), '\0');
        std::int32_t read = 0;
        if (size > 0) Cursor.GetBlob(Field, record.data(), false, 0, value.data(), size, read);
        Cursor.FreeBlob(Field, record.data(), false, false);
        return value;
      });
    return rows;
  }
  static std::string Rows(TRemoteCursor& Cursor) {
    std::string rows;
    // One block of up to 1000 records holds the whole of these small tables; rows beyond it would
    // be missing from the text.
    const TRemoteCursor::TBlock block = Cursor.ReadFirstBlock(1000);
    for (std::int32_t i = 0; i < block.Count; ++i) {
      const std::uint8_t* record = block.Record(i, Cursor.RecordSize());
      rows += RowText(Cursor.Info().Fields, record,
                      [&](std::uint16_t Field) { return Cursor.ReadBlob(Field, record); });
    }
    return rows;
  }
  std::string LocalRows(const std::string& Table, const std::string& Index = "") {
    TLocalCursor c{LocalCursor(Table)};
    if (!Index.empty()) c.Cursor.SetIndexName(Index);
    return Rows(c.Cursor);
  }
  std::string RemoteRows(const std::string& Table, const std::string& Index = "") {
    TRemoteCursor cursor(*Database);
    cursor.Open(Table);
    if (!Index.empty()) cursor.SetIndexName(Index);
    return Rows(cursor);
  }

  // The key of the active index for a record whose ID is Id.
  static std::vector<std::uint8_t> IdKey(TDataCursor& Cursor, std::int32_t Id) {
    // Fills in only the ID of a cleared record and lets the cursor build the key from it, so the
    // ID must be the key of the active index. The fixed-size key buffer is then cut to the index's
    // key size. Remote cases use these keys too, which works because both sides create the table
    // with the same statements.
    std::vector<std::uint8_t> record(Cursor.RecordSize(), 0);
    Cursor.ClearRecord(record.data());
    Cursor.PutField(1, record.data(), &Id);
    TKeyBuffer key{};
    Cursor.GetKeyValues(record.data(), key.data());
    return std::vector<std::uint8_t>(key.begin(), key.begin() + Cursor.KeySize());
  }
  static std::int32_t IdOf(const std::vector<std::uint8_t>& Record, const TFieldDefinition& Id) {
    std::int32_t value = 0;
    std::memcpy(&value, Record.data() + Id.Offset + 1, sizeof value);
    return value;
  }

  // Declared before Session and so destroyed after it: the session no longer exists when its
  // folder object goes.
  test_support::TempFolder Local;
  std::unique_ptr<TDataSession> Session;
  // Borrowed from Session, set in SetUp and not deleted here; it is of no use once TearDown has
  // reset the session.
  TDataDirectory* Directory = nullptr;
};

// The local log callback is a plain function and cannot capture, so it finds the case's log
// through this pointer. It is set only around the repair, since the vector is local to the case.
// Being thread-local, it is null on other threads, and lines logged there are dropped.
thread_local std::vector<std::string>* GLog = nullptr;
void CollectLog(std::int32_t, const std::string& Line) {
  if (GLog != nullptr) GLog->push_back(Line);
}

// Both functions do the same operation, one on each side, and describe the outcome as text; the
// test asks for equal and non-empty texts. Both receive the whole fixture, so a remote function
// can also use a local cursor to build keys or definitions.
struct TCase {
  const char* Name;
  std::function<std::string(RemoteMaintenanceTest&)> Local;
  std::function<std::string(RemoteMaintenanceTest&)> Remote;
};

TEST_F(RemoteMaintenanceTest, EveryOperationGivesTheSameResultThroughTheServer) {
  using T = RemoteMaintenanceTest;
  // Builds the verify and the repair case from one flag. The lambdas capture the flag by value
  // because they outlive this call.
  const auto verify = [](bool VerifyOnly) {
    return TCase{VerifyOnly ? "verify" : "repair",
                 [VerifyOnly](T& t) {
                   std::vector<std::string> log;
                   GLog = &log;
                   TLocalCursor c{t.LocalCursor("items", false)};
                   c.Cursor.SetExclusive(true);
                   c.Cursor.SetLogCallback(0, &CollectLog);
                   const bool sound = c.Cursor.RepairTable({.VerifyOnly = VerifyOnly});
                   GLog = nullptr;
                   return std::to_string(sound) + " " + Lines(log);
                 },
                 [VerifyOnly](T& t) {
                   std::vector<std::string> log;
                   TRemoteCursor cursor(*t.Database);
                   TRemoteMaintenanceEvents events;
                   events.Log = [&log](const std::string& Line) { log.push_back(Line); };
                   const bool sound = RemoteRepairTable(cursor, "items", {.VerifyOnly = VerifyOnly}, events);
                   return std::to_string(sound) + " " + Lines(log);
                 }};
  };
  const TCase cases[] = {
      verify(true),
      verify(false),
      {"optimise by name",
       [](T& t) {
         { TLocalCursor c{t.LocalCursor("items", false)}; c.Cursor.SetExclusive(true); c.Cursor.OptimizeTable("ByName", true, false); }
         TLocalCursor c{t.LocalCursor("items")};
         // The physical order shows how the records lie in the table after the rewrite, with no
         // index in between. The remote side selects it with an empty index name.
         c.Cursor.SetIndexPos(kIndexPosPhysical);
         return Rows(c.Cursor);
       },
       [](T& t) {
         { TRemoteCursor cursor(*t.Database); RemoteOptimizeTable(cursor, "items", "ByName", true); }
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items");
         cursor.SetIndexName("");
         return Rows(cursor);
       }},
      {"alter drops a field and changes the description",
       [](T& t) {
         std::vector<TFieldDefinition> fields;
         std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
         std::uint8_t count = 0;
         {
           TLocalCursor c{t.LocalCursor("items")};
           for (const TFieldDefinition& f : FieldsOf(c.Cursor)) if (f.FieldName != "Qty") fields.push_back(f);
           count = c.Cursor.IndexCount();
           // IndexCount leaves out the primary index, which sits in slot 0, so the loop includes
           // count itself: with ByName alone the count is 1 and slots 0 and 1 are copied.
           for (std::uint8_t i = 0; i <= count; ++i) indexes[i] = *c.Cursor.GetIndexDefinition(i);
         }
         TLocalCursor c{t.LocalCursor("items", false)};
         c.Cursor.SetExclusive(true);
         // The description, 4096 and 512 must match what the remote function puts into its
         // structure, or the two sides would be altered differently.
         c.Cursor.AlterTable(0, 1, 0, false, "", "altered", 4096, 512, -1, nullptr, {}, {}, {.SuppressBackups = true},
                             static_cast<std::uint16_t>(fields.size()), fields, count, indexes);
         // Reading by ByName shows that the index still works after a field before Note has gone:
         // the first row is now "1|item 1|" and the note.
         return t.LocalRows("items", "ByName");
       },
       [](T& t) {
         // The definitions as the server describes its table.
         TRemoteTableStructure structure;
         {
           TRemoteCursor cursor(*t.Database);
           cursor.Open("items");
           for (const TFieldDefinition& f : cursor.Info().Fields) if (f.FieldName != "Qty") structure.Fields.push_back(f);
           std::copy(cursor.Info().Indexes.begin(), cursor.Info().Indexes.end(), structure.Indexes.begin());
           // The list from the server includes the primary index, while IndexCount counts the
           // secondary ones, hence one less.
           structure.IndexCount = static_cast<std::uint8_t>(cursor.Info().Indexes.size() - 1);
         }
         structure.Description = "altered";
         structure.IndexPageSize = 4096;
         structure.BlobBlockSize = 512;
         { TRemoteCursor cursor(*t.Database); RemoteAlterTable(cursor, "items", structure, {.SuppressBackups = true}); }
         return t.RemoteRows("items", "ByName");
       }},
      {"header report",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items", false)};
         TDataHeader header;
         std::string password;
         c.Cursor.GetDataHeader(header, password);
         return std::to_string(header.RecordCount) + " " + std::to_string(header.FieldCount) + " " +
                std::to_string(header.RecordLength) + " '" + header.Description + "'";
       },
       [](T& t) {
         TRemoteCursor cursor(*t.Database);
         const TRemoteDataHeader h = RemoteGetDataHeader(cursor, "items");
         return std::to_string(h.Header.RecordCount) + " " + std::to_string(h.Header.FieldCount) + " " +
                std::to_string(h.Header.RecordLength) + " '" + h.Description + "'";
       }},
      {"add a secondary index, delete another",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items", true, true)};
         // Index 1 is ByName. Copying it gives a complete definition in which only the name and
         // the key field have to change; key field 3 is Qty.
         TIndexDefinition byQty = *c.Cursor.GetIndexDefinition(1);
         byQty.IndexName = "ByQty";
         byQty.KeyFields[0] = 3;
         c.Cursor.AddSecondaryIndex(byQty);
         c.Cursor.DeleteIndex("ByName");
         c.Cursor.SetIndexName("ByQty");
         // One index added and one deleted leaves a count of 1. By quantity the rows come as ID 7,
         // 4, 1, 8, 5, 2, 6, 3.
         return std::to_string(c.Cursor.IndexCount()) + "\n" + Rows(c.Cursor);
       },
       [](T& t) {
         TIndexDefinition byQty;
         {
           TLocalCursor c{t.LocalCursor("items", true, true)};
           byQty = *c.Cursor.GetIndexDefinition(1);
         }
         byQty.IndexName = "ByQty";
         byQty.KeyFields[0] = 3;
         {
           TRemoteCursor cursor(*t.Database);
           cursor.Open("items", true);
           RemoteAddIndex(cursor, byQty, false);
           RemoteDeleteIndex(cursor, "ByName");
         }
         // The exclusive cursor above has to be closed first; the new one reads the index list
         // afresh from the server.
         TRemoteCursor reopened(*t.Database);
         reopened.Open("items");
         reopened.SetIndexName("ByQty");
         return std::to_string(reopened.Info().Indexes.size() - 1) + "\n" + Rows(reopened);
       }},
      {"empty",
       [](T& t) {
         { TLocalCursor c{t.LocalCursor("items", true, true)}; c.Cursor.EmptyTable(); }
         // An emptied table gives no row text, and the test rejects an empty result, so the prefix
         // keeps this case's answer non-empty.
         return "rows: " + t.LocalRows("items");
       },
       [](T& t) {
         { TRemoteCursor cursor(*t.Database); cursor.Open("items", true); RemoteEmptyTable(cursor); }
         return "rows: " + t.RemoteRows("items");
       }},
      {"copy with indexes, then rename and delete",
       [](T& t) {
         { TLocalCursor c{t.LocalCursor("items")}; c.Cursor.CopyTable("", "items2", true, false); }
         { TLocalCursor c{t.LocalCursor("items2", false)}; c.Cursor.SetExclusive(true); c.Cursor.RenameTable("goods"); }
         { TLocalCursor c{t.LocalCursor("items", false)}; c.Cursor.SetExclusive(true); c.Cursor.DeleteTable(); }
         // Gives "0" for the table that was deleted, then the rows of the copy under its final
         // name. Reading them by ByName also checks that the index came along through copy and
         // rename.
         return std::to_string(t.Directory->DataTableExists("items", false, false)) + "\n" + t.LocalRows("goods", "ByName");
       },
       [](T& t) {
         { TRemoteCursor cursor(*t.Database); cursor.Open("items"); RemoteCopyTable(cursor, "", "items2", true); }
         { TRemoteCursor cursor(*t.Database); RemoteRenameTable(cursor, "items2", "goods"); }
         { TRemoteCursor cursor(*t.Database); RemoteDeleteTable(cursor, "items"); }
         return std::to_string(t.Database->TableExists("items")) + "\n" + t.RemoteRows("goods", "ByName");
       }},
      {"copy into the session's in-memory database",
       [](T& t) {
         { TLocalCursor c{t.LocalCursor("items")}; c.Cursor.CopyTable("Memory", "itemsmem", true, false); }
         TDataDirectory& memory = t.Session->OpenDataDirectory("Memory", "", false, false, false);
         std::string rows;
         {
           // LocalCursor works on the folder's directory, so cursors for the in-memory database
           // are created on its own directory here.
           TLocalCursor c{TDataCursor::Create(memory)};
           c.Cursor.SetTableName("itemsmem");
           c.Cursor.OpenCursor();
           rows = Rows(c.Cursor);
         }
         TLocalCursor c{TDataCursor::Create(memory)};
         c.Cursor.SetTableName("itemsmem");
         c.Cursor.SetExclusive(true);
         c.Cursor.DeleteTable();
         return rows;
       },
       [](T& t) {
         { TRemoteCursor cursor(*t.Database); cursor.Open("items"); RemoteCopyTable(cursor, "Memory", "itemsmem", true); }
         TRemoteDatabase memory(*t.Channel, "Memory");
         std::string rows;
         {
           TRemoteCursor cursor(memory);
           cursor.Open("itemsmem");
           rows = Rows(cursor);
         }
         TRemoteCursor cursor(memory);
         RemoteDeleteTable(cursor, "itemsmem");
         return rows;
       }},
      {"export, empty, import",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items", true, true)};
         const std::vector<TFieldDefinition> fields = FieldsOf(c.Cursor);
         // These point into fields, which has to stay alive and unchanged until the import is
         // done. Only the first three fields are exported, so the file does not carry the notes.
         const std::vector<const TFieldDefinition*> columns = {&fields[0], &fields[1], &fields[2]};
         const std::string file = t.Local.Text() + "/items.txt";
         c.Cursor.ExportTable(file, ';', 3, columns, "yyyy-mm-dd", "hh:mm:ss", '.', true, false);
         c.Cursor.EmptyTable();
         c.Cursor.ImportTable(file, ';', 3, columns, "yyyy-mm-dd", "hh:mm:ss", '.', true, false);
         // The file's text is part of the answer, so both sides must write the same file and also
         // read the same rows back from it.
         return test_support::ReadFileText(file) + Rows(c.Cursor);
       },
       [](T& t) {
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items", true);
         TRemoteTransfer transfer;
         // No folder is given: the server writes the file, and the test finds it in the served
         // folder.
         transfer.FileName = "items.txt";
         transfer.Delimiter = ';';
         transfer.Fields = {cursor.Info().Fields[0], cursor.Info().Fields[1], cursor.Info().Fields[2]};
         transfer.DateFormat = "yyyy-mm-dd";
         transfer.TimeFormat = "hh:mm:ss";
         transfer.Headers = true;
         RemoteExportTable(cursor, transfer);
         RemoteEmptyTable(cursor);
         RemoteImportTable(cursor, transfer);
         return test_support::ReadFileText(t.Served.Text() + "/items.txt") + Rows(cursor);
       }},
      {"save to a stream and load it back",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items", true, true)};
         std::vector<std::uint8_t> stream;
         c.Cursor.SaveToStream(stream, TDataCursor::kStreamModeCopy, false);
         // Emptied in between, so the rows read at the end can only come from the stream.
         c.Cursor.EmptyTable();
         c.Cursor.LoadFromStream(stream, TDataCursor::kStreamModeCopy, false, false);
         return std::to_string(stream.size()) + "\n" + Rows(c.Cursor);
       },
       [](T& t) {
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items", true);
         const std::vector<std::uint8_t> stream = RemoteSaveToStream(cursor, TDataCursor::kStreamModeCopy);
         RemoteEmptyTable(cursor);
         RemoteLoadFromStream(cursor, stream, TDataCursor::kStreamModeCopy);
         return std::to_string(stream.size()) + "\n" + Rows(cursor);
       }},
      {"expression filter",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items")};
         TFilter* filter = nullptr;
         // Quantities above 4 belong to ID 2, 3, 5 and 6; the name condition takes out 5, which
         // leaves 2, 3 and 6. Adding the filter does not yet apply it, so it is activated next.
         // The second reading, after the filter is dropped, must show all eight rows again.
         c.Cursor.AddFilter(0, "(Qty > 4) AND (Name <> 'item 5')", nullptr, false, nullptr, false, false, false, false, filter);
         c.Cursor.ActivateFilter(filter);
         std::string rows = Rows(c.Cursor);
         c.Cursor.DeactivateFilter(filter);
         c.Cursor.DropFilter(filter);
         return rows + Rows(c.Cursor);
       },
       [](T& t) {
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items");
         // The remote side refers to the filter by a number where the local side holds a pointer.
         const std::int32_t filter = RemoteAddFilter(cursor, "(Qty > 4) AND (Name <> 'item 5')");
         RemoteActivateFilter(cursor, filter);
         std::string rows = Rows(cursor);
         RemoteDeactivateFilter(cursor, filter);
         RemoteDropFilter(cursor, filter);
         return rows + Rows(cursor);
       }},
      {"range on the primary index",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items")};
         const auto begin = IdKey(c.Cursor, 3), end = IdKey(c.Cursor, 6);
         c.Cursor.SetRange(true, begin.data(), 1, end.data(), 1);
         std::string rows = Rows(c.Cursor);
         c.Cursor.ResetRange();
         // The record count is taken after the reset, so it shows whether the range is really
         // gone.
         return rows + std::to_string(c.Cursor.RecordCount());
       },
       [](T& t) {
         std::vector<std::uint8_t> begin, end;
         {
           TLocalCursor c{t.LocalCursor("items")};
           begin = IdKey(c.Cursor, 3);
           end = IdKey(c.Cursor, 6);
         }
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items");
         RemoteSetRange(cursor, begin, 1, end, 1);
         std::string rows = Rows(cursor);
         RemoteResetRange(cursor);
         return rows + std::to_string(cursor.State().RecordCount);
       }},
      {"find and locate",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items")};
         const TFieldDefinition id = *c.Cursor.GetFieldDefinitionByPos(1);
         std::vector<std::uint8_t> record(c.Cursor.RecordSize(), 0);
         std::string text;
         const auto key = IdKey(c.Cursor, 7);
         const bool found = c.Cursor.Find(true, key.data(), 1, false, 0, record.data());
         text += std::to_string(found) + " " + std::to_string(IdOf(record, id)) + "\n";
         const auto missing = IdKey(c.Cursor, 100);
         // ID 100 does not exist, so this must report 0. No record buffer is passed, as there is
         // nothing to read.
         text += std::to_string(c.Cursor.Find(true, missing.data(), 1, false, 0, nullptr)) + "\n";
         std::vector<std::uint8_t> values(c.Cursor.RecordSize(), 0);
         c.Cursor.ClearRecord(values.data());
         // The table holds 'item 5' in small letters, so only a search that ignores case can find
         // this name.
         const std::string name = "ITEM 5";
         c.Cursor.PutField(2, values.data(), name.c_str());
         TKeyFields fields{};
         fields[0] = 2;
         const bool located = c.Cursor.Locate(1, fields, values.data(), true, 0, record.data());
         text += std::to_string(located) + " " + std::to_string(IdOf(record, id)) + "\n";
         return text;
       },
       [](T& t) {
         std::vector<std::uint8_t> key, missing, values;
         {
           TLocalCursor c{t.LocalCursor("items")};
           key = IdKey(c.Cursor, 7);
           missing = IdKey(c.Cursor, 100);
           values.assign(c.Cursor.RecordSize(), 0);
           c.Cursor.ClearRecord(values.data());
           const std::string name = "ITEM 5";
           c.Cursor.PutField(2, values.data(), name.c_str());
         }
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items");
         const TFieldDefinition& id = cursor.Info().Fields[0];
         // Starts empty and is filled by a successful search; IdOf reads from it without checking
         // its size.
         std::vector<std::uint8_t> record;
         std::string text;
         const bool found = RemoteFind(cursor, key, 1, false, 0, &record);
         text += std::to_string(found) + " " + std::to_string(IdOf(record, id)) + "\n";
         text += std::to_string(RemoteFind(cursor, missing, 1, false, 0)) + "\n";
         TKeyFields fields{};
         fields[0] = 2;
         const bool located = RemoteLocate(cursor, fields, 1, values, true, 0, &record);
         text += std::to_string(located) + " " + std::to_string(IdOf(record, id)) + "\n";
         return text;
       }},
      {"BLOB chunks read and written",
       [](T& t) {
         TLocalCursor c{t.LocalCursor("items")};
         std::vector<std::uint8_t> record(c.Cursor.RecordSize(), 0);
         const auto key = IdKey(c.Cursor, 3);
         c.Cursor.Find(true, key.data(), 1, false, 0, nullptr);
         // The locking read checks the image read before.
         c.Cursor.GetCurrentRecord(record.data(), false);
         c.Cursor.GetCurrentRecord(record.data(), true);
         std::int32_t size = 0;
         c.Cursor.OpenBlob(4, record.data(), kBlobOpenWrite, false, false, size);
         std::string tail(1000, '\0');
         std::int32_t read = 0;
         // The note of ID 3 has 3 * 40 = 120 bytes, so reading from offset 20 yields 100 bytes
         // although 1000 are asked for. The buffer is then cut to what was read.
         c.Cursor.GetBlob(4, record.data(), false, size - 100, tail.data(), 1000, read);
         tail.resize(static_cast<std::size_t>(read));
         c.Cursor.PutBlob(4, record.data(), false, 10, "XYZ", 3);
         // After this the note is 30 bytes long: ten letters d, XYZ and 17 more d. The answer
         // starts with "120 100 ddd 30", and the rows after it show whether ModifyRecord stored
         // the change.
         c.Cursor.TruncateBlob(4, record.data(), false, 30);
         const std::int32_t after = c.Cursor.GetBlobSize(4, record.data(), false);
         c.Cursor.ModifyRecord(record.data(), true, false);
         return std::to_string(size) + " " + std::to_string(read) + " " + tail.substr(0, 3) + " " +
                std::to_string(after) + "\n" + Rows(c.Cursor);
       },
       [](T& t) {
         std::vector<std::uint8_t> key;
         {
           TLocalCursor c{t.LocalCursor("items")};
           key = IdKey(c.Cursor, 3);
         }
         TRemoteCursor cursor(*t.Database);
         cursor.Open("items");
         std::vector<std::uint8_t> record;
         RemoteFind(cursor, key, 1, false, 0);
         cursor.GetCurrentRecord(record, false);
         cursor.GetCurrentRecord(record, true);
         // The remote call returns the whole content instead of a size, so the size is taken from
         // its length.
         const std::string whole = cursor.OpenBlob(4, record, kBlobOpenWrite);
         const auto size = static_cast<std::int32_t>(whole.size());
         const std::string tail = RemoteGetBlob(cursor, 4, record, size - 100, 1000);
         RemotePutBlob(cursor, 4, record, 10, "XYZ");
         RemoteTruncateBlob(cursor, 4, record, 30);
         const std::int32_t after = RemoteGetBlobSize(cursor, 4, record);
         cursor.ModifyRecord(record);
         return std::to_string(size) + " " + std::to_string(tail.size()) + " " + tail.substr(0, 3) + " " +
                std::to_string(after) + "\n" + Rows(cursor);
       }},
      {"statement result saved as a table",
       [](T& t) {
         TQueryStatement& statement = TQueryStatement::Create(*t.Directory);
         statement.PrepareStatement("SELECT ID, Name FROM items WHERE Qty < 5");
         TDataCursor* result = nullptr;
         std::string plan;
         statement.ExecuteStatement(result, 0, {}, nullptr, false, plan);
         // The result is saved while the statement still exists. Quantities below 5 pick ID 1, 4,
         // 7 and 8.
         statement.SaveResultToTable("", "picked", false);
         statement.Destroy();
         return t.LocalRows("picked");
       },
       [](T& t) {
         {
           TRemoteStatement statement(*t.Database);
           statement.Prepare("SELECT ID, Name FROM items WHERE Qty < 5");
           std::string plan;
           statement.Execute(false, plan);
           statement.SaveResultToTable("", "picked");
         }
         return t.RemoteRows("picked");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from freshly made tables on both sides. If that fails, the whole test
    // stops, because the remaining cases would have nothing to work on.
    ASSERT_NO_THROW(MakeItems());
    std::string local, remote;
    // Turns an exception into a test failure that names the side, so one failing case does not
    // keep the others from running.
    const auto run = [&](const char* Side, const std::function<std::string(T&)>& Operation, std::string& Result) {
      try {
        Result = Operation(*this);
        return true;
      } catch (const std::exception& e) {
        ADD_FAILURE() << Side << ": " << e.what();
        return false;
      }
    };
    // When the local side fails, the remote one is not run, and no comparison is made against a
    // half-finished result.
    if (!run("local", c.Local, local) || !run("remote", c.Remote, remote)) continue;
    EXPECT_EQ(local, remote);
    EXPECT_FALSE(local.empty());
  }
}

// Records whose quantity is odd pass (the quantity is the third field,
// after the ID's and the name's slots).
std::uint16_t GQtyOffset = 0;
// The span starts at the beginning of the record, and a null quantity does not pass. Of the
// quantities MakeItems stores, 3, 9, 5 and 1 are odd, so ID 1, 3, 5 and 7 remain.
bool OddQuantity(std::span<const std::uint8_t> Record) {
  std::int32_t qty = 0;
  std::memcpy(&qty, Record.data() + GQtyOffset + 1, sizeof qty);
  return Record[GQtyOffset] != 0 && qty % 2 == 1;
}
bool LocalOddQuantity(std::int32_t, std::int32_t RecordSize, void* Record, std::int32_t) {
  return OddQuantity({static_cast<const std::uint8_t*>(Record), static_cast<std::size_t>(RecordSize)});
}

// A callback filter asks the client about each record, one round trip a
// record, and shows what a local callback filter shows.
TEST_F(RemoteMaintenanceTest, CallbackFiltersAskTheClient) {
  MakeItems();
  std::string local;
  {
    TLocalCursor c{LocalCursor("items")};
    // Must be set before either filter runs, as both go through OddQuantity. The offset from the
    // local table also serves for the remote records, since both tables have the same structure.
    GQtyOffset = c.Cursor.GetFieldDefinitionByPos(3)->Offset;
    TFilter* filter = nullptr;
    c.Cursor.AddFilter(0, "", nullptr, false, &LocalOddQuantity, false, false, false, false, filter);
    c.Cursor.ActivateFilter(filter);
    local = Rows(c.Cursor);
  }
  TCallbackFilterChannel channel(*Channel);
  int asked = 0;
  channel.SetFilter([&asked](std::span<const std::uint8_t> Record, std::int32_t) {
    ++asked;
    return OddQuantity(Record);
  });
  // Opened on the filter channel and not through the fixture's own database, so that the server's
  // questions about records reach the function set above.
  TRemoteDatabase database(channel, "shop");
  TRemoteCursor cursor(database);
  cursor.Open("items");
  const std::int32_t filter = RemoteAddCallbackFilter(cursor);
  RemoteActivateFilter(cursor, filter);
  EXPECT_EQ(Rows(cursor), local);
  EXPECT_FALSE(local.empty());
  // A lower bound only: every record has to be asked about, and asking about one more than once is
  // allowed.
  EXPECT_GE(asked, kRows);
}

// The server's procedure routine: passes its parameters back.
bool EchoProcedure(std::int32_t, TDataSession*, const std::string&, std::int32_t, std::span<const std::uint8_t> In,
                   std::int32_t& CountOut, std::vector<std::uint8_t>& Out) {
  // Returns the bytes unchanged. The count is fixed at 1, which fits the single parameter the test
  // passes.
  Out.assign(In.begin(), In.end());
  CountOut = 1;
  return true;
}

TEST_F(RemoteMaintenanceTest, ProceduresRunForTheUsersTheConfigurationAllows) {
  // The callback belongs to the engine and not to this test's server, so the last line of the test
  // takes it away again.
  GetDataEngine().SetServerProcedureCallback(0, &EchoProcedure);
  Server->Configuration().AddProcedure("Echo", "passes its parameters back");
  Server->Configuration().AddUser("clerk", "pw", "", false, 10);
  TFieldDefinition qty;
  qty.FieldName = "Qty";
  qty.DataType = kDataTypeInteger;
  qty.DataSize = 4;
  qty.Offset = 0;
  const std::vector<const TFieldDefinition*> definitions = {&qty};
  // The same layout as in a record: a flag of 1 for "not null", then 42 as four bytes with the
  // lowest first.
  std::uint8_t values[5] = {1, 42, 0, 0, 0};
  const wire::TParameterBlock back = Client->CallRemoteProcedure("Echo", definitions, values);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Definitions[0].FieldName, "Qty");
  std::int32_t value = 0;
  // The offset comes from the definitions that were returned, not from the ones sent.
  std::memcpy(&value, back.Values.data() + back.Definitions[0].Offset + 1, sizeof value);
  EXPECT_EQ(value, 42);
  // Unknown, and not granted to the user: the same answer.
  EXPECT_EQ(testing_support::ErrorCodeOf([&] { Client->CallRemoteProcedure("Missing", {}, nullptr); }), 11300);
  auto clerk = Server->Connect("clerk", "pw");
  EXPECT_EQ(testing_support::ErrorCodeOf([&] { clerk->CallRemoteProcedure("Echo", definitions, values); }), 11300);
  GetDataEngine().SetServerProcedureCallback(0, nullptr);
}

// One client's session with its in-memory database open.
struct TMemoryClient {
  explicit TMemoryClient(std::unique_ptr<remote::TRemoteSession> Connected)
      : Session(std::move(Connected)),
        Channel(std::make_unique<TSessionChannel>(*Session)),
        Memory(std::make_unique<TRemoteDatabase>(*Channel, "Memory")) {}
  void Sql(const std::string& SQL) {
    TRemoteStatement statement(*Memory);
    statement.Prepare(SQL);
    std::string plan;
    statement.Execute(false, plan);
  }
  std::string Selected() {
    // The rows are read while the statement, which holds the result, is still alive. Sorting by ID
    // makes the text independent of the stored order; an empty table gives an empty string.
    TRemoteStatement statement(*Memory);
    statement.Prepare("SELECT ID FROM scratch ORDER BY ID");
    std::string plan;
    statement.Execute(false, plan);
    return RemoteMaintenanceTest::Rows(*statement.Result());
  }
  // Closes what the client opened, so that only the session is left.
  void CloseObjects() {
    // The database uses the channel and the channel uses the session, so they are closed in that
    // order. The session itself stays open for the caller to end.
    Memory.reset();
    Channel.reset();
  }
  // The order of these three matters: each is built from the one before, and they are destroyed in
  // reverse.
  std::unique_ptr<remote::TRemoteSession> Session;
  std::unique_ptr<TSessionChannel> Channel;
  std::unique_ptr<TRemoteDatabase> Memory;
};

// The in-memory table files named Table in any folder of the process.
std::size_t MemoryTableFiles(const std::string& Table) {
  std::vector<std::string> names;
  // The server runs inside the test's process, so its in-memory tables can be counted here
  // directly. The leading wildcard matches the file in any folder, which gives one name for each
  // session's table.
  GetFileRegistry().GetFileNames(true, "*" + Table + GetDataEngine().DataExtension(), true, names);
  return names.size();
}

// Waits a bounded time for Done.
bool Eventually(const std::function<bool()>& Done) {
  // Up to 500 checks 20 milliseconds apart, about 10 seconds, and a last one after the final wait.
  for (int i = 0; i < 500; ++i) {
    if (Done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Done();
}

// Every session has an in-memory database of its own, even two sessions of
// one client process: a table of one name holds each session's own rows;
// the request to empty a computer's in-memory tables empties only the
// asking session's, whatever computer name it gives; and a session's
// tables go when it ends, by logout or removed as a dead session.
TEST_F(RemoteMaintenanceTest, EachSessionHasItsOwnMemoryTables) {
  TMemoryClient mine(Server->Connect());
  TMemoryClient emptier(Server->Connect());
  TMemoryClient leaving(Server->Connect());
  TMemoryClient dropped(Server->Connect());
  TMemoryClient* clients[] = {&mine, &emptier, &leaving, &dropped};
  // Each session creates a table of the same name and stores its own number, 1 to 4, so a row seen
  // by the wrong session would show up in the texts below.
  for (int i = 0; i < 4; ++i) {
    clients[i]->Sql("CREATE TABLE scratch (ID INTEGER)");
    clients[i]->Sql("INSERT INTO scratch VALUES (" + std::to_string(i + 1) + ")");
  }
  emptier.Sql("INSERT INTO scratch VALUES (20)");
  EXPECT_EQ(mine.Selected(), "1\n");
  EXPECT_EQ(emptier.Selected(), "2\n20\n");
  EXPECT_EQ(leaving.Selected(), "3\n");
  EXPECT_EQ(MemoryTableFiles("scratch"), 4u);

  emptier.Session->RemoveAllRemoteMemoryTables();
  // The session's own table is already gone. The request is repeated by hand with an empty name, a
  // wildcard and the process text of another client, and none of them may reach the other
  // sessions' tables.
  for (const std::string& computer : {std::string(), std::string("*"), mine.Session->ProcessText()}) {
    remote::TRemoteRequest request(*emptier.Session, wire::REQUEST_DELALLMEMTABLES);
    request.Out().PackText(computer);
    request.SendReceive();
  }
  EXPECT_FALSE(emptier.Memory->TableExists("scratch"));
  EXPECT_EQ(mine.Selected(), "1\n");
  EXPECT_EQ(leaving.Selected(), "3\n");
  EXPECT_EQ(MemoryTableFiles("scratch"), 3u);
  // The emptied database takes a new table of the same name.
  emptier.Sql("CREATE TABLE scratch (ID INTEGER)");
  EXPECT_EQ(emptier.Selected(), "");

  leaving.CloseObjects();
  leaving.Session->Logout();
  // The new table of the emptied session brought the count back to 4, so losing this session's
  // table makes 3. The check is repeated for a while because the server may clean up after the
  // client has its answer.
  EXPECT_TRUE(Eventually([] { return MemoryTableFiles("scratch") == 3u; }));

  dropped.CloseObjects();
  // Ends the connection without a logout, which leaves the session on the server as a dead one.
  dropped.Session->Disconnect();
  TServerConfigInfo settings;
  Server->Configuration().GetServer(settings);
  // With none allowed, a single dead session is already too many and can be removed.
  settings.MaxDeadSessions = 0;
  Server->Configuration().ModifyServer(settings);
  EXPECT_TRUE(Eventually([&] {
    // Called on every try, as the server may not have noticed the lost connection at the first.
    // Two tables then remain, those of mine and emptier.
    Server->Host().RemoveDeadSessions();
    return MemoryTableFiles("scratch") == 2u;
  }));
  EXPECT_EQ(mine.Selected(), "1\n");
}

}  // namespace
}  // namespace rovida
