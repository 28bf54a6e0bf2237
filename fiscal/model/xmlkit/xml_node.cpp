// Node, attribute and namespace wrappers over libxml2, and their lists.
#include "fiscal/model/xmlkit/xml_node.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>

#include "fiscal/model/xmlkit/xml_date_text.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_parser.h"
#include "fiscal/model/xmlkit/xml_text.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

struct XmlFree {
  void operator()(xmlChar* p) const { xmlFree(p); }
};
using XmlString = std::unique_ptr<xmlChar, XmlFree>;

struct XmlBufferFree {
  void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

// Only elements and fragments own real children; an entity reference's
// children are the entity's own declaration.
bool OwnsChildren(const xmlNode* node) {
  return node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_FRAG_NODE;
}

// Points every use of `old` in the subtree at `replacement` (null: none),
// so no node is left referring to a freed declaration.
void ReplaceNsReferences(xmlNode* node, xmlNs* old, xmlNs* replacement) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return;
  if (node->ns == old) node->ns = replacement;
  for (xmlAttr* attr = node->properties; attr != nullptr; attr = attr->next) {
    if (attr->ns == old) attr->ns = replacement;
  }
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    ReplaceNsReferences(child, old, replacement);
  }
}

void CheckQName(const std::string& name, const char* empty_message) {
  if (name.empty()) throw EBalcXmlException(empty_message);
  if (xmlValidateQName(X(name), 0) != 0) {
    throw EBalcXmlException("Nome inválido para o XML: " + name);
  }
}

[[noreturn]] void NotANumber(const std::string& text, const char* kind) {
  throw EConvertError("'" + text + "' is not a valid " + kind + " value");
}

}  // namespace

// ---- lists ----

TBalcXmlNode* TBalcXMLNodeList::Find(std::string_view name) const {
  for (const auto& child : *this) {
    if (child->Name() == name) return child.get();
  }
  return nullptr;
}

std::vector<TBalcXmlNode*> TBalcXMLNodeList::FindAll(std::string_view name) const {
  std::vector<TBalcXmlNode*> found;
  for (const auto& child : *this) {
    if (child->Name() == name) found.push_back(child.get());
  }
  return found;
}

TBalcXmlNode* TBalcXMLNodeList::FindAnyNs(std::string_view name) const {
  for (const auto& child : *this) {
    if (child->LocalName() == name) return child.get();
  }
  return nullptr;
}

std::vector<TBalcXmlNode*> TBalcXMLNodeList::FindAllAnyNs(std::string_view name) const {
  std::vector<TBalcXmlNode*> found;
  for (const auto& child : *this) {
    if (child->LocalName() == name) found.push_back(child.get());
  }
  return found;
}

TBalcXmlAttribute* TBalcXMLAttributeList::Find(std::string_view name) const {
  for (const auto& attr : *this) {
    if (attr->Name() == name) return attr.get();
  }
  return nullptr;
}

TBalcXmlNamespace* TBalcXMLNamespaceList::Add(std::string_view ANamespace,
                                              std::string_view APrefix) {
  TBalcXmlNamespace* ns = Parent()->SetNamespace(ANamespace, APrefix);
  xmlSetNs(Parent()->XmlNode(), ns->XmlNamespace());
  return ns;
}

// ---- node ----

TBalcXmlNode::TBalcXmlNode(TBalcXmlDocument* ADocument, _xmlNode* ANode)
    : document_(ADocument),
      node_(nullptr),
      namespaces_(this),
      childrens_(this),
      attributes_(this),
      child_enumerator_(childrens_),
      attribute_enumerator_(attributes_),
      namespace_enumerator_(namespaces_) {
  if (ADocument == nullptr) throw EBalcXmlException("XmlDocument não pode ser nulo.");
  if (ANode == nullptr) throw EBalcXmlException("XmlNode não pode ser nulo.");
  node_ = ANode;
  if (node_->type == XML_ELEMENT_NODE) {
    for (xmlNs* ns = node_->nsDef; ns != nullptr; ns = ns->next) {
      namespaces_.Append(std::make_unique<TBalcXmlNamespace>(this, ns));
    }
    for (xmlAttr* attr = node_->properties; attr != nullptr; attr = attr->next) {
      if (attr->type == XML_ATTRIBUTE_NODE) {
        attributes_.Append(std::make_unique<TBalcXmlAttribute>(this, attr));
      }
    }
  }
  if (OwnsChildren(node_)) {
    for (xmlNode* child = node_->children; child != nullptr; child = child->next) {
      childrens_.Append(std::make_unique<TBalcXmlNode>(document_, child));
    }
  }
}

