/*
 * Builds a label as text in the printer language picked by Modelo, gathering the commands in
 * comandos_ until the label ends. Ativar must come first, because starting a label, adding an item
 * and ending the label all throw while inactive. Each label then runs from IniciarEtiqueta through
 * its items to FinalizarEtiqueta, which writes the bytes to Porta. The item methods branch on
 * Modelo and hand finished commands to Linha, which adds the line end. PPLA receives positions and
 * sizes in the caller's unit as fixed-width fields, while the other languages receive dots from
 * Pontos.
 */
#include "platform/labels/label_printer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/balc_exception.h"

namespace platform {

namespace {

std::string N(int v) { return std::to_string(v); }

// Gives exactly n digits, as fixed-width fields have no separators: short values are padded with
// zeros, negatives become zero and longer values keep their last n digits. Z(50, 4) is "0050",
// Z(-3, 4) is "0000" and Z(12345, 4) is "2345".
std::string Z(int v, int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*d", n, v < 0 ? 0 : v);
  std::string t = b;
  return t.size() > static_cast<std::size_t>(n) ? t.substr(t.size() - static_cast<std::size_t>(n))
                                                : t;
}

int Dpi(TEtqDPI d) {
  switch (d) {
    case TEtqDPI::dpi300: return 300;
    case TEtqDPI::dpi600: return 600;
    default: return 203;
  }
}

// ZPL's field orientation letters.
char OrientacaoZPL(TEtqOrientacao o) {
  // The enum puts 270° before 90°, so its number can't serve as a clockwise turn count: value 1
  // maps to B and value 3 to R.
  switch (o) {
    case TEtqOrientacao::R270: return 'B';
    case TEtqOrientacao::R180: return 'I';
    case TEtqOrientacao::R90: return 'R';
    default: return 'N';
  }
}

// EPL2, PPLB: rotation 0 normal, 1 90°, 2 180°, 3 270° (clockwise).
int RotacaoEPL(TEtqOrientacao o) {
  switch (o) {
    case TEtqOrientacao::R270: return 3;
    case TEtqOrientacao::R180: return 2;
    case TEtqOrientacao::R90: return 1;
    default: return 0;
  }
}

// Reuses the clockwise quarter-turn count, so R270 gives 3 * 90 = 270.
int GrausTSPL(TEtqOrientacao o) { return RotacaoEPL(o) * 90; }

char NivelQR(int nivel) {
  static const char kNiveis[] = {'L', 'M', 'Q', 'H'};
  // A level outside 0 to 3 falls back to M: 3 gives H, 7 gives M.
  return kNiveis[nivel < 0 || nivel > 3 ? 1 : nivel];
}

bool Zpl(TEtqModelo m) { return m == TEtqModelo::ZPLII || m == TEtqModelo::EscLabel; }
bool Epl(TEtqModelo m) { return m == TEtqModelo::EPL2 || m == TEtqModelo::PPLB; }

}  // namespace

// Multiplies before dividing and adds 0.5 so that the cast rounds a positive value to the nearest
// dot. At 203 dpi, 10 mm is 79.92 and becomes 80; 100 tenths of a millimetre also give 80, and 100
// hundredths of an inch give 203. A value already in dots passes through unchanged.
int TBalcEtiquetadora::Pontos(int valor) const {
  const int dpi = Dpi(DPI);
  switch (Unidade) {
    case TEtqUnidade::Milimetros: return static_cast<int>(valor * dpi / 25.4 + 0.5);
    case TEtqUnidade::Polegadas: return static_cast<int>(valor * dpi / 100.0 + 0.5);
    case TEtqUnidade::DecimosMM: return static_cast<int>(valor * dpi / 254.0 + 0.5);
    default: return valor;
  }
}

// PPLA and TSPL lines end in CR LF, the others in LF alone. Callers pass the command without a
// line end.
void TBalcEtiquetadora::Linha(const std::string& comando) {
  comandos_ += comando;
  comandos_ += Modelo == TEtqModelo::PPLA || Modelo == TEtqModelo::TSPL ? "\r\n" : "\n";
}

void TBalcEtiquetadora::ExigirAtivo() const {
  if (!ativo_) throw EBalcException("A etiquetadora não está ativa");
}

void TBalcEtiquetadora::Ativar() {
  if (Modelo == TEtqModelo::Nenhum) throw EBalcException("Modelo de etiquetadora não definido");
  // Drops commands left from an earlier session. The port is not touched until FinalizarEtiqueta.
  comandos_.clear();
  ativo_ = true;
}

void TBalcEtiquetadora::Desativar() { ativo_ = false; }

const std::string& TBalcEtiquetadora::Comandos() const noexcept { return comandos_; }

void TBalcEtiquetadora::IniciarEtiqueta() {
  ExigirAtivo();
  // Starting again discards a label that was never finished, so nothing of it reaches the port.
  comandos_.clear();
  switch (Modelo) {
    case TEtqModelo::PPLA:
      if (LimparMemoria) Linha("\x02Q");
      // Selects metric or inch mode in the printer, which is why the PPLA branches of the item
      // methods send unconverted values. It has to precede the STX L below, which enters label
      // formatting mode.
      Linha(Unidade == TEtqUnidade::Milimetros || Unidade == TEtqUnidade::DecimosMM ? "\x02m"
                                                                                    : "\x02n");
      Linha("\x02L");
      Linha("H" + Z(Temperatura, 2));
      Linha("D11");
      break;
    case TEtqModelo::ZPLII:
    case TEtqModelo::EscLabel:
      Linha("^XA");
      // The margin becomes the label's home position, which the printer adds to every field; the
      // item methods therefore leave it out of their own coordinates.
      Linha("^LH" + N(Pontos(MargemEsquerda)) + ",0");
      Linha("~SD" + Z(Temperatura, 2));
      // A negative Velocidade sends no speed command, leaving the printer's own setting in force.
      if (Velocidade >= 0) Linha("^PR" + N(Velocidade));
      break;
    case TEtqModelo::EPL2:
    case TEtqModelo::PPLB:
      // The empty line ends any partial command still waiting in the printer, so that the next one
      // starts on a line of its own.
      Linha("");
      if (LimparMemoria) Linha("N");
      Linha("D" + N(Temperatura));
      if (Velocidade >= 0) Linha("S" + N(Velocidade));
      Linha("R" + N(Pontos(MargemEsquerda)) + ",0");
      break;
    case TEtqModelo::TSPL:
      Linha("DENSITY " + N(Temperatura));
      if (Velocidade >= 0) Linha("SPEED " + N(Velocidade));
      Linha("REFERENCE " + N(Pontos(MargemEsquerda)) + ",0");
      if (LimparMemoria) Linha("CLS");
      break;
    case TEtqModelo::Nenhum: break;
  }
}

void TBalcEtiquetadora::ImprimirTexto(TEtqOrientacao orientacao, const std::string& fonte,
                                      int multH, int multV, int vertical, int horizontal,
                                      const std::string& texto, int subfonte, bool reverso) {
  ExigirAtivo();
  // A multiplier of zero or less counts as 1.
  const int mh = multH > 0 ? multH : 1, mv = multV > 0 ? multV : 1;
  const std::string x = N(Pontos(horizontal)), y = N(Pontos(vertical));
  if (Modelo == TEtqModelo::PPLA) {
    // The record has no separators, so field order and widths carry the meaning, with the vertical
    // position before the horizontal. Normal orientation, font "2", multipliers of 1, subfont 0,
    // vertical 50, horizontal 100 and text "ABC" give "121100000500100ABC".
    Linha(N(static_cast<int>(orientacao) + 1) + fonte.substr(0, 1) + N(mh % 10) + N(mv % 10) +
          Z(subfonte, 3) + Z(vertical, 4) + Z(horizontal, 4) + texto);
  } else if (Zpl(Modelo)) {
    const std::string f = fonte.empty() ? "0" : fonte.substr(0, 1);
    // ZPL takes a character height and width in dots instead of multipliers, height first, so each
    // multiplier step counts as 10 dots.
    Linha("^FO" + x + "," + y + "^A" + f + OrientacaoZPL(orientacao) + "," + N(mv * 10) + "," +
          N(mh * 10) + (reverso ? "^FR" : "") + "^FD" + texto + "^FS");
  } else if (Epl(Modelo)) {
    Linha("A" + x + "," + y + "," + N(RotacaoEPL(orientacao)) + "," +
          (fonte.empty() ? "1" : fonte) + "," + N(mh) + "," + N(mv) + "," + (reverso ? "R" : "N") +
          ",\"" + texto + "\"");
  } else if (Modelo == TEtqModelo::TSPL) {
    Linha("TEXT " + x + "," + y + ",\"" + (fonte.empty() ? "1" : fonte) + "\"," +
          N(GrausTSPL(orientacao)) + "," + N(mh) + "," + N(mv) + ",\"" + texto + "\"");
    // TSPL reverses an area, not a text: a reversed text prints plain.
    (void)reverso;
  }
}

void TBalcEtiquetadora::ImprimirBarras(TEtqOrientacao orientacao, TEtqBarras tipo, int larguraLarga,
                                       int larguraFina, int vertical, int horizontal,
                                       const std::string& texto, int altura, bool exibeCodigo) {
  ExigirAtivo();
  // Missing widths get defaults: 2 for the narrow bar and three times the narrow bar for the wide
  // one. With both at 0 they become 2 and 6.
  const int fina = larguraFina > 0 ? larguraFina : 2,
            larga = larguraLarga > 0 ? larguraLarga : 3 * fina;
  const std::string x = N(Pontos(horizontal)), y = N(Pontos(vertical)), h = N(Pontos(altura));
  if (Modelo == TEtqModelo::PPLA) {
    const char* letra = tipo == TEtqBarras::EAN13 ? "F" : tipo == TEtqBarras::Code39 ? "A" : "E";
    Linha(N(static_cast<int>(orientacao) + 1) + letra + N(larga % 10) + N(fina % 10) +
          Z(altura, 3) + Z(vertical, 4) + Z(horizontal, 4) + texto);
  } else if (Zpl(Modelo)) {
    const std::string o(1, OrientacaoZPL(orientacao)), v = exibeCodigo ? "Y" : "N";
    std::string codigo;
    switch (tipo) {
      case TEtqBarras::EAN13: codigo = "^BE" + o + "," + h + "," + v + ",N"; break;
      case TEtqBarras::Code39: codigo = "^B3" + o + ",N," + h + "," + v + ",N"; break;
      default: codigo = "^BC" + o + "," + h + "," + v + ",N,N"; break;
    }
    // The ^BY command wants the wide bar as a ratio to the narrow one, so 6 and 2 send 3. The
    // division is whole, so 5 and 2 send 2.
    Linha("^FO" + x + "," + y + "^BY" + N(fina) + "," + N(larga / std::max(1, fina)) + codigo +
          "^FD" + texto + "^FS");
  } else if (Epl(Modelo)) {
    const char* t = tipo == TEtqBarras::EAN13 ? "E30" : tipo == TEtqBarras::Code39 ? "3" : "1";
    Linha("B" + x + "," + y + "," + N(RotacaoEPL(orientacao)) + "," + t + "," + N(fina) + "," +
          N(larga) + "," + h + "," + (exibeCodigo ? "B" : "N") + ",\"" + texto + "\"");
  } else if (Modelo == TEtqModelo::TSPL) {
    const char* t = tipo == TEtqBarras::EAN13 ? "EAN13" : tipo == TEtqBarras::Code39 ? "39" : "128";
    Linha("BARCODE " + x + "," + y + ",\"" + t + "\"," + h + "," + (exibeCodigo ? "1" : "0") + "," +
          N(GrausTSPL(orientacao)) + "," + N(fina) + "," + N(larga) + ",\"" + texto + "\"");
  }
}

// PPLA and ZPL describe a box by its size, whereas EPL2 and TSPL want the opposite corner, hence x
// + w and y + h: a box at 80 that is 160 wide ends at 240. Only PPLA has a field for each
// thickness; the others take a single one and get the larger.
void TBalcEtiquetadora::ImprimirCaixa(int vertical, int horizontal, int largura, int altura,
                                      int espessuraV, int espessuraH) {
  ExigirAtivo();
  const int x = Pontos(horizontal), y = Pontos(vertical), w = Pontos(largura), h = Pontos(altura);
  const int ev = Pontos(espessuraV), eh = Pontos(espessuraH);
  if (Modelo == TEtqModelo::PPLA) {
    Linha("1X11000" + Z(vertical, 4) + Z(horizontal, 4) + "B" + Z(largura, 4) + Z(altura, 4) +
          Z(espessuraH, 3) + Z(espessuraV, 3));
  } else if (Zpl(Modelo)) {
    Linha("^FO" + N(x) + "," + N(y) + "^GB" + N(w) + "," + N(h) + "," + N(std::max(ev, eh)) +
          "^FS");
  } else if (Epl(Modelo)) {
    Linha("X" + N(x) + "," + N(y) + "," + N(std::max(ev, eh)) + "," + N(x + w) + "," + N(y + h));
  } else if (Modelo == TEtqModelo::TSPL) {
    Linha("BOX " + N(x) + "," + N(y) + "," + N(x + w) + "," + N(y + h) + "," + N(std::max(ev, eh)));
  }
}

void TBalcEtiquetadora::ImprimirLinha(int vertical, int horizontal, int largura, int espessura) {
  ExigirAtivo();
  const int x = Pontos(horizontal), y = Pontos(vertical), w = Pontos(largura),
            e = Pontos(espessura);
  if (Modelo == TEtqModelo::PPLA) {
    Linha("1X11000" + Z(vertical, 4) + Z(horizontal, 4) + "L" + Z(largura, 4) + Z(espessura, 3));
  } else if (Zpl(Modelo)) {
    // A ^GB box whose height equals its border thickness has no hollow inside, so it prints as a
    // solid bar.
    Linha("^FO" + N(x) + "," + N(y) + "^GB" + N(w) + "," + N(e) + "," + N(e) + "^FS");
  } else if (Epl(Modelo)) {
    Linha("LO" + N(x) + "," + N(y) + "," + N(w) + "," + N(e));
  } else if (Modelo == TEtqModelo::TSPL) {
    Linha("BAR " + N(x) + "," + N(y) + "," + N(w) + "," + N(e));
  }
}

void TBalcEtiquetadora::ImprimirQRCode(int vertical, int horizontal, const std::string& texto,
                                       int larguraModulo, int errorLevel, int tipo) {
  ExigirAtivo();
  const int modulo = larguraModulo > 0 ? larguraModulo : 1;
  const std::string x = N(Pontos(horizontal)), y = N(Pontos(vertical));
  const char nivel = NivelQR(errorLevel);
  // PPLA has no QR record here: the code is left out.
  if (Modelo == TEtqModelo::PPLA) return;
  if (Zpl(Modelo)) {
    // The field data must open with the error level and the input mode A (automatic), then a
    // comma, before the text itself: level 1 gives "MA," and the text. Only this branch uses tipo,
    // where anything but 1 selects model 2.
    Linha("^FO" + x + "," + y + "^BQN," + N(tipo == 1 ? 1 : 2) + "," + N(modulo) + "^FD" + nivel +
          "A," + texto + "^FS");
  } else if (Epl(Modelo)) {
    Linha("b" + x + "," + y + ",Q,m2,s" + N(modulo) + ",e" + nivel + ",\"" + texto + "\"");
  } else if (Modelo == TEtqModelo::TSPL) {
    Linha("QRCODE " + x + "," + y + "," + nivel + "," + N(modulo) + ",A,0,\"" + texto + "\"");
  }
}

void TBalcEtiquetadora::FinalizarEtiqueta(int copias, int avanco) {
  ExigirAtivo();
  // Zero or negative copies still print one label.
  const int c = copias > 0 ? copias : 1;
  switch (Modelo) {
    case TEtqModelo::PPLA:
      Linha("Q" + Z(c, 4));
      Linha("E");
      // The literal is split because f is a hex digit: written together, \x02f would be read as
      // one character. The feed goes out as 200 plus avanco, so 20 is sent as "220".
      if (avanco > 0)
        Linha(
            "\x02"
            "f" +
            Z(200 + avanco, 3));
      break;
    case TEtqModelo::ZPLII:
    case TEtqModelo::EscLabel:
      Linha("^PQ" + N(c));
      Linha("^XZ");
      break;
    case TEtqModelo::EPL2:
    case TEtqModelo::PPLB: Linha("P" + N(c)); break;
    case TEtqModelo::TSPL:
      Linha("PRINT 1," + N(c));
      if (avanco > 0) Linha("FEED " + N(Pontos(avanco)));
      break;
    case TEtqModelo::Nenhum: break;
  }
  // Appending keeps labels already in the file. With an empty Porta nothing is written and the
  // bytes are available only through Comandos, which keeps the label until the next
  // IniciarEtiqueta or Ativar.
  if (!Porta.empty()) {
    std::ofstream saida(Porta, std::ios::binary | std::ios::app);
    if (!saida) throw EBalcException("Não foi possível abrir a porta \"" + Porta + "\"");
    saida << comandos_;
    if (!saida) throw EBalcException("Não foi possível gravar a porta \"" + Porta + "\"");
  }
}

}  // namespace platform
