#include "engine/core/crypto/engine_crypto.h"

#include <utility>

#include "engine/core/crypto/blowfish.h"
#include "engine/core/crypto/compression.h"
#include "engine/core/base/engine_error.h"

namespace rovida {
namespace {

TBlowfishState& BuiltInState(void* Data) { return *static_cast<TBlowfishState*>(Data); }

// A hook's output must describe a real block: a count that is negative,
// or positive without memory, would send readers out of bounds.
bool HookOutputSound(const void* Buffer, std::int32_t Bytes) {
  return Bytes == 0 || (Bytes > 0 && Buffer != nullptr);
}

}  // namespace

void TEngineCrypto::SetCryptoInitCallback(std::int32_t ClientData, pCryptoInitCallback Callback) {
  FCryptoInitClientData = ClientData;
  FCryptoInitCallback = Callback;
}

void TEngineCrypto::SetEncryptBlockCallback(std::int32_t ClientData,
                                            pEncryptBlockCallback Callback) {
  FEncryptBlockClientData = ClientData;
  FEncryptBlockCallback = Callback;
}

void TEngineCrypto::SetDecryptBlockCallback(std::int32_t ClientData,
                                            pDecryptBlockCallback Callback) {
  FDecryptBlockClientData = ClientData;
  FDecryptBlockCallback = Callback;
}

void TEngineCrypto::SetCryptoResetCallback(std::int32_t ClientData, pCryptoResetCallback Callback) {
  FCryptoResetClientData = ClientData;
  FCryptoResetCallback = Callback;
}

void TEngineCrypto::SetCompressCallback(std::int32_t ClientData, pCompressCallback Callback) {
  FCompressClientData = ClientData;
  FCompressCallback = Callback;
}

void TEngineCrypto::SetDecompressCallback(std::int32_t ClientData, pDecompressCallback Callback) {
  FDecompressClientData = ClientData;
  FDecompressCallback = Callback;
}

void TEngineCrypto::CryptoInit(const void* Key, std::int32_t KeyLen, TEngineBuffer& OutData,
                               std::int32_t& OutDataBytes) const {
  if (FCryptoInitCallback) {
    void* data = nullptr;
    std::int32_t bytes = 0;
    FCryptoInitCallback(FCryptoInitClientData, Key, KeyLen, data, bytes);
    OutData = AdoptEngineBuffer(data);
    OutDataBytes = bytes;
    return;
  }
  TEngineBuffer state = AdoptEngineBuffer(EngineGetMem(kBlowfishStateBytes));
  BlowfishInit(BuiltInState(state.get()), Key, KeyLen);
  OutData = std::move(state);
  OutDataBytes = kBlowfishStateBytes;
}

void TEngineCrypto::EncryptBlock(void* Data, void* BlockBuffer) const {
  if (FEncryptBlockCallback)
    FEncryptBlockCallback(FEncryptBlockClientData, Data, BlockBuffer);
  else
    BlowfishEncryptBlockCBC(BuiltInState(Data), static_cast<std::uint8_t*>(BlockBuffer));
}

void TEngineCrypto::DecryptBlock(void* Data, void* BlockBuffer) const {
  if (FDecryptBlockCallback)
    FDecryptBlockCallback(FDecryptBlockClientData, Data, BlockBuffer);
  else
    BlowfishDecryptBlockCBC(BuiltInState(Data), static_cast<std::uint8_t*>(BlockBuffer));
}

void TEngineCrypto::CryptoReset(void* Data) const {
  if (FCryptoResetCallback)
    FCryptoResetCallback(FCryptoResetClientData, Data);
  else
    BlowfishReset(BuiltInState(Data));
}

void TEngineCrypto::Encrypt(void* Data, void* Buffer, std::int32_t BufferSize) const {
  auto* block = static_cast<std::uint8_t*>(Buffer);
  try {
    for (std::int32_t i = 0; i < BufferSize / 8; ++i) EncryptBlock(Data, block + 8 * i);
  } catch (...) {
    CryptoReset(Data);
    throw;
  }
  CryptoReset(Data);
}

void TEngineCrypto::Decrypt(void* Data, void* Buffer, std::int32_t BufferSize) const {
  auto* block = static_cast<std::uint8_t*>(Buffer);
  try {
    for (std::int32_t i = 0; i < BufferSize / 8; ++i) DecryptBlock(Data, block + 8 * i);
  } catch (...) {
    CryptoReset(Data);
    throw;
  }
  CryptoReset(Data);
}

void TEngineCrypto::Compress(const void* InBuffer, std::int32_t InBytes, std::uint8_t Level,
                             TEngineBuffer& OutBuffer, std::int32_t& OutBytes) const {
  TEngineBuffer out;
  std::int32_t bytes = 0;
  // A hook may have allocated its output before failing: free it too.
  void* block = nullptr;
  try {
    if (FCompressCallback) {
      FCompressCallback(FCompressClientData, InBuffer, InBytes, Level, block, bytes);
      out = AdoptEngineBuffer(std::exchange(block, nullptr));
      if (!HookOutputSound(out.get(), bytes)) RaiseError(ROVIDA_COMPRESS);
    } else {
      ZlibCompress(InBuffer, InBytes, Level, out, bytes);
    }
  } catch (...) {
    EngineFreeMem(block);
    RaiseError(ROVIDA_COMPRESS);
  }
  OutBuffer = std::move(out);
  OutBytes = bytes;
}

void TEngineCrypto::Decompress(const void* InBuffer, std::int32_t InBytes,
                               TEngineBuffer& OutBuffer, std::int32_t& OutBytes) const {
  TEngineBuffer out;
  std::int32_t bytes = 0;
  void* block = nullptr;
  try {
    if (FDecompressCallback) {
      FDecompressCallback(FDecompressClientData, InBuffer, InBytes, block, bytes);
      out = AdoptEngineBuffer(std::exchange(block, nullptr));
      if (!HookOutputSound(out.get(), bytes)) RaiseError(ROVIDA_UNCOMPRESS);
    } else {
      ZlibDecompress(InBuffer, InBytes, out, bytes);
    }
  } catch (...) {
    EngineFreeMem(block);
    RaiseError(ROVIDA_UNCOMPRESS);
  }
  OutBuffer = std::move(out);
  OutBytes = bytes;
}

bool TEngineCrypto::ValidVersion(std::uint8_t VersionByte) { return VersionByte <= 6; }

std::string TEngineCrypto::VersionToStr(std::uint8_t VersionByte) {
  static const char* const kVersions[] = {"1.00", "1.02", "1.04", "1.08",
                                          "2.00", "3.00", "4.00"};
  return ValidVersion(VersionByte) ? kVersions[VersionByte] : "";
}

}  // namespace rovida
