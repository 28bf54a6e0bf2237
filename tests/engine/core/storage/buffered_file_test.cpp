#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/storage/buffered_file.h"
#include "engine/core/base/engine_error.h"
#include "engine/core/base/error_codes.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"
#include "tests/support/engine_error_code.h"

namespace rovida {
namespace {

using testing_support::TBlockFile;
using testing_support::TShortBlockFile;
using testing_support::TStubTable;

using testing_support::ErrorCodeOf;

std::vector<std::uint8_t> Filled(std::uint8_t value) {
  return std::vector<std::uint8_t>(TBlockFile::kBlockSize, value);
}

class BufferCache : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = std::string("cache_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file_ = std::make_unique<TBlockFile>(table_);
    file_->SetInMemory(true);
    file_->SetFileName(name_);
    file_->CreateFile();
  }
  void TearDown() override {
    file_.reset();
    GetFileRegistry().DeleteFile(name_, true);
  }

  // A file of Blocks blocks, block n filled with the byte n.
  void Fill(std::int32_t Blocks) {
    file_->NextEndingBlock = Blocks + 1;
    file_->WriteHeader(true);
    for (std::int32_t n = 1; n <= Blocks; ++n) WriteOnDisk(n, static_cast<std::uint8_t>(n));
    file_->InitializeBuffers();
  }
  void WriteOnDisk(std::int32_t Number, std::uint8_t Value) {
    const auto bytes = Filled(Value);
    file_->Seek(file_->BlockPosition(Number), 0);
    file_->Write(bytes.data(), TBlockFile::kBlockSize);
  }
  std::vector<std::uint8_t> OnDisk(std::int32_t Number) {
    std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
    file_->Seek(file_->BlockPosition(Number), 0);
    file_->Read(bytes.data(), TBlockFile::kBlockSize, false);
    return bytes;
  }
  TBuffer* Get(std::int32_t Number, bool ReadAhead = false, int Direction = kReadDirectionNone) {
    TBuffer* buffer = nullptr;
    EXPECT_TRUE(file_->GetBuffer(nullptr, 0, Number, ReadAhead, Direction, buffer));
    return buffer;
  }
  void Touch(std::int32_t Number) { file_->PutBuffer(Get(Number)); }
  void Dirty(std::int32_t Number, std::uint8_t Value) {
    TBuffer* buffer = Get(Number);
    buffer->CopyBuffer(Filled(Value).data());
    file_->PutBuffer(buffer);
  }
  using TNumbers = std::vector<std::int32_t>;
  // The dirty list as the file answers it.
  TNumbers Listed() {
    const TBlockNumbers& numbers = file_->DirtyBlockNumbers();
    return TNumbers(numbers.begin(), numbers.end());
  }
  std::vector<std::int32_t> Chain() const {
    std::vector<std::int32_t> numbers;
    for (TBuffer* b = file_->FirstBuffer(); b; b = b->NextBuffer()) numbers.push_back(b->Number());
    return numbers;
  }

  std::string name_;
  TStubTable table_;
  std::unique_ptr<TBlockFile> file_;
};

TEST_F(BufferCache, AppendingGivesAZeroFilledBlockWithoutARead) {
  Fill(3);
  TBuffer* buffer = Get(4);
  EXPECT_EQ(buffer->Number(), 4);
  EXPECT_TRUE(buffer->IsEqualToBuffer(Filled(0).data()));
  EXPECT_EQ(file_->Reads(), 0);
  EXPECT_EQ(file_->CacheHits(), 1);
  EXPECT_EQ(file_->NextEndingBlock, 5);
  EXPECT_TRUE(file_->HeaderDirty);
  EXPECT_EQ(table_.MissChecks, 0);
  file_->PutBuffer(buffer);
}

// An emptied file keeps the buffers nobody holds for the blocks it gets
// next: each comes as a new one would (zero-filled past the end, the
// block's bytes on a read, clean, of the file's buffer size, in the
// chain); a buffer still held stays its holder's and is never handed out.
TEST_F(BufferCache, BuffersKeptAtAFreeServeTheBlocksThatFollow) {
  Fill(3);
  Dirty(3, 9);
  TBuffer* held = Get(1);
  TBuffer* grown = Get(2);
  grown->SetSize(3 * TBlockFile::kBlockSize);
  file_->PutBuffer(grown);
  TBuffer* dirty = Get(3);
  file_->PutBuffer(dirty);
  const std::set<const TBuffer*> kept = {grown, dirty};
  file_->FreeBuffers(true);
  EXPECT_EQ(file_->BufferCount(), 0);
  EXPECT_TRUE(held->IsEqualToBuffer(Filled(1).data()));

  TBuffer* four = Get(4);
  TBuffer* three = Get(3);
  for (TBuffer* buffer : {four, three}) {
    EXPECT_EQ(kept.count(buffer), 1u) << buffer->Number();
    EXPECT_FALSE(buffer->IsDirty()) << buffer->Number();
    EXPECT_EQ(buffer->Size(), TBlockFile::kBlockSize) << buffer->Number();
  }
  EXPECT_TRUE(four->IsEqualToBuffer(Filled(0).data()));
  EXPECT_TRUE(three->IsEqualToBuffer(Filled(3).data()));  // the dirty bytes were dropped unwritten
  // None left: the next buffer is a new one, never the held one.
  TBuffer* two = Get(2);
  EXPECT_EQ(kept.count(two), 0u);
  EXPECT_NE(two, held);
  EXPECT_TRUE(two->IsEqualToBuffer(Filled(2).data()));
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{2, 3, 4}));
  for (TBuffer* buffer : {two, three, four, held}) file_->PutBuffer(buffer);
}

// A buffer a holder outside the cache gives back (a cursor's record) comes
// out again as a new one would: of the file's size, every byte of its room
// zero, clean, of no block and unheld; the cache takes it for a block it
// reads as it takes a new buffer. A few wait at most, and none of another
// file.
TEST_F(BufferCache, BuffersGivenBackComeOutAsNewOnes) {
  EXPECT_EQ(file_->TakeSpareBuffer(), nullptr);
  constexpr std::int32_t kGrown = 3 * TBlockFile::kBlockSize;
  auto used = [&](std::int32_t Number) {
    std::unique_ptr<TBuffer> buffer = file_->CreateBuffer();
    buffer->SetSize(kGrown);
    std::memset(buffer->Buffer(), 0xAB, kGrown);
    buffer->SetNumber(Number);
    buffer->IncUseCount();
    buffer->SetChained(true);
    buffer->SetSize(TBlockFile::kBlockSize / 2);
    return buffer;
  };
  for (std::int32_t n = 1; n <= 2; ++n) file_->KeepSpareBuffer(used(n));
  for (int taken = 0; taken < 2; ++taken) {
    std::unique_ptr<TBuffer> buffer = file_->TakeSpareBuffer();
    ASSERT_NE(buffer, nullptr) << taken;
    EXPECT_EQ(buffer->Size(), TBlockFile::kBlockSize);
    EXPECT_EQ(buffer->Number(), 0);
    EXPECT_EQ(buffer->UseCount(), 0);
    EXPECT_FALSE(buffer->IsDirty());
    EXPECT_FALSE(buffer->Chained());
    buffer->SetSize(kGrown);
    EXPECT_EQ(std::count(buffer->Buffer(), buffer->Buffer() + kGrown, 0), kGrown) << taken;
  }
  EXPECT_EQ(file_->TakeSpareBuffer(), nullptr);

  Fill(2);
  file_->KeepSpareBuffer(used(7));
  TBuffer* read = Get(2);
  EXPECT_EQ(read->Size(), TBlockFile::kBlockSize);
  EXPECT_EQ(read->Number(), 2);
  EXPECT_FALSE(read->IsDirty());
  EXPECT_EQ(std::vector<std::uint8_t>(read->Buffer(), read->Buffer() + TBlockFile::kBlockSize), OnDisk(2));
  file_->PutBuffer(read);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{2}));

  TStubTable other_table;
  TBlockFile other(other_table);
  file_->KeepSpareBuffer(other.CreateBuffer());
  for (int n = 0; n < 20; ++n) file_->KeepSpareBuffer(used(n + 1));
  int kept = 0;
  while (std::unique_ptr<TBuffer> buffer = file_->TakeSpareBuffer()) {
    EXPECT_EQ(&buffer->BufferedFile(), file_.get());
    ++kept;
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 20);
}

