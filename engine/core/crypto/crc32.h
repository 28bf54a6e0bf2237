// CRC-32 (the zlib polynomial): a cheap check that a file was written whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

std::uint32_t Crc32OfBuffer(const void* Data, std::size_t Count);

}  // namespace rovida
