// Filters (expression and callback), FindFirst and its siblings, Locate and
// Lookup agree with an evaluation of the rows one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <random>

#include "platform/dataset/database_error.h"
#include "tests/engine/client/components/client_fixture.h"

namespace rovida {
namespace {

using platform::TDataSet;
using platform::TVariant;
using testing_support::ClientTest;
using testing_support::MessageOf;

struct TRow {
  int Id;
  std::string Name;
  std::optional<std::string> City;
  int Age;
};

std::string Upper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

class FiltersSearchTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    Exec("CREATE TABLE person (id INTEGER, name VARCHAR(20), city VARCHAR(20), age INTEGER, PRIMARY KEY (id))");
    Exec("CREATE INDEX by_city ON person (city)");
    std::mt19937 random(20240611);
    const char* names[] = {"Ana", "ana", "Bruno", "Carla", "Davi", "Eva", "Abel", "Bia"};
    const char* cities[] = {"Recife", "Natal", "Olinda", "Caruaru"};
    for (int id = 1; id <= 120; ++id) {
      TRow row{id, names[random() % 8], std::nullopt, static_cast<int>(random() % 60)};
      if (random() % 5 != 0) row.City = cities[random() % 4];
      rows.push_back(row);
      Exec("INSERT INTO person VALUES (" + std::to_string(id) + ", '" + row.Name + "', " +
           (row.City ? "'" + *row.City + "'" : std::string("NULL")) + ", " + std::to_string(row.Age) + ")");
    }
  }

  std::vector<std::string> Expected(const std::function<bool(const TRow&)>& Accept) const {
    std::vector<std::string> ids;
    for (const TRow& row : rows)
      if (Accept(row)) ids.push_back(std::to_string(row.Id));
    return ids;
  }

  std::vector<TRow> rows;
};

TEST_F(FiltersSearchTest, FiltersAgreeWithTheRowsOneByOne) {
  struct TCase {
    const char* Filter;
    platform::TFilterOptions Options;
    std::function<bool(const TRow&)> Accept;
  } cases[] = {
      {"age > 30", 0, [](const TRow& r) { return r.Age > 30; }},
      {"age >= 30 AND city = 'Recife'", 0, [](const TRow& r) { return r.Age >= 30 && r.City == "Recife"; }},
      {"city <> 'Natal'", 0, [](const TRow& r) { return r.City != "Natal"; }},
      {"name LIKE 'A%'", 0, [](const TRow& r) { return r.Name[0] == 'A'; }},
      {"age BETWEEN 20 AND 40 OR city IN ('Olinda', 'Caruaru')", 0,
       [](const TRow& r) { return (r.Age >= 20 && r.Age <= 40) || r.City == "Olinda" || r.City == "Caruaru"; }},
      {"name = 'ANA'", platform::foCaseInsensitive, [](const TRow& r) { return Upper(r.Name) == "ANA"; }},
      {"city IS NULL", 0, [](const TRow& r) { return !r.City.has_value(); }},
  };
  auto table = Table("person");
  table->Open();
  table->SetFiltered(true);
  for (const TCase& c : cases) {
    table->SetFilterOptions(c.Options);
    table->SetFilterText(c.Filter);
    const std::vector<std::string> expected = Expected(c.Accept);
    EXPECT_EQ(Column(*table, "id"), expected) << c.Filter;
    EXPECT_EQ(table->RecordCount(), static_cast<int>(expected.size())) << c.Filter;
  }

  // The same conditions as a callback filter.
  table->SetFilterText("");
  for (const TCase& c : cases) {
    if (c.Options != 0) continue;
    table->SetOnFilterRecord([&](TDataSet& DataSet, bool& Accept) {
      TRow row{DataSet.FieldByName("id").AsInteger(), DataSet.FieldByName("name").AsString(), std::nullopt,
               DataSet.FieldByName("age").AsInteger()};
      if (!DataSet.FieldByName("city").IsNull()) row.City = DataSet.FieldByName("city").AsString();
      Accept = c.Accept(row);
    });
    EXPECT_EQ(Column(*table, "id"), Expected(c.Accept)) << c.Filter;
  }
  table->SetOnFilterRecord(nullptr);
  table->SetFiltered(false);
  EXPECT_EQ(table->RecordCount(), 120);
}