TEST_F(BufferCache, BlockNumbersBelowOneAreCorruption) {
  Fill(2);
  TBuffer* buffer = nullptr;
  for (std::int32_t number : {0, -1}) {
    const std::uint16_t code = ErrorCodeOf([&] { file_->GetBuffer(nullptr, 0, number, false, 0, buffer); });
    EXPECT_EQ(code, ROVIDA_FILECORRUPT) << number;
  }
}

TEST_F(BufferCache, KeepsMostRecentlyUsedFirst) {
  Fill(5);
  Touch(1);
  Touch(2);
  Touch(3);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{3, 2, 1}));
  Touch(1);  // deep in the chain: found by its slot
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{1, 3, 2}));
  Touch(3);  // within the quick look
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{3, 1, 2}));
  EXPECT_EQ(file_->CacheMisses(), 3);
  EXPECT_EQ(file_->CacheHits(), 2);
  EXPECT_EQ(file_->Reads(), 3);
}

// A hit is answered from the block's slot: a block off the chain (dirty,
// listed for the write-back) is found as one on it, and a block cached
// past a file cut short is not a hit but the file's next block, new and
// zero-filled.
TEST_F(BufferCache, HitsComeFromTheSlotsAndABlockPastTheEndIsANewOne) {
  Fill(4);
  Touch(1);
  Touch(2);
  Dirty(3, 0x33);
  Touch(4);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{4, 2, 1}));  // the dirty block is off the chain
  TBuffer* dirty = Get(3);
  EXPECT_TRUE(dirty->IsEqualToBuffer(Filled(0x33).data()));
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{4, 2, 1}));
  file_->PutBuffer(dirty);
  Touch(1);  // deep in the chain: moved to its head
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{1, 4, 2}));
  EXPECT_EQ(file_->CacheHits(), 2);
  EXPECT_EQ(file_->CacheMisses(), 4);

  // The file now ends after block 3: block 4, still cached, is its next.
  file_->NextEndingBlock = 4;
  TBuffer* next = Get(4);
  EXPECT_TRUE(next->IsEqualToBuffer(Filled(0).data()));
  EXPECT_EQ(file_->NextEndingBlock, 5);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{4, 1, 2}));
  EXPECT_EQ(file_->CacheMisses(), 4);
  file_->PutBuffer(next);
}

// A block read into a buffer comes out the same whether the buffer is
// zero-filled first or not (a kind whose read sets its buffers whole skips
// that): a victim grown past the block by its user and holding other
// bytes, and kept buffers left dirty by a drop, each hold the block and
// zeros after it, clean and off the dirty list.
TEST_F(BufferCache, ABlockReadIntoAUsedBufferHoldsTheBlockAndZerosAfterIt) {
  constexpr std::int32_t kGrown = 3 * TBlockFile::kBlockSize;
  const auto holds = [](const TBuffer* Buffer, std::uint8_t Value, std::int32_t Size) {
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(Size), 0);
    std::memset(expected.data(), Value, TBlockFile::kBlockSize);
    return Buffer->Size() == Size && std::memcmp(Buffer->Buffer(), expected.data(), expected.size()) == 0;
  };
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole);
    file_->FreeBuffers();
    file_->SetReadsWhole(whole);
    file_->MaxBuffers = 2;
    Fill(4);
    TBuffer* grown = Get(1);
    grown->SetSize(kGrown);
    std::memset(grown->Buffer(), 0xAB, kGrown);
    file_->PutBuffer(grown);
    Touch(2);
    TBuffer* three = Get(3);  // 1 is the victim
    EXPECT_EQ(three, grown);
    EXPECT_TRUE(holds(three, 3, kGrown));
    EXPECT_FALSE(three->IsDirty());
    file_->PutBuffer(three);

    Dirty(2, 0xCD);
    // 3 is still grown: it takes a copy of its own size.
    TBuffer* again = Get(3);
    again->CopyBuffer(std::vector<std::uint8_t>(static_cast<std::size_t>(again->Size()), 0xEF).data());
    file_->PutBuffer(again);
    file_->FreeBuffers(true);
    for (std::int32_t number : {4, 2}) {
      TBuffer* spare = Get(number);
      EXPECT_TRUE(holds(spare, static_cast<std::uint8_t>(number), TBlockFile::kBlockSize)) << number;
      EXPECT_FALSE(spare->IsDirty()) << number;
      file_->PutBuffer(spare);
    }
    EXPECT_TRUE(file_->DirtyBlockNumbers().empty());
    EXPECT_EQ(Chain(), (std::vector<std::int32_t>{2, 4}));
  }
}

TEST_F(BufferCache, EvictsTheLeastRecentlyUsedCleanBlock) {
  file_->MaxBuffers = 3;
  Fill(5);
  Touch(1);
  Touch(2);
  Touch(3);
  Touch(1);
  Touch(4);  // 2 is the least recently used
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{4, 1, 3}));
  EXPECT_EQ(file_->Evictions(), 1);
  EXPECT_EQ(file_->BufferCount(), 3);
  TBuffer* four = Get(4);
  EXPECT_TRUE(four->IsEqualToBuffer(Filled(4).data()));  // the victim holds its new block
  file_->PutBuffer(four);
}

TEST_F(BufferCache, HeldAndDirtyBlocksAreNeverVictims) {
  file_->MaxBuffers = 2;
  Fill(4);
  TBuffer* held = Get(1);
  Dirty(2, 0x77);
  Touch(3);  // flushes 2 to make room, then evicts it
  EXPECT_EQ(OnDisk(2), Filled(0x77));
  EXPECT_EQ(file_->Writes(), 1);
  EXPECT_EQ(held->Number(), 1);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{3, 1}));
  file_->PutBuffer(held);
}

// A run read on a miss into a full cache takes a victim for each block it
// enters, in the order it enters them, as single misses would: from the
// tail while the tail may go, past a held tail (a block the run entered
// itself included), never a dirty block. Blocks the slots already cover
// and blocks that make them grow are entered alike.
TEST_F(BufferCache, ARunReadIntoAFullCacheTakesEachVictimAsASingleMissWould) {
  enum class TTail { Clean, Held, Dirty };
  struct TCase {
    TTail Tail;
    std::vector<std::int32_t> Chain;  // after the run
    std::vector<std::int32_t> Cached;
  };
  const TCase cases[] = {
      {TTail::Clean, {5, 6, 7, 8}, {5, 6, 7, 8}},
      {TTail::Held, {5, 6, 7, 1}, {1, 5, 6, 7}},
      {TTail::Dirty, {5, 6, 7}, {1, 5, 6, 7}},
  };
  for (const TCase& c : cases) {
    TearDown();
    SetUp();
    file_->MaxBuffers = 4;
    file_->ReadAhead = 4;
    Fill(12);
    for (const std::int32_t n : {1, 2, 3, 4}) Touch(n);
    TBuffer* held = c.Tail == TTail::Held ? Get(1) : nullptr;
    if (c.Tail == TTail::Dirty) Dirty(1, 0xD1);
    const std::int32_t reads = file_->Reads();
    file_->PutBuffer(Get(5, true, kReadDirectionForward));  // 5 .. 8, entered 8 down to 5
    const auto tail = static_cast<int>(c.Tail);
    EXPECT_EQ(file_->Reads(), reads + 1) << tail;
    EXPECT_EQ(file_->Evictions(), 4) << tail;
    EXPECT_EQ(file_->BufferCount(), 4) << tail;
    EXPECT_EQ(Chain(), c.Chain) << tail;
    for (std::int32_t n = 1; n <= 12; ++n) {
      const TBuffer* cached = file_->PeekCachedBuffer(n);
      const bool expected = std::find(c.Cached.begin(), c.Cached.end(), n) != c.Cached.end();
      ASSERT_EQ(cached != nullptr, expected) << tail << " block " << n;
      if (cached == nullptr) continue;
      EXPECT_EQ(cached->Number(), n) << tail;
      const std::uint8_t value = n == 1 && c.Tail == TTail::Dirty ? 0xD1 : static_cast<std::uint8_t>(n);
      EXPECT_TRUE(cached->IsEqualToBuffer(Filled(value).data())) << tail << " block " << n;
    }
    file_->PutBuffer(held);
  }
}

