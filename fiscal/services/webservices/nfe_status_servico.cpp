#include "fiscal/services/webservices/nfe_status_servico.h"

#include <cmath>

#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/webservices/cons_stat_serv.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

// Summer time of the state at the moment: its offset then is not the one
// of the middle of that year (the seasons ran from October to February).
bool EmHorarioDeVerao(const std::string& uf, platform::TDateTime quando) {
  const int ano = platform::DecodeDateTime(quando).year;
  return platform::OffsetMinutosDaUF(uf, quando) !=
         platform::OffsetMinutosDaUF(uf, platform::EncodeDate(ano, 7, 1));
}

}  // namespace

TNFeStatusServico::TNFeStatusServico(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeStatusServico;
  FPLayout = TLayOut::LayNfeStatusServico;
  FPArqEnv = "ped-sta";
  FPArqResp = "sta";
  versao_.clear();
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  dhRecbto_ = 0;
  TMed_ = 0;
  dhRetorno_ = 0;
  xObs_.clear();
  if (FPConfiguracoesNFe != nullptr) {
    tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
}

bool TNFeStatusServico::EnderecoSVRS(std::string_view URL) {
  return platform::MinusculasASCII(URL).find("svrs.rs.gov.br") != std::string::npos;
}

void TNFeStatusServico::DefinirServicoEAction() {
  if (FPConfiguracoesNFe->Geral().VersaoDF() < TdocVersaoDF::ve400) {
    if (ServicoBA310()) {
      FPServico = GetUrlWsd() + "NfeStatusServico";
      FPSoapAction = FPServico + "/NfeStatusServicoNF";
    } else {
      FPServico = GetUrlWsd() + "NfeStatusServico2";
      FPSoapAction = FPServico;
    }
    return;
  }
  ServicoEActionPadrao("NFeStatusServico4", "nfeStatusServicoNF");
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ cons(FPVersaoServico, "xmlns=\"" + NFeOwner().GetNameSpaceURI() + "\"", "", true);
  cons.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
  cons.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  FPDadosMsg = cons.GerarXML();
}

bool TNFeStatusServico::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"nfeStatusServicoNF2Result",
                                           "NfeStatusServicoNFResult", "nfeResultMsg"});
  VerificarSemResposta();

  TRetConsStatServ ret("");
  ret.XmlRetorno = FPRetWS;
  ret.LerXml();
  versao_ = ret.versao;
  tpAmb_ = ret.tpAmb;
  verAplic_ = ret.verAplic;
  cStat_ = ret.cStat;
  xMotivo_ = ret.xMotivo;
  cUF_ = ret.cUF;

  dhRecbto_ = ret.dhRecbto;
  if (EnderecoSVRS(FPURL) && ret.dhRecbto != 0) {
    const double minutos = std::trunc(std::fabs(ret.dhRecbto - platform::Now()) * 24 * 60);
    if (minutos > 50 && !EmHorarioDeVerao(CUFtoUF(cUF_), ret.dhRecbto))
      dhRecbto_ = ret.dhRecbto - 1.0 / 24;
  }
  TMed_ = ret.tMed;
  dhRetorno_ = ret.dhRetorno;
  xObs_ = ret.xObs;
  FPMsg = xMotivo_ + "\r\n" + xObs_;
  if (FPConfiguracoesNFe->WebServices().AjustaAguardaConsultaRet)
    FPConfiguracoesNFe->WebServices().AguardarConsultaRet = static_cast<unsigned>(TMed_) * 1000;
  return cStat_ == 107;
}

std::string TNFeStatusServico::GerarMsgLog() {
  return "Versão Layout: " + versao_ + " \r\nAmbiente: " + TpAmbToStr(tpAmb_) +
         "\r\nVersão Aplicativo: " + verAplic_ + " \r\nStatus Código: " + std::to_string(cStat_) +
         "\r\nStatus Descrição: " + xMotivo_ + "\r\nUF: " + CUFtoUF(cUF_) +
         "\r\nRecebimento: " + FormatarDataHora(dhRecbto_) +
         "\r\nTempo Médio: " + std::to_string(TMed_) +
         "\r\nRetorno: " + FormatarDataHora(dhRetorno_) + "\r\nObservação: " + xObs_ + "\r\n";
}

std::string TNFeStatusServico::GerarMsgErro(const std::exception&) {
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace fiscal
