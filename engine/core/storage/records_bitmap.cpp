#include "engine/core/storage/records_bitmap.h"

#include <algorithm>
#include <bit>

namespace rovida {
namespace {

constexpr std::uint32_t kFullWord = 0xFFFFFFFFu;

// Set bits of a word by halves, quarters and bytes: the build targets
// processors without a population-count instruction, where std::popcount
// becomes a library call per word.
inline std::int32_t BitsIn(std::uint32_t Word) {
  Word = Word - ((Word >> 1) & 0x55555555u);
  Word = (Word & 0x33333333u) + ((Word >> 2) & 0x33333333u);
  return static_cast<std::int32_t>((((Word + (Word >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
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
    FBitmapSize = 0;
    FBitsSet = 0;
    return;
  }
  if (static_cast<std::size_t>(FNumOfWords) > FBitmap.size()) {
    FBitmap.resize(static_cast<std::size_t>(FNumOfWords), 0);
    FBitmapSize = static_cast<std::int32_t>(FBitmap.size() * 4);
  }
  if (Value < oldSize) {
    // Records above the new size leave the set, in the kept storage too,
    // so that growing again finds them clear.
    FBitmap[static_cast<std::size_t>(FNumOfWords - 1)] &= EdgeMask();
    std::fill(FBitmap.begin() + FNumOfWords, FBitmap.end(), 0u);
    FBitsSet = -1;
  }
}

std::uint32_t TRecordsBitmap::EdgeMask() const {
  return FEdgeBits == 0 ? kFullWord : (1u << FEdgeBits) - 1u;
}

bool TRecordsBitmap::IsBitSet(std::int32_t Value) const {
  if (Value <= 0 || Value > FNumOfBits) return false;
  const std::int32_t bit = Value - 1;
  return (FBitmap[static_cast<std::size_t>(bit / 32)] >> (bit % 32)) & 1u;
}

void TRecordsBitmap::SetBit(std::int32_t Value) {
  if (Value <= 0 || Value > FNumOfBits) return;
  const std::int32_t bit = Value - 1;
  std::uint32_t& word = FBitmap[static_cast<std::size_t>(bit / 32)];
  const std::uint32_t mask = 1u << (bit % 32);
  if ((word & mask) == 0 && FBitsSet >= 0) ++FBitsSet;
  word |= mask;
}

void TRecordsBitmap::ClearBit(std::int32_t Value) {
  if (Value <= 0 || Value > FNumOfBits) return;
  const std::int32_t bit = Value - 1;
  std::uint32_t& word = FBitmap[static_cast<std::size_t>(bit / 32)];
  const std::uint32_t mask = 1u << (bit % 32);
  if ((word & mask) != 0 && FBitsSet > 0) --FBitsSet;
  word &= ~mask;
}

std::int32_t TRecordsBitmap::GetTotalBitsSet() const {
  if (FBitsSet >= 0) return FBitsSet;
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < FNumOfWords; ++i) total += BitsIn(FBitmap[static_cast<std::size_t>(i)]);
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
  std::int32_t found = 0;
  // Bits at or above the start's offset in its word: record start + 1 on.
  std::uint32_t word = FBitmap[static_cast<std::size_t>(start / 32)] & (kFullWord << (start % 32));
  for (std::int32_t w = start / 32;;) {
    if (word != 0) {
      const std::int32_t count = BitsIn(word);
      if (found + count >= NumBits) {
        Value = w * 32 + NthSetBit(word, NumBits - found) + 1;
        return true;
      }
      found += count;
    }
    if (++w >= FNumOfWords) return false;
    word = FBitmap[static_cast<std::size_t>(w)];
  }
}

bool TRecordsBitmap::GetPreviousBitsSet(std::int32_t& Value, std::int32_t NumBits) const {
  if (NumBits < 1) return false;
  // A start past the set walks from its end.
  const std::int32_t candidate = Value > FNumOfBits ? FNumOfBits : Value - 1;
  if (candidate <= 0) return false;
  std::int32_t found = 0;
  // Records candidate and below: bits up to offset (candidate - 1) % 32.
  const std::int32_t top = (candidate - 1) % 32;
  std::uint32_t word = FBitmap[static_cast<std::size_t>((candidate - 1) / 32)] & (kFullWord >> (31 - top));
  for (std::int32_t w = (candidate - 1) / 32;;) {
    if (word != 0) {
      const std::int32_t count = BitsIn(word);
      if (found + count >= NumBits) {
        Value = w * 32 + NthSetBitFromTop(word, NumBits - found) + 1;
        return true;
      }
      found += count;
    }
    if (--w < 0) return false;
    word = FBitmap[static_cast<std::size_t>(w)];
  }
}

template <typename Combine>
void TRecordsBitmap::CombineWords(Combine combine) {
  std::uint32_t* words = FBitmap.data();
  for (std::int32_t i = 0; i < FNumOfWords; ++i) words[i] = combine(words[i], i);
  // The last word keeps its bits above the set's size at 0.
  if (FNumOfWords > 0) words[FNumOfWords - 1] &= EdgeMask();
  FBitsSet = -1;
}

void TRecordsBitmap::AndBits(const TRecordsBitmap& Source) {
  const std::int32_t shared = std::min<std::int32_t>(FNumOfWords, static_cast<std::int32_t>(Source.FBitmap.size()));
  const std::uint32_t* source = Source.FBitmap.data();
  CombineWords([&](std::uint32_t w, std::int32_t i) { return i < shared ? w & source[i] : 0u; });
}

void TRecordsBitmap::OrBits(const TRecordsBitmap& Source) {
  const std::int32_t shared = std::min<std::int32_t>(FNumOfWords, static_cast<std::int32_t>(Source.FBitmap.size()));
  const std::uint32_t* source = Source.FBitmap.data();
  CombineWords([&](std::uint32_t w, std::int32_t i) { return i < shared ? w | source[i] : w; });
}

void TRecordsBitmap::XorBits(const TRecordsBitmap& Source) {
  const std::int32_t shared = std::min<std::int32_t>(FNumOfWords, static_cast<std::int32_t>(Source.FBitmap.size()));
  const std::uint32_t* source = Source.FBitmap.data();
  CombineWords([&](std::uint32_t w, std::int32_t i) { return i < shared ? w ^ source[i] : w; });
}

void TRecordsBitmap::NotBits() {
  CombineWords([](std::uint32_t w, std::int32_t) { return ~w; });
}

void TRecordsBitmap::ClearBits() {
  std::fill_n(FBitmap.begin(), FNumOfWords, 0u);
  FBitsSet = 0;
}

void TRecordsBitmap::SetBits() {
  std::fill_n(FBitmap.begin(), FNumOfWords, kFullWord);
  if (FNumOfWords > 0) FBitmap[static_cast<std::size_t>(FNumOfWords - 1)] &= EdgeMask();
  FBitsSet = FNumOfBits;
}

void TRecordsBitmap::Assign(const TRecordsBitmap& Source) {
  if (&Source == this) return;
  SetNumOfBits(Source.FNumOfBits);
  const std::size_t words = std::min(FBitmap.size(), Source.FBitmap.size());
  std::copy_n(Source.FBitmap.begin(), words, FBitmap.begin());
  FBitsSet = Source.FBitsSet;
}

}  // namespace rovida