TEST_F(BufferCache, GrowsByBufferExpandWhenEveryBlockIsHeld) {
  file_->MaxBuffers = 1;
  Fill(3);
  TBuffer* one = Get(1);
  TBuffer* two = Get(2);
  EXPECT_EQ(file_->BufferCapacity(), 1 + 4);
  EXPECT_EQ(file_->BufferCount(), 2);
  EXPECT_EQ(file_->Evictions(), 0);
  file_->PutBuffer(one);
  file_->PutBuffer(two);
  file_->AdjustBuffers();
  EXPECT_EQ(file_->BufferCount(), 1);
  EXPECT_EQ(file_->BufferCapacity(), 1);
}

TEST_F(BufferCache, ReadAheadStopsAtTheLastBlock) {
  file_->ReadAhead = 10;
  Fill(7);
  file_->PutBuffer(Get(5, true, kReadDirectionForward));
  EXPECT_EQ(file_->Reads(), 1);
  EXPECT_EQ(file_->Seeks(), 1);
  EXPECT_EQ(file_->TotalReads(), 3 * TBlockFile::kBlockSize);
  EXPECT_EQ(Chain().front(), 5);
  Touch(6);
  Touch(7);
  EXPECT_EQ(file_->Reads(), 1);
  EXPECT_EQ(file_->CacheHits(), 2);

  file_->PutBuffer(Get(3, true, kReadDirectionBackward));  // blocks 1 to 3
  EXPECT_EQ(file_->Reads(), 2);
  EXPECT_EQ(file_->TotalReads(), 6 * TBlockFile::kBlockSize);
  EXPECT_EQ(Chain().front(), 3);
  Touch(1);
  EXPECT_EQ(file_->Reads(), 2);
  TBuffer* two = Get(2);
  EXPECT_TRUE(two->IsEqualToBuffer(Filled(2).data()));
  file_->PutBuffer(two);
}

// A walk that looks up blocks here and there uses nothing read ahead of
// them: such a miss reads only its block, and reading ahead resumes when a
// miss follows a run (in its direction) or the last run's extra blocks were
// used.
TEST_F(BufferCache, ReadsAheadOnlyForMissesThatContinueARunOrAfterARunWasUsed) {
  file_->MaxBuffers = 64;
  file_->ReadAhead = 8;
  // Misses count as continuing a run up to a page past it: 128 blocks here.
  Fill(1000);
  struct TStep {
    std::int32_t Number;
    int Direction;
    std::int32_t Blocks;  // read by the miss
  };
  const TStep steps[] = {
      {10, kReadDirectionForward, 8},    // nothing known yet: 10 .. 17
      {400, kReadDirectionForward, 1},   // 11 .. 17 unused, not a continuation
      {700, kReadDirectionForward, 1},
      {701, kReadDirectionForward, 8},   // continues 700: 701 .. 708
      {300, kReadDirectionForward, 8},   // 702 was used (touched below)
      {250, kReadDirectionBackward, 1},  // 301 .. 307 unused
      {249, kReadDirectionBackward, 8},  // continues 250 backwards: 242 .. 249
      {900, kReadDirectionForward, 1},
      {310, kReadDirectionForward, 8},   // continues 300 .. 307, runs back
  };
  std::int64_t total = 0;
  for (const TStep& step : steps) {
    file_->PutBuffer(Get(step.Number, true, step.Direction));
    total += step.Blocks * TBlockFile::kBlockSize;
    EXPECT_EQ(file_->TotalReads(), total) << step.Number;
    if (step.Number == 701) Touch(702);
  }
  EXPECT_EQ(file_->Reads(), 9);
}

// A walk's first run reads 64 KB ahead, however many blocks the cursor
// asks for; each run that continues it may read twice as many as the last.
TEST_F(BufferCache, ReadAheadStartsShortAndDoublesAsTheWalkGoesOn) {
  constexpr std::int32_t kFirstRun = (64 << 10) / TBlockFile::kBlockSize;
  constexpr std::int32_t kBlocks = 5 * kFirstRun;
  file_->MaxBuffers = 2 * kBlocks;
  file_->ReadAhead = kBlocks;
  Fill(kBlocks);
  file_->PutBuffer(Get(1, true, kReadDirectionForward));
  EXPECT_EQ(file_->TotalReads(), std::int64_t{kFirstRun} * TBlockFile::kBlockSize);
  file_->PutBuffer(Get(kFirstRun + 1, true, kReadDirectionForward));
  EXPECT_EQ(file_->TotalReads(), std::int64_t{3 * kFirstRun} * TBlockFile::kBlockSize);
  // The third run would be four first runs long: the file ends first.
  file_->PutBuffer(Get(3 * kFirstRun + 1, true, kReadDirectionForward));
  EXPECT_EQ(file_->TotalReads(), std::int64_t{kBlocks} * TBlockFile::kBlockSize);
  EXPECT_EQ(file_->Reads(), 3);
  // The last run was used; a miss elsewhere reads ahead, but starts short.
  Touch(3 * kFirstRun + 2);
  file_->FreeBuffers();
  file_->PutBuffer(Get(2 * kFirstRun, true, kReadDirectionBackward));
  EXPECT_EQ(file_->Reads(), 4);
  EXPECT_EQ(file_->TotalReads(), std::int64_t{kBlocks + kFirstRun} * TBlockFile::kBlockSize);
}

// A cursor put on a record by a key steps back to the record before it,
// then on past it: the backward step's miss next to the block read alone
// reads both of that block's neighbours in one go, so the step on is a
// hit; other misses read one block.
TEST_F(BufferCache, AMissNextToABlockReadAloneBringsBothItsNeighbours) {
  Fill(10);
  file_->MaxBuffers = 10;
  Touch(5);
  EXPECT_EQ(file_->Reads(), 1);
  TBuffer* before = Get(4, true, kReadDirectionBackward);
  EXPECT_TRUE(before->IsEqualToBuffer(Filled(4).data()));
  file_->PutBuffer(before);
  EXPECT_EQ(file_->Reads(), 2);
  EXPECT_EQ(file_->TotalReads(), 4 * TBlockFile::kBlockSize);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{4, 6, 5}));
  TBuffer* after = Get(6, true, kReadDirectionForward);
  EXPECT_TRUE(after->IsEqualToBuffer(Filled(6).data()));
  file_->PutBuffer(after);
  EXPECT_EQ(file_->Reads(), 2);

  // Not next to the block read alone: one block each.
  for (const std::int32_t number : {9, 2, 7}) Touch(number);
  EXPECT_EQ(file_->Reads(), 5);
  EXPECT_EQ(file_->TotalReads(), 7 * TBlockFile::kBlockSize);
  // At the file's last block there is one neighbour to bring.
  file_->FreeBuffers();
  Touch(10);
  file_->PutBuffer(Get(9, true, kReadDirectionBackward));
  EXPECT_EQ(file_->Reads(), 7);
  EXPECT_EQ(file_->TotalReads(), 10 * TBlockFile::kBlockSize);
  // Look-ups of single blocks (no step), a forward step, and a walk's
  // steps read one block each.
  Touch(5);
  Touch(4);
  file_->PutBuffer(Get(3, true, kReadDirectionForward));
  file_->PutBuffer(Get(8, true, kReadDirectionBackward));
  file_->PutBuffer(Get(7, true, kReadDirectionBackward));
  EXPECT_EQ(file_->Reads(), 12);
  EXPECT_EQ(file_->TotalReads(), 15 * TBlockFile::kBlockSize);
  // A walk under a filter reads only what the filter accepts.
  TRecordsBitmap wanted;
  wanted.SetNumOfBits(10);
  file_->Selection = &wanted;
  Touch(2);
  file_->PutBuffer(Get(1, true, kReadDirectionBackward));
  EXPECT_EQ(file_->Reads(), 14);
  EXPECT_EQ(file_->TotalReads(), 17 * TBlockFile::kBlockSize);
}

