// Passwords of the users (`usuarios.senha`) are kept as salted hashes:
// "$p1$" + iterations + "$" + salt + "$" + hash, PBKDF2 with SHA-256, salt
// and hash in hexadecimal. A value without that prefix is a password an
// older version stored in the clear: it is still accepted, and the caller
// rewrites it hashed after the first log-in that matches it.
#pragma once

#include <string>

namespace app {

inline constexpr int kTamanhoColunaSenha = 120;

std::string HashDaSenha(const std::string& Senha);
bool SenhaEmClaro(const std::string& Armazenada);
// Whether the typed password matches what is stored (hash or clear text);
// an empty stored value matches nothing.
bool ConfereSenha(const std::string& Armazenada, const std::string& Digitada);

}  // namespace app
