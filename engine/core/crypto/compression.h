// Built-in compression: one whole zlib stream per buffer.
#pragma once

#include <cstdint>

#include "engine/core/base/engine_memory.h"

namespace rovida {

// Deflates InBytes bytes at Level (0 to 9) into a new buffer of OutBytes
// bytes. Raises ROVIDA_COMPRESS on a bad level or any zlib failure.
void ZlibCompress(const void* InBuffer, std::int32_t InBytes, std::uint8_t Level,
                  TEngineBuffer& OutBuffer, std::int32_t& OutBytes);

// Inflates one whole zlib stream into a new buffer of OutBytes bytes.
// Raises ROVIDA_UNCOMPRESS for damaged, truncated or oversized input.
void ZlibDecompress(const void* InBuffer, std::int32_t InBytes, TEngineBuffer& OutBuffer,
                    std::int32_t& OutBytes);

}  // namespace rovida
