/*
 * Encrypts and decrypts single setting values and manages the key they depend on. Cifrar and
 * Decifrar both ask Chave for the key, which hashes the text of the environment variable or of the
 * key file; only the encrypting side may create a missing file. Creation writes a temporary file
 * and links it to the final name, so that processes starting together settle on one key. StrCrypt
 * and its time-based key stand apart from all this.
 */
#include "fiscal/services/settings_secrets.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/base64.h"
#include "platform/date_time.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// GCM's default nonce length, so the cipher context needs no call to set it. With the 16-byte tag,
// a stored value decodes to 28 bytes more than its text.
constexpr std::size_t kTamanhoNonce = 12;
constexpr std::size_t kTamanhoTag = 16;

std::string Sha256(std::string_view texto) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string LerArquivoChave(const std::string& caminho) {
  struct stat info {};
  // Empty stands for a file that cannot be found; one found but unusable throws, so that Chave
  // does not take it for missing.
  if (::stat(caminho.c_str(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode))
    throw EBalcDFeException("O arquivo de chave das configurações \"" + caminho +
                            "\" não é um arquivo comum");
  // Tests the permission bits of group and others: 0640 leaves 040 and is refused, 0600 and 0400
  // leave 0.
  if ((info.st_mode & 077) != 0)
    throw EBalcDFeException("O arquivo de chave das configurações \"" + caminho +
                            "\" pode ser lido por outros usuários; deixe-o apenas para o dono "
                            "(chmod 600)");
  std::ifstream in(caminho, std::ios::binary);
  const std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof())
    throw EBalcDFeException("Não foi possível ler o arquivo de chave das configurações \"" +
                            caminho + "\"");
  // Drops the line end that GravarChave adds; the hash must match that of the bare key
  // CriarArquivoChave returns.
  const std::string segredo = platform::Aparar(texto);
  if (segredo.empty())
    throw EBalcDFeException("O arquivo de chave das configurações \"" + caminho + "\" está vazio");
  return segredo;
}

[[noreturn]] void ErroAoCriarChave(const std::string& caminho, int erro) {
  throw EBalcDFeException("Não foi possível criar o arquivo de chave das configurações \"" + caminho +
                          "\": " + std::strerror(erro));
}

// Writes the key and its line end into the new file fd, named nome, flushed
// to the disk, and closes fd; a file not written whole is removed.
void GravarChave(int fd, const std::string& nome, const std::string& caminho, const std::string& segredo) {
  const std::string conteudo = segredo + "\n";
  // A short write counts as a failure, and fsync comes before the caller links the file, so the
  // key's name is not given to data still waiting to reach the disk.
  const bool gravou =
      ::write(fd, conteudo.data(), conteudo.size()) == static_cast<ssize_t>(conteudo.size()) &&
      ::fsync(fd) == 0;
  ::close(fd);
  if (gravou) return;
  ::unlink(nome.c_str());
  throw EBalcDFeException("Não foi possível gravar o arquivo de chave das configurações \"" +
                          caminho + "\"");
}

// Writes the key whole to a file of its own, owner-only (mkostemp makes
// it 0600), beside the key file; the name of the file written.
std::string GravarChaveTemporaria(const std::string& caminho, const std::string& segredo) {
  // Same folder as the key file, because a hard link cannot cross file systems. mkostemp replaces
  // the six X in place, so temporario then holds the real name.
  std::string temporario = caminho + ".XXXXXX";
  const int fd = ::mkostemp(temporario.data(), O_CLOEXEC);
  if (fd < 0) ErroAoCriarChave(caminho, errno);
  GravarChave(fd, temporario, caminho, segredo);
  return temporario;
}

// Creates the key file under its own name and writes the key into it.
std::string CriarArquivoChaveNoLugar(const std::string& caminho, const std::string& segredo) {
  const int fd =
      ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return LerArquivoChave(caminho);
    ErroAoCriarChave(caminho, errno);
  }
  GravarChave(fd, caminho, caminho, segredo);
  return segredo;
}

// Creates the key file with a new random key, readable and writable by its
// owner only. The key is written whole first and only then takes the key
// file's name (link fails when the name exists), so a process starting at
// the same moment never reads a key file not yet written; when another
// process created it first, its key is used.
std::string CriarArquivoChave(const std::string& caminho) {
  std::error_code erro;
  const auto pasta = std::filesystem::path(caminho).parent_path();
  // A bare file name has an empty parent and needs no folder. A failure here surfaces when the
  // temporary file cannot be created.
  if (!pasta.empty()) std::filesystem::create_directories(pasta, erro);
  unsigned char aleatorio[32];
  if (RAND_bytes(aleatorio, sizeof aleatorio) != 1)
    throw EBalcDFeException("Não foi possível gerar a chave das configurações");
  // 32 bytes become 64 hexadecimal characters; in this form the key has no bytes that trimming on
  // reading could remove.
  const std::string segredo = platform::Hexadecimal(
      std::string_view(reinterpret_cast<const char*>(aleatorio), sizeof aleatorio), true);
  const std::string temporario = GravarChaveTemporaria(caminho, segredo);
  const int ligou = ::link(temporario.c_str(), caminho.c_str());
  // Saved now because unlink may change errno.
  const int erro_link = errno;
  ::unlink(temporario.c_str());
  if (ligou == 0) return segredo;
  // This process's own key is dropped: values encrypted with it could not be decrypted with the
  // stored one.
  if (erro_link == EEXIST) return LerArquivoChave(caminho);
  // A file system without hard links: the name is taken first and the key
  // written after it.
  if (erro_link == EPERM || erro_link == EOPNOTSUPP) return CriarArquivoChaveNoLugar(caminho, segredo);
  ErroAoCriarChave(caminho, erro_link);
}

using TContexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

