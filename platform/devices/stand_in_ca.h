// The certificate authority a stand-in HTTPS service makes when it starts,
// and the certificate it issues to that service for 127.0.0.1 and
// "localhost". The authority's certificate is written to a PEM file the
// client is told to trust; the keys live only for the run (the server's
// is written beside it, readable by the owner only).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct TArquivosCAStandIn {
  std::string CA;           // the authority's certificate (PEM)
  std::string Certificado;  // the server's certificate, then the authority's
  std::string Chave;        // the server's private key
};

// Writes PREFIX-ca.pem, PREFIX-server.pem and PREFIX-server.key into
// `pasta`. Raises EDispositivoException when OpenSSL fails.
TArquivosCAStandIn CriarCAStandIn(const std::filesystem::path& pasta, const std::string& prefixo);

}  // namespace platform
