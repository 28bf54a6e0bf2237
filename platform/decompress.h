// Decompression of the compressed documents the fiscal services receive:
// gzip, zlib or the first entry of a zip archive, told apart by their first
// bytes. The unpacked size is bounded, so a small archive that would inflate
// to gigabytes is refused instead of exhausting memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// 64 MiB: far above any fiscal document, far below the machine's memory.
inline constexpr std::size_t kLimiteDescompactadoPadrao = 64u * 1024u * 1024u;

// The unpacked bytes. Raises EBalcException "Dados compactados inválidos"
// for damaged or unknown data, and "Dados descompactados excedem o limite
// de N bytes" when the result would pass `limite`.
std::string DescompactarDados(std::string_view dados,
                              std::size_t limite = kLimiteDescompactadoPadrao);

}  // namespace platform
