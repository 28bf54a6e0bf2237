// nfe verify: checks every signature of a document (an NF-e, an event, a
// voiding, or their processed forms) and prints "valid", or the reason of
// each signature that fails. A signature counts only for the element a
// reader takes, and only under a certificate of a trusted authority (--ca,
// BALCORA_CA_FILE); one that holds under another certificate is told apart.
#include <cstdio>
#include <libxml/tree.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fiscal/services/libxml2_tree.h"
#include "tools/nfe/commands.h"
#include "tools/nfe/signing_setup.h"

namespace nfe_tool {

namespace {

namespace x = fiscal::libxml2;

bool PrefixoDeclarado(const xmlNode* no, const xmlChar* prefixo) {
  for (const xmlNs* ns = no->nsDef; ns != nullptr; ns = ns->next)
    if (xmlStrEqual(ns->prefix, prefixo)) return true;
  return false;
}

// The element as a document of its own, with every namespace in scope at
// it declared, so that it canonicalises as it does in place.
std::string DocumentoDoElemento(xmlNode* elemento) {
  const x::TDocPtr novo(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlNode* copia = xmlDocCopyNode(elemento, novo.get(), 1);
  xmlDocSetRootElement(novo.get(), copia);
  for (const xmlNode* a = elemento->parent; a != nullptr && a->type == XML_ELEMENT_NODE;
       a = a->parent)
    for (const xmlNs* ns = a->nsDef; ns != nullptr; ns = ns->next)
      if (!PrefixoDeclarado(copia, ns->prefix)) xmlNewNs(copia, ns->href, ns->prefix);
  return x::GravarDocumento(novo.get());
}

void ColetarAssinaturas(xmlNode* no, std::vector<xmlNode*>& assinaturas) {
  for (xmlNode* n = no; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (x::NoConfere(n, "Signature", x::kNsDSig))
      assinaturas.push_back(n);
    else
      ColetarAssinaturas(n->children, assinaturas);
  }
}

std::string Nome(const xmlNode* no) { return reinterpret_cast<const char*>(no->name); }

// The element that holds a signed element of each kind a reader takes.
const char* DocumentoDoAssinado(const std::string& inf_element) {
  if (inf_element == "infNFe") return "NFe";
  if (inf_element == "infEvento") return "evento";
  if (inf_element == "infInut") return "inutNFe";
  return nullptr;
}

// Every signed element of the kinds a reader takes (infNFe in an NFe,
// infEvento in an evento, infInut in an inutNFe), wherever it stands.
void ColetarAssinaveis(xmlNode* no, std::vector<xmlNode*>& assinaveis) {
  for (xmlNode* n = no; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const char* documento = DocumentoDoAssinado(Nome(n));
    if (documento != nullptr && n->parent != nullptr && n->parent->type == XML_ELEMENT_NODE &&
        Nome(n->parent) == documento)
      assinaveis.push_back(n);
    ColetarAssinaveis(n->children, assinaveis);
  }
}

bool DentroDeOutro(const xmlNode* documento) {
  for (const xmlNode* a = documento->parent; a != nullptr && a->type == XML_ELEMENT_NODE;
       a = a->parent)
    if (Nome(a) == Nome(documento)) return true;
  return false;
}

// The element a signature's reference names, when it is where a reader
// takes it: its Id unique in the whole document, beside the signature, in
// the element of its kind, which no element of the same kind holds. Null
// with the reason otherwise.
xmlNode* AssinadoNoLugar(xmlNode* raiz, xmlNode* assinatura, const std::string& id,
                         std::string& erro) {
  const std::vector<xmlNode*> achados = x::TodosPorAtributo(raiz, "Id", id);
  if (achados.size() != 1) {
    erro = achados.empty() ? "Referência da assinatura não encontrada: #" + id
                           : "Id da assinatura repetido no documento: " + id;
    return nullptr;
  }
  xmlNode* assinado = achados.front();
  const char* documento = DocumentoDoAssinado(Nome(assinado));
  if (assinado->parent != assinatura->parent ||
      (documento != nullptr &&
       (Nome(assinatura->parent) != documento || DentroDeOutro(assinatura->parent)))) {
    erro = "A assinatura não cobre o elemento \"" + Nome(assinado) + "\" do documento";
    return nullptr;
  }
  return assinado;
}

}  // namespace

int RunVerify(TCommandArgs args) {
  std::string arquivo;
  std::string arquivo_ca;
  bool uso_correto = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "--ca" && i + 1 < args.size())
      arquivo_ca = args[++i];
    else if (arquivo.empty() && arg.rfind("--", 0) != 0)
      arquivo = arg;
    else
      uso_correto = false;
  }
  if (!uso_correto || arquivo.empty()) {
    std::fprintf(stderr, "usage: nfe verify IN.xml [--ca AUTHORITIES.pem]\n");
    return 2;
  }
  const auto xml = LerArquivo(arquivo);
  if (!xml) return 1;

