// Selectors and kinds of the certificate, signing and HTTPS facade: which
// back-end fills each role, the TLS version, hash output and certificate
// kinds.
#pragma once

#include <cstdint>

namespace fiscal {

// Presets of the three back-ends.
enum class TSSLLib : std::uint8_t {
  libNone,
  libOpenSSL,
  libCapicom,
  libCapicomIndy,
  libWinCrypt,
  libCustom
};

enum class TSSLCryptLib : std::uint8_t { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt };

enum class TSSLHttpLib : std::uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };

enum class TSSLXmlSignLib : std::uint8_t { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };

// TLS version asked of the HTTP back-end.
enum class TSSLType : std::uint8_t {
  LT_all,
  LT_SSLv2,
  LT_SSLv3,
  LT_TLSv1,
  LT_TLSv1_1,
  LT_TLSv1_2,
  LT_TLSv1_3,
  LT_SSHv2
};

// The value's name ("LT_TLSv1_2").
const char* SSLTypeToStr(TSSLType value);

// Where the system certificate store is looked for.
enum class TSSLStoreLocation : std::uint8_t {
  slMemory,
  slLocalMachine,
  slCurrentUser,
  slActiveDirectory,
  slSmartCard
};

enum class TSSLHashOutput : std::uint8_t { outHexa, outBase64, outBinary };

enum class TSSLTipoCertificado : std::uint8_t { tpcDesconhecido, tpcA1, tpcA3 };

// The back-ends that exist on this system. The system certificate store
// back-end (cryWinCrypt) works over a folder of PFX files
// (platform/cert_store.h); CAPICOM and MSXML are not here: a choice of one
// of them (from code or from an older settings file) becomes the store
// back-end and the libxml2 signer. xmlsec is not built in either, so the
// settings turn it into the libxml2 signer too. Every HTTP selector is
// kept: each names a back-end over the same libcurl transport that reports
// failures as that library would (dfe_http_backends.h).
TSSLCryptLib CryptLibDisponivel(TSSLCryptLib value);
TSSLHttpLib HttpLibDisponivel(TSSLHttpLib value);
TSSLXmlSignLib XmlSignLibDisponivel(TSSLXmlSignLib value);

}  // namespace fiscal
