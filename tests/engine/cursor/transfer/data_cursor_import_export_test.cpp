// Delimited text in and out of a table: the exact bytes an export writes,
// imports that read them back, the edge cases of lines and values, the
// errors with their lines and columns, files of several 64 KB chunks, and
// a malformed file refused before any record goes in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/base/engine_error.h"
#include "tests/engine/cursor/transfer_table_fixture.h"

namespace rovida {
namespace {

using testing_support::kItemFields;
using testing_support::ProgressSeen;
using testing_support::ErrorCodeOf;
using testing_support::RecordProgress;
using testing_support::TransferTableTest;
using testing_support::TRowText;

class CursorImportExportTest : public TransferTableTest {
 protected:
  std::string PathOf(const std::string& Name) const {
    return (std::filesystem::path(Folder) / Name).string();
  }

  std::string WriteFile(const std::string& Name, const std::string& Text) const {
    std::ofstream(PathOf(Name), std::ios::binary) << Text;
    return PathOf(Name);
  }

  std::string ReadFile(const std::string& Path) const { return test_support::ReadFileText(Path); }

  // Imports Text into the copy table with every field as a column (or the
  // header line's names), comma-separated, in the engine notation.
  std::int32_t Import(const std::string& Text, bool ReadHeaders = false,
                      std::vector<const TFieldDefinition*> Fields = {}) {
    if (Fields.empty() && !ReadHeaders) Fields = AllFields(*Copy);
    const std::string path = WriteFile("in.txt", Text);
    return Copy->ImportTable(path, ',', static_cast<std::uint16_t>(Fields.size()), Fields,
                             "yyyy-mm-dd", "hh:mm:ss", '.', ReadHeaders, false);
  }

