// libxml2 parsing as the document model does it: no network, no external
// DTD or entity loading, libxml2's default size and depth limits, nothing
// printed. Failures raise EBalcXmlException with libxml2's own message.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;

namespace fiscal {

struct XmlDocFree {
  void operator()(_xmlDoc* doc) const;
};
using XmlDocHandle = std::unique_ptr<_xmlDoc, XmlDocFree>;

// Makes sure libxml2 is initialised (once per process).
void EnsureLibXml2();

XmlDocHandle ParseXmlMemory(std::string_view text);
XmlDocHandle ParseXmlFile(const std::string& filename);

// libxml2's last error message without its line break; a fallback text
// when libxml2 recorded none.
std::string LibXml2LastError();

}  // namespace fiscal
