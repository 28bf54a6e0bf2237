/*
 * Checks how bytes from a file or stream become the text in Arquivo, and how typed values are then
 * read from the parsed tree. Arquivo must be filled first, by CarregarArquivo or by assignment,
 * because LerXml, supplied here by a small subclass, parses that field into Document().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fiscal/model/xmlkit/xml_reader_base.h"
#include "platform/balc_exception.h"

namespace fiscal {
namespace {

class Reader : public TBalcXmlReader {
 public:
  bool LerXml() override {
    Document().LoadFromXml(Arquivo);
    return true;
  }
};

std::string TempFile(const std::string& name, const std::string& bytes) {
  const std::string path = std::string(BALCORA_BINARY_DIR) + "/" + name;
  // Binary mode keeps marks and line ends exactly as given. The temporary stream closes at the end
  // of the statement, so the bytes are on disk before the path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(XmlReaderBase, FileWithoutMarkKeepsUtf8) {
  Reader r;
  const std::string path = TempFile("reader_plain.xml", "<a>\n<xNome>Ação Nº 1</xNome>\n</a>");
  EXPECT_TRUE(r.CarregarArquivo(path));
  // Loading from a file turns each LF into CRLF and ends the last line with CRLF, even though the
  // file has none there.
  EXPECT_EQ(r.Arquivo, "<a>\r\n<xNome>Ação Nº 1</xNome>\r\n</a>\r\n");
  r.LerXml();
  EXPECT_EQ(VarToStr(r.ObterConteudo(r.Document().Root()->Childrens().Find("xNome"),
                                     TBalcTipoCampo::tcStr)),
            "Ação Nº 1");
  std::remove(path.c_str());
}

TEST(XmlReaderBase, ByteOrderMarksSelectTheEncoding) {
  Reader r;
  const std::string utf8 = TempFile("reader_bom8.xml", "\xEF\xBB\xBF<a>é</a>");
  r.CarregarArquivo(utf8);
  EXPECT_EQ(r.Arquivo, "<a>é</a>\r\n");
  // The explicit length is needed because the zero bytes would end a plain literal: two bytes of
  // mark plus eight UTF-16 units make 18.
  const std::string utf16 = TempFile("reader_bom16.xml", std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18));
  r.CarregarArquivo(utf16);
  EXPECT_EQ(r.Arquivo, "<a>é</a>\r\n");
  std::remove(utf8.c_str());
  std::remove(utf16.c_str());
}

TEST(XmlReaderBase, MissingFileLeavesArquivo) {
  Reader r;
  r.Arquivo = "antes";
  EXPECT_THROW(r.CarregarArquivo(std::string(BALCORA_BINARY_DIR) + "/nao_existe.xml"),
               platform::EBalcException);
  EXPECT_EQ(r.Arquivo, "antes");
}

TEST(XmlReaderBase, StreamBytesFromCurrentPosition) {
  Reader r;
  std::istringstream in("lixo<a>x</a>");
  in.seekg(4);
  r.CarregarArquivo(in);
  // Reading starts at offset 4, after "lixo", and unlike the file variant adds no line end.
  EXPECT_EQ(r.Arquivo, "<a>x</a>");
}

TEST(XmlReaderBase, SharedReads) {
  Reader r;
  r.Arquivo = "<a><b><CNPJ>11222333000181</CNPJ><CPF>12345678909</CPF></b><c/></a>";
  r.LerXml();
  const auto& c = r.Document().Root()->Childrens();
  EXPECT_EQ(r.ObterCNPJCPF(c.Find("b")), "11222333000181");
  EXPECT_EQ(r.ObterCNPJCPF(c.Find("c")), "");
  EXPECT_EQ(std::get<double>(r.ObterConteudo(nullptr, TBalcTipoCampo::tcDe2)), 0.0);
  EXPECT_EQ(std::get<std::string>(r.ObterConteudo(nullptr, TBalcTipoCampo::tcStr)), "");
  EXPECT_FALSE(std::get<bool>(r.ObterConteudo(nullptr, TBalcTipoCampo::tcBool)));
}

}  // namespace
}  // namespace fiscal
