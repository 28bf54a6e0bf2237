#include "fiscal/services/webservices/nfe_ret_recepcao.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

void Esperar(unsigned milissegundos) {
  if (milissegundos > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milissegundos));
}

}  // namespace

// --- shared --------------------------------------------------------------

TNFeConsultaRecibo::TNFeConsultaRecibo(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notas_(ANotasFiscais) {}

std::string TNFeConsultaRecibo::Recibo() const { return platform::Aparar(recibo_); }

void TNFeConsultaRecibo::LimparResultados() {
  FPArqEnv = "ped-rec";
  FPArqResp = "pro-rec";
  versao_.clear();
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  cMsg_ = 0;
  xMsg_.clear();
  if (FPConfiguracoesNFe != nullptr) {
    tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeConsultaRecibo::InicializarServico() {
  versao_df_ = VersaoDoLote(notas_);
  TNFeWebService::InicializarServico();
  FPHeaderElement = versao_df_ < TdocVersaoDF::ve400 ? "nfeCabecMsg" : "";
}

void TNFeConsultaRecibo::DefinirURL() {
  DefinirURLDoLote(notas_, versao_df_, TLayOut::LayNfeRetAutorizacao, TLayOut::LayNfeRetRecepcao);
  tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
}

void TNFeConsultaRecibo::DefinirServicoEAction() {
  const std::string w = GetUrlWsd();
  if (FPLayout != TLayOut::LayNfeRetAutorizacao) {
    FPServico = w + "NfeRetRecepcao2";
    FPSoapAction = FPServico;
  } else if (versao_df_ < TdocVersaoDF::ve400) {
    FPServico = w + "NfeRetAutorizacao";
    FPSoapAction = FPServico;
  } else {
    ServicoEActionPadrao("NFeRetAutorizacao4", "nfeRetAutorizacaoLote");
  }
}

void TNFeConsultaRecibo::DefinirDadosMsg() {
  TConsReciDFe cons(FPVersaoServico, "xmlns=\"" + NFeOwner().GetNameSpaceURI() + "\"", "NFe");
  cons.tpAmb = tpAmb_;
  cons.nRec = recibo_;
  CopiarOpcoes(cons.Gerador().Opcoes);
  cons.GerarXML();
  FPDadosMsg = cons.Gerador().ArquivoFormatoXML;
}

void TNFeConsultaRecibo::LerResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult",
                                           "nfeResultMsg", "nfeRetRecepcao2Result"});
  VerificarSemResposta();
  retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
  retorno_->Arquivo = DecodificarRespostaRecibo(FPRetWS);
  retorno_->LerXML();
  versao_ = retorno_->versao;
  tpAmb_ = retorno_->tpAmb;
  verAplic_ = retorno_->verAplic;
  cStat_ = retorno_->cStat;
  cUF_ = retorno_->cUF;
  xMotivo_ = retorno_->xMotivo;
  cMsg_ = retorno_->cMsg;
  xMsg_ = retorno_->xMsg;
  FPMsg = xMotivo_;
}

// --- polling -------------------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais) {
  Clear();
}

void TNFeRetRecepcao::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeRetRecepcao;
  FPLayout = TLayOut::LayNfeRetRecepcao;
  // Documents merged by the previous answer start empty again.
  if (retorno_) {
    for (int i = 0; i < retorno_->ProtDFe.Count(); ++i) {
      NotaFiscal* nota = DocumentoDaChave(notas_, retorno_->ProtDFe.Items(i).chDFe);
      if (nota == nullptr) continue;
      TProcNFe& proc = nota->NFe().procNFe;
      proc.verAplic.clear();
      proc.chNFe.clear();
      proc.dhRecbto = 0;
      proc.nProt.clear();
      proc.digVal.clear();
      proc.cStat = 0;
      proc.xMotivo.clear();
      proc.cMsg = 0;
      proc.xMsg.clear();
    }
  }
  LimparResultados();
  protocolo_.clear();
  chave_nfe_.clear();
}

