#include "fiscal/services/libxml2_tree.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <mutex>

#include "fiscal/model/codes/dfe_exception.h"
#include "platform/text_utils.h"

namespace fiscal::libxml2 {

namespace {

std::string_view NomeDepoisDoPrefixo(std::string_view nome) {
  const auto p = nome.find(':');
  return p == std::string_view::npos ? nome : nome.substr(p + 1);
}

// Nodes of the subtree of `apice` are visible; for a namespace the element
// it is seen on decides.
int VisivelNaSubArvore(void* apice, xmlNode* no, xmlNode* pai) {
  if (no == nullptr) return 0;
  const xmlNode* n = no->type == XML_NAMESPACE_DECL ? pai : no;
  if (n != nullptr && n->type == XML_ATTRIBUTE_NODE) n = n->parent;
  for (; n != nullptr; n = n->parent)
    if (n == apice) return 1;
  return 0;
}

}  // namespace

void Inicializar() {
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] { xmlInitParser(); });
}

TDocPtr LerDocumento(std::string_view xml) {
  LimparErroLibXml2();
  TDocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (doc && (doc->intSubset != nullptr || doc->extSubset != nullptr)) {
    // A DTD could declare entities or defaults that change what is signed.
    doc.reset();
    LimparErroLibXml2();
  }
  return doc;
}

void LimparErroLibXml2() { xmlResetLastError(); }

std::string MensagemErroLibXml2(const std::string& texto) {
  const xmlError* erro = xmlGetLastError();
  if (erro == nullptr || erro->code == 0) return texto;
  std::string mensagem = texto + " --> " + std::to_string(erro->code);
  if (erro->message != nullptr) {
    const std::string detalhe = platform::Aparar(erro->message);
    if (!detalhe.empty()) mensagem += " - " + detalhe;
  }
  return mensagem;
}

bool NoConfere(const xmlNode* no, std::string_view nome, std::string_view name_space) {
  if (no == nullptr || no->type != XML_ELEMENT_NODE) return false;
  if (nome != reinterpret_cast<const char*>(no->name)) return false;
  if (name_space.empty()) return true;
  return no->ns != nullptr && no->ns->href != nullptr &&
         name_space == reinterpret_cast<const char*>(no->ns->href);
}

namespace {

// The first element of the start node's subtree, in document order
// (children before following siblings), that satisfies the test.
template <typename Teste>
xmlNode* Procurar(xmlNode* inicio, Teste confere) {
  for (xmlNode* n = inicio; n != nullptr;) {
    if (n->type == XML_ELEMENT_NODE && confere(n)) return n;
    if (n->children != nullptr && n->type == XML_ELEMENT_NODE) {
      n = n->children;
      continue;
    }
    while (n != inicio && n->next == nullptr) n = n->parent;
    if (n == inicio) break;
    n = n->next;
  }
  return nullptr;
}

}  // namespace

xmlNode* LocalizarElemento(xmlNode* inicio, std::string_view nome, std::string_view name_space) {
  if (inicio == nullptr) return nullptr;
  if (platform::Aparar(nome).empty()) return inicio;
  return Procurar(inicio, [&](const xmlNode* n) { return NoConfere(n, nome, name_space); });
}

xmlNode* LocalizarPorAtributo(xmlNode* inicio, std::string_view atributo, std::string_view valor) {
  const std::string nome_atributo(atributo);
  return Procurar(inicio, [&](xmlNode* n) {
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome_atributo.c_str()));
    if (v == nullptr) return false;
    const bool igual = valor == reinterpret_cast<const char*>(v);
    xmlFree(v);
    return igual;
  });
}

std::vector<xmlNode*> TodosPorAtributo(xmlNode* inicio, std::string_view atributo,
                                       std::string_view valor) {
  std::vector<xmlNode*> achados;
  if (inicio == nullptr) return achados;
  const std::string nome_atributo(atributo);
  Procurar(inicio, [&](xmlNode* n) {
    if (xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome_atributo.c_str()))) {
      if (valor == reinterpret_cast<const char*>(v)) achados.push_back(n);
      xmlFree(v);
    }
    return false;
  });
  return achados;
}

