/*
 * Fills in the base call's steps for the distribution service and sorts the documents that come
 * back. The public query fields feed DefinirDadosMsg; TratarResposta then has ret_ parse the
 * answer and walks its documents, giving each known kind a name and a folder. The class is also
 * the reader's owner through a private interface, so folder and saving requests from ret_ come
 * back here and follow the same rules.
 */
#include "fiscal/services/webservices/distribuicao_dfe.h"

#include <filesystem>

#include "fiscal/print/base/print_texts.h"
#include "fiscal/services/balc_nfe.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"

namespace fiscal {

// Inside a constructor this runs this class's own Clear, so ret_ exists from the start and
// retDistDFeInt() can be used before the first call.
TDistribuicaoDFe::TDistribuicaoDFe(TBalcNFe* AOwner) : TNFeWebService(AOwner) { Clear(); }

void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  FPStatus = TStatusBalcNFe::stDistDFeInt;
  FPLayout = TLayOut::LayDistDFeInt;
  FPArqEnv = "con-dist-dfe";
  FPArqResp = "dist-dfe";
  FPBodyElement = "nfeDistDFeInteresse";
  // No SOAP header for this service, whatever the layout version.
  FPHeaderElement.clear();
  // A new reader is made for every call, so a reference taken from retDistDFeInt() must not be
  // kept across calls. The query fields are left as the caller set them.
  ret_ = std::make_unique<TRetDistDFeInt>(static_cast<TDistribuicaoDono*>(this), "NFe");
  lista_arqs_.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  const TConfiguracoesNFe& conf = *FPConfiguracoesNFe;
  double versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  // The lookup uses the fixed "AN" rather than a state. The model prefix is taken from chNFe even
  // when the query goes by sequence number and the key may be empty.
  NFeOwner().TBalcDFe::LerServicoDeParams(ModeloDFToPrefixo(ModeloDaChave(chNFe)), "AN",
                                          conf.WebServices().Ambiente,
                                          LayOutToServico(TLayOut::LayDistDFeInt), versao, FPURL,
                                          FPServico, FPSoapAction);
  FPVersaoServico = FormatarVersao(versao);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  // Replaces the service and action read by DefinirURL. FPServico is also the namespace of the
  // envelope's body element, so the two have to agree.
  FPServico = GetUrlWsd() + "NFeDistribuicaoDFe";
  FPSoapAction = FPServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt dist(FPVersaoServico, "xmlns=\"" + NFeOwner().GetNameSpaceURI() + "\"",
                   "nfeDadosMsg", "consChNFe", "chNFe", true);
  dist.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente;
  dist.cUFAutor = cUFAutor;
  dist.CNPJCPF = CNPJCPF;
  dist.ultNSU = platform::Aparar(ultNSU);
  dist.NSU = platform::Aparar(NSU);
  dist.Chave = platform::Aparar(chNFe);
  FPDadosMsg = dist.GerarXML();
}

bool TDistribuicaoDFe::TratarResposta() {
  FPRetWS = ExtrairResultado(FPRetornoWS, {"nfeDistDFeInteresseResult", "nfeResultMsg"});
  VerificarSemResposta();
  ret_->XmlRetorno = FPRetWS;
  ret_->LerXml();

  const TArquivosConfNFe& arquivos = FPConfiguracoesNFe->Arquivos();
  for (int i = 0; i < ret_->docZip.Count(); ++i) {
    TdocZipCollectionItem& item = ret_->docZip.Items(i);
    // Emptied for each document, so after the loop NomeArq() is empty if the last one had no
    // content or was of another kind.
    nome_arq_.clear();
    if (item.XML.empty()) continue;
    nome_arq_ = TRetDistDFeInt::GerarNomeArquivo(item);
    const bool evento = item.schema == TSchemaDFe::schresEvento ||
                        item.schema == TSchemaDFe::schprocEventoNFe;
    const bool documento =
        item.schema == TSchemaDFe::schresNFe || item.schema == TSchemaDFe::schprocNFe;
    // Kinds other than these four lose their name, which keeps them out of both the list and the
    // saving below.
    if (!evento && !documento) nome_arq_.clear();
    const std::string pasta = CaminhoDistribuicao(item);
    if (!nome_arq_.empty()) {
      item.NomeArq = platform::IncluirBarraFinal(pasta) + nome_arq_;
      // The name is listed even when saving is off, so an entry in ListaArqs does not prove that a
      // file was written.
      lista_arqs_.push_back(item.NomeArq);
    }
    // Documents need only Salvar, events need SalvarEvento as well. With Salvar on and
    // SalvarEvento off, a schprocNFe item is written and a schresEvento item is not.
    if (arquivos.Salvar && !nome_arq_.empty() && (documento || arquivos.SalvarEvento))
      FPDFeOwner->Gravar(nome_arq_, item.XML, pasta, true);
  }
  FPMsg = ret_->xMotivo;
  // Any other code makes the call return false without an exception; FPMsg then holds the
  // authority's reason.
  return ret_->cStat == 137 || ret_->cStat == 138;
}

