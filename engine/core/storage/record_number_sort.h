// Sorting record numbers into ascending order. A walk over an index range
// names its records in key order, scattered over the table: a thousand of
// them at a million records. Sorted by two digits, the lower first, they
// take two passes, where a comparison sort compares each number about ten
// times.
#pragma once

#include <cstdint>
#include <vector>

namespace rovida {

// Numbers in ascending order, duplicates kept.
void SortRecordNumbers(std::vector<std::int32_t>& Numbers);

}  // namespace rovida
