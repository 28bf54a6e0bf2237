#include <gtest/gtest.h>

#include "engine/core/storage/field_sizes.h"

namespace rovida {
namespace {

TEST(FieldSizes, DataTypeMaximumSize) {
  const struct {
    std::uint8_t type, subtype;
    std::int32_t size;
  } rows[] = {
      {1, 0, 513}, {1, 32, 256}, {1, 50, 39}, {3, 0, 513}, {9, 0, 513}, {15, 0, 513},
      {2, 0, 4},   {6, 0, 4},    {10, 0, 4},  {4, 0, 2},   {5, 0, 2},   {12, 0, 2},
      {7, 0, 8},   {11, 0, 8},   {18, 0, 8},  {8, 0, 34},  {13, 0, 0},  {0, 0, 0},
      {255, 0, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(GetDataTypeMaximumSize(r.type, r.subtype), r.size)
        << int(r.type) << "/" << int(r.subtype);
}

}  // namespace
}  // namespace rovida
