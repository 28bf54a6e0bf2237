/*
 * Asks one state's registry about a taxpayer and keeps the answer both parsed in ret_ and copied
 * into simple members. The three setters keep at most one identifier filled, and DefinirDadosMsg
 * sends all three as they stand. UF steers the address, the header and the message, and together
 * with the layout version it selects the special body for MT, which is put in place when the
 * service starts and undone when it finishes.
 */
#include "fiscal/services/webservices/nfe_consulta_cadastro.h"

#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/text_utils.h"

namespace fiscal {

TNFeConsultaCadastro::TNFeConsultaCadastro(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

// UF and the identifiers are kept, so the same query can be repeated after a Clear.
void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeCadastro;
  FPLayout = TLayOut::LayNfeCadastro;
  FPArqEnv = "ped-cad";
  FPArqResp = "cad";
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  versao_.clear();
  dhCons_ = 0;
  if (FPConfiguracoesNFe != nullptr) cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  ret_ = std::make_unique<TRetConsCad>();
}

void TNFeConsultaCadastro::SetIE(std::string_view AValue) {
  ie_ = AValue;
  // An empty value empties just its own field, so clearing one identifier does not lose another
  // that is in use.
  if (!ie_.empty()) {
    cnpj_.clear();
    cpf_.clear();
  }
}

void TNFeConsultaCadastro::SetCNPJ(std::string_view AValue) {
  cnpj_ = AValue;
  if (!cnpj_.empty()) {
    ie_.clear();
    cpf_.clear();
  }
}

void TNFeConsultaCadastro::SetCPF(std::string_view AValue) {
  cpf_ = AValue;
  if (!cpf_.empty()) {
    ie_.clear();
    cnpj_.clear();
  }
}

bool TNFeConsultaCadastro::CorpoMT() const {
  // Both conditions are needed. The state is compared without regard to case, so "mt" counts as
  // well.
  return FPConfiguracoesNFe->Geral().VersaoDF() == TdocVersaoDF::ve400 &&
         platform::MaiusculasASCII(UF) == "MT";
}

void TNFeConsultaCadastro::InicializarServico() {
  TNFeWebService::InicializarServico();
  // Remembered before the change, so that FinalizarServico can put it back and the MT element does
  // not outlast the call.
  old_body_element_ = FPBodyElement;
  if (CorpoMT()) FPBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::FinalizarServico() {
  TNFeWebService::FinalizarServico();
  if (!old_body_element_.empty()) FPBodyElement = old_body_element_;
}

void TNFeConsultaCadastro::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  const TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  // The state filled in here stays for later calls, even if the configured one changes, until UF
  // is emptied or set again.
  if (UF.empty()) UF = conf.WebServices().UF();
  NFeOwner().TBalcDFe::LerServicoDeParams(NFeOwner().GetNomeModeloDFe(), UF,
                                          conf.WebServices().Ambiente,
                                          LayOutToServico(TLayOut::LayNfeCadastro), versao, FPURL,
                                          FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

std::string TNFeConsultaCadastro::GerarUFSoap() {
  return "<cUF>" + std::to_string(UFtoCUF(UF)) + "</cUF>";
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  if (FPConfiguracoesNFe->Geral().VersaoDF() >= TdocVersaoDF::ve400) {
    ServicoEActionPadrao("CadConsultaCadastro4", "consultaCadastro");
    return;
  }
  FPServico = GetUrlWsd() + "CadConsultaCadastro2";
  FPSoapAction = FPServico;
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad cons;
  cons.UF = UF;
  cons.IE = ie_;
  cons.CNPJ = cnpj_;
  cons.CPF = cpf_;
  cons.Versao = FPVersaoServico;
  FPDadosMsg = cons.GerarXML();
  // Must agree with the body element chosen in InicializarServico; both ask CorpoMT, so a change
  // to the condition reaches the two places.
  if (CorpoMT()) FPDadosMsg = "<nfeDadosMsg>" + FPDadosMsg + "</nfeDadosMsg>";
}

bool TNFeConsultaCadastro::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"consultaCadastroResult", "consultaCadastro2Result",
                                           "nfeResultMsg", "consultaCadastro4Result"});
  VerificarSemResposta();
  ret_->XmlRetorno = FPRetWS;
  ret_->LerXML();
  versao_ = ret_->versao;
  verAplic_ = ret_->verAplic;
  cStat_ = ret_->cStat;
  xMotivo_ = ret_->xMotivo;
  dhCons_ = ret_->dhCons;
  cUF_ = ret_->cUF;
  FPMsg = xMotivo_;
  // Just these two statuses are a success; with any other the members are still filled for the
  // caller to read.
  return cStat_ == 111 || cStat_ == 112;
}

std::string TNFeConsultaCadastro::GerarMsgLog() {
  return "Versão Layout: " + ret_->versao + " \r\nVersão Aplicativo: " + ret_->verAplic +
         " \r\nStatus Código: " + std::to_string(ret_->cStat) + " \r\nStatus Descrição: " +
         ret_->xMotivo + " \r\nUF: " + CUFtoUF(ret_->cUF) + " \r\nConsulta: " +
         FormatarDataHora(ret_->dhCons) + " \r\n";
}

}  // namespace fiscal
