/*
 * Turns a password into a self-describing text and checks passwords against such texts.
 * HashPassword derives a key from the password and a fresh salt, then writes prefix, iteration
 * count, salt and key separated by dollar signs. VerifyPassword parses that text, repeats the
 * derivation with the stored salt and count, and compares the keys.
 */
#include "engine/server/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace rovida::server {

namespace {

constexpr const char* kPrefix = "pbkdf2-sha256";
// Applies to new hashes only; stored ones carry their own count, so changing this leaves them
// verifiable.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string ToHex(const unsigned char* Bytes, int Count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < Count; ++i) {
    // High half first: 0x3f gives 3 and then 15, written "3f".
    text += digits[Bytes[i] >> 4];
    text += digits[Bytes[i] & 15];
  }
  return text;
}

bool FromHex(const std::string& Text, std::vector<unsigned char>& Bytes) {
  if (Text.size() % 2 != 0) return false;
  Bytes.clear();
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    unsigned value = 0;
    if (std::sscanf(Text.substr(i, 2).c_str(), "%2x", &value) != 1) return false;
    Bytes.push_back(static_cast<unsigned char>(value));
  }
  return true;
}

std::vector<unsigned char> Derive(const std::string& Password, const std::vector<unsigned char>& Salt,
                                  int Iterations) {
  std::vector<unsigned char> hash(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), Salt.data(),
                        static_cast<int>(Salt.size()), Iterations, EVP_sha256(), kHashBytes,
                        hash.data()) != 1)
    throw std::runtime_error("Password hashing failed");
  return hash;
}

struct TParsed {
  int Iterations = 0;
  std::vector<unsigned char> Salt;
  std::vector<unsigned char> Hash;
};

// Splits at the first three dollar signs. In a text made by HashPassword they stand at 13, 20 and
// 53: the 13-character prefix, "100000", 32 salt digits, then 64 hash digits. Out may be partly
// filled when the result is false.
bool Parse(const std::string& Stored, TParsed& Out) {
  const std::size_t a = Stored.find('$');
  if (a == std::string::npos || Stored.substr(0, a) != kPrefix) return false;
  const std::size_t b = Stored.find('$', a + 1);
  // A missing second separator carries over into c, so the one test below covers both.
  const std::size_t c = b == std::string::npos ? b : Stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  try {
    // std::stoi throws when there is no number or it does not fit an int; either way the text is
    // no hash.
    Out.Iterations = std::stoi(Stored.substr(a + 1, b - a - 1));
  } catch (...) {
    return false;
  }
  // The upper limit bounds the work a stored text can demand. The hash length must be checked here
  // because VerifyPassword compares kHashBytes bytes without looking at the size.
  return Out.Iterations > 0 && Out.Iterations <= 10000000 && FromHex(Stored.substr(b + 1, c - b - 1), Out.Salt) &&
         FromHex(Stored.substr(c + 1), Out.Hash) && Out.Hash.size() == kHashBytes;
}

}  // namespace

std::string HashPassword(const std::string& Password) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("No random bytes for a password salt");
  const auto hash = Derive(Password, salt, kIterations);
  return std::string(kPrefix) + "$" + std::to_string(kIterations) + "$" + ToHex(salt.data(), kSaltBytes) + "$" +
         ToHex(hash.data(), kHashBytes);
}

bool IsValidPassword(const std::string& Password) noexcept {
  return Password.find('\0') == std::string::npos;
}

bool VerifyPassword(const std::string& Password, const std::string& Stored) {
  TParsed parsed;
  if (!Parse(Stored, parsed)) return false;
  const auto hash = Derive(Password, parsed.Salt, parsed.Iterations);
  return CRYPTO_memcmp(hash.data(), parsed.Hash.data(), kHashBytes) == 0 &&
         IsValidPassword(Password);
}

bool IsPasswordHash(const std::string& Stored) {
  TParsed parsed;
  return Parse(Stored, parsed);
}

}  // namespace rovida::server
