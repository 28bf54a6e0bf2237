// A range read from its begin again and again (a kept filter's look-up at
// every execution) takes the landing of the last descent to that begin
// instead of descending once more: it must read the records, at the
// positions, that a cursor descending afresh reads, for every key (before
// the first, the first, one no record has, the last, past the last) on a
// unique and a non-unique index, and descend again once the index changed
// under the landing or the begin is another key, also where nothing but the
// landing's own checks can tell (this cursor's writes while a filter keeps
// the range from being counted again).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/btree/sale_lines.h"
#include "engine/sql/cursor_expression_services.h"

namespace rovida {
namespace {

using testing_support::CreateSaleLines;
using testing_support::CursorFolderTest;
using testing_support::HasLines;
using testing_support::InsertSaleLine;
using testing_support::kLines;
using testing_support::kSales;
using testing_support::SaleLineRecord;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kPrimary = 0;  // Sale, Line; unique
constexpr std::uint8_t kBySale = 1;   // Sale alone; not unique

using TRead = testing_support::TSaleLine;

class BeginLandingTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    InstallCursorExpressionServices();
    Cursor = &TDataCursor::Create(*Directory);
    CreateSaleLines(*Directory, *Cursor, true);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  TDataCursor* Open() {
    TDataCursor* c = &TDataCursor::Create(*Directory);
    c->SetTableName("items");
    c->OpenCursor();
    return c;
  }

  // C shows the lines of sales From .. To in order Index, with Filter when
  // one is given.
  static void Show(TDataCursor& C, std::uint8_t Index, std::int32_t From, std::int32_t To,
                   const std::string& Filter = {}) {
    C.SetIndexPos(Index);
    Bytes begin = SaleLineRecord(C, From, 0);
    Bytes end = SaleLineRecord(C, To, 0);
    C.SetRange(false, begin.data(), 1, end.data(), 1);
    if (Filter.empty()) return;
    TFilter* handle = nullptr;
    C.AddFilter(0, Filter, nullptr, false, nullptr, false, true, false, false, handle);
    C.ActivateFilter(handle);
  }

  static std::vector<TRead> Read(TDataCursor& C) {
    std::vector<TRead> reads;
    Bytes record(C.RecordSize());
    C.SetToBegin();
    while (C.GetNextRecord(record.data()) == 0 && reads.size() < 100) {
      TRead read;
      bool blank = false;
      C.GetField(1, record.data(), &read.Sale, blank);
      C.GetField(2, record.data(), &read.Line, blank);
      read.Position = C.RecordNumber();
      reads.push_back(read);
    }
    return reads;
  }

  // Every record in order Index, with its place in the whole index: a walk
  // with no range, which never lands on a begin.
  std::vector<TRead> Whole(std::uint8_t Index) {
    TDataCursor* walker = Open();
    walker->SetIndexPos(Index);
    std::vector<TRead> reads;
    Bytes record(walker->RecordSize());
    walker->SetToBegin();
    while (walker->GetNextRecord(record.data()) == 0) {
      TRead read;
      bool blank = false;
      walker->GetField(1, record.data(), &read.Sale, blank);
      walker->GetField(2, record.data(), &read.Line, blank);
      read.Position = walker->RecordNumber();
      reads.push_back(read);
    }
    walker->Destroy();
    return reads;
  }

