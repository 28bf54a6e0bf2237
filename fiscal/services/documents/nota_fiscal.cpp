#include "fiscal/services/documents/nota_fiscal.h"

#include <filesystem>

#include "fiscal/formats/ini/nfe_ini_reader.h"
#include "fiscal/formats/ini/nfe_ini_writer.h"
#include "fiscal/formats/json/nfe_json_reader.h"
#include "fiscal/formats/json/nfe_json_writer.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/print/base/danfe_report.h"
#include "fiscal/print/base/nfe_exception.h"
#include "fiscal/services/balc_nfe.h"
#include "fiscal/services/xml_utf8_text.h"
#include "fiscal/xml/nfe_xml_reader.h"
#include "fiscal/xml/nfe_xml_writer.h"
#include "platform/program_folder.h"
#include "platform/text_utils.h"
#include "platform/time_zone.h"

namespace fiscal {

namespace {

// The text of the first element `nome` (whatever its prefix or
// attributes) in a signed text.
std::string TextoDoElemento(std::string_view xml, std::string_view nome) {
  for (std::size_t p = xml.find(nome); p != std::string_view::npos; p = xml.find(nome, p + 1)) {
    if (p == 0 || (xml[p - 1] != '<' && xml[p - 1] != ':')) continue;
    const std::size_t depois = p + nome.size();
    if (depois >= xml.size() || (xml[depois] != '>' && xml[depois] != ' ')) continue;
    const std::size_t maior = xml.find('>', depois);
    const std::size_t fim = maior == std::string_view::npos ? maior : xml.find("</", maior);
    if (fim == std::string_view::npos) return {};
    return std::string(xml.substr(maior + 1, fim - maior - 1));
  }
  return {};
}

std::string ValorDoAtributo(std::string_view xml, std::string_view marca) {
  const std::size_t p = xml.find(marca);
  if (p == std::string_view::npos) return {};
  const std::size_t abre = xml.find('"', p + marca.size());
  const std::size_t fecha = abre == std::string_view::npos ? abre : xml.find('"', abre + 1);
  if (fecha == std::string_view::npos) return {};
  return std::string(xml.substr(abre + 1, fecha - abre - 1));
}

}  // namespace

NotaFiscal::NotaFiscal(TBalcNFe& AOwner)
    : owner_(AOwner),
      nfe_(std::make_unique<TNFe>()),
      writer_(std::make_unique<TNFeXmlWriter>(*nfe_)),
      reader_(std::make_unique<TNFeXmlReader>(nfe_.get())),
      ini_reader_(std::make_unique<TNFeIniReader>(*nfe_)),
      ini_writer_(std::make_unique<TNFeIniWriter>(*nfe_)),
      json_reader_(std::make_unique<TNFeJSONReader>(*nfe_)),
      json_writer_(std::make_unique<TNFeJSONWriter>(*nfe_)) {
  const TConfiguracoesNFe& conf = owner_.Configuracoes();
  TNFe& nfe = *nfe_;
  nfe.Ide.tpNF = TTipoNFe::tnSaida;
  nfe.Ide.indPag = TdocIndicadorPagamento::ipVista;
  nfe.Ide.verProc = "BalcNFe";
  nfe.Emit.EnderEmit.xPais = "BRASIL";
  nfe.Emit.EnderEmit.cPais = 1058;
  nfe.Emit.EnderEmit.nro = "SEM NUMERO";
  nfe.Dest.EnderDest.xPais = "BRASIL";
  nfe.Dest.EnderDest.cPais = 1058;
  nfe.Ide.modelo = conf.Geral().ModeloDFCodigo();
  nfe.infNFe.Versao = VersaoDFToDbl(conf.Geral().VersaoDF());
  nfe.Ide.tpAmb = conf.WebServices().Ambiente;
  nfe.Ide.tpEmis = conf.Geral().FormaEmissao();
  if (owner_.DANFE() != nullptr) nfe.Ide.tpImp = owner_.DANFE()->TipoDANFE();
}

// Readers and writers go before the document they work on.
NotaFiscal::~NotaFiscal() {
  writer_.reset();
  reader_.reset();
  ini_reader_.reset();
  ini_writer_.reset();
  json_reader_.reset();
  json_writer_.reset();
}

void NotaFiscal::SetXMLOriginal(std::string_view AValue) {
  xml_original_ = ConverteXMLtoUTF8(AValue);
  xml_assinado_ = XmlEstaAssinado(xml_original_) ? xml_original_ : std::string();
}

const std::string& NotaFiscal::XMLAssinado() {
  if (xml_assinado_.empty()) Assinar();
  return xml_assinado_;
}

bool NotaFiscal::Confirmada() const { return TBalcNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TBalcNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TBalcNFe::CstatCancelada(cStat()); }

std::string NotaFiscal::NumID() const { return platform::SomenteNumeros(nfe_->infNFe.ID); }

std::string NotaFiscal::GerarXML() {
  const std::string id_anterior = nfe_->infNFe.ID;
  TConfiguracoesNFe& conf = owner_.Configuracoes();
  TNFeXmlWriterOptions& opcoes = writer_->Opcoes();
  opcoes.FormatoAlerta = conf.Geral().FormatoAlerta();
  opcoes.RetirarAcentos = conf.Geral().RetirarAcentos;
  opcoes.RetirarEspacos = conf.Geral().RetirarEspacos;
  opcoes.IdentarXML = conf.Geral().IdentarXML;
  opcoes.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
  opcoes.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
  opcoes.CamposFatObrigatorios = conf.Geral().CamposFatObrigatorios;
  opcoes.ForcarGerarTagRejeicao938 = conf.Geral().ForcarGerarTagRejeicao938;
  opcoes.ForcarGerarTagRejeicao906 = conf.Geral().ForcarGerarTagRejeicao906;
  opcoes.QuebraLinha = conf.WebServices().QuebradeLinha;
  platform::TimeZoneConfPadrao() = conf.WebServices().TimeZoneConf;
  writer_->IdCSRT = conf.RespTec().IdCSRT;
  writer_->CSRT = conf.RespTec().CSRT;

  writer_->GerarXml();
  SetXMLOriginal(writer_->Document().Xml());

  if (!nome_arq_.empty() && nfe_->infNFe.ID != id_anterior) {
    const std::string pasta = std::filesystem::path(nome_arq_).parent_path().string();
    nome_arq_ = CalcularNomeArquivoCompleto({}, pasta);
  }
  alertas_.clear();
  for (const std::string& alerta : writer_->ListaDeAlertas) alertas_ += alerta + "\r\n";
  return xml_original_;
}

void NotaFiscal::Assinar() {
  TDFeSSL& ssl = owner_.SSL();
  if (!owner_.OnAntesDeAssinar()) ssl.ValidarCNPJCertificado(nfe_->Emit.CNPJCPF);

  const std::string xml = ConverteXMLtoUTF8(GerarXML());
  SetXMLOriginal(ssl.Assinar(xml, "NFe", "infNFe"));
  xml_assinado_ = xml_original_;

  TSignature& assinatura = nfe_->signature;
  assinatura.URI = ValorDoAtributo(xml_assinado_, "Reference URI=");
  assinatura.DigestValue = TextoDoElemento(xml_assinado_, "DigestValue");
  assinatura.SignatureValue = TextoDoElemento(xml_assinado_, "SignatureValue");
  assinatura.X509Certificate = TextoDoElemento(xml_assinado_, "X509Certificate");

  if (nfe_->Ide.modelo == 65) {
    nfe_->infNFeSupl.qrCode = owner_.GetURLQRCode(*nfe_);
    if (nfe_->infNFe.Versao >= 4.00)
      nfe_->infNFeSupl.urlChave =
          owner_.GetURLConsultaNFCe(nfe_->Ide.cUF, nfe_->Ide.tpAmb, nfe_->infNFe.Versao);
    GerarXML();
  }

  const TArquivosConfNFe& arquivos = owner_.Configuracoes().Arquivos();
  if (arquivos.Salvar && !arquivos.SalvarApenasNFeProcessadas)
    owner_.Gravar(nome_arq_.empty() ? CalcularNomeArquivoCompleto() : nome_arq_, xml_assinado_,
                  {}, true);
}

void NotaFiscal::Validar() {
  const std::string& texto = xml_assinado_.empty() ? xml_original_ : xml_assinado_;
  bool ok_versao = false;
  const TdocVersaoDF versao = DblToVersaoDF(ok_versao, nfe_->infNFe.Versao);
  bool ok_modelo = false;
  const TdocModeloDF modelo = StrToModeloDF(ok_modelo, std::to_string(nfe_->Ide.modelo));
  const TLayOut layout = TBalcNFe::EhAutorizacao(versao, modelo, nfe_->Ide.cUF)
                             ? TLayOut::LayNfeAutorizacao
                             : TLayOut::LayNfeRecepcao;

  std::string detalhe;
  bool ok = false;
  const std::string elemento = ObterGrupoXML(texto, "NFe", owner_.GetNameSpaceURI());
  if (elemento.empty()) {
    detalhe = "NFe não encontrada no XML";
  } else {
    ok = owner_.SSL().Validar(elemento, owner_.GerarNomeArqSchema(layout, nfe_->infNFe.Versao),
                              detalhe);
  }
  if (ok) return;
  erro_validacao_ = "Falha na validação dos dados da nota: " + std::to_string(nfe_->Ide.nNF) +
                    "\r\n" + alertas_;
  erro_validacao_completo_ = erro_validacao_ + "\r\n" + detalhe;
  throw EBalcNFeException(owner_.Configuracoes().Geral().ExibirErroSchema
                              ? erro_validacao_completo_
                              : erro_validacao_);
}

bool NotaFiscal::VerificarAssinatura() {
  const std::string& texto = xml_assinado_.empty() ? xml_original_ : xml_assinado_;
  std::string detalhe;
  bool ok = false;
  const std::string elemento = ObterGrupoXML(texto, "NFe", owner_.GetNameSpaceURI());
  if (elemento.empty())
    detalhe = "NFe não encontrada no XML";
  else
    ok = owner_.SSL().VerificarAssinatura(elemento, detalhe, "infNFe");
  if (!ok)
    erro_validacao_ = "Falha na validação da assinatura da nota: " +
                      std::to_string(nfe_->Ide.nNF) + "\r\n" + detalhe;
  return ok;
}

bool NotaFiscal::LerXML(std::string_view AXML) {
  SetXMLOriginal(AXML);
  reader_->Arquivo = xml_original_;
  reader_->LerXml();
  return true;
}

bool NotaFiscal::LerArqIni(std::string_view AIniString) {
  const TConfiguracoesNFe& conf = owner_.Configuracoes();
  ini_reader_->VersaoDF = conf.Geral().VersaoDF();
  ini_reader_->Ambiente = conf.WebServices().AmbienteCodigo();
  ini_reader_->tpEmis = conf.Geral().FormaEmissaoCodigo();
  ini_reader_->LerIni(AIniString);
  GerarXML();
  return true;
}

std::string NotaFiscal::GerarNFeIni() { return ini_writer_->GravarIni(); }
std::string NotaFiscal::GerarJSON() { return json_writer_->GerarJSON(); }

bool NotaFiscal::LerJSON(std::string_view AJSONString) {
  json_reader_->LerJSON(AJSONString);
  GerarXML();
  return true;
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string_view NomeArquivo,
                                                    std::string_view PathArquivo) {
  std::string nome(NomeArquivo);
  if (nome.empty()) {
    const std::string id = NumID();
    if (id.empty()) throw EBalcNFeException("ID Inválido. Impossível Salvar XML");
    nome = id + "-nfe.xml";
  }
  if (std::filesystem::path(nome).has_parent_path()) return nome;
  std::string pasta(PathArquivo);
  if (pasta.empty()) {
    TArquivosConfNFe& arquivos = owner_.Configuracoes().Arquivos();
    const platform::TDateTime data =
        arquivos.EmissaoPathNFe ? nfe_->Ide.dEmi : platform::Now();
    pasta = arquivos.GetPathNFe(data, nfe_->Emit.CNPJCPF, nfe_->Emit.IE, nfe_->Ide.modelo);
  }
  return platform::IncluirBarraFinal(pasta) + nome;
}

bool NotaFiscal::GravarXML(std::string_view NomeArquivo, std::string_view PathArquivo) {
  if (xml_original_.empty()) GerarXML();
  nome_arq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return owner_.Gravar(nome_arq_, xml_original_, {}, true);
}

bool NotaFiscal::GravarTXT(std::string_view NomeArquivo, std::string_view PathArquivo) {
  nome_arq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  const std::string txt = std::filesystem::path(nome_arq_).replace_extension(".txt").string();
  return owner_.Gravar(txt, GerarTXT());
}

bool NotaFiscal::GravarStream(std::string& AStream) {
  if (xml_original_.empty()) GerarXML();
  AStream = xml_original_;
  return true;
}

void NotaFiscal::EnviarEmail(std::string_view sPara, std::string_view sAssunto,
                             const std::vector<std::string>* sMensagem, bool EnviaPDF,
                             const std::vector<std::string>* sCC,
                             const std::vector<std::string>* Anexos,
                             const std::vector<std::string>* sReplyTo, bool ManterPDFSalvo,
                             const std::vector<std::string>* sBCC) {
  if (owner_.MAIL() == nullptr) throw EBalcNFeException("Componente BalcMail não associado");
  std::vector<std::string> anexos;
  if (Anexos != nullptr) anexos = *Anexos;
  std::string xml;
  GravarStream(xml);
  std::string pdf;
  struct TApagarPDF {
    const std::string& arquivo;
    bool manter;
    ~TApagarPDF() {
      if (!manter && !arquivo.empty()) {
        std::error_code ignorado;
        std::filesystem::remove(arquivo, ignorado);
      }
    }
  } apagar{pdf, ManterPDFSalvo};
  if (EnviaPDF && owner_.DANFE() != nullptr) {
    owner_.DANFE()->ImprimirDANFEPDF(nfe_.get());
    pdf = owner_.DANFE()->ArquivoPDF();
    anexos.push_back(pdf);
  }
  owner_.TBalcDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, &xml,
                               NumID() + "-nfe.xml", sReplyTo, sBCC);
}

void NotaFiscal::Imprimir() {
  if (owner_.DANFE() == nullptr)
    throw EBalcNFeException("Componente DA" + owner_.GetNomeModeloDFe() + " não associado.");
  owner_.DANFE()->ImprimirDANFE(nfe_.get());
}

void NotaFiscal::ImprimirPDF() {
  TBalcDFeDANFeReport* danfe = owner_.DANFE();
  if (danfe == nullptr)
    throw EBalcNFeException("Componente DA" + owner_.GetNomeModeloDFe() + " não associado.");
  const std::string classe = danfe->NomeClasse();
  danfe->IndexImpressaoIndividual =
      Index + (classe == "TBalcNFeDANFCEFR" || classe == "TBalcNFeDANFEFR" ? 1 : 0);
  danfe->ImprimirDANFEPDF(nfe_.get());
}

bool NotaFiscal::ImprimirPDF(std::ostream& AStream) {
  if (owner_.DANFE() == nullptr)
    throw EBalcNFeException("Componente DA" + owner_.GetNomeModeloDFe() + " não associado.");
  owner_.DANFE()->ImprimirDANFEPDF(&AStream, nfe_.get());
  return true;
}

}  // namespace fiscal
