// The cipher of one connection: Blowfish in CBC mode keyed by the MD5
// digest of the connection pass phrase (or the application's own cipher
// when it installed crypto hooks). Each connection keeps a state of its
// own; the chain starts afresh for every buffer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/engine_memory.h"

namespace rovida::wire {

class TConnectionCipher {
 public:
  explicit TConnectionCipher(const std::string& PassPhrase);
  TConnectionCipher(const TConnectionCipher& Other);
  TConnectionCipher& operator=(const TConnectionCipher&) = delete;

  // The whole 8-byte blocks of the buffer in place; the tail stays plain.
  void Encrypt(std::uint8_t* Buffer, std::int32_t Size) const;
  void Decrypt(std::uint8_t* Buffer, std::int32_t Size) const;

 private:
  TEngineBuffer FData;
  std::int32_t FDataSize = 0;
};

}  // namespace rovida::wire