std::string StrCrypt(std::string_view texto, std::string_view chave) {
  std::string out(texto);
  if (chave.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char k = chave[i % chave.size()];
    // Equal bytes would combine to zero and put a NUL in the text, so they stay: with key byte
    // 0x42, 0x41 becomes 0x03 and 0x42 stays. A second pass undoes the first as long as the text
    // has no zero bytes.
    if (out[i] != k) out[i] = static_cast<char>(out[i] ^ k);
  }
  return out;
}

std::string ChaveDeEmbaralharDoMomento() {
  const auto p = platform::DecodeDateTime(platform::Now());
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d%02d%03d", p.hour, p.minute, p.second, p.millisecond);
  return texto;
}

TCofreConfiguracoes::TCofreConfiguracoes(std::string arquivo_chave)
    : arquivo_chave_(std::move(arquivo_chave)) {}

bool TCofreConfiguracoes::Cifrado(std::string_view texto) { return texto.starts_with(kPrefixo); }

std::string TCofreConfiguracoes::Chave(bool criar) const {
  // The variable wins over the file, and an empty one counts as unset. Its text is hashed
  // untrimmed, unlike the file's, so a trailing space gives another key.
  if (const char* ambiente = std::getenv(kVariavelAmbiente);
      ambiente != nullptr && *ambiente != '\0')
    return Sha256(ambiente);
  if (arquivo_chave_.empty())
    throw EBalcDFeException(
        "Arquivo de chave das configurações não informado e variável de ambiente " +
        std::string(kVariavelAmbiente) + " vazia");
  std::string segredo = LerArquivoChave(arquivo_chave_);
  if (segredo.empty()) {
    // A new key could not decrypt what an earlier one encrypted, so reading reports the missing
    // file instead.
    if (!criar)
      throw EBalcDFeException("Arquivo de chave das configurações não encontrado: \"" +
                              arquivo_chave_ + "\"");
    segredo = CriarArquivoChave(arquivo_chave_);
  }
  return Sha256(segredo);
}

std::string TCofreConfiguracoes::Cifrar(std::string_view valor, std::string_view rotulo) const {
  if (valor.empty()) return {};
  const std::string chave = Chave(true);
  // Drawn anew for each call, since GCM must not reuse a nonce under one key; the same value
  // therefore encrypts differently each time.
  unsigned char nonce[kTamanhoNonce];
  if (RAND_bytes(nonce, sizeof nonce) != 1)
    throw EBalcDFeException("Não foi possível cifrar o valor de " + std::string(rotulo));
  std::string saida(reinterpret_cast<const char*>(nonce), sizeof nonce);
  // Room for nonce, ciphertext and tag: a 10-byte value takes 12 + 10 + 16 = 38 bytes. The pointer
  // below is taken afterwards because resizing may move the buffer.
  saida.resize(kTamanhoNonce + valor.size() + kTamanhoTag);
  auto* cifrado = reinterpret_cast<unsigned char*>(saida.data()) + kTamanhoNonce;

  TContexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  int total = 0;
  // The update with a null output feeds rotulo in as authenticated data: it is not stored, but
  // decryption fails under another label. The tag exists only after the final call and goes right
  // behind the ciphertext.
  const bool ok =
      ctx &&
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(chave.data()), nonce) == 1 &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &n,
                        reinterpret_cast<const unsigned char*>(rotulo.data()),
                        static_cast<int>(rotulo.size())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), cifrado, &n,
                        reinterpret_cast<const unsigned char*>(valor.data()),
                        static_cast<int>(valor.size())) == 1 &&
      (total = n, EVP_EncryptFinal_ex(ctx.get(), cifrado + total, &n) == 1) &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamanhoTag, cifrado + valor.size()) ==
          1;
  if (!ok) throw EBalcDFeException("Não foi possível cifrar o valor de " + std::string(rotulo));
  return std::string(kPrefixo) + platform::EncodeBase64(saida);
}

std::string TCofreConfiguracoes::Decifrar(std::string_view texto, std::string_view rotulo) const {
  const std::string erro = "Não foi possível decifrar o valor de " + std::string(rotulo) +
                           ": a chave das configurações não é a que o cifrou, ou o valor foi "
                           "alterado";
  if (!Cifrado(texto)) throw EBalcDFeException(erro);
  std::string bytes;
  // Fewer than 28 bytes would make the unsigned subtraction below wrap round; exactly 28 gives an
  // empty value. Both checks precede Chave, so malformed text fails without needing the key.
  if (!platform::TryDecodeBase64(texto.substr(kPrefixo.size()), bytes) ||
      bytes.size() < kTamanhoNonce + kTamanhoTag)
    throw EBalcDFeException(erro);
  const std::string chave = Chave(false);
  const std::size_t tamanho = bytes.size() - kTamanhoNonce - kTamanhoTag;
  const auto* nonce = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* cifrado = nonce + kTamanhoNonce;
  std::string tag = bytes.substr(kTamanhoNonce + tamanho);
  std::string valor(tamanho, '\0');
  auto* claro = reinterpret_cast<unsigned char*>(valor.data());

  TContexto ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int n = 0;
  // Mirrors Cifrar, with rotulo fed in before the ciphertext. The final call compares the tag, so
  // the tag must be set before it.
  const bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
                         reinterpret_cast<const unsigned char*>(chave.data()), nonce) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &n,
                        reinterpret_cast<const unsigned char*>(rotulo.data()),
                        static_cast<int>(rotulo.size())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), claro, &n, cifrado, static_cast<int>(tamanho)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamanhoTag, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), claro + n, &n) == 1;
  // valor already holds decrypted bytes when the tag does not match; throwing keeps them from the
  // caller.
  if (!ok) throw EBalcDFeException(erro);
  return valor;
}

}  // namespace fiscal
