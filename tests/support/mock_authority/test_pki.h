// A certificate authority made for one test run, and the server
// certificates it (or a stranger) issues, written as PEM files: what the
// mock tax authority presents and what the client is told to trust.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace balcora_test {

struct TServerCertificateFiles {
  std::string certificate;  // PEM: the server certificate, then its issuer
  std::string key;          // PEM private key
};

class TTestPki {
 public:
  // Writes "ca.pem" (the authority the client trusts) into `folder`.
  explicit TTestPki(const std::string& folder);
  ~TTestPki();
  TTestPki(const TTestPki&) = delete;
  TTestPki& operator=(const TTestPki&) = delete;

  const std::string& CaFile() const { return ca_file_; }
  // A server certificate for the names (DNS names; "127.0.0.1" becomes an
  // IP address entry), issued by the trusted authority or, with
  // `trusted` false, by an authority nobody trusts.
  TServerCertificateFiles ServerCertificate(const std::string& name,
                                            const std::vector<std::string>& names,
                                            bool trusted = true);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string folder_;
  std::string ca_file_;
};

}  // namespace balcora_test
