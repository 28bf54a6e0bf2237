// CRC-32 (the zlib polynomial): a cheap check that a file was written whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

std::uint32_t Crc32OfBuffer(const void* Data, std::size_t Count);
// The CRC-32 of the bytes Crc was taken of, followed by these.
std::uint32_t Crc32Continue(std::uint32_t Crc, const void* Data, std::size_t Count);

}  // namespace rovida
