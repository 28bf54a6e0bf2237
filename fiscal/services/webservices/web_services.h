// TWebServices: the fiscal component's web-service steps, one object per
// service made with the component and reused for every call, and the
// composite sending of a batch (Envia: send, then query the receipt when
// the batch went asynchronously).
//
// A batch whose answer was lost (a transport failure, an unreadable
// answer, a batch still in process when the queries ran out) is never
// sent again blindly: the next Envia of the same documents first asks the
// authority what became of it (by its receipt, else by each document's
// key) and sends only when none of them is known there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/services/webservices/distribuicao_dfe.h"
#include "fiscal/services/webservices/nfe_administrar_csc.h"
#include "fiscal/services/webservices/nfe_consulta.h"
#include "fiscal/services/webservices/nfe_consulta_cadastro.h"
#include "fiscal/services/webservices/nfe_env_evento.h"
#include "fiscal/services/webservices/nfe_inutilizacao.h"
#include "fiscal/services/webservices/nfe_recepcao.h"
#include "fiscal/services/webservices/nfe_ret_recepcao.h"
#include "fiscal/services/webservices/nfe_status_servico.h"

namespace fiscal {

class NotaFiscal;

// Posts a message the caller made to an address the caller gives.
class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TNFeEnvioWebService"; }
  void Clear() override;

  std::string XMLEnvio;
  std::string URLEnvio;
  // The action, which also names the namespace of the body element.
  std::string SoapActionEnvio;
  const std::string& Versao() const { return versao_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarVersaoDadosSoap() override;
  bool TratarResposta() override;
  std::string GerarMsgErro(const std::exception& E) override;

 private:
  std::string versao_;
};

class TWebServices {
 public:
  explicit TWebServices(TBalcNFe* AOwner);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  TBalcNFe* BalcNFe() const { return owner_; }
  TNFeStatusServico& StatusServico() { return *status_servico_; }
  TNFeRecepcao& Enviar() { return *enviar_; }
  TNFeRetRecepcao& Retorno() { return *retorno_; }
  TNFeRecibo& Recibo() { return *recibo_; }
  TNFeConsulta& Consulta() { return *consulta_; }
  TNFeEnvioWebService& EnvioWebService() { return *envio_web_service_; }
  TNFeInutilizacao& Inutilizacao() { return *inutilizacao_; }
  TNFeConsultaCadastro& ConsultaCadastro() { return *consulta_cadastro_; }
  TNFeEnvEvento& EnvEvento() { return *env_evento_; }
  TAdministrarCSCNFCe& AdministrarCSC() { return *administrar_csc_; }
  TDistribuicaoDFe& DistribuicaoDFe() { return *distribuicao_dfe_; }

  // Sends the component's documents as one batch and, for an asynchronous
  // batch, polls its receipt; a batch refused, rejected or denied raises
  // with the authority's reason.
  bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(std::int64_t ALote, bool ASincrono = false, bool AZipado = false);

  // Asks the authority for every document of the list by its key; the
  // known ones get their outcome merged. True when any is known there.
  bool AlgumaConhecida(TNotasFiscais& ANotasFiscais);
  // The keys (and receipt) of the batch whose outcome is still to be
  // asked; empty when there is none.
  std::vector<std::string> ChavesPendentes() const;
  const std::string& ReciboPendente() const;

 private:
  struct TEnvioPendente {
    std::vector<std::string> chaves;
    std::string recibo;
  };

  // True when the authority knows the document (authorised, cancelled or
  // denied); its outcome is then in the document.
  bool ConsultarDesfecho(NotaFiscal& ANota);
  void AnotarPendencia(const std::string& recibo);
  // The outcome of a pending batch that holds the list's documents; empty
  // when the batch is to be sent.
  std::optional<bool> ResolverEnvioPendente();

  TBalcNFe* owner_;
  std::unique_ptr<TNFeStatusServico> status_servico_;
  std::unique_ptr<TNFeRecepcao> enviar_;
  std::unique_ptr<TNFeRetRecepcao> retorno_;
  std::unique_ptr<TNFeRecibo> recibo_;
  std::unique_ptr<TNFeConsulta> consulta_;
  std::unique_ptr<TNFeEnvioWebService> envio_web_service_;
  std::unique_ptr<TNFeInutilizacao> inutilizacao_;
  std::unique_ptr<TNFeConsultaCadastro> consulta_cadastro_;
  std::unique_ptr<TNFeEnvEvento> env_evento_;
  std::unique_ptr<TAdministrarCSCNFCe> administrar_csc_;
  std::unique_ptr<TDistribuicaoDFe> distribuicao_dfe_;
  std::optional<TEnvioPendente> pendente_;
};

}  // namespace fiscal
