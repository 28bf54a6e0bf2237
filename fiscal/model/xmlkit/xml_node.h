// The wrappers of a libxml2 tree: nodes, attributes and namespace
// declarations, their lists and enumerators. Wrapping is eager: wrapping a
// node wraps its whole subtree, and every wrapper owns (and frees) what it
// wraps. A detached node (from CreateElement or CreateCDATA) must be
// appended or destroyed before its document is destroyed or reloaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/model/xmlkit/xml_exception.h"

struct _xmlNode;
struct _xmlAttr;
struct _xmlNs;

namespace fiscal {

class TBalcXmlDocument;
class TBalcXmlNode;
class TBalcXmlAttribute;
class TBalcXmlNamespace;

// Values 1 to 21 are libxml2's node-type codes; any other reads ntUnknown.
enum class TBalcXmlNodeType {
  ntUnknown, ntElement, ntAttribute, ntText, ntCData, ntEntityRef, ntEntity,
  ntProcessingInstr, ntComment, ntDocument, ntDocType, ntDocFragment,
  ntNotation, ntHtmlDocument, ntDtd, ntElementDeclaration,
  ntAttributeDeclaration, ntEntityDeclaration, ntNamespaceDeclaration,
  ntXIncludeStart, ntXIncludeEnd, ntDocbDocument
};

// A position over one list, starting before the first item. After the last
// item MoveNext returns false and starts again from the first.
template <typename TList, typename TItem>
class TBalcXmlListEnumerator {
 public:
  explicit TBalcXmlListEnumerator(const TList& list) : list_(&list) {}

  bool MoveNext() {
    if (position_ < static_cast<std::ptrdiff_t>(list_->Count()) - 1) {
      ++position_;
      return true;
    }
    position_ = -1;
    return false;
  }

  TItem* Current() const {
    if (position_ < 0 || position_ >= static_cast<std::ptrdiff_t>(list_->Count())) return nullptr;
    return list_->Items(static_cast<std::size_t>(position_));
  }

 private:
  const TList* list_;
  std::ptrdiff_t position_ = -1;
};

// An owning list of wrappers in document order.
template <typename TItem>
class TBalcXmlWrapperList {
 public:
  explicit TBalcXmlWrapperList(TBalcXmlNode* parent) : parent_(parent) {}
  TBalcXmlWrapperList(const TBalcXmlWrapperList&) = delete;
  TBalcXmlWrapperList& operator=(const TBalcXmlWrapperList&) = delete;

  TBalcXmlNode* Parent() const { return parent_; }
  std::size_t Count() const { return items_.size(); }
  TItem* Items(std::size_t index) const { return items_.at(index).get(); }
  TItem* operator[](std::size_t index) const { return Items(index); }

  // Destroys the item (freeing what it wraps); the others keep their order.
  void Remove(TItem* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (it->get() == item) {
        std::unique_ptr<TItem> doomed = std::move(*it);
        items_.erase(it);
        return;
      }
    }
    throw EBalcXmlException("Item não se encontra na lista.");
  }

  bool Contains(const TItem* item) const {
    for (const auto& p : items_) {
      if (p.get() == item) return true;
    }
    return false;
  }

  // Range-for over the items.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Internal: the owner appends and tears down its entries.
  TItem* Append(std::unique_ptr<TItem> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  void DestroyAll() {
    while (!items_.empty()) items_.pop_back();
  }

 private:
  TBalcXmlNode* parent_;
  std::vector<std::unique_ptr<TItem>> items_;
};

class TBalcXMLNodeList : public TBalcXmlWrapperList<TBalcXmlNode> {
 public:
  using TBalcXmlWrapperList::TBalcXmlWrapperList;
  using Enumerator = TBalcXmlListEnumerator<TBalcXMLNodeList, TBalcXmlNode>;

  // First child whose Name is exactly `name` (text children are "text").
  TBalcXmlNode* Find(std::string_view name) const;
  std::vector<TBalcXmlNode*> FindAll(std::string_view name) const;
  // The same by LocalName, whatever the prefix.
  TBalcXmlNode* FindAnyNs(std::string_view name) const;
  std::vector<TBalcXmlNode*> FindAllAnyNs(std::string_view name) const;
  Enumerator GetEnumerator() const { return Enumerator(*this); }
};

class TBalcXMLAttributeList : public TBalcXmlWrapperList<TBalcXmlAttribute> {
 public:
  using TBalcXmlWrapperList::TBalcXmlWrapperList;
  using Enumerator = TBalcXmlListEnumerator<TBalcXMLAttributeList, TBalcXmlAttribute>;

  TBalcXmlAttribute* Find(std::string_view name) const;
  Enumerator GetEnumerator() const { return Enumerator(*this); }
};

class TBalcXMLNamespaceList : public TBalcXmlWrapperList<TBalcXmlNamespace> {
 public:
  using TBalcXmlWrapperList::TBalcXmlWrapperList;
  using Enumerator = TBalcXmlListEnumerator<TBalcXMLNamespaceList, TBalcXmlNamespace>;

