// The document wrapper: creation, loading and saving through libxml2.
#include "fiscal/model/xmlkit/xml_document.h"

#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <istream>
#include <iterator>
#include <ostream>

#include "fiscal/model/xmlkit/xml_parser.h"
#include "fiscal/model/xmlkit/xml_text.h"

namespace fiscal {

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

struct XmlBufferFree {
  void operator()(xmlBuffer* b) const { xmlBufferFree(b); }
};

constexpr const char* kEncoding = "UTF-8";

}  // namespace

TBalcXmlDocument::TBalcXmlDocument(std::string_view AName, std::string_view ANamespace,
                                   std::string_view APrefix) {
  EnsureLibXml2();
  doc_ = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (doc_ == nullptr) throw EBalcXmlException(LibXml2LastError());
  if (!AName.empty()) {
    try {
      SetRoot(CreateElement(AName, ANamespace, APrefix));
    } catch (...) {
      xmlFreeDoc(doc_);
      throw;
    }
  }
}

TBalcXmlDocument::~TBalcXmlDocument() {
  root_.reset();
  xmlFreeDoc(doc_);
}

std::string TBalcXmlDocument::Name() const {
  return doc_->name == nullptr ? std::string() : std::string(doc_->name);
}

void TBalcXmlDocument::SetRoot(std::unique_ptr<TBalcXmlNode> ANode) {
  root_.reset();
  if (!ANode || ANode->XmlNode() == nullptr) return;
  xmlNode* previous = xmlDocSetRootElement(doc_, ANode->XmlNode());
  if (previous != nullptr) xmlFreeNode(previous);
  ANode->SetDocumentTree(this);
  root_ = std::move(ANode);
}

std::unique_ptr<TBalcXmlNode> TBalcXmlDocument::CreateElement(std::string_view AName,
                                                              std::string_view ANamespace,
                                                              std::string_view APrefix) {
  const std::string name = ToXmlText(AName);
  if (name.empty()) throw EBalcXmlException("O nome do nó não pode ser vazio.");
  if (xmlValidateQName(X(name), 0) != 0) {
    throw EBalcXmlException("Nome inválido para o XML: " + name);
  }
  xmlNode* node = xmlNewDocNode(doc_, nullptr, X(name), nullptr);
  if (node == nullptr) throw EBalcXmlException(LibXml2LastError());
  auto element = std::make_unique<TBalcXmlNode>(this, node);
  if (!ANamespace.empty()) element->SetNamespace(ANamespace, APrefix);
  return element;
}

std::unique_ptr<TBalcXmlNode> TBalcXmlDocument::CreateCDATA(std::string_view AContent) {
  const std::string content = ToXmlText(AContent);
  xmlNode* node = xmlNewCDataBlock(doc_, X(content), static_cast<int>(content.size()));
  if (node == nullptr) throw EBalcXmlException(LibXml2LastError());
  return std::make_unique<TBalcXmlNode>(this, node);
}

void TBalcXmlDocument::Clear() { root_.reset(); }

void TBalcXmlDocument::Adopt(_xmlDoc* parsed) {
  XmlDocHandle guard(parsed);
  xmlNode* element = xmlDocGetRootElement(parsed);
  if (element == nullptr) throw EBalcXmlException(LibXml2LastError());
  root_.reset();
  xmlFreeDoc(doc_);
  doc_ = guard.release();
  root_ = std::make_unique<TBalcXmlNode>(this, element);
}

void TBalcXmlDocument::LoadFromXml(std::string_view AXmlDocument) {
  Adopt(ParseXmlMemory(AXmlDocument).release());
}

void TBalcXmlDocument::LoadFromFile(const std::string& AFilename) {
  Adopt(ParseXmlFile(ToXmlText(AFilename)).release());
}

void TBalcXmlDocument::LoadFromStream(std::istream& AStream) {
  const std::string bytes{std::istreambuf_iterator<char>(AStream),
                          std::istreambuf_iterator<char>()};
  LoadFromXml(bytes);
}

std::string TBalcXmlDocument::Xml() const {
  std::unique_ptr<xmlBuffer, XmlBufferFree> buffer(xmlBufferCreate());
  if (!buffer) throw EBalcXmlException(LibXml2LastError());
  xmlSaveCtxt* ctxt = xmlSaveToBuffer(buffer.get(), kEncoding, save_options_.Mask());
  if (ctxt == nullptr) throw EBalcXmlException(LibXml2LastError());
  const long written = xmlSaveDoc(ctxt, doc_);
  const int closed = xmlSaveClose(ctxt);
  if (written == -1 || closed == -1) throw EBalcXmlException(LibXml2LastError());
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

void TBalcXmlDocument::SaveToFile(const std::string& AFilename) const {
  xmlSaveCtxt* ctxt = xmlSaveToFilename(ToXmlText(AFilename).c_str(), kEncoding,
                                        save_options_.Mask());
  if (ctxt == nullptr) throw EBalcXmlException(LibXml2LastError());
  const long written = xmlSaveDoc(ctxt, doc_);
  const int closed = xmlSaveClose(ctxt);
  if (written == -1 || closed == -1) throw EBalcXmlException(LibXml2LastError());
}

void TBalcXmlDocument::SaveToStream(std::ostream& AStream) const {
  const std::string xml = Xml();
  AStream.write(xml.data(), static_cast<std::streamsize>(xml.size()));
}

}  // namespace fiscal
