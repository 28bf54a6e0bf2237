// Safe libxml2 parsing for the XML document model.
#include "fiscal/model/xmlkit/xml_parser.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Entities are never substituted or loaded and the network is never used;
// XML_PARSE_HUGE stays off so libxml2 keeps its size and depth limits.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Also the message for input longer than INT_MAX bytes, which is refused before libxml2 sees it.
constexpr const char* kUnknownError = "Documento XML inválido.";

// Empty for a missing error or message, so that callers can test for it and choose a fallback.
std::string MessageOf(const xmlError* error) {
  if (error == nullptr || error->message == nullptr) return {};
  return platform::Aparar(error->message);
}

struct ParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserCtxtHandle = std::unique_ptr<xmlParserCtxt, ParserCtxtFree>;

// `read` builds the tree on the context it is handed; this function owns both and frees them on
// every way out.
template <typename ReadFn>
XmlDocHandle Parse(ReadFn read) {
  EnsureLibXml2();
  // Without this, an error left by an earlier call could be reported for this document.
  xmlResetLastError();
  ParserCtxtHandle ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EBalcXmlException(LibXml2LastError());
  XmlDocHandle doc(read(ctxt.get()));
  // A tree alone is not enough: the context must also count it well formed. On a throw the handle
  // frees the tree.
  if (!doc || !ctxt->wellFormed) {
    // Read while the context is alive, since the error belongs to it.
    std::string message = MessageOf(xmlCtxtGetLastError(ctxt.get()));
    if (message.empty()) message = LibXml2LastError();
    throw EBalcXmlException(message);
  }
  return doc;
}

}  // namespace

void XmlDocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

void EnsureLibXml2() {
  // A static local is initialised once, even when several threads arrive together.
  static const bool initialised = [] {
    LIBXML_TEST_VERSION
    xmlInitParser();
    return true;
  }();
  (void)initialised;
}

std::string LibXml2LastError() {
  std::string message = MessageOf(xmlGetLastError());
  return message.empty() ? kUnknownError : message;
}

XmlDocHandle ParseXmlMemory(std::string_view text) {
  // libxml2 takes the length as an int, so a larger size would not survive the cast below.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw EBalcXmlException(kUnknownError);
  return Parse([&](xmlParserCtxt* ctxt) {
    // An empty view may hold a null pointer; "" gives libxml2 a real address.
    return xmlCtxtReadMemory(ctxt, text.empty() ? "" : text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                             kParseOptions);
  });
}

XmlDocHandle ParseXmlFile(const std::string& filename) {
  // Read here so that libxml2 prints nothing for a file it cannot open.
  std::ifstream file(filename, std::ios::binary);
  if (!file) throw EBalcXmlException("failed to load external entity \"" + filename + "\"");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw EBalcXmlException(kUnknownError);
  // The file name goes along as the document's URL.
  return Parse([&](xmlParserCtxt* ctxt) {
    return xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), filename.c_str(),
                             nullptr, kParseOptions);
  });
}

}  // namespace fiscal