  // Declares the namespace on the owning element and puts the element in it.
  TBalcXmlNamespace* Add(std::string_view ANamespace, std::string_view APrefix = {});
  Enumerator GetEnumerator() const { return Enumerator(*this); }
};

using TBalcXMLNodeListEnumerator = TBalcXMLNodeList::Enumerator;
using TBalcXMLAttributeListEnumerator = TBalcXMLAttributeList::Enumerator;
using TBalcXMLNamespaceListEnumerator = TBalcXMLNamespaceList::Enumerator;

class TBalcXmlNode {
 public:
  // Wraps an existing libxml2 node and its whole subtree.
  TBalcXmlNode(TBalcXmlDocument* ADocument, _xmlNode* ANode);
  ~TBalcXmlNode();
  TBalcXmlNode(const TBalcXmlNode&) = delete;
  TBalcXmlNode& operator=(const TBalcXmlNode&) = delete;

  TBalcXmlDocument* Document() const { return document_; }
  _xmlNode* XmlNode() const { return node_; }
  TBalcXmlNodeType NodeType() const;

  std::string Name() const;
  void SetName(std::string_view AName);
  std::string LocalName() const;

  TBalcXMLNamespaceList& Namespaces() { return namespaces_; }
  const TBalcXMLNamespaceList& Namespaces() const { return namespaces_; }
  TBalcXMLNodeList& Childrens() { return childrens_; }
  const TBalcXMLNodeList& Childrens() const { return childrens_; }
  TBalcXMLAttributeList& Attributes() { return attributes_; }
  const TBalcXMLAttributeList& Attributes() const { return attributes_; }

  // Text of the node and all its descendants.
  std::string Content() const;
  // Appends text; a value holding "<![CDATA[" appends a CDATA child instead.
  void SetContent(std::string_view AContent);

  std::string OuterXml() const;
  std::string InnerXml() const;

  bool FloatIsIntString() const { return float_is_int_string_; }
  void SetFloatIsIntString(bool value) { float_is_int_string_ = value; }

  TBalcXmlNode* AddChild(std::string_view AName, std::string_view ANamespace = {},
                         std::string_view APrefix = {});
  // Moves a detached node in as the last child; nothing for an absent node.
  // Returns the appended wrapper (null when nothing was appended).
  TBalcXmlNode* AppendChild(std::unique_ptr<TBalcXmlNode> ANode);
  // Copies the elements of an XML fragment in as children.
  void ImportXml(std::string_view AXmlString);

  TBalcXmlAttribute* SetAttribute(std::string_view AName, std::string_view AContent);
  // Declares a namespace on the element without putting the element in it.
  TBalcXmlNamespace* SetNamespace(std::string_view AHref, std::string_view APrefix = {});

  bool GetNextChild(TBalcXmlNode*& ANode);
  bool GetNextAttribute(TBalcXmlAttribute*& AAttribute);
  bool GetNextNamespace(TBalcXmlNamespace*& ANamespace);

  std::string AsString() const { return Content(); }
  int AsInteger() const;
  // With the system's decimal separator, the comma.
  double AsDouble() const;
  // Days since 30 December 1899; `format` is the short date format
  // ("dd/mm/yyyy", "yyyy/mm/dd"...). An empty text and "0" give 0.
  double AsDateTime(std::string_view format) const;
  double AsDate(std::string_view format) const;
  double AsTime(std::string_view format) const;

 private:
  friend class TBalcXmlDocument;
  void SetDocumentTree(TBalcXmlDocument* document);

  TBalcXmlDocument* document_;
  _xmlNode* node_;
  TBalcXMLNamespaceList namespaces_;
  TBalcXMLNodeList childrens_;
  TBalcXMLAttributeList attributes_;
  TBalcXMLNodeListEnumerator child_enumerator_;
  TBalcXMLAttributeListEnumerator attribute_enumerator_;
  TBalcXMLNamespaceListEnumerator namespace_enumerator_;
  bool float_is_int_string_ = false;
};

class TBalcXmlAttribute {
 public:
  TBalcXmlAttribute(TBalcXmlNode* ANode, _xmlAttr* AAttribute) : node_(ANode), attr_(AAttribute) {}
  ~TBalcXmlAttribute();
  TBalcXmlAttribute(const TBalcXmlAttribute&) = delete;
  TBalcXmlAttribute& operator=(const TBalcXmlAttribute&) = delete;

  TBalcXmlNode* Node() const { return node_; }
  _xmlAttr* XmlAttribute() const { return attr_; }
  std::string Name() const;
  void SetName(std::string_view AName);
  std::string Content() const;
  void SetContent(std::string_view AContent);

 private:
  TBalcXmlNode* node_;
  _xmlAttr* attr_;
};

class TBalcXmlNamespace {
 public:
  TBalcXmlNamespace(TBalcXmlNode* ANode, _xmlNs* ANamespace) : node_(ANode), ns_(ANamespace) {}
  ~TBalcXmlNamespace();
  TBalcXmlNamespace(const TBalcXmlNamespace&) = delete;
  TBalcXmlNamespace& operator=(const TBalcXmlNamespace&) = delete;

  TBalcXmlNode* Node() const { return node_; }
  _xmlNs* XmlNamespace() const { return ns_; }
  // Empty for a default namespace.
  std::string Prefixo() const;
  void SetPrefixo(std::string_view APrefix);
  // The namespace URI.
  std::string Content() const;
  void SetContent(std::string_view AHref);

 private:
  void Replace(const std::string& href, const std::string& prefix);

  TBalcXmlNode* node_;
  _xmlNs* ns_;
};

}  // namespace fiscal
