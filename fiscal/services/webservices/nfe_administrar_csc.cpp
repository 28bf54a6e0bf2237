/*
 * Supplies the CSC request's part of the shared web service base: the public fields become the
 * message, and the reply is parsed into ret_, which the result, the log text and the accessor then
 * read. Clear puts a new object in ret_, so a reference taken earlier from retAdmCSCNFCe does not
 * outlive it.
 */
#include "fiscal/services/webservices/nfe_administrar_csc.h"

#include "fiscal/services/balc_nfe.h"

namespace fiscal {

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stAdmCSCNFCe;
  FPLayout = TLayOut::LayAdministrarCSCNFCe;
  FPArqEnv = "ped-csc";
  FPArqResp = "csc";
  ret_ = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::InicializarServico() {
  TNFeWebService::InicializarServico();
  // Assigned after the base call, so that this value stands whatever the base has set.
  FPHeaderElement = "nfeCabecMsg";
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  FPServico = GetUrlWsd() + "CscNFCe";
  FPSoapAction = FPServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe adm;
  adm.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
  adm.raizCNPJ = RaizCNPJ;
  adm.indOP = indOP;
  adm.idCsc = idCsc;
  adm.codigoCsc = codigoCsc;
  adm.Versao = FPVersaoServico;
  FPDadosMsg = adm.GerarXML();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"admCscNFCeResult"});
  VerificarSemResposta();
  ret_->XmlRetorno = FPRetWS;
  ret_->LerXml();
  FPMsg = ret_->xMotivo;
  // Success is the closed range 150 to 153: 153 returns true, 154 returns false.
  return ret_->cStat >= 150 && ret_->cStat <= 153;
}

std::string TAdministrarCSCNFCe::GerarMsgLog() {
  return "Versão Layout: " + ret_->versao + " \r\nAmbiente: " + TpAmbToStr(ret_->tpAmb) +
         " \r\nStatus Código: " + std::to_string(ret_->cStat) +
         " \r\nStatus Descrição: " + ret_->xMotivo + " \r\n";
}

std::string TAdministrarCSCNFCe::GerarMsgErro(const std::exception&) {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace fiscal