// A cursor walking an index reads records scattered over the file. From
// the walk's third miss on, a miss reads the records the walk reaches next
// along (8, then 16, then up to 32), each with a read of its own but all
// under one check for other processes' commits.
TEST_F(BufferCache, AWalksMissesReadTheBlocksItReachesNextUnderOneCheck) {
  file_->MaxBuffers = 100;
  Fill(100);
  std::vector<std::int32_t> walk;
  for (std::int32_t i = 0; i < 40; ++i) walk.push_back(1 + (i * 37) % 100);
  const auto step = [&](std::size_t At) {
    file_->WalkAt = At;
    TBuffer* buffer = Get(file_->Walk[At], true, kReadDirectionForward);
    EXPECT_TRUE(buffer->IsEqualToBuffer(Filled(static_cast<std::uint8_t>(file_->Walk[At])).data()));
    file_->PutBuffer(buffer);
  };
  file_->Walk = walk;
  for (std::size_t i = 0; i < walk.size(); ++i) step(i);
  // Misses at steps 0 and 1 (alone), 2 (8 along), 11 (16 along) and 28
  // (the last 11).
  EXPECT_EQ(file_->Reads(), 40);
  EXPECT_EQ(file_->TotalReads(), 40 * TBlockFile::kBlockSize);
  EXPECT_EQ(file_->CacheMisses(), 5);
  EXPECT_EQ(table_.MissChecks, 5);

  // Cached blocks, the block asked for and numbers outside the file are
  // not read along.
  file_->FreeBuffers();
  Touch(30);
  file_->Walk = {5, 10, 20, 30, 200, 40, 0, 20};
  step(0);
  step(1);
  step(2);
  EXPECT_EQ(file_->Reads(), 40 + 5);
  step(5);
  EXPECT_EQ(file_->Reads(), 40 + 5);

  // Look-ups, a walk's first two misses and a filtered walk read one
  // block each.
  file_->FreeBuffers();
  file_->Walk = {50, 60, 70, 80, 90};
  Touch(50);
  step(1);
  step(2);
  EXPECT_EQ(file_->Reads(), 45 + 3);
  TRecordsBitmap wanted;
  wanted.SetNumOfBits(100);
  file_->Selection = &wanted;
  step(3);
  step(4);
  EXPECT_EQ(file_->Reads(), 45 + 5);
  file_->Selection = nullptr;

  // Checked after reading: blocks read along a miss that raced a commit
  // are dropped, and the block asked for is read again the locked way.
  file_->FreeBuffers();
  table_.CheckAfter = true;
  file_->Walk = {60, 7, 88, 15, 33};
  step(0);
  step(1);
  int checks = 0;
  table_.ReadIsCurrent = [&] { return ++checks > 1; };
  const int locked = table_.MissChecks;
  step(2);
  EXPECT_EQ(table_.MissChecks, locked + 1);
  EXPECT_EQ(file_->BufferCount(), 3);
  EXPECT_EQ(file_->Reads(), 50 + 2 + 3 + 1);
}

TEST_F(BufferCache, ReadAheadGivesBuffersOnlyToTheSelectedBlocks) {
  file_->ReadAhead = 6;
  Fill(8);
  TRecordsBitmap wanted;
  wanted.SetNumOfBits(8);
  wanted.SetBit(4);
  wanted.SetBit(6);
  file_->Selection = &wanted;
  // Block 1 is asked for, 4 and 6 are wanted next: one read of 1 to 6.
  file_->PutBuffer(Get(1, true, kReadDirectionForward));
  EXPECT_EQ(file_->Reads(), 1);
  EXPECT_EQ(file_->TotalReads(), 6 * TBlockFile::kBlockSize);
  EXPECT_EQ(file_->BufferCount(), 3);
  EXPECT_EQ(Chain(), (std::vector<std::int32_t>{1, 4, 6}));
  for (const std::int32_t number : {4, 6}) {
    TBuffer* buffer = Get(number);
    EXPECT_TRUE(buffer->IsEqualToBuffer(Filled(static_cast<std::uint8_t>(number)).data())) << number;
    file_->PutBuffer(buffer);
  }
  EXPECT_EQ(file_->Reads(), 1);
  Touch(2);  // read past, not kept
  EXPECT_EQ(file_->Reads(), 2);
}

// A run longer than a piece is read and entered a piece at a time when
// nothing is checked after the read: it leaves the cache as a whole run
// read under a check does (same blocks, bytes, order, counts), forwards
// and backwards, with a selection, an unsaved block and a stale clean one.
TEST_F(BufferCache, ALongRunReadInPiecesEntersWhatAWholeRunDoes) {
  constexpr std::int32_t kFirstRun = (64 << 10) / TBlockFile::kBlockSize;
  // Walks of runs of 1, 2 and 4 first runs up from block 1 or down from
  // kTop; a backward run reaches as far as the blocks after it allow.
  constexpr std::int32_t kTop = 7 * kFirstRun;
  constexpr std::int32_t kBlocks = 11 * kFirstRun;
  struct TResult {
    std::vector<std::int32_t> Chain;
    std::vector<std::int32_t> Firsts;  // the number each cached block holds
    std::int32_t Reads = 0;
    std::int64_t TotalReads = 0;
  };
  const auto run = [&](bool CheckAfter, bool Backward, bool Selected) {
    TStubTable table;
    table.CheckAfter = CheckAfter;
    table.InTrans = true;  // the unsaved block stays unsaved
    TBlockFile file(table);
    file.SetInMemory(true);
    file.SetFileName(name_ + "_pieces");
    file.CreateFile();
    file.MaxBuffers = kBlocks + 8;
    file.ReadAhead = kBlocks;
    file.NextEndingBlock = kBlocks + 1;
    file.WriteHeader(true);
    // Each block holds its own number: a block entered from the wrong
    // place of a piece shows.
    std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
    for (std::int32_t n = 1; n <= kBlocks; ++n) {
      std::memcpy(bytes.data(), &n, sizeof n);
      file.Seek(file.BlockPosition(n), 0);
      file.Write(bytes.data(), TBlockFile::kBlockSize);
    }
    file.InitializeBuffers();
    TRecordsBitmap wanted;
    wanted.SetNumOfBits(kBlocks);
    for (std::int32_t n = 1; n <= kBlocks; n += 3) wanted.SetBit(n);
    if (Selected) file.Selection = &wanted;
    const auto get = [&](std::int32_t Number, bool Walking = true) {
      TBuffer* buffer = nullptr;
      const int direction = !Walking ? kReadDirectionNone : Backward ? kReadDirectionBackward : kReadDirectionForward;
      EXPECT_TRUE(file.GetBuffer(nullptr, 0, Number, Walking, direction, buffer));
      return buffer;
    };
    // An unsaved block and a clean one whose disk bytes changed, both
    // inside the long run, each read alone.
    const std::int32_t dirty = Backward ? kFirstRun + 5 : kTop - 5;
    const std::int32_t stale = Backward ? kFirstRun + 100 : kTop - 100;
    TBuffer* held = get(dirty, false);
    const std::int32_t marked = -1;
    std::memcpy(bytes.data(), &marked, sizeof marked);
    held->CopyBuffer(bytes.data());
    file.PutBuffer(held);
    file.PutBuffer(get(stale, false));
    const std::int32_t changed = -2;
    std::memcpy(bytes.data(), &changed, sizeof changed);
    file.Seek(file.BlockPosition(stale), 0);
    file.Write(bytes.data(), TBlockFile::kBlockSize);
    for (const std::int32_t start : {1, kFirstRun + 1, 3 * kFirstRun + 1})
      file.PutBuffer(get(Backward ? kTop + 1 - start : start));
    TResult result;
    for (TBuffer* b = file.FirstBuffer(); b; b = b->NextBuffer()) {
      result.Chain.push_back(b->Number());
      std::int32_t first = 0;
      std::memcpy(&first, b->Buffer(), sizeof first);
      result.Firsts.push_back(first);
    }
    result.Reads = file.Reads();
    result.TotalReads = file.TotalReads();
    file.Selection = nullptr;
    return result;
  };
  for (const bool backward : {false, true}) {
    for (const bool selected : {false, true}) {
      const TResult whole = run(true, backward, selected);
      const TResult pieces = run(false, backward, selected);
      EXPECT_EQ(pieces.Chain, whole.Chain) << backward << selected;
      EXPECT_EQ(pieces.Firsts, whole.Firsts) << backward << selected;
      EXPECT_EQ(pieces.Reads, whole.Reads) << backward << selected;
      EXPECT_EQ(pieces.TotalReads, whole.TotalReads) << backward << selected;
      // And what the whole run gives is right: the long run entered every
      // block it was to enter, each holding its own number but the unsaved
      // one (the clean one refreshed or not as the read found it).
      ASSERT_EQ(whole.Reads, 5);
      if (!selected) {
        EXPECT_GE(whole.Chain.size(), static_cast<std::size_t>(kTop - 1));
      }
      for (std::size_t i = 0; i < whole.Chain.size(); ++i) {
        const std::int32_t n = whole.Chain[i];
        if (n == (backward ? kFirstRun + 100 : kTop - 100)) continue;
        EXPECT_EQ(whole.Firsts[i], n == (backward ? kFirstRun + 5 : kTop - 5) ? -1 : n) << n;
      }
    }
  }
  GetFileRegistry().DeleteFile(name_ + "_pieces", true);
}

