/*
 * Builds, serialises, parses and edits XML trees through the public calls of the document classes
 * and compares the resulting text or node contents. Many tests write a tree out and load the text
 * into a second document, so escaping and encoding are checked in both directions. Nodes reached
 * from Root() are plain pointers into their document, while CreateElement gives a detached node
 * that must be moved in with AppendChild or SetRoot. Failures are expected as EBalcXmlException,
 * except in the typed readers, which throw EConvertError. Some messages are compared literally, so
 * rewording one breaks a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "fiscal/model/xmlkit/xml_document.h"
#include "platform/date_time.h"

namespace fiscal {
namespace {

constexpr const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string Serialise(TBalcXmlNode& node) { return node.OuterXml(); }

// A missing root is a valid state and not an error. With the declaration switched off the result
// is truly empty, without the closing newline that a document with a root gets.
TEST(XmlDocument, EmptyDocumentSerialisesToDeclarationOrNothing) {
  TBalcXmlDocument doc;
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_EQ(doc.Xml(), kDecl);
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  EXPECT_EQ(doc.Xml(), "");
}

TEST(XmlDocument, SaveOptionsMaskIsTheSumOfMembers) {
  TBalcXmlDocument doc;
  EXPECT_EQ(doc.SaveOptions().Mask(), 1 + 32);
  // Eight options filling the value 255 (1+2+4+...+128) means that each one owns its own bit.
  // Adding or reordering members would change masks such as the default 1 + 32 above.
  TSaveOptions all{TSaveOption::soFormat,  TSaveOption::soNoDecl,  TSaveOption::soNoEmpty,
                   TSaveOption::soNoXhtml, TSaveOption::soXhtml,   TSaveOption::soAsXml,
                   TSaveOption::soAsHtml,  TSaveOption::soWsNonSig};
  EXPECT_EQ(all.Mask(), 255);
}

TEST(XmlDocument, NoDeclarationAndNoSelfClosingTags) {
  TBalcXmlDocument doc("nfeProc");
  doc.SetSaveOptions({TSaveOption::soNoDecl, TSaveOption::soNoEmpty});
  doc.Root()->AddChild("vazio");
  EXPECT_EQ(doc.Xml(), "<nfeProc><vazio></vazio></nfeProc>\n");
}

TEST(XmlDocument, RootWithNamespaceDeclaresIt) {
  TBalcXmlDocument doc("NFe", "http://www.portalfiscal.inf.br/nfe");
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  EXPECT_EQ(doc.Xml(), "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>\n");
  ASSERT_EQ(doc.Root()->Namespaces().Count(), 1u);
  // An empty prefix marks the default namespace, which is why the declaration reads xmlns= with no
  // colon.
  EXPECT_EQ(doc.Root()->Namespaces()[0]->Prefixo(), "");
}

// A CDATA opening inside the content turns the whole value into a CDATA section, and text around
// it is lost: "antes<![CDATA[dentro]]>depois" keeps just "dentro". An opening that is not closed
// leaves an empty section. Without the marker, &, < and > are escaped, while quotes stay as they
// are because element text does not need them escaped.
TEST(XmlNode, ContentEscapingAndCData) {
  struct Case {
    const char* content;
    const char* xml;
  } cases[] = {
      {"A & B", "<x>A &amp; B</x>"},
      {"1 < 2 > 0", "<x>1 &lt; 2 &gt; 0</x>"},
      {"D'Ávila \"aspas\"", "<x>D'Ávila \"aspas\"</x>"},
      {"<![CDATA[a < b & c]]>", "<x><![CDATA[a < b & c]]></x>"},
      {"antes<![CDATA[dentro]]>depois", "<x><![CDATA[dentro]]></x>"},
      {"<![CDATA[sem fim", "<x><![CDATA[]]></x>"},
  };
  TBalcXmlDocument doc;
  for (const auto& c : cases) {
    auto node = doc.CreateElement("x");
    node->SetContent(c.content);
    EXPECT_EQ(Serialise(*node), c.xml) << c.content;
  }
}

// On an element SetContent adds to the text already there. On an attribute it replaces the value,
// as AttributesAreReplacedAndRenamed shows.
TEST(XmlNode, ContentTwiceAppendsTwice) {
  TBalcXmlDocument doc;
  auto node = doc.CreateElement("x");
  node->SetContent("ab");
  node->SetContent("cd");
  EXPECT_EQ(node->Content(), "abcd");
}

TEST(XmlNode, NonAsciiTextSurvivesWriteAndRead) {
  const std::string text = "Nº 12, 30°C, ação Ç é ü";
  TBalcXmlDocument doc("r");
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  doc.Root()->AddChild("t")->SetContent(text);
  doc.Root()->SetAttribute("a", text);
  EXPECT_EQ(doc.Root()->Childrens()[0]->Content(), text);
  const std::string xml = doc.Xml();
  // Finding the raw text in the output shows that the characters are written as UTF-8 and not as
  // numeric references such as &#231;.
  EXPECT_NE(xml.find(text), std::string::npos);

  TBalcXmlDocument again;
  again.LoadFromXml(xml);
  EXPECT_EQ(again.Root()->Childrens().Find("t")->Content(), text);
  EXPECT_EQ(again.Root()->Attributes().Find("a")->Content(), text);
}

TEST(XmlNode, InvalidUtf8IsTakenAsWindows1252) {
  TBalcXmlDocument doc("r");
  // E7 must be followed by continuation bytes in UTF-8 and E3 is not one, so the text falls back
  // to Windows-1252. The 80 byte tells that code page from Latin-1: it is the euro sign in the
  // first and a control character in the second.
  doc.Root()->SetContent("a\xE7\xE3o \x80");  // "ação €" in Windows-1252
  EXPECT_EQ(doc.Root()->Content(), "ação €");
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  TBalcXmlDocument again;
  again.LoadFromXml(doc.Xml());
  EXPECT_EQ(again.Root()->Content(), "ação €");
}

TEST(XmlNode, ControlCharactersXmlCannotCarryAreDropped) {
  TBalcXmlDocument doc("r");
  // The literal is split after \x01 because a hex escape swallows all hex digits that follow, and
  // b is one. The six bytes are a, 01, b, tab, c and 1F. XML 1.0 allows the tab but neither 01 nor
  // 1F, so four characters remain.
  doc.Root()->SetContent(std::string("a\x01" "b\tc\x1F", 6));
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  TBalcXmlDocument again;
  again.LoadFromXml(doc.Xml());
  EXPECT_EQ(again.Root()->Content(), "ab\tc");
}

TEST(XmlNode, LocalNameAfterFirstColon) {
  TBalcXmlDocument doc;
  EXPECT_EQ(doc.CreateElement("ds:Signature")->LocalName(), "Signature");
  EXPECT_EQ(doc.CreateElement("ds:Signature")->Name(), "ds:Signature");
  EXPECT_EQ(doc.CreateElement("NFe")->LocalName(), "NFe");
}

// The second document declares a prefix and puts a blank before the child, so the lookup has to
// match NFe by its local name and get past a text node.
TEST(XmlNode, FindIgnoresPrefixOfParsedNames) {
  for (const char* xml :
       {"<nfeProc><NFe/></nfeProc>",
        "<nfeProc xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"> <n:NFe/></nfeProc>"}) {
    TBalcXmlDocument doc;
    doc.LoadFromXml(xml);
    TBalcXmlNode* nfe = doc.Root()->Childrens().Find("NFe");
    ASSERT_NE(nfe, nullptr) << xml;
    EXPECT_EQ(nfe->NodeType(), TBalcXmlNodeType::ntElement);
    EXPECT_EQ(doc.Root()->Childrens().FindAnyNs("NFe"), nfe);
  }
}

TEST(XmlNode, FindOfMissingNameGivesNothing) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a><b/>texto<b/><c/></a>");
  const auto& children = doc.Root()->Childrens();
  EXPECT_EQ(children.Find("x"), nullptr);
  EXPECT_TRUE(children.FindAll("x").empty());
  EXPECT_EQ(children.FindAll("b").size(), 2u);
  // Character data sits in the child list under libxml2's fixed node name "text". Code that walks
  // or counts children of mixed content therefore meets text nodes as well as elements.
  ASSERT_NE(children.Find("text"), nullptr);
  EXPECT_EQ(children.Find("text")->NodeType(), TBalcXmlNodeType::ntText);
}

// The caller's pointer is the cursor: null asks for the first child, and running off the end
// returns false and sets it back to null. A loop that ran to its end can thus be started again
// with the same variable.
TEST(XmlNode, GetNextChildCyclesThroughChildren) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a><b/><c/></a>");
  TBalcXmlNode* node = nullptr;
  ASSERT_TRUE(doc.Root()->GetNextChild(node));
  EXPECT_EQ(node->Name(), "b");
  ASSERT_TRUE(doc.Root()->GetNextChild(node));
  EXPECT_EQ(node->Name(), "c");
  EXPECT_FALSE(doc.Root()->GetNextChild(node));
  EXPECT_EQ(node, nullptr);
  ASSERT_TRUE(doc.Root()->GetNextChild(node));
  EXPECT_EQ(node->Name(), "b");
}

// Current() is null both before the first MoveNext and after the last one, so MoveNext must
// succeed before the item is used.
TEST(XmlNode, ListEnumeratorStartsBeforeFirstItem) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a x=\"1\" y=\"2\"/>");
  auto e = doc.Root()->Attributes().GetEnumerator();
  EXPECT_EQ(e.Current(), nullptr);
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current()->Name(), "x");
  ASSERT_TRUE(e.MoveNext());
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), nullptr);
}

// A failed load must leave the old tree in place, so the new text has to parse completely before
// the root is exchanged. The bytes FF FE are refused here, whereas SetContent would take invalid
// UTF-8 as Windows-1252.
TEST(XmlDocument, MalformedTextRaisesAndKeepsPreviousRoot) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a><b/></a>");
  for (const char* bad : {"<a><b></a>", "", "texto", "<a>\xFF\xFE</a>"}) {
    try {
      doc.LoadFromXml(bad);
      FAIL() << "accepted: " << bad;
    } catch (const EBalcXmlException& e) {
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    ASSERT_NE(doc.Root(), nullptr);
    EXPECT_EQ(doc.Root()->Name(), "a");
    EXPECT_EQ(doc.Root()->Childrens().Count(), 1u);
  }
}

TEST(XmlDocument, MismatchedTagGivesLibxml2Message) {
  TBalcXmlDocument doc;
  try {
    doc.LoadFromXml("<a><b></a>");
    FAIL();
  } catch (const EBalcXmlException& e) {
    // The parser's own wording has to reach the exception. </a> is taken as the end of b, which
    // leaves a still open when the input runs out, hence the phrase about a premature end.
    EXPECT_NE(std::string(e.what()).find("Premature end of data"), std::string::npos) << e.what();
  }
}

// The document loads even though it declares an external entity, but the reference adds nothing to
// the content, neither the file's text nor the entity's name.
TEST(XmlDocument, EntitiesAreNeitherExpandedNorLoaded) {
  TBalcXmlDocument doc;
  // An external entity must never be read.
  doc.LoadFromXml(
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>");
  EXPECT_EQ(doc.Root()->Content().find("root"), std::string::npos);
  EXPECT_EQ(doc.Root()->Content(), "");
}

TEST(XmlDocument, ExponentialEntityExpansionIsRefused) {
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e0 \"lollollollollollol\">";
  // Each level refers ten times to the one below. The 18 characters of e0 would grow to 18 * 10^9
  // at e9, while the document itself stays small.
  for (int i = 1; i <= 9; ++i) {
    xml += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) xml += "&e" + std::to_string(i - 1) + ";";
    xml += "\">";
  }
  xml += "]><a>&e9;</a>";
  TBalcXmlDocument doc;
  bool refused = false;
  try {
    doc.LoadFromXml(xml);
  } catch (const EBalcXmlException&) {
    refused = true;
  }
  // Two outcomes are accepted: the parser rejects the text, or it loads without expanding the
  // entity, which keeps the content short.
  if (!refused) {
    EXPECT_LT(doc.Root()->Content().size(), 1000u);
  }
}

// The tags are balanced, so the nesting depth is the sole reason for the refusal. Lifting the
// parser's depth limit would make this fail.
TEST(XmlDocument, DeepNestingIsRefused) {
  std::string xml;
  for (int i = 0; i < 5000; ++i) xml += "<a>";
  for (int i = 0; i < 5000; ++i) xml += "</a>";
  TBalcXmlDocument doc;
  EXPECT_THROW(doc.LoadFromXml(xml), EBalcXmlException);
}

// Removing c closes the gap, so d moves from index 2 to index 1. The comment after the root
// belongs to the document and appears neither in the child list nor in the root's text. An item
// from another document's list raises an error instead of being unlinked.
TEST(XmlNodeList, RemoveKeepsOrderAndRefusesForeignItems) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a><b/><c/><d/></a><!-- fim -->");
  auto& children = doc.Root()->Childrens();
  children.Remove(children[1]);
  ASSERT_EQ(children.Count(), 2u);
  EXPECT_EQ(children[0]->Name(), "b");
  EXPECT_EQ(children[1]->Name(), "d");
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  EXPECT_EQ(doc.Root()->OuterXml(), "<a><b/><d/></a>");

  TBalcXmlDocument other;
  other.LoadFromXml("<x><y/></x>");
  try {
    children.Remove(other.Root()->Childrens()[0]);
    FAIL();
  } catch (const EBalcXmlException& e) {
    EXPECT_STREQ(e.what(), "Item não se encontra na lista.");
  }
}

// Each call is wrapped in a lambda so that it throws inside the loop's try block and not while the
// table is being built. A namespace made of blanks counts as empty, and removing null gives the
// same message as removing a foreign item.
TEST(XmlNode, ErrorTexts) {
  TBalcXmlDocument doc("a");
  struct Case {
    std::function<void()> action;
    const char* message;
  } cases[] = {
      {[&] { TBalcXmlNode n(nullptr, doc.Root()->XmlNode()); }, "XmlDocument não pode ser nulo."},
      {[&] { TBalcXmlNode n(&doc, nullptr); }, "XmlNode não pode ser nulo."},
      {[&] { doc.Root()->SetName(""); }, "O nome do nó não pode ser vazio."},
      {[&] { doc.Root()->SetNamespace("  "); }, "Erro Namespace não pode ser vazio ou nulo"},
      {[&] { doc.Root()->SetAttribute("k", "v")->SetName(""); },
       "O nome do atributo não pode ser vazio."},
      {[&] { doc.Root()->SetAttribute("", "v"); }, "Erro ao adicionar atributo"},
      {[&] { doc.Root()->Attributes().Remove(nullptr); }, "Item não se encontra na lista."},
  };
  for (const auto& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EBalcXmlException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(XmlNode, AttributesAreReplacedAndRenamed) {
  TBalcXmlDocument doc("a");
  TBalcXmlNode* root = doc.Root();
  TBalcXmlAttribute* versao = root->SetAttribute("versao", "4.00");
  // Setting a name that exists updates the attribute in place and returns the same object, so
  // pointers held by callers stay usable.
  EXPECT_EQ(root->SetAttribute("versao", "3.10"), versao);
  EXPECT_EQ(root->Attributes().Count(), 1u);
  EXPECT_EQ(versao->Content(), "3.10");
  root->SetAttribute("Id", "NFe1");
  // Before this call versao holds "3.10" and Id holds "NFe1". The renamed attribute wins, so one
  // Id with "3.10" is left.
  versao->SetName("Id");  // takes the place of the existing one
  EXPECT_EQ(root->Attributes().Count(), 1u);
  EXPECT_EQ(root->OuterXml(), "<a Id=\"3.10\"/>");
  versao->SetContent("x\"y'z");
  TBalcXmlDocument again;
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  again.LoadFromXml(doc.Xml());
  EXPECT_EQ(again.Root()->Attributes().Find("Id")->Content(), "x\"y'z");
}

// Adding a namespace to the root also puts the root element itself into it, while the child b
// stays outside. Later changes of address or prefix show in both the declaration and the tag, and
// removal takes the prefix off the tag too, so no undeclared prefix is left behind.
TEST(XmlNode, NamespaceChangesKeepElementsValid) {
  TBalcXmlDocument doc("a");
  TBalcXmlNode* root = doc.Root();
  TBalcXmlNamespace* ns = root->Namespaces().Add("urn:um", "p");
  root->AddChild("b");
  EXPECT_EQ(root->OuterXml(), "<p:a xmlns:p=\"urn:um\"><b/></p:a>");
  ns->SetContent("urn:dois");
  ns->SetPrefixo("q");
  EXPECT_EQ(root->OuterXml(), "<q:a xmlns:q=\"urn:dois\"><b/></q:a>");
  root->Namespaces().Remove(ns);
  EXPECT_EQ(root->OuterXml(), "<a><b/></a>");
}

// Appending null is a harmless no-op that returns null. A detached node brings its whole subtree
// along when it is moved in.
TEST(XmlNode, AppendChildMovesDetachedNodesAndRefusesCycles) {
  TBalcXmlDocument doc("a");
  EXPECT_EQ(doc.Root()->AppendChild(nullptr), nullptr);
  auto group = doc.CreateElement("g");
  TBalcXmlNode* inner = group->AddChild("i");
  TBalcXmlNode* appended = doc.Root()->AppendChild(std::move(group));
  EXPECT_EQ(appended->Document(), &doc);
  EXPECT_EQ(doc.Root()->OuterXml(), "<a><g><i/></g></a>");

  auto loop = doc.CreateElement("l");
  TBalcXmlNode* leaf = loop->AddChild("m");
  // The node m lies inside l, so hanging l below m would close a ring that no walk through the
  // tree could leave.
  EXPECT_THROW(leaf->AppendChild(std::move(loop)), EBalcXmlException);
  (void)inner;
}

// A fragment may have several top-level elements. Loose text between them is dropped, but text
// inside an element, such as the 1 in b, is kept. A malformed fragment adds nothing, hence the
// unchanged count of 2.
TEST(XmlNode, ImportXmlCopiesElementsOnly) {
  TBalcXmlDocument doc("a");
  doc.Root()->ImportXml("");
  doc.Root()->ImportXml("<b>1</b> solto <c x=\"2\"><d/></c>");
  EXPECT_EQ(doc.Root()->InnerXml(), "<b>1</b><c x=\"2\"><d/></c>");
  EXPECT_EQ(doc.Root()->Childrens().Count(), 2u);
  EXPECT_THROW(doc.Root()->ImportXml("<b>"), EBalcXmlException);
  EXPECT_EQ(doc.Root()->Childrens().Count(), 2u);
}

TEST(XmlDocument, RootSetterAndClearReplaceTheTree) {
  TBalcXmlDocument doc("velho");
  doc.SetRoot(doc.CreateElement("novo"));
  doc.SetSaveOptions({TSaveOption::soNoDecl});
  EXPECT_EQ(doc.Xml(), "<novo/>\n");
  // Clear drops the tree but keeps the save options: the result is an empty string and not the
  // bare declaration.
  doc.Clear();
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_EQ(doc.Xml(), "");
}

TEST(XmlDocument, StreamsAndFilesRoundTrip) {
  TBalcXmlDocument doc("r");
  doc.Root()->AddChild("t")->SetContent("José");
  std::stringstream stream;
  doc.SaveToStream(stream);
  TBalcXmlDocument from_stream;
  from_stream.LoadFromStream(stream);
  EXPECT_EQ(from_stream.Root()->Childrens().Find("t")->Content(), "José");

  const std::string path = std::string(BALCORA_BINARY_DIR) + "/xml_document_test.xml";
  doc.SaveToFile(path);
  TBalcXmlDocument from_file;
  from_file.LoadFromFile(path);
  EXPECT_EQ(from_file.Root()->Childrens().Find("t")->Content(), "José");
  // Deleting the file first makes the next load hit a missing path, which must raise an error.
  std::remove(path.c_str());
  EXPECT_THROW(from_file.LoadFromFile(path), EBalcXmlException);
}

// These readers accept blanks around a number and a decimal comma. AsDateTime reads the time
// although the mask names just the date, and AsDate discards it. A plain 0 is taken as the zero
// date, but text that is not a number throws, unlike ObterConteudoTag, which returns zero for it.
TEST(XmlNode, TypedReaders) {
  TBalcXmlDocument doc;
  doc.LoadFromXml("<a><i> 42 </i><f>12,5</f><d>10/05/2024 14:30:00</d><z>0</z><x>abc</x></a>");
  const auto& c = doc.Root()->Childrens();
  EXPECT_EQ(c.Find("i")->AsInteger(), 42);
  EXPECT_DOUBLE_EQ(c.Find("f")->AsDouble(), 12.5);
  EXPECT_DOUBLE_EQ(c.Find("d")->AsDateTime("dd/mm/yyyy"),
                   platform::EncodeDateTime(2024, 5, 10, 14, 30, 0));
  EXPECT_DOUBLE_EQ(c.Find("d")->AsDate("dd/mm/yyyy"), platform::EncodeDate(2024, 5, 10));
  EXPECT_DOUBLE_EQ(c.Find("z")->AsDateTime("dd/mm/yyyy"), 0.0);
  EXPECT_THROW(c.Find("x")->AsInteger(), EConvertError);
  EXPECT_THROW(c.Find("x")->AsDouble(), EConvertError);
}

}  // namespace
}  // namespace fiscal
