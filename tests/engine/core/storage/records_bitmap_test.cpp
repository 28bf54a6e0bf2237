/*
 * Checks a set of record numbers, counted from 1 up to a chosen size, mostly by making the same
 * changes to a std::set and comparing the two. Members turns a bitmap into such a set through
 * single lookups, so the walks, the count, the runs and the list are judged by something other
 * than themselves. The random tests seed their engines with fixed numbers, which makes a failing
 * round come up again. In most of them the count is asked for between changes, because a kept
 * count can go wrong while the membership stays right.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/storage/records_bitmap.h"

namespace rovida {
namespace {

// The size has to come first: a new set has no records, and SetBit ignores a number outside the
// size.
TRecordsBitmap Make(std::int32_t size, std::initializer_list<std::int32_t> records) {
  TRecordsBitmap b;
  b.SetNumOfBits(size);
  for (auto r : records) b.SetBit(r);
  return b;
}

// Asks for each record by itself, from 1 to the size. A bit left set above the size does not show
// here; the count and the walks have to reveal it.
std::set<std::int32_t> Members(const TRecordsBitmap& b) {
  std::set<std::int32_t> out;
  for (std::int32_t r = 1; r <= b.NumOfBits(); ++r)
    if (b.IsBitSet(r)) out.insert(r);
  return out;
}

// And, or, xor and not of two sets against the reference sets they hold,
// and a walk over each set both ways.
void ExpectCombinesLikeSets(const TRecordsBitmap& a, const TRecordsBitmap& b, const std::set<std::int32_t>& sa,
                            const std::set<std::int32_t>& sb) {
  // The size comes from a alone, so both sets must have the same size, as the callers see to.
  const std::int32_t size = a.NumOfBits();
  std::set<std::int32_t> both, either, odd, notA;
  for (std::int32_t r = 1; r <= size; ++r) {
    const bool ia = sa.count(r), ib = sb.count(r);
    if (ia && ib) both.insert(r);
    if (ia || ib) either.insert(r);
    if (ia != ib) odd.insert(r);
    if (!ia) notA.insert(r);
  }
  TRecordsBitmap x;
  // The combinations change their target in place, so x starts again from a before each one;
  // without that, the or would work on the result of the and.
  x.Assign(a);
  x.AndBits(b);
  EXPECT_EQ(Members(x), both);
  x.Assign(a);
  x.OrBits(b);
  EXPECT_EQ(Members(x), either);
  EXPECT_EQ(x.GetTotalBitsSet(), static_cast<std::int32_t>(either.size()));
  x.Assign(a);
  x.XorBits(b);
  EXPECT_EQ(Members(x), odd);
  x.Assign(a);
  x.NotBits();
  EXPECT_EQ(Members(x), notA);
  EXPECT_EQ(x.GetTotalBitsSet(), static_cast<std::int32_t>(notA.size()));

  // Walking visits every member in order, both ways.
  for (const auto& [set, members] : {std::pair{&a, &sa}, std::pair{&b, &sb}}) {
    std::vector<std::int32_t> forward, backward;
    // A walk looks strictly past the value it is given, hence the starts at 0 and at size + 1,
    // just outside the set. The call itself moves v on, and the loop ends when it returns false.
    for (std::int32_t v = 0; set->GetNextBitsSet(v, 1);) forward.push_back(v);
    for (std::int32_t v = size + 1; set->GetPreviousBitsSet(v, 1);) backward.push_back(v);
    EXPECT_EQ(forward, std::vector<std::int32_t>(members->begin(), members->end()));
    EXPECT_EQ(backward, std::vector<std::int32_t>(members->rbegin(), members->rend()));
  }
}

TEST(RecordsBitmap, EmptySetHasNoStorage) {
  TRecordsBitmap b;
  EXPECT_EQ(b.BitmapSize(), 0);
  EXPECT_EQ(b.GetTotalBitsSet(), 0);
  std::int32_t v = 0;
  EXPECT_FALSE(b.GetNextBitsSet(v, 1));
  EXPECT_FALSE(b.GetPreviousBitsSet(v, 1));
  b.SetNumOfBits(40);
  // 40 records need two words of 32 bits, which is 8 bytes; more may be reserved.
  EXPECT_GE(b.BitmapSize(), 8);
  b.SetNumOfBits(0);
  EXPECT_EQ(b.BitmapSize(), 0);
}

TEST(RecordsBitmap, EdgeWordKeepsBitsAboveTheSizeClear) {
  // 33 records fill one word and a single bit of the next. If SetBits or NotBits touched the other
  // 31 bits of that word, the count would come out as 64 rather than 33, or as 31 rather than 0
  // after the first not.
  TRecordsBitmap b = Make(33, {});
  b.SetBits();
  EXPECT_EQ(b.GetTotalBitsSet(), 33);
  EXPECT_FALSE(b.IsBitSet(34));
  std::int32_t v = 33;
  EXPECT_FALSE(b.GetNextBitsSet(v, 1));
  // A walk that finds nothing leaves the value as it was.
  EXPECT_EQ(v, 33);
  b.NotBits();
  EXPECT_EQ(b.GetTotalBitsSet(), 0);
  b.NotBits();
  EXPECT_EQ(b.GetTotalBitsSet(), 33);
  b.ClearBits();
  EXPECT_EQ(b.GetTotalBitsSet(), 0);
}

TEST(RecordsBitmap, SingleRecordsIgnoreValuesOutsideTheSet) {
  // 0, -3 and 65 lie outside 1 to 64 and must leave no trace; the other four are the first and
  // last records of the two words.
  TRecordsBitmap b = Make(64, {0, -3, 65, 1, 32, 33, 64});
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{1, 32, 33, 64}));
  EXPECT_FALSE(b.IsBitSet(0));
  EXPECT_FALSE(b.IsBitSet(-1));
  b.ClearBit(32);
  b.ClearBit(0);
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{1, 33, 64}));
}

TEST(RecordsBitmap, WalksForwardAndBackward) {
  const TRecordsBitmap sparse = Make(100, {5, 70});
  TRecordsBitmap full = Make(100, {});
  // 33 to 64 fill the second word completely, so a walk of many steps has a full word to count
  // through or pass over.
  for (std::int32_t r = 33; r <= 64; ++r) full.SetBit(r);
  full.SetBit(90);
  // The n-th record strictly after or before from is wanted. In the full set, 25 steps on from 40
  // pass the 24 records 41 to 64 and land on 90; 33 steps back from 100 take 90 first and then 64
  // down to 33. One step more finds nothing, and value then repeats from. An n of 0 finds nothing
  // either.
  const struct {
    const TRecordsBitmap* set;
    bool forward;
    std::int32_t from;
    std::int32_t n;
    bool found;
    std::int32_t value;
  } cases[] = {
      {&sparse, true, 0, 1, true, 5},      {&sparse, true, 0, 2, true, 70},
      {&sparse, true, 0, 3, false, 0},     {&sparse, true, 5, 1, true, 70},
      {&sparse, true, 70, 1, false, 70},   {&sparse, false, 70, 1, true, 5},
      {&sparse, false, 5, 1, false, 5},    {&sparse, false, 101, 1, true, 70},
      {&sparse, false, 1000, 2, true, 5},  {&sparse, true, -10, 1, true, 5},
      {&sparse, true, 0, 0, false, 0},     {&full, true, 32, 10, true, 42},
      {&full, false, 65, 3, true, 62},     {&full, true, 0, 32, true, 64},
      {&full, true, 0, 33, true, 90},      {&full, true, 40, 25, true, 90},
      {&full, false, 100, 2, true, 64},    {&full, false, 100, 33, true, 33},
      {&full, false, 100, 34, false, 100}, {&full, true, 31, 1, true, 33},
      {&full, false, 34, 1, true, 33},     {&full, false, 33, 1, false, 33},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.forward ? "next" : "previous") << " from " << c.from
                                    << " n " << c.n);
    std::int32_t v = c.from;
    const bool found = c.forward ? c.set->GetNextBitsSet(v, c.n) : c.set->GetPreviousBitsSet(v, c.n);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(v, c.value);
  }
}

TEST(RecordsBitmap, ShrinkingDropsRecordsAndGrowingFindsThemClear) {
  TRecordsBitmap b = Make(100, {10, 80, 50, 51});
  // The new size falls inside a word: 50 is still a member, while 51, its neighbour in the same
  // word, and 80 go.
  b.SetNumOfBits(50);
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{10, 50}));
  EXPECT_EQ(b.GetTotalBitsSet(), 2);
  // Growing again must not bring back 51 or 80, so their bits have to be really cleared by the
  // shrink or the growth, not just hidden by the size.
  b.SetNumOfBits(100);
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{10, 50}));
  const std::int32_t storage = b.BitmapSize();
  b.SetNumOfBits(20);
  b.SetNumOfBits(90);
  EXPECT_EQ(b.BitmapSize(), storage) << "storage is reused, never shrunk";
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{10}));
}

TEST(RecordsBitmap, CombinesAgainstAReferenceSet) {
  std::mt19937 gen(5);
  // The sizes lie on and around the word edges: 31, 32 and 33 records take one word not quite
  // full, one full word, and one word plus a bit.
  for (std::int32_t size : {1, 31, 32, 33, 64, 100, 1000}) {
    SCOPED_TRACE(size);
    TRecordsBitmap a, b;
    a.SetNumOfBits(size);
    b.SetNumOfBits(size);
    std::set<std::int32_t> sa, sb;
    for (std::int32_t r = 1; r <= size; ++r) {
      if (gen() % 3 == 0) a.SetBit(r), sa.insert(r);
      if (gen() % 2 == 0) b.SetBit(r), sb.insert(r);
    }
    ExpectCombinesLikeSets(a, b, sa, sb);
  }
}

TEST(RecordsBitmap, FewRecordsOfALargeSetCombineAndWalkLikeAReference) {
  // Records in a few clusters far apart (set in both orders), the way a
  // filter of a few rows of a large table fills its set; the sizes shrink
  // and grow around them.
  std::mt19937 gen(17);
  const std::int32_t size = 100000;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TRecordsBitmap a, b;
    a.SetNumOfBits(size);
    b.SetNumOfBits(size);
    std::set<std::int32_t> sa, sb;
    for (int cluster = 0; cluster < 3; ++cluster) {
      const std::int32_t at = static_cast<std::int32_t>(gen() % size) + 1;
      for (std::int32_t i = 0; i < 40; ++i) {
        // The clusters of a reach up from their start and those of b reach down, both held within
        // 1 to size, so the two sets seldom cover the same words.
        const std::int32_t ra = std::min(size, at + static_cast<std::int32_t>(gen() % 200));
        const std::int32_t rb = std::max(1, at - static_cast<std::int32_t>(gen() % 200));
        a.SetBit(ra), sa.insert(ra);
        b.SetBit(rb), sb.insert(rb);
      }
    }
    // Every other round refills a from the top down: 43 records from 100000 to 99706, each set
    // below all those before it.
    if (round % 2) {
      a.ClearBits();
      sa.clear();
      for (std::int32_t r = size; r > size - 300; r -= 7) a.SetBit(r), sa.insert(r);
    }
    ExpectCombinesLikeSets(a, b, sa, sb);

    // Steps of several records at once, from outside the stored words too.
    std::int32_t v = 0;
    // Many draws can fall on the same record, above all where they are held to an end of the set,
    // so five members are not certain.
    if (sb.size() >= 5) {
      ASSERT_TRUE(b.GetNextBitsSet(v, 5));
      // Five steps from before the first member end on the fifth, which is four past begin.
      EXPECT_EQ(v, *std::next(sb.begin(), 4));
      v = size + 1;
      ASSERT_TRUE(b.GetPreviousBitsSet(v, 5));
      EXPECT_EQ(v, *std::next(sb.rbegin(), 4));
    }

    // Shrinking below a cluster drops it; growing again finds it clear.
    const std::int32_t cut = *std::next(sb.begin(), static_cast<std::ptrdiff_t>(sb.size() / 2));
    b.SetNumOfBits(cut);
    b.SetNumOfBits(size);
    sb.erase(sb.upper_bound(cut), sb.end());
    EXPECT_EQ(Members(b), sb);
    EXPECT_EQ(b.GetTotalBitsSet(), static_cast<std::int32_t>(sb.size()));
  }
}

TEST(RecordsBitmap, CountFollowsEveryKindOfChange) {
  // The count is kept between calls: each step checks it against a fresh
  // count of the members.
  std::mt19937 gen(11);
  TRecordsBitmap a, other;
  other.SetNumOfBits(300);
  for (std::int32_t r = 1; r <= 300; r += 3) other.SetBit(r);
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(a.GetTotalBitsSet(), static_cast<std::int32_t>(Members(a).size()));
  };
  a.SetNumOfBits(100);
  check("new");
  for (int i = 0; i < 200; ++i) {
    // The draws run from 0 to 119 against a size of 100, so 0 and 101 to 119 must change neither
    // the members nor the count.
    const std::int32_t r = static_cast<std::int32_t>(gen() % 120);  // some outside the set
    if (gen() % 2) a.SetBit(r); else a.ClearBit(r);
    // The result is dropped on purpose: asking makes the set take its count now, so the next
    // single change has to keep it right rather than leave it to a fresh count at the end.
    a.GetTotalBitsSet();  // counted between single changes
  }
  check("single bits");
  a.SetNumOfBits(250);
  check("grown");
  a.SetBit(250);
  // The second call finds the record already set and must not count it again.
  a.SetBit(250);
  check("set twice");
  a.SetNumOfBits(64);
  check("shrunk");
  // The source has a size of 300 and the target one of 64, so the count is also checked against a
  // source longer than the set it goes into.
  a.OrBits(other);
  check("or");
  a.AndBits(other);
  check("and");
  a.NotBits();
  check("not");
  a.SetBits();
  a.ClearBit(7);
  check("all but one");
  a.Assign(other);
  // The copy holds 100 records, 1 among them. The first clear takes the count to 99 and the
  // second, finding nothing to clear, must leave it there.
  a.ClearBit(1);
  a.ClearBit(1);
  check("assigned");
  a.ClearBits();
  a.SetBit(3);
  check("cleared");
  // Going down to no records drops record 3, so after the growth 40 is the one member.
  a.SetNumOfBits(0);
  a.SetNumOfBits(40);
  a.SetBit(40);
  check("emptied");
}

// A set of 1 to 300 records whose members lie from a record taken at
// random on: one record in Every when Few, else all but one in Every; and
// its reference.
struct TRandomSet {
  std::int32_t Size = 0;
  TRecordsBitmap Bits;
  std::set<std::int32_t> Ref;
};
TRandomSet RandomSet(std::mt19937& Gen, std::uint32_t Every, bool Few) {
  TRandomSet set;
  set.Size = 1 + static_cast<std::int32_t>(Gen() % 300);
  set.Bits.SetNumOfBits(set.Size);
  // Nothing below low is set. With low at 70, say, the first two words have no members, which
  // gives the set a chance to begin its storage later.
  const std::int32_t low = static_cast<std::int32_t>(Gen() % static_cast<std::uint32_t>(set.Size)) + 1;
  for (std::int32_t r = low; r <= set.Size; ++r)
    if ((Gen() % Every == 0) == Few) {
      set.Bits.SetBit(r);
      set.Ref.insert(r);
    }
  return set;
}

// A range of records from 20 below 1 to 20 above Size, up to 90 long.
std::pair<std::int32_t, std::int32_t> RandomRange(std::mt19937& Gen, std::int32_t Size) {
  // For a Size of 100 the first record lies from -20 to 119, and the last up to 89 above it, so a
  // range is never empty but may lie wholly outside the set.
  const std::int32_t first = static_cast<std::int32_t>(Gen() % static_cast<std::uint32_t>(Size + 40)) - 20;
  return {first, first + static_cast<std::int32_t>(Gen() % 90)};
}

TEST(RecordsBitmap, RunsEndAndClearAgainstAReferenceSet) {
  // Runs of set records across word edges, a set stored from a later word
  // on, and ranges reaching below and above the set: each run's end and
  // each cleared range against a reference, the count kept throughout.
  std::mt19937 gen(23);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Seven in eight records from the low one on are set, which makes runs long enough to cross
    // word edges.
    TRandomSet set = RandomSet(gen, 8, false);
    const std::int32_t size = set.Size;
    TRecordsBitmap& b = set.Bits;
    std::set<std::int32_t>& ref = set.Ref;
    // Takes the count before any change, so the range clears below have to correct it by the
    // number of members they really remove.
    b.GetTotalBitsSet();
    for (std::int32_t r = 0; r <= size + 1; ++r) {
      // The expected answer for a record that is not set is the one before it. With 5, 6 and 7
      // set, 5 gives 7, while 4 gives 3 and 8 gives 7; no separate value for "no run" exists.
      std::int32_t end = r - 1;
      while (r >= 1 && ref.count(end + 1)) ++end;
      ASSERT_EQ(b.LastOfRun(r), end) << r;
      // Bounded, the run stops at its limit, one past its start or across
      // a word edge.
      for (const std::int32_t limit : {r, r + 1, r + 33})
        ASSERT_EQ(b.LastOfRun(r, limit), std::min(end, limit)) << r << " to " << limit;
    }
    for (int cut = 0; cut < 4; ++cut) {
      const auto [first, last] = RandomRange(gen, size);
      b.ClearBitRange(first, last);
      for (std::int32_t r = first; r <= last; ++r) ref.erase(r);
      ASSERT_EQ(Members(b), ref) << first << ".." << last;
      ASSERT_EQ(b.GetTotalBitsSet(), static_cast<std::int32_t>(ref.size()));
    }
  }
  TRecordsBitmap empty;
  empty.SetNumOfBits(100);
  empty.ClearBitRange(1, 100);
  // Record 5 is not set, so its run ends before it starts, at 4.
  EXPECT_EQ(empty.LastOfRun(5), 4);
  EXPECT_EQ(empty.GetTotalBitsSet(), 0);
}

TEST(RecordsBitmap, RangesSetAndAskedAgainstAReferenceSet) {
  // Ranges across word edges, below a set stored from a later word on, and
  // reaching below 1 and above the size: whether any member lies in each,
  // then each set, against a reference, the count kept throughout.
  std::mt19937 gen(29);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    TRandomSet set = RandomSet(gen, 16, true);
    const std::int32_t size = set.Size;
    TRecordsBitmap& b = set.Bits;
    std::set<std::int32_t>& ref = set.Ref;
    // Only every other round takes the count first, so the first range is set both with a count
    // already kept and with none asked for yet.
    if (round % 2 == 0) b.GetTotalBitsSet();
    for (int range = 0; range < 6; ++range) {
      const auto [first, last] = RandomRange(gen, size);
      const auto in = ref.lower_bound(first);
      // The first member not below first decides for the whole range: with members 10 and 50, the
      // range 20 to 40 finds 50, which is above 40, so the answer is no.
      ASSERT_EQ(b.AnyBitSetIn(first, last), in != ref.end() && *in <= last) << first << ".." << last;
      b.SetBitRange(first, last);
      // The reference takes only the part of the range within the set: -5 to 3 adds 1, 2 and 3.
      for (std::int32_t r = std::max(first, 1); r <= std::min(last, size); ++r) ref.insert(r);
      ASSERT_EQ(Members(b), ref) << first << ".." << last;
      ASSERT_EQ(b.GetTotalBitsSet(), static_cast<std::int32_t>(ref.size()));
      // A range just set must have a member unless it lay wholly below 1 or above the size, where
      // nothing could be set.
      ASSERT_TRUE(b.AnyBitSetIn(first, last) || last < 1 || first > size);
    }
  }
  TRecordsBitmap empty;
  empty.SetNumOfBits(100);
  EXPECT_FALSE(empty.AnyBitSetIn(1, 100));
  // The range starts right above the size of 100, so no record of it may be set or counted.
  empty.SetBitRange(101, 200);
  EXPECT_EQ(empty.GetTotalBitsSet(), 0);
}

TEST(RecordsBitmap, AssignCopiesSizeAndMembership) {
  const TRecordsBitmap big = Make(200, {1, 100, 200});
  TRecordsBitmap small = Make(10, {2, 3});
  // The target is the smaller one and has to grow; its own 2 and 3 must not outlive the copy.
  small.Assign(big);
  EXPECT_EQ(small.NumOfBits(), 200);
  EXPECT_EQ(Members(small), Members(big));
  TRecordsBitmap shrunk = Make(300, {250, 299, 5});
  shrunk.Assign(Make(40, {7}));
  EXPECT_EQ(shrunk.NumOfBits(), 40);
  EXPECT_EQ(Members(shrunk), (std::set<std::int32_t>{7}));
  // The copy cut the size from 300 to 40. Growing back shows whether 250 and 299 from before the
  // copy were really given up.
  shrunk.SetNumOfBits(300);
  EXPECT_EQ(Members(shrunk), (std::set<std::int32_t>{7}));
}

TEST(RecordsBitmap, ShorterSourceReadsAsEmptyBeyondItsEnd) {
  TRecordsBitmap b = Make(100, {5, 90});
  b.OrBits(Make(10, {1}));
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{1, 5, 90}));
  // 90 lies beyond the source's 10 records and counts as clear there, so the and drops it, where
  // the or above had left it alone.
  b.AndBits(Make(10, {1, 5}));
  EXPECT_EQ(Members(b), (std::set<std::int32_t>{1, 5}));
}

// The whole list of a set's records in one pass (a filter's key list is
// made from it) is the walk's, record for record: at the set's edges, in
// full and empty words, past a shrink and wherever the stored words begin.
TEST(RecordsBitmap, ListsEveryRecordInOrderAsAWalkFindsThem) {
  struct Case {
    const char* Name;
    // Builds the set only when its case runs. The lambdas below are written outside this struct,
    // so the Make they call is the function at the top, not this field.
    std::function<TRecordsBitmap()> Make;
  };
  std::mt19937 gen(5);
  const std::vector<Case> cases = {
      {"empty", [] { return Make(1000, {}); }},
      {"no size", [] { return Make(0, {}); }},
      {"the edges", [] { return Make(1000, {1, 32, 33, 64, 999, 1000}); }},
      {"a word past the first stored", [] { return Make(100000, {70001, 70002, 70040}); }},
      {"all of them", [] {
         TRecordsBitmap b = Make(77, {});
         b.SetBits();
         return b;
       }},
      {"all but a few", [] {
         TRecordsBitmap b = Make(130, {3, 64, 65, 130});
         b.NotBits();
         return b;
       }},
      {"past a shrink", [] {
         TRecordsBitmap b = Make(5000, {10, 2000, 4096, 4097, 4999});
         // 4096 is the last record of the 128th word and 4097 the first of the next, so the cut
         // falls exactly on a word edge: 10, 2000 and 4096 stay.
         b.SetNumOfBits(4096);
         b.SetNumOfBits(5000);
         return b;
       }},
      {"scattered, set downwards", [&gen] {
         TRecordsBitmap b = Make(1000000, {});
         // Steps of 1 to 5000 lead down from 1000000, so each record lands below all the earlier
         // ones.
         for (std::int32_t r = 1000000; r > 0; r -= static_cast<std::int32_t>(gen() % 5000) + 1) b.SetBit(r);
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRecordsBitmap b = c.Make();
    std::vector<std::int32_t> walked;
    for (std::int32_t v = 0; b.GetNextBitsSet(v, 1);) walked.push_back(v);
    // The -1 stands in the list beforehand to show that AppendBitsSet adds behind what is there;
    // it is put before the walked records too and taken off the count.
    std::vector<std::int32_t> listed = {-1};
    b.AppendBitsSet(listed);
    walked.insert(walked.begin(), -1);
    EXPECT_EQ(listed, walked);
    EXPECT_EQ(static_cast<std::int32_t>(listed.size()) - 1, b.GetTotalBitsSet());
  }
}

TEST(RecordsBitmap, AListOfFewRecordsAnswersAndChangesLikeAReferenceSet) {
  // Sets allowed to list their records, changed at random (a few records
  // over a large size, then more than a list holds) and asked everything
  // after each change against a reference set.
  std::mt19937 gen(23);
  const std::int32_t size = 200000;
  const auto pick = [&] { return static_cast<std::int32_t>(gen() % size) + 1; };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    TRecordsBitmap a;
    a.SetNumOfBits(size);
    a.AllowList();
    std::set<std::int32_t> sa;
    // The other side of the combinations: a list or words.
    TRecordsBitmap other;
    other.SetNumOfBits(size);
    // Odd rounds combine with a set that may list its records, even rounds with one that was not
    // allowed to.
    if (round % 2) other.AllowList();
    std::set<std::int32_t> so;
    for (int i = 0; i < 300; ++i) {
      const std::int32_t r = i % 3 ? pick() : (i * 661) % size + 1;
      other.SetBit(r), so.insert(r);
    }
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(step);
      const std::int32_t r = pick();
      switch (gen() % 9) {
        case 0:
        case 1: {
          std::vector<std::int32_t> many;
          // Up to 39 records at a time in the first six rounds, up to 399 in the rest. They come
          // in no order and may repeat.
          for (std::uint32_t i = 0, n = gen() % (round < 6 ? 40 : 400); i < n; ++i) many.push_back(pick());
          many.push_back(0);
          many.push_back(size + 1);
          // The reference is filled before the call, from the list as it was drawn, and leaves out
          // the 0 and size + 1 put in above, which SetBitsOf must ignore.
          for (const std::int32_t m : many)
            if (m >= 1 && m <= size) sa.insert(m);
          a.SetBitsOf(many);
          break;
        }
        case 2:
          // A run of five, the last of them first.
          for (std::int32_t i = 4; i >= 0; --i)
            if (r + i <= size) a.SetBit(r + i), sa.insert(r + i);
          break;
        case 3:
          if (!sa.empty()) {
            // Picks a real member, since a record drawn from 200000 would hardly ever be one and
            // the clear would change nothing.
            const std::int32_t member = *std::next(sa.begin(), static_cast<std::ptrdiff_t>(gen() % sa.size()));
            a.ClearBit(member), sa.erase(member);
          }
          break;
        case 4:
          // The range takes in both its ends and may reach past the size; upper_bound erases its
          // last record from the reference as well.
          a.ClearBitRange(r, r + 5000);
          sa.erase(sa.lower_bound(r), sa.upper_bound(r + 5000));
          break;
        case 5:
          // Shrinking to r keeps r itself and drops what lies above, and growing back must find
          // all of that clear.
          a.SetNumOfBits(r);
          a.SetNumOfBits(size);
          sa.erase(sa.upper_bound(r), sa.end());
          break;
        case 6: {
          a.AndBits(other);
          std::set<std::int32_t> both;
          for (const std::int32_t m : sa)
            if (so.count(m)) both.insert(m);
          sa = both;
          break;
        }
        case 7: {
          // The and of case 6 with the sides exchanged: here a is the source, and it then takes
          // over the result through Assign.
          TRecordsBitmap copy;
          copy.Assign(other);
          copy.AndBits(a);
          a.Assign(copy);
          std::set<std::int32_t> both;
          for (const std::int32_t m : so)
            if (sa.count(m)) both.insert(m);
          sa = both;
          break;
        }
        default:
          a.ClearBits();
          sa.clear();
          break;
      }
      // A mismatch ends the test here, since every later step would start from sets that already
      // differ.
      ASSERT_EQ(a.GetTotalBitsSet(), static_cast<std::int32_t>(sa.size()));
      std::vector<std::int32_t> listed;
      a.AppendBitsSet(listed);
      ASSERT_EQ(listed, std::vector<std::int32_t>(sa.begin(), sa.end()));
      // Questions around a record and around a member.
      const std::int32_t probe = sa.empty() || gen() % 2 ? r : *sa.begin();
      EXPECT_EQ(a.IsBitSet(probe), sa.count(probe) == 1);
      EXPECT_EQ(a.AnyBitSetIn(probe, probe + 300), sa.lower_bound(probe) != sa.end() && *sa.lower_bound(probe) <= probe + 300);
      const std::int32_t k = static_cast<std::int32_t>(gen() % 3) + 1;
      std::int32_t v = probe;
      // upper_bound leaves out the probe itself, as the walk does, and k - 1 steps on from there
      // is the k-th record after it.
      auto after = sa.upper_bound(probe);
      const bool has_after = std::distance(after, sa.end()) >= k;
      ASSERT_EQ(a.GetNextBitsSet(v, k), has_after);
      if (has_after) {
        EXPECT_EQ(v, *std::next(after, k - 1));
      }
      v = probe;
      // Members strictly below the probe, in rising order, so the k-th one back is k from the end:
      // of 3, 8 and 20, two back is 8.
      std::vector<std::int32_t> below(sa.begin(), sa.lower_bound(probe));
      const bool has_before = static_cast<std::int32_t>(below.size()) >= k;
      ASSERT_EQ(a.GetPreviousBitsSet(v, k), has_before);
      if (has_before) {
        EXPECT_EQ(v, below[below.size() - static_cast<std::size_t>(k)]);
      }
      // Follows the run for at most three records. With the probe and the next record set but not
      // the third, it ends at probe + 1; with the probe clear it stays at probe - 1.
      std::int32_t run = probe - 1;
      while (sa.count(run + 1) && run + 1 <= probe + 2) ++run;
      EXPECT_EQ(a.LastOfRun(probe, probe + 2), sa.count(probe) ? std::min(run, probe + 2) : probe - 1);
    }
  }
}

}  // namespace
}  // namespace rovida
