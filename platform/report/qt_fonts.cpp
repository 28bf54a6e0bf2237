/*
 * Turns report fonts into Qt fonts and measures, wraps and shrinks text with them. Measuring
 * happens at 1200 dots per inch and is scaled to 1/96 inch, so results do not depend on the output
 * device. The wrapping and fitting methods rest on Largura, which takes its metrics from a cache
 * kept per font.
 */
#include "platform/report/qt_fonts.h"

#include <QString>
#include <cmath>

namespace platform::report {

namespace {

QString Familia(const std::string& nome) {
  if (nome == "Arial" || nome == "Helvetica") return "Liberation Sans";
  if (nome == "Times New Roman" || nome == "Times") return "Liberation Serif";
  if (nome == "Courier New" || nome == "Courier") return "Liberation Mono";
  if (nome == "Lucida Console") return "DejaVu Sans Mono";
  return QString::fromStdString(nome);
}

constexpr double kUnidadesPorPolegada = 96.0;

std::vector<std::string> Paragrafos(std::string_view texto) {
  std::vector<std::string> r;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r') {
      if (i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      r.push_back(atual);
      atual.clear();
    } else if (c == '\n') {
      r.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  // The last piece is added even when empty, so an empty text still gives one line.
  r.push_back(atual);
  return r;
}

// Byte length of the UTF-8 character at i.
std::size_t TamanhoCaractere(std::string_view t, std::size_t i) {
  std::size_t n = 1;
  while (i + n < t.size() && (static_cast<unsigned char>(t[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

QFont FonteQt(const fiscal::TRLFonte& fonte, double resolucao) {
  QFont f(Familia(fonte.Nome));
  // Points become dots: 10 points at 1200 dpi are 166.67, rounded to 167. Qt refuses a pixel size
  // of 0, hence the minimum.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(fonte.Tamanho * resolucao / 72.0))));
  f.setBold(fonte.Negrito);
  f.setItalic(fonte.Italico);
  f.setUnderline(fonte.Sublinhado);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

QFontMetricsF& TMedidor::Metricas(const fiscal::TRLFonte& fonte) {
  // Underline is left out of the key because it does not change the widths or heights measured
  // here.
  const std::string chave = fonte.Nome + "|" + std::to_string(fonte.Tamanho) + "|" +
                            (fonte.Negrito ? "b" : "") + (fonte.Italico ? "i" : "");
  auto& m = cache_[chave];
  if (!m) m = std::make_unique<QFontMetricsF>(FonteQt(fonte, kResolucaoMedida));
  return *m;
}

double TMedidor::Largura(const fiscal::TRLFonte& fonte, std::string_view texto) {
  // One dot is 0.08 units, so an advance of 2500 dots is 200 units wide.
  const double escala = kUnidadesPorPolegada / kResolucaoMedida;
  return Metricas(fonte).horizontalAdvance(QString::fromUtf8(texto.data(), static_cast<int>(texto.size()))) * escala;
}

double TMedidor::AlturaLinha(const fiscal::TRLFonte& fonte) {
  return Metricas(fonte).height() * kUnidadesPorPolegada / kResolucaoMedida;
}

double TMedidor::Ascendente(const fiscal::TRLFonte& fonte) {
  return Metricas(fonte).ascent() * kUnidadesPorPolegada / kResolucaoMedida;
}

std::vector<std::string> TMedidor::Quebrar(const fiscal::TRLFonte& fonte, double largura,
                                           std::string_view texto) {
  std::vector<std::string> linhas;
  for (const std::string& paragrafo : Paragrafos(texto)) {
    if (Largura(fonte, paragrafo) <= largura) {
      linhas.push_back(paragrafo);
      continue;
    }
    std::string linha;
    std::size_t i = 0;
    while (i < paragrafo.size()) {
      // The next word with the blanks before it.
      std::size_t fim = i;
      while (fim < paragrafo.size() && paragrafo[fim] == ' ') ++fim;
      while (fim < paragrafo.size() && paragrafo[fim] != ' ') ++fim;
      const std::string palavra = paragrafo.substr(i, fim - i);
      if (Largura(fonte, linha + palavra) <= largura) {
        linha += palavra;
        i = fim;
        continue;
      }
      // The word did not fit after others, so the line is closed and the same word is tried again
      // on a new one, without its leading blanks.
      if (!linha.empty()) {
        linhas.push_back(linha);
        linha.clear();
        while (i < paragrafo.size() && paragrafo[i] == ' ') ++i;
        continue;
      }
      // A word wider than the line: cut at characters.
      std::size_t j = i;
      std::string pedaco;
      while (j < fim) {
        const std::size_t n = TamanhoCaractere(paragrafo, j);
        // The first character is taken even if it is wider than the line; otherwise the outer loop
        // would not advance.
        if (!pedaco.empty() && Largura(fonte, pedaco + paragrafo.substr(j, n)) > largura) break;
        pedaco += paragrafo.substr(j, n);
        j += n;
      }
      linhas.push_back(pedaco);
      i = j;
    }
    if (!linha.empty()) linhas.push_back(linha);
  }
  return linhas;
}

// Changes the caller's font and text in place, so the caller must draw with both.
void TMedidor::Ajustar(fiscal::TRLFonte& fonte, std::string& texto, double largura) {
  while (fonte.Tamanho > 4 && Largura(fonte, texto) > largura) fonte.Tamanho -= 0.5;
  while (!texto.empty() && Largura(fonte, texto) > largura) {
    std::size_t p = texto.size() - 1;
    while (p > 0 && (static_cast<unsigned char>(texto[p]) & 0xC0) == 0x80) --p;
    // Cuts at a character's first byte: "Olá" is four bytes, and p steps back from 3 to 2, leaving
    // "Ol".
    texto.resize(p);
  }
}

}  // namespace platform::report
