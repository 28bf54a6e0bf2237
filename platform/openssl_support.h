// What every user of OpenSSL's libcrypto here needs: the providers loaded
// once (the default one and, when installed, the legacy one that old
// PKCS#12 files encrypted with RC2 or 3DES need), the last error of the
// calling thread as code and text, and RAII owners of its objects.
#pragma once

#include <memory>
#include <string>

using X509 = struct x509_st;
using EVP_PKEY = struct evp_pkey_st;
using BIO = struct bio_st;

namespace platform {

// Loads the providers the first time; later calls do nothing.
void CarregarProvedoresOpenSSL();

struct TErroOpenSSL {
  unsigned long codigo = 0;
  std::string texto;
};

// The earliest error queued for this thread, and the queue emptied.
TErroOpenSSL UltimoErroOpenSSL();

// The library's version text ("OpenSSL 3.0.x ...").
std::string VersaoOpenSSL();

struct TLiberaX509 {
  void operator()(X509* p) const;
};
struct TLiberaChave {
  void operator()(EVP_PKEY* p) const;
};
struct TLiberaBIO {
  void operator()(BIO* p) const;
};
using TX509Ptr = std::unique_ptr<X509, TLiberaX509>;
using TChavePtr = std::unique_ptr<EVP_PKEY, TLiberaChave>;
using TBIOPtr = std::unique_ptr<BIO, TLiberaBIO>;

}  // namespace platform
