// TIndexHeader: the 512 bytes at the start of an index file, and the
// layout of the file around it: header, 32 definition slots, then pages.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/storage/index_definition.h"
#include "engine/core/crypto/md5.h"

namespace rovida {

inline constexpr std::int32_t kIndexHeaderSize = 512;
inline constexpr std::int32_t kIndexDefinitionAreaSize = kIndexDefinitionSlots * kIndexDefinitionSize;
// Page 1 starts here.
inline constexpr std::int32_t kIndexFileHeaderSize = kIndexHeaderSize + kIndexDefinitionAreaSize;
inline constexpr std::uint8_t kIndexVersionNum = 6;

struct TIndexHeader {
  std::int32_t UpdateStamp = 0;
  std::array<std::uint8_t, 4> EmptySpace1{};
  std::uint8_t VersionNum = 0;
  TMD5Digest FileSignature{};
  std::int32_t NextFreePage = 0;
  std::int32_t NextEndingPage = 0;
  std::uint8_t IndexCount = 0;
  std::array<std::int32_t, kIndexDefinitionSlots> RootPages{};
  std::array<std::int32_t, kIndexDefinitionSlots> DataRootPages{};
  bool IsDirty = false;
  std::array<std::uint8_t, 221> EmptySpace2{};
};

using TIndexHeaderBytes = std::span<const std::uint8_t, kIndexHeaderSize>;
using TIndexHeaderBuffer = std::span<std::uint8_t, kIndexHeaderSize>;

TIndexHeader ReadIndexHeader(TIndexHeaderBytes Bytes);
void WriteIndexHeader(const TIndexHeader& Header, TIndexHeaderBuffer Bytes);

}  // namespace rovida