TEST_F(BufferCache, ReadingPastTheCacheTakesCachedBlocksAndKeepsNothing) {
  Fill(6);
  Dirty(3, 0xAA);
  Touch(5);
  WriteOnDisk(5, 0x55);  // the cached copy stands for this process
  std::vector<std::uint8_t> run(6 * TBlockFile::kBlockSize);
  ASSERT_TRUE(file_->ReadBlocksPast(nullptr, 1, 6, run.data()));
  const std::uint8_t expected[] = {1, 2, 0xAA, 4, 5, 6};
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(std::vector<std::uint8_t>(run.begin() + static_cast<std::ptrdiff_t>(i * TBlockFile::kBlockSize),
                                        run.begin() + static_cast<std::ptrdiff_t>((i + 1) * TBlockFile::kBlockSize)),
              Filled(expected[i]))
        << "block " << i + 1;
  EXPECT_EQ(file_->BufferCount(), 2);
  EXPECT_EQ(file_->Reads(), 3);
  EXPECT_EQ(table_.MissChecks, 3);

  // Blocks all cached need no read and no check; a table changed under
  // the cache is reported as a miss is.
  ASSERT_TRUE(file_->ReadBlocksPast(nullptr, 3, 1, run.data()));
  EXPECT_EQ(file_->Reads(), 3);
  table_.OnMiss = [] { return true; };
  EXPECT_FALSE(file_->ReadBlocksPast(nullptr, 1, 2, run.data()));
  for (const auto& [first, count] : {std::pair{0, 1}, std::pair{6, 2}, std::pair{1, 0}})
    EXPECT_EQ(ErrorCodeOf([&] { file_->ReadBlocksPast(nullptr, first, count, run.data()); }),
              ROVIDA_FILECORRUPT)
        << first << "+" << count;
}

TEST_F(BufferCache, ReadAheadKeepsUnsavedBlocksAndRefreshesCleanOnes) {
  file_->ReadAhead = 4;
  Fill(4);
  Dirty(2, 0xAA);
  Touch(3);
  WriteOnDisk(3, 0x33);  // someone changed block 3 under the cache
  file_->PutBuffer(Get(1, true, kReadDirectionForward));
  TBuffer* two = Get(2);
  TBuffer* three = Get(3);
  EXPECT_TRUE(two->IsEqualToBuffer(Filled(0xAA).data()));
  EXPECT_TRUE(two->IsDirty());
  EXPECT_TRUE(three->IsEqualToBuffer(Filled(0x33).data()));
  file_->PutBuffer(two);
  file_->PutBuffer(three);
}

TEST_F(BufferCache, WritesEachDirtyRunWithOneSeekAndOneWrite) {
  Fill(10);
  Dirty(9, 0x99);
  Dirty(3, 0x33);
  Dirty(4, 0x44);
  Touch(5);
  const std::int32_t seeks = file_->Seeks();
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(file_->Writes(), 2);
  EXPECT_EQ(file_->Seeks() - seeks, 2);
  EXPECT_TRUE(table_.Written);
  EXPECT_EQ(OnDisk(3), Filled(0x33));
  EXPECT_EQ(OnDisk(4), Filled(0x44));
  EXPECT_EQ(OnDisk(5), Filled(5));
  EXPECT_EQ(OnDisk(9), Filled(0x99));
  EXPECT_FALSE(file_->FlushBuffers(false));  // all clean now
}

// The dirty list answers the dirty blocks ascending and once each, however
// they turned dirty: in rising order (left as listed), out of order, a
// block dirtied again while listed, and blocks listed after a write-back.
TEST_F(BufferCache, DirtyBlocksAreListedAscendingOnceWhateverTheOrderTheyChanged) {
  Fill(12);
  for (const std::int32_t n : {2, 5, 7}) Dirty(n, 0x10);
  EXPECT_EQ(Listed(), (TNumbers{2, 5, 7}));
  Dirty(5, 0x11);
  Dirty(9, 0x12);
  Dirty(4, 0x13);  // below the last listed
  Dirty(9, 0x14);
  EXPECT_EQ(Listed(), (TNumbers{2, 4, 5, 7, 9}));
  Dirty(3, 0x15);  // below, after the list was sorted
  Dirty(12, 0x16);
  EXPECT_EQ(file_->WriteBackBlockNumbers(), (TNumbers{2, 3, 4, 5, 7, 9, 12}));  // 6 and 8 not cached
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(Listed(), TNumbers{});
  for (const std::int32_t n : {11, 6, 6, 1}) Dirty(n, 0x17);
  EXPECT_EQ(Listed(), (TNumbers{1, 6, 11}));
  EXPECT_TRUE(file_->FlushBuffers(false));
  const std::vector<std::pair<std::int32_t, std::uint8_t>> on_disk = {
      {1, 0x17}, {2, 0x10}, {3, 0x15}, {4, 0x13}, {5, 0x11},  {6, 0x17},
      {7, 0x10}, {8, 8},    {9, 0x14}, {10, 10},  {11, 0x17}, {12, 0x16}};
  for (const auto& [number, value] : on_disk) EXPECT_EQ(OnDisk(number), Filled(value)) << number;
}

