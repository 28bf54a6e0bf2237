// The floor search on whole numbers of key bytes answers as the cursor's own
// page search on every page of an index, for keys that lie on, between and
// beyond the stored ones; longer keys are left to the cursor's search.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/page_floor_search.h"
#include "tests/engine/cursor/btree/index_page_walk.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::IndexPageNumbers;
using testing_support::KeysAroundPage;
using testing_support::MakeField;
using testing_support::NumberFields;

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kRows = 6000;
constexpr std::uint16_t kCode = 1;
constexpr std::uint16_t kSmall = 2;

class PageFloorSearchTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger),
                                            MakeField("Small", kDataTypeSmallInt)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    // 5-byte keys; 7-byte keys with the record's suffix; 9-byte keys.
    indexes[0].KeyFields[0] = kCode;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    indexes[1].IndexName = "BySmall";
    indexes[1].KeyFields[0] = kSmall;
    indexes[1].KeyFieldCount = 1;
    indexes[2].IndexName = "ByCode";
    indexes[2].KeyFields[0] = kCode;
    indexes[2].KeyFieldCount = 1;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(0, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 2,
                        fields, 2, indexes, false);
    Cursor->OpenCursor();
    Bytes record(Cursor->RecordSize());
    Directory->StartTransaction(false);
    // Negative and positive codes out of order; small values repeat and a
    // few are NULL.
    for (std::int32_t i = 0; i < kRows; ++i) {
      const std::int32_t code = (i * 7919) % 12007 - 6000;
      const auto small = static_cast<std::int16_t>((i * 37) % 301 - 150);
      Cursor->InitRecord(record.data());
      Cursor->PutField(kCode, record.data(), &code);
      if (i % 50 != 0) Cursor->PutField(kSmall, record.data(), &small);
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(PageFloorSearchTest, AnswersAsThePageSearchOnEveryPageOfShortKeys) {
  struct Case {
    std::uint8_t Index;
    std::int32_t KeySize;
    bool Handled;
  };
  for (const Case c : {Case{0, 5, true}, Case{1, 7, true}, Case{2, 9, false}}) {
    SCOPED_TRACE("index " + std::to_string(c.Index));
    Cursor->SetIndexPos(c.Index);
    ASSERT_EQ(Cursor->KeySize(), c.KeySize);
    const std::vector<std::int32_t> numbers = IndexPageNumbers(*Cursor);
    // Branch pages above several leaves.
    ASSERT_GT(numbers.size(), 8u);
    std::int32_t probed = 0;
    for (const std::int32_t number : numbers) {
      TPage* page = nullptr;
      ASSERT_TRUE(Cursor->GetIndexPage(number, page));
      for (const Bytes& probe : KeysAroundPage(*page, c.KeySize)) {
        std::int32_t fast = -1;
        const bool handled = FloorEntryByLeadingBytes(*page, probe.data(), c.KeySize, true, fast);
        EXPECT_EQ(handled, c.Handled);
        if (!handled) continue;
        std::int32_t wanted = 0;
        Cursor->FloorPageKey(page, probe.data(), wanted);
        ASSERT_EQ(fast, wanted) << "page " << number << ", probe " << probed;
        ++probed;
      }
      // Keys that do not order as bytes are never searched this way.
      std::int32_t untouched = -1;
      EXPECT_FALSE(FloorEntryByLeadingBytes(*page, page->GetKey(1), c.KeySize, false, untouched));
      EXPECT_EQ(untouched, -1);
      Cursor->PutIndexPage(page);
    }
    if (c.Handled) {
      EXPECT_GT(probed, 3 * kRows);
    }
  }
}

}  // namespace
}  // namespace rovida
