// A soft search for a key that lies inside the leaf the cursor stands on,
// with the index unchanged since the cursor's last descent, is answered in
// that leaf: it must land on the record, at the position, that a search
// from the root lands on, and search from the root again once the leaf or
// any other part of the index changed (another cursor's insert before the
// cursor's leaf moves every later position on).
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "tests/engine/cursor/btree/sale_lines.h"

namespace rovida {
namespace {

using testing_support::CreateSaleLines;
using testing_support::CursorFolderTest;
using testing_support::HasLines;
using testing_support::InsertSaleLine;
using testing_support::kLines;
using testing_support::kSales;

using Bytes = std::vector<std::uint8_t>;

// The sale and line the cursor lands on seeking Sale, and its position.
using TLanding = testing_support::TSaleLine;

class HeldLeafFindTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    Cursor = &TDataCursor::Create(*Directory);
    CreateSaleLines(*Directory, *Cursor, false);
    Cursor->SetIndexPos(0);
    Other = &TDataCursor::Create(*Directory);
    Other->SetTableName("items");
    Other->OpenCursor();
  }

  void TearDown() override {
    Other->Destroy();
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Where seeking Sale lands.
  TLanding Seek(std::int32_t Sale) {
    Bytes sought(Cursor->RecordSize());
    Cursor->InitRecord(sought.data());
    Cursor->PutField(1, sought.data(), &Sale);
    Bytes found(Cursor->RecordSize());
    Cursor->Find(false, sought.data(), 1, true, 0, found.data());
    TLanding landing;
    bool blank = false;
    Cursor->GetField(1, found.data(), &landing.Sale, blank);
    Cursor->GetField(2, found.data(), &landing.Line, blank);
    landing.Position = Cursor->RecordNumber();
    return landing;
  }

  TDataCursor* Cursor = nullptr;
  TDataCursor* Other = nullptr;
};

// Where seeking Sale lands, with Added[s] more lines of sale s (0 and up,
// lines 1 and up) than the table was written with.
TLanding Expected(std::int32_t Sale, const std::map<std::int32_t, std::int32_t>& Added = {}) {
  const auto lines = [&](std::int32_t S) {
    const auto added = Added.find(S);
    return (S >= 1 && HasLines(S) ? kLines : 0) + (added == Added.end() ? 0 : added->second);
  };
  std::int32_t sale = Sale;
  while (lines(sale) == 0) ++sale;
  std::int32_t before = 0;
  for (std::int32_t s = 0; s < sale; ++s) before += lines(s);
  return {sale, 1, before + 1};
}

TEST_F(HeldLeafFindTest, ASearchLandsWhereASearchFromTheRootLands) {
  struct TCase {
    const char* Name;
    // Seeks sales First, First + Step, ... up to Last, in turn.
    std::int32_t First;
    std::int32_t Last;
    std::int32_t Step;
  };
  for (const TCase& c :
       {TCase{"each sale in turn", 1, kSales - 1, 1}, TCase{"sales far apart", 3, kSales - 1, 97},
        TCase{"back down the table", kSales - 1, 1, -1}, TCase{"to and fro", 500, 520, 3}}) {
    SCOPED_TRACE(c.Name);
    for (std::int32_t sale = c.First; c.Step > 0 ? sale <= c.Last : sale >= c.Last;
         sale += c.Step) {
      ASSERT_EQ(Seek(sale), Expected(sale)) << "sale " << sale;
      if (c.Step == 3) {
        ASSERT_EQ(Seek(sale - 1), Expected(sale - 1)) << "sale " << sale - 1;
      }
    }
  }
}

TEST_F(HeldLeafFindTest, AnInsertElsewhereOrInTheLeafMovesTheLandingOn) {
  // Each case seeks a sale, has the other cursor insert lines, then seeks
  // a sale in the same leaf as the first. The cases follow on from one
  // another.
  struct TCase {
    const char* Name;
    std::int32_t Sale;
    // Lines of this sale are inserted, numbered on from its last.
    std::int32_t InsertedSale;
    std::int32_t Lines;
    std::int32_t Then;
  };
  std::map<std::int32_t, std::int32_t> added;
  for (const TCase& c : {TCase{"before the leaf", 600, 0, 3, 603},
                         TCase{"in the leaf, before the sale", 700, 701, 2, 702},
                         TCase{"in the leaf, the sale sought", 808, 810, 1, 810}}) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Seek(c.Sale), Expected(c.Sale, added));
    const std::int32_t first =
        (c.InsertedSale >= 1 && HasLines(c.InsertedSale) ? kLines : 0) + added[c.InsertedSale];
    for (std::int32_t line = 1; line <= c.Lines; ++line)
      InsertSaleLine(*Other, c.InsertedSale, first + line);
    added[c.InsertedSale] += c.Lines;
    EXPECT_EQ(Seek(c.Then), Expected(c.Then, added));
  }
}

}  // namespace
}  // namespace rovida