// A list looked at twice with nothing changed in between is answered as it
// stood; a block listed, a listed block turning clean without a write-back
// and a listed block leaving the cache each make the next look check it
// again.
TEST_F(BufferCache, TheDirtyListIsLookedAtAgainAfterEveryChangeToIt) {
  Fill(12);
  for (const std::int32_t n : {2, 5, 7}) Dirty(n, 0x20);
  EXPECT_EQ(Listed(), (TNumbers{2, 5, 7}));
  EXPECT_EQ(Listed(), (TNumbers{2, 5, 7}));
  EXPECT_TRUE(file_->HasDirtyBuffers());
  Dirty(3, 0x21);
  EXPECT_EQ(Listed(), (TNumbers{2, 3, 5, 7}));
  // Made clean by hand: taken off the list and a victim candidate again.
  TBuffer* five = Get(5);
  five->SetIsDirty(false);
  file_->PutBuffer(five);
  EXPECT_EQ(Listed(), (TNumbers{2, 3, 7}));
  EXPECT_EQ(Listed(), (TNumbers{2, 3, 7}));
  // Written back: nothing is left, however often the list is asked for.
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(Listed(), TNumbers{});
  EXPECT_FALSE(file_->HasDirtyBuffers());
  EXPECT_FALSE(file_->FlushBuffers(false));
  // A dirty block cached past the end of a file that was cut leaves the
  // cache when the block is added anew: it leaves the list too.
  Dirty(12, 0x22);
  EXPECT_EQ(Listed(), (TNumbers{12}));
  file_->NextEndingBlock = 12;
  file_->PutBuffer(Get(12));
  EXPECT_EQ(Listed(), TNumbers{});
  EXPECT_EQ(OnDisk(5), Filled(5));
  EXPECT_EQ(OnDisk(7), Filled(0x20));
}

// A run longer than a megabyte goes out in writes of a megabyte at most,
// so that the write buffer never grows to the size of a whole table.
TEST_F(BufferCache, ALongRunIsWrittenAMegabyteAtATime) {
  constexpr std::int32_t kPerWrite = (1 << 20) / TBlockFile::kBlockSize;
  constexpr std::int32_t kBlocks = kPerWrite + kPerWrite / 4;
  file_->MaxBuffers = kBlocks;
  Fill(kBlocks);
  for (std::int32_t n = 1; n <= kBlocks; ++n) Dirty(n, static_cast<std::uint8_t>(n * 7));
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(file_->Writes(), 2);
  for (const std::int32_t n : {1, kPerWrite, kPerWrite + 1, kBlocks})
    EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(n * 7))) << n;
}

// A run is handed to the system a quarter megabyte a call at most, in
// whole blocks, each call from its own place in the run: a large write
// into new file pages is slow to find memory for. Every block's bytes
// differ from those of the blocks a call's length away.
TEST_F(BufferCache, ARunGoesToTheFileInWholeBlocksOfAQuarterMegabyteAtMost) {
  constexpr std::int32_t kPerCall = (256 << 10) / TBlockFile::kBlockSize;
  constexpr std::int32_t kBlocks = 2 * kPerCall + kPerCall / 2 + 3;
  file_->MaxBuffers = kBlocks;
  Fill(kBlocks);
  const auto value = [](std::int32_t N) { return static_cast<std::uint8_t>(N * 7 + N / 256); };
  for (std::int32_t n = 1; n <= kBlocks; ++n) Dirty(n, value(n));
  file_->WriteSizes.clear();
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(file_->Writes(), 1);
  const std::vector<std::int32_t> calls = {kPerCall * TBlockFile::kBlockSize, kPerCall * TBlockFile::kBlockSize,
                                           (kBlocks - 2 * kPerCall) * TBlockFile::kBlockSize};
  std::vector<std::int32_t> block_calls;
  for (const std::int32_t size : file_->WriteSizes)
    if (size > TBlockFile::kHeaderSize) block_calls.push_back(size);
  EXPECT_EQ(block_calls, calls);
  for (const std::int32_t n : {1, kPerCall, kPerCall + 1, 2 * kPerCall + 1, kBlocks})
    EXPECT_EQ(OnDisk(n), Filled(value(n))) << n;
}

// Two files written back in turn, with runs long and short, each get their
// own blocks' bytes.
TEST_F(BufferCache, RunsOfTwoFilesInTurnWriteTheirOwnBytes) {
  const std::string other_name = name_ + "_other";
  TStubTable other_table;
  auto other = std::make_unique<TBlockFile>(other_table);
  other->SetInMemory(true);
  other->SetFileName(other_name);
  other->CreateFile();
  constexpr std::int32_t kLong = (1 << 19) / TBlockFile::kBlockSize;
  file_->MaxBuffers = kLong;
  other->MaxBuffers = kLong;
  Fill(kLong);
  other->NextEndingBlock = kLong + 1;
  other->WriteHeader(true);
  const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kLong) * TBlockFile::kBlockSize, 0);
  other->Seek(other->BlockPosition(1), 0);
  other->Write(zeros.data(), static_cast<std::int32_t>(zeros.size()));
  other->InitializeBuffers();
  const auto dirty = [](TBlockFile& File, std::int32_t Number, std::uint8_t Value) {
    TBuffer* buffer = nullptr;
    ASSERT_TRUE(File.GetBuffer(nullptr, 0, Number, false, kReadDirectionNone, buffer));
    buffer->CopyBuffer(Filled(Value).data());
    File.PutBuffer(buffer);
  };
  for (std::int32_t n = 1; n <= kLong; ++n) dirty(*file_, n, 0x21);
  dirty(*other, 3, 0x43);
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_TRUE(other->FlushBuffers(false));
  for (std::int32_t n = 1; n <= kLong; ++n) dirty(*other, n, 0x44);
  dirty(*file_, 2, 0x22);
  EXPECT_TRUE(other->FlushBuffers(false));
  EXPECT_TRUE(file_->FlushBuffers(false));
  for (const std::int32_t n : {1, 2, 3, kLong}) EXPECT_EQ(OnDisk(n), Filled(n == 2 ? 0x22 : 0x21)) << n;
  std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize);
  for (const std::int32_t n : {1, 3, kLong}) {
    other->Seek(other->BlockPosition(n), 0);
    other->Read(bytes.data(), TBlockFile::kBlockSize, false);
    EXPECT_EQ(bytes, Filled(0x44)) << n;
  }
  other.reset();
  GetFileRegistry().DeleteFile(other_name, true);
}

// Dirty blocks fewer than four blocks apart go out in one write when the
// blocks between are cached, clean and free: those are written back as the
// file has them. An uncached, a held or a longer gap splits the run.
TEST_F(BufferCache, ShortGapsOfCleanCachedBlocksJoinTheRunsAround) {
  file_->MaxBuffers = 32;
  Fill(16);
  Dirty(1, 0x11);
  Touch(2);
  Dirty(3, 0x33);  // 4 is not cached
  Dirty(5, 0x55);
  for (std::int32_t n : {6, 7, 8}) Touch(n);
  Dirty(9, 0x99);
  TBuffer* held = Get(10);
  Dirty(11, 0xbb);
  for (std::int32_t n : {12, 13, 14, 15}) Touch(n);
  Dirty(16, 0xff);
  EXPECT_EQ(file_->WriteBackBlockNumbers(),
            (std::vector<std::int32_t>{1, 2, 3, 5, 6, 7, 8, 9, 11, 16}));
  // Cut at a position, the list holds the same blocks up to the first
  // dirty block at or past it, and none after.
  const struct {
    std::int64_t Before;
    std::vector<std::int32_t> Numbers;
  } cuts[] = {{file_->BlockPosition(1), {1}},
              {file_->BlockPosition(1) + 1, {1, 2, 3}},
              {file_->BlockPosition(6), {1, 2, 3, 5, 6, 7, 8, 9}},
              {file_->BlockPosition(9), {1, 2, 3, 5, 6, 7, 8, 9}},
              {file_->BlockPosition(16), {1, 2, 3, 5, 6, 7, 8, 9, 11, 16}},
              {file_->BlockPosition(17), {1, 2, 3, 5, 6, 7, 8, 9, 11, 16}}};
  for (const auto& cut : cuts) EXPECT_EQ(file_->WriteBackBlockNumbers(cut.Before), cut.Numbers) << cut.Before;
  const std::int32_t seeks = file_->Seeks();
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(file_->Writes(), 4);
  EXPECT_EQ(file_->Seeks() - seeks, 4);
  const std::vector<std::pair<std::int32_t, std::uint8_t>> on_disk = {
      {1, 0x11}, {2, 2},  {3, 0x33}, {4, 4},   {5, 0x55}, {6, 6},   {8, 8},
      {9, 0x99}, {10, 10}, {11, 0xbb}, {12, 12}, {15, 15}, {16, 0xff}};
  for (const auto& [number, value] : on_disk) EXPECT_EQ(OnDisk(number), Filled(value)) << number;
  EXPECT_FALSE(held->IsDirty());
  file_->PutBuffer(held);
}

