/*
 * Makes two self-signed roots that share a subject name but not a key, writes the first to ca.pem
 * and issues server certificates from either. The constructor fills State with both roots;
 * ServerCertificate then picks one as issuer, generates a new key and leaves a certificate file
 * and a key file in the folder. As the names are equal, a client holding ca.pem tells the two
 * issuers apart by the signature, not by the issuer name.
 */
#include "tests/support/mock_authority/test_pki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace balcora_test {

namespace {

using TKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TCert = std::unique_ptr<X509, decltype(&X509_free)>;

TKey NewKey() { return TKey(EVP_RSA_gen(2048), EVP_PKEY_free); }

// The value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE"; text it cannot parse
// throws.
void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) throw std::runtime_error("test PKI: bad extension " + value);
  // X509_add_ext stores a copy, so ext still has to be freed here.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by `issuer_key` (the issuer's
// name taken from `issuer`, or its own when null: self-signed).
TCert MakeCertificate(const std::string& cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key,
                      bool ca, const std::vector<std::string>& names, long serial) {
  TCert cert(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 v3, the version that carries extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Starting an hour in the past tolerates small clock differences; the end is 30 days from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "C", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // The subject must be complete by this point, because a self-signed certificate copies it as its
  // issuer.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : subject);
  X509* signer = issuer ? issuer : cert.get();
  if (ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    std::string san;
    for (const auto& n : names) {
      if (!san.empty()) san += ",";
      san += (n.find_first_not_of("0123456789.") == std::string::npos ? "IP:" : "DNS:") + n;
    }
    if (!san.empty()) AddExtension(cert.get(), signer, NID_subject_alt_name, san);
  }
  // Signing comes last, since the signature covers all the fields and extensions set above.
  X509_sign(cert.get(), issuer_key, EVP_sha256());
  return cert;
}

void WritePem(const std::string& path, const std::vector<X509*>& certs, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("test PKI: cannot write " + path);
  for (X509* c : certs) PEM_write_X509(f, c);
  if (key != nullptr) PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

}  // namespace

// The keys exist as soon as State does; the certificates stay null until the TTestPki constructor
// signs them with those keys.
struct TTestPki::State {
  TKey ca_key = NewKey();
  TCert ca{nullptr, X509_free};
  TKey stranger_key = NewKey();
  TCert stranger{nullptr, X509_free};
  // Raised before use and shared by both issuers: the first server certificate gets 101, clear of
  // the roots' 1 and 2.
  long serial = 100;
};

TTestPki::TTestPki(const std::string& folder)
    : state_(std::make_unique<State>()), folder_(folder), ca_file_(folder + "/ca.pem") {
  state_->ca = MakeCertificate("Balcora Test Root", state_->ca_key.get(), nullptr,
                               state_->ca_key.get(), true, {}, 1);
  state_->stranger = MakeCertificate("Balcora Test Root", state_->stranger_key.get(), nullptr,
                                     state_->stranger_key.get(), true, {}, 2);
  WritePem(ca_file_, {state_->ca.get()}, nullptr);
}

// Defined where State is complete, which unique_ptr needs in order to delete it.
TTestPki::~TTestPki() = default;

TServerCertificateFiles TTestPki::ServerCertificate(const std::string& name,
                                                    const std::vector<std::string>& names,
                                                    bool trusted) {
  X509* issuer = trusted ? state_->ca.get() : state_->stranger.get();
  EVP_PKEY* issuer_key = trusted ? state_->ca_key.get() : state_->stranger_key.get();
  TKey key = NewKey();
  TCert cert = MakeCertificate(name, key.get(), issuer, issuer_key, false, names,
                               ++state_->serial);
  // The paths depend on the name alone, so a second call with the same name overwrites the first
  // pair.
  TServerCertificateFiles files{folder_ + "/" + name + ".pem", folder_ + "/" + name + ".key"};
  WritePem(files.certificate, {cert.get(), issuer}, nullptr);
  WritePem(files.key, {}, key.get());
  return files;
}

}  // namespace balcora_test
