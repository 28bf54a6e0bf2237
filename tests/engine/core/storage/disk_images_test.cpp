// Copies of what a file holds: a stretch asked for comes from the copies
// where they cover it, and only the rest is read; a write over a copy or a
// cut of the file drops it, and the oldest copy goes when all slots are used.
#include "engine/core/storage/disk_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rovida {
namespace {

using TStretches = std::vector<std::pair<std::int64_t, std::int32_t>>;

// A file of 128 bytes, each its own offset.
std::vector<std::uint8_t> FileBytes() {
  std::vector<std::uint8_t> bytes(128);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(DiskImages, ACopyTakesTheKeptStretchesAndReadsOnlyTheRest) {
  const std::vector<std::uint8_t> file = FileBytes();
  struct TCase {
    const char* Name;
    std::function<void(TDiskImages&)> Prepare;
    std::int64_t Offset;
    std::int32_t Count;
    TStretches Reads;
  };
  const auto keep = [&](TDiskImages& Images, std::int64_t Offset, std::int32_t Count) {
    Images.Keep(Offset, file.data() + Offset, Count);
  };
  const TCase cases[] = {
      {"nothing kept", [](TDiskImages&) {}, 8, 16, {{8, 16}}},
      {"all kept", [&](TDiskImages& i) { keep(i, 8, 16); }, 8, 16, {}},
      {"inside a larger copy", [&](TDiskImages& i) { keep(i, 0, 32); }, 8, 8, {}},
      {"two copies with gaps", [&](TDiskImages& i) { keep(i, 0, 4); keep(i, 12, 4); }, 0, 20,
       {{4, 8}, {16, 4}}},
      {"two copies side by side", [&](TDiskImages& i) { keep(i, 4, 4); keep(i, 8, 4); }, 4, 8, {}},
      {"a write inside a copy", [&](TDiskImages& i) { keep(i, 4, 8); i.Forget(6, 1); }, 4, 8, {{4, 8}}},
      {"a newer copy over an older one",
       [&](TDiskImages& i) { keep(i, 4, 8); keep(i, 8, 8); }, 4, 12, {{4, 4}}},
      {"a cut of the file", [&](TDiskImages& i) { keep(i, 0, 8); keep(i, 20, 4); i.Forget(16, -1); }, 0, 24,
       {{8, 16}}},
      {"cleared", [&](TDiskImages& i) { keep(i, 0, 8); i.Clear(); }, 0, 8, {{0, 8}}},
      {"too large to keep",
       [&](TDiskImages& i) {
         std::vector<std::uint8_t> large(TDiskImages::kMaxImageBytes + 1);
         i.Keep(0, large.data(), static_cast<std::int32_t>(large.size()));
       },
       0, 8, {{0, 8}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDiskImages images;
    c.Prepare(images);
    std::vector<std::uint8_t> target(static_cast<std::size_t>(c.Count), 0xEE);
    TStretches reads;
    images.Copy(c.Offset, c.Count, target.data(), [&](std::int64_t At, std::int32_t Bytes, std::uint8_t* Into) {
      reads.emplace_back(At, Bytes);
      std::copy_n(file.begin() + At, Bytes, Into);
    });
    EXPECT_EQ(target, std::vector<std::uint8_t>(file.begin() + c.Offset, file.begin() + c.Offset + c.Count));
    EXPECT_EQ(reads, c.Reads);
  }
}

// When every slot, or the byte budget, is used, the oldest copy gives way:
// it is read again.
TEST(DiskImages, TheOldestCopyGivesWayToNewerOnes) {
  const std::vector<std::uint8_t> file = FileBytes();
  TDiskImages images;
  for (std::size_t n = 0; n <= TDiskImages::kSlots; ++n) images.Keep(static_cast<std::int64_t>(n), file.data() + n, 1);
  TStretches reads;
  std::uint8_t byte = 0;
  const auto read = [&](std::int64_t At, std::int32_t Bytes, std::uint8_t* Into) {
    reads.emplace_back(At, Bytes);
    *Into = file[static_cast<std::size_t>(At)];
  };
  images.Copy(0, 1, &byte, read);
  images.Copy(1, 1, &byte, read);
  EXPECT_EQ(reads, (TStretches{{0, 1}}));

  // So it does when the copies would hold more bytes than the budget.
  const std::int32_t large = TDiskImages::kMaxImageBytes;
  const std::size_t fitting = TDiskImages::kBudgetBytes / static_cast<std::size_t>(large);
  std::vector<std::uint8_t> big((fitting + 1) * static_cast<std::size_t>(large), 7);
  TDiskImages budgeted;
  for (std::size_t n = 0; n <= fitting; ++n)
    budgeted.Keep(static_cast<std::int64_t>(n) * large, big.data() + n * static_cast<std::size_t>(large), large);
  reads.clear();
  std::vector<std::uint8_t> target(big.size());
  budgeted.Copy(0, static_cast<std::int32_t>(big.size()), target.data(),
                [&](std::int64_t At, std::int32_t Bytes, std::uint8_t* Into) {
                  reads.emplace_back(At, Bytes);
                  std::copy_n(big.begin() + At, Bytes, Into);
                });
  EXPECT_EQ(reads, (TStretches{{0, large}}));
  EXPECT_EQ(target, big);
}

}  // namespace
}  // namespace rovida
