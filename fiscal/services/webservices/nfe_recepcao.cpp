#include "fiscal/services/webservices/nfe_recepcao.h"

#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/cons_sit_nfe.h"
#include "fiscal/services/webservices/proc_dfe.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/base64.h"
#include "platform/gzip.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

constexpr std::size_t kTamanhoMaximoDados = 512000;

// Every occurrence of `de`, in any letter case, replaced by `para`.
std::string TrocarSemCaixa(std::string texto, std::string_view de, std::string_view para) {
  const std::string alvo = platform::MinusculasASCII(de);
  std::string minusculo = platform::MinusculasASCII(texto);
  for (std::size_t p = minusculo.find(alvo); p != std::string::npos;
       p = minusculo.find(alvo, p + para.size())) {
    texto.replace(p, de.size(), para);
    minusculo.replace(p, de.size(), para);
  }
  return texto;
}

}  // namespace

TNFeRecepcao::TNFeRecepcao(TBalcNFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notas_(ANotasFiscais) {
  Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

std::string TNFeRecepcao::Lote() const { return platform::Aparar(lote_); }
std::string TNFeRecepcao::Recibo() const { return platform::Aparar(recibo_); }

void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeRecepcao;
  FPLayout = TLayOut::LayNfeRecepcao;
  FPArqEnv = "env-lot";
  FPArqResp = "rec";
  versao_.clear();
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  dhRecbto_ = 0;
  TMed_ = 0;
  protocolo_.clear();
  recibo_.clear();
  if (FPConfiguracoesNFe != nullptr) {
    tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
  retorno_lote_ = std::make_unique<TretEnvDFe>();
  retorno_sincrono_ = std::make_unique<TRetConsSitNFe>(FPVersaoServico);
}

void TNFeRecepcao::InicializarServico() {
  const int quantidade = notas_.Count();
  if (FPConfiguracoesNFe->Geral().ModeloDF() == TdocModeloDF::moNFCe) {
    sincrono_ = true;
    if (quantidade > 1)
      GerarException(
          "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
          std::to_string(quantidade));
  } else if (quantidade > 50) {
    GerarException(
        "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
        std::to_string(quantidade));
  }
  versao_df_ = VersaoDoLote(notas_);
  TNFeWebService::InicializarServico();
  FPHeaderElement = versao_df_ < TdocVersaoDF::ve400 ? "nfeCabecMsg" : "";
}

void TNFeRecepcao::DefinirURL() {
  DefinirURLDoLote(notas_, versao_df_, TLayOut::LayNfeAutorizacao, TLayOut::LayNfeRecepcao);
  tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
}

void TNFeRecepcao::DefinirServicoEAction() {
  const std::string w = GetUrlWsd();
  if (FPLayout != TLayOut::LayNfeAutorizacao) {
    FPServico = w + "NfeRecepcao2";
    FPSoapAction = FPServico;
  } else if (versao_df_ < TdocVersaoDF::ve400) {
    FPServico = w + "NfeAutorizacao";
    FPSoapAction = FPServico;
  } else {
    ServicoEActionPadrao("NFeAutorizacao4", "nfeAutorizacaoLote");
  }
  if (zipado_) {
    FPSoapAction += versao_df_ < TdocVersaoDF::ve400 ? "LoteZip" : "ZIP";
    FPBodyElement = "nfeDadosMsgZip";
  } else {
    FPBodyElement = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  std::string ind_sinc;
  if (FPLayout == TLayOut::LayNfeAutorizacao ||
      FPConfiguracoesNFe->Geral().ModeloDF() == TdocModeloDF::moNFCe ||
      versao_df_ >= TdocVersaoDF::ve310)
    ind_sinc = std::string("<indSinc>") + (sincrono_ ? "1" : "0") + "</indSinc>";

  std::string documentos;
  for (int i = 0; i < notas_.Count(); ++i) {
    const std::string& assinado = notas_.Items(i).XMLAssinado();
    const auto inicio = assinado.find("<NFe");
    const auto fim = inicio == std::string::npos ? inicio : assinado.find("</NFe>", inicio);
    if (fim == std::string::npos) continue;
    documentos += "<NFe" + assinado.substr(inicio + 4, fim - inicio - 4) + "</NFe>";
  }

  FPDadosMsg = "<enviNFe xmlns=\"" + NFeOwner().GetNameSpaceURI() + "\" versao=\"" +
               FPVersaoServico + "\"><idLote>" + lote_ + "</idLote>" + ind_sinc + documentos +
               "</enviNFe>";
  if (zipado_)
    FPDadosMsg = platform::EncodeBase64(platform::CompactarGZip(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + FPDadosMsg));
  if (FPDadosMsg.size() > kTamanhoMaximoDados)
    GerarException("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                   std::to_string(FPDadosMsg.size() / 1024) + " Kbytes");
  recibo_.clear();
}

bool TNFeRecepcao::LeituraAssincrona() const {
  return !sincrono_ || (FPConfiguracoesNFe->Geral().ModeloDF() == TdocModeloDF::moNFe &&
                        versao_df_ < TdocVersaoDF::ve310);
}

bool TNFeRecepcao::TratarResposta() {
  FPRetWS = ExtrairResultado(
      FPRetornoWS, {"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult",
                    "nfeAutorizacaoLoteZipResult", "nfeResultMsg", "nfeResultMsgZip",
                    "nfeRecepcaoLote2Result"});
  VerificarSemResposta();

  if (LeituraAssincrona()) {
    TretEnvDFe& r = *retorno_lote_;
    r.XmlRetorno = FPRetWS;
    r.LerXml();
    versao_ = r.versao;
    tpAmb_ = r.tpAmb;
    verAplic_ = r.verAplic;
    cStat_ = r.cStat;
    xMotivo_ = r.xMotivo;
    cUF_ = r.cUF;
    dhRecbto_ = r.infRec.dhRecbto;
    TMed_ = r.infRec.tMed;
    recibo_ = r.infRec.nRec;
    FPMsg = xMotivo_;
    return cStat_ == 103;
  }

  std::string texto = FPRetWS;
  if (platform::MinusculasASCII(texto).find("retenvinfe") != std::string::npos)
    texto = TrocarSemCaixa(texto, "retEnviNFe", "retConsSitNFe");
  else if (texto.find("retConsReciNFe") != std::string::npos)
    texto = TrocarSemCaixa(texto, "retConsReciNFe", "retConsSitNFe");
  retorno_sincrono_ = std::make_unique<TRetConsSitNFe>(FPVersaoServico);
  TRetConsSitNFe& r = *retorno_sincrono_;
  r.XmlRetorno = texto;
  r.LerXml();
  TProcDFe& prot = r.protNFe();
  versao_ = r.versao;
  tpAmb_ = r.tpAmb;
  verAplic_ = r.verAplic;
  dhRecbto_ = r.dhRecbto;
  recibo_ = r.nRec;
  cUF_ = r.cUF;
  cStat_ = prot.cStat > 0 ? prot.cStat : r.cStat;
  xMotivo_ = !prot.xMotivo.empty() ? prot.xMotivo : r.xMotivo;
  FPMsg = xMotivo_;

  if (r.cStat != 104 || !TBalcNFe::CstatProcessado(prot.cStat)) return false;
  protocolo_ = prot.nProt;
  if (NotaFiscal* nota = DocumentoDaChave(notas_, prot.chDFe)) {
    TDadosProtocolo dados;
    dados.tpAmb = r.tpAmb;
    dados.verAplic = r.verAplic;
    dados.chNFe = prot.chDFe;
    dados.dhRecbto = prot.dhRecbto;
    dados.nProt = prot.nProt;
    dados.digVal = prot.digVal;
    dados.cStat = prot.cStat;
    dados.xMotivo = prot.xMotivo;
    dados.cMsg = prot.cMsg;
    dados.xMsg = prot.xMsg;
    dados.XML = r.XMLprotNFe;
    MesclarProtocolo(*nota, dados, true);
  }
  return true;
}

std::string TNFeRecepcao::GerarPrefixoArquivo() {
  if (!sincrono_) return Lote();
  if (!Recibo().empty()) {
    FPArqResp = "pro-rec";
    return Recibo();
  }
  FPArqResp = "pro-lot";
  return Lote();
}

std::string TNFeRecepcao::GerarMsgLog() {
  if (!LeituraAssincrona()) {
    const TRetConsSitNFe& r = *retorno_sincrono_;
    TProcDFe& prot = retorno_sincrono_->protNFe();
    return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
           " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " +
           std::to_string(prot.cStat) + " \r\nStatus Descrição: " + prot.xMotivo +
           " \r\nUF: " + CUFtoUF(r.cUF) + " \r\ndhRecbto: " + FormatarDataHora(r.dhRecbto) +
           " \r\nchNFe: " + r.chNfe + " \r\n";
  }
  const TretEnvDFe& r = *retorno_lote_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " +
         std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo + " \r\nUF: " +
         CUFtoUF(r.cUF) + " \r\nRecibo: " + r.infRec.nRec + " \r\nRecebimento: " +
         FormatarDataHora(r.infRec.dhRecbto) + " \r\nTempo Médio: " +
         std::to_string(r.infRec.tMed) + " \r\n";
}

bool TNFeRecepcao::PodeReenviar() { return !NFeOwner().WebServices().AlgumaConhecida(notas_); }

}  // namespace fiscal
