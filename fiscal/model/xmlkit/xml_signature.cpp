// The signature block's values.
#include "fiscal/model/xmlkit/xml_signature.h"

namespace fiscal {

// Empties the four texts, so that a reused object keeps nothing from the block read before.
void TSignature::Clear() {
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
}

void TSignature::Assign(const TSignature& Source) {
  URI = Source.URI;
  DigestValue = Source.DigestValue;
  SignatureValue = Source.SignatureValue;
  X509Certificate = Source.X509Certificate;
}

}  // namespace fiscal
