// A key buffer a cursor seldom uses (the pending key of a filter list, a
// remote cursor's bookmark), made on its first write: a cursor opened and
// freed for each statement then clears no 4 KB it never reads. Until then
// it reads as zeros, as a buffer cleared at construction would.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/cursor/records/write_keys.h"

namespace rovida {

class TLazyKeyBuffer {
 public:
  const std::uint8_t* data() const noexcept { return FBuffer ? FBuffer->data() : Zeros().data(); }
  // The buffer to write, made zeroed on the first call.
  std::uint8_t* Write() {
    if (!FBuffer) FBuffer = std::make_unique<TKeyBuffer>();
    return FBuffer->data();
  }
  // A whole copy, as the buffer reads.
  TKeyBuffer Copy() const { return FBuffer ? *FBuffer : Zeros(); }
  static constexpr std::size_t size() noexcept { return sizeof(TKeyBuffer); }

 private:
  static const TKeyBuffer& Zeros() noexcept {
    static const TKeyBuffer zeros{};
    return zeros;
  }
  std::unique_ptr<TKeyBuffer> FBuffer;
};

}  // namespace rovida
