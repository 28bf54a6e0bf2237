// The receipt query of an authorisation batch (consReciNFe):
// TNFeRetRecepcao polls while the batch is in process and merges every
// protocol into its document; TNFeRecibo asks once and only reports.
#pragma once

#include <memory>
#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/cons_reci_dfe.h"
#include "fiscal/services/webservices/nfe_web_service.h"

namespace fiscal {

// What both receipt steps share: the batch's address, the request and the
// reading of the answer.
class TNFeConsultaRecibo : public TNFeWebService {
 public:
  TNFeConsultaRecibo(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais);

  std::string Recibo() const;
  void SetRecibo(std::string_view AValue) { recibo_ = AValue; }
  const std::string& versao() const { return versao_; }
  TBalcTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  int cUF() const { return cUF_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cMsg() const { return cMsg_; }
  const std::string& xMsg() const { return xMsg_; }
  TRetConsReciDFe& NFeRetorno() { return *retorno_; }

 protected:
  void LimparResultados();
  void InicializarServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  // Reads the answer into the results.
  void LerResposta();

  TNotasFiscais& notas_;
  TdocVersaoDF versao_df_ = TdocVersaoDF::ve400;
  std::unique_ptr<TRetConsReciDFe> retorno_;
  std::string recibo_;
  std::string versao_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  int cUF_ = 0;
  std::string xMotivo_;
  int cMsg_ = 0;
  std::string xMsg_;
};

class TNFeRetRecepcao : public TNFeConsultaRecibo {
 public:
  TNFeRetRecepcao(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais);
  std::string ClassName() const override { return "TNFeRetRecepcao"; }
  // Also empties the protocol fields it had merged into documents.
  void Clear() override;
  // Polls while the batch is in process; true when the answer is 104 and
  // at least one document is confirmed.
  bool Executar() override;

  const std::string& Protocolo() const { return protocolo_; }
  void SetProtocolo(std::string_view AValue) { protocolo_ = AValue; }
  const std::string& ChaveNFe() const { return chave_nfe_; }
  void SetChaveNFe(std::string_view AValue) { chave_nfe_ = AValue; }

 protected:
  bool TratarResposta() override;
  void FinalizarServico() override;
  std::string GerarPrefixoArquivo() override { return Recibo(); }
  std::string GerarMsgLog() override;

 private:
  bool AplicarProtocolos();

  std::string protocolo_;
  std::string chave_nfe_;
};

class TNFeRecibo : public TNFeConsultaRecibo {
 public:
  TNFeRecibo(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais);
  std::string ClassName() const override { return "TNFeRecibo"; }
  void Clear() override;

 protected:
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
};

}  // namespace fiscal
