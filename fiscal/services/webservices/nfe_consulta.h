// TNFeConsulta: asks the authority for the situation of one document by
// its access key (consSitNFe): its authorisation or cancellation protocol
// and the events registered for it. A document of the component's list is
// brought up to date with the answer (protocol merged, nfeProc rebuilt and
// saved) and, on request, the events are saved as processed events.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/model/document/proc_nfe.h"
#include "fiscal/services/webservices/cons_sit_nfe.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais);
  ~TNFeConsulta() override;
  std::string ClassName() const override { return "TNFeConsulta"; }
  void Clear() override;

  const std::string& NFeChave() const { return chave_; }
  // The digits must form a valid access key; otherwise EBalcNFeException
  // "Chave \"<value>\" inválida.". The same value again is not checked.
  void SetNFeChave(std::string_view AValue);
  bool ExtrairEventos = false;

  const std::string& Protocolo() const { return protocolo_; }
  platform::TDateTime DhRecbto() const { return dh_recbto_; }
  const std::string& XMotivo() const { return x_motivo_; }
  const std::string& versao() const { return versao_; }
  TBalcTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  int cUF() const { return cUF_; }
  const std::string& RetNFeDFe() const { return ret_nfe_dfe_; }
  TProcNFe& protNFe() { return *prot_nfe_; }
  TRetCancNFe& retCancNFe() { return *ret_canc_nfe_; }
  TRetEventoNFeCollection& procEventoNFe() { return *proc_evento_nfe_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarUFSoap() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarPrefixoArquivo() override;

 private:
  // Each processed event of the text saved as its own file.
  void SalvarEventosRetorno(std::string eventos, const std::string& versao);

  TNotasFiscais& notas_;
  std::string chave_;
  std::string protocolo_;
  platform::TDateTime dh_recbto_ = 0;
  std::string x_motivo_;
  std::string versao_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  int cUF_ = 0;
  std::string ret_nfe_dfe_;
  std::unique_ptr<TProcNFe> prot_nfe_;
  std::unique_ptr<TRetCancNFe> ret_canc_nfe_;
  std::unique_ptr<TRetEventoNFeCollection> proc_evento_nfe_;
};

}  // namespace fiscal
