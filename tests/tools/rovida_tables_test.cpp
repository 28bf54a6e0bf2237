// rovida create, load, dump, delete, update and header: tables made and
// filled from the command line, rows read back exactly as written, and
// engine errors reported with exit code 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "rovida_folder_fixture.h"

namespace {

// Adds a shorthand for creating tables to the folder fixture; the tests work on tables in that
// fixture's folder.
class RovidaTablesTest : public balcora_test::RovidaFolderTest {
 protected:
  // The result is returned unchecked, so each caller must test the exit code itself, as some calls
  // are meant to fail.
  balcora_test::ToolResult Create(const std::string& Args) const { return Rovida("create", Args); }
};

// The first table has to exist before the cases run, because one of them fails by creating it
// again.
TEST_F(RovidaTablesTest, CreatesTablesAndReportsEngineErrors) {
  const auto made = Create(
      "items --field Code:INTEGER --field Name:VARCHAR:30 --field Notes:MEMO --primary Code "
      "--index ByName:Name:nocase --page-size 1020 --blob-block 512");
  ASSERT_EQ(made.exit_code, 0) << made.out;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Folder) / "items.dat"));

  // Message is looked for anywhere in the output, so the text around the error number is free to
  // differ.
  struct Case {
    const char* Args;
    const char* Message;
  };
  // Only the first case reuses the name items. The others ask for a new table and break one thing
  // each, so a name already in use cannot be what stops them.
  const Case cases[] = {
      {"items --field Code:INTEGER", "ROVIDA Engine Error # 13060"},
      {"other --field recordid:INTEGER", "ROVIDA Engine Error # 10038"},
      {"other --field Name:VARCHAR:600", "ROVIDA Engine Error # 10000"},
      {"other --field Notes:BLOB --index ByNotes:Notes", "ROVIDA Engine Error # 12292"},
      {"other --field Code:INTEGER --page-size 1013", "ROVIDA Engine Error # 9487"},
  };
  for (const Case& c : cases) {
    const auto result = Create(c.Args);
    EXPECT_EQ(result.exit_code, 1) << c.Args;
    EXPECT_NE(result.out.find(c.Message), std::string::npos) << c.Args << ": " << result.out;
  }
  // Checked after all the refused attempts and before the next one: a failed create must leave no
  // data file behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Folder) / "other.dat"));
  // A type the tool does not know is an error of usage, hence 2 and not the 1 of the engine errors
  // above.
  EXPECT_EQ(Create("other --field Code:NUMBER").exit_code, 2);
}

}  // namespace

