// The built-in 64-bit block cipher (Blowfish, 16 rounds) in CBC mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rovida {

// Cipher state in the engine's layout: 4184 bytes, initial vector, chain
// value, the four S-boxes, then the P-array.
struct TBlowfishState {
  std::uint8_t InitialVector[8];
  std::uint8_t Chain[8];
  std::uint32_t S[4][256];
  std::uint32_t P[18];
};

inline constexpr std::int32_t kBlowfishStateBytes = 4184;
static_assert(sizeof(TBlowfishState) == kBlowfishStateBytes);

// Key schedule. Key bytes are used cyclically; a key of length 0 or less
// leaves the P-array at its standard values. A null vector means zero.
void BlowfishInit(TBlowfishState& State, const void* Key, std::int32_t KeyLen,
                  const std::uint8_t* InitialVector = nullptr);

// One 8-byte block in place, without chaining (bytes read most
// significant first, as in the published test vectors).
void BlowfishEncryptBlockECB(const TBlowfishState& State, std::uint8_t* Block);
void BlowfishDecryptBlockECB(const TBlowfishState& State, std::uint8_t* Block);

// One 8-byte block in place, chained through State.Chain.
void BlowfishEncryptBlockCBC(TBlowfishState& State, std::uint8_t* Block);
void BlowfishDecryptBlockCBC(TBlowfishState& State, std::uint8_t* Block);

// Restarts the chain from the initial vector.
void BlowfishReset(TBlowfishState& State);

}  // namespace rovida