// Runs of every length and place, gaps of clean blocks between, written
// again and again through the same write buffer: each block on disk is
// what its buffer stores and zeros after, whatever an earlier, longer
// block left in the same place of the buffer.
TEST_F(BufferCache, EveryWrittenBlockIsItsBytesThenZerosWhateverWentBefore) {
  file_ = std::make_unique<TShortBlockFile>(table_);
  file_->SetInMemory(true);
  file_->SetFileName(name_);
  file_->CreateFile();
  file_->MaxBuffers = 8;
  constexpr std::int32_t kBlocks = 12;
  // Block n: n bytes of n, as such a block stores it.
  file_->NextEndingBlock = kBlocks + 1;
  file_->WriteHeader(true);
  std::vector<std::vector<std::uint8_t>> model(kBlocks + 1);
  for (std::int32_t n = 1; n <= kBlocks; ++n) {
    std::vector<std::uint8_t> bytes(TBlockFile::kBlockSize, 0);
    std::fill(bytes.begin(), bytes.begin() + n, static_cast<std::uint8_t>(n));
    file_->Seek(file_->BlockPosition(n), 0);
    file_->Write(bytes.data(), TBlockFile::kBlockSize);
    model[static_cast<std::size_t>(n)] = bytes;
  }
  file_->InitializeBuffers();
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    for (std::int32_t n = 1; n <= kBlocks; ++n) {
      const std::uint32_t pick = random() % 4;
      if (pick == 0) {
        Touch(n);
      } else if (pick == 1) {
        // Long ones often, so that a short one later lands on their bytes.
        const auto length = static_cast<std::uint8_t>(random() % 2 ? TBlockFile::kBlockSize - random() % 3
                                                                    : random() % (TBlockFile::kBlockSize + 1));
        std::vector<std::uint8_t> bytes = Filled(static_cast<std::uint8_t>(0x80 + round % 64));
        bytes[0] = length;
        TBuffer* buffer = Get(n);
        buffer->CopyBuffer(bytes.data());
        file_->PutBuffer(buffer);
        std::fill(bytes.begin() + length, bytes.end(), 0);
        model[static_cast<std::size_t>(n)] = bytes;
      }
    }
    ASSERT_NO_THROW(file_->FlushBuffers(false));
    for (std::int32_t n = 1; n <= kBlocks; ++n)
      ASSERT_EQ(OnDisk(n), model[static_cast<std::size_t>(n)]) << "round " << round << " block " << n;
  }
}

TEST_F(BufferCache, AHeldDirtyBlockIsSkippedInsideAndCorruptOutside) {
  Fill(2);
  TBuffer* held = Get(1);
  held->CopyBuffer(Filled(0x11).data());
  EXPECT_FALSE(file_->FlushBuffers(true));
  EXPECT_EQ(ErrorCodeOf([&] { file_->FlushBuffers(false); }), ROVIDA_FILECORRUPT);
  EXPECT_EQ(OnDisk(1), Filled(1));
  file_->PutBuffer(held);
}

// A write-back takes the blocks it wrote off the dirty list and puts them
// back on the chain as eviction candidates, in block order (the highest
// most recently used), with gap blocks left where they stood; a held dirty
// block it skipped stays listed for the next one, and a written block that
// changes again is listed anew.
TEST_F(BufferCache, AWriteBackChainsTheBlocksItWroteAndKeepsASkippedOneListed) {
  file_->MaxBuffers = 32;
  Fill(10);
  Touch(1);
  Touch(4);  // a clean gap block between 3 and 5
  Dirty(6, 0x66);
  Dirty(3, 0x33);
  Dirty(5, 0x55);
  TBuffer* held = Get(8);
  held->CopyBuffer(Filled(0x88).data());
  Dirty(9, 0x99);
  EXPECT_EQ(Chain(), (TNumbers{4, 1}));
  EXPECT_TRUE(file_->FlushBuffers(true));
  EXPECT_EQ(Listed(), TNumbers{8});
  EXPECT_EQ(Chain(), (TNumbers{9, 6, 5, 3, 4, 1}));
  EXPECT_EQ(OnDisk(8), Filled(8));
  file_->PutBuffer(held);
  Dirty(5, 0x5a);
  EXPECT_EQ(Listed(), (TNumbers{5, 8}));
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(Listed(), TNumbers{});
  EXPECT_EQ(Chain(), (TNumbers{8, 5, 9, 6, 3, 4, 1}));
  const std::vector<std::pair<std::int32_t, std::uint8_t>> on_disk = {
      {1, 1}, {3, 0x33}, {4, 4}, {5, 0x5a}, {6, 0x66}, {7, 7}, {8, 0x88}, {9, 0x99}};
  for (const auto& [number, value] : on_disk) EXPECT_EQ(OnDisk(number), Filled(value)) << number;
  // Written and clean: each of them can make room again.
  file_->MaxBuffers = 2;
  file_->AdjustBuffers();
  EXPECT_EQ(file_->BufferCount(), 2);
}

// A write-back whose write fails leaves every block of its run dirty, listed
// and off the chain, the clean gap block it joined included, and the runs
// it never reached as they were; the next write-back writes them all and
// chains them as one that never failed does.
TEST_F(BufferCache, AFailedWriteBackLeavesItsRunListedForTheNext) {
  file_->MaxBuffers = 32;
  Fill(10);
  Touch(1);
  Touch(6);  // a clean gap block between 5 and 7
  for (const std::int32_t n : {3, 4, 5, 7, 9}) Dirty(n, static_cast<std::uint8_t>(0x10 + n));
  EXPECT_EQ(Chain(), (TNumbers{6, 1}));
  file_->FailBlockWrites = true;
  EXPECT_EQ(ErrorCodeOf([&] { file_->FlushBuffers(false); }), ROVIDA_WRITEERR);
  file_->FailBlockWrites = false;
  EXPECT_EQ(Listed(), (TNumbers{3, 4, 5, 6, 7, 9}));
  EXPECT_EQ(Chain(), TNumbers{1});
  for (const std::int32_t n : {3, 4, 5, 6, 7, 9}) {
    EXPECT_TRUE(file_->PeekCachedBuffer(n)->IsDirty()) << n;
    EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(n))) << n;
  }
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(Listed(), TNumbers{});
  EXPECT_EQ(Chain(), (TNumbers{9, 7, 6, 5, 4, 3, 1}));
  const std::vector<std::pair<std::int32_t, std::uint8_t>> on_disk = {
      {1, 1}, {3, 0x13}, {4, 0x14}, {5, 0x15}, {6, 6}, {7, 0x17}, {8, 8}, {9, 0x19}};
  for (const auto& [number, value] : on_disk) EXPECT_EQ(OnDisk(number), Filled(value)) << number;
}

