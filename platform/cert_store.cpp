/*
 * Builds lists of certificates from PKCS#12 data, read from a folder or passed as bytes, and
 * searches, exports or offers them for choice. The raw pointers OpenSSL hands out go into owning
 * pointers inside a TCertContext; contexts are constant and shared, so copying a store copies
 * references, not certificates. The installed chooser is the one piece of state shared by the
 * whole process, guarded by a mutex.
 */
#include "platform/cert_store.h"

#include <openssl/bio.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/balc_exception.h"
#include "platform/secret_text.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

struct TLiberaPKCS12 {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};
using TPKCS12Ptr = std::unique_ptr<PKCS12, TLiberaPKCS12>;

// Parses the structure only; no password is needed, and null means the bytes are not PKCS#12. The
// BIO reads the caller's buffer without copying it, so the bytes must stay alive during the call.
TPKCS12Ptr LerPKCS12(std::string_view dados) {
  CarregarProvedoresOpenSSL();
  const TBIOPtr bio(BIO_new_mem_buf(dados.data(), static_cast<int>(dados.size())));
  if (!bio) return nullptr;
  return TPKCS12Ptr(d2i_PKCS12_bio(bio.get(), nullptr));
}

// The certificate and key of PKCS#12 bytes; false when they do not open
// with the password.
bool AbrirPKCS12(std::string_view dados, std::string_view senha, TX509Ptr& certificado,
                 TChavePtr& chave) {
  const TPKCS12Ptr p12 = LerPKCS12(dados);
  if (!p12) return false;
  const TSegredo texto_senha{std::string(senha)};
  EVP_PKEY* k = nullptr;
  X509* c = nullptr;
  const bool ok = PKCS12_parse(p12.get(), texto_senha.c_str(), &k, &c, nullptr) == 1;
  // Both pointers are taken over before the result is judged, so no path leaks them.
  certificado.reset(c);
  chave.reset(k);
  // A file that opens but holds no certificate counts as not opened.
  return ok && certificado;
}

// The DER encoding of an object by its i2d function.
template <typename T>
std::string Codificar(const T* objeto, int (*i2d)(const T*, unsigned char**)) {
  // Given a null pointer, the i2d function allocates the buffer itself, which must then be
  // released with OPENSSL_free.
  unsigned char* der = nullptr;
  const int n = i2d(objeto, &der);
  if (n <= 0) return {};
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  return bytes;
}

std::mutex trava_seletor;
TSeletorCertificado seletor_instalado;

}  // namespace

TCertContext::TCertContext(TX509Ptr certificado, TChavePtr chave, std::string origem)
    : certificado_(std::move(certificado)), chave_(std::move(chave)), origem_(std::move(origem)) {}

std::string TCertContext::NumeroSerie() const {
  const ASN1_INTEGER* serie = X509_get0_serialNumber(certificado_.get());
  if (serie == nullptr) return {};
  // OpenSSL keeps the magnitude without the zero byte DER puts before a high first bit: 00 9F 01
  // in the certificate is 9F 01 here.
  return Hexadecimal(std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serie)),
                                      static_cast<std::size_t>(ASN1_STRING_length(serie))));
}

std::string TCertContext::DER() const { return Codificar<X509>(certificado_.get(), i2d_X509); }

std::string TCertStore::PastaPadrao(TCertStoreLocal local, std::string_view nome) {
  std::filesystem::path base;
  // An empty variable counts as unset. This one replaces the whole base, "balcora/certificados"
  // included; with only HOME=/home/u and the name "My", the current user's folder is
  // /home/u/.local/share/balcora/certificados/CurrentUser/My.
  if (const char* pasta = std::getenv("BALCORA_CERT_STORE"); pasta != nullptr && *pasta != '\0') {
    base = pasta;
  } else {
    if (const char* dados = std::getenv("XDG_DATA_HOME"); dados != nullptr && *dados != '\0')
      base = dados;
    else if (const char* casa = std::getenv("HOME"); casa != nullptr)
      base = std::filesystem::path(casa) / ".local" / "share";
    base /= "balcora";
    base /= "certificados";
  }
  base /= local == TCertStoreLocal::LocalMachine ? "LocalMachine" : "CurrentUser";
  base /= std::string(nome);
  return base.string();
}

TCertStore TCertStore::AbrirPasta(const std::string& pasta, std::string_view senha) {
  std::error_code erro;
  std::vector<std::filesystem::path> arquivos;
  // The error-code overloads end the loop instead of throwing, so failures to open or to advance
  // both reach the check below and raise EBalcException.
  for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
       it.increment(erro)) {
    const std::string extensao = MinusculasASCII(it->path().extension().string());
    if ((extensao == ".pfx" || extensao == ".p12") && it->is_regular_file())
      arquivos.push_back(it->path());
  }
  if (erro) throw EBalcException("Não foi possível ler a pasta de certificados \"" + pasta + "\"");
  // Directory order is unspecified; sorting keeps positions, and the first match of a serial
  // number, the same on each run.
  std::sort(arquivos.begin(), arquivos.end());

  TCertStore store;
  for (const auto& arquivo : arquivos) {
    std::ifstream in(arquivo, std::ios::binary);
    const std::string dados{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TX509Ptr certificado;
    TChavePtr chave;
    // The empty password is a second attempt, skipped when it would repeat the first. A file that
    // opens with neither is passed over without an error.
    if (AbrirPKCS12(dados, senha, certificado, chave) ||
        (!senha.empty() && AbrirPKCS12(dados, {}, certificado, chave)))
      store.certificados_.push_back(std::make_shared<const TCertContext>(
          std::move(certificado), std::move(chave), arquivo.string()));
  }
  return store;
}

