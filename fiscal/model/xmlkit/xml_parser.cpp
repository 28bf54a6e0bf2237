// Safe libxml2 parsing for the XML document model.
#include "fiscal/model/xmlkit/xml_parser.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "fiscal/model/xmlkit/xml_exception.h"
#include "platform/text_utils.h"

namespace fiscal {

namespace {

// Entities are never substituted or loaded and the network is never used;
// XML_PARSE_HUGE stays off so libxml2 keeps its size and depth limits.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

constexpr const char* kUnknownError = "Documento XML inválido.";

std::string MessageOf(const xmlError* error) {
  if (error == nullptr || error->message == nullptr) return {};
  return platform::Aparar(error->message);
}

struct ParserCtxtFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserCtxtHandle = std::unique_ptr<xmlParserCtxt, ParserCtxtFree>;

// After a fatal error libxml2 goes on through the rest of the text, and
// some of its recovery takes time in the square of what is left (a long
// comment full of "-", a run of "<" or "&"): the first fatal error of the
// document itself ends the parse, and it is the one reported. Errors
// inside entity content come from contexts libxml2 makes for them and
// are left to it.
thread_local xmlParserCtxt* tDocumentContext = nullptr;

void StopAtFatalError(void* /*userData*/, xmlError* error) {
  if (error != nullptr && error->level == XML_ERR_FATAL && tDocumentContext != nullptr &&
      error->ctxt == tDocumentContext)
    xmlStopParser(tDocumentContext);
}

// The context whose fatal errors end its parse, for the parse's length.
class TDocumentContext {
 public:
  explicit TDocumentContext(xmlParserCtxt* Context) { tDocumentContext = Context; }
  ~TDocumentContext() { tDocumentContext = nullptr; }
  TDocumentContext(const TDocumentContext&) = delete;
  TDocumentContext& operator=(const TDocumentContext&) = delete;
};

// The attributes of one start tag: libxml2 checks each new one against all
// the others, so a tag with very many takes time in their square. No
// document of the system comes near this.
constexpr std::size_t kMaxAttributesPerElement = 256;

// A linear look at the markup: comments, CDATA sections, processing
// instructions and declarations are passed over, quoted values are not
// markup, and each start tag's attributes are counted.
void CheckAttributeCounts(std::string_view text) {
  std::size_t at = text.find('<');
  while (at != std::string_view::npos) {
    const std::string_view rest = text.substr(at);
    std::size_t end = std::string_view::npos;
    if (rest.starts_with("<!--")) {
      end = text.find("-->", at + 4);
      if (end != std::string_view::npos) end += 2;
    } else if (rest.starts_with("<![CDATA[")) {
      end = text.find("]]>", at + 9);
      if (end != std::string_view::npos) end += 2;
    } else if (rest.starts_with("<?")) {
      end = text.find("?>", at + 2);
      if (end != std::string_view::npos) end += 1;
    } else if (rest.starts_with("<!")) {
      // A declaration, with an internal subset in brackets.
      int depth = 0;
      for (std::size_t i = at + 2; i < text.size() && end == std::string_view::npos; ++i) {
        if (text[i] == '[') ++depth;
        else if (text[i] == ']') --depth;
        else if (text[i] == '>' && depth <= 0) end = i;
      }
    } else {
      std::size_t attributes = 0;
      char quote = 0;
      for (std::size_t i = at + 1; i < text.size() && end == std::string_view::npos; ++i) {
        const char c = text[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '=') {
          if (++attributes > kMaxAttributesPerElement)
            throw EBalcXmlException("Documento XML inválido: elemento com mais de " +
                                    std::to_string(kMaxAttributesPerElement) + " atributos.");
        } else if (c == '>' || c == '<') {
          end = c == '>' ? i : i - 1;
        }
      }
    }
    // What is left unterminated is libxml2's to report.
    if (end == std::string_view::npos) return;
    at = text.find('<', end + 1);
  }
}

template <typename ReadFn>
XmlDocHandle Parse(std::string_view text, ReadFn read) {
  EnsureLibXml2();
  CheckAttributeCounts(text);
  xmlResetLastError();
  ParserCtxtHandle ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EBalcXmlException(LibXml2LastError());
  ctxt->sax->serror = StopAtFatalError;
  XmlDocHandle doc;
  {
    TDocumentContext stop_at_fatal_error(ctxt.get());
    doc.reset(read(ctxt.get()));
  }
  if (!doc || !ctxt->wellFormed) {
    std::string message = MessageOf(xmlCtxtGetLastError(ctxt.get()));
    if (message.empty()) message = LibXml2LastError();
    throw EBalcXmlException(message);
  }
  return doc;
}

}  // namespace

void XmlDocFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

void EnsureLibXml2() {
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
  if (text.size() > static_cast<std::size_t>(INT_MAX)) throw EBalcXmlException(kUnknownError);
  return Parse(text, [&](xmlParserCtxt* ctxt) {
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
  return Parse(text, [&](xmlParserCtxt* ctxt) {
    return xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), filename.c_str(),
                             nullptr, kParseOptions);
  });
}

}  // namespace fiscal
