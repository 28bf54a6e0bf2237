#include "engine/core/storage/records_bitmap.h"

#include <algorithm>
#include <bit>

namespace rovida {
namespace {

constexpr std::uint32_t kFullWord = 0xFFFFFFFFu;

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
  FBitmap[static_cast<std::size_t>(bit / 32)] |= 1u << (bit % 32);
}

void TRecordsBitmap::ClearBit(std::int32_t Value) {
  if (Value <= 0 || Value > FNumOfBits) return;
  const std::int32_t bit = Value - 1;
  FBitmap[static_cast<std::size_t>(bit / 32)] &= ~(1u << (bit % 32));
}

std::int32_t TRecordsBitmap::GetTotalBitsSet() const {
  std::int32_t total = 0;
  for (std::int32_t i = 0; i < FNumOfWords; ++i) {
    const std::uint32_t word = FBitmap[static_cast<std::size_t>(i)];
    if (word == 0) continue;
    total += word == kFullWord ? 32 : std::popcount(word);
  }
  return total;
}

bool TRecordsBitmap::GetNextBitsSet(std::int32_t& Value, std::int32_t NumBits) const {
  if (NumBits < 1) return false;
  // A start below the set walks from its beginning.
  const std::int32_t start = Value < 0 ? 0 : Value;
  if (start >= FNumOfBits) return false;
  std::int32_t candidate = start + 1;
  std::int32_t found = 0;
  if (start % 32 != 0) {
    const std::uint32_t word = FBitmap[static_cast<std::size_t>(start / 32)];
    for (std::int32_t bit = start % 32; bit < 32; ++bit, ++candidate) {
      if (((word >> bit) & 1u) && ++found == NumBits) {
        Value = candidate;
        return true;
      }
    }
  }
  if (candidate > FNumOfBits) return false;
  for (std::int32_t w = (candidate - 1) / 32; w < FNumOfWords; ++w) {
    const std::uint32_t word = FBitmap[static_cast<std::size_t>(w)];
    const std::int32_t first = w * 32 + 1;
    if (word == 0) continue;
    if (word == kFullWord) {
      if (found + 32 >= NumBits) {
        Value = first + (NumBits - found) - 1;
        return true;
      }
      found += 32;
      continue;
    }
    for (std::int32_t bit = 0; bit < 32; ++bit) {
      if (((word >> bit) & 1u) && ++found == NumBits) {
        Value = first + bit;
        return true;
      }
    }
  }
  return false;
}

bool TRecordsBitmap::GetPreviousBitsSet(std::int32_t& Value, std::int32_t NumBits) const {
  if (NumBits < 1) return false;
  // A start past the set walks from its end.
  std::int32_t candidate = Value > FNumOfBits ? FNumOfBits : Value - 1;
  if (candidate <= 0) return false;
  std::int32_t found = 0;
  if (candidate % 32 != 0) {
    const std::uint32_t word = FBitmap[static_cast<std::size_t>((candidate - 1) / 32)];
    for (std::int32_t bit = (candidate - 1) % 32; bit >= 0; --bit, --candidate) {
      if (((word >> bit) & 1u) && ++found == NumBits) {
        Value = candidate;
        return true;
      }
    }
  }
  if (candidate <= 0) return false;
  for (std::int32_t w = (candidate - 1) / 32; w >= 0; --w) {
    const std::uint32_t word = FBitmap[static_cast<std::size_t>(w)];
    const std::int32_t last = w * 32 + 32;
    if (word == 0) continue;
    if (word == kFullWord) {
      if (found + 32 >= NumBits) {
        Value = last - (NumBits - found) + 1;
        return true;
      }
      found += 32;
      continue;
    }
    for (std::int32_t bit = 31; bit >= 0; --bit) {
      if (((word >> bit) & 1u) && ++found == NumBits) {
        Value = w * 32 + bit + 1;
        return true;
      }
    }
  }
  return false;
}

std::uint32_t TRecordsBitmap::WordOf(const TRecordsBitmap& Source, std::int32_t i) {
  return static_cast<std::size_t>(i) < Source.FBitmap.size()
             ? Source.FBitmap[static_cast<std::size_t>(i)]
             : 0u;
}

template <typename Combine>
void TRecordsBitmap::CombineWords(Combine combine) {
  // The last word keeps its bits above the set's size at 0.
  for (std::int32_t i = 0; i < FNumOfWords; ++i) {
    auto& word = FBitmap[static_cast<std::size_t>(i)];
    word = combine(word, i);
    if (i == FNumOfWords - 1) word &= EdgeMask();
  }
}

void TRecordsBitmap::AndBits(const TRecordsBitmap& Source) {
  CombineWords([&](std::uint32_t w, std::int32_t i) { return w & WordOf(Source, i); });
}

void TRecordsBitmap::OrBits(const TRecordsBitmap& Source) {
  CombineWords([&](std::uint32_t w, std::int32_t i) { return w | WordOf(Source, i); });
}

void TRecordsBitmap::XorBits(const TRecordsBitmap& Source) {
  CombineWords([&](std::uint32_t w, std::int32_t i) { return w ^ WordOf(Source, i); });
}

void TRecordsBitmap::NotBits() {
  CombineWords([](std::uint32_t w, std::int32_t) { return ~w; });
}

void TRecordsBitmap::ClearBits() {
  CombineWords([](std::uint32_t, std::int32_t) { return 0u; });
}

void TRecordsBitmap::SetBits() {
  CombineWords([](std::uint32_t, std::int32_t) { return kFullWord; });
}

void TRecordsBitmap::Assign(const TRecordsBitmap& Source) {
  if (&Source == this) return;
  SetNumOfBits(Source.FNumOfBits);
  const std::size_t words = std::min(FBitmap.size(), Source.FBitmap.size());
  std::copy_n(Source.FBitmap.begin(), words, FBitmap.begin());
}

}  // namespace rovida
