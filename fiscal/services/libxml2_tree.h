// libxml2 routines of the XML signer: safe parsing, element look-up,
// canonical XML 1.0 of an element or a whole document, inserting a
// signature template and writing the document out.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fiscal::libxml2 {

constexpr char kNsDSig[] = "http://www.w3.org/2000/09/xmldsig#";

struct TLiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDocPtr = std::unique_ptr<xmlDoc, TLiberaDoc>;

// Initialises the library once per process.
void Inicializar();

// Parses the bytes without network access, entity expansion or DTD
// loading; a document that carries a DTD is refused. Null on failure (the
// reason is then libxml2's last error).
TDocPtr LerDocumento(std::string_view xml);

// The text, followed by " --> " and libxml2's last error code and message
// when there is one.
std::string MensagemErroLibXml2(const std::string& texto);
void LimparErroLibXml2();

// True when the node is an element named `nome` in `name_space` (any
// namespace when empty).
bool NoConfere(const xmlNode* no, std::string_view nome, std::string_view name_space);
// The start node when it matches, else the first match among its
// descendants in document order; null when none.
xmlNode* LocalizarElemento(xmlNode* inicio, std::string_view nome, std::string_view name_space = {});
// The element whose attribute `atributo` equals `valor`, in document order.
xmlNode* LocalizarPorAtributo(xmlNode* inicio, std::string_view atributo, std::string_view valor);

// Every element of the subtree whose attribute `atributo` equals `valor`,
// in document order (a signature's Id must name one element only).
std::vector<xmlNode*> TodosPorAtributo(xmlNode* inicio, std::string_view atributo,
                                       std::string_view valor);

// Canonical XML 1.0 without comments of the node's subtree (with the
// namespaces in scope at the node), or of the whole document when the node
// is null or the root. Raises "Erro ao aplicar transformação C14N".
std::string CanonicalizarNo(xmlDoc* doc, xmlNode* no);
// The same for the first element named `nome` (the part after a ":"); the
// whole document when the name is empty.
std::string CanonicalizarElemento(xmlDoc* doc, std::string_view nome);

// Parses the template (one or more elements) and appends it as the last
// children of `docElement` (the root when empty). Returns the first
// element appended.
xmlNode* InserirAssinatura(xmlDoc* doc, const std::string& modelo, std::string_view docElement);

// The text content of a node.
std::string Conteudo(const xmlNode* no);
// The document as libxml2 writes it: declaration, line break, document,
// line break.
std::string GravarDocumento(xmlDoc* doc);
// One node written alone.
std::string GravarNo(xmlDoc* doc, xmlNode* no);

}  // namespace fiscal::libxml2
