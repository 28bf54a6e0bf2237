// TRecordsBitmap as a list: the few records of a set allowed to keep
// them so, in ascending order, and the way from the list to the words.
#include "engine/core/storage/records_bitmap.h"

#include <algorithm>
#include <vector>

#include "engine/core/storage/record_number_sort.h"

namespace rovida {

void TRecordsBitmap::AllowList() noexcept {
  FListAllowed = true;
  if (!FListed && FBitmap.empty()) {
    FListed = true;
    FList.clear();
    FBitsSet = 0;
  }
}

std::size_t TRecordsBitmap::ListLimit() const noexcept {
  return std::max<std::size_t>(16, static_cast<std::size_t>(FNumOfWords) / 10);
}

bool TRecordsBitmap::ListHolds(std::int32_t Value) const {
  return std::binary_search(FList.begin(), FList.end(), Value);
}

bool TRecordsBitmap::ListAdd(std::int32_t Value) {
  // Inserting before the end moves the records after it: only while few.
  constexpr std::size_t kFewToMove = 64;
  if (FList.empty() || FList.back() < Value) {
    if (FList.size() < ListLimit()) {
      FList.push_back(Value);
      FBitsSet = static_cast<std::int32_t>(FList.size());
      return true;
    }
  } else {
    const auto at = std::lower_bound(FList.begin(), FList.end(), Value);
    if (*at == Value) return true;
    if (FList.size() < std::min(ListLimit(), kFewToMove)) {
      FList.insert(at, Value);
      FBitsSet = static_cast<std::int32_t>(FList.size());
      return true;
    }
  }
  ToWords();
  return false;
}

void TRecordsBitmap::ListRemove(std::int32_t First, std::int32_t Last) {
  const auto from = std::lower_bound(FList.begin(), FList.end(), First);
  FList.erase(from, std::upper_bound(from, FList.end(), Last));
  FBitsSet = static_cast<std::int32_t>(FList.size());
}

void TRecordsBitmap::ToWords() {
  FListed = false;
  FBitmap.clear();
  FFirstWord = 0;
  FBitsSet = 0;
  if (FList.empty()) return;
  const std::int32_t first = (FList.front() - 1) / 32;
  Store(first, (FList.back() - 1) / 32 + 1);
  for (const std::int32_t number : FList) {
    const auto bit = static_cast<std::uint32_t>(number - 1);
    FBitmap[static_cast<std::size_t>(static_cast<std::int32_t>(bit / 32) - first)] |= 1u << (bit % 32);
  }
  FBitsSet = static_cast<std::int32_t>(FList.size());
  FList.clear();
}

void TRecordsBitmap::SetBitsOf(std::vector<std::int32_t>& Numbers) {
  if (Numbers.empty()) return;
  // More than a list holds go to the words unsorted.
  if (FListed && FList.size() + Numbers.size() > ListLimit()) ToWords();
  if (FListed) {
    // Records outside the set are no records of it.
    std::erase_if(Numbers, [this](std::int32_t Number) { return Number < 1 || Number > FNumOfBits; });
    SortRecordNumbers(Numbers);
    const std::size_t old = FList.size();
    FList.insert(FList.end(), Numbers.begin(), Numbers.end());
    std::inplace_merge(FList.begin(), FList.begin() + static_cast<std::ptrdiff_t>(old), FList.end());
    FList.erase(std::unique(FList.begin(), FList.end()), FList.end());
    FBitsSet = static_cast<std::int32_t>(FList.size());
    return;
  }
  // Lowest and highest first: the words between are stored in one go.
  const auto [lowest, highest] = std::minmax_element(Numbers.begin(), Numbers.end());
  SetBit(*lowest);
  SetBit(*highest);
  for (const std::int32_t number : Numbers) SetBit(number);
}

}  // namespace rovida
