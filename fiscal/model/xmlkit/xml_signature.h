// TSignature: the four values of an XML signature block (referenced URI,
// digest, signature value and signer's certificate) of a document or event.
#pragma once

#include <string>

namespace fiscal {

class TSignature {
 public:
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;

  void Clear();
  // Copies the four texts.
  void Assign(const TSignature& Source);
};

}  // namespace fiscal