  // A row with Code and Name, the other fields NULL.
  static TRowText Row(const std::string& Code, const std::string& Name) {
    TRowText row(kItemFields);
    row[0] = Code;
    row[1] = Name;
    return row;
  }
};

TEST_F(CursorImportExportTest, ExportWritesTheExactTextAndImportReadsItBack) {
  Append(*Items, {"1", "a\"b", "12.25", "1.5", "2024-02-29", "12:00:05", "2024-02-29 12:00:05",
                  "True", "a memo"});
  Append(*Items, Row("2", ""));
  Append(*Items, {"3", "it's, fine", "-0.5", "-2.75", "1999-12-31", "23:59:59",
                  "2000-01-01 00:00:00", "False", ""});
  Items->SetProgressCallback(0, RecordProgress);
  Session->SetProgress(10);
  ProgressSeen().clear();
  const std::string path = PathOf("out.txt");
  const auto fields = AllFields(*Items);
  EXPECT_EQ(Items->ExportTable(path, ';', kItemFields, fields, "dd/mm/yyyy", "hh:mm:ss", ',', true,
                               false),
            3);
  // Text in double quotes, its quotes doubled; other values and the names
  // bare; NULL and the memo empty.
  EXPECT_EQ(ReadFile(path),
            "Code;Name;Price;Ratio;Day;At;Stamp;Paid;Notes\r\n"
            "1;\"a\"\"b\";12,25;1,5;29/02/2024;12:00:05;29/02/2024 12:00:05;True;\r\n"
            "2;;;;;;;;\r\n"
            "3;\"it's, fine\";-0,5;-2,75;31/12/1999;23:59:59;01/01/2000 00:00:00;False;\r\n");
  EXPECT_EQ(ProgressSeen(), (std::vector<std::uint16_t>{33, 66, 100}));

  // Read back by the header line's names, in the same formats.
  ProgressSeen().clear();
  Copy->SetProgressCallback(0, RecordProgress);
  EXPECT_EQ(Copy->ImportTable(path, ';', 0, {}, "dd/mm/yyyy", "hh:mm:ss", ',', true, false), 3);
  EXPECT_EQ(ProgressSeen(), (std::vector<std::uint16_t>{100}));
  std::vector<TRowText> expected = Rows(*Items);
  expected[0][kItemFields - 1] = "";  // memos are not exported
  EXPECT_EQ(Rows(*Copy), expected);
}

TEST_F(CursorImportExportTest, ExportOfSelectedFieldsAndOfAnEmptyTable) {
  const std::vector<const TFieldDefinition*> two = {Items->GetFieldDefinition(2),
                                                    Items->GetFieldDefinition(1)};
  const std::string path = PathOf("out.txt");
  EXPECT_EQ(Items->ExportTable(path, ',', 2, two, "", "", '.', true, false), 0);
  EXPECT_EQ(ReadFile(path), "Name,Code\r\n");
  EXPECT_EQ(Items->ExportTable(path, ',', 2, two, "", "", '.', false, false), 0);
  EXPECT_EQ(ReadFile(path), "");

  // The cursor's order: the ByName index.
  Append(*Items, Row("1", "b"));
  Append(*Items, Row("2", "a"));
  Items->SetIndexName("ByName");
  EXPECT_EQ(Items->ExportTable(path, '\t', 2, two, "", "", '.', false, false), 2);
  EXPECT_EQ(ReadFile(path), "\"a\"\t2\r\n\"b\"\t1\r\n");
}

TEST_F(CursorImportExportTest, LinesAndValuesAsTheyComeIn) {
  struct Case {
    const char* Label;
    std::string Text;
    std::vector<TRowText> Rows;
  };
  const std::vector<Case> cases = {
      {"fewer values than fields", "1,x\r\n", {Row("1", "x")}},
      {"a line of delimiters only", ",,,\r\n", {Row("", "")}},
      {"an empty line appends nothing", "1,a\r\n\r\n2,b\r\n", {Row("1", "a"), Row("2", "b")}},
      {"last line without a line end", "1,a\r\n2,b", {Row("1", "a"), Row("2", "b")}},
      {"quoted values", "'3','it''s'\r\n\"4\",\"say \"\"hi\"\"\"\r\n",
       {Row("3", "it's"), Row("4", "say \"hi\"")}},
      {"blanks before a value are skipped", "5,  b c\r\n", {Row("5", "b c")}},
      {"an empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Copy->EmptyTable();
    EXPECT_EQ(Import(c.Text), static_cast<std::int32_t>(c.Rows.size()));
    EXPECT_EQ(Rows(*Copy), c.Rows);
  }
}

TEST_F(CursorImportExportTest, HeadersSkippedColumnsAndLongValues) {
  // With a header line the file chooses and orders the columns.
  EXPECT_EQ(Import("name,CODE\r\nx,7\r\n", true), 1);
  EXPECT_EQ(Rows(*Copy), (std::vector<TRowText>{Row("7", "x")}));

  // A header column without a name is skipped, not the names behind it.
  Copy->EmptyTable();
  EXPECT_EQ(Import(",Name,Code\r\nskipped,y,6\r\n", true), 1);
  EXPECT_EQ(Rows(*Copy), (std::vector<TRowText>{Row("6", "y")}));

  // An empty slot skips its column.
  Copy->EmptyTable();
  EXPECT_EQ(Import("8,ignored,y\r\n", false,
                   {Copy->GetFieldDefinition(1), nullptr, Copy->GetFieldDefinition(2)}),
            1);
  EXPECT_EQ(Rows(*Copy), (std::vector<TRowText>{Row("8", "y")}));

  // A value of more than 512 characters counts with its first 512: here
  // an integer whose 513th character would not convert.
  Copy->EmptyTable();
  EXPECT_EQ(Import(std::string(511, '0') + "9x\r\n"), 1);
  EXPECT_EQ(Rows(*Copy), (std::vector<TRowText>{Row("9", "")}));
}

TEST_F(CursorImportExportTest, ErrorsNameTheLineAndColumn) {
  struct Case {
    const char* Label;
    std::string Text;
    bool ReadHeaders;
    std::uint16_t Code;
    std::string Message;  // "" : not checked
    std::int32_t Line;
    std::int32_t Column;
  };
  const std::vector<Case> cases = {
      {"value that does not convert", "1,a\r\nx1,b\r\n", false, ROVIDA_IMPORTERROR,
       "Invalid expression x1 found in import data", 2, 1},
      {"more values than fields", "1,a,,,,,,,,z\r\n", false, ROVIDA_IMPORTERROR,
       "Invalid number of fields in import data", 1, 12},
      {"carriage return without line feed", "1,a\rb\r\n", false, ROVIDA_IMPORTERROR,
       "Expected \n but instead found b in import data", 1, 5},
      {"quote left open on line 3", "1,a\r\n2,b\r\n3,'c\r\n", false, ROVIDA_IMPORTERROR, "", 3, 3},
      {"empty header line", "\r\n1,a\r\n", true, ROVIDA_IMPORTERROR,
       "No fields specified in import data", 2, 0},
      {"unknown header name", "Code,Colour\r\n", true, ROVIDA_OUTOFRANGE, "", 0, 0},
      {"a line feed alone", "1,a\n2,b\r\n", false, ROVIDA_IMPORTERROR,
       "Invalid expression \n found in import data", 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    try {
      Import(c.Text, c.ReadHeaders);
      ADD_FAILURE() << "no error";
    } catch (const EROVIDAEngineError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      if (!c.Message.empty()) {
        EXPECT_EQ(e.ErrorMessage(), c.Message);
      }
      if (c.Code == ROVIDA_IMPORTERROR) {
        EXPECT_EQ(e.ErrorLine(), c.Line);
        if (c.Column > 0) {
          EXPECT_EQ(e.ErrorColumn(), c.Column);
        }
        EXPECT_EQ(e.ErrorTableName(), "copy");
      }
      if (c.Code == ROVIDA_OUTOFRANGE) {
        EXPECT_EQ(e.ErrorFieldName(), "Colour");
      }
    }
    // Checked whole before the first append: nothing went in.
    EXPECT_EQ(Copy->RecordCount(), 0);
  }

  // The open quote: the message starts at the quote and names the context.
  try {
    Import("1,a\r\n2,b\r\n3,'c\r\n");
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorMessage().rfind("Expected ' but instead found 'c", 0), 0u) << e.ErrorMessage();
    EXPECT_TRUE(e.ErrorMessage().ends_with("in import data"));
  }
  // No columns at all, a delimiter the tokenizer cannot return, a missing
  // file.
  const std::string path = WriteFile("in.txt", "1\r\n");
  try {
    Copy->ImportTable(path, ',', 0, {}, "", "", '.', false, false);
    ADD_FAILURE() << "no error";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_IMPORTERROR);
    EXPECT_EQ(e.ErrorMessage(), "No fields specified in import data");
  }
  const auto fields = AllFields(*Copy);
  // A blank is skipped before every token: as the delimiter it would join
  // the values of a line into one.
  const std::vector<const TFieldDefinition*> name = {Copy->GetFieldDefinition(2)};
  EXPECT_EQ(ErrorCodeOf([&] {
              Copy->ImportTable(WriteFile("in.txt", "a b\r\n"), ' ', 1, name, "", "", '.', false,
                                false);
            }),
            ROVIDA_IMPORTERROR);
  EXPECT_EQ(ErrorCodeOf([&] {
              Copy->ImportTable(PathOf("missing.txt"), ',', kItemFields, fields, "", "", '.',
                                false, false);
            }),
            ROVIDA_OSENOENT);
}

TEST_F(CursorImportExportTest, ExportWithoutFieldsCreatesNothing) {
  const std::string path = PathOf("out.txt");
  try {
    Items->ExportTable(path, ',', 0, {}, "", "", '.', false, false);
    ADD_FAILURE() << "no error";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_EXPORTERROR);
    EXPECT_EQ(e.ErrorMessage(), "No fields specified for export data");
    EXPECT_EQ(e.ErrorTableName(), "items");
    EXPECT_EQ(e.ErrorDatabaseName(), Items->ProperDataDirectoryName());
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CursorImportExportTest, FilesOfSeveralChunks) {
  // About 240 KB: lines never break at a chunk's end.
  std::string text;
  constexpr int kLines = 9000;
  for (int i = 1; i <= kLines; ++i)
    text += std::to_string(i) + ",\"name number " + std::to_string(i) + "\"\r\n";
  ASSERT_GT(text.size(), 3u * 65536);
  Copy->SetProgressCallback(0, RecordProgress);
  Session->SetProgress(10);
  ProgressSeen().clear();
  EXPECT_EQ(Import(text), kLines);
  EXPECT_EQ(Copy->RecordCount(), kLines);
  const std::vector<TRowText> rows = Rows(*Copy);
  EXPECT_EQ(rows.back(), Row("9000", "name number 9000"));
  ASSERT_FALSE(ProgressSeen().empty());
  EXPECT_EQ(ProgressSeen().back(), 100);
  for (std::size_t i = 1; i < ProgressSeen().size(); ++i)
    EXPECT_GE(ProgressSeen()[i], ProgressSeen()[i - 1] + 10);

  // An error far into the file names its own line, not the chunk's.
  Copy->EmptyTable();
  std::string bad = text;
  const std::size_t at = bad.find("\r\n5000,") + 2;
  bad[at] = 'x';
  try {
    Import(bad);
    ADD_FAILURE() << "no error";
  } catch (const EROVIDAEngineError& e) {
    EXPECT_EQ(e.ErrorCode(), ROVIDA_IMPORTERROR);
    EXPECT_EQ(e.ErrorLine(), 5000);
    EXPECT_EQ(e.ErrorColumn(), 1);
  }
  EXPECT_EQ(Copy->RecordCount(), 0);

  // A line longer than a chunk cannot be parsed.
  EXPECT_EQ(ErrorCodeOf([&] { Import("1,a\r\n2," + std::string(70000, 'b') + "\r\n"); }),
            ROVIDA_IMPORTERROR);
  EXPECT_EQ(Copy->RecordCount(), 0);
}

}  // namespace
}  // namespace rovida
