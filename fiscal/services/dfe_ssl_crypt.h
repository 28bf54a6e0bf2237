// TDFeSSLCryptClass: the crypto back-end base of the facade. It holds the
// description of the loaded certificate and the list read from a store,
// chooses the certificate source when loading (a PFX address, PFX bytes, a
// PFX file or a store serial number, in that order) and loads PFX files and
// downloads for every back-end; digests, signatures and the sources a
// back-end cannot use are refused here with the operation's name.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/ssl_digest.h"
#include "fiscal/services/certificate_data.h"
#include "platform/cert_store.h"

namespace fiscal {

class TDFeSSL;

class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ADFeSSL);
  virtual ~TDFeSSLCryptClass() = default;
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  // The run-time class name, used in the refusals.
  virtual std::string ClassName() const { return "TDFeSSLCryptClass"; }

  // The certificate as a store context (null in the base).
  virtual platform::TCertContextPtr CertContextWinApi() { return nullptr; }
  // The certificate as PFX bytes, for a transport that presents it (the
  // facade's DadosPFX in the base).
  virtual std::string CertPFXData();

  virtual void CarregarCertificadoDeArquivoPFX();
  virtual void CarregarCertificadoDeURLPFX();
  virtual void CarregarCertificadoDeDadosPFX();
  virtual void CarregarCertificadoDeNumeroSerie();
  virtual void LerInfoCertificadoCarregado() {}
  virtual void Clear();
  virtual std::string Versao() { return {}; }

  // Digest of the stream (from its start) or, with `Assina`, the RSA
  // signature of that digest with the certificate's private key; raw bytes.
  virtual std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina);
  // With `Assinado`, whether `Hash` is a valid signature of the stream
  // under the certificate's public key; otherwise whether the stream's
  // digest occurs in `Hash`.
  virtual bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                           bool Assinado);
  virtual void DescarregarCertificado();
  // The chosen certificate's serial, empty when none was chosen.
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(std::string_view DadosX509Base64);

  // Loads from the first source set; a failed load leaves nothing loaded.
  void CarregarCertificado();

  TDadosCertificado DadosCertificado;
  TListaCertificados ListaCertificados;
  bool CertificadoLido = false;

 protected:
  TDFeSSL& FpDFeSSL;
};

}  // namespace fiscal