TBalcXmlNode::~TBalcXmlNode() {
  childrens_.DestroyAll();
  attributes_.DestroyAll();
  namespaces_.DestroyAll();
  if (node_ != nullptr) {
    xmlUnlinkNode(node_);
    xmlFreeNode(node_);
  }
}

void TBalcXmlNode::SetDocumentTree(TBalcXmlDocument* document) {
  document_ = document;
  for (const auto& child : childrens_) child->SetDocumentTree(document);
}

TBalcXmlNodeType TBalcXmlNode::NodeType() const {
  const int code = static_cast<int>(node_->type);
  if (code < 1 || code > 21) return TBalcXmlNodeType::ntUnknown;
  return static_cast<TBalcXmlNodeType>(code);
}

std::string TBalcXmlNode::Name() const { return FromXmlText(node_->name); }

void TBalcXmlNode::SetName(std::string_view AName) {
  const std::string name = ToXmlText(AName);
  CheckQName(name, "O nome do nó não pode ser vazio.");
  xmlNodeSetName(node_, X(name));
}

std::string TBalcXmlNode::LocalName() const {
  const std::string name = Name();
  const std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::string TBalcXmlNode::Content() const {
  XmlString content(xmlNodeGetContent(node_));
  return FromXmlText(content.get());
}

void TBalcXmlNode::SetContent(std::string_view AContent) {
  static constexpr std::string_view kOpen = "<![CDATA[";
  static constexpr std::string_view kClose = "]]>";
  const std::size_t open = AContent.find(kOpen);
  if (open != std::string_view::npos) {
    const std::string_view body = AContent.substr(open + kOpen.size());
    const std::size_t close = body.find(kClose);
    AppendChild(document_->CreateCDATA(close == std::string_view::npos ? std::string_view()
                                                                       : body.substr(0, close)));
    return;
  }
  const std::string text = ToXmlText(AContent);
  if (!text.empty()) xmlNodeAddContent(node_, X(text));
}

std::string TBalcXmlNode::OuterXml() const {
  std::unique_ptr<xmlBuffer, XmlBufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw EBalcXmlException(LibXml2LastError());
  xmlNodeDump(buffer.get(), node_->doc, node_, 0, 0);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

std::string TBalcXmlNode::InnerXml() const {
  std::string xml;
  for (const auto& child : childrens_) xml += child->OuterXml();
  return xml;
}

TBalcXmlNode* TBalcXmlNode::AddChild(std::string_view AName, std::string_view ANamespace,
                                     std::string_view APrefix) {
  return AppendChild(document_->CreateElement(AName, ANamespace, APrefix));
}

TBalcXmlNode* TBalcXmlNode::AppendChild(std::unique_ptr<TBalcXmlNode> ANode) {
  if (!ANode || ANode->node_ == nullptr) return nullptr;
  // A node cannot go inside its own subtree: libxml2 would make a cycle.
  for (const xmlNode* p = node_; p != nullptr; p = p->parent) {
    if (p == ANode->node_) throw EBalcXmlException("Um nó não pode ser incluído dentro dele mesmo.");
  }
  xmlNode* added = xmlAddChild(node_, ANode->node_);
  if (added == nullptr) return nullptr;
  if (added != ANode->node_) {
    // libxml2 merged a text node into an existing one and freed it.
    ANode->node_ = nullptr;
    return nullptr;
  }
  ANode->SetDocumentTree(document_);
  return childrens_.Append(std::move(ANode));
}

void TBalcXmlNode::ImportXml(std::string_view AXmlString) {
  if (AXmlString.empty()) return;
  std::string wrapped = "<a>";
  wrapped.append(AXmlString);
  wrapped += "</a>";
  XmlDocHandle fragment = ParseXmlMemory(wrapped);
  const xmlNode* root = xmlDocGetRootElement(fragment.get());
  for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(child), node_->doc, 1);
    if (copy == nullptr) throw EBalcXmlException(LibXml2LastError());
    std::unique_ptr<TBalcXmlNode> wrapper;
    try {
      wrapper = std::make_unique<TBalcXmlNode>(document_, copy);
    } catch (...) {
      xmlFreeNode(copy);
      throw;
    }
    AppendChild(std::move(wrapper));
  }
}

