#include "engine/wire/connection_cipher.h"

#include <cstring>

#include "engine/core/crypto/md5.h"
#include "engine/core/runtime/data_engine.h"

namespace rovida::wire {

TConnectionCipher::TConnectionCipher(const std::string& PassPhrase) {
  std::uint8_t key[16];
  MD5DigestToBytes(MD5DigestOfString(PassPhrase), key);
  GetDataEngine().CryptoInit(key, sizeof key, FData, FDataSize);
}

TConnectionCipher::TConnectionCipher(const TConnectionCipher& Other) : FDataSize(Other.FDataSize) {
  FData = AdoptEngineBuffer(EngineGetMem(FDataSize));
  std::memcpy(FData.get(), Other.FData.get(), static_cast<std::size_t>(FDataSize));
}

void TConnectionCipher::Encrypt(std::uint8_t* Buffer, std::int32_t Size) const {
  if (Size >= 8) GetDataEngine().Encrypt(FData.get(), Buffer, Size);
}

void TConnectionCipher::Decrypt(std::uint8_t* Buffer, std::int32_t Size) const {
  if (Size >= 8) GetDataEngine().Decrypt(FData.get(), Buffer, Size);
}

}  // namespace rovida::wire
