#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"

namespace rovida {
namespace {

struct TFirstKind {};
struct TOtherKind {};
using TTwoSpares = TThreadSpareBlocks<TFirstKind, 2>;
using TOtherSpares = TThreadSpareBlocks<TOtherKind, 1>;

// Whatever the pool holds from the other tests of this thread.
void EmptyPool(std::size_t Size) {
  std::vector<void*> held;
  for (int i = 0; i < 4; ++i) held.push_back(TTwoSpares::Take(Size));
  for (void* block : held) ::operator delete(block);
}

// A freed block is handed out again only for its own size and kind, at
// most Count of them are kept, and each block taken is a block of its own.
TEST(ThreadSpareBlocks, KeptBlocksGoOnlyToTheirOwnSizeAndKind) {
  EmptyPool(1288);
  void* a = TTwoSpares::Take(1288);
  void* b = TTwoSpares::Take(1288);
  void* c = TTwoSpares::Take(1288);
  EXPECT_TRUE(a != b && b != c && a != c);
  TTwoSpares::Give(a, 1288);
  TTwoSpares::Give(b, 1288);
  TTwoSpares::Give(c, 1288);  // past the two kept: back to the heap

  const struct {
    bool OtherKind;
    std::size_t Size;
    bool Kept;
  } cases[] = {{true, 1288, false}, {false, 1400, false}, {false, 1288, true}, {false, 1288, true},
               {false, 1288, false}};
  std::set<void*> taken;
  std::vector<std::pair<void*, std::size_t>> other;
  for (const auto& k : cases) {
    void* block = k.OtherKind ? TOtherSpares::Take(k.Size) : TTwoSpares::Take(k.Size);
    const bool kept = block == a || block == b;
    EXPECT_EQ(kept, k.Kept) << k.OtherKind << " " << k.Size;
    EXPECT_TRUE(taken.insert(block).second) << "handed out twice";
    std::memset(block, 0x5A, k.Size);
    if (k.OtherKind) TOtherSpares::Give(block, k.Size);
    else other.emplace_back(block, k.Size);
  }
  for (auto& [block, size] : other) TTwoSpares::Give(block, size);
  EmptyPool(1288);
  EmptyPool(1400);
}

// A thread that ends gives back what it kept (the sanitizer build checks),
// and keeping in one thread leaves another's pool as it was.
TEST(ThreadSpareBlocks, AThreadThatEndsGivesItsBlocksBack) {
  std::thread([] {
    TTwoSpares::Give(TTwoSpares::Take(64), 64);
    TTwoSpares::Give(TTwoSpares::Take(96), 96);
  }).join();
  void* block = TTwoSpares::Take(64);
  TTwoSpares::Give(block, 64);
  EXPECT_EQ(TTwoSpares::Take(64), block);
  ::operator delete(block);
  void* mine = TTwoSpares::Take(96);
  TTwoSpares::Give(mine, 96);
  std::thread([mine] {
    void* theirs = TTwoSpares::Take(96);
    EXPECT_NE(theirs, mine);
    ::operator delete(theirs);
  }).join();
  EXPECT_EQ(TTwoSpares::Take(96), mine);
  ::operator delete(mine);
}

}  // namespace
}  // namespace rovida
