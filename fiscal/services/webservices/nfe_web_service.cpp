#include "fiscal/services/webservices/nfe_web_service.h"

#include <cstdio>

#include <filesystem>

#include "fiscal/model/document/proc_nfe.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "platform/text_utils.h"

namespace fiscal {

TNFeWebService::TNFeWebService(TBalcNFe* AOwner) : TDFeWebService(AOwner) {
  if (AOwner != nullptr) FPConfiguracoesNFe = &AOwner->Configuracoes();
  FPLayout = TLayOut::LayNfeStatusServico;
}

TBalcNFe& TNFeWebService::NFeOwner() const { return *static_cast<TBalcNFe*>(FPDFeOwner); }

std::string TNFeWebService::FormatarVersao(double Versao) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", Versao);
  return texto;
}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stIdle;
  if (FPDFeOwner != nullptr) FPDFeOwner->SSL().UseCertificateHTTP = true;
}

TdocModeloDF TNFeWebService::ModeloDaChave(std::string_view AChave) const {
  const std::string chave = platform::Aparar(AChave);
  if (chave.size() >= 22) {
    bool ok = false;
    const TdocModeloDF modelo = StrToModeloDF(ok, chave.substr(20, 2));
    if (ok) return modelo;
  }
  return FPConfiguracoesNFe->Geral().ModeloDF();
}

void TNFeWebService::ServicoEActionPadrao(const std::string& servico,
                                          const std::string& operacao) {
  if (FPServico.empty()) FPServico = GetUrlWsd() + servico;
  if (FPSoapAction.empty()) FPSoapAction = FPServico + "/" + operacao;
}

bool TNFeWebService::ServicoBA310() const {
  const TGeralConfNFe& geral = FPConfiguracoesNFe->Geral();
  return FPConfiguracoesNFe->WebServices().UFCodigo() == 29 &&
         geral.ModeloDF() == TdocModeloDF::moNFe && geral.VersaoDF() == TdocVersaoDF::ve310 &&
         geral.FormaEmissao() == TBalcTipoEmissao::teNormal;
}

void TNFeWebService::InicializarServico() {
  TDFeWebService::InicializarServico();
  FOldSSLType = FPDFeOwner->SSL().SSLType;
  FOldHeaderElement = FPHeaderElement;
  if (FPConfiguracoesNFe->Geral().VersaoDF() == TdocVersaoDF::ve400) FPHeaderElement.clear();
  NFeOwner().SetStatus(FPStatus);
}

void TNFeWebService::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  double versao = 0;
  NFeOwner().LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (FPVersaoServico.empty()) FPVersaoServico = NFeOwner().LerVersaoDeParams(FPLayout);
  return "<versaoDados>" + FPVersaoServico + "</versaoDados>";
}

void TNFeWebService::FinalizarServico() {
  FPDFeOwner->SSL().SSLType = FOldSSLType;
  FPHeaderElement = FOldHeaderElement;
  NFeOwner().SetStatus(TStatusBalcNFe::stIdle);
}

TdocVersaoDF TNFeWebService::VersaoDoLote(const TNotasFiscais& ANotasFiscais) const {
  if (ANotasFiscais.Count() == 0) return FPConfiguracoesNFe->Geral().VersaoDF();
  bool ok = false;
  return DblToVersaoDF(ok, ANotasFiscais.Items(0).NFe().infNFe.Versao);
}

