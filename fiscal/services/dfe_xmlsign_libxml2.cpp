#include "fiscal/services/dfe_xmlsign_libxml2.h"

#include <libxml/xmlschemas.h>

#include <mutex>
#include <vector>

#include "fiscal/model/codes/dfe_exception.h"
#include "fiscal/model/xmlkit/dfe_xml_text.h"
#include "fiscal/services/certificate_trust.h"
#include "fiscal/services/dfe_ssl.h"
#include "fiscal/services/libxml2_tree.h"
#include "platform/base64.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

using libxml2::kNsDSig;
using libxml2::TDocPtr;

constexpr char kDeclaracaoUTF8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// True when the first 50 characters name the UTF-8 encoding.
bool DeclaraUTF8(std::string_view xml) {
  const std::string inicio = platform::MinusculasASCII(xml.substr(0, 50));
  const auto encoding = inicio.find("encoding");
  return encoding != std::string::npos && inicio.find("utf-8", encoding) != std::string::npos;
}

// The text without its XML declaration.
std::string SemDeclaracao(std::string_view xml) {
  const auto inicio = xml.find("<?");
  if (inicio == std::string_view::npos) return std::string(xml);
  const auto fim = xml.find("?>", inicio);
  if (fim == std::string_view::npos) return std::string(xml);
  return std::string(xml.substr(0, inicio)) + std::string(xml.substr(fim + 2));
}

std::string_view NomeDepoisDoPrefixo(std::string_view nome) {
  const auto p = nome.find(':');
  return p == std::string_view::npos ? nome : nome.substr(p + 1);
}

// The text between the first `inicio` and the next `fim` after it.
std::string TextoEntre(std::string_view texto, std::string_view inicio, std::string_view fim) {
  const auto p = texto.find(inicio);
  if (p == std::string_view::npos) return {};
  const auto q = texto.find(fim, p + inicio.size());
  if (q == std::string_view::npos) return {};
  return std::string(texto.substr(p + inicio.size(), q - p - inicio.size()));
}

// The content of the first DigestValue element of a text, whatever its
// prefix and case.
std::string ConteudoDigestValue(std::string_view texto) {
  const std::string minusculo = platform::MinusculasASCII(texto);
  const auto p = minusculo.find("digestvalue>");
  if (p == std::string::npos) return {};
  const auto inicio = p + 12;
  const auto fim = minusculo.find("</", inicio);
  if (fim == std::string::npos) return {};
  return std::string(texto.substr(inicio, fim - inicio));
}

void IgnorarErro(void*, const char*, ...) {}

xmlNode* ExigirElemento(xmlNode* inicio, const char* nome) {
  xmlNode* no = libxml2::LocalizarElemento(inicio, nome, kNsDSig);
  if (no == nullptr) throw EBalcDFeException(std::string("Node ") + nome + " não encontrado");
  return no;
}

void DefinirConteudo(xmlNode* no, const std::string& texto) {
  xmlNodeSetContent(no, reinterpret_cast<const xmlChar*>(texto.c_str()));
}

}  // namespace

void TDFeSSLXmlSignLibXml2::InicializarLibXml2() {
  if (FLibXml2Inicializada) return;
  libxml2::Inicializar();
  FLibXml2Inicializada = true;
}

void TDFeSSLXmlSignLibXml2::AjustarNoAssinatura(std::string& nome, std::string& name_space) {
  nome = "Signature";
  name_space = kNsDSig;
}

namespace {

// The document's signature: the last one among the children of the signed
// element's parent (after the signed element), else one following the
// signed element, else the root's last child or one of its followers.
xmlNode* LocalizarAssinatura(TDFeSSLXmlSignLibXml2& assinador, xmlDoc* doc,
                             const std::string& SignatureNode, const std::string& infElement) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  if (raiz == nullptr) return nullptr;
  std::string nome = SignatureNode;
  std::string name_space;
  assinador.AjustarNoAssinatura(nome, name_space);

