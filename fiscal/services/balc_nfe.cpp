/*
 * Sets up the component and turns a layout or a piece of XML into service addresses and schema
 * files. The constructor hands the base a factory for the NF-e settings, then creates the document
 * list and event holders, and last the web-service steps. Look-ups read model, state, environment
 * and layout version from those settings during the call, so a changed setting counts from the
 * next call. A schema file is found by going from layout to service name, then to a schema stem
 * and a path.
 */
#include "fiscal/services/balc_nfe.h"

#include <cstdio>

#include "fiscal/model/codes/code_tables_common.h"
#include "fiscal/services/documents/notas_fiscais.h"
#include "fiscal/services/webservices/web_services.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Configuracoes() in the header uses static_cast on the base's settings, which holds only while
// this factory creates a TConfiguracoesNFe.
std::unique_ptr<TConfiguracoes> CriarConfiguracoesNFe(TBalcDFe* owner) {
  return std::make_unique<TConfiguracoesNFe>(owner);
}

std::string Entre(std::string_view texto, std::string_view abre, std::string_view fecha) {
  const auto i = texto.find(abre);
  if (i == std::string_view::npos) return {};
  const auto inicio = i + abre.size();
  const auto f = texto.find(fecha, inicio);
  if (f == std::string_view::npos) return {};
  return platform::Aparar(texto.substr(inicio, f - inicio));
}

}  // namespace

TBalcNFe::TBalcNFe()
    : TBalcDFe(&CriarConfiguracoesNFe),
      notas_fiscais_(std::make_unique<TNotasFiscais>(this)),
      carta_correcao_(std::make_unique<TCartaCorrecao>()),
      evento_nfe_(std::make_unique<TEventoNFe>()),
      inut_nfe_(std::make_unique<TinutNFe>()) {
  SSL().NameSpaceURI = GetNameSpaceURI();
  web_services_ = std::make_unique<TWebServices>(this);
}

std::string TBalcNFe::GetNomeModeloDFe() const {
  return Configuracoes().Geral().ModeloDF() == TdocModeloDF::moNFCe ? "NFCe" : "NFe";
}

std::string TBalcNFe::GetNameSpaceURI() const { return "http://www.portalfiscal.inf.br/nfe"; }

std::string TBalcNFe::NomeServicoToNomeSchema(std::string_view NomeServico) const {
  bool ok = false;
  const TLayOut layout = ServicoToLayOut(ok, NomeServico);
  if (!ok) return {};
  const TSchemaNFe schema = LayOutToSchema(layout);
  return schema == TSchemaNFe::schErro ? std::string() : SchemaNFeToStr(schema);
}

void TBalcNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                                  std::string& Servico, std::string& SoapAction) {
  const TConfiguracoesNFe& conf = Configuracoes();
  std::string autorizador = conf.WebServices().UF();
  if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCAN) autorizador = "SVC-AN";
  if (conf.Geral().FormaEmissao() == TBalcTipoEmissao::teSVCRS) autorizador = "SVC-RS";
  // Versao goes in as the layout version and may be replaced by the look-up; the three texts are
  // emptied so that no value of an earlier call survives.
  Versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  TBalcDFe::LerServicoDeParams(GetNomeModeloDFe(), autorizador, conf.WebServices().Ambiente,
                               LayOutToServico(LayOutServico), Versao, URL, Servico, SoapAction);
}

void TBalcNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL) {
  std::string servico;
  std::string soap_action;
  LerServicoDeParams(LayOutServico, Versao, URL, servico, soap_action);
}

std::string TBalcNFe::LerVersaoDeParams(TLayOut LayOutServico) {
  const TConfiguracoesNFe& conf = Configuracoes();
  const double versao = TBalcDFe::LerVersaoDeParams(
      GetNomeModeloDFe(), conf.WebServices().UF(), conf.WebServices().Ambiente,
      LayOutToServico(LayOutServico), VersaoDFToDbl(conf.Geral().VersaoDF()));
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.2f", versao);
  return texto;
}

TSchemaNFe TBalcNFe::IdentificaSchema(std::string_view AXML) const {
  if (AXML.find("<infNFe") != std::string_view::npos) return TSchemaNFe::schNfe;
  if (AXML.find("<infCanc") != std::string_view::npos) return TSchemaNFe::schcancNFe;
  if (AXML.find("<infInut") != std::string_view::npos) return TSchemaNFe::schInutNFe;
  // Events share this element, so the type code decides: 110111 is a cancellation and 110140 an
  // EPEC, while a code not listed here, or no tpEvento at all, falls through to the correction
  // letter.
  if (AXML.find("<infEvento") != std::string_view::npos) {
    const std::string tipo = Entre(AXML, "<tpEvento>", "</tpEvento>");
    if (tipo == "110111") return TSchemaNFe::schEnvEventoCancNFe;
    if (tipo == "210200" || tipo == "210210" || tipo == "210220" || tipo == "210240")
      return TSchemaNFe::schEnvConfRecebto;
    if (tipo == "110140") return TSchemaNFe::schEnvEPEC;
    return TSchemaNFe::schEnvCCe;
  }
  // Text with none of the markers is taken for an NF-e.
  return TSchemaNFe::schNfe;
}

std::string TBalcNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) {
  const std::string nome = NomeServicoToNomeSchema(LayOutToServico(ALayOut));
  if (nome.empty()) return {};
  return AchaArquivoSchema(nome, VersaoServico);
}

// Only EPEC carries the model name in its file name, so version 1 in model 65 ends in
// NFCe_v1.00.xsd; version 0 means no schema and gives an empty text.
std::string TBalcNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) {
  if (VersaoServico == 0) return {};
  char versao[32];
  std::snprintf(versao, sizeof versao, "%.2f", VersaoServico);
  return Configuracoes().Arquivos().PathSchemas() + SchemaEventoToStr(ASchemaEventoNFe) +
         (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC ? GetNomeModeloDFe() : std::string()) + "_v" +
         versao + ".xsd";
}

// Layout 3.10 is accepted except for NFC-e in state code 13, layout 4.00 for every model and
// state, and other layouts give false.
bool TBalcNFe::EhAutorizacao(TdocVersaoDF AVersao, TdocModeloDF AModelo, int AUFCodigo) {
  if (AVersao == TdocVersaoDF::ve310 && AModelo == TdocModeloDF::moNFCe) return AUFCodigo != 13;
  return AVersao == TdocVersaoDF::ve310 || AVersao == TdocVersaoDF::ve400;
}

}  // namespace fiscal