std::string CanonicalizarNo(xmlDoc* doc, xmlNode* no) {
  const bool documento_inteiro = no == nullptr || no == xmlDocGetRootElement(doc);
  xmlOutputBuffer* saida = xmlAllocOutputBuffer(nullptr);
  if (saida == nullptr) throw EBalcDFeException("Erro ao aplicar transformação C14N");
  const int n = documento_inteiro
                    ? xmlC14NExecute(doc, nullptr, nullptr, XML_C14N_1_0, nullptr, 0, saida)
                    : xmlC14NExecute(doc, VisivelNaSubArvore, no, XML_C14N_1_0, nullptr, 0,
                                     saida);
  std::string resultado;
  if (n >= 0 && xmlOutputBufferGetSize(saida) > 0)
    resultado.assign(reinterpret_cast<const char*>(xmlOutputBufferGetContent(saida)),
                     xmlOutputBufferGetSize(saida));
  xmlOutputBufferClose(saida);
  if (n < 0 || resultado.empty()) throw EBalcDFeException("Erro ao aplicar transformação C14N");
  return resultado;
}

std::string CanonicalizarElemento(xmlDoc* doc, std::string_view nome) {
  const std::string_view local = NomeDepoisDoPrefixo(nome);
  xmlNode* no = nullptr;
  if (!local.empty()) {
    xmlNode* raiz = xmlDocGetRootElement(doc);
    if (raiz == nullptr) throw EBalcDFeException("Erro: Falha ao localizar o nó Raiz");
    no = LocalizarElemento(raiz, local);
    if (no == nullptr) throw EBalcDFeException("Erro: Falha ao localizar o nó de Assinatura");
  }
  return CanonicalizarNo(doc, no);
}

xmlNode* InserirAssinatura(xmlDoc* doc, const std::string& modelo, std::string_view docElement) {
  const TDocPtr rascunho = LerDocumento("<a>" + modelo + "</a>");
  xmlNode* raiz_rascunho = rascunho ? xmlDocGetRootElement(rascunho.get()) : nullptr;
  if (raiz_rascunho == nullptr) throw EBalcDFeException("Nenhum elemento encontrado");

  xmlNode* alvo = xmlDocGetRootElement(doc);
  const std::string_view local = NomeDepoisDoPrefixo(docElement);
  if (!local.empty()) alvo = LocalizarElemento(alvo, local);
  if (alvo == nullptr) throw EBalcDFeException("Nenhum elemento encontrado");

  xmlNode* primeiro = nullptr;
  for (xmlNode* filho = raiz_rascunho->children; filho != nullptr; filho = filho->next) {
    xmlNode* copia = xmlDocCopyNode(filho, doc, 1);
    if (copia == nullptr) throw EBalcDFeException("Erro ao selecionar os elementos do XML.");
    xmlAddChild(alvo, copia);
    if (primeiro == nullptr && copia->type == XML_ELEMENT_NODE) primeiro = copia;
  }
  return primeiro;
}

std::string Conteudo(const xmlNode* no) {
  xmlChar* texto = xmlNodeGetContent(no);
  if (texto == nullptr) return {};
  std::string resultado(reinterpret_cast<const char*>(texto));
  xmlFree(texto);
  return resultado;
}

std::string GravarDocumento(xmlDoc* doc) {
  xmlChar* memoria = nullptr;
  int tamanho = 0;
  xmlDocDumpMemory(doc, &memoria, &tamanho);
  if (memoria == nullptr) throw EBalcDFeException("Erro ao gravar o XML assinado");
  std::string texto(reinterpret_cast<const char*>(memoria), static_cast<std::size_t>(tamanho));
  xmlFree(memoria);
  return texto;
}

std::string GravarNo(xmlDoc* doc, xmlNode* no) {
  const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(),
                                                                     xmlBufferFree);
  if (!buffer) return {};
  xmlNodeDump(buffer.get(), doc, no, 0, 0);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

}  // namespace fiscal::libxml2
