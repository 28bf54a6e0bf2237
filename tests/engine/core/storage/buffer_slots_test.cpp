// The cache's slots by block number: numbers up to the file's size in
// slots, numbers far past it in a map, and every buffer put found again
// wherever it went; every way a buffer leaves them raises the count of
// buffers that left a cache, and nothing else does.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/storage/buffer_slots.h"
#include "tests/engine/core/storage/buffered_file_fixture.h"

namespace rovida {
namespace {

using testing_support::TBlockFile;
using testing_support::TStubTable;

class BufferSlots : public ::testing::Test {
 protected:
  // A buffer numbered Number; the pointer stays the caller's to compare.
  TBuffer* Put(std::int32_t Number, std::int32_t DenseLimit) {
    auto buffer = std::make_unique<TBuffer>(file_);
    buffer->SetNumber(Number);
    TBuffer* at = buffer.get();
    slots_.Put(Number, std::move(buffer), DenseLimit);
    return at;
  }

  TStubTable table_;
  TBlockFile file_{table_};
  TBufferSlots slots_;
};

// Numbers far past the limit go to the map and move to the slots once the
// file grows past them; a number the slots cover already stays findable
// when the limit falls below it (a file cut or emptied); a second put of a
// number keeps the first buffer.
TEST_F(BufferSlots, EveryBufferPutIsFoundWhereverItWent) {
  std::vector<std::pair<std::int32_t, TBuffer*>> put;
  put.emplace_back(9000, Put(9000, 100));
  put.emplace_back(1, Put(1, 100));
  put.emplace_back(5000, Put(5000, 10000));
  put.emplace_back(-3, Put(-3, 100));
  put.emplace_back(20000, Put(20000, 30000));
  put.emplace_back(1400, Put(1400, 1000));  // the limit fell below it
  put.emplace_back(1000001, Put(1000001, 2000));
  EXPECT_EQ(slots_.size(), put.size());
  for (const auto& [number, buffer] : put) EXPECT_EQ(slots_.Find(number), buffer) << number;
  EXPECT_EQ(slots_.Find(2), nullptr);
  EXPECT_EQ(slots_.Find(8999), nullptr);
  EXPECT_EQ(slots_.Find(1000000), nullptr);

  auto again = std::make_unique<TBuffer>(file_);
  slots_.Put(1400, std::move(again), 1000);
  EXPECT_EQ(slots_.Find(1400), put[5].second);
  EXPECT_EQ(slots_.size(), put.size());

  // Taken out one by one, from slots and map alike.
  for (const auto& [number, buffer] : put) {
    std::unique_ptr<TBuffer> taken = slots_.Take(number);
    EXPECT_EQ(taken.get(), buffer) << number;
    EXPECT_EQ(slots_.Find(number), nullptr) << number;
  }
  EXPECT_EQ(slots_.size(), 0u);
  EXPECT_EQ(slots_.Take(5000), nullptr);
}

// A walk over numbers finds what a look-up of each finds, rising, falling
// or jumping, across chunks of slots, past what they cover, into the map
// and at negative numbers; and so does a look-up by a covered slot.
TEST_F(BufferSlots, AWalkAndACoveredSlotFindWhatALookUpFinds) {
  for (const std::int32_t number : {1, 2, 3, 700, 2046, 2047, 2048, 2049, 4095, 4096, 6000}) Put(number, 6000);
  Put(9000, 6000);  // in the map
  // The first chunk grew only as far as its numbers needed.
  const std::int32_t walked[] = {0,    1,    2,    3,    4,    699,  700,   2046, 2047, 2048, 2049, 2050,
                                 4095, 4096, 4097, 6000, 6001, 6143, 6144,  8999, 9000, 9001, 3,    2047,
                                 2048, 1,    -1,   -5,   2,    9000, 12000, 6000, 700,  4096, 4095, 2049};
  TBufferSlots::TWalk walk(slots_);
  for (const std::int32_t number : walked) {
    EXPECT_EQ(walk.Find(number), slots_.Find(number)) << number;
    const std::unique_ptr<TBuffer>* slot = slots_.CoveredSlot(number);
    if (slot != nullptr) {
      EXPECT_EQ(slot->get(), slots_.Find(number)) << number;
    }
    if (number == 9000 || number < 0 || number > 6143) {
      EXPECT_EQ(slot, nullptr) << number;
    }
  }
}

// A buffer is taken only from its own number's slot or map entry: asked
// with another buffer, or a number holding none, nothing moves.
TEST_F(BufferSlots, TakeIfTakesOnlyTheBufferNamed) {
  TBuffer* dense = Put(12, 100);
  TBuffer* sparse = Put(70000, 100);
  TBuffer stranger(file_);
  struct TCase {
    std::int32_t Number;
    const TBuffer* Asked;
    TBuffer* Taken;  // nullptr: nothing moves
  };
  const TCase cases[] = {
      {12, sparse, nullptr}, {70000, dense, nullptr}, {12, &stranger, nullptr}, {13, dense, nullptr},
      {69999, sparse, nullptr}, {-4, dense, nullptr}, {12, dense, dense}, {70000, sparse, sparse},
      {12, dense, nullptr},  // taken already
  };
  std::vector<std::unique_ptr<TBuffer>> out;
  for (const TCase& c : cases) {
    std::unique_ptr<TBuffer> taken = slots_.TakeIf(c.Number, c.Asked);
    EXPECT_EQ(taken.get(), c.Taken) << c.Number;
    if (taken) out.push_back(std::move(taken));
    const auto gone = [&](const TBuffer* Buffer) {
      for (const auto& held : out)
        if (held.get() == Buffer) return true;
      return false;
    };
    EXPECT_EQ(slots_.size(), 2 - out.size()) << c.Number;
    EXPECT_EQ(slots_.Find(12), gone(dense) ? nullptr : dense) << c.Number;
    EXPECT_EQ(slots_.Find(70000), gone(sparse) ? nullptr : sparse) << c.Number;
  }
  EXPECT_EQ(out.size(), 2u);
}

// Emptied, the slots hand over the buffers a caller still holds and keep
// none; numbers put afterwards are found as before.
TEST_F(BufferSlots, EmptyingHandsOverHeldBuffersOnly) {
  TBuffer* held = Put(7, 100);
  held->IncUseCount();
  TBuffer* far = Put(50000, 100);
  far->IncUseCount();
  Put(8, 100);
  Put(60000, 100);
  std::vector<std::unique_ptr<TBuffer>> kept;
  slots_.clear(kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].get(), held);
  EXPECT_EQ(kept[1].get(), far);
  EXPECT_EQ(slots_.size(), 0u);
  for (const std::int32_t number : {7, 8, 50000, 60000}) EXPECT_EQ(slots_.Find(number), nullptr) << number;
  TBuffer* back = Put(8, 100);
  EXPECT_EQ(slots_.Find(8), back);
  EXPECT_EQ(slots_.size(), 1u);
}

// A write takes the record its read noted without a look-up while the
// count stands, so the count must move whenever a buffer left, from the
// slots or from the map; whatever leaves none in (a look-up, a miss, a
// second put of a number, emptying empty slots) leaves it as it was.
TEST_F(BufferSlots, TheLeftCountMovesExactlyWhenABufferLeaves) {
  struct TCase {
    const char* Name;
    std::function<void(std::optional<TBufferSlots>&, std::vector<std::unique_ptr<TBuffer>>&)> Step;
    bool Moves;
  };
  // Each case starts from slots holding a dense 12 and a sparse 70000.
  const std::vector<TCase> cases = {
      {"a look-up", [](auto& S, auto&) { S->Find(12); }, false},
      {"a new number put", [this](auto& S, auto&) { S->Put(13, std::make_unique<TBuffer>(file_), 100); }, false},
      {"a second put of a number", [this](auto& S, auto&) { S->Put(12, std::make_unique<TBuffer>(file_), 100); },
       false},
      {"a take of a number holding none", [](auto& S, auto& Out) { Out.push_back(S->Take(14)); }, false},
      {"a take naming another buffer", [](auto& S, auto& Out) { Out.push_back(S->TakeIf(12, S->Find(70000))); },
       false},
      {"a take from the slots", [](auto& S, auto& Out) { Out.push_back(S->Take(12)); }, true},
      {"a take from the map", [](auto& S, auto& Out) { Out.push_back(S->Take(70000)); }, true},
      {"a named take from the slots", [](auto& S, auto& Out) { Out.push_back(S->TakeIf(12, S->Find(12))); },
       true},
      {"a named take from the map", [](auto& S, auto& Out) { Out.push_back(S->TakeIf(70000, S->Find(70000))); },
       true},
      {"emptied", [](auto& S, auto&) { S->clear(); }, true},
      {"emptied, held buffers handed over",
       [](auto& S, auto& Out) {
         S->Find(12)->IncUseCount();
         S->clear(Out);
       },
       true},
      {"emptied, buffers kept as spares", [](auto& S, auto& Out) { S->clear(Out, &Out, 10); }, true},
      {"the slots destroyed", [](auto& S, auto&) { S.reset(); }, true},
      {"empty slots emptied",
       [](auto& S, auto& Out) {
         Out.push_back(S->Take(12));
         Out.push_back(S->Take(70000));
         const std::uint64_t before = TBufferSlots::LeftCount();
         S->clear();
         S.reset();
         EXPECT_EQ(TBufferSlots::LeftCount(), before);
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::optional<TBufferSlots> slots(std::in_place);
    for (const std::int32_t number : {12, 70000}) {
      auto buffer = std::make_unique<TBuffer>(file_);
      buffer->SetNumber(number);
      slots->Put(number, std::move(buffer), 100);
    }
    std::vector<std::unique_ptr<TBuffer>> out;
    const std::uint64_t before = TBufferSlots::LeftCount();
    c.Step(slots, out);
    EXPECT_EQ(TBufferSlots::LeftCount() != before, c.Moves);
  }
}

// Buffers that leave while leaving is deferred (the victims of a run read
// on a miss) move the count once, at the outermost end and not before; a
// deferral in which none left moves it not at all.
TEST_F(BufferSlots, DeferredLeavingMovesTheCountOnceAtTheOutermostEnd) {
  struct TCase {
    const char* Name;
    std::vector<std::int32_t> Taken;  // numbers taken inside the inner deferral
    bool Nested;
    bool Moves;
  };
  const std::vector<TCase> cases = {
      {"none left", {}, false, false},
      {"none left, nested", {}, true, false},
      {"one left", {12}, false, true},
      {"several left", {12, 13, 70000}, false, true},
      {"several left, nested", {12, 70000}, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBufferSlots slots;
    for (const std::int32_t number : {12, 13, 70000}) {
      auto buffer = std::make_unique<TBuffer>(file_);
      buffer->SetNumber(number);
      slots.Put(number, std::move(buffer), 100);
    }
    std::vector<std::unique_ptr<TBuffer>> out;
    const std::uint64_t before = TBufferSlots::LeftCount();
    slots.DeferLeaving();
    if (c.Nested) slots.DeferLeaving();
    for (const std::int32_t number : c.Taken) out.push_back(slots.TakeIf(number, slots.Find(number)));
    EXPECT_EQ(TBufferSlots::LeftCount(), before);
    if (c.Nested) {
      slots.EndDeferredLeaving();
      EXPECT_EQ(TBufferSlots::LeftCount(), before);
    }
    slots.EndDeferredLeaving();
    EXPECT_EQ(TBufferSlots::LeftCount() != before, c.Moves);
    EXPECT_LE(TBufferSlots::LeftCount() - before, 1u);
    // Past the end, each leaving counts again.
    const std::uint64_t after = TBufferSlots::LeftCount();
    out.push_back(slots.Take(13));
    EXPECT_EQ(TBufferSlots::LeftCount() != after, out.back() != nullptr);
  }
}

// Asking ahead in stages only hints: from any number (below the slots, a
// chunk's last slots, across into the next chunk, past the slots, into the
// map) it reads no slot outside them and leaves every buffer where it was.
TEST_F(BufferSlots, AskingAheadInStagesChangesNothing) {
  std::vector<std::pair<std::int32_t, TBuffer*>> put;
  for (const std::int32_t number : {1, 9, 17, 2040, 2047, 2048, 2056, 4100, 90000})
    put.emplace_back(number, Put(number, 4100));
  const std::uint64_t left = TBufferSlots::LeftCount();
  for (const std::int32_t number : {-30, -1, 0, 1, 2000, 2023, 2024, 2030, 2047, 4090, 4100, 4101, 89990, 90000})
    for (const std::int32_t step : {0, 1, 8})
      slots_.PrefetchStages(number, step);
  EXPECT_EQ(slots_.size(), put.size());
  for (const auto& [number, buffer] : put) EXPECT_EQ(slots_.Find(number), buffer) << number;
  EXPECT_EQ(TBufferSlots::LeftCount(), left);
}

}  // namespace
}  // namespace rovida