  // What the range of Sale (to LastSale) reads: the records of Whole, at
  // their places in the whole index under a filter, numbered from 1
  // without one (a range counts its records from its own first).
  static std::vector<TRead> Expected(const std::vector<TRead>& Whole, std::int32_t Sale, bool Filtered,
                                     std::int32_t LastSale = 0) {
    std::vector<TRead> reads;
    for (const TRead& read : Whole)
      if (read.Sale >= Sale && read.Sale <= std::max(Sale, LastSale)) {
        reads.push_back(read);
        if (!Filtered) reads.back().Position = static_cast<std::int32_t>(reads.size());
      }
    return reads;
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(BeginLandingTest, EveryKeyReadFromItsBeginAgainReadsWhatAFreshCursorReads) {
  for (const std::uint8_t index : {kPrimary, kBySale}) {
    SCOPED_TRACE(index == kPrimary ? "unique index" : "non-unique index");
    const std::vector<TRead> whole = Whole(index);
    ASSERT_EQ(whole.size(), kSales / 10 * 9 * kLines);
    for (std::int32_t sale = 0; sale <= kSales + 1; ++sale) {
      Show(*Cursor, index, sale, sale);
      const std::vector<TRead> expected = Expected(whole, sale, false);
      ASSERT_EQ(expected.size(), sale >= 1 && sale <= kSales && HasLines(sale) ? kLines : 0) << "sale " << sale;
      // The count stands as the range was set, before any walk.
      ASSERT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(expected.size())) << "sale " << sale;
      ASSERT_EQ(Read(*Cursor), expected) << "sale " << sale;
      // Three sales, whose end may lie in the begin's leaf or past it.
      Show(*Cursor, index, sale, sale + 2);
      const std::vector<TRead> three = Expected(whole, sale, false, sale + 2);
      ASSERT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(three.size())) << "sales from " << sale;
      ASSERT_EQ(Read(*Cursor), three) << "sales from " << sale;
      Show(*Cursor, index, sale, sale);
      // The second and third reads start from the landing of the first.
      ASSERT_EQ(Read(*Cursor), expected) << "sale " << sale << ", read again";
      ASSERT_EQ(Read(*Cursor), expected) << "sale " << sale << ", read a third time";
      Cursor->ResetRange();
    }
  }
}

TEST_F(BeginLandingTest, AChangeToTheIndexBetweenReadsIsRead) {
  // Each case reads a sale's lines, has a cursor write, and reads them
  // again; with a filter the range is not counted again at the writes of
  // the cursor itself, and only the landing's own checks see the change.
  struct TCase {
    const char* Name;
    std::int32_t Sale;
    bool ThisCursor;
    bool Filtered;
    // A line inserted (Line >= 0) or the first line of the sale deleted.
    std::int32_t InsertedSale;
    std::int32_t InsertedLine;
  };
  const TCase cases[] = {
      {"another cursor, a line before the sale", 501, false, false, 499, 7},
      {"another cursor, a first line of the sale", 502, false, false, 502, 0},
      {"another cursor, the first line deleted", 503, false, false, 0, -1},
      {"this cursor, a line before the sale", 601, true, true, 599, 7},
      {"this cursor, a first line of the sale", 602, true, true, 602, 0},
      {"this cursor, the first line deleted", 603, true, true, 0, -1},
      {"this cursor, a line far before the sale", 604, true, true, 3, 9},
      {"this cursor, a line of the next sale", 605, true, true, 606, 0},
      {"this cursor, the first sale's first line deleted", 1, true, true, 0, -1},
      {"this cursor, a line past the last sale", kSales, true, true, kSales + 1, 1},
  };
  TDataCursor* other = Open();
  for (const std::uint8_t index : {kPrimary, kBySale}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (index == kPrimary ? ", unique index" : ", non-unique index"));
      const std::string filter = c.Filtered ? "Line < 100" : "";
      Show(*Cursor, index, c.Sale, c.Sale, filter);
      ASSERT_EQ(Read(*Cursor), Expected(Whole(index), c.Sale, c.Filtered));
      TDataCursor& writer = c.ThisCursor ? *Cursor : *other;
      if (c.InsertedLine >= 0) {
        // The line numbers of each index pass go on from the last pass's.
        InsertSaleLine(writer, c.InsertedSale, c.InsertedLine + (index == kPrimary ? 0 : 20));
      } else {
        // This cursor shows the sale already.
        if (!c.ThisCursor) Show(writer, index, c.Sale, c.Sale);
        Bytes record(writer.RecordSize());
        writer.SetToBegin();
        ASSERT_EQ(writer.GetNextRecord(record.data()), 0);
        writer.DeleteRecord(record.data());
        if (!c.ThisCursor) writer.ResetRange();
      }
      const std::vector<TRead> expected = Expected(Whole(index), c.Sale, c.Filtered);
      EXPECT_EQ(Read(*Cursor), expected);
      EXPECT_EQ(Read(*Cursor), expected) << "read again";
      if (!c.Filtered) {
        EXPECT_EQ(Cursor->RecordCount(), static_cast<std::int32_t>(expected.size()));
      }
      Cursor->DropFilter(nullptr);
      Cursor->ResetRange();
    }
  }
  other->Destroy();
}

