#include "fiscal/services/ssl_types.h"

namespace fiscal {

TSSLCryptLib CryptLibDisponivel(TSSLCryptLib value) {
  switch (value) {
    case TSSLCryptLib::cryCapicom: return TSSLCryptLib::cryWinCrypt;
    default: return value;
  }
}

TSSLHttpLib HttpLibDisponivel(TSSLHttpLib value) {
  switch (value) {
    case TSSLHttpLib::httpWinINet:
    case TSSLHttpLib::httpWinHttp:
    case TSSLHttpLib::httpIndy: return TSSLHttpLib::httpOpenSSL;
    default: return value;
  }
}

TSSLXmlSignLib XmlSignLibDisponivel(TSSLXmlSignLib value) {
  switch (value) {
    case TSSLXmlSignLib::xsXmlSec:
    case TSSLXmlSignLib::xsMsXml:
    case TSSLXmlSignLib::xsMsXmlCapicom: return TSSLXmlSignLib::xsLibXml2;
    default: return value;
  }
}

}  // namespace fiscal
