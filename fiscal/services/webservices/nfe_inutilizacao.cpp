#include "fiscal/services/webservices/nfe_inutilizacao.h"

#include "fiscal/model/codes/code_tables_identification.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/xml_utf8_text.h"
#include "fiscal/xml/nfe_voiding_messages.h"
#include "fiscal/xml/processed_messages.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Characters, not bytes: a reason with accents is as long as it reads.
std::size_t Caracteres(std::string_view texto) {
  std::size_t n = 0;
  for (const char c : texto)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

TNFeInutilizacao::TNFeInutilizacao(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stNFeInutilizacao;
  FPLayout = TLayOut::LayNfeInutilizacao;
  FPArqEnv = "ped-inu";
  FPArqResp = "inu";
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  versao_.clear();
  dhRecbto_ = 0;
  Protocolo.clear();
  xml_proc_inut_.clear();
  if (FPConfiguracoesNFe != nullptr) {
    tpAmb_ = FPConfiguracoesNFe->WebServices().Ambiente;
    cUF_ = FPConfiguracoesNFe->WebServices().UFCodigo();
  }
}

void TNFeInutilizacao::SetJustificativa(std::string_view AValue) {
  const std::string valor = platform::Aparar(AValue);
  if (valor.empty())
    GerarException(
        "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  else if (Caracteres(valor) < 15)
    GerarException(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
        "minimo 15 caracteres");
  else
    justificativa_ = valor;
}

std::string TNFeInutilizacao::CaminhoInutilizacao() const {
  auto& arquivos = FPConfiguracoesNFe->Arquivos();
  bool ok = false;
  const TdocModeloDF modelo = StrToModeloDF(ok, std::to_string(Modelo));
  return arquivos.GetPathInu(arquivos.SepararPorCNPJ ? CNPJ : std::string(), {},
                             ok ? ModeloDFToPrefixo(modelo) : std::string());
}

void TNFeInutilizacao::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  bool ok = false;
  const TdocModeloDF modelo = StrToModeloDF(ok, std::to_string(Modelo));
  if (!ok) throw EBalcNFeException("Modelo Inválido: " + std::to_string(Modelo));
  const auto& conf = *FPConfiguracoesNFe;
  double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  FPServico.clear();
  FPSoapAction.clear();
  NFeOwner().TBalcDFe::LerServicoDeParams(ModeloDFToPrefixo(modelo), conf.WebServices().UF(),
                                          conf.WebServices().Ambiente,
                                          LayOutToServico(TLayOut::LayNfeInutilizacao), versao,
                                          FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

void TNFeInutilizacao::DefinirServicoEAction() {
  const auto& conf = *FPConfiguracoesNFe;
  if (conf.Geral().VersaoDF() >= TdocVersaoDF::ve400) {
    ServicoEActionPadrao("NFeInutilizacao4", "nfeInutilizacaoNF");
    return;
  }
  if (conf.WebServices().UFCodigo() == 29 && Modelo == 55 &&
      conf.Geral().VersaoDF() == TdocVersaoDF::ve310 &&
      conf.Geral().FormaEmissao() == TBalcTipoEmissao::teNormal) {
    if (FPServico.empty()) FPServico = GetUrlWsd() + "NfeInutilizacao";
    FPSoapAction = FPServico + "/NfeInutilizacao";
    return;
  }
  FPServico = GetUrlWsd() + "NfeInutilizacao2";
  FPSoapAction = FPServico;
}

void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe inut;
  inut.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
  inut.cUF = FPConfiguracoesNFe->WebServices().UFCodigo();
  inut.ano = Ano;
  inut.CNPJ = CNPJ;
  inut.modelo = Modelo;
  inut.serie = Serie;
  inut.nNFIni = NumeroInicial;
  inut.nNFFin = NumeroFinal;
  inut.xJust = justificativa_;
  inut.Versao = FPVersaoServico;
  const std::string texto = ConverteXMLtoUTF8(inut.GerarXML());
  AssinarXML(texto, "inutNFe", "infInut", "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  // The message goes inside the envelope's body: no declaration of its own.
  FPDadosMsg = std::string(SemDeclaracao(FPDadosMsg));
  ID = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult",
                                           "nfeResultMsg"});
  VerificarSemResposta();

  TRetInutNFe ret;
  ret.XmlRetorno = FPRetWS;
  ret.LerXml();
  versao_ = ret.versao;
  tpAmb_ = ret.tpAmb;
  verAplic_ = ret.verAplic;
  cStat_ = ret.cStat;
  xMotivo_ = ret.xMotivo;
  cUF_ = ret.cUF;
  dhRecbto_ = ret.dhRecbto;
  Protocolo = ret.nProt;
  FPMsg = xMotivo_;

  if (cStat_ == 102 || cStat_ == 563) {
    xml_proc_inut_ = ComporProcInutNFe(FPVersaoServico, FPDadosMsg, FPRetWS);
    const std::string pasta = CaminhoInutilizacao();
    const std::string arquivo = GerarPrefixoArquivo() + "-procInutNFe.xml";
    NomeArquivo = platform::IncluirBarraFinal(pasta) + arquivo;
    if (FPConfiguracoesNFe->Arquivos().Salvar)
      FPDFeOwner->Gravar(arquivo, xml_proc_inut_, pasta, true);
  }
  return cStat_ == 102;
}

std::string TNFeInutilizacao::GerarPrefixoArquivo() {
  return platform::Aparar(platform::SomenteNumeros(ID));
}

std::string TNFeInutilizacao::GerarMsgLog() {
  return "Versão Layout: " + versao_ + " \r\nAmbiente: " + TpAmbToStr(tpAmb_) +
         " \r\nVersão Aplicativo: " + verAplic_ + " \r\nStatus Código: " +
         std::to_string(cStat_) + " \r\nStatus Descrição: " + xMotivo_ + " \r\nUF: " +
         CUFtoUF(cUF_) + " \r\nRecebimento: " + FormatarDataHora(dhRecbto_) + " \r\n";
}

}  // namespace fiscal