// A dirty list longer than a quarter megabyte, whose memory grows by whole
// 2 MB pieces, still lists every block once, in order, and writes each.
TEST_F(BufferCache, ADirtyListPastAQuarterMegabyteKeepsEveryBlock) {
  constexpr std::int32_t kBlocks = 100000;
  file_->MaxBuffers = kBlocks;
  Fill(kBlocks);
  // Every other block in rising order, then the rest falling.
  for (std::int32_t n = 1; n <= kBlocks; n += 2) Dirty(n, static_cast<std::uint8_t>(n + 1));
  for (std::int32_t n = kBlocks; n >= 2; n -= 2) Dirty(n, static_cast<std::uint8_t>(n + 1));
  const TBlockNumbers& numbers = file_->DirtyBlockNumbers();
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kBlocks));
  for (std::int32_t n = 1; n <= kBlocks; ++n) ASSERT_EQ(numbers[static_cast<std::size_t>(n - 1)], n);
  EXPECT_TRUE(file_->FlushBuffers(true));
  EXPECT_FALSE(file_->HasDirtyBuffers());
  for (const std::int32_t n : {1, 2, 65535, 65536, 65537, kBlocks - 1, kBlocks})
    EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(n + 1))) << n;
}

TEST_F(BufferCache, NothingIsWrittenInsideATransaction) {
  file_->MaxBuffers = 2;
  Fill(0);
  const std::int64_t size = file_->GetSize();
  table_.InTrans = true;
  for (std::int32_t n = 1; n <= 6; ++n) Dirty(n, static_cast<std::uint8_t>(0x10 + n));
  EXPECT_EQ(file_->Writes(), 0);
  EXPECT_EQ(file_->BufferCount(), 6);
  EXPECT_GE(file_->BufferCapacity(), 6);
  EXPECT_EQ(file_->GetSize(), size);

  table_.InTrans = false;  // commit
  EXPECT_TRUE(file_->FlushBuffers(true));
  EXPECT_EQ(file_->Writes(), 1);  // blocks 1 to 6 are one run
  for (std::int32_t n = 1; n <= 6; ++n) EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(0x10 + n)));
  file_->AdjustBuffers();
  EXPECT_EQ(file_->BufferCount(), 2);
  EXPECT_EQ(file_->BufferCapacity(), 2);
}

TEST_F(BufferCache, AnOwnerThatKeepsDirtyBlocksMakesTheCacheGrowInsteadOfWriting) {
  file_->MaxBuffers = 2;
  Fill(8);
  const std::int64_t size = file_->GetSize();
  table_.KeepsDirtyBlocks = true;
  for (std::int32_t n = 1; n <= 5; ++n) Dirty(n, static_cast<std::uint8_t>(0x20 + n));
  EXPECT_EQ(file_->Writes(), 0);
  EXPECT_EQ(file_->BufferCount(), 5);
  EXPECT_EQ(file_->GetSize(), size);
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(n)));

  // Clean blocks are still given up; the dirty ones are not.
  Touch(6);
  Touch(7);
  Touch(8);
  EXPECT_EQ(file_->Writes(), 0);
  EXPECT_GT(file_->Evictions(), 0);
  file_->AdjustBuffers();  // nothing dirty may go: the cache stays as big
  EXPECT_EQ(file_->Writes(), 0);
  EXPECT_GE(file_->BufferCount(), 5);

  // The owner's flush writes them all and the cache shrinks back.
  EXPECT_TRUE(file_->FlushBuffers(false));
  EXPECT_EQ(file_->Writes(), 1);  // blocks 1 to 5 are one run
  for (std::int32_t n = 1; n <= 5; ++n) EXPECT_EQ(OnDisk(n), Filled(static_cast<std::uint8_t>(0x20 + n)));
  file_->AdjustBuffers();
  EXPECT_EQ(file_->BufferCount(), 2);
}

TEST_F(BufferCache, ShortReadsAreAcceptedOnlyForBlocksThisProcessAdded) {
  Fill(2);
  file_->NextEndingBlock = 4;  // the header counts a block the file lacks
  TBuffer* buffer = nullptr;
  EXPECT_EQ(ErrorCodeOf([&] { file_->GetBuffer(nullptr, 0, 3, false, 0, buffer); }), ROVIDA_READERR);
  EXPECT_EQ(file_->BufferCount(), 0);  // a failed read enters nothing

  file_->SetExclusive(true);
  table_.Written = true;
  TBuffer* three = Get(3);
  EXPECT_TRUE(three->IsEqualToBuffer(Filled(0).data()));
  file_->PutBuffer(three);
}

TEST_F(BufferCache, ComputesTheLimitFromTheByteBudget) {
  struct Case {
    std::int32_t max_size, max_count, buffer_size, instance_size, expected;
  };
  const Case cases[] = {
      {32768, 8192, 100, 28, 256},  // the budget decides
      {32768, 10, 100, 28, 10},     // the count caps it
      {32768, 8192, 0, 28, 8192},   // no buffer size: the count
      {100, 8192, 4096, 64, 1},     // never below one
  };
  for (const Case& c : cases)
    EXPECT_EQ(TBufferedFile::ComputeMaxBufferCount(c.max_size, c.max_count, c.buffer_size,
                                                    c.instance_size),
              c.expected);
}

TEST_F(BufferCache, RandomBlockNumbersNeverReachOutsideTheFile) {
  Fill(4);
  file_->NextEndingBlock = 9;  // header claims more than the file holds
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::int32_t> number(-3, 12);
  for (int i = 0; i < 300; ++i) {
    TBuffer* buffer = nullptr;
    const std::int32_t n = number(gen);
    try {
      if (file_->GetBuffer(nullptr, 0, n, (i & 1) != 0, 1 + (i % 2), buffer)) {
        EXPECT_EQ(buffer->Number(), n);
        file_->PutBuffer(buffer);
      }
    } catch (const EROVIDAEngineError& e) {
      EXPECT_TRUE(e.ErrorCode() == ROVIDA_READERR || e.ErrorCode() == ROVIDA_FILECORRUPT) << e.what();
    }
  }
}

// Two openers of one file, as two processes would see it: the update stamp
// in the header tells the second that its cache is stale.
TEST_F(BufferCache, AMovedHeaderStampDropsTheCache) {
  Fill(3);
  file_->CloseFile();
  file_->SetExclusive(false);
  file_->OpenFile();
  file_->ReadHeader();

  TStubTable other_table;
  TBlockFile other(other_table);
  other.SetInMemory(true);
  other.SetFileName(name_);
  other.OpenFile();
  other.ReadHeader();
  other.InitializeBuffers();
  other_table.OnMiss = [&] {
    if (!other.CheckForChanges()) return false;
    other.FreeBuffers();
    return true;
  };
  // A cursor in the middle of a step holds block 1 across the miss.
  TBuffer* held = nullptr;
  ASSERT_TRUE(other.GetBuffer(nullptr, 0, 1, false, 0, held));
  EXPECT_FALSE(other.CheckForChanges());

  Dirty(1, 0x5A);
  file_->FlushBuffers(true);
  file_->WriteHeader(true);

  TBuffer* buffer = nullptr;
  EXPECT_FALSE(other.GetBuffer(nullptr, 0, 2, false, 0, buffer));
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(other.BufferCount(), 0);
  // The held block left the cache but stays the holder's until released.
  EXPECT_EQ(held->Number(), 1);
  EXPECT_FALSE(held->IsEqualToBuffer(Filled(0x5A).data()));
  other.PutBuffer(held);
  ASSERT_TRUE(other.GetBuffer(nullptr, 0, 1, false, 0, buffer));
  EXPECT_TRUE(buffer->IsEqualToBuffer(Filled(0x5A).data()));
  other.PutBuffer(buffer);

  // With strict detection the read lock is already held: no check per miss.
  other_table.Strict = true;
  const int checks = other_table.MissChecks;
  ASSERT_TRUE(other.GetBuffer(nullptr, 0, 3, false, 0, buffer));
  other.PutBuffer(buffer);
  EXPECT_EQ(other_table.MissChecks, checks);
}

}  // namespace
}  // namespace rovida
