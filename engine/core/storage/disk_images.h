// TDiskImages: copies of small stretches of a file as this process last
// read or wrote them (a header, a page, a run of pages). A commit's
// journal needs the bytes it is about to overwrite; the headers and the
// upper index pages a commit rewrites are the ones the previous commit
// wrote or the transaction just read, so they come from here instead of
// another read. A copy is only as good as the cache beside it: every write
// through the file replaces what it overlaps, and whatever drops the cache
// (another writer's commit seen, a rollback, a close) drops the copies.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace rovida {

class TDiskImages {
 public:
  // Larger stretches (bulk writes, read-aheads) are not kept; the oldest
  // copies go when more slots or bytes would be used.
  static constexpr std::int32_t kMaxImageBytes = 16 << 10;
  static constexpr std::size_t kSlots = 64;
  static constexpr std::size_t kBudgetBytes = 256 << 10;

  // Count bytes the file now holds at Offset; replaces what it overlaps.
  void Keep(std::int64_t Offset, const void* Bytes, std::int32_t Count);
  // The file changed from Offset on for Count bytes (Count < 0: to its end).
  void Forget(std::int64_t Offset, std::int64_t Count) noexcept;
  void Clear() noexcept;
  // Fills Target with the Count bytes at Offset: the known stretches from
  // the copies, each other stretch through Read(offset, count, target).
  void Copy(std::int64_t Offset, std::int32_t Count, std::uint8_t* Target,
            const std::function<void(std::int64_t, std::int32_t, std::uint8_t*)>& Read) const;

 private:
  struct TImage {
    std::int64_t Offset = 0;
    std::vector<std::uint8_t> Bytes;  // empty: a free slot
  };
  void Drop(TImage& Image) noexcept;

  std::vector<TImage> FImages;
  std::size_t FNext = 0;  // where the search for the oldest copy starts
  std::size_t FUsed = 0;
  std::size_t FBytes = 0;
};

}  // namespace rovida
