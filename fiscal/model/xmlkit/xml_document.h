// TBalcXmlDocument: one libxml2 document with its root wrapper; loads XML
// text and files, makes detached elements and serialises back to text.
// XML text is held as UTF-8 bytes in std::string.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/model/xmlkit/xml_exception.h"
#include "fiscal/model/xmlkit/xml_node.h"

struct _xmlDoc;

namespace fiscal {

// The libxml2 save options (XML_SAVE_FORMAT .. XML_SAVE_WSNONSIG).
enum class TSaveOption : unsigned {
  soFormat = 1,
  soNoDecl = 2,
  soNoEmpty = 4,
  soNoXhtml = 8,
  soXhtml = 16,
  soAsXml = 32,
  soAsHtml = 64,
  soWsNonSig = 128
};

// A set of save options; libxml2 receives the sum of its members.
class TSaveOptions {
 public:
  TSaveOptions() = default;
  TSaveOptions(std::initializer_list<TSaveOption> options) {
    for (TSaveOption o : options) Include(o);
  }
  void Include(TSaveOption o) { mask_ |= static_cast<unsigned>(o); }
  void Exclude(TSaveOption o) { mask_ &= ~static_cast<unsigned>(o); }
  bool Contains(TSaveOption o) const { return (mask_ & static_cast<unsigned>(o)) != 0; }
  int Mask() const { return static_cast<int>(mask_); }
  bool operator==(const TSaveOptions&) const = default;

 private:
  unsigned mask_ = 0;
};

class TBalcXmlDocument {
 public:
  // With a name, a root element of that name (in ANamespace when given).
  explicit TBalcXmlDocument(std::string_view AName = {}, std::string_view ANamespace = {},
                            std::string_view APrefix = {});
  ~TBalcXmlDocument();
  TBalcXmlDocument(const TBalcXmlDocument&) = delete;
  TBalcXmlDocument& operator=(const TBalcXmlDocument&) = delete;

  _xmlDoc* XmlDoc() const { return doc_; }
  // libxml2's own document name; empty for documents made here.
  std::string Name() const;

  TBalcXmlNode* Root() const { return root_.get(); }
  // Destroys the current root (and its tree) and makes ANode the root.
  void SetRoot(std::unique_ptr<TBalcXmlNode> ANode);

  TSaveOptions SaveOptions() const { return save_options_; }
  void SetSaveOptions(TSaveOptions options) { save_options_ = options; }

  // Detached nodes of this document; the caller owns them until appended.
  std::unique_ptr<TBalcXmlNode> CreateElement(std::string_view AName,
                                              std::string_view ANamespace = {},
                                              std::string_view APrefix = {});
  std::unique_ptr<TBalcXmlNode> CreateCDATA(std::string_view AContent);

  // Drops the root and its tree; the document stays.
  void Clear();

  // A failed load raises libxml2's message and leaves the document as it was.
  void LoadFromXml(std::string_view AXmlDocument);
  void LoadFromFile(const std::string& AFilename);
  // Reads the stream from its current position to its end.
  void LoadFromStream(std::istream& AStream);

  // The serialised document in UTF-8 under SaveOptions.
  std::string Xml() const;
  void SaveToFile(const std::string& AFilename) const;
  void SaveToStream(std::ostream& AStream) const;

 private:
  // Takes a parsed document in place of the current one.
  void Adopt(_xmlDoc* parsed);

  _xmlDoc* doc_ = nullptr;
  std::unique_ptr<TBalcXmlNode> root_;
  TSaveOptions save_options_{TSaveOption::soFormat, TSaveOption::soAsXml};
};

}  // namespace fiscal
