// rovida sql over several tables: joins of every form with their
// NULL-extended rows, IN and NOT IN sub-queries, UNION, INTERSECT and
// EXCEPT, data-changing statements whose table is joined to others, and the
// errors of statements over several tables. NULLs follow the engine's rule
// for = (two NULLs are equal, a NULL and a value are not), in join
// conditions and IN sub-queries alike.
#include <gtest/gtest.h>

#include <string>

#include "rovida_sql_fixture.h"

namespace {

using balcora_test::RovidaSqlJoinsTest;

// One SQL script and the exact text it must print. A result is a line of column names, a line per
// row and then an empty line, with tabs between values and \N for a NULL. So "name\n\n" is a
// result with no rows: the names still appear.
struct TCase {
  const char* Script;
  // The whole output is compared, so the order of the rows counts too, even for a query without
  // ORDER BY. The backslash is doubled in the source: "\\N" stands for the two characters \N.
  const char* Out;
};

// A free function, so it reaches the fixture through a reference and can call Sql only because
// that method is public. N is deduced from the array, which lets a test add cases without keeping
// a count.
template <std::size_t N>
void ExpectResults(RovidaSqlJoinsTest& Test, const TCase (&Cases)[N]) {
  // The cases of one test share the folder and the tables made in SetUp, and each one starts from
  // what the last one left. Only queries belong here: a script that changes rows would alter the
  // results of the cases after it.
  for (const TCase& c : Cases) {
    const auto run = Test.Sql(c.Script);
    // EXPECT lets the remaining cases run after a failure. The script is added to the message
    // because all cases fail on the same source line, and the tool's error text tells why it
    // stopped.
    EXPECT_EQ(run.exit_code, 0) << c.Script << "\n" << run.err;
    EXPECT_EQ(run.out, c.Out) << c.Script;
  }
}

// The rows that matter are those without a partner: customers 3 and 4 have no orders, order 13
// names customer 9, who does not exist, and order 14 has a NULL customer. An inner join drops all
// four, a left join from customer keeps the first two and a right join to orders keeps the last
// two.
TEST_F(RovidaSqlJoinsTest, EveryJoinFormWithItsNullExtendedRows) {
  // In the case with OR, customers 1 and 4 pass by their city and customer 2 by the total 3 of
  // order 12. Customer 3 has neither a city nor a joined total, so both tests fail and the row is
  // dropped. In the self-join, the second of two columns with the same name is printed as name_1.
  const TCase cases[] = {
      {"SELECT c.name, o.num, o.total FROM customer c INNER JOIN orders o ON c.id = o.cust",
       "name\tnum\ttotal\nAna\t10\t5.00\nAna\t11\t7.50\nBruno\t12\t3.00\n\n"},
      {"SELECT c.name, o.num FROM customer c LEFT OUTER JOIN orders o ON c.id = o.cust",
       "name\tnum\nAna\t10\nAna\t11\nBruno\t12\nCarla\t\\N\nDavi\t\\N\n\n"},
      // The right table drives: orders of no known customer keep their row.
      {"SELECT c.name, o.num FROM customer c RIGHT OUTER JOIN orders o ON c.id = o.cust",
       "name\tnum\nAna\t10\nAna\t11\nBruno\t12\n\\N\t13\n\\N\t14\n\n"},
      {"SELECT c.name, o.num FROM customer c RIGHT JOIN orders o ON c.id = o.cust WHERE o.total < 6",
       "name\tnum\nAna\t10\nBruno\t12\n\\N\t13\n\\N\t14\n\n"},
      {"SELECT p.descr, g.label FROM product p LEFT JOIN grp g ON p.grp = g.id",
       "descr\tlabel\nrice\tfood\nbeans\tfood\nsoap\thome\nsalt\t\\N\n\n"},
      // Comma joins take their conditions from WHERE; without one every
      // pair of rows is joined.
      {"SELECT name, num FROM customer, orders WHERE id = cust AND total > 4", "name\tnum\nAna\t10\nAna\t11\n\n"},
      {"SELECT c.name, o.num FROM customer c, orders o WHERE c.city = 'Rio' AND o.num > 12",
       "name\tnum\nAna\t13\nAna\t14\nDavi\t13\nDavi\t14\n\n"},
      // A condition on one table in ON: for an inner join it filters the
      // joined rows, for a left outer join only the rows joined from the
      // right, so that every customer still appears.
      {"SELECT c.name, o.num FROM customer c JOIN orders o ON c.id = o.cust AND o.total > 4",
       "name\tnum\nAna\t10\nAna\t11\n\n"},
      {"SELECT c.name, o.num FROM customer c LEFT JOIN orders o ON c.id = o.cust AND o.total > 4",
       "name\tnum\nAna\t10\nAna\t11\nBruno\t\\N\nCarla\t\\N\nDavi\t\\N\n\n"},
      // In WHERE the same condition is tested on the joined row.
      {"SELECT c.name, o.num FROM customer c LEFT JOIN orders o ON c.id = o.cust WHERE o.num IS NULL",
       "name\tnum\nCarla\t\\N\nDavi\t\\N\n\n"},
      {"SELECT name, num FROM customer c LEFT JOIN orders o ON c.id = o.cust WHERE c.city = 'Rio' OR o.total < 4",
       "name\tnum\nAna\t10\nAna\t11\nBruno\t12\nDavi\t\\N\n\n"},
      // Two NULL cities are equal: Carla is joined to herself.
      {"SELECT a.name, b.name FROM customer a JOIN customer b ON a.city = b.city ORDER BY 1, 2",
       "name\tname_1\nAna\tAna\nAna\tDavi\nBruno\tBruno\nCarla\tCarla\nDavi\tAna\nDavi\tDavi\n\n"},
      {"SELECT a.name AS first, b.name AS second FROM customer a, customer b WHERE a.city = b.city AND a.id < b.id",
       "first\tsecond\nAna\tDavi\n\n"},
  };
  ExpectResults(*this, cases);
}

// Aggregates are computed over the joined rows, so a row lost in a join is also missing from the
// sums. Order 13 has an item with quantity 5, but its customer is unknown: it counts in the total
// over item and product, not in the sums per customer.
TEST_F(RovidaSqlJoinsTest, JoinsOfThreeAndMoreTablesAndAggregatesOverThem) {
  // Worked sums: customer 1 has the quantities 1 and 2 in order 10 and 3 in order 11, which gives
  // 6 units in 3 lines. The five items together give 1 + 2 + 3 + 1 + 5 = 12. COUNT(o.num) skips
  // NULLs, so customers without orders count 0 and HAVING removes them. An aggregate without an
  // alias gets a made-up name such as "Sum Of qty".
  const TCase cases[] = {
      {"SELECT c.name, o.num, p.descr, i.qty FROM customer c JOIN orders o ON c.id = o.cust JOIN item i ON "
       "o.num = i.ord JOIN product p ON i.prod = p.code ORDER BY o.num, p.descr",
       "name\tnum\tdescr\tqty\nAna\t10\tbeans\t2\nAna\t10\trice\t1\nAna\t11\trice\t3\nBruno\t12\tsoap\t1\n\n"},
      {"SELECT o.num, i.line, p.descr FROM orders o JOIN item i ON o.num = i.ord JOIN product p ON i.prod = p.code "
       "WHERE p.grp = 1",
       "num\tline\tdescr\n10\t1\trice\n10\t2\tbeans\n11\t1\trice\n13\t1\tbeans\n\n"},
      {"SELECT c.name, g.label, SUM(i.qty) AS units, COUNT(*) AS lines FROM customer c, orders o, item i, product p, "
       "grp g WHERE c.id = o.cust AND o.num = i.ord AND i.prod = p.code AND p.grp = g.id GROUP BY c.name, g.label",
       "name\tlabel\tunits\tlines\nAna\tfood\t6\t3\nBruno\thome\t1\t1\n\n"},
      {"SELECT c.name, COUNT(o.num) AS orders, SUM(o.total) AS spent, AVG(o.total) AS average FROM customer c "
       "LEFT JOIN orders o ON c.id = o.cust GROUP BY c.name HAVING COUNT(o.num) > 0",
       "name\torders\tspent\taverage\nAna\t2\t12.50\t6.25\nBruno\t1\t3.00\t3.00\n\n"},
      {"SELECT COUNT(*), SUM(i.qty), MAX(p.descr) FROM item i JOIN product p ON i.prod = p.code",
       "Count Of *\tSum Of qty\tMax Of descr\n5\t12\tsoap\n\n"},
      // An unqualified column of several tables is the first table's.
      {"SELECT id FROM grp, customer WHERE name = 'Davi'", "id\n1\n2\n3\n\n"},
      {"SELECT id FROM customer, grp WHERE label = 'home'", "id\n1\n2\n3\n4\n\n"},
  };
  ExpectResults(*this, cases);
}

// Since two NULLs are equal here, NOT IN is the exact complement of IN: each pair of opposite
// queries splits the table with no row in both or in neither. Under standard SQL, a NULL in the
// list would leave NOT IN without any rows.
TEST_F(RovidaSqlJoinsTest, InAndNotInSubQueriesWithNullsOnEitherSide) {
  // The cities of customers above 2 are NULL and 'Rio', which match customers 1, 3 and 4 and leave
  // customer 2 to NOT IN. With an empty list, as for total > 100, IN keeps no row and NOT IN keeps
  // them all. The nested case goes from group 2 to product 102, to the item of order 12, to
  // customer 2.
  const TCase cases[] = {
      {"SELECT name FROM customer WHERE id IN (SELECT cust FROM orders)", "name\nAna\nBruno\n\n"},
      // The sub-query's NULL equals no customer number.
      {"SELECT name FROM customer WHERE id NOT IN (SELECT cust FROM orders)", "name\nCarla\nDavi\n\n"},
      // A NULL customer number is in no list without a NULL.
      {"SELECT num FROM orders WHERE cust IN (SELECT id FROM customer)", "num\n10\n11\n12\n\n"},
      {"SELECT num FROM orders WHERE cust NOT IN (SELECT id FROM customer)", "num\n13\n14\n\n"},
      // ... and in every list with one.
      {"SELECT name FROM customer WHERE city IN (SELECT city FROM customer WHERE id > 2)",
       "name\nAna\nCarla\nDavi\n\n"},
      {"SELECT name FROM customer WHERE city NOT IN (SELECT city FROM customer WHERE id > 2)", "name\nBruno\n\n"},
      {"SELECT name FROM customer WHERE id IN (SELECT cust FROM orders WHERE total > 100)", "name\n\n"},
      {"SELECT name FROM customer WHERE id NOT IN (SELECT cust FROM orders WHERE total > 100)",
       "name\nAna\nBruno\nCarla\nDavi\n\n"},
      {"SELECT c.name, o.num FROM customer c JOIN orders o ON c.id = o.cust WHERE o.num IN (SELECT ord FROM item "
       "WHERE prod IN (SELECT code FROM product WHERE grp = 2))",
       "name\tnum\nBruno\t12\n\n"},
      {"SELECT descr FROM product WHERE code NOT IN (SELECT prod FROM item WHERE qty > 1) ORDER BY descr",
       "descr\nsalt\nsoap\n\n"},
  };
  ExpectResults(*this, cases);
}

// An ORDER BY after the last SELECT sorts the combined rows, by name or by position, and TOP cuts
// after that sort. Column names come from the first SELECT. NULL sorts before every value, so it
// comes last with DESC, and capital letters sort before small ones.
TEST_F(RovidaSqlJoinsTest, SetOperationsOrderedAsAWhole) {
  // The cust values of orders are 1, 1, 2, 9 and NULL. EXCEPT ALL with the ids 1 to 4 removes one
  // 1 and the 2, and leaves NULL, 1 and 9: ALL pairs rows one to one, so the second 1 stays. Plain
  // UNION, INTERSECT and EXCEPT give each row once.
  const TCase cases[] = {
      {"SELECT cust FROM orders UNION SELECT id FROM customer ORDER BY cust", "cust\n\\N\n1\n2\n3\n4\n9\n\n"},
      {"SELECT id FROM customer UNION ALL SELECT cust FROM orders ORDER BY 1 DESC",
       "id\n9\n4\n3\n2\n2\n1\n1\n1\n\\N\n\n"},
      {"SELECT name AS word FROM customer WHERE city = 'Rio' UNION SELECT descr FROM product UNION SELECT label "
       "FROM grp ORDER BY word",
       "word\nAna\nDavi\nbeans\nfood\nhome\nrice\nsalt\nsoap\ntoys\n\n"},
      {"SELECT id FROM customer INTERSECT SELECT cust FROM orders", "id\n1\n2\n\n"},
      {"SELECT cust FROM orders INTERSECT ALL SELECT cust FROM orders WHERE num < 13 ORDER BY 1",
       "cust\n1\n1\n2\n\n"},
      {"SELECT id FROM customer INTERSECT SELECT cust FROM orders INTERSECT SELECT id FROM customer WHERE id > 1",
       "id\n2\n\n"},
      {"SELECT id FROM customer EXCEPT SELECT cust FROM orders ORDER BY id DESC", "id\n4\n3\n\n"},
      {"SELECT cust FROM orders EXCEPT ALL SELECT id FROM customer ORDER BY 1", "cust\n\\N\n1\n9\n\n"},
      {"SELECT grp FROM product UNION SELECT id FROM grp ORDER BY 1 TOP 2", "grp\n\\N\n1\n\n"},
      {"SELECT code, descr FROM product WHERE grp = 1 UNION SELECT num, 'order' FROM orders WHERE num < 12 "
       "ORDER BY 1",
       "code\tdescr\n10\torder\n11\torder\n100\trice\n101\tbeans\n\n"},
      {"SELECT COUNT(*) AS n FROM customer UNION ALL SELECT COUNT(*) FROM orders", "n\n4\n5\n\n"},
  };
  ExpectResults(*this, cases);
}

// Only the named table changes, never the tables joined to it. The last SELECT also proves this
// for the joined DELETE: customer 1 survives NOT IN only because orders 10 and 11 are still there
// after their items are gone.
TEST_F(RovidaSqlJoinsTest, ChangesToATableJoinedToOthers) {
  // The statements form one script because each builds on the rows left by those before it. The
  // left join of the second UPDATE keeps orders 13 and 14, whose c.id is NULL, so their totals
  // become NULL, while order 12 gets 2 * 10 = 20.
  const auto run = Sql(
      "UPDATE orders o SET total = total + 1 FROM orders o JOIN customer c ON o.cust = c.id WHERE c.city = 'Rio';\n"
      "SELECT num, total FROM orders;\n"
      "UPDATE orders SET total = c.id * 10 FROM orders LEFT OUTER JOIN customer c ON orders.cust = c.id\n"
      "  WHERE orders.num > 11;\n"
      "SELECT num, total FROM orders;\n"
      "DELETE FROM item i, orders o WHERE i.ord = o.num AND o.cust = 1;\n"
      "SELECT ord, line FROM item;\n"
      "DELETE FROM customer WHERE id NOT IN (SELECT cust FROM orders);\n"
      "SELECT id, name FROM customer;\n");
  // ASSERT stops here, as the output of a script that failed midway would only add a confusing
  // second failure.
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // One block for each SELECT; the statements that change rows print nothing to standard output.
  EXPECT_EQ(run.out,
            "num\ttotal\n10\t6.00\n11\t8.50\n12\t3.00\n13\t1.00\n14\t2.00\n\n"
            "num\ttotal\n10\t6.00\n11\t8.50\n12\t20.00\n13\t\\N\n14\t\\N\n\n"
            "ord\tline\n12\t1\n13\t1\n\n"
            "id\tname\n1\tAna\n2\tBruno\n\n");
}

// A sub-query over the table a DELETE or UPDATE changes answers for the
// table as it was: 9 is the y of a row deleted before the row x = 9 is met,
// 7 the x of a row changed before the row y = 7 is met.
TEST_F(RovidaSqlJoinsTest, ASubQueryOverTheChangedTableSeesItAsItWas) {
  // If the sub-query were read again for each row, deleting (5, 9) would take 9 out of the y
  // values and (9, 5) would stay. Likewise, changing x from 7 to 107 would leave (1, 7) unmatched.
  // The indexes on both columns make the test cover a table whose indexed x changes while it is
  // being searched.
  const auto run = Sql(
      "CREATE TABLE pair (x INTEGER, y INTEGER); CREATE INDEX ByX ON pair (x); CREATE INDEX ByY ON pair (y);\n"
      "INSERT INTO pair VALUES (5, 9); INSERT INTO pair VALUES (9, 5); INSERT INTO pair VALUES (7, 1);\n"
      "DELETE FROM pair WHERE x IN (SELECT y FROM pair);\n"
      "SELECT x, y FROM pair;\n"
      "INSERT INTO pair VALUES (1, 7); INSERT INTO pair VALUES (3, 3);\n"
      "UPDATE pair SET x = x + 100 WHERE y IN (SELECT x FROM pair);\n"
      "SELECT x, y FROM pair;\n");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "x\ty\n7\t1\n\nx\ty\n107\t1\n101\t7\n103\t3\n\n");
}