TEST_F(BeginLandingTest, ARangeOfAnotherBeginDescendsAgain) {
  // With a filter in effect a new range is not counted: its first read is
  // the first descent to its begin.
  for (const std::uint8_t index : {kPrimary, kBySale}) {
    SCOPED_TRACE(index == kPrimary ? "unique index" : "non-unique index");
    for (const auto& [first, then] : {std::pair{900, 21}, std::pair{21, 900}, std::pair{33, 34}}) {
      Show(*Cursor, index, first, first);
      const std::vector<TRead> whole = Whole(index);
      ASSERT_EQ(Read(*Cursor), Expected(whole, first, false));
      TFilter* handle = nullptr;
      Cursor->AddFilter(0, "Line < 100", nullptr, false, nullptr, false, true, false, false, handle);
      Cursor->ActivateFilter(handle);
      Bytes begin = SaleLineRecord(*Cursor, then, 0);
      Cursor->SetRange(false, begin.data(), 1, begin.data(), 1);
      EXPECT_EQ(Read(*Cursor), Expected(whole, then, true)) << first << " then " << then;
      Cursor->DropFilter(nullptr);
      Cursor->ResetRange();
    }
  }
}

// What each call of a walk around the begin answers: its code, and the
// sale and line of the record it gave.
std::vector<TRead> AroundTheBegin(TDataCursor& C) {
  std::vector<TRead> answers;
  Bytes record(C.RecordSize());
  const auto answer = [&](std::uint16_t Code) {
    TRead read;
    read.Position = Code;
    if (Code == 0) {
      bool blank = false;
      C.GetField(1, record.data(), &read.Sale, blank);
      C.GetField(2, record.data(), &read.Line, blank);
    }
    answers.push_back(read);
  };
  C.SetToBegin();
  answer(C.GetCurrentRecord(record.data(), false));
  answer(C.GetPriorRecord(record.data()));
  answer(C.GetNextRecord(record.data()));
  answer(C.GetNextRecord(record.data()));
  C.SetToBegin();
  answer(C.GetNextRecord(record.data()));
  answer(C.GetPriorRecord(record.data()));
  answer(C.GetPriorRecord(record.data()));
  answer(C.GetNextRecord(record.data()));
  C.SetToBegin();
  C.SetToBegin();
  answer(C.GetNextRecord(record.data()));
  answer(C.GetCurrentRecord(record.data(), false));
  return answers;
}

TEST_F(BeginLandingTest, ARangeStandsBeforeItsFirstRecordAsAFilteredOneDoes) {
  // A range without filters stands before its first record without the
  // step back a filtered walk takes: both answer alike around the begin.
  TDataCursor* filtered = Open();
  for (const std::uint8_t index : {kPrimary, kBySale}) {
    SCOPED_TRACE(index == kPrimary ? "unique index" : "non-unique index");
    for (std::int32_t sale = 0; sale <= kSales + 1; ++sale) {
      Show(*Cursor, index, sale, sale);
      Show(*filtered, index, sale, sale, "Line < 100");
      ASSERT_EQ(AroundTheBegin(*Cursor), AroundTheBegin(*filtered)) << "sale " << sale;
      // A range of two sales.
      Show(*Cursor, index, sale, sale + 1);
      filtered->DropFilter(nullptr);
      Show(*filtered, index, sale, sale + 1, "Line < 100");
      ASSERT_EQ(AroundTheBegin(*Cursor), AroundTheBegin(*filtered)) << "sales " << sale << " and " << sale + 1;
      Cursor->ResetRange();
      filtered->DropFilter(nullptr);
      filtered->ResetRange();
    }
  }
  filtered->Destroy();
}

}  // namespace
}  // namespace rovida
