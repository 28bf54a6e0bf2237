// TNFeStatusServico: asks the authoriser whether its service is in
// operation (consStatServ); true for status 107.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TNFeStatusServico"; }
  void Clear() override;

  const std::string& versao() const { return versao_; }
  TBalcTipoAmbiente tpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cUF() const { return cUF_; }
  platform::TDateTime dhRecbto() const { return dhRecbto_; }
  int TMed() const { return TMed_; }
  platform::TDateTime dhRetorno() const { return dhRetorno_; }
  const std::string& xObs() const { return xObs_; }

  // The host names of the SVRS virtual authoriser, whose receipt times
  // may come one hour ahead.
  static bool EnderecoSVRS(std::string_view URL);

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarMsgErro(const std::exception& E) override;

 private:
  std::string versao_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  int cUF_ = 0;
  platform::TDateTime dhRecbto_ = 0;
  int TMed_ = 0;
  platform::TDateTime dhRetorno_ = 0;
  std::string xObs_;
};

}  // namespace fiscal
