// The system certificate store, in place of the Windows "My" stores: a
// folder of PFX (PKCS#12) files, each holding a certificate and its private
// key. Certificates are found by serial number, listed and chosen as in a
// store; a PFX imported from bytes is a store of its own. The files are
// opened with the certificate password given by the caller (the password
// set in the fiscal settings); files it does not open are not part of the
// store as seen with that password.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/openssl_support.h"

namespace platform {

// A certificate of a store with its private key when the store holds one:
// the stand-in of a certificate context. Shared, so a context stays valid
// while a caller still holds it after the store is closed.
class TCertContext {
 public:
  TCertContext(TX509Ptr certificado, TChavePtr chave, std::string origem = {});

  X509* Certificado() const { return certificado_.get(); }
  // Null when the store holds no key for the certificate.
  EVP_PKEY* ChavePrivada() const { return chave_.get(); }
  // Serial number in upper-case hexadecimal, most significant byte first.
  std::string NumeroSerie() const;
  // The certificate's DER encoding.
  std::string DER() const;
  // The file the certificate came from (folder stores).
  const std::string& Origem() const { return origem_; }

 private:
  TX509Ptr certificado_;
  TChavePtr chave_;
  std::string origem_;
};

using TCertContextPtr = std::shared_ptr<const TCertContext>;

enum class TCertStoreLocal { CurrentUser, LocalMachine };

class TCertStore {
 public:
  // The folder of a named store when none is configured:
  // $BALCORA_CERT_STORE, else $XDG_DATA_HOME (or ~/.local/share) +
  // "/balcora/certificados", then the location ("CurrentUser" or
  // "LocalMachine") and the store name as sub-folders.
  static std::string PastaPadrao(TCertStoreLocal local, std::string_view nome);

  // Opens a folder store: every ".pfx" or ".p12" file (in name order) that
  // opens with the password, or without one, is a certificate of the
  // store. Raises EBalcException when the folder cannot be read.
  static TCertStore AbrirPasta(const std::string& pasta, std::string_view senha);

  // True when the bytes are a PKCS#12 structure.
  static bool PFXIsPFXBlob(std::string_view dados);
  // True when the password opens the PKCS#12 bytes (their MAC checks).
  static bool PFXVerifyPassword(std::string_view dados, std::string_view senha);
  // A store with the certificates of the PKCS#12 bytes, the first of them
  // with the private key. Raises EBalcException when they do not open.
  static TCertStore PFXImportCertStore(std::string_view dados, std::string_view senha);
  // PKCS#12 bytes of the certificate and its key, protected by the
  // password; empty when the context has no key.
  static std::string PFXExportCertStore(const TCertContext& contexto, std::string_view senha);
  // A context of a public certificate from its DER bytes; null when they
  // are no certificate.
  static TCertContextPtr CertCreateCertificateContext(std::string_view der);

  const std::vector<TCertContextPtr>& Certificados() const { return certificados_; }
  // The first certificate with the serial number (hexadecimal, any case),
  // or null.
  TCertContextPtr ProcurarPorNumeroSerie(std::string_view serie) const;

 private:
  std::vector<TCertContextPtr> certificados_;
};

// The certificate chooser: given a title, a text and the certificates, the
// position chosen, or -1. The application installs a dialog; without one
// nothing is chosen.
using TSeletorCertificado = std::function<int(
    const std::string& titulo, const std::string& texto,
    const std::vector<TCertContextPtr>& certificados)>;
void DefinirSeletorCertificado(TSeletorCertificado seletor);
TCertContextPtr SelecionarCertificado(const TCertStore& store, const std::string& titulo,
                                      const std::string& texto);

}  // namespace platform