// Positions count from 1 and point at the offending word, so respacing a script changes the
// expected column. An ON clause needs a condition that links the two tables: o.total > 1 alone is
// refused, though the same kind of test passes next to c.id = o.cust.
TEST_F(RovidaSqlJoinsTest, ErrorsOfStatementsOverSeveralTables) {
  struct TError {
    const char* Script;
    // Just the part after the prefix that all these messages share; the loop adds the prefix and
    // the line end.
    const char* Err;
  };
  // A std::string, because the loop joins it to Err with + and two plain character pointers cannot
  // be added.
  const std::string parse = "ROVIDA Engine Error # 11949 SQL parsing error - ";
  // Some positions are easy to misread. The duplicate name c is reported at column 18, the first
  // table of the two. Both cases with unequal column counts give column 44, yet for different
  // words: cust in one and num in the other, each the last column of the second SELECT.
  const TError errors[] = {
      {"SELECT c.name FROM customer c JOIN orders o ON c.id = o.cust WHERE nope = 1",
       "Expected column name but instead found nope in SELECT SQL statement at line 1, column 68"},
      {"SELECT c.nope FROM customer c, orders o",
       "Expected column name but instead found c.nope in SELECT SQL statement at line 1, column 8"},
      {"SELECT x.name FROM customer c JOIN orders o ON c.id = o.cust",
       "Expected column name but instead found x.name in SELECT SQL statement at line 1, column 8"},
      {"SELECT num FROM customer c JOIN orders o ON c.id = o.nope",
       "Expected column name but instead found o.nope in SELECT SQL statement at line 1, column 52"},
      {"SELECT num FROM customer c JOIN orders o ON o.total > 1",
       "JOIN clause expression for table o is invalid in SELECT SQL statement at line 1, column 55"},
      {"SELECT num FROM customer c JOIN orders o ON c.id = 1",
       "JOIN clause expression for table o is invalid in SELECT SQL statement at line 1, column 52"},
      {"SELECT num FROM customer c JOIN orders o ON c.id = o.cust JOIN item i ON o.num = i.ord AND i.prod = p.code "
       "JOIN product p ON p.code = i.prod",
       "Table correlation name p in JOIN clause expression is invalid in SELECT SQL statement at line 1, column 101"},
      {"SELECT b.name FROM customer b, customer a LEFT OUTER JOIN orders c ON a.id = c.cust WHERE b.id = c.num",
       "Table correlation name c is the target of multiple join conditions in the WHERE or JOIN clause in SELECT "
       "SQL statement at line 1, column 98"},
      {"SELECT name FROM customer c, orders c",
       "Duplicate table or table correlation name c in SELECT SQL statement at line 1, column 18"},
      {"DELETE FROM customer c RIGHT OUTER JOIN orders o ON c.id = o.cust",
       "orders table cannot be the target of a RIGHT OUTER JOIN in DELETE SQL statement at line 1, column 41"},
      {"UPDATE orders SET c.name = 'x' FROM orders JOIN customer c ON orders.cust = c.id",
       "Only columns from the table being updated can be assigned a value in UPDATE SQL statement at line 1, "
       "column 19"},
      {"SELECT num FROM customer c JOIN orders o ON c.id = o.cust FULL OUTER JOIN item i ON i.ord = o.num",
       "Invalid expression FULL found in SELECT SQL statement at line 1, column 59"},
      {"SELECT id FROM customer WHERE id IN (SELECT cust, num FROM orders)",
       "The number of columns in an IN sub-query cannot be more than 1 in SELECT SQL statement at line 1, "
       "column 51"},
      {"SELECT id, name FROM customer UNION SELECT cust FROM orders",
       "The number of columns in queries involved in a UNION, INTERSECT, or EXCEPT operation must match in SELECT "
       "SQL statement at line 1, column 44"},
      {"SELECT id FROM customer UNION SELECT cust, num FROM orders",
       "The number of columns in queries involved in a UNION, INTERSECT, or EXCEPT operation must match in SELECT "
       "SQL statement at line 1, column 44"},
      {"SELECT id FROM customer UNION SELECT name FROM customer",
       "Expected NULL, Boolean, SmallInt, Word, AutoInc, Integer, LargeInt, Currency, Float, or BCD expression but "
       "instead found name in SELECT SQL statement at line 1, column 38"},
  };
  for (const TError& e : errors) {
    const auto failed = Sql(e.Script);
    // A refused statement must end the tool with exactly 1, so a crash or another failure code
    // does not pass as the expected error.
    EXPECT_EQ(failed.exit_code, 1) << e.Script;
    // The full text of standard error is compared, so an extra warning or a second message also
    // fails the case.
    EXPECT_EQ(failed.err, parse + e.Err + "\n") << e.Script;
  }
}

}  // namespace
