// The spare filter key entries (see filter_key_spares.h): one store per
// thread, as a cursor is used by one thread at a time, up to a megabyte.
#include "engine/cursor/filters/filter_key_spares.h"

#include <algorithm>
#include <utility>

namespace rovida {

namespace {

constexpr std::size_t kMostSpareBytes = 1 << 20;

struct TSpares {
  std::vector<std::vector<std::uint8_t>> Entries;
  std::size_t Bytes = 0;
};

TSpares& Spares() noexcept {
  thread_local TSpares spares;
  return spares;
}

// The last spare becomes Entry, its bytes off the count; there is one.
void TakeSpare(TSpares& Spares, std::vector<std::uint8_t>& Entry) noexcept {
  Entry = std::move(Spares.Entries.back());
  Spares.Entries.pop_back();
  Spares.Bytes -= std::min(Spares.Bytes, Entry.capacity());
}

}  // namespace

void KeepSpareFilterKeys(std::vector<std::vector<std::uint8_t>>& Entries) noexcept {
  TSpares& spares = Spares();
  if (spares.Entries.size() < Entries.size()) {
    // The longer list becomes the spares whole, up to their limit: one swap,
    // not a move of each entry there and back again for the next list. The
    // fewer spares it stands in for are kept after it as any entries.
    std::size_t kept = 0;
    std::size_t bytes = 0;
    for (; kept < Entries.size() && bytes + Entries[kept].capacity() <= kMostSpareBytes; ++kept)
      bytes += Entries[kept].capacity();
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(kept), Entries.end());
    spares.Entries.swap(Entries);
    spares.Bytes = bytes;
  }
  while (!Entries.empty()) {
    std::vector<std::uint8_t>& entry = Entries.back();
    const std::size_t bytes = entry.capacity();
    if (bytes > 0 && spares.Bytes + bytes <= kMostSpareBytes) {
      try {
        spares.Entries.push_back(std::move(entry));
        spares.Bytes += bytes;
      } catch (...) {
        // Without room to keep it the entry is freed.
      }
    }
    Entries.pop_back();
  }
}

std::vector<std::uint8_t> NewFilterKeyEntry(std::size_t Bytes) {
  TSpares& spares = Spares();
  std::vector<std::uint8_t> entry;
  if (!spares.Entries.empty()) TakeSpare(spares, entry);
  entry.assign(Bytes, 0);
  return entry;
}

void AppendFilterKeysUnfilled(std::vector<std::vector<std::uint8_t>>& Entries, std::size_t Count,
                              std::size_t Bytes) {
  TSpares& spares = Spares();
  if (Entries.empty() && !spares.Entries.empty() && spares.Entries.size() <= 2 * Count) {
    // An empty list takes the spares whole when they are about as many:
    // those past Count go back, new entries stand for those short of it.
    Entries.swap(spares.Entries);
    spares.Bytes = 0;
    for (std::size_t i = Count; i < Entries.size(); ++i) {
      spares.Bytes += Entries[i].capacity();
      spares.Entries.push_back(std::move(Entries[i]));
    }
    Entries.resize(Count);
    for (std::vector<std::uint8_t>& entry : Entries) entry.resize(Bytes);
    return;
  }
  Entries.reserve(Entries.size() + Count);
  const std::size_t taken = std::min(Count, spares.Entries.size());
  for (std::size_t i = 0; i < taken; ++i) {
    TakeSpare(spares, Entries.emplace_back());
    Entries.back().resize(Bytes);
  }
  for (std::size_t i = taken; i < Count; ++i) Entries.emplace_back(Bytes, 0);
}

}  // namespace rovida