void TNFeWebService::DefinirURLDoLote(const TNotasFiscais& ANotasFiscais, TdocVersaoDF AVersaoDF,
                                      TLayOut AAutorizacao, TLayOut ARecepcao) {
  const TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  TdocModeloDF modelo = conf.Geral().ModeloDF();
  int cuf = conf.WebServices().UFCodigo();
  if (ANotasFiscais.Count() > 0) {
    const TNFe& nfe = ANotasFiscais.Items(0).NFe();
    bool ok = false;
    const TdocModeloDF doc = StrToModeloDF(ok, std::to_string(nfe.Ide.modelo));
    if (ok) modelo = doc;
    cuf = nfe.Ide.cUF;
    if (nfe.Ide.tpAmb != conf.WebServices().Ambiente)
      throw EBalcNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
          "(Configuracoes.WebServices.Ambiente)");
  }
  FPVersaoServico.clear();
  FPURL.clear();
  FPLayout = TBalcNFe::EhAutorizacao(AVersaoDF, modelo, cuf) ? AAutorizacao : ARecepcao;
  std::string autorizador = CUFtoUF(cuf);
  if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCAN) autorizador = "SVC-AN";
  if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCRS) autorizador = "SVC-RS";
  double versao = VersaoDFToDbl(AVersaoDF);
  FPServico.clear();
  FPSoapAction.clear();
  NFeOwner().TBalcDFe::LerServicoDeParams(ModeloDFToPrefixo(modelo), autorizador,
                                          conf.WebServices().Ambiente, LayOutToServico(FPLayout),
                                          versao, FPURL, FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

NotaFiscal* TNFeWebService::DocumentoDaChave(TNotasFiscais& ANotasFiscais, std::string_view chave) {
  const std::string digitos = platform::SomenteNumeros(chave);
  for (int i = 0; i < ANotasFiscais.Count(); ++i)
    if (ANotasFiscais.Items(i).NumID() == digitos) return &ANotasFiscais.Items(i);
  return nullptr;
}

void TNFeWebService::MesclarProtocolo(NotaFiscal& ANota, const TDadosProtocolo& AProt,
                                      bool GerarProcessado, bool DigestExato) {
  const std::string& digest = ANota.NFe().signature.DigestValue;
  if (FPConfiguracoesNFe->Geral().ValidarDigest && !AProt.digVal.empty() && !digest.empty()) {
    const bool difere = DigestExato ? AProt.digVal != digest
                                    : platform::MaiusculasASCII(AProt.digVal) !=
                                          platform::MaiusculasASCII(digest);
    if (difere)
      throw EBalcNFeException("DigestValue do documento " + ANota.NumID() + " não confere.");
  }
  TProcNFe& proc = ANota.NFe().procNFe;
  proc.tpAmb = AProt.tpAmb;
  proc.verAplic = AProt.verAplic;
  proc.chNFe = AProt.chNFe;
  proc.dhRecbto = AProt.dhRecbto;
  proc.nProt = AProt.nProt;
  proc.digVal = AProt.digVal;
  proc.cStat = AProt.cStat;
  proc.xMotivo = AProt.xMotivo;
  proc.cMsg = AProt.cMsg;
  proc.xMsg = AProt.xMsg;
  proc.XML_prot = AProt.XML;
  if (!GerarProcessado) return;

  std::string assinado = ANota.TextoAssinado();
  if (const auto abre = assinado.find("<?"); abre != std::string::npos)
    if (const auto fecha = assinado.find("?>", abre); fecha != std::string::npos)
      assinado.erase(abre, fecha + 2 - abre);
  TProcNFe processado;
  processado.XML_NFe = assinado;
  processado.XML_prot = AProt.XML;
  processado.Versao = FPVersaoServico;
  CopiarOpcoes(processado.Gerador().Opcoes);
  processado.GerarXML();
  ANota.SetXMLOriginal(processado.Gerador().ArquivoFormatoXML);

  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe->Arquivos();
  if (arquivos.Salvar && (!arquivos.SalvarApenasNFeProcessadas || ANota.Processada()))
    SalvarDocumento(ANota);
}

void TNFeWebService::SalvarDocumento(NotaFiscal& ANota) {
  const std::string arquivo = ANota.NomeArq();
  std::error_code ignorado;
  if (!arquivo.empty() && std::filesystem::exists(arquivo, ignorado))
    FPDFeOwner->Gravar(arquivo, ANota.XMLOriginal(), {}, true);
  if (arquivo != ANota.CalcularNomeArquivoCompleto()) ANota.GravarXML();
}

}  // namespace fiscal
