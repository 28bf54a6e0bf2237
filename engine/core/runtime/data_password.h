// TDataPassword: one table password with its MD5 digest and the cipher
// state keyed by that digest. TTablePasswords is what a shared table asks
// of its session's password list; TPasswordList is a plain list that serves
// until the session keeps its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/crypto/md5.h"
#include "engine/core/base/engine_memory.h"

namespace rovida {

class TDataPassword {
 public:
  TDataPassword() = default;
  TDataPassword(const TDataPassword&) = delete;
  TDataPassword& operator=(const TDataPassword&) = delete;

  const std::string& Password() const noexcept { return FPassword; }
  const TDigestBytes& Digest() const noexcept { return FDigest; }
  // nullptr until Initialize or Copy gave the object a password.
  void* CipherState() const noexcept { return FCipher.get(); }
  bool Assigned() const noexcept { return FCipher != nullptr; }

  // Keeps the text, computes its digest and makes the cipher state.
  void Initialize(const std::string& Value);
  void Copy(const TDataPassword& Source);
  void Clear() noexcept;

  // The digest as a data header stores it: enciphered with the password's
  // own cipher state.
  TDigestBytes StoredDigest() const;
  // True when Stored deciphers to this password's digest.
  bool MatchesStoredDigest(const TDigestBytes& Stored) const;

  void Encrypt(void* Buffer, std::int32_t BufferSize) const;
  void Decrypt(void* Buffer, std::int32_t BufferSize) const;

 private:
  std::string FPassword;
  TDigestBytes FDigest{};
  TEngineBuffer FCipher;
  std::int32_t FCipherBytes = 0;
};

class TTablePasswords {
 public:
  virtual ~TTablePasswords() = default;
  virtual void AddPassword(const std::string& Password) = 0;
  virtual void DeletePassword(const std::string& Password) = 0;
  // The password whose text equals Password exactly, or nullptr.
  virtual const TDataPassword* GetDataPassword(const std::string& Password) const = 0;
  // The first password that matches a stored digest, or nullptr.
  virtual const TDataPassword* FindPasswordByDigest(const TDigestBytes& Stored) const = 0;
  // True when a password may have been added: the caller looks again.
  virtual bool AskForPassword() = 0;
};

// Asks for a password through the callback: true when the caller should
// look again.
using pPasswordCallback = bool (*)(std::int32_t ClientData);

class TPasswordList : public TTablePasswords {
 public:
  void AddPassword(const std::string& Password) override;
  void DeletePassword(const std::string& Password) override;
  const TDataPassword* GetDataPassword(const std::string& Password) const override;
  const TDataPassword* FindPasswordByDigest(const TDigestBytes& Stored) const override;
  bool AskForPassword() override;

  void SetPasswordCallback(std::int32_t ClientData, pPasswordCallback Callback) noexcept {
    FClientData = ClientData;
    FCallback = Callback;
  }
  std::size_t Count() const noexcept { return FPasswords.size(); }

 private:
  std::vector<std::unique_ptr<TDataPassword>> FPasswords;
  std::int32_t FClientData = 0;
  pPasswordCallback FCallback = nullptr;
};

}  // namespace rovida
