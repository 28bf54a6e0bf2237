#include "app/core/startup/user_passwords.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace app {

namespace {

constexpr const char* kPrefixo = "$p1$";
constexpr int kIteracoes = 60000;
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;

std::string Hex(const unsigned char* Bytes, std::size_t Count) {
  static const char* digits = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < Count; ++i) {
    text += digits[Bytes[i] >> 4];
    text += digits[Bytes[i] & 15];
  }
  return text;
}

std::vector<unsigned char> Derivar(const std::string& Senha, const std::string& Sal, int Iteracoes) {
  std::vector<unsigned char> hash(kTamanhoHash);
  if (PKCS5_PBKDF2_HMAC(Senha.data(), static_cast<int>(Senha.size()),
                        reinterpret_cast<const unsigned char*>(Sal.data()), static_cast<int>(Sal.size()), Iteracoes,
                        EVP_sha256(), kTamanhoHash, hash.data()) != 1)
    throw std::runtime_error("Falha ao calcular o resumo da senha");
  return hash;
}

}  // namespace

std::string HashDaSenha(const std::string& Senha) {
  unsigned char sal[kTamanhoSal];
  if (RAND_bytes(sal, kTamanhoSal) != 1) throw std::runtime_error("Falha ao gerar o sal da senha");
  const std::string sal_hex = Hex(sal, kTamanhoSal);
  const auto hash = Derivar(Senha, sal_hex, kIteracoes);
  return kPrefixo + std::to_string(kIteracoes) + "$" + sal_hex + "$" + Hex(hash.data(), hash.size());
}

bool SenhaEmClaro(const std::string& Armazenada) { return Armazenada.rfind(kPrefixo, 0) != 0; }

bool ConfereSenha(const std::string& Armazenada, const std::string& Digitada) {
  if (Armazenada.empty()) return false;
  if (SenhaEmClaro(Armazenada)) return Armazenada == Digitada;
  // "$p1$" iterations "$" salt "$" hash
  const std::string resto = Armazenada.substr(4);
  const auto a = resto.find('$');
  const auto b = a == std::string::npos ? a : resto.find('$', a + 1);
  if (b == std::string::npos) return false;
  int iteracoes = 0;
  try {
    iteracoes = std::stoi(resto.substr(0, a));
  } catch (const std::exception&) {
    return false;
  }
  if (iteracoes <= 0 || iteracoes > 10'000'000) return false;
  const std::string sal = resto.substr(a + 1, b - a - 1);
  const std::string esperado = resto.substr(b + 1);
  const auto hash = Derivar(Digitada, sal, iteracoes);
  const std::string obtido = Hex(hash.data(), hash.size());
  return obtido.size() == esperado.size() && CRYPTO_memcmp(obtido.data(), esperado.data(), obtido.size()) == 0;
}

}  // namespace app
