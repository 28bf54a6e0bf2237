// The summed lower-key counts a cursor keeps for the branch pages its
// counted descents pass: always what the page itself answers, also after a
// count of the same page changed in the cache.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/engine/cursor/cursor_folder_fixture.h"
#include "engine/core/storage/index_page.h"
#include "engine/cursor/btree/page_key_counts.h"

namespace rovida {
namespace {

using testing_support::CursorFolderTest;
using testing_support::MakeField;
using testing_support::NumberFields;

constexpr std::int32_t kRows = 3000;

class PageKeyCountsTest : public CursorFolderTest {
 protected:
  void SetUp() override {
    CursorFolderTest::SetUp();
    std::vector<TFieldDefinition> fields = {MakeField("Code", kDataTypeInteger)};
    NumberFields(fields);
    std::array<TIndexDefinition, kIndexDefinitionSlots> indexes{};
    indexes[0].KeyFields[0] = 1;
    indexes[0].KeyFieldCount = 1;
    indexes[0].KeyUnique = true;
    Cursor = &TDataCursor::Create(*Directory);
    Cursor->SetTableName("items");
    Cursor->SetExclusive(true);
    Cursor->CreateTable(0, 1, 0, false, "", "", 4096, 512, 0, nullptr, TCharSet{}, TCharSet{}, false, 1,
                        fields, 0, indexes, false);
    Cursor->OpenCursor();
    std::vector<std::uint8_t> record(Cursor->RecordSize());
    Directory->StartTransaction(false);
    for (std::int32_t code = 0; code < kRows; ++code) {
      Cursor->InitRecord(record.data());
      Cursor->PutField(1, record.data(), &code);
      Cursor->AppendRecord(record.data());
    }
    Directory->CommitTransaction(false, true, false);
    Cursor->SetIndexPos(0);
  }

  void TearDown() override {
    Cursor->Destroy();
    CursorFolderTest::TearDown();
  }

  // Every position, the ends and one past them included.
  static void ExpectSameAsPage(TPageKeyCounts& Counts, TPage& Page) {
    for (std::int32_t k = 0; k <= Page.NumberOfKeys() + 1; ++k) {
      SCOPED_TRACE("entry " + std::to_string(k));
      EXPECT_EQ(Counts.KeysBefore(Page, k), Page.GetPageKeyCount(k));
    }
  }

  TDataCursor* Cursor = nullptr;
};

TEST_F(PageKeyCountsTest, AnswersAsThePageAlsoAfterItChanged) {
  TPage* root = nullptr;
  bool retry = false;
  ASSERT_TRUE(Cursor->GetRootPage(root, retry));
  ASSERT_TRUE(IsBranchPageType(root->PageType()));
  ASSERT_GE(root->NumberOfKeys(), 3);
  EXPECT_EQ(root->TotalLowerKeyCount(), kRows);
  TPageKeyCounts counts;
  ExpectSameAsPage(counts, *root);
  // The same page, one count changed in place: summed again.
  const std::int32_t kept = root->GetLowerKeyCount(2);
  root->SetLowerKeyCount(2, kept + 5);
  ExpectSameAsPage(counts, *root);
  root->SetLowerKeyCount(2, kept);
  ExpectSameAsPage(counts, *root);
  // A leaf counts its slots.
  TPage* leaf = nullptr;
  ASSERT_TRUE(Cursor->GetIndexPage(root->GetRecordNumber(1), leaf));
  ASSERT_FALSE(IsBranchPageType(leaf->PageType()));
  ExpectSameAsPage(counts, *leaf);
  Cursor->PutIndexPage(leaf);
  Cursor->PutIndexPage(root);
}

}  // namespace
}  // namespace rovida
