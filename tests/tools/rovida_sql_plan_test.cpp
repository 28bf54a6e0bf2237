// Execution plans of tables of statements against golden files: each case
// of tests/fixtures/sql_plans/cases.txt ("NAME<tab>[OPTIONS<tab>]SQL") runs
// on a fresh copy of the items table with --plan, and its output, the
// seconds of the last line left out, must equal NAME.plan; the cases of
// join_cases.txt run on the tables of the join tests.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rovida_sql_fixture.h"

namespace {

struct TPlanCase {
  std::string Name;
  std::string Options;
  std::string Sql;
};

std::string ReadText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<TPlanCase> PlanCases(const std::string& File) {
  std::vector<TPlanCase> cases;
  std::istringstream in(ReadText(std::string(BALCORA_FIXTURES_DIR) + "/sql_plans/" + File));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() == 2) cases.push_back({fields[0], {}, fields[1]});
    if (fields.size() == 3) cases.push_back({fields[0], fields[1], fields[2]});
  }
  return cases;
}

template <class TFixture>
void ExpectGoldenPlan(TFixture& Test, const TPlanCase& Case) {
  const auto run = Test.Sql(Case.Sql, "--plan " + Case.Options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The time taken changes from run to run.
  const std::string out = std::regex_replace(run.out, std::regex(" rows affected in [0-9.E-]+ seconds"),
                                             " rows affected in T seconds");
  EXPECT_EQ(out, ReadText(std::string(BALCORA_FIXTURES_DIR) + "/sql_plans/" + Case.Name + ".plan"));
}

std::string CaseName(const ::testing::TestParamInfo<TPlanCase>& Info) { return Info.param.Name; }

class RovidaSqlPlanTest : public balcora_test::RovidaSqlTest, public ::testing::WithParamInterface<TPlanCase> {};

TEST_P(RovidaSqlPlanTest, MatchesItsGoldenFile) { ExpectGoldenPlan(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Statements, RovidaSqlPlanTest, ::testing::ValuesIn(PlanCases("cases.txt")), CaseName);

class RovidaSqlJoinPlanTest : public balcora_test::RovidaSqlJoinsTest,
                              public ::testing::WithParamInterface<TPlanCase> {};

TEST_P(RovidaSqlJoinPlanTest, MatchesItsGoldenFile) { ExpectGoldenPlan(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Joins, RovidaSqlJoinPlanTest, ::testing::ValuesIn(PlanCases("join_cases.txt")), CaseName);

}  // namespace
