// Looks at PDFs from outside, as a reader would: pdfinfo, pdftotext
// -layout, and pdftoppm -r 300 with zbarimg --raw for the barcodes.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace balcora_test {

inline std::string Executar(const std::string& comando) {
  FILE* pipe = popen((comando + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  pclose(pipe);
  return out;
}

inline std::string Aspas(const std::string& s) { return "'" + s + "'"; }

// The value of one pdfinfo field ("Title", "Keywords", "Creator", "Pages",
// "Page size"), trimmed.
inline std::string CampoPdfInfo(const std::string& pdf, const std::string& campo) {
  std::istringstream in(Executar("pdfinfo " + Aspas(pdf)));
  std::string linha;
  while (std::getline(in, linha)) {
    if (linha.rfind(campo + ":", 0) != 0) continue;
    std::string v = linha.substr(campo.size() + 1);
    const auto i = v.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : v.substr(i);
  }
  return {};
}

// With BALCORA_PDF_DIR set, a copy of the PDF is kept there under `nome`
// for a person to look at.
inline void GuardarParaVer(const std::string& pdf, const std::string& nome) {
  const char* pasta = std::getenv("BALCORA_PDF_DIR");
  if (pasta == nullptr) return;
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  std::filesystem::copy_file(pdf, std::filesystem::path(pasta) / nome,
                             std::filesystem::copy_options::overwrite_existing, erro);
}

// Width and height in millimetres of pdfinfo's page size ("227 x 1705 pts").
inline std::pair<double, double> TamanhoPaginaMM(const std::string& pdf) {
  const std::string t = CampoPdfInfo(pdf, "Page size");
  double w = 0, h = 0;
  std::sscanf(t.c_str(), "%lf x %lf", &w, &h);
  return {w * 25.4 / 72, h * 25.4 / 72};
}

inline std::string TextoPdf(const std::string& pdf, int pagina = 0) {
  const std::string paginas =
      pagina > 0 ? " -f " + std::to_string(pagina) + " -l " + std::to_string(pagina) : "";
  return Executar("pdftotext -layout" + paginas + " " + Aspas(pdf) + " -");
}

// Runs of blanks made one (pdftotext -layout spaces words by position).
inline std::string Compactar(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (!(c == ' ' && !r.empty() && r.back() == ' ')) r += c;
  return r;
}

// Every barcode and QR code zbarimg reads on the page at 300 dpi, one per
// line.
// zbarimg reports one symbol per distinct text: `area` (x, y, width,
// height in millimetres) looks at one part of the page only.
struct TAreaMM {
  double x = 0, y = 0, largura = 0, altura = 0;
};

inline std::vector<std::string> CodigosPdf(const std::string& pdf, int pagina = 1, TAreaMM area = {}) {
  const auto png = std::filesystem::path(pdf).replace_extension("").string() + "_p" + std::to_string(pagina);
  std::string recorte;
  if (area.largura > 0) {
    auto px = [](double mm) { return std::to_string(static_cast<int>(mm * 300 / 25.4)); };
    recorte = " -x " + px(area.x) + " -y " + px(area.y) + " -W " + px(area.largura) + " -H " + px(area.altura);
  }
  Executar("pdftoppm -r 300 -png -singlefile" + recorte + " -f " + std::to_string(pagina) + " -l " +
           std::to_string(pagina) + " " + Aspas(pdf) + " " + Aspas(png));
  std::istringstream in(Executar("zbarimg --raw -q " + Aspas(png + ".png")));
  std::vector<std::string> r;
  std::string linha;
  while (std::getline(in, linha))
    if (!linha.empty()) r.push_back(linha);
  std::filesystem::remove(png + ".png");
  return r;
}

}  // namespace balcora_test
