// What the crypto back-ends share over libcrypto: the description of an
// X.509 certificate in TDadosCertificado, the digests by their names, and
// digest, signature and signature check of a stream read in blocks.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/ssl_digest.h"
#include "fiscal/services/certificate_data.h"
#include "platform/openssl_support.h"

using EVP_MD = struct evp_md_st;

namespace fiscal {

// Streams are read in blocks of this size, never whole.
constexpr std::size_t kBlocoHash = 32768;

// Fills serial, fingerprint, subject (with company name and tax number,
// the latter from the extensions when the subject has none), validity in
// local time, issuer and DER form. The kind is left to the caller.
void PreencherDadosCertificadoX509(TDadosCertificado& dados, X509* certificado);

// The tax number held in the ICP-Brasil fields of the extensions: the
// company's (OID 2.16.76.1.3.3) or, else, the person's CPF (2.16.76.1.3.1).
std::string CNPJDasExtensoes(X509* certificado);

// "md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512".
std::string NomeDigestOpenSSL(TSSLDgst digest);
// The enumeration's own name ("dgstSHA1").
std::string NomeDigest(TSSLDgst digest);

struct TLiberaMD {
  void operator()(EVP_MD* p) const;
};
using TMDPtr = std::unique_ptr<EVP_MD, TLiberaMD>;
// The digest of the library by name; null when the library lacks it (the
// library's error stays queued).
TMDPtr BuscarDigest(TSSLDgst digest);

// The digest of the stream from its start or, with a key, the RSA
// signature of that digest. Raises EBalcDFeException with `contexto` and
// the library's error on failure.
std::string DigerirStream(std::istream& dados, const EVP_MD* md, EVP_PKEY* chave,
                          const std::string& contexto);
// True when `assinatura` is a valid signature of the stream under the
// public key.
bool VerificarAssinaturaStream(std::istream& dados, const EVP_MD* md, std::string_view assinatura,
                               EVP_PKEY* chave_publica);

// The "Error: %d - %s" line of the last library error.
std::string LinhaErroOpenSSL();

}  // namespace fiscal
