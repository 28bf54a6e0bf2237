// TNFeWebService: the SOAP step adapted to the NF-e and NFC-e services. It
// finds a service's address, namespace, action and version in the
// component's services table by its layout, writes the layout version into
// the SOAP header (no header for layout 4.00), shows the service in the
// component's status while it runs and puts back what a call changed.
#pragma once

#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/codes/code_tables_identification.h"
#include "platform/date_time.h"
#include "fiscal/services/ssl_types.h"
#include "fiscal/services/webservices/dfe_web_service.h"

namespace fiscal {

class TBalcNFe;
class TConfiguracoesNFe;
class NotaFiscal;
class TNotasFiscais;

// A protocol of the authority to merge into a document.
struct TDadosProtocolo {
  TBalcTipoAmbiente tpAmb = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic;
  std::string chNFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  // The protNFe element.
  std::string XML;
};

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TNFeWebService"; }

  // The template's clearing; the status idle and the certificate presented
  // again to the server.
  void Clear() override;

  TStatusBalcNFe Status() const { return FPStatus; }
  TLayOut Layout() const { return FPLayout; }

  // The model of the key's digits 21-22, or the configured one.
  TdocModeloDF ModeloDaChave(std::string_view AChave) const;

 protected:
  void InicializarServico() override;
  void DefinirURL() override;
  std::string GerarVersaoDadosSoap() override;
  void FinalizarServico() override;

  TBalcNFe& NFeOwner() const;
  // Layout 4.00: what the services table left empty becomes the WSDL
  // address + `servico`, and that + "/" + `operacao` for the action.
  void ServicoEActionPadrao(const std::string& servico, const std::string& operacao);
  // The BA layout 3.10 NF-e in normal emission, whose services keep their
  // first names.
  bool ServicoBA310() const;
  // "0.00" with a point.
  static std::string FormatarVersao(double Versao);

  // The address of a batch service: model and state of the list's first
  // document (its environment must be the configured one), the
  // authorisation layout when the batch version has it, else the
  // reception one; the contingency authoriser for SVC-AN and SVC-RS.
  void DefinirURLDoLote(const TNotasFiscais& ANotasFiscais, TdocVersaoDF AVersaoDF,
                        TLayOut AAutorizacao, TLayOut ARecepcao);
  // The batch version: the first document's, else the configured one.
  TdocVersaoDF VersaoDoLote(const TNotasFiscais& ANotasFiscais) const;
  // The first document whose key is the digits of `chave`, or null.
  static NotaFiscal* DocumentoDaChave(TNotasFiscais& ANotasFiscais, std::string_view chave);
  // Merges the protocol into the document: digest check (raises
  // "DigestValue do documento ... não confere." when ValidarDigest is on),
  // the procNFe fields and, with `GerarProcessado`, the nfeProc as the
  // document's XML, saved as the file settings ask.
  void MesclarProtocolo(NotaFiscal& ANota, const TDadosProtocolo& AProt, bool GerarProcessado,
                        bool DigestExato = true);
  // Saves the document's XML over its file and under its computed name.
  void SalvarDocumento(NotaFiscal& ANota);

  TSSLType FOldSSLType = TSSLType::LT_TLSv1_2;
  std::string FOldHeaderElement;
  TStatusBalcNFe FPStatus = TStatusBalcNFe::stIdle;
  TLayOut FPLayout = TLayOut::LayNfeStatusServico;
  TConfiguracoesNFe* FPConfiguracoesNFe = nullptr;
};

}  // namespace fiscal
