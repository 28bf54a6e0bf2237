// Loading of the XML text and the shared typed reads of the reader base.
#include "fiscal/model/xmlkit/xml_reader_base.h"

#include <fstream>
#include <iterator>

#include "platform/balc_exception.h"

#include "platform/text_utils.h"

namespace fiscal {

namespace {

// UTF-16 (without its mark) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::string out;
  // Reads the two bytes at i and i + 1; the caller must have checked that both exist.
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (a << 8 | b) : (b << 8 | a);
  };
  // An odd byte at the end is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t cp = unit(i);
    // A high surrogate needs a whole second unit after it. D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600, and i skips the extra unit.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      } else {
        // Only the high half is replaced; the unit after it is decoded by itself in the next
        // round.
        cp = 0xFFFD;
      }
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A low half standing alone, or a high half with no unit left to follow it.
      cp = 0xFFFD;
    }
    platform::AppendUtf8(out, cp);
  }
  return out;
}

// UTF-16 is recognised by its mark alone; text without a mark passes through unconverted, whatever
// its encoding.
std::string DecodeTextFile(const std::string& bytes) {
  const std::string_view view(bytes);
  if (view.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
  if (view.starts_with("\xFF\xFE")) return Utf16ToUtf8(view.substr(2), false);
  if (view.starts_with("\xFE\xFF")) return Utf16ToUtf8(view.substr(2), true);
  return bytes;
}

// Every line followed by CR LF, as a text list gives its text back.
std::string JoinLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    out.append(text.substr(start, i - start));
    out += "\r\n";
    // CR LF counts as one break; without this skip the LF would add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Only an unfinished last line gets a break here: "a\nb" becomes "a\r\nb\r\n", while an empty
  // text stays empty.
  if (start < text.size()) {
    out.append(text.substr(start));
    out += "\r\n";
  }
  return out;
}

}  // namespace

bool TBalcXmlReader::CarregarArquivo(const std::string& AFileName) {
  std::ifstream file(AFileName, std::ios::binary);
  if (!file) throw platform::EBalcException("Cannot open file \"" + AFileName + "\".");
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw platform::EBalcException("Cannot read file \"" + AFileName + "\".");
  // Arquivo is assigned last, so an exception before this point keeps the old text.
  Arquivo = JoinLines(DecodeTextFile(bytes));
  return true;
}

// Unlike the file overload, this neither decodes a mark nor rewrites line ends. A stream already
// at its end gives an empty Arquivo.
bool TBalcXmlReader::CarregarArquivo(std::istream& AStream) {
  std::string bytes{std::istreambuf_iterator<char>(AStream), std::istreambuf_iterator<char>()};
  if (AStream.bad()) throw platform::EBalcException("Stream read error");
  Arquivo = std::move(bytes);
  return true;
}

TBalcXmlValue TBalcXmlReader::ObterConteudo(const TBalcXmlNode* ANode, TBalcTipoCampo ATipo) const {
  return ObterConteudoTag(ANode, ATipo);
}

std::string TBalcXmlReader::ObterCNPJCPF(const TBalcXmlNode* ANode) const {
  return ObterCNPJCPFDoNo(ANode);
}

}  // namespace fiscal
