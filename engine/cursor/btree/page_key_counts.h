// TPageKeyCounts: the running sums of the lower-key counts of the few branch
// pages a cursor's counted descents last passed through. Descents to keys in
// order pass the same upper pages again and again; each time the page's
// bytes are compared with those the sums were taken from, which costs less
// than summing its entries, and a page that changed in any way is summed
// afresh. The answers are always what the page itself gives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rovida {

class TPage;

class TPageKeyCounts {
 public:
  // What Page.GetPageKeyCount(KeyCounter) answers.
  std::int32_t KeysBefore(TPage& Page, std::int32_t KeyCounter);

 private:
  struct TSummedPage {
    std::int32_t Number = 0;
    std::uint8_t PageType = 0;
    std::uint16_t Keys = 0;
    std::uint16_t KeySize = 0;
    std::uint8_t Compression = 0;
    bool Unique = false;
    bool NoStatistics = false;
    std::vector<std::uint8_t> Bytes;
    // Sums[j]: the lower-key counts of entries 1 .. j.
    std::vector<std::int64_t> Sums;
    std::uint64_t LastUse = 0;
  };
  static bool Matches(const TSummedPage& Summed, TPage& Page);
  static void Sum(TSummedPage& Summed, TPage& Page);

  std::array<TSummedPage, 4> FPages;
  std::uint64_t FUses = 0;
};

}  // namespace rovida
