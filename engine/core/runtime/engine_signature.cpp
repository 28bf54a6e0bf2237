#include "engine/core/runtime/engine_signature.h"

#include "engine/core/runtime/data_engine.h"
#include "engine/core/base/engine_version.h"
#include "engine/core/crypto/md5.h"

namespace rovida {

std::array<std::uint8_t, 16> EngineSignatureBytes() {
  std::array<std::uint8_t, 16> bytes{};
  MD5DigestToBytes(GetDataEngine().SignatureDigest(), bytes.data());
  return bytes;
}

bool IsAcceptedFileSignature(const std::array<std::uint8_t, 16>& Stored) {
  const TMD5Digest stored = MD5DigestFromBytes(Stored.data());
  return MD5DigestsEqual(stored, GetDataEngine().SignatureDigest()) ||
         MD5DigestsEqual(stored, MD5DigestOfString(kObjectSignature));
}

}  // namespace rovida
