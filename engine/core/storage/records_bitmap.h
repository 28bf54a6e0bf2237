// A set of 1-based record numbers, one bit per record: record n is bit
// (n - 1) mod 32 of 32-bit word (n - 1) div 32. Bits above NumOfBits are
// always 0; storage grows but never shrinks while the set is in use.
#pragma once

#include <cstdint>
#include <vector>

namespace rovida {

class TRecordsBitmap {
 public:
  std::int32_t NumOfBits() const { return FNumOfBits; }
  // Resizes the set; records above the new size leave it.
  void SetNumOfBits(std::int32_t Value);
  // Bytes of storage held.
  std::int32_t BitmapSize() const { return FBitmapSize; }

  bool IsBitSet(std::int32_t Value) const;
  void SetBit(std::int32_t Value);
  void ClearBit(std::int32_t Value);
  std::int32_t GetTotalBitsSet() const;

  // The NumBits-th record of the set after (before) Value; Value becomes
  // that record, or stays unchanged when there is none.
  bool GetNextBitsSet(std::int32_t& Value, std::int32_t NumBits) const;
  bool GetPreviousBitsSet(std::int32_t& Value, std::int32_t NumBits) const;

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
  // Mask of the valid bits of the last word in use.
  std::uint32_t EdgeMask() const;
  // Word i of the source, 0 beyond its storage.
  static std::uint32_t WordOf(const TRecordsBitmap& Source, std::int32_t i);
  template <typename Combine>
  void CombineWords(Combine combine);

  std::vector<std::uint32_t> FBitmap;
  std::int32_t FBitmapSize = 0;
  std::int32_t FNumOfBits = 0;
  std::int32_t FAllocatedBits = 0;
  std::int32_t FEdgeBits = 0;
  std::int32_t FNumOfWords = 0;
};

}  // namespace rovida