TBalcXmlAttribute* TBalcXmlNode::SetAttribute(std::string_view AName, std::string_view AContent) {
  const std::string name = ToXmlText(AName);
  const std::string value = ToXmlText(AContent);
  if (name.empty() || xmlValidateQName(X(name), 0) != 0) {
    throw EBalcXmlException("Erro ao adicionar atributo");
  }
  xmlAttr* attr = xmlSetProp(node_, X(name), X(value));
  if (attr == nullptr) throw EBalcXmlException("Erro ao adicionar atributo");
  for (const auto& existing : attributes_) {
    if (existing->XmlAttribute() == attr) return existing.get();
  }
  return attributes_.Append(std::make_unique<TBalcXmlAttribute>(this, attr));
}

TBalcXmlNamespace* TBalcXmlNode::SetNamespace(std::string_view AHref, std::string_view APrefix) {
  const std::string href = platform::Aparar(ToXmlText(AHref));
  if (href.empty()) throw EBalcXmlException("Erro Namespace não pode ser vazio ou nulo");
  const std::string prefix = platform::Aparar(ToXmlText(APrefix));
  xmlNs* ns = xmlNewNs(node_, X(href), prefix.empty() ? nullptr : X(prefix));
  if (ns == nullptr) throw EBalcXmlException("Erro ao adicionar namespace");
  return namespaces_.Append(std::make_unique<TBalcXmlNamespace>(this, ns));
}

bool TBalcXmlNode::GetNextChild(TBalcXmlNode*& ANode) {
  ANode = child_enumerator_.MoveNext() ? child_enumerator_.Current() : nullptr;
  return ANode != nullptr;
}

bool TBalcXmlNode::GetNextAttribute(TBalcXmlAttribute*& AAttribute) {
  AAttribute = attribute_enumerator_.MoveNext() ? attribute_enumerator_.Current() : nullptr;
  return AAttribute != nullptr;
}

bool TBalcXmlNode::GetNextNamespace(TBalcXmlNamespace*& ANamespace) {
  ANamespace = namespace_enumerator_.MoveNext() ? namespace_enumerator_.Current() : nullptr;
  return ANamespace != nullptr;
}

int TBalcXmlNode::AsInteger() const {
  const std::string content = Content();
  const std::string trimmed = platform::Aparar(content);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
    NotANumber(content, "integer");
  }
  return value;
}

double TBalcXmlNode::AsDouble() const {
  const std::string content = Content();
  std::string text = platform::Aparar(content);
  // The system's decimal separator is the comma; a point is no separator.
  if (text.find('.') != std::string::npos) NotANumber(content, "floating point");
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || ec != std::errc() || ptr != number.data() + number.size() ||
      !std::isfinite(value)) {
    NotANumber(content, "floating point");
  }
  return value;
}

double TBalcXmlNode::AsDateTime(std::string_view format) const {
  return ParseDateTimeText(Content(), format);
}

double TBalcXmlNode::AsDate(std::string_view format) const {
  return std::trunc(AsDateTime(format));
}

double TBalcXmlNode::AsTime(std::string_view format) const {
  const double value = AsDateTime(format);
  return value - std::trunc(value);
}

// ---- attribute ----

