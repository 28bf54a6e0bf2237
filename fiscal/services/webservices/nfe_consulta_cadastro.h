// TNFeConsultaCadastro: asks a state's taxpayer registry (ConsCad) about a
// company or person by state registration, CNPJ or CPF, and keeps the
// registered records of the answer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "fiscal/xml/nfe_registry_messages.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeConsultaCadastro : public TNFeWebService {
 public:
  explicit TNFeConsultaCadastro(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TNFeConsultaCadastro"; }
  void Clear() override;

  // The state to ask; empty means the configured one (and is set to it by
  // the first call).
  std::string UF;
  // One identifier at a time: a non-empty value empties the other two.
  const std::string& IE() const { return ie_; }
  const std::string& CNPJ() const { return cnpj_; }
  const std::string& CPF() const { return cpf_; }
  void SetIE(std::string_view AValue);
  void SetCNPJ(std::string_view AValue);
  void SetCPF(std::string_view AValue);

  const std::string& versao() const { return versao_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  platform::TDateTime DhCons() const { return dhCons_; }
  int cUF() const { return cUF_; }
  const TRetConsCad& RetConsCad() const { return *ret_; }

 protected:
  void InicializarServico() override;
  void FinalizarServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  std::string GerarUFSoap() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;

 private:
  // MT on layout 4.00 takes its own body element and wraps the message.
  bool CorpoMT() const;

  std::string ie_;
  std::string cnpj_;
  std::string cpf_;
  std::string versao_;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  platform::TDateTime dhCons_ = 0;
  int cUF_ = 0;
  std::unique_ptr<TRetConsCad> ret_;
  std::string old_body_element_;
};

}  // namespace fiscal
