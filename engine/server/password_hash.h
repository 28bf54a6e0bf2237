// Server users' passwords as the configuration keeps them: a salted,
// slow hash (PBKDF2 with SHA-256), never the password itself.
#pragma once

#include <string>

namespace rovida::server {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" for a new random salt.
std::string HashPassword(const std::string& Password);
// Whether Password matches the stored hash (compared in constant time).
bool VerifyPassword(const std::string& Password, const std::string& Stored);
// Whether a password may be kept: no NUL byte (the key derivation pads a
// short password with zeros, so "pw" and "pw\0" would hash alike).
bool IsValidPassword(const std::string& Password) noexcept;
// Whether a stored value is a hash of this form.
bool IsPasswordHash(const std::string& Stored);

}  // namespace rovida::server
