// Definition stamps: a value a table file takes each time its index or
// field definitions may have changed, never taken twice in the process, so
// that a copy made from the definitions can be checked against the file
// with one comparison, whatever the file or when it was opened.
#pragma once

#include <cstdint>

namespace rovida {

std::uint64_t NextDefinitionStamp() noexcept;

}  // namespace rovida