  fiscal::TDFeSSL ssl;
  ConfigurarAssinador(ssl, {}, {});
  ssl.ArquivoCA = arquivo_ca;
  x::Inicializar();
  const x::TDocPtr doc = x::LerDocumento(*xml);
  xmlNode* raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  std::vector<xmlNode*> assinaturas;
  if (raiz != nullptr) ColetarAssinaturas(raiz, assinaturas);

  if (assinaturas.empty()) {
    // The signer's own account of what is missing.
    std::string msg;
    const auto elementos =
        raiz != nullptr ? ElementosPelaRaiz(reinterpret_cast<const char*>(raiz->name)) : std::nullopt;
    ssl.VerificarAssinatura(*xml, msg, elementos ? elementos->infElement : std::string());
    std::printf("%s\n", msg.c_str());
    return 1;
  }

  bool tudo_valido = true;
  bool so_confianca = true;  // every failure is an intact signature of an untrusted certificate
  const auto falha = [&](const std::string& texto, bool confianca) {
    tudo_valido = false;
    so_confianca = so_confianca && confianca;
    std::printf("%s\n", texto.c_str());
  };
  std::vector<xmlNode*> cobertos;
  for (xmlNode* assinatura : assinaturas) {
    xmlNode* pai = assinatura->parent;
    std::string inf_element;
    const std::string texto = x::GravarNo(doc.get(), assinatura);
    const auto uri = texto.find("URI=\"#");
    if (uri != std::string::npos) {
      const std::string id = texto.substr(uri + 6, texto.find('"', uri + 6) - uri - 6);
      std::string erro;
      xmlNode* assinado = AssinadoNoLugar(raiz, assinatura, id, erro);
      if (assinado == nullptr) {
        falha(erro, false);
        continue;
      }
      inf_element = Nome(assinado);
      cobertos.push_back(assinado);
    }
    std::string msg;
    switch (ssl.ConferirAssinatura(DocumentoDoElemento(pai), msg, inf_element)) {
      case fiscal::TResultadoAssinatura::Valida: break;
      case fiscal::TResultadoAssinatura::CertificadoNaoConfiavel: {
        const auto motivo = msg.find(": ");
        falha("signature intact, certificate not trusted" +
                  (motivo == std::string::npos ? std::string() : msg.substr(motivo)),
              true);
        break;
      }
      case fiscal::TResultadoAssinatura::Invalida:
        falha(msg.empty()
                  ? "SignatureValue não confere. Assinatura de \"" + inf_element + "\" inválida"
                  : msg,
              false);
        break;
    }
  }
  // Nothing a reader could take may stand outside every signature.
  std::vector<xmlNode*> assinaveis;
  ColetarAssinaveis(raiz, assinaveis);
  for (xmlNode* assinavel : assinaveis)
    if (std::find(cobertos.begin(), cobertos.end(), assinavel) == cobertos.end())
      falha("Elemento \"" + Nome(assinavel) + "\" sem assinatura no documento", false);
  if (tudo_valido) std::printf("valid\n");
  // 3: the signatures hold, but under certificates nobody trusts.
  return tudo_valido ? 0 : (so_confianca ? 3 : 1);
}

}  // namespace nfe_tool
