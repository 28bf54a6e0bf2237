// The pages of a cursor's active index and the keys to probe one page with,
// for tests that check an in-page search against a plain answer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/storage/index_page.h"
#include "engine/cursor/data_cursor.h"

namespace rovida::testing_support {

// Every page of the active index, the root first.
inline std::vector<std::int32_t> IndexPageNumbers(TDataCursor& Cursor) {
  std::vector<std::int32_t> numbers;
  TPage* root = nullptr;
  bool retry = false;
  EXPECT_TRUE(Cursor.GetRootPage(root, retry));
  if (root == nullptr) return numbers;
  numbers.push_back(root->Number());
  Cursor.PutIndexPage(root);
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    TPage* page = nullptr;
    EXPECT_TRUE(Cursor.GetIndexPage(numbers[at], page));
    if (IsBranchPageType(page->PageType()))
      for (std::int32_t k = 1; k <= page->NumberOfKeys(); ++k) numbers.push_back(page->GetRecordNumber(k));
    Cursor.PutIndexPage(page);
  }
  return numbers;
}

// Each stored key, one below and one above it in its last byte (and in its
// first when asked), and the lowest and highest keys there are.
inline std::vector<std::vector<std::uint8_t>> KeysAroundPage(TPage& Page, std::int32_t KeySize,
                                                             bool FirstByteToo = false) {
  using Bytes = std::vector<std::uint8_t>;
  if (KeySize < 1) return {};
  std::vector<Bytes> probes = {Bytes(KeySize, 0), Bytes(KeySize, 0xFF)};
  const std::size_t end = static_cast<std::size_t>(KeySize) - 1;
  for (std::int32_t k = 1; k <= Page.NumberOfKeys(); ++k) {
    const Bytes key(Page.GetKey(k), Page.GetKey(k) + KeySize);
    probes.push_back(key);
    for (const std::size_t at : {std::size_t{0}, end}) {
      if (at != end && !FirstByteToo) continue;
      for (const int step : {-1, 1}) {
        Bytes near = key;
        const int value = near[at] + step;
        if (value < 0 || value > 255) continue;
        near[at] = static_cast<std::uint8_t>(value);
        probes.push_back(near);
      }
    }
  }
  return probes;
}

}  // namespace rovida::testing_support