  xmlNode* assinado = nullptr;
  xmlNode* pai = nullptr;
  const std::string_view local = NomeDepoisDoPrefixo(infElement);
  if (!local.empty()) {
    assinado = libxml2::LocalizarElemento(raiz, local);
    if (assinado != nullptr && assinado->parent != nullptr &&
        assinado->parent->type == XML_ELEMENT_NODE && assinado->parent->name != nullptr)
      pai = assinado->parent;
  }
  if (pai != nullptr) {
    for (xmlNode* n = pai->last; n != nullptr && n != assinado; n = n->prev)
      if (libxml2::NoConfere(n, nome, name_space)) return n;
    return nullptr;
  }
  if (assinado != nullptr) {
    for (xmlNode* n = assinado->next; n != nullptr; n = n->next)
      if (libxml2::NoConfere(n, nome, name_space)) return n;
    return nullptr;
  }
  if (libxml2::NoConfere(raiz->last, nome, name_space)) return raiz->last;
  for (xmlNode* n = raiz->next; n != nullptr; n = n->next)
    if (libxml2::NoConfere(n, nome, name_space)) return n;
  return nullptr;
}

// The element a reference "#Id" names when it is the only one with that Id,
// is named `infElement` (when given) and stands beside the signature; else
// null with the reason.
xmlNode* ElementoReferenciado(xmlNode* raiz, xmlNode* assinatura, const std::string& uri,
                              const std::string& infElement, std::string& erro) {
  const std::string_view local = NomeDepoisDoPrefixo(infElement);
  const std::string nome = local.empty() ? std::string("elemento assinado") : std::string(local);
  if (uri.size() < 2 || uri.front() != '#') {
    erro = "Referência da assinatura de \"" + nome + "\" inválida: " + uri;
    return nullptr;
  }
  const std::vector<xmlNode*> achados = libxml2::TodosPorAtributo(raiz, "Id", uri.substr(1));
  if (achados.empty()) {
    erro = "Referência da assinatura não encontrada: " + uri;
    return nullptr;
  }
  if (achados.size() > 1) {
    erro = "Id da assinatura repetido no documento: " + uri.substr(1);
    return nullptr;
  }
  xmlNode* assinado = achados.front();
  const bool nome_confere =
      local.empty() ||
      xmlStrEqual(assinado->name, reinterpret_cast<const xmlChar*>(std::string(local).c_str()));
  if (!nome_confere || assinado->parent != assinatura->parent) {
    erro = "A assinatura não cobre o elemento \"" + nome + "\" do documento";
    return nullptr;
  }
  return assinado;
}

}  // namespace

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& ConteudoXML,
                                           const std::string& docElement,
                                           const std::string& infElement,
                                           const std::string& SignatureNode,
                                           const std::string& /*SelectionNamespaces*/,
                                           const std::string& IdSignature,
                                           const std::string& IdAttr,
                                           const std::string& IdSignatureValue) {
  InicializarLibXml2();
  const bool declaracao_adicionada = !DeclaraUTF8(ConteudoXML);
  const std::string xml =
      declaracao_adicionada ? kDeclaracaoUTF8 + SemDeclaracao(ConteudoXML) : ConteudoXML;

  const std::string uri = ExtraiURI(xml, docElement, IdAttr.empty() ? "Id" : IdAttr);

  const TDocPtr doc = libxml2::LerDocumento(xml);
  if (!doc)
    throw EBalcDFeException(
        libxml2::MensagemErroLibXml2("Erro: Falha ao interpretar o XML \"xmlParseDoc\""));

  // Signing again replaces the signature.
  if (xmlNode* anterior = LocalizarAssinatura(*this, doc.get(), SignatureNode, infElement)) {
    xmlUnlinkNode(anterior);
    xmlFreeNode(anterior);
  }

  const std::string canonico =
      libxml2::CanonicalizarElemento(doc.get(), uri.empty() ? std::string() : infElement);

  const TSSLDgst digest = FpDFeSSL.SSLDgst;
  xmlNode* assinatura = libxml2::InserirAssinatura(
      doc.get(), SignatureElement(uri, true, IdSignature, digest, IdSignatureValue), docElement);
  if (assinatura == nullptr) throw EBalcDFeException("Nenhum elemento encontrado");

  DefinirConteudo(ExigirElemento(assinatura, "DigestValue"),
                  FpDFeSSL.CalcHash(canonico, digest, TSSLHashOutput::outBase64, false));

  xmlNode* signed_info = ExigirElemento(assinatura, "SignedInfo");
  const std::string canonico_signed_info = libxml2::CanonicalizarNo(doc.get(), signed_info);
  std::string valor_assinatura;
  std::string certificado;
  {
    // The signature and the certificate written beside it come from the
    // same loaded certificate, even with other threads using the facade.
    const std::lock_guard trava(FpDFeSSL.TravaCertificado());
    valor_assinatura =
        FpDFeSSL.CalcHash(canonico_signed_info, digest, TSSLHashOutput::outBase64, true);
    certificado = FpDFeSSL.DadosCertificado().DERBase64;
  }
  DefinirConteudo(ExigirElemento(assinatura, "SignatureValue"), valor_assinatura);
  DefinirConteudo(ExigirElemento(assinatura, "X509Certificate"), certificado);

  std::string assinado = libxml2::GravarDocumento(doc.get());
  if (declaracao_adicionada) {
    // The declaration goes with its line, and so does the line break
    // written after the document.
    if (assinado.rfind("<?", 0) == 0) {
      const auto fim = assinado.find("?>");
      auto corte = fim + 2;
      if (corte < assinado.size() && assinado[corte] == '\n') ++corte;
      assinado.erase(0, corte);
    }
    if (!assinado.empty() && assinado.back() == '\n') assinado.pop_back();
  }
  return assinado;
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& ConteudoXML, const std::string& ArqSchema,
                                    std::string& MsgErro) {
  InicializarLibXml2();
  MsgErro.clear();
  const TDocPtr doc = libxml2::LerDocumento(ConteudoXML);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    MsgErro = libxml2::MensagemErroLibXml2("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    return false;
  }
  const auto silencio = [](void*, xmlError*) {};
  // Errors go to the message, not to the process's error output (the
  // handlers are the calling thread's).
  struct TSemSaidaDeErro {
    TSemSaidaDeErro() {
      xmlSetGenericErrorFunc(nullptr, IgnorarErro);
    }
    ~TSemSaidaDeErro() { xmlSetGenericErrorFunc(nullptr, nullptr); }
  } sem_saida;
  const std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(ArqSchema.c_str()), xmlSchemaFreeParserCtxt);
  if (!parser) {
    MsgErro = libxml2::MensagemErroLibXml2(
        "Error: não foi possivel criar um contexto de validação para o Schema");
    return false;
  }
  xmlSchemaSetParserStructuredErrors(parser.get(), silencio, nullptr);
  const std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()),
                                                                    xmlSchemaFree);
  if (!schema) {
    MsgErro = libxml2::MensagemErroLibXml2("Erro: Schema inválido");
    return false;
  }
  const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valido(
      xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
  if (!valido) {
    MsgErro = libxml2::MensagemErroLibXml2("Erro: Não foi possivel criar um contexto para o Schema");
    return false;
  }
  xmlSchemaSetValidStructuredErrors(valido.get(), silencio, nullptr);
  libxml2::LimparErroLibXml2();
  if (xmlSchemaValidateDoc(valido.get(), doc.get()) == 0) return true;
  MsgErro = libxml2::MensagemErroLibXml2("");
  if (MsgErro.empty()) MsgErro = "Erro indefinido, ao validar o Documento com o Schema";
  return false;
}

bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& ConteudoXML,
                                                std::string& MsgErro,
                                                const std::string& infElement,
                                                const std::string& SignatureNode,
                                                const std::string& /*SelectionNamespaces*/,
                                                const std::string& /*IdSignature*/,
                                                const std::string& /*IdAttr*/) {
  return ConferirAssinatura(ConteudoXML, MsgErro, infElement, SignatureNode) ==
         TResultadoAssinatura::Valida;
}

TResultadoAssinatura TDFeSSLXmlSignLibXml2::ConferirAssinatura(const std::string& ConteudoXML,
                                                               std::string& MsgErro,
                                                               const std::string& infElement,
                                                               const std::string& SignatureNode) {
  constexpr auto kInvalida = TResultadoAssinatura::Invalida;
  InicializarLibXml2();
  MsgErro.clear();
  struct TDescarregar {
    TDFeSSL& ssl;
    ~TDescarregar() { ssl.DescarregarCertificado(); }
  } descarregar{FpDFeSSL};

  const TDocPtr doc = libxml2::LerDocumento(ConteudoXML);
  if (!doc) {
    MsgErro = libxml2::MensagemErroLibXml2("Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    return kInvalida;
  }
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  if (raiz == nullptr) {
    MsgErro = "Erro: Falha ao localizar o nó Raiz";
    return kInvalida;
  }
  xmlNode* assinatura = LocalizarAssinatura(*this, doc.get(), SignatureNode, infElement);
  if (assinatura == nullptr) {
    MsgErro = "Erro: Falha ao localizar o nó de Assinatura";
    return kInvalida;
  }

  const std::string texto_assinatura = libxml2::GravarNo(doc.get(), assinatura);
  const std::string uri = TextoEntre(texto_assinatura, "<Reference URI=\"", "\">");
  std::string digest_value;
  platform::TryDecodeBase64(ConteudoDigestValue(texto_assinatura), digest_value);
  const TSSLDgst digest = DigestDaAssinatura(texto_assinatura);
  // What is checked below comes from this signature, also when the
  // document holds others.
  const std::string x509 = libxml2::Conteudo(libxml2::LocalizarElemento(assinatura, "X509Certificate", kNsDSig));
  const std::string texto_valor =
      libxml2::Conteudo(libxml2::LocalizarElemento(assinatura, "SignatureValue", kNsDSig));

  std::string canonico;
  if (!uri.empty()) {
    // The digest covers the element the reference names, and only when it
    // is the one a reader takes: the one element of that Id, of the
    // expected name, beside its signature. A copy elsewhere (signature
    // wrapping) would have the reader take other content than was signed.
    std::string erro_referencia;
    xmlNode* assinado = ElementoReferenciado(raiz, assinatura, uri, infElement, erro_referencia);
    if (assinado == nullptr) {
      MsgErro = erro_referencia;
      return kInvalida;
    }
    canonico = libxml2::CanonicalizarNo(doc.get(), assinado);
  } else {
    xmlUnlinkNode(assinatura);
    xmlFreeNode(assinatura);
    canonico = libxml2::CanonicalizarElemento(doc.get(), reinterpret_cast<const char*>(raiz->name));
    assinatura = libxml2::InserirAssinatura(doc.get(), texto_assinatura, {});
  }

  if (!FpDFeSSL.ValidarHash(canonico, digest, digest_value, false)) {
    MsgErro = "DigestValue não confere. Conteúdo de \"" + infElement + "\" foi alterado";
    return kInvalida;
  }

  const std::lock_guard trava(FpDFeSSL.TravaCertificado());
  if (!FpDFeSSL.CarregarCertificadoPublico(x509)) {
    // Checking against the configured certificate instead would pass a
    // document whose embedded certificate was replaced.
    MsgErro = "Certificado da assinatura (X509Certificate) inválido";
    return kInvalida;
  }
  xmlNode* signed_info = libxml2::LocalizarElemento(assinatura, "SignedInfo", kNsDSig);
  if (signed_info == nullptr) {
    MsgErro = "Node SignedInfo não encontrado";
    return kInvalida;
  }
  const std::string canonico_signed_info = libxml2::CanonicalizarNo(doc.get(), signed_info);
  std::string valor;
  platform::TryDecodeBase64(texto_valor, valor);
  if (!FpDFeSSL.ValidarHash(canonico_signed_info, digest, valor, true)) return kInvalida;
  // The mathematics hold; whoever made the certificate must be trusted too.
  const TConfiancaCertificado confianca =
      VerificarConfianca(x509, ArquivosAutoridades(FpDFeSSL.ArquivoCA));
  if (!confianca.confiavel) {
    MsgErro = "Assinatura íntegra, certificado não confiável: " + confianca.motivo;
    return TResultadoAssinatura::CertificadoNaoConfiavel;
  }
  return TResultadoAssinatura::Valida;
}

}  // namespace fiscal
