// Test helpers over written XML: XPath look-ups in the NF-e namespace and
// validation against a published schema package, both through libxml2.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fiscal::testing {

inline const std::string kSchemaPL009 = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_009_V4/nfe_v4.00.xsd";
inline const std::string kSchemaPL010 = std::string(BALCORA_RESOURCES_DIR) + "/schemas/PL_010_V1.30/nfe_v4.00.xsd";

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

inline DocPtr Parse(const std::string& xml) {
  return DocPtr(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "doc.xml", nullptr,
                              XML_PARSE_NONET));
}

// Nodes of an XPath where "n:" is the NF-e namespace.
class XmlProbe {
 public:
  explicit XmlProbe(const std::string& xml) : doc_(Parse(xml)) {}
  bool Ok() const { return doc_ != nullptr; }

  std::vector<xmlNode*> Nodes(const std::string& xpath) const {
    std::vector<xmlNode*> out;
    if (!doc_) return out;
    xmlXPathContext* ctx = xmlXPathNewContext(doc_.get());
    xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
    xmlXPathRegisterNs(ctx, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
    xmlXPathObject* res = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), ctx);
    if (res && res->nodesetval) {
      for (int i = 0; i < res->nodesetval->nodeNr; ++i) out.push_back(res->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(res);
    xmlXPathFreeContext(ctx);
    return out;
  }

  // Text of the first match; "<none>" when nothing matches.
  std::string Text(const std::string& xpath) const {
    const auto nodes = Nodes(xpath);
    if (nodes.empty()) return "<none>";
    xmlChar* c = xmlNodeGetContent(nodes.front());
    std::string s = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return s;
  }

  std::size_t Count(const std::string& xpath) const { return Nodes(xpath).size(); }

  // Local names of the element children of the first match.
  std::vector<std::string> Children(const std::string& xpath) const {
    std::vector<std::string> names;
    const auto nodes = Nodes(xpath);
    if (nodes.empty()) return names;
    for (xmlNode* c = nodes.front()->children; c; c = c->next) {
      if (c->type == XML_ELEMENT_NODE) names.emplace_back(reinterpret_cast<const char*>(c->name));
    }
    return names;
  }

 private:
  DocPtr doc_;
};

// Schema errors of the document; empty when it is valid. Compiled schemas
// are kept for the whole test program.
inline std::vector<std::string> SchemaErrors(const std::string& xml, const std::string& xsd) {
  static std::map<std::string, xmlSchema*> cache;
  xmlSchema*& schema = cache[xsd];
  if (!schema) {
    xmlSchemaParserCtxt* pctx = xmlSchemaNewParserCtxt(xsd.c_str());
    schema = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
  }
  std::vector<std::string> errors;
  if (!schema) return {"schema did not compile: " + xsd};
  DocPtr doc = Parse(xml);
  if (!doc) return {"not well-formed"};
  xmlSchemaValidCtxt* vctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      vctx,
      [](void* user, xmlErrorPtr e) {
        auto* list = static_cast<std::vector<std::string>*>(user);
        list->push_back(e && e->message ? e->message : "?");
      },
      &errors);
  xmlSchemaValidateDoc(vctx, doc.get());
  xmlSchemaFreeValidCtxt(vctx);
  return errors;
}

}  // namespace fiscal::testing
