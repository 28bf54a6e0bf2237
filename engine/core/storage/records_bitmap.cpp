#include "engine/core/storage/records_bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rovida {
namespace {

constexpr std::uint32_t kFullWord = 0xFFFFFFFFu;

// Bit i set where word i of the 16 at Words holds a record.
#if defined(__SSE2__)
inline std::uint32_t NonzeroWordsOf16(const std::uint32_t* Words) noexcept {
  const __m128i zero = _mm_setzero_si128();
  const auto empty = [&](int Quarter) {
    return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Words) + Quarter), zero);
  };
  // Each word's all-ones or zero, narrowed to a byte in word order.
  const __m128i bytes =
      _mm_packs_epi16(_mm_packs_epi32(empty(0), empty(1)), _mm_packs_epi32(empty(2), empty(3)));
  return ~static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFFu;
}
#else
inline std::uint32_t NonzeroWordsOf16(const std::uint32_t* Words) noexcept {
  std::uint32_t mask = 0;
  for (std::uint32_t i = 0; i < 16; ++i) mask |= static_cast<std::uint32_t>(Words[i] != 0) << i;
  return mask;
}
#endif

// Set bits of a word by halves, quarters and bytes: the build targets
// processors without a population-count instruction, where std::popcount
// becomes a library call per word.
inline std::int32_t BitsIn(std::uint32_t Word) {
  Word = Word - ((Word >> 1) & 0x55555555u);
  Word = (Word & 0x33333333u) + ((Word >> 2) & 0x33333333u);
  return static_cast<std::int32_t>((((Word + (Word >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The bits of word W within bits FirstBit .. LastBit (0-based).
std::uint32_t RangeMask(std::int32_t W, std::int32_t FirstBit, std::int32_t LastBit) {
  std::uint32_t mask = kFullWord;
  if (W == FirstBit / 32) mask &= kFullWord << (FirstBit % 32);
  if (W == LastBit / 32) mask &= kFullWord >> (31 - LastBit % 32);
  return mask;
}

}  // namespace

void TRecordsBitmap::SetNumOfBits(std::int32_t Value) {
  if (Value < 0) Value = 0;
  if (Value == FNumOfBits) return;
  const std::int32_t oldSize = FNumOfBits;
  FNumOfBits = Value;
  FEdgeBits = Value % 32;
  FAllocatedBits = FEdgeBits == 0 ? Value : (Value / 32) * 32 + 32;
  FNumOfWords = FAllocatedBits / 32;
  if (Value == 0) {
    FBitmap.clear();
    FBitmap.shrink_to_fit();
    FList.clear();
    FListed = FListAllowed;
    FFirstWord = 0;
    FBitmapSize = 0;
    FBitsSet = 0;
    return;
  }
  FBitmapSize = std::max(FBitmapSize, FNumOfWords * 4);
  if (FListed) {
    if (Value < oldSize) ListRemove(Value + 1, oldSize);
    // A smaller size holds fewer records as a list.
    if (FList.size() > ListLimit()) ToWords();
    return;
  }
  if (Value < oldSize) {
    // Records above the new size leave the set, so that growing again
    // finds them clear.
    if (FFirstWord >= FNumOfWords) {
      FBitmap.clear();
      FFirstWord = 0;
    } else if (FFirstWord + StoredWords() > FNumOfWords) {
      FBitmap.resize(static_cast<std::size_t>(FNumOfWords - FFirstWord));
    }
    if (FFirstWord + StoredWords() == FNumOfWords) FBitmap.back() &= EdgeMask();
    FBitsSet = -1;
  }
}

void TRecordsBitmap::StoreWords(std::size_t Count) {
  const std::size_t stored = FBitmap.size();
  if (Count <= stored) return;
  FBitmap.resize(Count);
  std::memset(FBitmap.data() + stored, 0, (Count - stored) * sizeof(std::uint32_t));
}

void TRecordsBitmap::Store(std::int32_t First, std::int32_t Last) {
  if (First >= Last) return;
  if (FBitmap.empty()) {
    FFirstWord = First;
    StoreWords(static_cast<std::size_t>(Last - First));
    return;
  }
  const std::int32_t end = FFirstWord + StoredWords();
  if (First < FFirstWord) {
    // Growing downwards takes half as much again, so that records set in
    // descending order do not move the words once per word.
    const std::int32_t low = std::max(0, std::min(First, FFirstWord - StoredWords() / 2));
    FBitmap.insert(FBitmap.begin(), static_cast<std::size_t>(FFirstWord - low), 0u);
    FFirstWord = low;
  }
  if (Last > end) StoreWords(static_cast<std::size_t>(Last - FFirstWord));
}

std::uint32_t TRecordsBitmap::EdgeMask() const {
  return FEdgeBits == 0 ? kFullWord : (1u << FEdgeBits) - 1u;
}

bool TRecordsBitmap::RangeWords(std::int32_t First, std::int32_t Last, bool StoredOnly, TWordRange& Range) const {
  First = std::max(First, 1);
  Last = std::min(Last, FNumOfBits);
  if (First > Last || (StoredOnly && FBitmap.empty())) return false;
  Range.FirstBit = First - 1;
  Range.LastBit = Last - 1;
  Range.From = Range.FirstBit / 32;
  Range.To = Range.LastBit / 32;
  if (StoredOnly) {
    Range.From = std::max(Range.From, FFirstWord);
    Range.To = std::min(Range.To, FFirstWord + StoredWords() - 1);
  }
  return Range.From <= Range.To;
}

void TRecordsBitmap::ClearBitRange(std::int32_t First, std::int32_t Last) {
  if (FListed) {
    ListRemove(First, Last);
    return;
  }
  TWordRange range;
  if (!RangeWords(First, Last, true, range)) return;
  for (std::int32_t w = range.From; w <= range.To; ++w) {
    const std::uint32_t mask = RangeMask(w, range.FirstBit, range.LastBit);
    std::uint32_t& word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
    if (FBitsSet > 0) FBitsSet -= BitsIn(word & mask);
    word &= ~mask;
  }
}

void TRecordsBitmap::SetBitRange(std::int32_t First, std::int32_t Last) {
  TWordRange range;
  if (!RangeWords(First, Last, false, range)) return;
  if (FListed) ToWords();
  Store(range.From, range.To + 1);
  for (std::int32_t w = range.From; w <= range.To; ++w) {
    const std::uint32_t mask = RangeMask(w, range.FirstBit, range.LastBit);
    std::uint32_t& word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
    if (FBitsSet >= 0) FBitsSet += BitsIn(~word & mask);
    word |= mask;
  }
}

bool TRecordsBitmap::AnyBitSetIn(std::int32_t First, std::int32_t Last) const {
  if (FListed) {
    const auto at = std::lower_bound(FList.begin(), FList.end(), std::max(First, 1));
    return at != FList.end() && *at <= std::min(Last, FNumOfBits);
  }
  TWordRange range;
  if (!RangeWords(First, Last, true, range)) return false;
  for (std::int32_t w = range.From; w <= range.To; ++w)
    if ((FBitmap[static_cast<std::size_t>(w - FFirstWord)] & RangeMask(w, range.FirstBit, range.LastBit)) != 0)
      return true;
  return false;
}

std::int32_t TRecordsBitmap::LastOfRun(std::int32_t First) const { return LastOfRun(First, FNumOfBits); }

std::int32_t TRecordsBitmap::LastOfRun(std::int32_t First, std::int32_t Limit) const {
  if (!IsBitSet(First)) return First - 1;
  if (Limit <= First) return First;
  if (FListed) {
    auto at = std::lower_bound(FList.begin(), FList.end(), First);
    std::int32_t last = First;
    while (last < Limit && ++at != FList.end() && *at == last + 1) ++last;
    return last;
  }
  // The run's set bits from bit on (0-based), a word at a time; bits past
  // the size are always clear, so the run ends there at the latest.
  std::int32_t bit = First - 1;
  for (;;) {
    const std::int32_t offset = bit % 32;
    const auto ones = static_cast<std::int32_t>(std::countr_one(Word(bit / 32) >> offset));
    bit += ones;
    if (bit >= Limit) return Limit;
    if (ones < 32 - offset) return bit;
  }
}

std::int32_t TRecordsBitmap::GetTotalBitsSet() const {
  if (FListed) return static_cast<std::int32_t>(FList.size());
  if (FBitsSet >= 0) return FBitsSet;
  std::int32_t total = 0;
  for (const std::uint32_t word : FBitmap) total += BitsIn(word);
  FBitsSet = total;
  return total;
}

std::int32_t TRecordsBitmap::NthSetBit(std::uint32_t Word, std::int32_t Count) {
  for (; Count > 1; --Count) Word &= Word - 1;  // drops the lowest set bit
  return std::countr_zero(Word);
}

std::int32_t TRecordsBitmap::NthSetBitFromTop(std::uint32_t Word, std::int32_t Count) {
  for (; Count > 1; --Count) Word &= ~(0x80000000u >> std::countl_zero(Word));
  return 31 - std::countl_zero(Word);
}

bool TRecordsBitmap::GetNextBitsSet(std::int32_t& Value, std::int32_t NumBits) const {
  if (NumBits < 1) return false;
  // A start below the set walks from its beginning.
  const std::int32_t start = Value < 0 ? 0 : Value;
  if (start >= FNumOfBits) return false;
  if (FListed) {
    const auto after = static_cast<std::size_t>(std::upper_bound(FList.begin(), FList.end(), start) - FList.begin());
    const std::size_t at = after + static_cast<std::size_t>(NumBits) - 1;
    if (at >= FList.size()) return false;
    Value = FList[at];
    return true;
  }
  std::int32_t found = 0;
  // Bits at or above the start's offset in its word: record start + 1 on.
  std::int32_t w = start / 32;
  const std::int32_t end = std::min(FNumOfWords, FFirstWord + StoredWords());
  std::uint32_t word = Word(w) & (kFullWord << (start % 32));
  // Nothing is stored below the first stored word.
  if (w < FFirstWord) {
    w = FFirstWord;
    word = Word(w);
  }
  // The next set bit alone (a walk's step to its next record) is the
  // lowest bit of the first word that has any: nothing to count.
  if (NumBits == 1) {
    while (word == 0) {
      if (++w >= end) return false;
      word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
    }
    Value = w * 32 + std::countr_zero(word) + 1;
    return true;
  }
  for (;;) {
    if (word != 0) {
      const std::int32_t count = BitsIn(word);
      if (found + count >= NumBits) {
        Value = w * 32 + NthSetBit(word, NumBits - found) + 1;
        return true;
      }
      found += count;
    }
    if (++w >= end) return false;
    word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
  }
}

void TRecordsBitmap::AppendBitsSet(std::vector<std::int32_t>& Numbers) const {
  if (FListed) {
    Numbers.insert(Numbers.end(), FList.begin(), FList.end());
    return;
  }
  // Bits above NumOfBits are always 0: every bit of a word in use counts,
  // as GetNextBitsSet counts them. A few records of a large table leave
  // long runs of empty words between those that hold one: one mask of
  // thirty-two words names those to read, without a test and a branch a
  // word.
  const std::int32_t count = std::min(FNumOfWords, FFirstWord + StoredWords()) - FFirstWord;
  const std::uint32_t* words = FBitmap.data();
  for (std::int32_t at = 0; at < count; at += 32) {
    std::uint32_t mask = 0;
    if (at + 32 <= count) {
      mask = NonzeroWordsOf16(words + at) | NonzeroWordsOf16(words + at + 16) << 16;
    } else {
      for (std::int32_t w = at; w < count; ++w) mask |= static_cast<std::uint32_t>(words[w] != 0) << (w - at);
    }
    for (; mask != 0; mask &= mask - 1) {
      const std::int32_t w = at + std::countr_zero(mask);
      std::uint32_t word = words[w];
      const std::int32_t base = (FFirstWord + w) * 32 + 1;
      do {
        Numbers.push_back(base + std::countr_zero(word));
        word &= word - 1;
      } while (word != 0);
    }
  }
}

bool TRecordsBitmap::GetPreviousBitsSet(std::int32_t& Value, std::int32_t NumBits) const {
  if (NumBits < 1) return false;
  // A start past the set walks from its end.
  const std::int32_t candidate = Value > FNumOfBits ? FNumOfBits : Value - 1;
  if (candidate <= 0) return false;
  if (FListed) {
    const auto upto = std::upper_bound(FList.begin(), FList.end(), candidate) - FList.begin();
    const std::ptrdiff_t at = upto - NumBits;
    if (at < 0) return false;
    Value = FList[static_cast<std::size_t>(at)];
    return true;
  }
  std::int32_t found = 0;
  // Records candidate and below: bits up to offset (candidate - 1) % 32.
  const std::int32_t top = (candidate - 1) % 32;
  std::int32_t w = (candidate - 1) / 32;
  std::uint32_t word = Word(w) & (kFullWord >> (31 - top));
  // Nothing is stored above the last stored word.
  const std::int32_t last = FFirstWord + StoredWords() - 1;
  if (w > last) {
    w = last;
    word = Word(w);
  }
  for (;;) {
    if (word != 0) {
      const std::int32_t count = BitsIn(word);
      if (found + count >= NumBits) {
        Value = w * 32 + NthSetBitFromTop(word, NumBits - found) + 1;
        return true;
      }
      found += count;
    }
    if (--w < FFirstWord) return false;
    word = FBitmap[static_cast<std::size_t>(w - FFirstWord)];
  }
}

template <typename Combine>
void TRecordsBitmap::CombineWords(std::int32_t First, std::int32_t Last, const TRecordsBitmap* Source,
                                  Combine combine) {
  First = std::max({First, FFirstWord, 0});
  Last = std::min({Last, FFirstWord + StoredWords(), FNumOfWords});
  for (std::int32_t i = First; i < Last; ++i) {
    std::uint32_t& word = FBitmap[static_cast<std::size_t>(i - FFirstWord)];
    word = combine(word, Source ? Source->Word(i) : 0u);
  }
  // The last word keeps its bits above the set's size at 0.
  if (FNumOfWords > 0 && FFirstWord + StoredWords() >= FNumOfWords) FBitmap.back() &= EdgeMask();
  FBitsSet = -1;
}

void TRecordsBitmap::AndBits(const TRecordsBitmap& Source) {
  if (FListed) {
    std::erase_if(FList, [&](std::int32_t Number) { return !Source.IsBitSet(Number); });
    FBitsSet = static_cast<std::int32_t>(FList.size());
    return;
  }
  if (Source.FListed) {
    // The result holds no more records than the source's list.
    std::vector<std::int32_t> kept;
    kept.reserve(Source.FList.size());
    for (const std::int32_t number : Source.FList)
      if (IsBitSet(number)) kept.push_back(number);
    FBitmap.clear();
    FFirstWord = 0;
    FList = std::move(kept);
    FListed = true;
    FBitsSet = static_cast<std::int32_t>(FList.size());
    if (FList.size() > ListLimit()) ToWords();
    return;
  }
  // Words outside this set's stored ones stay 0.
  CombineWords(0, FNumOfWords, &Source, [](std::uint32_t w, std::uint32_t s) { return w & s; });
}

void TRecordsBitmap::OrBits(const TRecordsBitmap& Source) {
  if (Source.FListed) {
    for (const std::int32_t number : Source.FList) SetBit(number);
    return;
  }
  if (FListed) ToWords();
  // Only the source's stored words can add records.
  const std::int32_t first = Source.FFirstWord;
  const std::int32_t last = std::min(FNumOfWords, Source.FFirstWord + Source.StoredWords());
  if (Source.FBitmap.empty() || first >= last) return;
  Store(first, last);
  CombineWords(first, last, &Source, [](std::uint32_t w, std::uint32_t s) { return w | s; });
}

void TRecordsBitmap::XorBits(const TRecordsBitmap& Source) {
  if (FListed) ToWords();
  if (Source.FListed) {
    for (const std::int32_t number : Source.FList) {
      if (IsBitSet(number))
        ClearBit(number);
      else
        SetBit(number);
    }
    return;
  }
  const std::int32_t first = Source.FFirstWord;
  const std::int32_t last = std::min(FNumOfWords, Source.FFirstWord + Source.StoredWords());
  if (Source.FBitmap.empty() || first >= last) return;
  Store(first, last);
  CombineWords(first, last, &Source, [](std::uint32_t w, std::uint32_t s) { return w ^ s; });
}

void TRecordsBitmap::NotBits() {
  if (FListed) ToWords();
  Store(0, FNumOfWords);
  CombineWords(0, FNumOfWords, nullptr, [](std::uint32_t w, std::uint32_t) { return ~w; });
}

void TRecordsBitmap::ClearBits() {
  // Storage is kept for the next records; nothing is stored any more.
  FBitmap.clear();
  FFirstWord = 0;
  FBitsSet = 0;
  FList.clear();
  FListed = FListAllowed;
}

void TRecordsBitmap::SetBits() {
  if (FListed) ToWords();
  Store(0, FNumOfWords);
  // Every byte of a full word is 0xFF: one memset, several times faster
  // than filling word by word (a cursor opened in physical order on a
  // large table fills its whole set at every open).
  if (FNumOfWords > 0) {
    std::memset(FBitmap.data(), 0xFF, static_cast<std::size_t>(FNumOfWords) * sizeof(std::uint32_t));
    FBitmap[static_cast<std::size_t>(FNumOfWords - 1)] &= EdgeMask();
  }
  FBitsSet = FNumOfBits;
}

void TRecordsBitmap::Assign(const TRecordsBitmap& Source) {
  if (&Source == this) return;
  SetNumOfBits(Source.FNumOfBits);
  FBitmap = Source.FBitmap;
  FFirstWord = Source.FFirstWord;
  FBitsSet = Source.FBitsSet;
  FList = Source.FList;
  FListed = Source.FListed;
}

}  // namespace rovida
