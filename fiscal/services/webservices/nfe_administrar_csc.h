// TAdministrarCSCNFCe: lists, asks for or revokes the taxpayer's security
// codes of the NFC-e QR code (CSC) at the authoriser (admCscNFCe). This
// service always sends the SOAP header, whatever the layout version.
#pragma once

#include <memory>
#include <string>

#include "fiscal/model/codes/code_tables_events.h"
#include "fiscal/services/webservices/nfe_web_service.h"
#include "fiscal/xml/nfe_csc_messages.h"

namespace fiscal {

class TAdministrarCSCNFCe : public TNFeWebService {
 public:
  explicit TAdministrarCSCNFCe(TBalcNFe* AOwner);
  std::string ClassName() const override { return "TAdministrarCSCNFCe"; }
  void Clear() override;

  std::string RaizCNPJ;
  TdocIndOperacao indOP = TdocIndOperacao::ioConsultaCSC;
  int idCsc = 0;
  std::string codigoCsc;

  const TRetAdmCSCNFCe& retAdmCSCNFCe() const { return *ret_; }

 protected:
  void InicializarServico() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarMsgLog() override;
  std::string GerarMsgErro(const std::exception& E) override;

 private:
  std::unique_ptr<TRetAdmCSCNFCe> ret_;
};

}  // namespace fiscal
