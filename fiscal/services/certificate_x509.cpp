#include "fiscal/services/certificate_x509.h"

#include <openssl/asn1.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/base64.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

struct TLiberaMDCtx {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using TMDCtxPtr = std::unique_ptr<EVP_MD_CTX, TLiberaMDCtx>;

std::string NomeX509(const X509_NAME* nome) {
  const platform::TBIOPtr bio(BIO_new(BIO_s_mem()));
  X509_NAME_print_ex(bio.get(), nome, 0,
                     XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT |
                         ASN1_STRFLGS_ESC_CTRL);
  char* dados = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<std::size_t>(n));
}

// The certificate's time in the workstation's local time: the UTC value
// shifted by the current offset from UTC.
platform::TDateTime DataLocal(const ASN1_TIME* tempo) {
  std::tm t{};
  if (tempo == nullptr || ASN1_TIME_to_tm(tempo, &t) != 1) return 0;
  const platform::TDateTime utc = platform::EncodeDateTime(t.tm_year + 1900, t.tm_mon + 1,
                                                           t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  return utc + static_cast<double>(local.tm_gmtoff) / 86400.0;
}

// The value of an ICP-Brasil other-name field found by the last bytes of
// its OID and the context tag that follows: the length byte is skipped and
// a string wrapper removed.
std::string ValorAposPadrao(std::string_view dados, std::string_view padrao) {
  const auto p = dados.find(padrao);
  if (p == std::string_view::npos) return {};
  std::size_t i = p + padrao.size() + 1;
  if (i + 2 <= dados.size()) {
    const auto tag = static_cast<unsigned char>(dados[i]);
    if (tag == 0x04 || tag == 0x0C || tag == 0x13 || tag == 0x16) i += 2;
  }
  if (i >= dados.size()) return {};
  return std::string(dados.substr(i));
}

std::string_view DadosExtensao(X509_EXTENSION* extensao) {
  const ASN1_OCTET_STRING* dados = X509_EXTENSION_get_data(extensao);
  return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(dados)),
          static_cast<std::size_t>(ASN1_STRING_length(dados))};
}

}  // namespace

void TLiberaMD::operator()(EVP_MD* p) const { EVP_MD_free(p); }

std::string CNPJDasExtensoes(X509* certificado) {
  static constexpr char kCNPJ[] = {0x01, 0x03, 0x03, static_cast<char>(0xA0)};
  static constexpr char kCPF[] = {0x01, 0x03, 0x01, static_cast<char>(0xA0)};
  const int n = X509_get_ext_count(certificado);
  for (int i = 0; i < n; ++i) {
    const std::string valor = ValorAposPadrao(DadosExtensao(X509_get_ext(certificado, i)),
                                              std::string_view(kCNPJ, sizeof kCNPJ));
    if (!valor.empty()) return platform::Aparar(valor.substr(0, 14));
  }
  for (int i = 0; i < n; ++i) {
    const std::string valor = ValorAposPadrao(DadosExtensao(X509_get_ext(certificado, i)),
                                              std::string_view(kCPF, sizeof kCPF));
    if (valor.size() > 8) return valor.substr(8, 11);
  }
  // Some issuers put the company's field as an extension of its own.
  const std::unique_ptr<ASN1_OBJECT, decltype(&ASN1_OBJECT_free)> oid_cnpj(
      OBJ_txt2obj("2.16.76.1.3.3", 1), ASN1_OBJECT_free);
  const int posicao = X509_get_ext_by_OBJ(certificado, oid_cnpj.get(), -1);
  if (posicao >= 0) {
    const std::string_view dados = DadosExtensao(X509_get_ext(certificado, posicao));
    if (dados.size() > 2) return platform::Aparar(dados.substr(2, 14));
  }
  return {};
}

