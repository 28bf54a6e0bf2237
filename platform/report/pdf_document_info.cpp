/*
 * Adds an information dictionary to a finished PDF by appending to it, leaving the existing bytes
 * alone. It reads the size, root and old cross-reference offset from the end of the file, then
 * writes the new object, a one-entry cross-reference section and a trailer that points back to the
 * old one. Offsets are taken from the growing text, so the pieces must be appended in this order.
 */
#include "platform/report/pdf_document_info.h"

#include <QString>
#include <cstdio>
#include <ctime>
#include <regex>

namespace platform::report {

namespace {

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextoPDF(const std::string& utf8) {
  // QString yields UTF-16 units, so "é" becomes <FEFF00E9>.
  const QString s = QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
  std::string r = "<FEFF";
  char buf[8];
  for (QChar c : s) {
    std::snprintf(buf, sizeof(buf), "%04X", c.unicode());
    r += buf;
  }
  return r + ">";
}

}  // namespace

std::string GravarInformacoesPDF(const std::string& pdf, const fiscal::TRLInfoPDF& info,
                                 const std::string& produtor) {
  // The last trailer counts, since earlier updates leave theirs in the file.
  const auto trailer = pdf.rfind("trailer");
  const auto startxref = pdf.rfind("startxref");
  if (trailer == std::string::npos || startxref == std::string::npos || startxref < trailer)
    return pdf;
  const std::string dicionario = pdf.substr(trailer, startxref - trailer);
  std::smatch tamanho, raiz;
  static const std::regex re_tamanho(R"(/Size\s+(\d+))");
  static const std::regex re_raiz(R"(/Root\s+(\d+\s+\d+\s+R))");
  if (!std::regex_search(dicionario, tamanho, re_tamanho) ||
      !std::regex_search(dicionario, raiz, re_raiz))
    return pdf;
  long long anterior = 0;
  if (std::sscanf(pdf.c_str() + startxref, "startxref %lld", &anterior) != 1) return pdf;
  // /Size is one above the highest object number, hence the first free one: with /Size 12 the
  // dictionary is object 12 and the new /Size is 13.
  const int objeto = std::stoi(tamanho[1].str());

  std::string r = pdf;
  if (r.back() != '\n') r += '\n';
  const std::size_t posicao_objeto = r.size();
  char data[64];
  const std::time_t agora = std::time(nullptr);
  std::strftime(data, sizeof(data), "D:%Y%m%d%H%M%SZ", std::gmtime(&agora));
  r += std::to_string(objeto) + " 0 obj\n<<";
  auto campo = [&r](const char* nome, const std::string& valor) {
    if (!valor.empty()) r += std::string(" /") + nome + " " + TextoPDF(valor);
  };
  campo("Title", info.Titulo);
  campo("Subject", info.Assunto);
  campo("Keywords", info.PalavrasChave);
  campo("Author", info.Autor);
  campo("Creator", info.Criador);
  campo("Producer", produtor);
  r += std::string(" /CreationDate (") + data + ") >>\nendobj\n";
  const std::size_t posicao_xref = r.size();
  char entrada[32];
  // A cross-reference entry must be exactly 20 bytes, which is why a space stands before the line
  // feed.
  std::snprintf(entrada, sizeof(entrada), "%010zu 00000 n \n", posicao_objeto);
  r += "xref\n" + std::to_string(objeto) + " 1\n" + entrada;
  r += "trailer\n<< /Size " + std::to_string(objeto + 1) + " /Root " + raiz[1].str() + " /Info " +
       std::to_string(objeto) + " 0 R /Prev " + std::to_string(anterior) + " >>\nstartxref\n" +
       std::to_string(posicao_xref) + "\n%%EOF\n";
  return r;
}

}  // namespace platform::report
