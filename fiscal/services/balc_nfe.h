// TBalcNFe: the fiscal component of the NF-e (model 55) and NFC-e (model
// 65), the one object through which the application issues documents: its
// settings tree, its document list, its web-service steps with the sending
// of a batch and the consultation, the services-table look-ups by layout,
// schema identification and file names, the status tests, the NFC-e QR
// code and consultation address, and the contingency data of a DANFE. It
// is the link of the renderers (TBalcNFeLink): they read its documents and
// composed texts, and it prints through the renderer linked to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/model/document/nfe_root.h"
#include "fiscal/print/base/nfe_component_link.h"
#include "fiscal/services/balc_dfe.h"
#include "platform/date_time.h"

namespace fiscal {

class TNotasFiscais;
class TWebServices;

// The holder of correction letters a caller prepares.
class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};

class TBalcNFe : public TBalcDFe, public TBalcNFeLink {
 public:
  TBalcNFe();
  ~TBalcNFe() override;

  // --- what the component owns ---
  TNotasFiscais& NotasFiscais() { return *notas_fiscais_; }
  TCartaCorrecao& CartaCorrecao() { return *carta_correcao_; }
  TWebServices& WebServices() { return *web_services_; }

  // What the component is doing now; a change is told to OnStatusChange.
  TStatusBalcNFe Status() const { return status_; }
  void SetStatus(TStatusBalcNFe stNewStatus);

  // --- operations ---
  // Signs and validates every document of the list, sends them as one
  // batch (at most 50; one NFC-e) and merges the protocols; with
  // `Imprimir`, prints the documents authorised.
  bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false,
              bool Zipado = false);
  bool Enviar(std::int64_t ALote, bool Imprimir = true, bool Sincrono = false,
              bool Zipado = false);
  // Consults the key (emptying the list first) or every document of the
  // list; the outcome stays in WebServices().Consulta().
  bool Consultar(const std::string& AChave = {}, bool AExtrairEventos = false);
  // Cancels every document of the list, each in its own batch, after
  // asking the authority for its protocol; a refusal raises with the
  // authority's reason.
  bool Cancelamento(const std::string& AJustificativa, std::int64_t ALote);
  // Sends the correction letters prepared in CartaCorrecao().CCe.
  bool EnviarCartaCorrecao(std::int64_t idLote);
  // Sends the events of EventoNFe() as one batch (at most 20), completing
  // each from the loaded document of its key; a batch the authority
  // refuses raises with its reason.
  bool EnviarEvento(std::int64_t idLote);
  // Fetches the documents addressed to a CNPJ or CPF; a refusal (the
  // consumption limit among them) raises with the authority's reason.
  bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                       const std::string& ANSU, const std::string& AchNFe);
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF,
                                const std::string& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF,
                                  const std::string& AchNFe);
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();
  void EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                   const std::vector<std::string>* sMensagem = nullptr,
                   const std::vector<std::string>* sCC = nullptr,
                   const std::vector<std::string>* Anexos = nullptr,
                   const std::string* StreamNFe = nullptr, std::string_view NomeArq = {},
                   const std::vector<std::string>* sReplyTo = nullptr,
                   const std::vector<std::string>* sBCC = nullptr) override;
  // The 36 figures a DANFE in contingency prints: state, emission type,
  // recipient, total in cents, ICMS and ICMS-ST flags, day of issue and a
  // check digit.
  std::string GerarChaveContingencia(const TNFe& FNFe) override;
  // The module-11 check digit of the 35 figures; false when the text does
  // not hold exactly 35 digits (the digit is computed all the same).
  static bool GerarDigitoChaveContingencia(const std::string& AChave, int& Digito);

  // A linked component being destroyed is unlinked.
  void Notification(const void* AComponent);

  // --- the renderers' link ---
  int NotasFiscaisCount() const override;
  TNFe& NotaFiscal(int index) override;
  // The event batch and the voiding object (never null here).
  TEventoNFe* EventoNFe() override { return evento_nfe_.get(); }
  TinutNFe* InutNFe() override { return inut_nfe_.get(); }
  std::string QuebradeLinha() const override;
  bool EmissaoPathNFe() const override;
  bool AdicionarLiteral() const override;
  std::string GetPath(std::string_view APath, std::string_view ALiteral, std::string_view CNPJ,
                      std::string_view IE, platform::TDateTime Data,
                      std::string_view ModeloDescr) override;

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
  std::string GetURLQRCode(const TNFe& FNFe) override;
  // The same from separate values; versions 2 and 3 give the version-2
  // form with that digit.
  std::string GetURLQRCode(int CUF, TBalcTipoAmbiente TipoAmbiente, std::string_view AChaveNFe,
                           std::string_view Destinatario, platform::TDateTime DataHoraEmissao,
                           double ValorTotalNF, double ValorTotalICMS, std::string_view DigestValue,
                           double Versao);
  // The consultation address printed on the receipt for the state, the
  // environment and the layout version `Versao`.
  std::string GetURLConsultaNFCe(int CUF, TBalcTipoAmbiente TipoAmbiente,
                                 double Versao) override;
  static TdocVersaoQrCode AjustarVersaoQRCode(TdocVersaoQrCode AVersaoQRCode,
                                              TdocVersaoDF AVersaoXML);

 private:
  TStatusBalcNFe status_ = TStatusBalcNFe::stIdle;
  std::unique_ptr<TNotasFiscais> notas_fiscais_;
  std::unique_ptr<TCartaCorrecao> carta_correcao_;
  std::unique_ptr<TEventoNFe> evento_nfe_;
  std::unique_ptr<TinutNFe> inut_nfe_;
  std::unique_ptr<TWebServices> web_services_;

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