void PreencherDadosCertificadoX509(TDadosCertificado& dados, X509* certificado) {
  const ASN1_INTEGER* serie = X509_get0_serialNumber(certificado);
  dados.NumeroSerie = platform::Hexadecimal(
      std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serie)),
                       static_cast<std::size_t>(ASN1_STRING_length(serie))));
  unsigned char sha1[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (X509_digest(certificado, EVP_sha1(), sha1, &tamanho) == 1)
    dados.ThumbPrint =
        platform::Hexadecimal(std::string_view(reinterpret_cast<const char*>(sha1), tamanho));
  dados.SetSubjectName(NomeX509(X509_get_subject_name(certificado)));
  if (dados.CNPJ.empty()) dados.CNPJ = CNPJDasExtensoes(certificado);
  dados.DataVenc = DataLocal(X509_get0_notAfter(certificado));
  dados.DataInicioValidade = DataLocal(X509_get0_notBefore(certificado));
  dados.SetIssuerName(NomeX509(X509_get_issuer_name(certificado)));
  unsigned char* der = nullptr;
  const int n = i2d_X509(certificado, &der);
  if (n > 0) {
    dados.DERBase64 = platform::EncodeBase64(
        std::string_view(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n)));
    OPENSSL_free(der);
  }
}

std::string NomeDigestOpenSSL(TSSLDgst digest) {
  switch (digest) {
    case TSSLDgst::dgstMD2: return "md2";
    case TSSLDgst::dgstMD4: return "md4";
    case TSSLDgst::dgstMD5: return "md5";
    case TSSLDgst::dgstRMD160: return "rmd160";
    case TSSLDgst::dgstSHA: return "sha";
    case TSSLDgst::dgstSHA1: return "sha1";
    case TSSLDgst::dgstSHA256: return "sha256";
    case TSSLDgst::dgstSHA512: return "sha512";
  }
  return {};
}

std::string NomeDigest(TSSLDgst digest) {
  switch (digest) {
    case TSSLDgst::dgstMD2: return "dgstMD2";
    case TSSLDgst::dgstMD4: return "dgstMD4";
    case TSSLDgst::dgstMD5: return "dgstMD5";
    case TSSLDgst::dgstRMD160: return "dgstRMD160";
    case TSSLDgst::dgstSHA: return "dgstSHA";
    case TSSLDgst::dgstSHA1: return "dgstSHA1";
    case TSSLDgst::dgstSHA256: return "dgstSHA256";
    case TSSLDgst::dgstSHA512: return "dgstSHA512";
  }
  return {};
}

TMDPtr BuscarDigest(TSSLDgst digest) {
  platform::CarregarProvedoresOpenSSL();
  return TMDPtr(EVP_MD_fetch(nullptr, NomeDigestOpenSSL(digest).c_str(), nullptr));
}

std::string LinhaErroOpenSSL() {
  const platform::TErroOpenSSL erro = platform::UltimoErroOpenSSL();
  return "Error: " + std::to_string(erro.codigo) + " - " + erro.texto;
}

namespace {

// Feeds the stream, from its start, to the context in blocks.
bool Alimentar(std::istream& dados, EVP_MD_CTX* ctx) {
  dados.clear();
  dados.seekg(0);
  std::vector<char> bloco(kBlocoHash);
  while (dados) {
    dados.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
    const auto lidos = static_cast<std::size_t>(dados.gcount());
    if (lidos > 0 && EVP_DigestUpdate(ctx, bloco.data(), lidos) != 1) return false;
  }
  return true;
}

}  // namespace

std::string DigerirStream(std::istream& dados, const EVP_MD* md, EVP_PKEY* chave,
                          const std::string& contexto) {
  const TMDCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || !Alimentar(dados, ctx.get()))
    throw EBalcDFeException(contexto + "\r\n" + LinhaErroOpenSSL());
  if (chave != nullptr) {
    std::string assinatura(static_cast<std::size_t>(EVP_PKEY_get_size(chave)), '\0');
    unsigned int tamanho = 0;
    if (EVP_SignFinal(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                      chave) != 1)
      throw EBalcDFeException(contexto + "\r\n" + LinhaErroOpenSSL());
    assinatura.resize(tamanho);
    return assinatura;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &tamanho) != 1)
    throw EBalcDFeException(contexto + "\r\n" + LinhaErroOpenSSL());
  return std::string(reinterpret_cast<const char*>(digest), tamanho);
}

bool VerificarAssinaturaStream(std::istream& dados, const EVP_MD* md, std::string_view assinatura,
                               EVP_PKEY* chave_publica) {
  const TMDCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 || !Alimentar(dados, ctx.get()))
    return false;
  const bool ok =
      EVP_VerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()),
                      static_cast<unsigned int>(assinatura.size()), chave_publica) == 1;
  platform::UltimoErroOpenSSL();
  return ok;
}

}  // namespace fiscal