namespace {

// Every field type the harness creates, with a primary and a secondary key.
constexpr const char* kEveryType =
    "--field Code:INTEGER --field Name:VARCHAR:20 --field Small:SMALLINT --field Count:WORD "
    "--field Big:LARGEINT --field Ratio:FLOAT --field Price:MONEY --field Amount:DECIMAL:0:2 "
    "--field Paid:BOOLEAN --field Day:DATE --field At:TIME --field Stamp:TIMESTAMP "
    "--field Unit:CHAR:4 --field Tag:BYTES:3 --field Mark:VARBYTES:2 --field Data:BLOB "
    "--field Notes:MEMO --field Picture:GRAPHIC --field Id:GUID --primary Code "
    "--index ByName:Name";

// Rows in the canonical text the dump writes back: extremes of every type,
// NULLs, and each escape.
const std::string kRows =
    "1\tTab\\there\t-32768\t65535\t-9223372036854775808\t1.5\t12.25\t-3.14\tTRUE\t"
    "2024-02-29\t12:00:05.007\t2024-02-29 23:59:59.999\tab  \t0a0b0c\tffee\t00deadbeef\t"
    "line1\\nline2\\\\end\\r\t89504e47\t{12345678-1234-1234-1234-123456789012}\n"
    "2\tAlpha\t32767\t0\t9223372036854775807\t-2.5e-300\t0.0001\t99999999.99\tFALSE\t"
    "0001-01-01\t00:00:00\t9999-12-31 00:00:00\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\n"
    "3\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t\\N\t23:59:59.999\t1970-01-01 00:00:00.001\t"
    "abcd\tffffff\t0001\tff\t\\\\N\t\\N\t\\N\n";

// The comparison is byte for byte, so it holds only while kRows is in the exact form the dump
// writes, such as the CHAR:4 value padded to "ab  ". A value added there in another valid spelling
// would fail although it loaded correctly.
TEST_F(RovidaTablesTest, LoadThenDumpGivesBackTheSameText) {
  struct Case {
    const char* Name;
    bool FromFile;
    const char* Options;
  };
  // Both sources of rows are combined with and without a transaction; the four must give the same
  // result.
  const Case cases[] = {
      {"file", true, ""},
      {"stdin", false, ""},
      {"file_transaction", true, "--transaction"},
      {"stdin_transaction", false, "--transaction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a table of its own, since loading the same primary keys twice into one table
    // would fail.
    const std::string table = std::string("t_") + c.Name;
    ASSERT_EQ(Create(table + " " + kEveryType).exit_code, 0);
    const std::string input = WriteFile(table + ".txt", kRows);
    // A file is passed as an argument after the table. For standard input that place stays blank
    // and a redirection is put at the end, after the options.
    const auto loaded = Rovida("load", table + " " + (c.FromFile ? input : "") + " " + c.Options +
                                           (c.FromFile ? "" : " < " + input));
    ASSERT_EQ(loaded.exit_code, 0) << loaded.out;
    // On success the load prints the number of rows.
    EXPECT_EQ(loaded.out, "3\n");
    const auto dumped = Rovida("dump", table);
    ASSERT_EQ(dumped.exit_code, 0) << dumped.out;
    EXPECT_EQ(dumped.out, kRows);
  }
}

// Shows that the order comes from the option, not from the primary key.
TEST_F(RovidaTablesTest, DumpFollowsTheChosenIndex) {
  ASSERT_EQ(Create("items --field Code:INTEGER --field Name:VARCHAR:10 --primary Code "
                   "--index ByName:Name --index ByNameDown:Name:desc")
                .exit_code,
            0);
  const std::string input = WriteFile("rows.txt", "5\tcarrot\n2\tbanana\n9\tapple\n1\t\\N\n");
  ASSERT_EQ(Rovida("load", "items " + input).exit_code, 0);
  struct Case {
    const char* Options;
    const char* Rows;
  };
  // Without an index the rows come in the order they were loaded, 5, 2, 9, 1, although Code is the
  // primary key. NULL sorts below any text: first in ByName and last in ByNameDown.
  const Case cases[] = {
      {"", "5\tcarrot\n2\tbanana\n9\tapple\n1\t\\N\n"},
      {"--index ByName", "1\t\\N\n9\tapple\n2\tbanana\n5\tcarrot\n"},
      {"--index ByNameDown", "5\tcarrot\n2\tbanana\n9\tapple\n1\t\\N\n"},
  };
  for (const Case& c : cases) {
    const auto dumped = Rovida("dump", std::string("items ") + c.Options);
    EXPECT_EQ(dumped.exit_code, 0) << c.Options;
    EXPECT_EQ(dumped.out, c.Rows) << c.Options;
  }
}

// The key is given as one value for each field of the primary key, in its order and parted by
// commas.
TEST_F(RovidaTablesTest, DeletesAndUpdatesThroughTheCompositePrimaryKey) {
  ASSERT_EQ(Create("stock --field Shop:INTEGER --field Item:VARCHAR:10 --field Qty:INTEGER "
                   "--field Notes:MEMO --primary Shop,Item --index ByQty:Qty")
                .exit_code,
            0);
  const std::string input =
      WriteFile("rows.txt", "1\tnut\t10\t\\N\n1\tbolt\t20\told\n2\tnut\t30\t\\N\n");
  ASSERT_EQ(Rovida("load", "stock " + input).exit_code, 0);

  struct Step {
    const char* Command;
    const char* Args;
    int ExitCode;
    const char* Out;  // part of the output
  };
  // Each step works on what the last one left, so the order counts. The second turns 2,nut into
  // 2,bolt, which shows that a key field can be changed; the third tries the same for 1,nut and
  // meets the existing 1,bolt. The first delete of 1,nut succeeds and its repeat finds no record.
  // A key with too few values exits with 1, a missing --key with 2. The single quotes keep the
  // shell from taking the backslashes.
  const Step steps[] = {
      {"update", "stock --key 1,bolt --set Qty=5 --set 'Notes=new\\tline'", 0, "updated 1"},
      {"update", "stock --key 2,nut --set Item=bolt --set 'Qty=\\N'", 0, "updated 1"},
      {"update", "stock --key 1,nut --set Item=bolt", 1, "ROVIDA Engine Error # 9729"},
      {"update", "stock --key 1,nut --set Missing=1", 1, "ROVIDA Engine Error # 9985"},
      {"update", "stock --key 1,nut --set Qty=many", 1, "invalid value 'many'"},
      {"delete", "stock --key 1,nut", 0, "deleted 1"},
      {"delete", "stock --key 1,nut", 1, "no record with the key 1,nut"},
      {"delete", "stock --key 1", 1, "the primary key has 2 fields"},
      {"delete", "stock", 2, "usage"},
  };
  for (const Step& s : steps) {
    const auto result = Rovida(s.Command, s.Args);
    EXPECT_EQ(result.exit_code, s.ExitCode) << s.Args << ": " << result.out;
    EXPECT_NE(result.out.find(s.Out), std::string::npos) << s.Args << ": " << result.out;
  }
  // Two rows are left. The one whose Qty was set to NULL comes first in the index, before the 5.
  // The tab set through its escape is written as an escape again.
  EXPECT_EQ(Rovida("dump", "stock --index ByQty").out, "2\tbolt\t\\N\t\\N\n1\tbolt\t5\tnew\\tline\n");
}

// Two rows are loaded and the first is deleted, so that the counters differ from each other and a
// mix-up would show.
TEST_F(RovidaTablesTest, HeaderShowsTheFileHeadersAndDefinitions) {
  ASSERT_EQ(Create("items --field Code:INTEGER --field Name:VARCHAR:30 --field Notes:MEMO "
                   "--primary Code --index ByName:Name:nocase --page-size 1024 --blob-block 512")
                .exit_code,
            0);
  const std::string input = WriteFile("rows.txt", "1\ta\tmemo\n2\tb\t\\N\n");
  ASSERT_EQ(Rovida("load", "items " + input).exit_code, 0);
  ASSERT_EQ(Rovida("delete", "items --key 1").exit_code, 0);
  const auto header = Rovida("header", "items");
  ASSERT_EQ(header.exit_code, 0) << header.out;
  // After the delete one record is left, slot 1 is free for reuse, the next slot at the end is 3
  // and the last RecordID stays 2. IndexCount is 1 although there are two keys: the primary key is
  // index 0 and is not counted. Fields are numbered from 1. The line feed in a text keeps a value
  // of 1 from matching 10; the last text has none, so only the presence of that entry is checked.
  const char* lines[] = {
      "Data.RecordCount: 1\n",    "Data.NextFreeRecord: 1\n", "Data.NextEndingRecord: 3\n",
      "Data.LastRecordID: 2\n",   "Data.FieldCount: 3\n",     "Data.BlobFieldCount: 1\n",
      "Data.IndexPageSize: 1024\n", "Data.BlobBlockSize: 512\n", "Index.IndexCount: 1\n",
      "Field.2.Name: Name\n",     "Field.2.DataType: 1\n",    "Field.2.Length: 30\n",
      "Field.3.SubType: 22\n",    "Index.1.Name: ByName\n",   "Index.1.CaseInsensitive: true\n",
      "Index.0.Unique: true\n",   "Index.0.KeyFields: 1\n",   "Blob.NextFreeBlock: ",
  };
  for (const char* line : lines)
    EXPECT_NE(header.out.find(line), std::string::npos) << line << header.out;
}

// The cases share one table, and Kept is its whole content after each load, so a case depends on
// those before it.
TEST_F(RovidaTablesTest, LoadErrorsExitOneAndATransactionKeepsNothing) {
  ASSERT_EQ(Create("items --field Code:INTEGER --field Name:VARCHAR:5 --primary Code").exit_code, 0);
  struct Case {
    const char* Rows;
    const char* Options;
    const char* Message;
    const char* Kept;  // the dump afterwards
  };
  // The first two load the same rows, the second of which repeats the key 1. With a transaction
  // the first row is undone too; without one it stays and is there in all later cases. The others
  // are refused for their text: 8 characters for a VARCHAR:5, three values for two fields, and \q,
  // which is no known escape. Input lines are counted from 1.
  const Case cases[] = {
      {"1\ta\n1\tb\n", "--transaction", "ROVIDA Engine Error # 9729", ""},
      {"1\ta\n1\tb\n", "", "ROVIDA Engine Error # 9729", "1\ta\n"},
      {"2\ttoo long\n", "", "line 1: invalid value 'too long'", "1\ta\n"},
      {"2\ta\tb\n", "--transaction", "line 1: 3 fields", "1\ta\n"},
      {"2\ta\\q\n", "", "invalid value", "1\ta\n"},
  };
  for (const Case& c : cases) {
    const std::string input = WriteFile("rows.txt", c.Rows);
    const auto loaded = Rovida("load", std::string("items ") + input + " " + c.Options);
    EXPECT_EQ(loaded.exit_code, 1) << c.Rows;
    EXPECT_NE(loaded.out.find(c.Message), std::string::npos) << c.Rows << loaded.out;
    // The dump shows what a failed load left behind, which its exit code and message do not tell.
    EXPECT_EQ(Rovida("dump", "items").out, c.Kept) << c.Rows;
  }
  // A well-formed command on a missing table is an engine error, so it exits with 1.
  const auto missing = Rovida("dump", "nothing");
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.out.find("ROVIDA Engine Error # 11010"), std::string::npos) << missing.out;
  // The table exists here, so the failure can only come from the index name.
  const auto index = Rovida("dump", "items --index Nope");
  EXPECT_EQ(index.exit_code, 1);
  EXPECT_NE(index.out.find("ROVIDA Engine Error # 10022"), std::string::npos) << index.out;
}

}  // namespace
