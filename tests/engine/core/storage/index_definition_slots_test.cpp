// The index file's definition slots, made when first written: a slot not
// made reads as an empty definition, a made slot keeps its place through
// clears and copies (callers hold pointers to definitions), and a copy
// leaves empty what its source has not made.
#include <gtest/gtest.h>

#include "engine/core/storage/index_definition_slots.h"

namespace rovida {
namespace {

bool IsEmpty(const TIndexDefinition& D) {
  return D.IndexName.empty() && D.KeySize == 0 && !D.KeyUnique && D.KeyFieldCount == 0 && D.KeyFields[0] == 0;
}

TEST(IndexDefinitionSlots, SlotsReadEmptyUntilWrittenAndKeepTheirPlace) {
  TIndexDefinitionSlots slots;
  const TIndexDefinitionSlots& read = slots;
  for (std::size_t s = 0; s < kIndexDefinitionSlots; ++s) EXPECT_TRUE(IsEmpty(read[s])) << s;

  TIndexDefinition* first = &slots[3];
  first->IndexName = "ByName";
  first->KeySize = 21;
  first->KeyFields[0] = 2;
  EXPECT_EQ(&read[3], first);
  EXPECT_EQ(read[3].IndexName, "ByName");
  EXPECT_TRUE(IsEmpty(read[4]));

  slots.Clear();
  EXPECT_EQ(&slots[3], first);
  EXPECT_TRUE(IsEmpty(*first));
}

TEST(IndexDefinitionSlots, ACopyTakesTheSourcesSlotsAndEmptiesTheRest) {
  TIndexDefinitionSlots source;
  source[0].KeyUnique = true;
  source[0].KeyFields[0] = 1;
  source[31].IndexName = "Sys Text";

  TIndexDefinitionSlots target;
  target[5].IndexName = "Old";
  TIndexDefinition* kept = &target[5];
  target = source;
  EXPECT_TRUE(target[0].KeyUnique);
  EXPECT_EQ(target[31].IndexName, "Sys Text");
  EXPECT_EQ(&target[5], kept);
  EXPECT_TRUE(IsEmpty(*kept));

  // The copy is its own: changing it leaves the source as it was.
  TIndexDefinitionSlots copy(source);
  copy[0].KeyFields[0] = 7;
  copy[31].IndexName = "Other";
  EXPECT_EQ(source[0].KeyFields[0], 1);
  EXPECT_EQ(source[31].IndexName, "Sys Text");
  EXPECT_TRUE(IsEmpty(static_cast<const TIndexDefinitionSlots&>(copy)[5]));
}

}  // namespace
}  // namespace rovida
