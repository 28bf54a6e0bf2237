#include "engine/core/runtime/data_password.h"

#include <algorithm>

#include "engine/core/runtime/data_engine.h"
#include "engine/core/crypto/md5.h"

namespace rovida {

void TDataPassword::Initialize(const std::string& Value) {
  FPassword = Value;
  MD5DigestToBytes(MD5DigestOfString(Value), FDigest.data());
  GetDataEngine().CryptoInit(FDigest.data(), static_cast<std::int32_t>(FDigest.size()), FCipher,
                             FCipherBytes);
}

void TDataPassword::Copy(const TDataPassword& Source) {
  if (&Source == this) return;
  if (!Source.Assigned()) {
    Clear();
    return;
  }
  // The state is rebuilt from the key rather than copied byte for byte:
  // a hook's state may hold pointers of its own.
  Initialize(Source.FPassword);
}

void TDataPassword::Clear() noexcept {
  FPassword.clear();
  FDigest.fill(0);
  FCipher.reset();
  FCipherBytes = 0;
}

TDigestBytes TDataPassword::StoredDigest() const {
  TDigestBytes stored = FDigest;
  Encrypt(stored.data(), static_cast<std::int32_t>(stored.size()));
  return stored;
}

bool TDataPassword::MatchesStoredDigest(const TDigestBytes& Stored) const {
  if (!Assigned()) return false;
  TDigestBytes plain = Stored;
  Decrypt(plain.data(), static_cast<std::int32_t>(plain.size()));
  return plain == FDigest;
}

void TDataPassword::Encrypt(void* Buffer, std::int32_t BufferSize) const {
  if (Assigned()) GetDataEngine().Encrypt(FCipher.get(), Buffer, BufferSize);
}

void TDataPassword::Decrypt(void* Buffer, std::int32_t BufferSize) const {
  if (Assigned()) GetDataEngine().Decrypt(FCipher.get(), Buffer, BufferSize);
}

// --- the plain list ------------------------------------------------------------

void TPasswordList::AddPassword(const std::string& Password) {
  if (GetDataPassword(Password) != nullptr) return;
  auto entry = std::make_unique<TDataPassword>();
  entry->Initialize(Password);
  FPasswords.push_back(std::move(entry));
}

void TPasswordList::DeletePassword(const std::string& Password) {
  std::erase_if(FPasswords, [&](const auto& p) { return p->Password() == Password; });
}

const TDataPassword* TPasswordList::GetDataPassword(const std::string& Password) const {
  for (const auto& p : FPasswords)
    if (p->Password() == Password) return p.get();
  return nullptr;
}

const TDataPassword* TPasswordList::FindPasswordByDigest(const TDigestBytes& Stored) const {
  for (const auto& p : FPasswords)
    if (p->MatchesStoredDigest(Stored)) return p.get();
  return nullptr;
}

bool TPasswordList::AskForPassword() {
  return FCallback != nullptr && FCallback(FClientData);
}

}  // namespace rovida
