// A folder with the table "items" made through rovida sql, for the tests of
// the sql command; Sql runs a script on it with standard output and standard
// error apart.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rovida_folder_fixture.h"

namespace balcora_test {

class RovidaSqlTest : public RovidaFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RovidaFolderTest::SetUp());
    const auto made = Sql(
        "CREATE TABLE items (code INTEGER, name VARCHAR(20), city VARCHAR(12), qty INTEGER, price MONEY,\n"
        "  cost DECIMAL(10,2), weight FLOAT, made DATE, at TIME, stamp TIMESTAMP, ok BOOLEAN, note MEMO,\n"
        "  PRIMARY KEY (code));\n"
        "CREATE INDEX ByName ON items (name);\n"
        "CREATE NOCASE INDEX ByCity ON items (city);\n"
        "INSERT INTO items VALUES (1, 'apple', 'São Paulo', 10, 1.5, 0.75, 0.125, '2024-01-02', '08:30:00.250',\n"
        "  '2024-01-02 08:30:00', TRUE, 'red fruit');\n"
        "INSERT INTO items VALUES (2, 'pear', 'Rio', NULL, 2.25, 1.1, 1e20, '2024-02-03', '23:59:59',\n"
        "  '2024-02-03 00:00:01.500', FALSE, NULL);\n"
        "INSERT INTO items (code, name, city, qty, price) VALUES (3, 'maçã', 'Rio', 7, 0.5);\n"
        "INSERT INTO items (code, name, city, qty, price, note) VALUES (4, 'fig', 'Recife', 7, 3, 'sweet, soft');\n");
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }

 public:
  SplitToolResult Sql(const std::string& Script, const std::string& Options = {}) {
    const std::string script = WriteFile("script.sql", Script);
    return RunToolSplit("rovida/rovida", "sql " + Folder + " " + script + " " + Options,
                                      PathOf("stderr.txt"));
  }
};

}  // namespace balcora_test
