// TBalcXmlReader: the base of the readers that turn a fiscal XML text into
// an in-memory model. It holds the text (UTF-8 bytes), one document to parse
// it into and the shared typed reading of node contents.
#pragma once

#include <istream>
#include <string>

#include "fiscal/model/xmlkit/tipo_campo.h"
#include "fiscal/model/xmlkit/xml_document.h"
#include "fiscal/model/xmlkit/xml_values.h"

namespace fiscal {

class TBalcXmlReader {
 public:
  TBalcXmlReader() = default;
  virtual ~TBalcXmlReader() = default;
  TBalcXmlReader(const TBalcXmlReader&) = delete;
  TBalcXmlReader& operator=(const TBalcXmlReader&) = delete;

  // The XML text to read.
  std::string Arquivo;

  TBalcXmlDocument& Document() { return document_; }
  const TBalcXmlDocument& Document() const { return document_; }

  // True when the derived reader has read Arquivo into its model.
  virtual bool LerXml() = 0;

  // Loads a text file: a byte-order mark selects UTF-8 or UTF-16, without
  // one the bytes are kept; every line ends with CR LF. Raises
  // platform::EBalcException when the file cannot be read (Arquivo is then
  // unchanged).
  bool CarregarArquivo(const std::string& AFileName);
  // The bytes from the stream's position to its end, unchanged.
  bool CarregarArquivo(std::istream& AStream);

  // ObterConteudoTag of the node (an absent node reads as empty content).
  TBalcXmlValue ObterConteudo(const TBalcXmlNode* ANode, TBalcTipoCampo ATipo) const;
  // The trimmed text of the child "CNPJ" when not empty, else of "CPF".
  std::string ObterCNPJCPF(const TBalcXmlNode* ANode) const;

 private:
  TBalcXmlDocument document_;
};

}  // namespace fiscal
