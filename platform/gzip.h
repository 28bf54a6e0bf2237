// gzip (RFC 1952) of whole byte strings: the compressed authorisation
// batch, and the documents of a distribution answer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string CompactarGZip(std::string_view bytes);

// The unpacked bytes; raises EBalcException for damaged data and when they
// would pass `limite` bytes (a small file that unpacks to gigabytes is
// refused before it fills the memory).
std::string DescompactarGZip(std::string_view bytes, std::size_t limite);

}  // namespace platform
