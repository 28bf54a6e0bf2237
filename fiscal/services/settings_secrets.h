// Secrets of the settings file (certificate password, proxy password, the
// NFC-e CSC): stored encrypted with AES-256-GCM as "enc1:" + Base64 of
// nonce, ciphertext and tag, bound to the key's name. The encryption key is
// the SHA-256 of the text of the environment variable BALCORA_SETTINGS_KEY
// when it is set, otherwise of a key file readable only by its owner,
// created with 32 random bytes (mode 0600) the first time a secret is
// written. Also the exclusive-or scrambling that older settings files and
// the in-memory password use.
#pragma once

#include <string>
#include <string_view>

namespace fiscal {

// Byte i of the text combined by exclusive-or with byte (i mod key length)
// of the key, except that a byte equal to its key byte is kept. An empty
// key or text gives the text back; applying it twice restores the text.
std::string StrCrypt(std::string_view texto, std::string_view chave);

// A scrambling key taken from the current time ("hhnnsszzz"), new for every
// password held in memory.
std::string ChaveDeEmbaralharDoMomento();

class TCofreConfiguracoes {
 public:
  static constexpr char kVariavelAmbiente[] = "BALCORA_SETTINGS_KEY";
  static constexpr std::string_view kPrefixo = "enc1:";

  // `arquivo_chave`: the key file used when the environment variable is
  // not set.
  explicit TCofreConfiguracoes(std::string arquivo_chave);

  // True for a text in the encrypted form.
  static bool Cifrado(std::string_view texto);

  // The encrypted form of a value under `rotulo` (the key's name); an
  // empty value stays empty and needs no key. Creates the key file when
  // there is none. Raises EBalcDFeException when the key cannot be had.
  std::string Cifrar(std::string_view valor, std::string_view rotulo) const;

  // The value of an encrypted text; raises EBalcDFeException when the key
  // is missing or the text was not encrypted with it under `rotulo`.
  std::string Decifrar(std::string_view texto, std::string_view rotulo) const;

 private:
  // The 32-byte AES key; with `criar`, a missing key file is created.
  std::string Chave(bool criar) const;

  std::string arquivo_chave_;
};

}  // namespace fiscal
