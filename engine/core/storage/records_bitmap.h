// A set of 1-based record numbers, one bit per record: record n is bit
// (n - 1) mod 32 of 32-bit word (n - 1) div 32. Bits above NumOfBits are
// always 0. Only the words between the lowest and the highest one that
// ever held a record since the last clear are stored (the rest are 0), so
// that a set of a few records of a large table costs in proportion to
// them: a filter built for every statement does not clear, count and
// combine a bit for every record of the table. A set allowed to
// (AllowList) holds a few records spread over the whole table as the
// ascending list of their numbers instead: stored words between the lowest
// and the highest would still be every word.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/thread_spare_blocks.h"

namespace rovida {

// Words made without a value: the set clears the words it adds in one
// memset, where a vector filling them with zeros stores one word at a time
// (a few records spread over a large table store tens of thousands).
template <class T>
struct TUnfilledAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUnfilledAllocator<U>;
  };
  TUnfilledAllocator() noexcept = default;
  template <class U>
  TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* At) noexcept {
    ::new (static_cast<void*>(At)) U;
  }
  template <class U, class... TArgs>
  void construct(U* At, TArgs&&... Args) {
    ::new (static_cast<void*>(At)) U(std::forward<TArgs>(Args)...);
  }
};

// Every cursor holds one: a statement prepared for each look-up makes and
// frees two each time.
class TRecordsBitmap : public TThreadSpareAllocated<TRecordsBitmap, 4> {
 public:
  std::int32_t NumOfBits() const { return FNumOfBits; }
  // Resizes the set; records above the new size leave it.
  void SetNumOfBits(std::int32_t Value);
  // Bytes the set spans: grows with the size, never shrinks while the set
  // is in use.
  std::int32_t BitmapSize() const { return FBitmapSize; }

  // From the next clear on, a set of few records is kept as their list;
  // it turns to words once it holds more or is changed another way.
  void AllowList() noexcept;

  // Inline: a SQL UPDATE asks each record's lock bits several times a row.
  // A list stores no words: it is asked only where no word is stored, so
  // that a set of words pays nothing for it.
  bool IsBitSet(std::int32_t Value) const {
    if (Value <= 0 || Value > FNumOfBits) return false;
    // Unsigned: the bit is never negative here, and a signed division
    // costs a sign fix-up on every test.
    const auto bit = static_cast<std::uint32_t>(Value - 1);
    const std::int32_t at = static_cast<std::int32_t>(bit / 32) - FFirstWord;
    if (at >= 0 && at < StoredWords()) return (FBitmap[static_cast<std::size_t>(at)] >> (bit % 32)) & 1u;
    return FListed && ListHolds(Value);
  }
  void SetBit(std::int32_t Value) {
    if (Value <= 0 || Value > FNumOfBits) return;
    const auto bit = static_cast<std::uint32_t>(Value - 1);
    const auto w = static_cast<std::int32_t>(bit / 32);
    // A word not stored yet is stored first (zero-filled), unless the list
    // takes the record.
    if (w < FFirstWord || w >= FFirstWord + StoredWords()) {
      if (FListed && ListAdd(Value)) return;
      Store(w, w + 1);
    }
    std::uint32_t& word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
    const std::uint32_t mask = 1u << (bit % 32);
    if ((word & mask) == 0 && FBitsSet >= 0) ++FBitsSet;
    word |= mask;
  }
  void ClearBit(std::int32_t Value) {
    if (Value <= 0 || Value > FNumOfBits) return;
    const auto bit = static_cast<std::uint32_t>(Value - 1);
    const std::int32_t at = static_cast<std::int32_t>(bit / 32) - FFirstWord;
    if (at < 0 || at >= StoredWords()) {
      if (FListed) ListRemove(Value, Value);
      return;
    }
    std::uint32_t& word = FBitmap[static_cast<std::size_t>(at)];
    const std::uint32_t mask = 1u << (bit % 32);
    if ((word & mask) != 0 && FBitsSet > 0) --FBitsSet;
    word &= ~mask;
  }
  // Sets the records of Numbers (any order, any number of times; the
  // vector may come back reordered): a list takes them sorted in one go,
  // words are stored once from the lowest to the highest.
  void SetBitsOf(std::vector<std::int32_t>& Numbers);
  // Clears records First .. Last a word at a time.
  void ClearBitRange(std::int32_t First, std::int32_t Last);
  // Sets records First .. Last (those within the size) a word at a time.
  void SetBitRange(std::int32_t First, std::int32_t Last);
  // Whether any of records First .. Last is set, a word at a time.
  bool AnyBitSetIn(std::int32_t First, std::int32_t Last) const;
  // The last record of the run of set records that starts at First (First
  // - 1 when First is not set), no further than Limit when given.
  std::int32_t LastOfRun(std::int32_t First) const;
  std::int32_t LastOfRun(std::int32_t First, std::int32_t Limit) const;
  std::int32_t GetTotalBitsSet() const;