bool TNFeRetRecepcao::Executar() {
  TBalcNFe& owner = NFeOwner();
  owner.SetStatus(TStatusBalcNFe::stNFeRetRecepcao);
  struct TOcioso {
    TBalcNFe& owner;
    ~TOcioso() { owner.SetStatus(TStatusBalcNFe::stIdle); }
  } ocioso{owner};

  const TWebServicesConf& ws = FPConfiguracoesNFe->WebServices();
  Esperar(ws.AguardarConsultaRet);
  const unsigned intervalo = std::max(ws.IntervaloTentativas(), 1000u);
  bool em_processamento = TDFeWebService::Executar();
  for (int esperas = 0; em_processamento && esperas < ws.Tentativas(); ++esperas) {
    Esperar(intervalo);
    em_processamento = TDFeWebService::Executar();
  }
  return cStat_ == 104 ? AplicarProtocolos() : false;
}

bool TNFeRetRecepcao::TratarResposta() {
  LerResposta();
  return cStat_ == 105;
}

void TNFeRetRecepcao::FinalizarServico() {
  FPDFeOwner->SSL().SSLType = FOldSSLType;
  FPHeaderElement = FOldHeaderElement;
}

bool TNFeRetRecepcao::AplicarProtocolos() {
  TProtDFeCollection& protocolos = retorno_->ProtDFe;
  if (protocolos.Count() > 0) {
    FPMsg = protocolos.Items(0).xMotivo;
    xMotivo_ = FPMsg;
  }
  for (int i = 0; i < protocolos.Count(); ++i) {
    const TProtDFeCollectionItem& p = protocolos.Items(i);
    NotaFiscal* nota = DocumentoDaChave(notas_, p.chDFe);
    if (nota == nullptr) continue;
    TDadosProtocolo dados;
    dados.tpAmb = p.tpAmb;
    dados.verAplic = p.verAplic;
    dados.chNFe = p.chDFe;
    dados.dhRecbto = p.dhRecbto;
    dados.nProt = p.nProt;
    dados.digVal = p.digVal;
    dados.cStat = p.cStat;
    dados.xMotivo = p.xMotivo;
    dados.cMsg = p.cMSg;
    dados.xMsg = p.xMsg;
    dados.XML = p.XMLprotDFe;
    MesclarProtocolo(*nota, dados, p.cStat == 100 || p.cStat == 150);
  }

  bool alguma_confirmada = false;
  std::string nao_confirmadas;
  for (int i = 0; i < notas_.Count(); ++i) {
    NotaFiscal& nota = notas_.Items(i);
    if (nota.Confirmada()) {
      alguma_confirmada = true;
    } else {
      nao_confirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) +
                         "-" + nota.Msg() + "\r\n";
    }
  }
  if (!nao_confirmadas.empty()) FPMsg = "Nota(s) não confirmadas:\r\n" + nao_confirmadas;
  if (protocolos.Count() > 0) {
    chave_nfe_ = protocolos.Items(0).chDFe;
    protocolo_ = protocolos.Items(0).nProt;
    cStat_ = protocolos.Items(0).cStat;
  }
  return alguma_confirmada;
}

std::string TNFeRetRecepcao::GerarMsgLog() {
  const TRetConsReciDFe& r = *retorno_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nRecibo: " + r.nRec +
         " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " +
         r.xMotivo + " \r\nUF: " + CUFtoUF(r.cUF) + " \r\ncMsg: " + std::to_string(r.cMsg) +
         " \r\nxMsg: " + r.xMsg + " \r\n";
}

// --- single query -----------------------------------------------------------

TNFeRecibo::TNFeRecibo(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeConsultaRecibo(AOwner, ANotasFiscais) {
  Clear();
}

void TNFeRecibo::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeRecibo;
  FPLayout = TLayOut::LayNfeRetRecepcao;
  LimparResultados();
}

bool TNFeRecibo::TratarResposta() {
  LerResposta();
  return cStat_ == 104;
}

std::string TNFeRecibo::GerarMsgLog() {
  const TRetConsReciDFe& r = *retorno_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nRecibo: " + r.nRec +
         " \r\nStatus Código: " + std::to_string(r.cStat) + " \r\nStatus Descrição: " +
         r.xMotivo + " \r\nUF: " + CUFtoUF(r.cUF) + " \r\n";
}

}  // namespace fiscal
