/*
 * Maps each requested back-end to one that exists here and gives TLS versions their names; the
 * functions keep no state.
 */
#include "fiscal/services/ssl_types.h"

namespace fiscal {

TSSLCryptLib CryptLibDisponivel(TSSLCryptLib value) {
  switch (value) {
    case TSSLCryptLib::cryCapicom: return TSSLCryptLib::cryWinCrypt;
    default: return value;
  }
}

// Returns string literals, so the pointer stays valid and must not be freed.
const char* SSLTypeToStr(TSSLType value) {
  switch (value) {
    case TSSLType::LT_all: return "LT_all";
    case TSSLType::LT_SSLv2: return "LT_SSLv2";
    case TSSLType::LT_SSLv3: return "LT_SSLv3";
    case TSSLType::LT_TLSv1: return "LT_TLSv1";
    case TSSLType::LT_TLSv1_1: return "LT_TLSv1_1";
    case TSSLType::LT_TLSv1_2: return "LT_TLSv1_2";
    case TSSLType::LT_TLSv1_3: return "LT_TLSv1_3";
    case TSSLType::LT_SSHv2: return "LT_SSHv2";
  }
  // Reached only by a number cast to the enum that matches no enumerator.
  return "";
}

TSSLHttpLib HttpLibDisponivel(TSSLHttpLib value) { return value; }

// xsNone and xsLibXml2 pass through unchanged.
TSSLXmlSignLib XmlSignLibDisponivel(TSSLXmlSignLib value) {
  switch (value) {
    case TSSLXmlSignLib::xsXmlSec:
    case TSSLXmlSignLib::xsMsXml:
    case TSSLXmlSignLib::xsMsXmlCapicom: return TSSLXmlSignLib::xsLibXml2;
    default: return value;
  }
}

}  // namespace fiscal