  // The NumBits-th record of the set after (before) Value; Value becomes
  // that record, or stays unchanged when there is none.
  bool GetNextBitsSet(std::int32_t& Value, std::int32_t NumBits) const;
  bool GetPreviousBitsSet(std::int32_t& Value, std::int32_t NumBits) const;
  // Appends every record of the set to Numbers, in ascending order: one
  // pass over the stored words, where a step per record looks its word up
  // again each time.
  void AppendBitsSet(std::vector<std::int32_t>& Numbers) const;

  // Combine the source's records at the same positions into this set.
  void AndBits(const TRecordsBitmap& Source);
  void OrBits(const TRecordsBitmap& Source);
  void XorBits(const TRecordsBitmap& Source);
  // Inverts the set within records 1..NumOfBits.
  void NotBits();
  void ClearBits();
  void SetBits();
  // This set becomes a copy of the source, size included.
  void Assign(const TRecordsBitmap& Source);

 private:
  // The list's side of the tests and changes above. ListAdd answers false
  // when the set turned to words instead of taking the record.
  bool ListHolds(std::int32_t Value) const;
  bool ListAdd(std::int32_t Value);
  void ListRemove(std::int32_t First, std::int32_t Last);
  // The most records a list holds: a tenth of what words would take.
  std::size_t ListLimit() const noexcept;
  // Turns the list into stored words.
  void ToWords();
  // Mask of the valid bits of the last word in use.
  std::uint32_t EdgeMask() const;
  // Word W of the set (0 where nothing is stored).
  std::uint32_t Word(std::int32_t W) const {
    const std::int32_t at = W - FFirstWord;
    return at >= 0 && at < StoredWords() ? FBitmap[static_cast<std::size_t>(at)] : 0u;
  }
  std::int32_t StoredWords() const { return static_cast<std::int32_t>(FBitmap.size()); }
  // The words From .. To that hold records First .. Last (within 1 ..
  // NumOfBits), of those stored only when StoredOnly, and the range's first
  // and last bit (0-based); false when there is none.
  struct TWordRange {
    std::int32_t FirstBit = 0;
    std::int32_t LastBit = 0;
    std::int32_t From = 0;
    std::int32_t To = -1;
  };
  bool RangeWords(std::int32_t First, std::int32_t Last, bool StoredOnly, TWordRange& Range) const;
  // Stores (zero-filled) every word of First .. Last - 1 not stored yet.
  void Store(std::int32_t First, std::int32_t Last);
  // Stores Count words from FFirstWord on, the words added cleared.
  void StoreWords(std::size_t Count);
  // Applies Combine(word, source word) to the stored words of First ..
  // Last - 1, then keeps the bits above the size at 0.
  template <typename Combine>
  void CombineWords(std::int32_t First, std::int32_t Last, const TRecordsBitmap* Source, Combine combine);
  // The offset in word W of the Count-th set bit (1-based) from the low
  // end; the word holds at least Count set bits.
  static std::int32_t NthSetBit(std::uint32_t Word, std::int32_t Count);
  static std::int32_t NthSetBitFromTop(std::uint32_t Word, std::int32_t Count);

  // Words FFirstWord .. FFirstWord + FBitmap.size() - 1.
  std::vector<std::uint32_t, TUnfilledAllocator<std::uint32_t>> FBitmap;
  std::int32_t FFirstWord = 0;
  std::int32_t FBitmapSize = 0;
  std::int32_t FNumOfBits = 0;
  std::int32_t FAllocatedBits = 0;
  std::int32_t FEdgeBits = 0;
  std::int32_t FNumOfWords = 0;
  // The number of set bits as last counted, kept by single-bit changes and
  // forgotten (-1) by every change of many bits: a filter that grows one
  // record at a time asks for it after each record.
  mutable std::int32_t FBitsSet = 0;
  // The records in ascending order, in place of the words while FListed.
  std::vector<std::int32_t> FList;
  bool FListed = false;
  bool FListAllowed = false;
};

}  // namespace rovida
