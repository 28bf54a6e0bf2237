#include "engine/core/crypto/blowfish.h"

#include <cstring>

#include "engine/core/crypto/blowfish_tables.h"

namespace rovida {
namespace {

inline std::uint32_t F(const TBlowfishState& s, std::uint32_t x) {
  return ((s.S[0][x >> 24] + s.S[1][(x >> 16) & 0xFF]) ^ s.S[2][(x >> 8) & 0xFF]) +
         s.S[3][x & 0xFF];
}

void EncryptHalves(const TBlowfishState& s, std::uint32_t& left, std::uint32_t& right) {
  std::uint32_t l = left, r = right;
  for (int i = 0; i < 16; i += 2) {
    l ^= s.P[i];
    r ^= F(s, l);
    r ^= s.P[i + 1];
    l ^= F(s, r);
  }
  l ^= s.P[16];
  r ^= s.P[17];
  left = r;
  right = l;
}

void DecryptHalves(const TBlowfishState& s, std::uint32_t& left, std::uint32_t& right) {
  std::uint32_t l = left, r = right;
  for (int i = 17; i > 1; i -= 2) {
    l ^= s.P[i];
    r ^= F(s, l);
    r ^= s.P[i - 1];
    l ^= F(s, r);
  }
  l ^= s.P[1];
  r ^= s.P[0];
  left = r;
  right = l;
}

inline std::uint32_t ReadBE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}

inline void WriteBE32(std::uint32_t v, std::uint8_t* p) {
  p[0] = std::uint8_t(v >> 24);
  p[1] = std::uint8_t(v >> 16);
  p[2] = std::uint8_t(v >> 8);
  p[3] = std::uint8_t(v);
}

}  // namespace

void BlowfishInit(TBlowfishState& State, const void* Key, std::int32_t KeyLen,
                  const std::uint8_t* InitialVector) {
  std::memcpy(State.P, kBlowfishInitialP, sizeof State.P);
  std::memcpy(State.S, kBlowfishInitialS, sizeof State.S);
  if (InitialVector)
    std::memcpy(State.InitialVector, InitialVector, 8);
  else
    std::memset(State.InitialVector, 0, 8);
  std::memcpy(State.Chain, State.InitialVector, 8);

  const auto* key = static_cast<const std::uint8_t*>(Key);
  if (key && KeyLen > 0) {
    std::int32_t k = 0;
    for (auto& word : State.P) {
      std::uint32_t data = 0;
      for (int b = 0; b < 4; ++b) {
        data = (data << 8) | key[k];
        if (++k == KeyLen) k = 0;
      }
      word ^= data;
    }
  }

  std::uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    EncryptHalves(State, l, r);
    State.P[i] = l;
    State.P[i + 1] = r;
  }
  for (auto& box : State.S) {
    for (int i = 0; i < 256; i += 2) {
      EncryptHalves(State, l, r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
}

void BlowfishEncryptBlockECB(const TBlowfishState& State, std::uint8_t* Block) {
  std::uint32_t l = ReadBE32(Block), r = ReadBE32(Block + 4);
  EncryptHalves(State, l, r);
  WriteBE32(l, Block);
  WriteBE32(r, Block + 4);
}

void BlowfishDecryptBlockECB(const TBlowfishState& State, std::uint8_t* Block) {
  std::uint32_t l = ReadBE32(Block), r = ReadBE32(Block + 4);
  DecryptHalves(State, l, r);
  WriteBE32(l, Block);
  WriteBE32(r, Block + 4);
}

void BlowfishEncryptBlockCBC(TBlowfishState& State, std::uint8_t* Block) {
  for (int i = 0; i < 8; ++i) Block[i] ^= State.Chain[i];
  BlowfishEncryptBlockECB(State, Block);
  std::memcpy(State.Chain, Block, 8);
}

void BlowfishDecryptBlockCBC(TBlowfishState& State, std::uint8_t* Block) {
  std::uint8_t kept[8];
  std::memcpy(kept, Block, 8);
  BlowfishDecryptBlockECB(State, Block);
  for (int i = 0; i < 8; ++i) Block[i] ^= State.Chain[i];
  std::memcpy(State.Chain, kept, 8);
}

void BlowfishReset(TBlowfishState& State) {
  std::memcpy(State.Chain, State.InitialVector, 8);
}

}  // namespace rovida
