// TPreparedBlocks: the stored form of a few blocks a commit is about to
// write, packed before the journal is written so that the journal keeps
// only the bytes of each block that change (a one-row commit rewrites a
// path of index pages, each changed in a few places). The write then takes
// the same bytes instead of packing again: what the journal compared is
// what reaches the file. A block changed in between no longer matches its
// image, and the journal kept too little for it: the write refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace rovida {

class TBuffer;

class TPreparedBlocks {
 public:
  // Commits that write more blocks than this keep whole blocks in their
  // journal as before: a large one changes most of each block anyway.
  static constexpr std::size_t kMaxBlocks = 16;
  static constexpr std::int32_t kMaxBlockBytes = 16 << 10;

  bool Empty() const noexcept { return FEntries.empty(); }
  // Room for the image of block Number of BlockSize bytes, packed from
  // Buffer; nullptr when the room is used up. Its bytes from ZerosFrom on
  // are zeros already (what the room's last image left). Record the
  // buffer's state with Seal once the image is in.
  std::uint8_t* Add(const TBuffer& Buffer, std::int32_t Number, std::int32_t BlockSize, std::int32_t& ZerosFrom);
  // The last added image holds the block's bytes, zeros from Used on, as
  // Buffer stands now.
  void Seal(const TBuffer& Buffer, std::int32_t Used) noexcept;
  struct TEntry {
    const TBuffer* Buffer = nullptr;
    std::int32_t Number = 0;
    std::uint32_t Changes = 0;
    std::int32_t Used = 0;
    std::size_t At = 0;
  };
  // The entry of block Number, or nullptr.
  const TEntry* Find(std::int32_t Number) const noexcept;
  const std::uint8_t* Image(const TEntry& Entry) const noexcept { return FBytes.get() + Entry.At; }
  void Clear() noexcept { FEntries.clear(); }

 private:
  std::vector<TEntry> FEntries;
  std::unique_ptr<std::uint8_t[]> FBytes;
  std::size_t FCapacity = 0;
  // Per place of the room, where the zeros its last image left start.
  std::vector<std::int32_t> FZerosFrom;
  std::int32_t FBlockSize = 0;
};

}  // namespace rovida
