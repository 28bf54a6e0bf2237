// TBufferSlots: the cached blocks of a file by block number. Blocks are
// numbered densely from 1, so those up to the file's size sit in a vector
// indexed by number and a hit costs one load instead of a hash probe that
// misses the processor cache on a large table; a number far past the file
// (a damaged pointer) goes to a map instead of growing the vector.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/storage/buffer.h"

namespace rovida {

class TBufferSlots {
 public:
  std::size_t size() const noexcept { return FCount; }

  TBuffer* Find(std::int32_t Number) const noexcept {
    if (Number >= 0 && static_cast<std::size_t>(Number) < FDense.size()) return FDense[static_cast<std::size_t>(Number)].get();
    if (FSparse.empty()) return nullptr;
    const auto it = FSparse.find(Number);
    return it == FSparse.end() ? nullptr : it->second.get();
  }

  // Asks the processor for the slot of Number ahead of a look-up.
  void Prefetch(std::int32_t Number) const noexcept {
    if (Number >= 0 && static_cast<std::size_t>(Number) < FDense.size())
      __builtin_prefetch(&FDense[static_cast<std::size_t>(Number)]);
  }

  // Nothing when the number holds no buffer.
  std::unique_ptr<TBuffer> Take(std::int32_t Number) noexcept {
    std::unique_ptr<TBuffer> taken;
    if (Number >= 0 && static_cast<std::size_t>(Number) < FDense.size()) {
      taken = std::move(FDense[static_cast<std::size_t>(Number)]);
    } else if (const auto it = FSparse.find(Number); it != FSparse.end()) {
      taken = std::move(it->second);
      FSparse.erase(it);
    }
    if (taken) --FCount;
    return taken;
  }

  // Keeps the buffer already there, as a map's emplace does. Numbers up to
  // DenseLimit (about the file's block count) go to the vector.
  void Put(std::int32_t Number, std::unique_ptr<TBuffer> Buffer, std::int32_t DenseLimit) {
    if (Number >= 0 && Number <= DenseLimit) {
      if (static_cast<std::size_t>(Number) >= FDense.size()) {
        // Blocks move from the map once the file has grown past them.
        FDense.resize(std::max(static_cast<std::size_t>(Number) + 1, FDense.size() + FDense.size() / 2));
        for (auto it = FSparse.begin(); it != FSparse.end();) {
          if (it->first >= 0 && static_cast<std::size_t>(it->first) < FDense.size()) {
            FDense[static_cast<std::size_t>(it->first)] = std::move(it->second);
            it = FSparse.erase(it);
          } else {
            ++it;
          }
        }
      }
      if (static_cast<std::size_t>(Number) < FDense.size()) {
        auto& slot = FDense[static_cast<std::size_t>(Number)];
        if (slot) return;
        slot = std::move(Buffer);
        ++FCount;
        return;
      }
    }
    if (FSparse.emplace(Number, std::move(Buffer)).second) ++FCount;
  }

  // Empties the slots; buffers still held by a caller move to Held, so
  // the caller's pointer stays good until it releases the buffer.
  void clear(std::vector<std::unique_ptr<TBuffer>>& Held) {
    for (auto& slot : FDense)
      if (slot && slot->UseCount() > 0) Held.push_back(std::move(slot));
    for (auto& [number, buffer] : FSparse)
      if (buffer->UseCount() > 0) Held.push_back(std::move(buffer));
    clear();
  }

  void clear() noexcept {
    FDense.clear();
    FSparse.clear();
    FCount = 0;
  }

 private:
  std::vector<std::unique_ptr<TBuffer>> FDense;
  std::unordered_map<std::int32_t, std::unique_ptr<TBuffer>> FSparse;
  std::size_t FCount = 0;
};

}  // namespace rovida
