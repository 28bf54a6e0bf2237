// Hunts faults with random expressions: constant ones through rovida eval,
// conditions on a table of 3,000 rows through rovida dump --filter. Every
// run ends cleanly, and a filter gives the same answer (the same rows, or
// the same error) on a table with indexes the optimiser can use, in
// physical and in index order, and on the same rows without any index.
// RAND and the CURRENT_ values are left out: they differ between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/fault_hunt.h"
#include "tests/tools/rovida_folder_fixture.h"

namespace {

using balcora_test::EndedCleanly;
using balcora_test::GuardedRun;
using balcora_test::Lines;
using balcora_test::TFaultHunt;
using balcora_test::ToolResult;

namespace fs = std::filesystem;

// The text as one word of the shell.
std::string ShellQuoted(const std::string& Text) {
  // Inside single quotes a POSIX shell reads each character as it stands, so only the quote itself
  // needs care: it closes the string, adds an escaped quote and opens a new one. x'y becomes
  // 'x'\''y'.
  std::string quoted = "'";
  for (const char c : Text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The order counts: the constant test casts random() % 3 to this type, which yields Bool, Num or
// Str and leaves out Date. A kind added before Date would change what that test draws.
enum class TKind { Bool, Num, Str, Date };

// Random expressions of the engine's language, typed so that most of them
// verify; the rest exercise the verifier's errors.
class TExpressionMaker {
 public:
  // The generator is held by reference, so it must outlive the maker, and draws made here move the
  // caller's sequence on. With Fields false no method puts a column name in the text, which eval
  // needs, having no table.
  TExpressionMaker(std::mt19937_64& Random, bool Fields) : FRandom(Random), FFields(Fields) {}

  // Bool, Num and Str call each other with a smaller Depth until Leaf stops them, so the recursion
  // ends. Dates take no Depth because they are a single column or literal.
  std::string Make(TKind Kind, int Depth) {
    switch (Kind) {
      case TKind::Bool: return Bool(Depth);
      case TKind::Num: return Num(Depth);
      case TKind::Str: return Str(Depth);
      case TKind::Date: return DateValue();
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return "NULL";
  }

 private:
  // Count must be above zero, since it is the divisor of the remainder.
  std::size_t Pick(std::size_t Count) { return static_cast<std::size_t>(FRandom() % Count); }
  // N is deduced from the braced list, so a list can grow without a count to keep in step. The
  // result is a plain pointer to a literal, which is why callers wrap it in std::string before
  // joining it to another literal.
  template <std::size_t N>
  const char* One(const char* const (&Items)[N]) {
    return Items[Pick(N)];
  }
  // At Depth 0 or below this is true without a draw; above that one call in four stops early, so
  // texts of one starting depth differ in size.
  bool Leaf(int Depth) { return Depth <= 0 || Pick(4) == 0; }

  // A leaf can still hold nested operands: when Leaf stops by chance at Depth 3, Compare(3) builds
  // its sides with Depth 2. At Depth 0 the sides get -1, which is a leaf again.
  std::string Bool(int Depth) {
    if (Leaf(Depth)) {
      if (FFields && Pick(3) == 0) return One({"Active", "Active = TRUE", "Active = FALSE", "Active IS NULL"});
      return Compare(Depth);
    }
    switch (Pick(12)) {
      // The brackets here and in the next two cases keep the operands whole; without them NOT, AND
      // and OR would regroup the parts by precedence.
      case 0: return "NOT (" + Bool(Depth - 1) + ")";
      case 1: return "(" + Bool(Depth - 1) + ") AND (" + Bool(Depth - 1) + ")";
      case 2: return "(" + Bool(Depth - 1) + ") OR (" + Bool(Depth - 1) + ")";
      // Patterns with '!' are drawn with and without the ESCAPE clause. In SQL 'a!%%' with it
      // matches texts that begin with a%, and without it texts that begin with a!.
      case 3: return Str(Depth - 1) + (Pick(3) == 0 ? " NOT LIKE " : " LIKE ") + Pattern() +
                     (Pick(4) == 0 ? " ESCAPE '!'" : "");
      case 4: {
        std::string list = Num(Depth - 1);
        // Pick(4) is drawn once, as the loop starts, and adds 0 to 3 values to the first, so a
        // list has 1 to 4 and is not empty.
        for (std::size_t i = Pick(4); i > 0; --i) list += ", " + Num(Depth - 1);
        return Num(Depth - 1) + (Pick(3) == 0 ? " NOT IN (" : " IN (") + list + ")";
      }
      case 5: {
        std::string list = Str(Depth - 1);
        for (std::size_t i = Pick(4); i > 0; --i) list += ", " + Str(Depth - 1);
        return Str(Depth - 1) + " IN (" + list + ")";
      }
      case 6: return Num(Depth - 1) + (Pick(3) == 0 ? " NOT BETWEEN " : " BETWEEN ") + Num(Depth - 1) +
                     " AND " + Num(Depth - 1);
      case 7: return Make(One({TKind::Num, TKind::Str, TKind::Date}), Depth - 1) +
                     (Pick(2) == 0 ? " IS NULL" : " IS NOT NULL");
      case 8:
        if (FFields) return "TEXTSEARCH(" + Word() + " IN " + One({"Name", "Code", "Notes"}) + ")";
        // Without columns this value joins the default, so Compare gets 4 of the 12 draws instead
        // of 3.
        [[fallthrough]];
      default: return Compare(Depth);
    }
  }

  // The overload for kinds. It returns a copy, because the list behind Kinds lives only until the
  // end of the calling expression.
  TKind One(std::initializer_list<TKind> Kinds) { return *(Kinds.begin() + Pick(Kinds.size())); }

  // One draw in four compares texts. One more compares a date column with a literal, but only when
  // there are columns; otherwise it is a comparison of numbers like the remaining two.
  std::string Compare(int Depth) {
    const char* op = One({"=", "<>", "<", "<=", ">", ">="});
    switch (Pick(4)) {
      case 0: return Str(Depth - 1) + " " + op + " " + Str(Depth - 1);
      // Born has an index in the indexed table and Stamp has none, so date conditions meet both
      // cases. The std::string in the middle is needed because both of its neighbours are plain
      // pointers.
      case 1: return FFields ? One({"Born", "Stamp"}) + std::string(" ") + op + " " + DateLiteral()
                             : Num(Depth - 1) + " " + op + " " + Num(Depth - 1);
      default: return Num(Depth - 1) + " " + op + " " + Num(Depth - 1);
    }
  }

  std::string Num(int Depth) {
    if (Leaf(Depth)) {
      if (FFields && Pick(2) == 0) return One({"Id", "Qty", "Price", "Ratio", "Big", "Amount"});
      // Several values sit on a limit: 32767 and 2147483647 are the largest signed 16-bit and
      // 32-bit integers, 9223372036854775807 the largest 64-bit one, so adding 1 leaves the range.
      // 70000 fits 32 bits but not 16.
      return One({"0", "1", "-1", "7", "2.5", "-2.5", "32767", "70000", "2147483647", "-2147483648",
                  "9223372036854775807", "1e300", "-1e-300", "0.0001", "NULL", "3.14159"});
    }
    // The cases cover 0 to 16, so 17 to 19 fall to the default and 3 draws in 20 end in a leaf
    // although Depth allows more.
    switch (Pick(20)) {
      // The right side may be 0, or an expression that comes to 0, so division by zero is among
      // the inputs.
      case 0: return "(" + Num(Depth - 1) + " " + One({"+", "-", "*", "/"}) + " " + Num(Depth - 1) + ")";
      case 1: return "(" + Num(Depth - 1) + " MOD " + Num(Depth - 1) + ")";
      // The brackets keep a negative operand apart from the sign: -1 gives -(-1), where --1 would
      // start a comment in SQL.
      case 2: return "-(" + Num(Depth - 1) + ")";
      case 3: return std::string(One({"ABS", "SIGN", "CEILING", "FLOOR", "SQRT", "LOG", "EXP", "SIN",
                                      "ATAN", "DEGREES"})) + "(" + Num(Depth - 1) + ")";
      case 4: return std::string(One({"ROUND", "TRUNC"})) + "(" + Num(Depth - 1) +
                     (Pick(2) == 0 ? " TO " + Num(0) : std::string()) + ")";
      case 5: return "LENGTH(" + Str(Depth - 1) + ")";
      case 6: return std::string(One({"POS", "OCCURS"})) + "(" + Str(Depth - 1) + " IN " + Str(Depth - 1) + ")";
      case 7: return "EXTRACT(" + std::string(One({"YEAR", "MONTH", "DAY", "HOUR", "DAYOFWEEK", "WEEK",
                                                      "DAYOFYEAR", "MSECOND"})) + " FROM " + DateValue() + ")";
      // The targets are often too narrow for the operand: 70000 does not fit a signed 16-bit
      // integer, and a text such as 'abc' is no number at all.
      case 8: return "CAST(" + Make(One({TKind::Str, TKind::Num}), Depth - 1) + " AS " +
                     One({"INTEGER", "SMALLINT", "WORD", "LARGEINT", "FLOAT", "DECIMAL(10,2)", "BOOLEAN"}) + ")";
      case 9: return "IF(" + Bool(Depth - 1) + " THEN " + Num(Depth - 1) + " ELSE " + Num(Depth - 1) + ")";
      case 10: return "COALESCE(" + Num(Depth - 1) + ", " + Num(Depth - 1) + ")";
      case 11: return "IFNULL(" + Num(Depth - 1) + " THEN " + Num(Depth - 1) + " ELSE " + Num(Depth - 1) + ")";
      case 12: return "NULLIF(" + Num(Depth - 1) + ", " + Num(Depth - 1) + ")";
      case 13: return "CASE WHEN " + Bool(Depth - 1) + " THEN " + Num(Depth - 1) + " ELSE " + Num(Depth - 1) + " END";
      case 14: return "MOD(" + Num(Depth - 1) + ", " + Num(Depth - 1) + ")";
      case 15: return "POWER(" + Num(Depth - 1) + ", " + Num(0) + ")";
      case 16: return std::string(One({"DAYSFROMMSECS", "HOURSFROMMSECS", "YEARSFROMMSECS"})) + "(" +
                      Num(Depth - 1) + ")";
      default: return Num(0);
    }
  }

  std::string Str(int Depth) {
    if (Leaf(Depth)) {
      if (FFields && Pick(2) == 0) return One({"Name", "Code", "Notes"});
      return StrLiteral();
    }
    // Values 12 to 17 fall to the default, so a third of these draws end in a leaf.
    switch (Pick(18)) {
      case 0: return std::string(One({"UPPER", "LOWER", "LTRIM", "RTRIM", "ALLTRIM"})) + "(" + Str(Depth - 1) + ")";
      case 1: return "SUBSTRING(" + Str(Depth - 1) + " FROM " + Count() +
                     (Pick(2) == 0 ? " FOR " + Count() : std::string()) + ")";
      case 2: return std::string(One({"LEFT", "RIGHT"})) + "(" + Str(Depth - 1) + ", " + Count() + ")";
      case 3: return "TRIM(" + std::string(One({"BOTH", "LEADING", "TRAILING"})) + " " + StrLiteral() + " FROM " +
                     Str(Depth - 1) + ")";
      // Nested repeats multiply: 'abc' repeated 100 times and then 100 times again is 30,000
      // characters, and one count alone can ask for millions. Such texts can reach the limit the
      // filter test looks for in the output.
      case 4: return "REPEAT(" + Str(Depth - 1) + " FOR " + Count() + ")";
      case 5: return "REPLACE(" + Str(Depth - 1) + " WITH " + Str(Depth - 1) + " IN " + Str(Depth - 1) + ")";
      case 6: return "CONCAT(" + Str(Depth - 1) + ", " + Str(Depth - 1) + ")";
      case 7: return "(" + Str(Depth - 1) + " + " + Str(Depth - 1) + ")";
      case 8: return "CAST(" + Make(One({TKind::Num, TKind::Str, TKind::Date}), Depth - 1) + " AS VARCHAR(" +
                     One({"1", "5", "20", "512"}) + "))";
      case 9: return "IF(" + Bool(Depth - 1) + " THEN " + Str(Depth - 1) + " ELSE " + Str(Depth - 1) + ")";
      case 10: return "COALESCE(" + Str(Depth - 1) + ", " + Str(Depth - 1) + ")";
      // There is no ELSE, so by SQL's rule a number other than 1 or 7 gives NULL.
      case 11: return "CASE " + Num(Depth - 1) + " WHEN 1 THEN " + Str(Depth - 1) + " WHEN 7 THEN " + Str(Depth - 1) +
                      " END";
      default: return Str(0);
    }
  }

  // Used for positions, lengths and repeats, so it mixes ordinary counts with zero, negative, huge
  // and NULL ones. A column makes the count differ from row to row.
  std::string Count() {
    if (FFields && Pick(3) == 0) return One({"Qty", "Id", "Big"});
    return One({"0", "1", "2", "3", "-1", "100", "100000", "2147483647", "-2147483648", "NULL", "4194304"});
  }

  // Each entry brings its own SQL quotes, and 'x''y' is the text x'y. The escape \xe3 ends at the
  // o only because o is no hexadecimal digit; a digit or a letter from a to f there would be read
  // into it.
  std::string StrLiteral() {
    return One({"''", "'a'", "'abc'", "'ana'", "'ANA'", "'Jo*'", "'*'", "'%'", "'x''y'", "' a '", "'name1'",
                "'\xe3o'", "'{12345678-1234-1234-1234-123456789012}'", "'2024-02-29'", "'12.5'", "NULL"});
  }
  std::string Pattern() {
    return One({"'a%'", "'%a'", "'%'", "'_'", "'n_m%'", "'a!%%'", "'!%'", "'%b%c%'", "''", "NULL"});
  }
  std::string Word() { return One({"'ana'", "'na*'", "''", "'the'", "'a b'", "'{12345678-1234'"}); }
  // 2024 is a leap year and 2023 is not, so '2024-02-29' is a real day and '2023-02-29' is not;
  // 'x' is no date in any form.
  std::string DateLiteral() {
    return One({"'2024-02-29'", "'1900-01-01'", "'2020-06-15'", "'9999-12-31'", "'2023-02-29'", "'x'"});
  }
  std::string DateValue() {
    // Born stands twice, so it is drawn half the time.
    if (FFields) return One({"Born", "Stamp", "Born", "'2024-02-29'"});
    return DateLiteral();
  }

  // Shared with the test, which draws the index order from it after Make. One draw more or less in
  // any method changes what the same seed yields from there on.
  std::mt19937_64& FRandom;
  bool FFields;
};

class RovidaExpressionsHunt : public balcora_test::RovidaFolderTest {
 protected:
  // Both tables are created from this one list, so their dumped lines can be compared as text. The
  // columns of each loaded row must follow the same order.
  static constexpr const char* kFields =
      "--field Id:INTEGER --field Name:VARCHAR:20 --field Code:VARCHAR:10 --field Qty:SMALLINT "
      "--field Price:MONEY --field Ratio:FLOAT --field Big:LARGEINT --field Amount:DECIMAL:10:2 "
      "--field Born:DATE --field Stamp:TIMESTAMP --field Active:BOOLEAN --field Notes:MEMO";

  // The same 3,000 rows in "indexed" (a key and indexes on most fields)
  // and in "plain" (no index at all).
  void MakeTables() {
    for (const char* name : {"indexed", "plain"}) fs::create_directories(fs::path(Folder) / name);
    Indexed = (fs::path(Folder) / "indexed").string();
    Plain = (fs::path(Folder) / "plain").string();
    // The index names are repeated in the filter test, which picks one for its ordered dump;
    // renaming one here means renaming it there.
    ASSERT_EQ(GuardedRun("rovida/rovida", "create " + Indexed + " items " + kFields +
                                              " --primary Id --index ByName:Name:nocase --index ByCode:Code "
                                              "--index ByQty:Qty:desc --index ByPrice:Price,Id "
                                              "--index ByBorn:Born --index ByActive:Active,Ratio")
                  .exit_code,
              0);
    ASSERT_EQ(GuardedRun("rovida/rovida", "create " + Plain + " items " + kFields).exit_code, 0);
    // The seed is fixed, so the rows do not follow the hunt's seed and only the filter and the
    // chosen order vary from case to case.
    std::mt19937 random(11);
    const auto pick = [&](int Count) { return static_cast<int>(random() % static_cast<unsigned>(Count)); };
    // The draws below use pick(15), so the number of entries must stay 15. Some differ only in
    // case, such as ana and ANA, which matters to the index made with nocase.
    const char* names[] = {"ana", "ANA", "Ana Maria", "bia", "carl", "\xe3o", "", "name1", "na", "the ana",
                           "jo", "Jo*", "x'y", "%", "a b c"};
    std::string rows;
    for (int i = 1; i <= 3000; ++i) {
      // One value in nine becomes NULL. The argument is built before this draw, so its own draws
      // are used up either way.
      const auto maybe = [&](const std::string& Value) { return pick(9) == 0 ? std::string("\\N") : Value; };
      // Values are made to be valid and to repeat: Code has 300 forms for 3,000 rows, days run
      // from 10 to 19 and months from 1 to 9. Big is at most 4294967295 * 1000003, about 4.3e15,
      // well inside 64 bits.
      rows += std::to_string(i) + "\t" + maybe(names[pick(15)]) + "\t" + maybe(std::string(1, "abcXYZ"[pick(6)]) +
              std::to_string(pick(50))) + "\t" + maybe(std::to_string(pick(200) - 100)) + "\t" +
              maybe(std::to_string(pick(100000)) + "." + std::to_string(pick(100))) + "\t" +
              maybe(std::to_string(pick(1000) - 500) + ".5") + "\t" +
              maybe(std::to_string(static_cast<long long>(random()) * 1000003LL)) + "\t" +
              maybe(std::to_string(pick(99999)) + ".25") + "\t" +
              maybe(std::to_string(1990 + pick(40)) + "-0" + std::to_string(1 + pick(9)) + "-1" +
                    std::to_string(pick(10))) + "\t" +
              maybe("2024-02-2" + std::to_string(pick(9)) + " 1" + std::to_string(pick(10)) + ":30:00") + "\t" +
              maybe(pick(2) == 0 ? "TRUE" : "FALSE") + "\t" + maybe(std::string(names[pick(15)]) + " notes") + "\n";
    }
    // Both tables load this one file, so they receive the same rows in the same sequence, which
    // the line by line comparison of their dumps relies on.
    const std::string input = WriteFile("rows.txt", rows);
    for (const std::string& dir : {Indexed, Plain})
      ASSERT_EQ(GuardedRun("rovida/rovida", "load " + dir + " items " + input + " --transaction").exit_code, 0);
  }

  std::string Indexed;
  std::string Plain;
};

// An error is an accepted answer here, as long as the run ends cleanly and the output carries the
// engine's own error text. A nonzero exit without that text fails the test.
TEST_F(RovidaExpressionsHunt, ConstantExpressionsEndCleanly) {
  TFaultHunt hunt(31, 5);
  std::uint64_t seed = 0;
  std::uint64_t errors = 0;
  double slowest = 0;
  std::string slowest_text;
  while (hunt.Next(seed)) {
    std::mt19937_64 random(seed);
    TExpressionMaker maker(random, false);
    // Depth runs from 1 to 4. Both arguments are drawn before Make starts its own draws on the
    // same generator.
    const std::string text = maker.Make(static_cast<TKind>(random() % 3), 1 + static_cast<int>(random() % 4));
    // The trace holds the text as well as the seed. The order in which the operands of + are
    // evaluated, and so draw, is left to the compiler, so another build may turn the same seed
    // into other text.
    SCOPED_TRACE("case seed " + std::to_string(seed) + ": " + text);
    const auto start = std::chrono::steady_clock::now();
    const ToolResult eval = GuardedRun("rovida/rovida", "eval " + ShellQuoted(text));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (took > slowest) {
      slowest = took;
      slowest_text = text;
    }
    ASSERT_TRUE(EndedCleanly(eval));
    if (eval.exit_code != 0) {
      ++errors;
      ASSERT_NE(eval.out.find("ROVIDA Engine Error #"), std::string::npos) << eval.out;
    }
  }
  std::cout << "constant expressions " << hunt.Done() << " (seed " << hunt.Seed() << "): " << errors
            << " refused with an error, slowest " << slowest << " s: " << slowest_text.substr(0, 200) << "\n";
}

TEST_F(RovidaExpressionsHunt, FiltersAnswerAlikeWithAndWithoutIndexes) {
  // An ASSERT inside MakeTables leaves only that method; this wrapper ends the test too, so no
  // filter runs on tables that were not set up.
  ASSERT_NO_FATAL_FAILURE(MakeTables());
  TFaultHunt hunt(31, 10);
  std::uint64_t seed = 0;
  std::uint64_t errors = 0;
  std::uint64_t rows = 0;
  double slowest = 0;
  std::string slowest_text;
  while (hunt.Next(seed)) {
    std::mt19937_64 random(seed);
    TExpressionMaker maker(random, true);
    const std::string filter = maker.Make(TKind::Bool, 1 + static_cast<int>(random() % 4));
    SCOPED_TRACE("case seed " + std::to_string(seed) + ": " + filter);
    const std::string quoted = ShellQuoted(filter);
    const auto start = std::chrono::steady_clock::now();
    // Only this run is timed, so the slowest filter reported at the end is the slowest without an
    // index.
    const ToolResult plain = GuardedRun("rovida/rovida", "dump " + Plain + " items --filter " + quoted);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (took > slowest) {
      slowest = took;
      slowest_text = filter;
    }
    const ToolResult indexed = GuardedRun("rovida/rovida", "dump " + Indexed + " items --filter " + quoted);
    const char* const orders[] = {"ByName", "ByCode", "ByQty", "ByPrice", "ByBorn", "ByActive"};
    // Drawn from the case's generator after the filter, so the seed settles the order as well.
    const char* order = orders[random() % 6];
    const ToolResult ordered =
        GuardedRun("rovida/rovida", "dump " + Indexed + " items --index " + order + " --filter " + quoted);
    // All three checks come before the test for a spent budget, so a case skipped there has still
    // been checked for a clean end.
    ASSERT_TRUE(EndedCleanly(plain));
    ASSERT_TRUE(EndedCleanly(indexed));
    ASSERT_TRUE(EndedCleanly(ordered));
    // The budget of text a filter builds is spent over the rows a plan
    // visits: a plan that visits fewer rows may answer where another one
    // runs out. Either is sound; only the clean end is checked.
    const auto spent = [](const ToolResult& R) { return R.out.find("Texts built by ") != std::string::npos; };
    // One run out of budget is enough to skip the comparison. Such a case counts among the errors
    // even if the other two gave rows.
    if (spent(plain) || spent(indexed) || spent(ordered)) {
      ++errors;
      continue;
    }
    ASSERT_EQ(indexed.exit_code, plain.exit_code) << "plain:\n" << plain.out.substr(0, 300) << "\nindexed:\n"
                                                  << indexed.out.substr(0, 300);
    // The exit codes are equal by now, so a failure here means the indexed run failed as well and
    // there are no rows to compare.
    if (plain.exit_code != 0) {
      ++errors;
      ASSERT_NE(plain.out.find("ROVIDA Engine Error #"), std::string::npos) << plain.out;
      continue;
    }
    // Compared as whole text, so the sequence of rows counts too: using an index to find rows must
    // not change the order in which this dump lists them.
    ASSERT_EQ(indexed.out, plain.out);
    // The ordered dump lists the same rows in another sequence, so both sides are sorted first.
    // Sorting keeps repeated lines, so a row missing or given twice still shows as a difference.
    std::vector<std::string> sorted = Lines(ordered.out);
    std::vector<std::string> expected = Lines(plain.out);
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(sorted, expected) << "in the order of " << order;
    rows += expected.size();
  }
  std::cout << "filters " << hunt.Done() << " (seed " << hunt.Seed() << "): " << errors
            << " refused with an error, " << rows << " rows compared, slowest " << slowest
            << " s: " << slowest_text.substr(0, 200) << "\n";
}

}  // namespace