bool TCertStore::PFXIsPFXBlob(std::string_view dados) { return LerPKCS12(dados) != nullptr; }

bool TCertStore::PFXVerifyPassword(std::string_view dados, std::string_view senha) {
  const TPKCS12Ptr p12 = LerPKCS12(dados);
  if (!p12) return false;
  const TSegredo texto_senha{std::string(senha)};
  // Only the MAC is checked and no key is decrypted, so a structure without a MAC gives false.
  return PKCS12_verify_mac(p12.get(), texto_senha.c_str(), static_cast<int>(senha.size())) == 1;
}

// Unlike the folder reader, this tries only the password given and also keeps the other
// certificates in the data.
TCertStore TCertStore::PFXImportCertStore(std::string_view dados, std::string_view senha) {
  const TPKCS12Ptr p12 = LerPKCS12(dados);
  if (!p12) throw EBalcException("Dados PFX inválidos");
  const TSegredo texto_senha{std::string(senha)};
  EVP_PKEY* k = nullptr;
  X509* c = nullptr;
  STACK_OF(X509)* cadeia = nullptr;
  if (PKCS12_parse(p12.get(), texto_senha.c_str(), &k, &c, &cadeia) != 1) {
    const TErroOpenSSL e = UltimoErroOpenSSL();
    throw EBalcException("Falha ao importar os dados PFX: " + e.texto);
  }
  TCertStore store;
  // The context takes over both pointers. A key without a certificate has no context to own it and
  // is freed here.
  if (c != nullptr)
    store.certificados_.push_back(
        std::make_shared<const TCertContext>(TX509Ptr(c), TChavePtr(k)));
  else
    EVP_PKEY_free(k);
  // The rest of the chain comes without keys.
  for (int i = 0; cadeia != nullptr && i < sk_X509_num(cadeia); ++i)
    store.certificados_.push_back(
        std::make_shared<const TCertContext>(TX509Ptr(sk_X509_value(cadeia, i)), nullptr));
  // Frees the stack alone: its certificates now belong to the contexts, and freeing them here too
  // would release them twice.
  sk_X509_free(cadeia);
  return store;
}

std::string TCertStore::PFXExportCertStore(const TCertContext& contexto, std::string_view senha) {
  if (contexto.ChavePrivada() == nullptr) return {};
  const TSegredo texto_senha{std::string(senha)};
  // The zeros leave ciphers and iteration counts to OpenSSL's defaults; the null arguments mean no
  // friendly name and no chain certificates in the result.
  const std::unique_ptr<PKCS12, TLiberaPKCS12> p12(
      PKCS12_create(texto_senha.c_str(), nullptr, contexto.ChavePrivada(), contexto.Certificado(),
                    nullptr, 0, 0, 0, 0, 0));
  if (!p12) return {};
  return Codificar<PKCS12>(p12.get(), i2d_PKCS12);
}

TCertContextPtr TCertStore::CertCreateCertificateContext(std::string_view der) {
  // d2i_X509 moves the pointer it is given past what it read, so it gets a local one.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  TX509Ptr certificado(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!certificado) return nullptr;
  return std::make_shared<const TCertContext>(std::move(certificado), nullptr);
}

TCertContextPtr TCertStore::ProcurarPorNumeroSerie(std::string_view serie) const {
  // NumeroSerie gives upper case, so "9f01" is raised to "9F01" before comparing. Separators are
  // not removed.
  const std::string procurada = MaiusculasASCII(serie);
  for (const auto& c : certificados_)
    if (c->NumeroSerie() == procurada) return c;
  return nullptr;
}

// Installing an empty function removes the chooser, after which SelecionarCertificado returns
// null.
void DefinirSeletorCertificado(TSeletorCertificado seletor) {
  const std::lock_guard trava(trava_seletor);
  seletor_instalado = std::move(seletor);
}

TCertContextPtr SelecionarCertificado(const TCertStore& store, const std::string& titulo,
                                      const std::string& texto) {
  TSeletorCertificado seletor;
  {
    const std::lock_guard trava(trava_seletor);
    // Copied under the lock but called outside it, so an open dialog doesn't block other threads
    // and a chooser may itself call DefinirSeletorCertificado without a deadlock.
    seletor = seletor_instalado;
  }
  if (!seletor) return nullptr;
  const int escolhido = seletor(titulo, texto, store.Certificados());
  // Any position outside the list is treated like -1, as no choice.
  if (escolhido < 0 || escolhido >= static_cast<int>(store.Certificados().size())) return nullptr;
  return store.Certificados()[static_cast<std::size_t>(escolhido)];
}

}  // namespace platform
