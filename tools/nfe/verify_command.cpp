// nfe verify: checks every signature of a document (an NF-e, an event, a
// voiding, or their processed forms) and prints "valid", or the reason of
// each signature that fails.
#include <cstdio>
#include <libxml/tree.h>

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

}  // namespace

int RunVerify(TCommandArgs args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: nfe verify IN.xml\n");
    return 2;
  }
  const auto xml = LerArquivo(args[0]);
  if (!xml) return 1;

  fiscal::TDFeSSL ssl;
  ConfigurarAssinador(ssl, {}, {});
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
  for (xmlNode* assinatura : assinaturas) {
    xmlNode* pai = assinatura->parent;
    std::string inf_element;
    const std::string texto = x::GravarNo(doc.get(), assinatura);
    const auto uri = texto.find("URI=\"#");
    if (uri != std::string::npos) {
      const std::string id = texto.substr(uri + 6, texto.find('"', uri + 6) - uri - 6);
      if (xmlNode* assinado = x::LocalizarPorAtributo(pai, "Id", id))
        inf_element = reinterpret_cast<const char*>(assinado->name);
    }
    std::string msg;
    if (!ssl.VerificarAssinatura(DocumentoDoElemento(pai), msg, inf_element)) {
      tudo_valido = false;
      std::printf("%s\n", msg.empty() ? ("SignatureValue não confere. Assinatura de \"" +
                                         inf_element + "\" inválida")
                                            .c_str()
                                      : msg.c_str());
    }
  }
  if (tudo_valido) std::printf("valid\n");
  return tudo_valido ? 0 : 1;
}

}  // namespace nfe_tool