TEST_F(FiltersSearchTest, FilterRecordCountsOffCountsTheWholeTable) {
  auto table = Table("person");
  table->SetFilterText("age < 10");
  table->SetFiltered(true);
  table->Open();
  const int filtered = static_cast<int>(Expected([](const TRow& r) { return r.Age < 10; }).size());
  EXPECT_EQ(table->RecordCount(), filtered);
  GetEngine().SetFilterRecordCounts(false);
  EXPECT_EQ(table->RecordCount(), 120);
  EXPECT_EQ(table->FilterRecordCount(), filtered);
  GetEngine().SetFilterRecordCounts(true);
}

TEST_F(FiltersSearchTest, FindFirstAndFindNextSearchAnUnfilteredDataset) {
  auto table = Table("person");
  table->Open();
  table->SetFilterText("city = 'Olinda' AND age > 25");
  const std::vector<std::string> expected = Expected([](const TRow& r) { return r.City == "Olinda" && r.Age > 25; });
  ASSERT_GE(expected.size(), 2u);
  std::vector<std::string> found;
  for (bool more = table->FindFirst(); more; more = table->FindNext())
    found.push_back(table->FieldByName("id").AsString());
  EXPECT_EQ(found, expected);
  EXPECT_FALSE(table->Filtered());
  EXPECT_EQ(table->RecordCount(), 120);
  EXPECT_TRUE(table->FindLast());
  EXPECT_EQ(table->FieldByName("id").AsString(), expected.back());
  EXPECT_TRUE(table->FindPrior());
  EXPECT_EQ(table->FieldByName("id").AsString(), expected[expected.size() - 2]);
}

TEST_F(FiltersSearchTest, LocateAndLookupFindTheFirstMatchingRow) {
  auto table = Table("person");
  table->Open();
  struct TCase {
    const char* Fields;
    TVariant Values;
    platform::TLocateOptions Options;
    std::function<bool(const TRow&)> Accept;
  } cases[] = {
      {"name", TVariant("Carla"), 0, [](const TRow& r) { return r.Name == "Carla"; }},
      {"name", TVariant("ANA"), platform::loCaseInsensitive, [](const TRow& r) { return Upper(r.Name) == "ANA"; }},
      {"name", TVariant("B"), platform::loPartialKey, [](const TRow& r) { return r.Name[0] == 'B'; }},
      {"city;age", TVariant::FromArray({TVariant("Natal"), TVariant(12)}), 0,
       [](const TRow& r) { return r.City == "Natal" && r.Age == 12; }},
      {"name", TVariant("Zeca"), 0, [](const TRow&) { return false; }},
  };
  for (const TCase& c : cases) {
    const std::vector<std::string> expected = Expected(c.Accept);
    table->First();
    const bool found = table->Locate(c.Fields, c.Values, c.Options);
    EXPECT_EQ(found, !expected.empty()) << c.Fields;
    if (found) {
      EXPECT_EQ(table->FieldByName("id").AsString(), expected.front()) << c.Fields;
    }
    if (c.Options == 0) {
      const TVariant value = table->Lookup(c.Fields, c.Values, "id");
      if (expected.empty())
        EXPECT_TRUE(value.IsNull()) << c.Fields;
      else
        EXPECT_EQ(value.AsString(), expected.front()) << c.Fields;
    }
  }
  int scrolls = 0;
  table->AfterScroll = [&](TDataSet&) { ++scrolls; };
  table->First();
  scrolls = 0;
  EXPECT_TRUE(table->Lookup("name", TVariant("Nobody"), "id").IsNull());
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(table->FieldByName("id").AsInteger(), 1);
  EXPECT_EQ(MessageOf([&] { table->Locate("", TVariant(1), 0); }), "No fields specified for locate");
  EXPECT_EQ(MessageOf([&] { table->Locate("nope", TVariant(1), 0); }), "Field 'nope' not found");
}

}  // namespace
}  // namespace rovida
