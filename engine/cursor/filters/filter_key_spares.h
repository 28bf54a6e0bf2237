// The memory of dropped filter key list entries, kept for the next list: a
// filter built for every query makes a list of a few hundred entries each
// time, and each entry taken from here spares an allocation and a free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rovida {

// Empties Entries, keeping the memory of those the spares have room for.
void KeepSpareFilterKeys(std::vector<std::vector<std::uint8_t>>& Entries) noexcept;
// An entry of Bytes bytes, all 0, made from a spare one where there is.
std::vector<std::uint8_t> NewFilterKeyEntry(std::size_t Bytes);
// Count entries of Bytes bytes appended to Entries, made from spare ones
// where there are. Their bytes are left as they were (a spare's old ones):
// the caller writes every byte of each entry it keeps, where clearing them
// first would write each image twice.
void AppendFilterKeysUnfilled(std::vector<std::vector<std::uint8_t>>& Entries, std::size_t Count,
                              std::size_t Bytes);

}  // namespace rovida