TBalcXmlAttribute::~TBalcXmlAttribute() {
  if (attr_ != nullptr) xmlRemoveProp(attr_);
}

std::string TBalcXmlAttribute::Name() const { return FromXmlText(attr_->name); }

void TBalcXmlAttribute::SetName(std::string_view AName) {
  const std::string name = ToXmlText(AName);
  if (name.empty()) throw EBalcXmlException("O nome do atributo não pode ser vazio.");
  if (xmlValidateQName(X(name), 0) != 0) throw EBalcXmlException("Erro ao adicionar atributo");
  if (name == Name()) return;
  xmlNode* element = node_->XmlNode();
  // An attribute already holding the new name gives way to this one.
  xmlAttr* clash = xmlHasProp(element, X(name));
  if (clash != nullptr && clash->type == XML_ATTRIBUTE_NODE && clash != attr_) {
    bool wrapped = false;
    for (const auto& other : node_->Attributes()) {
      if (other->XmlAttribute() == clash) {
        node_->Attributes().Remove(other.get());
        wrapped = true;
        break;
      }
    }
    if (!wrapped) xmlRemoveProp(clash);
  }
  const std::string value = Content();
  xmlRemoveProp(attr_);
  attr_ = xmlSetProp(element, X(name), X(value));
  if (attr_ == nullptr) throw EBalcXmlException("Erro ao adicionar atributo");
}

std::string TBalcXmlAttribute::Content() const {
  XmlString value(xmlGetNoNsProp(node_->XmlNode(), attr_->name));
  return FromXmlText(value.get());
}

void TBalcXmlAttribute::SetContent(std::string_view AContent) {
  const std::string value = ToXmlText(AContent);
  xmlSetNsProp(node_->XmlNode(), attr_->ns, attr_->name, X(value));
}

// ---- namespace ----

TBalcXmlNamespace::~TBalcXmlNamespace() {
  if (ns_ == nullptr) return;
  xmlNode* element = node_->XmlNode();
  if (element != nullptr) {
    for (xmlNs** link = &element->nsDef; *link != nullptr; link = &(*link)->next) {
      if (*link == ns_) {
        *link = ns_->next;
        break;
      }
    }
    ReplaceNsReferences(element, ns_, nullptr);
  }
  ns_->next = nullptr;
  xmlFreeNs(ns_);
}

std::string TBalcXmlNamespace::Prefixo() const { return FromXmlText(ns_->prefix); }

std::string TBalcXmlNamespace::Content() const { return FromXmlText(ns_->href); }

void TBalcXmlNamespace::SetPrefixo(std::string_view APrefix) {
  Replace(Content(), platform::Aparar(ToXmlText(APrefix)));
}

void TBalcXmlNamespace::SetContent(std::string_view AHref) {
  const std::string href = platform::Aparar(ToXmlText(AHref));
  if (href.empty()) throw EBalcXmlException("Erro Namespace não pode ser vazio ou nulo");
  Replace(href, Prefixo());
}

void TBalcXmlNamespace::Replace(const std::string& href, const std::string& prefix) {
  xmlNode* element = node_->XmlNode();
  // Two declarations of one prefix on an element would not be XML.
  for (xmlNs* other = element->nsDef; other != nullptr; other = other->next) {
    if (other != ns_ && Prefixo() != prefix && FromXmlText(other->prefix) == prefix) {
      throw EBalcXmlException("Erro ao adicionar namespace");
    }
  }
  xmlNs* fresh = xmlNewNs(nullptr, X(href), prefix.empty() ? nullptr : X(prefix));
  if (fresh == nullptr) throw EBalcXmlException("Erro ao adicionar namespace");
  for (xmlNs** link = &element->nsDef; *link != nullptr; link = &(*link)->next) {
    if (*link == ns_) {
      fresh->next = ns_->next;
      *link = fresh;
      break;
    }
  }
  ReplaceNsReferences(element, ns_, fresh);
  ns_->next = nullptr;
  xmlFreeNs(ns_);
  ns_ = fresh;
}

}  // namespace fiscal
