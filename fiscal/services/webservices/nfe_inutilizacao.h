// TNFeInutilizacao: asks the authoriser to void a range of document
// numbers that will not be issued (inutNFe). When the voiding is granted
// (102) or the range was already voided (563) it composes the processed
// voiding document and saves it; only 102 is a success.
#pragma once

#include <string>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "platform/date_time.h"

namespace fiscal {

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TNFeInutilizacao"; }
  void Clear() override;

  std::string ID;
  std::string Protocolo;
  int Modelo = 0;
  int Serie = 0;
  std::string CNPJ;
  int Ano = 0;
  int NumeroInicial = 0;
  int NumeroFinal = 0;
  std::string NomeArquivo;

  const std::string& Justificativa() const { return justificativa_; }
  // Trimmed; empty or under 15 characters raises.
  void SetJustificativa(std::string_view AValue);

  const std::string& versao() const { return versao_; }
  TBalcTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cUF() const { return cUF_; }
  platform::TDateTime dhRecbto() const { return dhRecbto_; }
  const std::string& XML_ProcInutNFe() const { return xml_proc_inut_; }

  // The voiding folder of the settings for this model (and CNPJ when the
  // files are kept apart by CNPJ).
  std::string CaminhoInutilizacao() const;

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarPrefixoArquivo() override;

 private:
  std::string justificativa_;
  std::string versao_;
  TBalcTipoAmbiente tpAmb_ = TBalcTipoAmbiente::taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  int cUF_ = 0;
  platform::TDateTime dhRecbto_ = 0;
  std::string xml_proc_inut_;
};

}  // namespace fiscal
