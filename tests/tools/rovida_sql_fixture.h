// Folders made through rovida sql for the tests of the sql command: one
// with the table "items", one with the tables of the join tests (customer,
// orders, item, product, grp). Sql runs a script on the folder with
// standard output and standard error apart.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "rovida_folder_fixture.h"

namespace balcora_test {

class RovidaSqlFolderTest : public RovidaFolderTest {
 public:
  SplitToolResult Sql(const std::string& Script, const std::string& Options = {}) {
    const std::string script = WriteFile("script.sql", Script);
    return RunToolSplit("rovida/rovida", "sql " + Folder + " " + script + " " + Options, PathOf("stderr.txt"));
  }
};

class RovidaSqlTest : public RovidaSqlFolderTest {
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
};

// Customers (one without a city), their orders (one of an unknown
// customer, one of none), the orders' items, products (one without a
// group) and product groups (one without products).
class RovidaSqlJoinsTest : public RovidaSqlFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RovidaFolderTest::SetUp());
    const auto made = Sql(
        "CREATE TABLE customer (id INTEGER, name VARCHAR(20), city VARCHAR(20), PRIMARY KEY (id));\n"
        "CREATE TABLE orders (num INTEGER, cust INTEGER, total MONEY, PRIMARY KEY (num));\n"
        "CREATE INDEX ByCust ON orders (cust);\n"
        "CREATE TABLE item (ord INTEGER, line INTEGER, prod INTEGER, qty INTEGER, PRIMARY KEY (ord, line));\n"
        "CREATE TABLE product (code INTEGER, descr VARCHAR(20), grp INTEGER, PRIMARY KEY (code));\n"
        "CREATE TABLE grp (id INTEGER, label VARCHAR(10), PRIMARY KEY (id));\n"
        "INSERT INTO customer VALUES (1, 'Ana', 'Rio'); INSERT INTO customer VALUES (2, 'Bruno', 'Recife');\n"
        "INSERT INTO customer VALUES (3, 'Carla', NULL); INSERT INTO customer VALUES (4, 'Davi', 'Rio');\n"
        "INSERT INTO orders VALUES (10, 1, 5); INSERT INTO orders VALUES (11, 1, 7.5);\n"
        "INSERT INTO orders VALUES (12, 2, 3); INSERT INTO orders VALUES (13, 9, 1);\n"
        "INSERT INTO orders VALUES (14, NULL, 2);\n"
        "INSERT INTO item VALUES (10, 1, 100, 1); INSERT INTO item VALUES (10, 2, 101, 2);\n"
        "INSERT INTO item VALUES (11, 1, 100, 3); INSERT INTO item VALUES (12, 1, 102, 1);\n"
        "INSERT INTO item VALUES (13, 1, 101, 5);\n"
        "INSERT INTO product VALUES (100, 'rice', 1); INSERT INTO product VALUES (101, 'beans', 1);\n"
        "INSERT INTO product VALUES (102, 'soap', 2); INSERT INTO product VALUES (103, 'salt', NULL);\n"
        "INSERT INTO grp VALUES (1, 'food'); INSERT INTO grp VALUES (2, 'home'); INSERT INTO grp VALUES (3, 'toys');\n");
    ASSERT_EQ(made.exit_code, 0) << made.err;
  }
};

}  // namespace balcora_test
