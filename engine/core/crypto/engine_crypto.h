// The engine's cipher and compression entry points, each routed to the
// embedding application's hook when one is installed and to the built-in
// routine otherwise. TDataEngine derives from this.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/base/engine_memory.h"

namespace rovida {

// Hook routines get their client data first; the Boolean they answer is
// ignored. Memory a hook hands back comes from EngineGetMem.
using pCryptoInitCallback = bool (*)(std::int32_t ClientData, const void* Key,
                                     std::int32_t KeyLen, void*& OutData,
                                     std::int32_t& OutDataBytes);
using pEncryptBlockCallback = bool (*)(std::int32_t ClientData, void* Data, void* BlockBuffer);
using pDecryptBlockCallback = bool (*)(std::int32_t ClientData, void* Data, void* BlockBuffer);
using pCryptoResetCallback = bool (*)(std::int32_t ClientData, void* Data);
using pCompressCallback = bool (*)(std::int32_t ClientData, const void* InBuffer,
                                   std::int32_t InBytes, std::uint8_t Level, void*& OutBuffer,
                                   std::int32_t& OutBytes);
using pDecompressCallback = bool (*)(std::int32_t ClientData, const void* InBuffer,
                                     std::int32_t InBytes, void*& OutBuffer,
                                     std::int32_t& OutBytes);

class TEngineCrypto {
 public:
  void SetCryptoInitCallback(std::int32_t ClientData, pCryptoInitCallback Callback);
  void SetEncryptBlockCallback(std::int32_t ClientData, pEncryptBlockCallback Callback);
  void SetDecryptBlockCallback(std::int32_t ClientData, pDecryptBlockCallback Callback);
  void SetCryptoResetCallback(std::int32_t ClientData, pCryptoResetCallback Callback);
  void SetCompressCallback(std::int32_t ClientData, pCompressCallback Callback);
  void SetDecompressCallback(std::int32_t ClientData, pDecompressCallback Callback);

  // A new cipher state for the key (callers pass the MD5 digest of a
  // password); the built-in state is a TBlowfishState of 4184 bytes.
  void CryptoInit(const void* Key, std::int32_t KeyLen, TEngineBuffer& OutData,
                  std::int32_t& OutDataBytes) const;
  // One 8-byte block in place, chained.
  void EncryptBlock(void* Data, void* BlockBuffer) const;
  void DecryptBlock(void* Data, void* BlockBuffer) const;
  // Restarts the chain at the initial vector.
  void CryptoReset(void* Data) const;
  // The whole 8-byte blocks of the buffer in place; the tail of
  // BufferSize mod 8 bytes stays plain. The chain restarts afterwards, so
  // every buffer is enciphered on its own.
  void Encrypt(void* Data, void* Buffer, std::int32_t BufferSize) const;
  void Decrypt(void* Data, void* Buffer, std::int32_t BufferSize) const;

  // A new buffer with the compressed bytes (Level 0 to 9); any failure
  // raises ROVIDA_COMPRESS.
  void Compress(const void* InBuffer, std::int32_t InBytes, std::uint8_t Level,
                TEngineBuffer& OutBuffer, std::int32_t& OutBytes) const;
  // A new buffer with the uncompressed bytes; any failure raises
  // ROVIDA_UNCOMPRESS.
  void Decompress(const void* InBuffer, std::int32_t InBytes, TEngineBuffer& OutBuffer,
                  std::int32_t& OutBytes) const;

  // Table format version bytes 0 to 6 and their texts ("1.00" .. "4.00").
  static bool ValidVersion(std::uint8_t VersionByte);
  static std::string VersionToStr(std::uint8_t VersionByte);

 protected:
  std::int32_t FCryptoInitClientData = 0;
  pCryptoInitCallback FCryptoInitCallback = nullptr;
  std::int32_t FEncryptBlockClientData = 0;
  pEncryptBlockCallback FEncryptBlockCallback = nullptr;
  std::int32_t FDecryptBlockClientData = 0;
  pDecryptBlockCallback FDecryptBlockCallback = nullptr;
  std::int32_t FCryptoResetClientData = 0;
  pCryptoResetCallback FCryptoResetCallback = nullptr;
  std::int32_t FCompressClientData = 0;
  pCompressCallback FCompressCallback = nullptr;
  std::int32_t FDecompressClientData = 0;
  pDecompressCallback FDecompressCallback = nullptr;
};

}  // namespace rovida
