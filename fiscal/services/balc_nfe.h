// TBalcNFe: the fiscal component of the NF-e (model 55) and NFC-e (model
// 65): its settings tree, the services-table look-ups by layout, schema
// identification and file names, the status tests, and the NFC-e QR code
// and consultation address.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/services/balc_dfe.h"
#include "platform/date_time.h"

namespace fiscal {

class TBalcNFe : public TBalcDFe {
 public:
  TBalcNFe();

  TConfiguracoesNFe& Configuracoes() {
    return static_cast<TConfiguracoesNFe&>(TBalcDFe::Configuracoes());
  }
  const TConfiguracoesNFe& Configuracoes() const {
    return static_cast<const TConfiguracoesNFe&>(TBalcDFe::Configuracoes());
  }

  // "NFCe" for model 65, else "NFe".
  std::string GetNomeModeloDFe() const override;
  std::string GetNameSpaceURI() const override;
  // The schema stem of a service name ("Nfe", "consCad", "envEvento");
  // empty for names that are no service (the NFC-e address keys).
  std::string NomeServicoToNomeSchema(std::string_view NomeServico) const override;

  // --- services table by layout ---
  using TBalcDFe::LerServicoDeParams;
  using TBalcDFe::LerVersaoDeParams;
  // The authoriser is the contingency one for SVC-AN / SVC-RS emission,
  // else the configured state; the version starts at the layout version.
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                          std::string& Servico, std::string& SoapAction);
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL);
  // The version found for the layout in the configured state, "0.00".
  std::string LerVersaoDeParams(TLayOut LayOutServico);

  // --- schemas ---
  TSchemaNFe IdentificaSchema(std::string_view AXML) const;
  std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);

  // --- status tests ---
  static bool CstatConfirmada(int AValue) { return AValue == 100 || AValue == 150; }
  static bool CstatProcessado(int AValue) { return AValue == 100 || AValue == 150; }
  static bool CstatCancelada(int AValue) {
    return AValue == 101 || AValue == 135 || AValue == 151 || AValue == 155;
  }
  static bool EhAutorizacao(TdocVersaoDF AVersao, TdocModeloDF AModelo, int AUFCodigo);

  // --- NFC-e QR code and consultation address ---
  // The QR-code text of the document in the version the settings and its
  // layout give. Versions 1 and 2 need the CSC and its id: without them
  // the composition is refused (the error goes through GerarException; a
  // handled error gives an empty text).
  std::string GetURLQRCode(const TNFe& FNFe);
  // The same from separate values; versions 2 and 3 give the version-2
  // form with that digit.
  std::string GetURLQRCode(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view AChaveNFe,
                           std::string_view Destinatario, platform::TDateTime DataHoraEmissao,
                           double ValorTotalNF, double ValorTotalICMS, std::string_view DigestValue,
                           double Versao);
  // The consultation address printed on the receipt for the state, the
  // environment and the layout version `Versao`.
  std::string GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente, double Versao);
  static TdocVersaoQrCode AjustarVersaoQRCode(TdocVersaoQrCode AVersaoQRCode,
                                              TdocVersaoDF AVersaoXML);

 private:
  // False (after GerarException was handled) when CSC or id is missing.
  bool ConferirCSC();
  std::string URLBaseQRCode(int CUF, TBalcTipoAmbiente TipoAmbiente, double versao);
  std::string QRCodeVersao1(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view chave,
                            std::string_view destinatario, platform::TDateTime emissao,
                            std::string_view vNF, std::string_view vICMS,
                            std::string_view digest_value, double versao_url);
  std::string QRCodeVersao2(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view chave,
                            platform::TDateTime emissao, std::string_view vNF,
                            std::string_view digest_value, char digito_versao, double versao_url);
};

}  // namespace fiscal