std::string TDistribuicaoDFe::CaminhoDistribuicao(const TdocZipCollectionItem& AItem) {
  TArquivosConfNFe& arquivos = FPConfiguracoesNFe->Arquivos();
  platform::TDateTime data = platform::Now();
  // By default the folder goes by today's date. With EmissaoPathNFe the first non-zero date
  // counts: the document's issue date, then the summary event's, then the processed event's. If
  // all three are zero, zero is passed on.
  if (arquivos.EmissaoPathNFe) {
    data = AItem.resDFe.dhEmi;
    if (data == 0) data = AItem.resEvento.dhEvento;
    if (data == 0) data = AItem.procEvento.dhEvento;
  }
  switch (AItem.schema) {
    case TSchemaDFe::schresEvento:
      return arquivos.GetPathDownloadEvento(AItem.resEvento.tpEvento, AItem.resDFe.xNome,
                                            AItem.resEvento.CNPJCPF, AItem.resDFe.IE, data);
    case TSchemaDFe::schprocEventoNFe:
      return arquivos.GetPathDownloadEvento(AItem.procEvento.tpEvento, AItem.resDFe.xNome,
                                            AItem.procEvento.CNPJ, AItem.resDFe.IE, data);
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schprocNFe:
      return arquivos.GetPathDownload(AItem.resDFe.xNome, AItem.resDFe.CNPJCPF, AItem.resDFe.IE,
                                      data);
    default:
      return {};
  }
}

std::string TDistribuicaoDFe::GerarPathDistribuicao(const TdocZipCollectionItem& item) {
  return CaminhoDistribuicao(item);
}

bool TDistribuicaoDFe::SalvarArquivos() const { return FPConfiguracoesNFe->Arquivos().Salvar; }

void TDistribuicaoDFe::Gravar(const std::string& NomeArquivo, const std::string& Conteudo) {
  // The reader hands over a full path, while the owner takes name and folder apart:
  // "down/nfe/x.xml" becomes "x.xml" and "down/nfe".
  const std::filesystem::path caminho(NomeArquivo);
  FPDFeOwner->Gravar(caminho.filename().string(), Conteudo, caminho.parent_path().string(), true);
}

std::string TDistribuicaoDFe::GerarMsgLog() {
  // Executar also logs this after a failed reading, so fields may still hold their initial values;
  // a zero dhResp is shown as blank.
  const TRetDistDFeInt& r = *ret_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbToStr(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " +
         std::to_string(r.cStat) + " \r\nStatus Descrição: " + r.xMotivo + " \r\nResposta: " +
         (r.dhResp == 0 ? std::string() : FormatarDataHora(r.dhResp)) + " \r\nÚltimo NSU: " +
         r.ultNSU + " \r\nMáximo NSU: " + r.maxNSU + " \r\n";
}

std::string TDistribuicaoDFe::GerarMsgErro(const std::exception&) {
  // The exception is not used in the text because Executar hands it to GerarException together
  // with this message.
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace fiscal
