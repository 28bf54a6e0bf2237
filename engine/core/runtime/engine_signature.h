// The signature digest that the table files carry: files are written with
// the engine's current signature and accepted under it or under the
// default signature text that every engine knows.
#pragma once

#include <array>
#include <cstdint>

namespace rovida {

// The engine's signature digest as its 16 stored bytes.
std::array<std::uint8_t, 16> EngineSignatureBytes();
bool IsAcceptedFileSignature(const std::array<std::uint8_t, 16>& Stored);

}  // namespace rovida
