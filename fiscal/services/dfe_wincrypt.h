// TDFeWinCrypt: the crypto back-end over the system certificate store. Its
// sources are a PFX (file, bytes or download), imported into a store of its
// own, and a serial number looked up in the system store named by the
// facade (StoreName, StoreLocation; on this system a folder of PFX files,
// platform/cert_store.h). It lists the store, offers the chooser, and
// exports the certificate as PFX bytes for a transport.
#pragma once

#include <optional>

#include "fiscal/services/dfe_ssl_crypt.h"
#include "platform/cert_store.h"

namespace fiscal {

class TDFeWinCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeWinCrypt(TDFeSSL& ADFeSSL);
  ~TDFeWinCrypt() override;

  std::string ClassName() const override { return "TDFeWinCrypt"; }

  platform::TCertContextPtr CertContextWinApi() override { return FpCertContext; }
  std::string CertPFXData() override;
  void CarregarCertificadoDeDadosPFX() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void LerInfoCertificadoCarregado() override;
  std::string Versao() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado) override;
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(std::string_view DadosX509Base64) override;

  const platform::TCertContextPtr& Certificado() const { return FpCertContext; }

 private:
  void AbrirStore();
  void PFXDataToCertContextWinApi(std::string_view dados);
  static void PreencherDadosCertificado(TDadosCertificado& dados,
                                        const platform::TCertContext& contexto, bool checar_chave);

  platform::TCertContextPtr FpCertContext;
  std::optional<platform::TCertStore> FpStore;
  std::string FpPFXData;
};

}  // namespace fiscal
